#pragma once
// The shipment charge rules as plain functions of plain values, without a
// window or an archive: the standard tariff rule, the floor-delivery
// charge, the pallet-network rule and the rules of the six customers with
// a calculator of their own. The weight and the tariff row come from
// shipments/TariffRule.h (ChargeableWeight, FindTariffRow); the row-level
// pricing that reads them is shipments/PricingRows.h.

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace shipments {

// Freight term 5 ("Conto servizio"): the shipment bears no freight, only its
// extra charges are billed.
inline constexpr int kServiceAccountTerm = 5;

// The three extra charges a shipment carries besides its freight.
struct ShipmentExtras {
  double phone = 0;   // SpeseTelefoniche
  double floor = 0;   // Consegna_Piani
  double other = 0;   // Altre_Spese
  // The three added up, not rounded: the charge of a term-5 shipment.
  double sum() const { return phone + floor + other; }
};

// The columns of a tariff row the charge rules read.
struct TariffRates {
  bool fixed = false;         // Fisso: the rate is the freight itself
  double capitalRate = 0;     // Tariffa
  double provinceRate = 0;    // ProvinciaTariffa
};

// The most a shipment can weigh, in kilograms, by its weight or by its
// volume: a weight farther from 0 than this, or no number at all, is none a
// shipment can weigh, and has no weight band.
inline constexpr double kMaxShipmentWeight = 1000000;

// Whether kg is a weight a shipment can weigh (kMaxShipmentWeight).
bool IsShipmentWeight(double kg);
// What is told of a weight no shipment can weigh.
QString WeightOutOfRangeMessage(double kg);

// The band value of a chargeable weight: its whole kilograms; none for a
// weight no shipment can weigh.
std::optional<int> WeightBand(double chargeableWeight);

// The freight of the standard rule: the rate for the destination kind
// (Tariffa for "C", ProvinciaTariffa otherwise), itself when fixed or per
// 100 kg of the chargeable weight, then doubled from 4 loading metres up
// or raised by half from 3.
double StandardFreight(const TariffRates& row, const QString& destinationCode, double chargeableWeight,
                       double loadingMetres);

// ImportoCompetenze of the standard rule: the extras and the freight, to
// cents.
double StandardCharge(const TariffRates& row, const QString& destinationCode, double chargeableWeight,
                      double loadingMetres, const ShipmentExtras& extras);

// ---- pallet network ----

// The six pallet counts of a shipment (numMini .. numMega).
struct PalletCounts {
  int mini = 0, quarter = 0, medium = 0, light = 0, full = 0, mega = 0;
  int total() const { return mini + quarter + medium + light + full + mega; }
  // Medium, light, full and mega.
  int large() const { return medium + light + full + mega; }
};

// One size class: its count field, the Tipologia of its tariff rows, the
// message when it has none, and whether it is a large class.
struct PalletClass {
  const char* countField;
  const char* kind;
  const char* missingMessage;
  bool large;
  int PalletCounts::*count;
};
// The classes in the order they are priced.
const std::array<PalletClass, 6>& PalletClasses();

// The tariff row of a Tipologia (province, then "ZZ"), none when missing.
using TariffByKind = std::function<std::optional<TariffRates>(const QString& kind)>;

// The freight of the pallets, or the message of the first class (or of the
// shipment's own kind for a single pallet) without a row. Each pallet is
// priced on its own chargeable weight: with two pallets or more a rate per
// 100 kg is taken on palletWeight, the weight of one pallet, and counted
// once a pallet (PalletWeight gives it).
struct PalletFreight {
  std::optional<double> freight;
  QString missingMessage;
};
PalletFreight PalletNetworkFreight(const PalletCounts& counts, const QString& shipmentKind, double palletWeight,
                                   const TariffByKind& rowOfKind);
// The chargeable weight of one pallet of a shipment: its weight and volume
// shared evenly among its pallets (the whole of them for one pallet or
// none), then the customer's step and ratio, as an import prices each
// pallet of a shipment on its own.
double PalletWeight(const PalletCounts& counts, double weight, double volume, int step, double ratio);

// ImportoCompetenze of the pallet network: the freight with the non-stop
// surcharge (category exactly "NON STOP"), then less the external
// customer's discount, plus the extras, to cents.
double PalletNetworkCharge(double freight, double nonStopPercent, const QString& category, double discountPercent,
                           const ShipmentExtras& extras);

// ---- the per-customer calculators ----

// Ibrosca's chargeable weight: the weight and the volume x ratio, each
// rounded up to the step, the greater of the two (the volume's on a tie),
// as the partner's import weighs a shipment.
double IbroscaWeight(double weight, double volume, int step, double ratio);
// Sobrenta: parcels x Tariffa + further units x ProvinciaTariffa, each only
// when positive; not rounded.
double SobrentaCharge(double parcels, double furtherUnits, const TariffRates& row);
// Ulvastra: the declared figure x the customer's percentage, to cents.
double UlvastraCharge(double declaredFigure, double percent);
// Zembrotta and Dolvera: parcels x Tariffa when there are parcels, else 0.
double ParcelCharge(double parcels, const TariffRates& row);
// The band value of Zembrotta's declared figure: its integer part; none
// past an integer's range.
std::optional<int> DeclaredFigureBand(double declaredFigure);
// Falcrina's rate per kilogram: the typed rate when positive, else the
// row's Tariffa for a destination code empty or "C" (any case) and its
// ProvinciaTariffa otherwise, 0 without a row.
double FalcrinaRate(double typedRate, const std::optional<TariffRates>& row, const QString& destinationCode);
// Falcrina's charge: the weight rounded up to the customer's step x the
// rate, not rounded.
double FalcrinaCharge(double weight, int step, double rate);
// The share of each of the members of a consignee's group: the first
// member's rate on the group's weight rounded up to the step, shared
// equally, to the cent.
double FalcrinaGroupShare(double rate, double groupWeight, int step, int members);

}  // namespace shipments
