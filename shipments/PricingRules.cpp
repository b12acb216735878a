/*
 * Holds the arithmetic of the pricing rules: weights, bands, rates and counts go in, amounts come
 * out, and nothing is kept between calls. Callers choose the band, find the tariff row and pass
 * its rates; only PalletNetworkFreight asks for rows itself, through a callback, because it may
 * need one for each size class.
 */
#include "shipments/PricingRules.h"

#include "core/Commercial.h"
#include "core/WholeNumbers.h"
#include "shipments/StorageCharges.h"
#include "shipments/TariffRule.h"

#include <algorithm>
#include <cmath>

namespace shipments {

// NaN fails the comparison and is rejected along with the infinities; a negative weight within the
// limit passes.
bool IsShipmentWeight(double kg) { return std::fabs(kg) <= kMaxShipmentWeight; }

QString WeightOutOfRangeMessage(double kg) {
  const QString weight = std::isnan(kg)      ? QStringLiteral("non numerico")
                         : std::isinf(kg)    ? QStringLiteral("infinito")
                                             : QString::number(kg, 'g', 15) + QStringLiteral(" kg");
  return QStringLiteral("Peso fuori dai limiti (%1): una spedizione pesa al più %2 kg, anche a volume")
      .arg(weight, QString::number(kMaxShipmentWeight, 'f', 0));
}

// The limit is tested before the conversion to int. The fraction is dropped, so 99.9 kg belongs to
// band 99.
std::optional<int> WeightBand(double chargeableWeight) {
  if (!IsShipmentWeight(chargeableWeight)) return std::nullopt;
  return core::WholePartIn<int>(chargeableWeight);
}

double StandardFreight(const TariffRates& row, const QString& destinationCode, double chargeableWeight,
                       double loadingMetres) {
  const double rate = DestinationRate(destinationCode, row.capitalRate, row.provinceRate);
  // A rate that is not fixed is per 100 kg: 12 at 250 kg gives 30. The loading metres then raise a
  // fixed rate as well: from 3 metres 30 becomes 45, from 4 metres 60. The larger limit is tested
  // first because 4 metres also pass the test for 3.
  double freight = row.fixed ? rate : core::RoundTo2Decimals(rate * (chargeableWeight * 0.01));
  if (loadingMetres >= 4)
    freight *= 2;
  else if (loadingMetres >= 3)
    freight += freight * 0.01 * 50;
  return freight;
}

double StandardCharge(const TariffRates& row, const QString& destinationCode, double chargeableWeight,
                      double loadingMetres, const ShipmentExtras& extras) {
  // The extras are added after the loading metres have raised the freight, so they are never
  // raised themselves.
  const double freight = StandardFreight(row, destinationCode, chargeableWeight, loadingMetres);
  return core::RoundTo2Decimals(extras.phone + freight + extras.floor + extras.other);
}

const std::array<PalletClass, 6>& PalletClasses() {
  // The order of the entries decides which missing tariff is reported first. The boolean marks the
  // classes that can move to provinceRate.
  static const std::array<PalletClass, 6> classes{{
      {"numMini", "MINIQUARTER", "Tariffa Mini non presente !", false, &PalletCounts::mini},
      {"numQuarter", "Quarter", "Tariffa Quarter non presente !", false, &PalletCounts::quarter},
      {"numMedium", "Medium", "Tariffa Medium non presente !", true, &PalletCounts::medium},
      {"numLight", "Light", "Tariffa Light non presente !", true, &PalletCounts::light},
      {"numFull", "Full", "Tariffa Full non presente !", true, &PalletCounts::full},
      {"numMega", "Mega", "Tariffa Mega non presente !", true, &PalletCounts::mega},
  }};
  return classes;
}

namespace {

double WeightAmount(double rate, double chargeableWeight) {
  return core::RoundTo2Decimals(rate * chargeableWeight * 0.01);
}

}  // namespace

double PalletWeight(const PalletCounts& counts, double weight, double volume, int step, double ratio) {
  // Counting at least one pallet avoids a division by zero. Four pallets of 1000 kg in all are
  // weighed as 250 kg each.
  const int pallets = std::max(counts.total(), 1);
  return ChargeableWeight(weight / pallets, volume / pallets, step, ratio);
}

PalletFreight PalletNetworkFreight(const PalletCounts& counts, const QString& shipmentKind, double chargeableWeight,
                                   const TariffByKind& rowOfKind) {
  // A single pallet is looked up by the shipment's own tariff kind, not by the class it was
  // counted in, and takes capitalRate.
  if (counts.total() == 1) {
    const auto row = rowOfKind(shipmentKind);
    if (!row) return {std::nullopt, QStringLiteral("Tariffa non presente !")};
    return {row->fixed ? row->capitalRate : WeightAmount(row->capitalRate, chargeableWeight), {}};
  }
  // From 4 large pallets on, the large classes take provinceRate while the small ones stay on
  // capitalRate. With no pallets at all the loop adds nothing and the freight is 0, not missing.
  const bool provinceRates = counts.large() >= 4;
  double freight = 0;
  for (const PalletClass& c : PalletClasses()) {
    const int n = counts.*c.count;
    if (n <= 0) continue;
    const auto row = rowOfKind(QString::fromLatin1(c.kind));
    if (!row) return {std::nullopt, QString::fromLatin1(c.missingMessage)};
    const double rate = c.large && provinceRates ? row->provinceRate : row->capitalRate;
    freight += n * (row->fixed ? rate : WeightAmount(rate, chargeableWeight));
  }
  return {freight, {}};
}

double PalletNetworkCharge(double freight, double nonStopPercent, const QString& category, double discountPercent,
                           const ShipmentExtras& extras) {
  // The discount is taken from the freight already raised: 200 with 10 percent becomes 220, and 5
  // percent off leaves 209. Extras are added afterwards, undiscounted.
  if (nonStopPercent > 0 && category == QStringLiteral("NON STOP")) freight += freight * 0.01 * nonStopPercent;
  if (discountPercent > 0) freight -= discountPercent * (freight * 0.01);
  return core::RoundTo2Decimals(extras.phone + freight + extras.floor + extras.other);
}

// Each side is rounded before they are compared: with step 10 and ratio 300, 131 kg counts as 140
// and 0.5 of volume as 150, so 150 is returned.
double IbroscaWeight(double weight, double volume, int step, double ratio) {
  const double w = RoundWeightToStep(weight, step);
  const double v = RoundWeightToStep(volume * ratio, step);
  return w > v ? w : v;
}

double SobrentaCharge(double parcels, double furtherUnits, const TariffRates& row) {
  // Each part counts only when its quantity is positive, so a negative one cannot reduce the
  // other.
  return (parcels > 0 ? parcels * row.capitalRate : 0) + (furtherUnits > 0 ? furtherUnits * row.provinceRate : 0);
}

double UlvastraCharge(double declaredFigure, double percent) {
  return core::RoundTo2Decimals(declaredFigure * 0.01 * percent);
}

double ParcelCharge(double parcels, const TariffRates& row) { return parcels > 0 ? parcels * row.capitalRate : 0; }

// Only the range of an int limits this figure; the shipment weight limit does not apply, as it is
// no weight.
std::optional<int> DeclaredFigureBand(double declaredFigure) { return core::WholePartIn<int>(declaredFigure); }

double FalcrinaRate(double typedRate, const std::optional<TariffRates>& row, const QString& destinationCode) {
  if (typedRate > 0) return typedRate;
  if (!row) return 0;
  const QString code = destinationCode.toUpper();
  // An empty code counts as capital, and upper-casing makes "c" equal to "C".
  return code.isEmpty() || code == QStringLiteral("C") ? row->capitalRate : row->provinceRate;
}

double FalcrinaCharge(double weight, int step, double rate) { return RoundWeightToStep(weight, step) * rate; }

// members must not be 0; PriceForFalcrina calls this with two or more. For 105 kg, step 10, rate
// 0.5 and three members, 110 kg cost 55 and each share is 18.33.
double FalcrinaGroupShare(double rate, double groupWeight, int step, int members) {
  return core::RoundTo2Decimals(FalcrinaCharge(groupWeight, step, rate) / members);
}

}  // namespace shipments
