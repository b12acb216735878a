/*
 * Works out what a storage hold costs. The small functions are arithmetic on values handed in;
 * ComputeHoldDayCharge adds the database, going from the shipment's measures and the customer's
 * settings to a chargeable weight, a weight band, a tariff row and so to StorageDayCharge. The
 * version taking a shipment Id reads the measures and passes them to the other, so both follow one
 * calculation.
 */
#include "shipments/StorageCharges.h"

#include "core/Commercial.h"
#include "platform/archive/Archive.h"
#include "shipments/PricingRules.h"
#include "shipments/TariffRule.h"

#include <cmath>
#include <cstdlib>

namespace shipments {

int StorageDays(const QDate& start, const QDate& end) {
  // Adding 1 counts both ends: 1 to 10 March is 10 days, and the same date twice is 1.
  return static_cast<int>(std::llabs(start.daysTo(end))) + 1;
}

double StorageDayCharge(int chargeableDays, double weight, bool fixedRate, double euroPerDay) {
  // 3 days at 250 kg and 2 euro give 3 x 2.5 x 2 = 15, or 6 with a fixed rate.
  const double charge = fixedRate ? chargeableDays * euroPerDay : chargeableDays * (weight * 0.01) * euroPerDay;
  return core::RoundTo2Decimals(charge);
}

double DestinationRate(const QString& destinationCode, double capitalRate, double provinceRate) {
  return destinationCode == QStringLiteral("C") ? capitalRate : provinceRate;
}

double RedeliveryCharge(double rate, double weight, bool fixedRate) {
  return core::RoundTo2Decimals(fixedRate ? rate : core::RoundTo2Decimals(rate * (weight * 0.01)));
}

double FloorDeliveryCharge(double weight, double ratePer100Kg) {
  double quintals = weight * 0.01;
  // 40 kg is 0.4 quintals and is charged as 1.
  if (quintals < 1) quintals = 1;
  return core::RoundTo2Decimals(quintals * ratePer100Kg);
}

double StorageTotal(std::initializer_list<QVariant> charges) {
  double sum = 0;
  for (const QVariant& c : charges)
    if (!c.isNull()) sum += c.toDouble();
  return core::RoundTo2Decimals(sum);
}

HoldDayCharge ComputeHoldDayCharge(archive::Connection& connection, int shipmentId, int customerId, const QDate& start,
                                   const QDate& end) {
  archive::Query shipment(&connection);
  shipment.setSql(QStringLiteral("select Peso, Volume, DestinatarioProvincia from Spedizioni where Id = ?"));
  shipment.addParameter(shipmentId);
  shipment.open();
  // A shipment not found leaves zero measures and an empty province, and the calculation goes on
  // with these.
  ShipmentMeasures measures;
  if (!shipment.isEmpty()) {
    measures.weight = shipment.fieldByName(QStringLiteral("Peso")).asFloat();
    measures.volume = shipment.fieldByName(QStringLiteral("Volume")).asFloat();
    measures.province = shipment.fieldByName(QStringLiteral("DestinatarioProvincia")).asString();
  }
  return ComputeHoldDayCharge(connection, measures, customerId, start, end);
}

HoldDayCharge ComputeHoldDayCharge(archive::Connection& connection, const ShipmentMeasures& shipment, int customerId,
                                   const QDate& start, const QDate& end) {
  archive::Query customer(&connection);
  customer.setSql(
      QStringLiteral("select GiorniFranchigia, Arrotondamento_chili, Peso_Volume from Clienti where Id = ?"));
  customer.addParameter(customerId);
  customer.open();
  const auto number = [&customer](const char* field) {
    return customer.isEmpty() ? 0.0 : customer.fieldByName(QString::fromLatin1(field)).asFloat();
  };
  // 10 days held with 7 free leave 3. Without a customer row number() gives 0, so no day is free.
  const int chargeable = StorageDays(start, end) - static_cast<int>(number("GiorniFranchigia"));
  if (chargeable <= 0) return {};
  if (customer.isEmpty()) return {HoldDayCharge::Outcome::Charged, 0};
  // A rounding step of 0 is no rounding: the tariff applies whatever it is.
  const double weight = ChargeableWeight(shipment.weight, shipment.volume, WeightStep(number("Arrotondamento_chili")),
                                         number("Peso_Volume"));
  // A weight no shipment can weigh finds no band.
  const std::optional<int> band = WeightBand(weight);
  // Both this and a missing row end as NoTariff, so a caller can tell them from a charge of 0.
  if (!band) return {HoldDayCharge::Outcome::NoTariff, 0};
  const auto row = FindTariffRow(connection, {customerId, shipment.province, std::nullopt, band, std::nullopt});
  if (!row) return {HoldDayCharge::Outcome::NoTariff, 0};
  return {HoldDayCharge::Outcome::Charged,
          StorageDayCharge(chargeable, weight, row->flag(QStringLiteral("Fisso")),
                           row->number(QStringLiteral("Euro_Giacenza_Giorno")))};
}

}  // namespace shipments
