/*
 * Computes the fleet's derived figures and keeps them in step with the rows they come from. Saving
 * or deleting a refuelling changes the row, its tank's stock and the vehicle's totals in one
 * transaction, and only afterwards calls ShowStoredStock for the tank concerned. The order inside
 * matters: the old litres are read before the row changes, and the totals are summed after it.
 * DeleteVehicleWithRows follows the same pattern around DeleteRowsOfVehicle. The calculators, the
 * deadline test and the filter text work on plain values without touching the archive.
 */
#include "fleet/VehicleRules.h"

#include <QSet>

#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/FilterConditions.h"
#include "core/RecordOperations.h"
#include "core/References.h"
#include "core/SqlText.h"
#include "fleet/TankStock.h"
#include "platform/archive/Archive.h"

namespace fleet {

namespace {

// A null key reads as 0, which the callers treat as no row, as in their tankId > 0 tests.
int keyOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? 0 : f.asInteger();
}

// A table name cannot be bound as a parameter, so it is joined into the text; the callers pass
// fixed names. The id is bound.
void deleteRowsOf(archive::Connection& connection, const QString& table, int vehicleId) {
  archive::Command drop(connection);
  drop.setCommandText(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Vettura_ID = ?"));
  drop.addParameter(vehicleId);
  drop.execute();
}

void addCondition(QString& filter, const QString& condition) {
  if (!filter.isEmpty()) filter += QStringLiteral(" and ");
  filter += condition;
}

// An empty box or a lone * sets no condition. Other text has its quotes escaped and matches as a
// prefix: AB1 for Targa becomes Targa like 'AB1*'.
void addText(QString& filter, const QString& field, const QString& text) {
  if (text.isEmpty() || text == u"*") return;
  addCondition(filter, field + QStringLiteral(" like '") + core::QuoteSql(text) + QStringLiteral("*'"));
}

// Both bounds test DataImmatricolazione. When DateCondition returns an empty string, the box adds
// nothing to the filter.
void addDate(QString& filter, const QString& op, const QString& text) {
  // A list's filter reads its dates in the regional form.
  const QString date = core::DateCondition(QStringLiteral("DataImmatricolazione"), op, text);
  if (!date.isEmpty()) addCondition(filter, date);
}

}  // namespace

// 50 at 1.70 is 29.4117..., returned as 29.41. The zero test comes first because the price is the
// divisor.
std::optional<double> LitresForAmount(double amount, double pricePerLitre) {
  if (pricePerLitre == 0) return std::nullopt;
  return core::RoundTo2Decimals(amount / pricePerLitre);
}

// Rounding hides the cents lost in LitresForAmount: 29.41 litres at 1.70 make 49.997, returned as
// 50.00.
double AmountForLitres(double litres, double pricePerLitre) { return core::RoundTo2Decimals(pricePerLitre * litres); }

// The inner join yields no row either when the vehicle is missing or when its Carburante_id
// matches no fuel, so one isEmpty test covers both.
std::optional<double> VehicleFuelPrice(archive::Connection& connection, int vehicleId) {
  archive::Query price(&connection);
  price.setSql(QStringLiteral("SELECT Carburanti.Prezzo FROM Vetture INNER JOIN Carburanti ON Vetture.Carburante_id = "
                              "Carburanti.id WHERE Vetture.Id = ") +
               QString::number(vehicleId));
  price.open();
  if (price.isEmpty()) return std::nullopt;
  return price.field(0).asFloat();
}

// Returned as a QVariant so that a vehicle without refuellings (null) stays distinct from a
// reading of 0.
QVariant LatestOdometer(archive::Connection& connection, int vehicleId) {
  archive::Query latest(&connection);
  latest.setSql(QStringLiteral("Select top 1 * from VettureCarburante where Vettura_ID = ") +
                QString::number(vehicleId) + QStringLiteral(" order by Data desc, Id desc"));
  latest.open();
  return latest.isEmpty() ? QVariant() : latest.fieldByName(QStringLiteral("KmPartenza")).value();
}

// KmPartenza 15300 and KmArrivo 15000 give 300. With KmArrivo null the result is the whole 15300.
double KmDifference(const QVariant& kmPartenza, const QVariant& kmArrivo) {
  return (kmPartenza.isNull() ? 0.0 : kmPartenza.toDouble()) - (kmArrivo.isNull() ? 0.0 : kmArrivo.toDouble());
}

// The comparison is strict: a warning date of today is not yet overdue, and a deadline without a
// date never is.
bool DeadlineOverdue(const QVariant& warningDate, bool done, const QDate& today) {
  return !done && !warningDate.isNull() && warningDate.toDate() < today;
}

// A missing options row counts as tanks not in use.
bool TanksInUse(archive::Connection& connection) {
  archive::Query options(&connection);
  options.setSql(QStringLiteral("SELECT top 1 LavoraCisterne FROM opzioni"));
  options.open();
  return !options.isEmpty() && options.field(0).asBoolean();
}

// The stock moves by the difference in stored litres, so saving again without a change moves
// nothing. Raising 40 litres to 55 gives a change of 15 and lowers the tank by 15; cutting 40 to
// 30 gives -10 and puts 10 back.
bool SaveRefuelling(archive::Query& refuellings, archive::Query& tanks, bool tanksInUse) {
  archive::Connection& connection = *refuellings.connection();
  refuellings.edit();
  refuellings.updateRecord();
  // Set before the post, so the difference is written together with the readings it comes from.
  refuellings.fieldByName(QStringLiteral("KmDifferenza"))
      .setAsFloat(KmDifference(refuellings.fieldByName(QStringLiteral("KmPartenza")).value(),
                               refuellings.fieldByName(QStringLiteral("KmArrivo")).value()));
  const int tankId = keyOf(refuellings, QStringLiteral("Cisterna_ID"));
  const bool drawsFromTank = tanksInUse && tankId > 0;
  // The stock moves by what the save stores, read in its transaction.
  const int refuellingId = keyOf(refuellings, QStringLiteral("ID"));
  double before = 0;
  bool moved = false;
  const auto readBefore = [&] {
    if (drawsFromTank) before = StoredLitres(connection, QStringLiteral("VettureCarburante"), refuellingId);
    // The tank's name as stored when the refuelling is: another workstation
    // may have renamed it since it was chosen.
    const QVariant name =
        tankId > 0 ? archive::FirstValue(connection, QStringLiteral("SELECT Descrizione FROM Cisterne WHERE Id = ?"), {tankId})
                   : QVariant();
    archive::Field text = refuellings.fieldByName(QStringLiteral("Cisterna"));
    // When the tank's row is not found the name is null and the text already chosen stays. An
    // equal name is not written again.
    if (!name.isNull() && text.asString() != name.toString()) text.setValue(name);
  };
  const int vehicleId = keyOf(refuellings, QStringLiteral("Vettura_ID"));
  const bool saved = core::PostRecordWith(refuellings, QStringLiteral("Id"), readBefore, [&] {
    // Runs after the post, as the sums are read from the table and must include this refuelling.
    StoreVehicleTotals(connection, vehicleId);
    if (!drawsFromTank) return;
    // The key is read again rather than taken from refuellingId, which was read before the post.
    const double change =
        StoredLitres(connection, QStringLiteral("VettureCarburante"), keyOf(refuellings, QStringLiteral("ID"))) - before;
    if (change == 0) return;
    // A false result means there was no tank row to move, and the save is refused rather than
    // stored without its effect on the stock.
    if (!MoveTankStock(connection, tankId, -change))
      core::RefuseMissingRow(QStringLiteral("Cisterne"), QStringLiteral("Cisterna_ID"), tankId);
    moved = true;
  });
  // The tank is shown again only after a stored change; a refused save leaves the display alone.
  if (saved && moved) ShowStoredStock(tanks, tankId);
  return saved;
}

void DeleteRefuelling(archive::Query& refuellings, archive::Query& tanks, bool tanksInUse) {
  if (refuellings.recordCount() < 1) return;
  archive::Connection& connection = *refuellings.connection();
  // With tanks not in use the id is forced to 0, which skips both the reading of the litres and
  // the display of the stock below.
  const int tankId = tanksInUse ? keyOf(refuellings, QStringLiteral("Cisterna_ID")) : 0;
  const int vehicleId = keyOf(refuellings, QStringLiteral("Vettura_ID"));
  core::RunAtomically(refuellings, QStringLiteral("ID"), [&] {
    // The litres come from the stored row, so they must be read before DeleteRecord removes it.
    const double litres = tankId > 0 ? StoredLitres(connection, QStringLiteral("VettureCarburante"),
                                                    keyOf(refuellings, QStringLiteral("ID")))
                                     : 0.0;
    MoveTankStock(connection, tankId, litres);
    core::DeleteRecord(refuellings, QStringLiteral("ID"));
    StoreVehicleTotals(connection, vehicleId);
  });
  if (tankId > 0) ShowStoredStock(tanks, tankId);
}

VehicleTotals ComputeVehicleTotals(archive::Connection& connection, int vehicleId) {
  VehicleTotals totals;
  archive::Query sums(&connection);
  sums.setSql(QStringLiteral("SELECT Sum(VettureCarburante.Litri) AS TotLitri, Sum(VettureCarburante.Importo) AS "
                             "TotImporto From VettureCarburante Where Vettura_ID = ") +
              QString::number(vehicleId));
  sums.open();
  totals.litres = sums.fieldByName(QStringLiteral("TotLitri")).value();
  totals.fuelAmount = sums.fieldByName(QStringLiteral("TotImporto")).value();
  // One query serves both sums, so it is closed before its SQL is replaced.
  sums.close();
  sums.setSql(QStringLiteral("SELECT Sum(VettureCosti.Importo) AS TotCosti FROM VettureCosti where Vettura_ID = ") +
              QString::number(vehicleId));
  sums.open();
  totals.costs = sums.fieldByName(QStringLiteral("TotCosti")).value();
  return totals;
}

// The totals are summed afresh instead of being adjusted by a difference, so calling this twice
// gives the same result and an earlier wrong total does not carry on. Null sums are stored as
// null, not 0.
void StoreVehicleTotals(archive::Connection& connection, int vehicleId) {
  const VehicleTotals totals = ComputeVehicleTotals(connection, vehicleId);
  archive::Execute(connection,
                   QStringLiteral("UPDATE Vetture SET TotaleLitriCarburante = ?, TotaleCarburante = ?, "
                                  "TotaleCostoManutenzione = ? WHERE Id = ?"),
                   {totals.litres, totals.fuelAmount, totals.costs, vehicleId});
}

// The vehicle's own row is left out, so saving it with its plate unchanged does not count as a
// duplicate. An empty plate counts as 0, or vehicles without one would clash with each other.
int PlateUsedElsewhere(archive::Connection& connection, const QString& plate, int vehicleId) {
  if (plate.isEmpty()) return 0;
  archive::Query others(&connection);
  others.setSql(QStringLiteral("SELECT count(*) FROM Vetture WHERE Targa = '") + core::QuoteSql(plate) +
                QStringLiteral("' AND Id <> ") + QString::number(vehicleId));
  others.open();
  return others.field(0).asInteger();
}

// Plate AB and make M give Targa like 'AB*' and Modello like 'M*'. With no box filled the text is
// empty.
QString FleetFilterText(const FleetFilterBoxes& boxes) {
  QString filter;
  addText(filter, QStringLiteral("NumTelaio"), boxes.chassis);
  addText(filter, QStringLiteral("VeicoloDesc"), boxes.kind);
  addDate(filter, QStringLiteral(">="), boxes.fromDate);
  addDate(filter, QStringLiteral("<="), boxes.toDate);
  addText(filter, QStringLiteral("Targa"), boxes.plate);
  addText(filter, QStringLiteral("Modello"), boxes.make);
  return filter;
}

QSet<int> DeleteRowsOfVehicle(archive::Connection& connection, int vehicleId, bool tanksInUse) {
  QSet<int> touchedTanks;
  deleteRowsOf(connection, QStringLiteral("VettureSchede"), vehicleId);
  deleteRowsOf(connection, QStringLiteral("VettureScadenze"), vehicleId);
  // The litres must be read before the refuellings are deleted further down, since they are the
  // only record here of what goes back to each tank.
  archive::Query drawn(&connection);
  drawn.setSql(QStringLiteral("SELECT Cisterna_ID, Litri FROM VettureCarburante WHERE Vettura_ID = ") +
               QString::number(vehicleId));
  drawn.open();
  // With tanks not in use the loop ends at once and the returned set is empty. Two refuellings
  // from one tank move its stock twice, but the set holds the tank once.
  for (; tanksInUse && !drawn.eof(); drawn.next()) {
    const int tankId = drawn.field(0).asInteger();
    MoveTankStock(connection, tankId, drawn.field(1).asFloat());
    if (tankId > 0) touchedTanks.insert(tankId);
  }
  deleteRowsOf(connection, QStringLiteral("VettureCarburante"), vehicleId);
  deleteRowsOf(connection, QStringLiteral("VettureCosti"), vehicleId);
  return touchedTanks;
}

void DeleteVehicleWithRows(archive::Query& vehicles, archive::Query& tanks, bool tanksInUse) {
  if (vehicles.recordCount() < 1) return;
  archive::Connection& connection = *vehicles.connection();
  const int vehicleId = keyOf(vehicles, QStringLiteral("Id"));
  // Declared outside the callback, so the ids are still there for the display after the
  // transaction.
  QSet<int> touchedTanks;
  core::RunAtomically(vehicles, QStringLiteral("Id"), [&] {
    // The dependent rows go first and the vehicle last, so no row is left pointing at a deleted
    // vehicle.
    touchedTanks = DeleteRowsOfVehicle(connection, vehicleId, tanksInUse);
    core::DeleteRecord(vehicles, QStringLiteral("ID"));
  });
  for (const int tankId : touchedTanks) ShowStoredStock(tanks, tankId);
}

}  // namespace fleet
