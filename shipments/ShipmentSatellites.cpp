/*
 * Keeps the rows around a shipment in step with it: it finds the invoice or remittance that blocks
 * a delete or a new price, deletes the dependent rows, and stores the totals of bordereaux and
 * runs again. A post or a delete writes inside a transaction first; the shared queries of form_DB
 * are read again afterwards, so they show what was stored. PostShipmentRow and
 * DeleteCurrentShipment bring that transaction, through core::PostRecordWith or a guard, while
 * DeleteShipmentDependants and StoreTotalsOfBordereaux count on a caller having one. The holder
 * lookups return an empty text or 0 for no holder.
 */
#include "shipments/ShipmentSatellites.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/forms/Prompts.h"
#include "shipments/HeldTotals.h"

#include <QDate>
#include <QVariantList>

namespace shipments {

namespace {

// The filter is emptied along with the SQL, since one left from an earlier view would hide rows of
// the new shipment.
void reopen(archive::Query& query, const QString& sql) {
  query.setFilter(QString());
  query.close();
  query.setSql(sql);
  query.open();
}

// The first row of a query with each "?" bound to value; empty when none.
QVariantList firstRow(archive::Connection& connection, const QString& sql, const QVariant& value) {
  archive::Query q(&connection);
  q.setSql(sql);
  // One parameter per question mark in the text, so a statement may name the value more than once
  // but must not carry a literal "?".
  for (int i = 0; i < sql.count(u'?'); ++i) q.addParameter(value);
  q.open();
  QVariantList row;
  if (!q.isEmpty())
    for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).value();
  return row;
}

// The bordereau the stored shipment stands in; 0 when none.
int bordereauOf(archive::Connection& connection, const QVariant& shipmentId) {
  return firstRow(connection, QStringLiteral("SELECT Borderau_id FROM Spedizioni WHERE Id = ?"), shipmentId)
      .value(0)
      .toInt();
}

}  // namespace

