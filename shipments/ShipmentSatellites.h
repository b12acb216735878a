#pragma once
// The rows that hang on a shipment (storage holds, anomalies, payments,
// files) as the shared queries show them, and the shipment delete that takes
// them with it. The bordereau editor's "Aggiorna" and "Elimina" and every
// opener of the shipment editor call these.

#include <QList>
#include <QString>
#include <QVariantList>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace shipments {

// The document that holds a shipment and keeps it from being deleted: an
// invoice row naming it ("fattura n. 12 del 03/02/2026") or a remittance
// row of one of its payments ("rimessa n. 4"); empty when none.
QString ShipmentHolder(archive::Connection& connection, int shipmentId);

// The invoice that bills a shipment, a payment or a storage hold: its
// invoice row names it in `column` ("Spedizione_id", "Pagamenti_id",
// "Giacenza_id"); "fattura n. 12 del 03/02/2026", empty when none.
QString BillingInvoice(archive::Connection& connection, const QString& column, int id);

// The document that holds a payment: the invoice that bills it or the
// remittance whose row it is ("rimessa n. 4"); empty when none.
QString PaymentHolder(archive::Connection& connection, int paymentId);
// The remittance whose row the payment is; 0 when none.
int RemittanceOfPayment(archive::Connection& connection, int paymentId);

// The message that stops a delete of something a document holds.
QString HeldMessage(const QString& what, const QString& holder);

// Charges already billed are not priced again: the invoice that bills them
// (or the "Fatturata" tick when only the flag says so), empty when the
// charges are not billed. `billed` is the row's Fatturato flag.
QString BilledChargesHolder(archive::Connection& connection, const QString& column, int id, bool billed);
// "Attenzione le competenze sono già fatturate (fattura n. 12 ...) ...".
QString BilledChargesMessage(const QString& holder);
// Inside a save's transaction, against the archive as it is then: a change
// of `chargeField` on the row of `row` (a shipment, payment or storage
// hold, its invoice rows naming it in `billingColumn`) that an invoice
// already bills is refused with an ArchiveError naming the invoice.
void RefuseBilledChargeChange(archive::Query& row, const QString& billingColumn, const QString& chargeField);

// Deletes, inside the caller's transaction, the rows that hang on a
// shipment: storage holds, anomalies, payments, file rows, delivery-run and
// returns-run rows (the shipment row itself stays), and stores again the
// totals of every run that carried it.
void DeleteShipmentDependants(archive::Connection& connection, int shipmentId);

// Every post of a shipment row goes through here: the current row of the
// query posted (core::PostRecordWith) with, in the same transaction, the
// stored totals of the bordereau it stands in and of the one it left and
// those of the runs and returns runs that carry it; the bordereau
// TableBorderau shows is read again; a change of a billed
// shipment's charge is refused inside it. False when refused (told).
bool PostShipmentRow(archive::Query& shipment);

// The stored totals of these bordereaux (0 for none) brought up to their
// shipments inside the caller's transaction.
void StoreTotalsOfBordereaux(archive::Connection& connection, const QList<int>& bordereaux);
// TableBorderau read again when it shows one of these bordereaux and holds
// no pending change, so that it shows the totals just stored.
void ShowStoredBordereauTotals(const QList<int>& bordereaux);

// Every writer of the delivered state goes through here: the shipments the
// condition selects (an SQL condition on Spedizioni, its "?" bound to
// `parameters`) become state 1 "Consegnato", closed, delivered on
// `delivered`, except the returned ones (Reso true, a shipment going back to
// the sender included), which keep their state, closed flag and date. The
// rows changed.
int MarkShipmentsDelivered(archive::Connection& connection, const QString& condition, const QVariantList& parameters,
                           const QVariant& delivered);

// Points TableGiacenze, TableAnomalie, TableSpedizioniPagamenti and
// TableSpedizioniFiles (filters emptied) at the current row of
// TableSpedizioni, and TableCausaliGiacenze at its customer's storage
// reasons.
void ReloadShipmentSatellites();

// Deletes the current shipment of TableSpedizioni with its storage holds,
// anomalies, payments, files and delivery-run and returns-run rows, and its
// bordereau's stored totals brought up to the shipments left, all in one
// transaction. A shipment an invoice or a remittance holds is not
// deleted: the user is told which document holds it: either every row
// goes or none does (the archive's error then reaches the caller). Unless
// core::CancellingInsert is set, nothing happens on an empty query and the
// user is asked first; false when nothing was deleted.
bool DeleteCurrentShipment();

}  // namespace shipments
