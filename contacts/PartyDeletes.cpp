#include "contacts/PartyDeletes.h"

#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"

#include <QStringList>

namespace contacts {

namespace {

bool anyRow(archive::Connection& connection, const QString& sql) {
  archive::Query q(&connection);
  q.setSql(sql);
  q.open();
  return !q.isEmpty();
}

// Whether one of the statements finds a row.
bool anyOf(archive::Connection& connection, const QStringList& selects) {
  for (const QString& sql : selects)
    if (anyRow(connection, sql)) return true;
  return false;
}

}  // namespace

QString CustomerDeleteObstacle(archive::Connection& connection, int customerId) {
  const QString k = QString::number(customerId);
  const QStringList documents = {
      QStringLiteral("select top 1 Id from fattura where Cliente_ID = ") + k,
      QStringLiteral("select top 1 Id from Buoni where Cliente_ID = ") + k,
      QStringLiteral("select top 1 Id from PreventiTestata where Cliente_ID = ") + k,
      QStringLiteral("select top 1 Id from FatturaScadenze where Cliente_id = ") + k,
      QStringLiteral("select top 1 Id from Spedizioni where Cliente_id = ") + k + QStringLiteral(" and Fatturato = true"),
  };
  if (!anyOf(connection, documents)) return {};
  return QStringLiteral(
      "Il cliente ha documenti (fatture, note di credito, buoni, preventivi, scadenze o spedizioni fatturate) e "
      "non può essere eliminato: spuntare \"Annullato\" nella sua scheda.");
}

QString SupplierDeleteObstacle(archive::Connection& connection, int supplierId) {
  const QString k = QString::number(supplierId);
  const QStringList documents = {
      QStringLiteral("select top 1 Id from fattura where Fornitore_ID = ") + k,
      QStringLiteral("select top 1 Id from FatturaScadenze where Fornitore_id = ") + k,
      QStringLiteral("select top 1 Id from finanzia where Fornitore_id = ") + k,
  };
  if (!anyOf(connection, documents)) return {};
  return QStringLiteral(
      "Il fornitore ha documenti (fatture, note di credito, scadenze o finanziamenti) e non può essere eliminato: "
      "spuntare \"Annullato\" nella sua scheda.");
}

void DeleteCustomerTree(archive::Query& customers) {
  archive::Connection& connection = *customers.connection();
  const QString k = customers.fieldByName(QStringLiteral("Id")).asString();
  // The customer's shipments: its own and those of its bordereaux.
  const QString shipments = QStringLiteral(
                                "(select Id from Spedizioni where Cliente_id = %1 or Borderau_id in "
                                "(select Id from Borderau where Cliente_id = %1))")
                                .arg(k);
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
  };
  archive::TransactionGuard transaction(connection);
  archive::Command command(connection);
  for (const QString& statement : statements) {
    command.setCommandText(statement);
    command.execute();
  }
  core::DeleteRecord(customers, QStringLiteral("ID"));
  transaction.commit();
}

}  // namespace contacts