// column is joined into the SQL as text and has to be a column name of FatturaDettaglio_Righe; id
// alone is bound. With several invoices the earliest by date, then by Id, is named.
QString BillingInvoice(archive::Connection& connection, const QString& column, int id) {
  const QVariantList invoice = firstRow(
      connection,
      QStringLiteral("SELECT fattura.Num, fattura.Data FROM FatturaDettaglio_Righe INNER JOIN fattura ON "
                     "FatturaDettaglio_Righe.NumFatt = fattura.Id WHERE FatturaDettaglio_Righe.") +
          column + QStringLiteral(" = ? ORDER BY fattura.Data, fattura.Id"),
      id);
  if (invoice.isEmpty()) return {};
  return QStringLiteral("fattura n. %1 del %2")
      .arg(invoice.value(0).toLongLong())
      .arg(invoice.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// An invoice outranks a remittance: with payment 1 in remittance 4 and payment 2 on invoice 12,
// the loop remembers the remittance, goes on, and returns the invoice. The remittance is named
// when no payment has an invoice.
QString ShipmentHolder(archive::Connection& connection, int shipmentId) {
  if (QString invoice = BillingInvoice(connection, QStringLiteral("Spedizione_id"), shipmentId); !invoice.isEmpty())
    return invoice;
  archive::Query payments(&connection);
  payments.setSql(QStringLiteral("SELECT Id FROM Pagamenti WHERE Spedizione_id = ? ORDER BY Id"));
  payments.addParameter(shipmentId);
  payments.open();
  QString remittance;
  for (payments.first(); !payments.eof(); payments.next()) {
    const int payment = payments.field(0).asInteger();
    if (QString invoice = BillingInvoice(connection, QStringLiteral("Pagamenti_id"), payment); !invoice.isEmpty())
      return invoice;
    if (remittance.isEmpty()) remittance = PaymentHolder(connection, payment);
  }
  return remittance;
}

int RemittanceOfPayment(archive::Connection& connection, int paymentId) {
  // The inner join passes over rows whose remittance is no longer in Rimesse, so such a row does
  // not hold the payment.
  const QVariantList row =
      firstRow(connection,
               QStringLiteral("SELECT RimesseRighe.Rimessa_id FROM RimesseRighe INNER JOIN Rimesse ON "
                              "RimesseRighe.Rimessa_id = Rimesse.Id WHERE RimesseRighe.Pagamento_id = ? "
                              "ORDER BY RimesseRighe.Id"),
               paymentId);
  return row.isEmpty() ? 0 : row.value(0).toInt();
}

QString PaymentHolder(archive::Connection& connection, int paymentId) {
  if (QString invoice = BillingInvoice(connection, QStringLiteral("Pagamenti_id"), paymentId); !invoice.isEmpty())
    return invoice;
  const int remittance = RemittanceOfPayment(connection, paymentId);
  if (remittance == 0) return {};
  const QVariantList number =
      firstRow(connection, QStringLiteral("SELECT Numero FROM Rimesse WHERE Id = ?"), remittance);
  return QStringLiteral("rimessa n. %1").arg(number.value(0).toLongLong());
}

QString HeldMessage(const QString& what, const QString& holder) {
  return QStringLiteral("Impossibile eliminare %1: è nella %2").arg(what, holder);
}

QString BilledChargesHolder(archive::Connection& connection, const QString& column, int id, bool billed) {
  if (QString invoice = BillingInvoice(connection, column, id); !invoice.isEmpty()) return invoice;
  return billed ? QStringLiteral("spunta \"Fatturata\"") : QString();
}

void RefuseBilledChargeChange(archive::Query& row, const QString& billingColumn, const QString& chargeField) {
  const int id = row.fieldByName(QStringLiteral("Id")).asInteger();
  // A row without a stored Id can have no invoice yet, and an unchanged charge needs no lookup, so
  // other fields of a billed row can still be saved.
  if (id <= 0 || !row.fieldByName(chargeField).isChanged()) return;
  const QString invoice = BillingInvoice(*row.connection(), billingColumn, id);
  if (invoice.isEmpty()) return;
  throw archive::ArchiveError(
      QStringLiteral("le competenze sono già fatturate (%1) e non si possono cambiare.").arg(invoice));
}

QString BilledChargesMessage(const QString& holder) {
  return QStringLiteral("Attenzione le competenze sono già fatturate (%1): non vengono ricalcolate. Per "
                        "ricalcolarle togliere prima la spunta \"Fatturata\".")
      .arg(holder);
}

void DeleteShipmentDependants(archive::Connection& connection, int shipmentId) {
  // Both run lists are read before the loop deletes the rows that tie the shipment to its runs;
  // the totals are stored after it, when those rows are gone.
  const QList<int> runs = RunsOfShipment(connection, shipmentId);
  const QList<int> returnsRuns = ReturnsRunsOfShipment(connection, shipmentId);
  for (const char16_t* table : {u"Giacenze", u"Anomalie", u"Pagamenti", u"SpedizioniFiles", u"DistinteUscita_Righe",
                                u"DistinteResi_Righe"}) {
    archive::Command del(connection);
    del.setCommandText(QStringLiteral("DELETE FROM ") + QString::fromUtf16(table) +
                       QStringLiteral(" WHERE Spedizione_id = ?"));
    del.addParameter(shipmentId);
    del.execute();
  }
  for (int run : runs) StoreRunTotals(connection, run);
  for (int run : returnsRuns) StoreReturnsRunTotals(connection, run);
}

void StoreTotalsOfBordereaux(archive::Connection& connection, const QList<int>& bordereaux) {
  QList<int> done;
  for (int id : bordereaux) {
    // Zero means no bordereau, and a repeat is dropped: {5, 5, 0} stores the totals of 5 once.
    if (id <= 0 || done.contains(id)) continue;
    StoreBordereauTotals(connection, id);
    done << id;
  }
}

void ShowStoredBordereauTotals(const QList<int>& bordereaux) {
  archive::Query& shown = *form_DB->TableBorderau;
  if (!shown.active() || shown.isEmpty()) return;
  for (int id : bordereaux)
    if (id > 0) core::RereadRow(shown, QStringLiteral("Id"), id);
}

bool PostShipmentRow(archive::Query& shipment) {
  archive::Connection& connection = *shipment.connection();
  QList<int> bordereaux;
  const bool posted = core::PostRecordWith(
      shipment, QStringLiteral("Id"),
      [&] {
        RefuseBilledChargeChange(shipment, QStringLiteral("Spedizione_id"), QStringLiteral("ImportoCompetenze"));
        // Starts from an empty list, so the step gives the same result if it is run again. The
        // bordereau noted here is the stored one, before the post overwrites it; a new row has no
        // Id and adds none.
        bordereaux.clear();
        const QVariant id = shipment.fieldByName(QStringLiteral("Id")).value();
        if (!id.isNull()) bordereaux << bordereauOf(connection, id);
      },
      [&] {
        // After the post the row holds its present bordereau: a move from 5 to 8 gives {5, 8} and
        // both totals are stored, a plain save gives {5, 5} and one is.
        bordereaux << shipment.fieldByName(QStringLiteral("Borderau_id")).asInteger();
        StoreTotalsOfBordereaux(connection, bordereaux);
        StoreRunTotalsOfShipment(connection, shipment.fieldByName(QStringLiteral("Id")).asInteger());
      });
  if (posted) ShowStoredBordereauTotals(bordereaux);
  return posted;
}

int MarkShipmentsDelivered(archive::Connection& connection, const QString& condition, const QVariantList& parameters,
                           const QVariant& delivered) {
  // The date's question mark stands in SET, ahead of those in the condition, so its value has to
  // come first. The parentheses around the condition keep an OR in it from getting past the Reso
  // test.
  QVariantList values{delivered};
  values += parameters;
  return archive::Execute(connection,
                          QStringLiteral("UPDATE Spedizioni SET StatoConsegna_id = 1, StatoConsegna = 'Consegnato', "
                                         "Chiusa = true, DataConsegna = ? WHERE (Reso = false OR Reso IS NULL) AND (") +
                              condition + QStringLiteral(")"),
                          values);
}

void ReloadShipmentSatellites() {
  archive::Query& shipment = *form_DB->TableSpedizioni;
  // An empty shipment query gives Id 0, so the lists are reopened instead of keeping the previous
  // shipment's rows.
  const QString id = QString::number(shipment.isEmpty() ? 0 : shipment.fieldByName(QStringLiteral("Id")).asInteger());
  const QString customer =
      QString::number(shipment.isEmpty() ? 0 : shipment.fieldByName(QStringLiteral("Cliente_id")).asInteger());
  reopen(*form_DB->TableGiacenze,
         QStringLiteral("select * from Giacenze where Spedizione_id = ") + id + QStringLiteral(" order by DataInizio asc"));
  reopen(*form_DB->TableAnomalie,
         QStringLiteral("select * from Anomalie where Spedizione_id = ") + id + QStringLiteral(" order by Data asc"));
  reopen(*form_DB->TableSpedizioniPagamenti, QStringLiteral("select * from Pagamenti where Spedizione_id = ") + id +
                                                 QStringLiteral(" order by TipologiaPagamento"));
  reopen(*form_DB->TableSpedizioniFiles, QStringLiteral("select * from SpedizioniFiles where Spedizione_ID = ") + id +
                                             QStringLiteral(" order by Categoria, Descrizione"));
  reopen(*form_DB->TableCausaliGiacenze, QStringLiteral("select * from CausaliGiacenze where Cliente_id = ") + customer +
                                             QStringLiteral(" order by Codice,Descrizione"));
}

bool DeleteCurrentShipment() {
  archive::Query& shipment = *form_DB->TableSpedizioni;
  // With CancellingInsert set the question is skipped, and the empty test after this block is the
  // one that covers that path.
  if (!core::CancellingInsert) {
    if (shipment.isEmpty()) return false;
    if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare il record ?"),
                         QStringLiteral("Messaggio di avviso")))
      return false;
  }
  if (shipment.isEmpty()) return false;
  // A pending edit is dropped first, so the Id and the code shown in the message come from the row
  // as stored.
  if (shipment.state() != archive::DataSetState::Browse) shipment.cancel();
  ReloadShipmentSatellites();
  const int id = shipment.fieldByName(QStringLiteral("Id")).asInteger();
  archive::Connection& connection = *form_DB->Connessione;
  if (const QString holder = ShipmentHolder(connection, id); !holder.isEmpty()) {
    forms::showMessage(HeldMessage(QStringLiteral("la spedizione ") +
                                       shipment.fieldByName(QStringLiteral("Codice")).asString(),
                                   holder),
                       QStringLiteral("Messaggio di errore"));
    return false;
  }
  int bordereau = 0;
  try {
    archive::TransactionGuard guard(connection);
    // Read while the row still exists, as its totals are needed after the row is gone.
    bordereau = bordereauOf(connection, id);
    DeleteShipmentDependants(connection, id);
    // The row goes after its dependants and before the totals, which then count the shipments
    // left.
    core::DeleteRecord(shipment, QStringLiteral("ID"));
    StoreTotalsOfBordereaux(connection, {bordereau});
    guard.commit();
  } catch (...) {
    // Nothing was deleted: the shared queries show the rows again.
    shipment.requery();
    shipment.locate(QStringLiteral("Id"), id);
    ReloadShipmentSatellites();
    throw;
  }
  ShowStoredBordereauTotals({bordereau});
  ReloadShipmentSatellites();
  return true;
}

}  // namespace shipments
