#include "shipments/StorageCharges.h"

#include "core/Commercial.h"

#include <cstdlib>

namespace shipments {

int StorageDays(const QDate& start, const QDate& end) {
  return static_cast<int>(std::llabs(start.daysTo(end))) + 1;
}

double StorageDayCharge(int chargeableDays, double weight, bool fixedRate, double euroPerDay) {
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
  if (quintals < 1) quintals = 1;
  return core::RoundTo2Decimals(quintals * ratePer100Kg);
}

double StorageTotal(std::initializer_list<QVariant> charges) {
  double sum = 0;
  for (const QVariant& c : charges)
    if (!c.isNull()) sum += c.toDouble();
  return core::RoundTo2Decimals(sum);
}

}  // namespace shipments
