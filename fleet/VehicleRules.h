#pragma once
// The rules of the vehicles apart from their windows: the two refuelling
// calculators, the odometer carry-over and difference, a refuelling's effect
// on its tank's stock, the totals of a vehicle, the duplicate-plate count,
// the fleet list's filter and the delete of a vehicle with its rows.

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class QLineEdit;

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace forms {
class MaskEdit;
}

namespace fleet {

// Litres bought for an amount at a price per litre, to two decimals
// (halves away from zero); none when the price is 0.
std::optional<double> LitresForAmount(double amount, double pricePerLitre);
// The amount of litres at a price per litre, to two decimals.
double AmountForLitres(double litres, double pricePerLitre);

// The price per litre of the vehicle's own fuel; none when the vehicle or
// its fuel has no price row.
std::optional<double> VehicleFuelPrice(archive::Connection& connection, int vehicleId);

// The odometer reading a new refuelling starts from: KmPartenza of the
// vehicle's latest refuelling, by date and, on one day, the last entered
// (null when it has none).
QVariant LatestOdometer(archive::Connection& connection, int vehicleId);
// KmPartenza - KmArrivo, an empty reading counting as 0.
double KmDifference(const QVariant& kmPartenza, const QVariant& kmArrivo);

// Whether a deadline (of a vehicle or a person) is drawn red: not done and
// its warning date before today.
bool DeadlineOverdue(const QVariant& warningDate, bool done, const QDate& today);

// Tanks are in use (opzioni.LavoraCisterne).
bool TanksInUse(archive::Connection& connection);

// Saves the current refuelling of `refuellings`: KmDifferenza computed, the
// post and, while tanks are in use and it has one, its tank lowered by
// (litres now - litres stored before), in one transaction. False when
// refused (told to the user, nothing stored).
bool SaveRefuelling(archive::Query& refuellings, archive::Query& tanks, bool tanksInUse);
// Deletes the current refuelling, giving its litres back to its tank while
// tanks are in use, in one transaction. Errors reach the caller.
void DeleteRefuelling(archive::Query& refuellings, archive::Query& tanks, bool tanksInUse);

// The running totals of a vehicle: sums of its refuellings' litres and
// amounts and of its costs; null when there is no row to sum.
struct VehicleTotals {
  QVariant litres;
  QVariant fuelAmount;
  QVariant costs;
};
VehicleTotals ComputeVehicleTotals(archive::Connection& connection, int vehicleId);
// The vehicle's totals stored on its row as its rows now sum: run inside the
// transaction that changes a row, so the totals are kept with it.
void StoreVehicleTotals(archive::Connection& connection, int vehicleId);

// How many other vehicles carry the plate.
int PlateUsedElsewhere(archive::Connection& connection, const QString& plate, int vehicleId);

// The fleet list's filter: chassis, kind, registration from and to (a date
// box counts when its text, trimmed, is a whole date of ten characters),
// plate and make, joined by " and ".
struct FleetFilterBoxes {
  QString chassis;
  QString kind;
  QString fromDate;
  QString toDate;
  QString plate;
  QString make;
};
QString FleetFilterText(const FleetFilterBoxes& boxes);

// Deletes the rows that go with vehicle `vehicleId`, inside the caller's
// transaction: its fuel cards, deadlines, refuellings (their litres given
// back to their tanks while tanks are in use) and costs. Returns the tanks
// whose stock changed.
QSet<int> DeleteRowsOfVehicle(archive::Connection& connection, int vehicleId, bool tanksInUse);

// Deletes the current vehicle of `vehicles` with the rows of
// DeleteRowsOfVehicle, in one transaction. Errors reach the caller with
// nothing changed.
void DeleteVehicleWithRows(archive::Query& vehicles, archive::Query& tanks, bool tanksInUse);

}  // namespace fleet
