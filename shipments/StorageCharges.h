#pragma once
// The charges of a storage hold, without a window: the days held, the day
// charge, the redelivery and floor-delivery charges and the total.

#include <QDate>
#include <QVariant>
#include <initializer_list>

namespace archive {
class Connection;
}

namespace shipments {

// The days from start to end, both counted, whichever is the later one.
int StorageDays(const QDate& start, const QDate& end);

// Days x Euro_Giacenza_Giorno for a fixed rate whatever the weight, else
// days x (weight x 0.01) x the rate: per 100 kg per day; to cents.
double StorageDayCharge(int chargeableDays, double weight, bool fixedRate, double euroPerDay);

// The rate for the destination kind: Tariffa for the provincial capital
// (code "C"), ProvinciaTariffa otherwise.
double DestinationRate(const QString& destinationCode, double capitalRate, double provinceRate);

// The rate itself when fixed, else rate x (weight x 0.01); to cents.
double RedeliveryCharge(double rate, double weight, bool fixedRate);

// Quintals of the weight, at least one, x the rate per 100 kg; to cents.
double FloorDeliveryCharge(double weight, double ratePer100Kg);

// The sum of the charges, a null one counting 0; to cents.
double StorageTotal(std::initializer_list<QVariant> charges);

// The day charge of a hold, as the hold form's "Calcola" and the billing of
// an open hold work it out: the days from start to end less the customer's
// free days, at the day rate of the tariff row of the shipment's
// destination and chargeable weight.
struct HoldDayCharge {
  enum class Outcome {
    Charged,         // `amount` is the charge (0 without the customer's row)
    NoChargeableDay, // within the free days: nothing to charge
    NoTariff,        // no tariff row for the destination and weight
  };
  Outcome outcome = Outcome::NoChargeableDay;
  double amount = 0;
};
HoldDayCharge ComputeHoldDayCharge(archive::Connection& connection, int shipmentId, int customerId, const QDate& start,
                                   const QDate& end);
// The same for a shipment of these measures (its editor's row, changes not
// stored yet included).
struct ShipmentMeasures {
  double weight = 0;  // Peso
  double volume = 0;  // Volume
  QString province;   // DestinatarioProvincia
};
HoldDayCharge ComputeHoldDayCharge(archive::Connection& connection, const ShipmentMeasures& shipment, int customerId,
                                   const QDate& start, const QDate& end);

}  // namespace shipments
