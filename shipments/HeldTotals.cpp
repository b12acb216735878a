/*
 * Sums shipment and payment rows with SQL aggregates and writes the results into the row that
 * holds them. The Compute functions and RemittanceTotal only read; the Store functions call them
 * and run an UPDATE by Id. No transaction is opened here, so a caller that wants rows and totals
 * to change together calls the Store functions inside its own. PostWithHeldTotals ties this to a
 * window's save: it takes the window's worked-out totals out of the post, has the store callback
 * compute them from the archive, and rereads the header.
 */
#include "shipments/HeldTotals.h"

#include "core/AtomicPost.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace shipments {

namespace {

// SQL Sum gives null when no row matches or all the summed values are null. That comes back as an
// empty QVariant, so a missing sum stays distinct from a sum of 0.
QVariant sumOf(archive::Query& q, const QString& name) {
  const QVariant v = q.fieldByName(name).value();
  return v.isNull() ? QVariant() : v;
}

// The statement must have one parameter, the id, and the wanted key as its first column. The list
// is complete before it is returned, so the callers' updates run without this cursor.
QList<int> idsOf(archive::Connection& connection, const QString& sql, int id) {
  archive::Query q(&connection);
  q.setSql(sql);
  q.addParameter(id);
  q.open();
  QList<int> out;
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asInteger();
  return out;
}

}  // namespace

BordereauTotals ComputeBordereauTotals(archive::Connection& connection, int bordereauId) {
  BordereauTotals totals;
  archive::Query q(&connection);
  q.setSql(
      u"SELECT Sum(Spedizioni.Bancali) AS SommaBancali, Sum(Spedizioni.Colli) AS SommaDiColli, Sum(Spedizioni.Peso) AS "
      "SommaDiPeso, Sum(Spedizioni.Volume) AS SommaDiVolume, Sum(Spedizioni.ImportoCompetenze) AS SommaDiCompetenze, "
      "Count(Spedizioni.id) AS Conteggio FROM Spedizioni where Spedizioni.Borderau_id = ?"_s);
  q.addParameter(bordereauId);
  q.open();
  // An aggregate without GROUP BY gives one row even when no shipment matches. A bordereau without
  // shipments therefore passes this test and ends with null sums and a Conteggio of 0.
  if (q.isEmpty()) return totals;
  totals.pallets = sumOf(q, u"SommaBancali"_s);
  totals.packages = sumOf(q, u"SommaDiColli"_s);
  totals.weight = sumOf(q, u"SommaDiPeso"_s);
  totals.volume = sumOf(q, u"SommaDiVolume"_s);
  totals.charges = sumOf(q, u"SommaDiCompetenze"_s);
  totals.shipments = q.fieldByName(u"Conteggio"_s).asInteger();
  return totals;
}

RunTotals ComputeRunTotals(archive::Connection& connection, int runId) {
  archive::Query q(&connection);
  // The inner join counts a shipment once for each run row that names it, and skips a run row
  // whose shipment does not exist.
  q.setSql(u"SELECT sum(Spedizioni.Colli) as TotaleColli, sum(Spedizioni.Peso) as TotalePeso, "
           "sum(Spedizioni.ImportoContrassegno) as TotaleContrassegno, sum(Spedizioni.ImportoCompetenze) as "
           "TotaleCompetenze FROM DistinteUscita_Righe INNER JOIN Spedizioni ON DistinteUscita_Righe.Spedizione_id = "
           "Spedizioni.id where DistinteUscita_Righe.Distinta_id = ?"_s);
  q.addParameter(runId);
  q.open();
  if (q.isEmpty()) return {};
  // Filled by position: the order must stay that of the members of RunTotals, as they share one
  // type and a swapped pair would still compile.
  return {sumOf(q, u"TotaleColli"_s), sumOf(q, u"TotalePeso"_s), sumOf(q, u"TotaleContrassegno"_s),
          sumOf(q, u"TotaleCompetenze"_s)};
}

ReturnsRunTotals ComputeReturnsRunTotals(archive::Connection& connection, int runId) {
  archive::Query q(&connection);
  q.setSql(
      u"SELECT sum(Spedizioni.Colli) as TotaleColli, sum(Spedizioni.Peso) as TotalePeso, "
      "sum(Spedizioni.ImportoContrassegno) as TotaleContrassegno FROM DistinteResi_Righe INNER JOIN Spedizioni ON "
      "DistinteResi_Righe.Spedizione_id = Spedizioni.id where DistinteResi_Righe.Distinta_id = ?"_s);
  q.addParameter(runId);
  q.open();
  if (q.isEmpty()) return {};
  return {sumOf(q, u"TotaleColli"_s), sumOf(q, u"TotalePeso"_s), sumOf(q, u"TotaleContrassegno"_s)};
}

double RemittanceTotal(archive::Connection& connection, int remittanceId) {
  archive::Query q(&connection);
  q.setSql(
      u"SELECT sum(Pagamenti.ImportoContrassegno) as TotaleContrassegno, sum(Pagamenti.ImportoPortoAssegnato) as "
      "TotalePortoAssegnato FROM RimesseRighe INNER JOIN Pagamenti ON RimesseRighe.Pagamento_id = Pagamenti.id "
      "where RimesseRighe.Rimessa_id = ?"_s);
  q.addParameter(remittanceId);
  q.open();
  if (q.isEmpty()) return 0.0;
  // The two columns are summed apart because Sum skips nulls, while adding them inside one row
  // would lose both when one is null. Payments of 100 and null, then null and 20.5, give 100 +
  // 20.5 = 120.5.
  return 0.0 + q.field(0).asFloat() + q.field(1).asFloat();
}

