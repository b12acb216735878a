#pragma once
// The rows that hang on a shipment (storage holds, anomalies, payments,
// files) as the shared queries show them, and the shipment delete that takes
// them with it. The bordereau editor's "Aggiorna" and "Elimina" and every
// opener of the shipment editor call these.

#include <QString>

namespace archive {
class Connection;
class Query;
}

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

// Points TableGiacenze, TableAnomalie, TableSpedizioniPagamenti and
// TableSpedizioniFiles (filters emptied) at the current row of
// TableSpedizioni, and TableCausaliGiacenze at its customer's storage
// reasons.
void ReloadShipmentSatellites();

// Deletes the current shipment of TableSpedizioni with its storage holds,
// anomalies, payments, files and delivery-run and returns-run rows, all in
// one transaction. A shipment an invoice or a remittance holds is not
// deleted: the user is told which document holds it: either every row
// goes or none does (the archive's error then reaches the caller). Unless
// core::CancellingInsert is set, nothing happens on an empty query and the
// user is asked first; false when nothing was deleted.
bool DeleteCurrentShipment();

}  // namespace shipments
