/*
 * Says whether a customer or supplier may be deleted, and deletes a customer with everything that
 * hangs on it. The two obstacle functions only ask and word the refusal; DeleteCustomerTree does
 * not call them, so the question is the caller's to ask beforehand. The deletion runs in one
 * transaction: it notes the runs concerned, removes the dependent rows, stores the remaining runs'
 * totals again and removes the customer last.
 */
#include "contacts/PartyDeletes.h"

#include "core/RecordOperations.h"
#include "core/References.h"
#include "platform/archive/Archive.h"
#include "shipments/HeldTotals.h"

#include <QStringList>

namespace contacts {

namespace {

// The refusal of the delete of a party that rows still name, with the way out.
QString refusal(const QString& obstacle) {
  // Empty in, empty out: callers read an empty text as no obstacle, so the advice must not be
  // added to it.
  if (obstacle.isEmpty()) return {};
  return obstacle + QStringLiteral(" Per non usarlo più spuntare \"Annullato\" nella sua scheda.");
}

}  // namespace

QString CustomerDeleteObstacle(archive::Connection& connection, int customerId) {
  return refusal(core::DeleteObstacle(connection, QStringLiteral("Clienti"), customerId));
}

QString SupplierDeleteObstacle(archive::Connection& connection, int supplierId) {
  return refusal(core::DeleteObstacle(connection, QStringLiteral("Fornitor"), supplierId));
}

void DeleteCustomerTree(archive::Query& customers) {
  archive::Connection& connection = *customers.connection();
  // Works on the current row of the query, which must therefore stand on the customer to delete.
  const QString k = customers.fieldByName(QStringLiteral("Id")).asString();
  // The customer's shipments: its own and those of its bordereaux.
  const QString shipments = QStringLiteral(
                                "(select Id from Spedizioni where Cliente_id = %1 or Borderau_id in "
                                "(select Id from Borderau where Cliente_id = %1))")
                                .arg(k);
  // The order matters, because the subselects look at tables that are emptied further down.
  // RimesseRighe goes before Rimesse and Pagamenti, DistinteResi_Righe before DistinteResi, and
  // whatever is found through the shipments before Spedizioni. Borderau follows Spedizioni, since
  // the shipments of a bordereau are found through it.
  const QString statements[] = {
      QStringLiteral("DELETE FROM Tariffe WHERE Cliente_id = %1").arg(k),
      QStringLiteral("DELETE FROM CausaliGiacenze WHERE Cliente_id = %1").arg(k),
      QStringLiteral("DELETE FROM Giacenze WHERE Cliente_id = %1 or Spedizione_id in %2").arg(k, shipments),
      QStringLiteral("DELETE FROM RimesseRighe WHERE Rimessa_id in (select Id from Rimesse where Cliente_id = %1) "
                     "or Pagamento_id in (select Id from Pagamenti where Cliente_id = %1 or Spedizione_id in %2)")
          .arg(k, shipments),
      QStringLiteral("DELETE FROM Pagamenti WHERE Cliente_id = %1 or Spedizione_id in %2").arg(k, shipments),
      QStringLiteral("DELETE FROM Anomalie WHERE Cliente_id = %1 or Spedizione_id in %2").arg(k, shipments),
      QStringLiteral("DELETE FROM SpedizioniFiles WHERE Spedizione_ID in %1").arg(shipments),
      QStringLiteral("DELETE FROM DistinteUscita_Righe WHERE Spedizione_id in %1").arg(shipments),
      QStringLiteral("DELETE FROM DistinteResi_Righe WHERE Spedizione_id in %2 or Distinta_id in "
                     "(select Id from DistinteResi where Cliente_id = %1)")
          .arg(k, shipments),
      QStringLiteral("DELETE FROM DistinteResi WHERE Cliente_id = %1").arg(k),
      QStringLiteral("DELETE FROM Rimesse WHERE Cliente_id = %1").arg(k),
      QStringLiteral("DELETE FROM Spedizioni WHERE Id in %1").arg(shipments),
      QStringLiteral("DELETE FROM Borderau WHERE Cliente_id = %1").arg(k),
      QStringLiteral("DELETE FROM Calendario WHERE Cliente_ID = %1").arg(k),
      // A partner's slot stays, switched off and linked to nobody.
      QStringLiteral("UPDATE OpzioniClientiSpeciali SET Cliente_id = NULL, Attivo = false WHERE Cliente_id = %1").arg(k),
  };
  archive::TransactionGuard transaction(connection);
  // The delivery and returns runs that carry these shipments, read before
  // their rows go: those left store the totals of the rows left to them.
  const auto runsCarrying = [&](const QString& rows) {
    // DISTINCT gives each run once, however many of these shipments it carries, so its totals are
    // stored once.
    archive::Query q(&connection);
    q.setSql(QStringLiteral("SELECT DISTINCT Distinta_id FROM %1 WHERE Spedizione_id in %2").arg(rows, shipments));
    q.open();
    QList<int> out;
    for (q.first(); !q.eof(); q.next()) out << q.field(0).asInteger();
    return out;
  };
  // Has to come before the statements below: once the rows are deleted, nothing tells which runs
  // carried the shipments.
  const QList<int> runs = runsCarrying(QStringLiteral("DistinteUscita_Righe"));
  const QList<int> returnsRuns = runsCarrying(QStringLiteral("DistinteResi_Righe"));
  archive::Command command(connection);
  for (const QString& statement : statements) {
    command.setCommandText(statement);
    command.execute();
  }
  // After the deletes, so the totals count only the rows left, and before the commit, so rows and
  // totals change together.
  for (int run : runs) shipments::StoreRunTotals(connection, run);
  for (int run : returnsRuns) shipments::StoreReturnsRunTotals(connection, run);
  // The customer's own row goes last, through the caller's query, when the dependent rows are
  // already gone. An exception up to this point leaves the commit unreached.
  core::DeleteRecord(customers, QStringLiteral("ID"));
  transaction.commit();
}

}  // namespace contacts