QList<int> RunsOfShipment(archive::Connection& connection, int shipmentId) {
  // With distinct, a run that lists the shipment twice is returned, and its totals stored, just
  // once.
  return idsOf(connection, u"select distinct Distinta_id from DistinteUscita_Righe where Spedizione_id = ?"_s,
               shipmentId);
}

QList<int> ReturnsRunsOfShipment(archive::Connection& connection, int shipmentId) {
  return idsOf(connection, u"select distinct Distinta_id from DistinteResi_Righe where Spedizione_id = ?"_s,
               shipmentId);
}

void StoreBordereauTotals(archive::Connection& connection, int bordereauId) {
  if (bordereauId <= 0) return;
  const BordereauTotals t = ComputeBordereauTotals(connection, bordereauId);
  // The values bind by position to the question marks, with the id for the WHERE last.
  archive::Execute(connection,
                   u"UPDATE Borderau SET TotaleBancali = ?, TotaleColli = ?, TotalePeso = ?, TotaleVolume = ?, "
                   "TotaleCompetenze = ?, TotaleSpedizioni = ? WHERE Id = ?"_s,
                   {t.pallets, t.packages, t.weight, t.volume, t.charges, t.shipments, bordereauId});
}

void StoreRunTotals(archive::Connection& connection, int runId) {
  const RunTotals t = ComputeRunTotals(connection, runId);
  archive::Execute(connection,
                   u"update DistinteUscita set TotaleColli = ?, TotaleChili = ?, TotaleContrassegni = ?, "
                   "TotaleCompetenze = ? where Id = ?"_s,
                   {t.colli, t.chili, t.contrassegni, t.competenze, runId});
}

void StoreReturnsRunTotals(archive::Connection& connection, int runId) {
  const ReturnsRunTotals t = ComputeReturnsRunTotals(connection, runId);
  archive::Execute(connection,
                   u"update DistinteResi set TotaleColli = ?, TotaleChili = ?, TotaleContrassegni = ? where Id = ?"_s,
                   {t.colli, t.chili, t.contrassegni, runId});
}

void StoreRemittanceTotal(archive::Connection& connection, int remittanceId) {
  archive::Execute(connection, u"update Rimesse set TotaleRimessa = ? where Id = ?"_s,
                   {RemittanceTotal(connection, remittanceId), remittanceId});
}

// The runs are found through the rows as they stand at the call. Once a shipment's run rows are
// deleted they are no longer found, so a delete has to collect the run ids beforehand.
void StoreRunTotalsOfShipment(archive::Connection& connection, int shipmentId) {
  for (int run : RunsOfShipment(connection, shipmentId)) StoreRunTotals(connection, run);
  for (int run : ReturnsRunsOfShipment(connection, shipmentId)) StoreReturnsRunTotals(connection, run);
}

bool PostWithHeldTotals(archive::Query& header, const QString& keyField, const QStringList& fields,
                        const std::function<void()>& before, const StoreTotals& store) {
  // Read from the header at each use instead of once at the start, since a header being inserted
  // may get its key only during the post.
  const auto id = [&] { return header.fieldByName(keyField).asInteger(); };
  // The totals the window worked out are no input of the user's: set back
  // to the values read, they are neither posted nor named as lost by a way
  // out without saving (the rows' own changes stored them already), and a
  // refused save shows them again.
  std::vector<std::pair<QString, QVariant>> worked;
  if (header.state() != archive::DataSetState::Browse) {
    header.updateRecord();
    for (const QString& name : fields) {
      archive::Field total = header.fieldByName(name);
      if (!total.isChanged()) continue;
      // The worked-out value is kept before the field is reset. A total read as 10 and worked out
      // as 12 leaves 12 in worked and 10 in the field.
      worked.emplace_back(name, total.value());
      total.setValue(total.oldValue());
    }
  }
  // Only an edited row may stop here; an inserted one must still be posted for its row to exist.
  if (!worked.empty() && header.state() == archive::DataSetState::Edit && core::PendingChanges(header).isEmpty()) {
    // Nothing of the user's to store: the header shown as the archive holds it.
    header.cancel();
    core::RereadRow(header, keyField, id());
    // The row goes back into edit mode for the window, but only if the reread left a row to edit.
    if (header.active() && !header.isEmpty() && header.state() == archive::DataSetState::Browse) header.edit();
    return true;
  }
  const bool saved = core::PostRecordWith(header, keyField, before, [&] {
    if (!worked.empty()) store(*header.connection(), id());
  });
  // The header still carries the old totals set back above, so it is read again to show the stored
  // ones.
  if (saved && !worked.empty()) core::RereadRow(header, keyField, id());
  if (!saved && header.active() && header.state() == archive::DataSetState::Edit)
    for (const auto& [name, value] : worked) header.fieldByName(name).setValue(value);
  return saved;
}

}  // namespace shipments
