#pragma once
// The charges of a storage hold, without a window: the days held, the day
// charge, the redelivery and floor-delivery charges and the total.

#include <QDate>
#include <QVariant>
#include <initializer_list>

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

}  // namespace shipments
