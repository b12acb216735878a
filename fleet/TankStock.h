#pragma once
// The stock of the fuel tanks (Cisterne.Litri) and the text copies of the
// vehicle type tables. A stock is a running figure moved by differences on
// the stored row (never recomputed from the loads), in the transaction of
// the change that moves it.

#include <QDate>
#include <QString>
#include <QVariant>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace fleet {

// Cisterne.Litri of the stored tank raised by litres (lowered when negative).
// False when there was a stock to move and no tank row took it (another
// workstation deleted the tank).
bool MoveTankStock(archive::Connection& connection, int tankId, double litres);

// The litres stored for a row of a table keyed by Id ("CisterneCarico",
// "VettureCarburante"); 0 when the row or its litres are missing.
double StoredLitres(archive::Connection& connection, const QString& table, int id);

// The tank's row in the shared query (when it stands on it and has no
// pending change) read again, so it shows the stock the archive holds now;
// a row in edit state is put back in edit state.
void ShowStoredStock(archive::Query& tanks, int tankId);

// Saves the current load of `loads`: its post and the move of its tank's
// stock by (litres now - litres stored before) are one transaction; an
// unchanged quantity leaves the tank row untouched. A load of a tank
// another workstation deleted is refused as a deleted record. False when
// refused (told to the user, nothing stored).
bool SaveTankLoad(archive::Query& loads, archive::Query& tanks);

// Deletes the current load of `loads` and lowers its tank by its litres, in
// one transaction. Errors reach the caller with nothing changed.
void DeleteTankLoad(archive::Query& loads, archive::Query& tanks);

// Deletes every load of tank `tankId`, inside the caller's transaction.
void DeleteLoadsOfTank(archive::Connection& connection, int tankId);

// Deletes the current tank of `tanks` with every load of it, in one
// transaction; refuellings drawn from it keep their id and text. `loads`
// ends on no row of it. Errors reach the caller with nothing changed.
void DeleteTankWithLoads(archive::Query& tanks, archive::Query& loads);

// The text of a load's purchase invoice: supplier, "    n° reg.:", the
// registration number, "    data reg:" and the registration date.
QString LoadInvoiceText(const QString& supplier, const QVariant& registrationNumber, const QDate& registrationDate);

// The statements that carry a renamed code row's description into the rows
// that copy it as text.
QString TankRenameSql(int tankId);
QString KindRenameSql(int kindId);
QString CostTypeRenameSql(int costTypeId);
// A make renamed: vehicles and kinds that hold the old text get the new one.
void RenameMake(archive::Connection& connection, const QString& oldText, const QString& newText);

}  // namespace fleet
