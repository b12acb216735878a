/*
 * Keeps a tank's stock in step with its loads and builds the updates for descriptions copied as
 * text. A saved or deleted load is turned into a difference in litres from what the archive
 * stores, MoveTankStock adds that difference to the tank row, and ShowStoredStock then refreshes
 * the shared tank query. The move runs inside the same callback as the write of the load, so the
 * two stand or fall together.
 */
#include "fleet/TankStock.h"

#include "core/AtomicPost.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

namespace fleet {

namespace {

// A null key becomes 0, which MoveTankStock takes as "no tank".
int keyOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? 0 : f.asInteger();
}

}  // namespace

// True also covers the case of nothing to do, so a caller may treat false as a lost tank. The sum
// is made by the archive on the stored value, so moves from two workstations add up instead of
// overwriting each other. An empty stock counts as 0: moved by 50 and then by -20 it holds 30.
bool MoveTankStock(archive::Connection& connection, int tankId, double litres) {
  if (tankId <= 0 || litres == 0) return true;
  return archive::Execute(connection, QStringLiteral("UPDATE Cisterne SET Litri = Nz(Litri, 0) + ? WHERE Id = ?"),
                          {litres, tankId}) > 0;
}

// Uses a query of its own, so it sees the stored figure and not an edit pending in the shared
// query, whose position stays as it was. The table name is pasted into the SQL and must be a
// constant of the program.
double StoredLitres(archive::Connection& connection, const QString& table, int id) {
  archive::Query stored(&connection);
  stored.setSql(QStringLiteral("SELECT Litri FROM ") + table + QStringLiteral(" WHERE ID =") + QString::number(id));
  stored.open();
  return stored.isEmpty() ? 0.0 : stored.field(0).asFloat();
}

void ShowStoredStock(archive::Query& tanks, int tankId) { core::RereadRow(tanks, QStringLiteral("Id"), tankId); }

// A load stored with 500 litres and saved with 650 gives before = 500 and a change of 150; lowered
// to 450 it gives -50. A new load has nothing stored yet, so its whole quantity is the change.
bool SaveTankLoad(archive::Query& loads, archive::Query& tanks) {
  archive::Connection& connection = *loads.connection();
  // The stock moves by what the save stores: the archive's litres read in
  // the save's transaction before the write and again after it.
  const int loadId = keyOf(loads, QStringLiteral("ID"));
  // Declared outside the callbacks because they carry values from one to the other and on to the
  // refresh after the save.
  double before = 0;
  int tankId = 0;
  bool moved = false;
  const auto readBefore = [&] { before = StoredLitres(connection, QStringLiteral("CisterneCarico"), loadId); };
  const bool saved = core::PostRecordWith(loads, QStringLiteral("ID"), readBefore, [&] {
    tankId = keyOf(loads, QStringLiteral("Cisterna_ID"));
    const double change =
        StoredLitres(connection, QStringLiteral("CisterneCarico"), keyOf(loads, QStringLiteral("ID"))) - before;
    if (change == 0) return;
    // A load of a tank another workstation deleted is no load at all.
    if (!MoveTankStock(connection, tankId, change)) throw core::DeletedElsewhereError();
    moved = true;
  });
  // The refresh waits until the save is complete, and is skipped when no stock moved.
  if (saved && moved) ShowStoredStock(tanks, tankId);
  return saved;
}

void DeleteTankLoad(archive::Query& loads, archive::Query& tanks) {
  if (loads.recordCount() < 1) return;
  // Read before the delete, after which the query no longer stands on this load.
  const int tankId = keyOf(loads, QStringLiteral("Cisterna_ID"));
  core::RunAtomically(loads, QStringLiteral("ID"), [&] {
    const double litres =
        StoredLitres(*loads.connection(), QStringLiteral("CisterneCarico"), keyOf(loads, QStringLiteral("ID")));
    // The litres must be read before the record goes, as a missing row reads as 0. A load of 300
    // moves the stock by -300. The result is ignored on purpose of the flow: a tank that is gone
    // doesn't keep its load from being deleted.
    MoveTankStock(*loads.connection(), tankId, -litres);
    core::DeleteRecord(loads, QStringLiteral("ID"));
  });
  ShowStoredStock(tanks, tankId);
}

// Moves no stock, since the tank holding it is deleted along with its loads.
void DeleteLoadsOfTank(archive::Connection& connection, int tankId) {
  archive::Command drop(connection);
  drop.setCommandText(QStringLiteral("DELETE FROM CisterneCarico WHERE Cisterna_ID = ?"));
  drop.addParameter(tankId);
  drop.execute();
}

void DeleteTankWithLoads(archive::Query& tanks, archive::Query& loads) {
  if (tanks.recordCount() < 1) return;
  // Kept before the delete, because the loads are removed by this Id once the tank's row is gone.
  const int tankId = keyOf(tanks, QStringLiteral("Id"));
  core::RunAtomically(tanks, QStringLiteral("Id"), [&] {
    core::DeleteRecord(tanks, QStringLiteral("ID"));
    DeleteLoadsOfTank(*tanks.connection(), tankId);
  });
  if (loads.active()) loads.requery();
}

QString LoadInvoiceText(const QString& supplier, const QVariant& registrationNumber, const QDate& registrationDate) {
  return supplier + QStringLiteral("    n° reg.:") + registrationNumber.toString() + QStringLiteral("    data reg:") +
         regional::formatDate(registrationDate);
}

QString TankRenameSql(int tankId) {
  return QStringLiteral(
             "UPDATE VettureCarburante INNER JOIN Cisterne ON VettureCarburante.Cisterna_ID = Cisterne.Id SET "
             "VettureCarburante.Cisterna = [Cisterne].[Descrizione] where Cisterne.Id=") +
         QString::number(tankId);
}

QString KindRenameSql(int kindId) {
  return QStringLiteral(
             "UPDATE Vetture INNER JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id SET Vetture.VeicoloDesc = "
             "[Veicoli].[Descrizione] where Veicoli.Id=") +
         QString::number(kindId);
}

QString CostTypeRenameSql(int costTypeId) {
  return QStringLiteral(
             "UPDATE VettureCosti INNER JOIN TipologiaCostiVetture ON VettureCosti.TipologiaCosto_id = "
             "TipologiaCostiVetture.Id SET VettureCosti.TipologiaCosto = [TipologiaCostiVetture].[Descrizione] where "
             "TipologiaCostiVetture.Id=") +
         QString::number(costTypeId);
}

// Makes are matched by their text, not by an id. An empty old text is turned away, or each row
// with a blank make would take the new one.
void RenameMake(archive::Connection& connection, const QString& oldText, const QString& newText) {
  if (oldText == newText || oldText.isEmpty()) return;
  for (const QString& table : {QStringLiteral("Vetture"), QStringLiteral("Veicoli")}) {
    archive::Command rename(connection);
    rename.setCommandText(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Modello = ? WHERE Modello = ?"));
    // The parameters are positional: new text for SET first, old text for WHERE second.
    rename.addParameter(newText);
    rename.addParameter(oldText);
    rename.execute();
  }
}

}  // namespace fleet
