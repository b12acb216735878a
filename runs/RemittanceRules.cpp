/*
 * Holds the queries and transactions that tie payments to a remittance. The two lookups find
 * payments that are still free, where a null Rimessa counts the same as false.
 * TakePaymentIntoRemittance and GivePaymentBack then change the payment, its RimesseRighe row and
 * the stored total together, so that the three agree. A free payment found earlier may be gone by
 * the time it is taken, which is why the taking tests it again.
 */
#include "runs/RemittanceRules.h"

#include "core/References.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "shipments/ShipmentSatellites.h"

namespace runs {

QString RemittanceDescription(const QDate& date, int number) {
  return regional::formatDate(date) + QStringLiteral(" num. ") + QString::number(number);
}

int RemittanceReport(const QString& paymentCode) { return paymentCode == QStringLiteral("C") ? 36 : 32; }

// The customer is matched through the bordereau here, while FirstFreePaymentOfShipment matches the
// one on the shipment. Customer id and code are written into the text, hence the quoting of the
// code.
QString RemittanceCandidatesSql(int customerId, const QString& paymentCode) {
  return QStringLiteral(
             "SELECT Pagamenti.id AS IdePagamento, Borderau.Codice AS CodBorderau, Spedizioni.Codice AS CodSpedizione, "
             "Spedizioni.DestinatarioNominativo, Spedizioni.MittenteNominativo, Pagamenti.DataScadenza, "
             "Pagamenti.DataIncasso, Pagamenti.TipologiaPagamento, Pagamenti.TipologiaPagamento_codice, "
             "Pagamenti.NumeroAssegno, Pagamenti.Banca, Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, "
             "Pagamenti.Note, Spedizioni.StatoConsegna FROM (Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id "
             "= Spedizioni.id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where Borderau.Cliente_id = ") +
         QString::number(customerId) + QStringLiteral(" and Pagamenti.TipologiaPagamento_codice='") +
         core::QuoteSql(paymentCode) +
         QStringLiteral("' and (Pagamenti.Rimessa=false or Pagamenti.Rimessa is null) order by Borderau.Codice, "
                        "Spedizioni.Codice");
}

// The lowest id wins: if payments 12, 15 and 18 belong to the shipment and 12 is already remitted,
// the result is 15.
int FirstFreePaymentOfShipment(archive::Connection& connection, int customerId, const QString& shipmentCode,
                               const QString& paymentCode) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral(
      "SELECT Pagamenti.Id FROM Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.Id WHERE "
      "Spedizioni.Codice = ? AND Spedizioni.Cliente_id = ? AND Pagamenti.TipologiaPagamento_codice = ? AND "
      "(Pagamenti.Rimessa = false OR Pagamenti.Rimessa IS NULL) ORDER BY Pagamenti.Id"));
  q.addParameter(shipmentCode);
  q.addParameter(customerId);
  q.addParameter(paymentCode);
  q.open();
  return q.isEmpty() ? 0 : q.field(0).asInteger();
}

bool TakePaymentIntoRemittance(archive::Connection& connection, int remittanceId, const QString& description,
                               int paymentId) {
  archive::TransactionGuard guard(connection);
  // A remittance another workstation deleted takes no payment: refused as
  // a deleted record, inside the transaction.
  core::RefuseRowNamingMissingRows(connection, QStringLiteral("RimesseRighe"),
                                   {{QStringLiteral("Rimessa_id"), remittanceId}});
  archive::Command mark(connection);
  // The condition on Rimessa makes the test and the marking one statement, so two workstations
  // cannot both take the same payment.
  mark.setCommandText(QStringLiteral(
      "UPDATE Pagamenti SET Chiusa = true, Rimessa = true, Rimessa_ID = ?, DescrizioneRimessa = ? WHERE Id = ? AND "
      "(Rimessa = false OR Rimessa IS NULL)"));
  mark.addParameter(remittanceId);
  mark.addParameter(description);
  mark.addParameter(paymentId);
  // No row updated means the payment was remitted meanwhile or no longer exists. Returning here
  // leaves the guard uncommitted, before a row is inserted.
  if (mark.execute() == 0) return false;
  archive::Command row(connection);
  row.setCommandText(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (?, ?)"));
  row.addParameter(remittanceId);
  row.addParameter(paymentId);
  row.execute();
  shipments::StoreRemittanceTotal(connection, remittanceId);
  guard.commit();
  return true;
}

void GivePaymentBack(archive::Connection& connection, int rowId, int paymentId) {
  archive::TransactionGuard guard(connection);
  // Must be read before the update below, which sets Rimessa_ID to 0 and so loses the remittance
  // whose total has to be stored again.
  const int remittance = shipments::RemittanceOfPayment(connection, paymentId);
  archive::Command free(connection);
  free.setCommandText(QStringLiteral(
      "UPDATE Pagamenti SET Rimessa = false, Rimessa_ID = 0, DescrizioneRimessa = '', Chiusa = false WHERE Id = ?"));
  free.addParameter(paymentId);
  free.execute();
  archive::Command row(connection);
  row.setCommandText(QStringLiteral("DELETE FROM RimesseRighe WHERE Id = ?"));
  row.addParameter(rowId);
  row.execute();
  // With 0 there is no remittance to total; the payment is still freed and the row deleted.
  if (remittance != 0) shipments::StoreRemittanceTotal(connection, remittance);
  guard.commit();
}

}  // namespace runs
