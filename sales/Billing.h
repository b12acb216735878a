#pragma once
// What an invoice bills besides its rows: its detail lines
// (FatturaDettaglio_Righe), one per shipment "S", collection "P", storage
// hold "G" and pick-up order "O", and its link rows (FatturaBorderau_righe),
// one per bordereau billed whole. Taking something in sets its Fatturato;
// removing the line clears it again.
//
// A source is taken only while its Fatturato is false, and the flag is set
// in the same write transaction that writes its line, so no invoice, path
// or workstation takes it twice, and no intake touches another invoice's
// lines. Each function is one transaction, which also stores the
// invoice's detail totals of its lines as they are then: when the archive
// refuses any of it, nothing changes and the error is thrown on.

#include <QString>
#include <QStringList>
#include <vector>

namespace archive {
class Connection;
}

namespace sales {

// Bills the bordereau whole: its link row, an "S" line for each of its
// unbilled shipments (open, pick-up and historic ones too) and a "P" line
// for each unbilled collection on them. False, and nothing written, when
// the bordereau is billed already.
bool BillBordereau(archive::Connection& connection, int invoiceId, int bordereauId);

// "Importa tutti i borderau": each bordereau listed, then the customer's
// closed unbilled shipments that are no pick-up orders and stand on no
// unbilled bordereau ("S" lines without bordereau; their collections stay).
void BillBordereauxAndLooseShipments(archive::Connection& connection, int invoiceId, int customerId,
                                     const std::vector<int>& bordereaux);

// "Importa i dati come cliente esterno": the unbilled shipments, collections
// and closed holds of the shipments whose CodiceClienteEsterno is the
// customer's Codice, whoever they were entered for. False, and nothing
// written, when the customer has no record or no code.
bool BillExternalCustomer(archive::Connection& connection, int invoiceId, int customerId);

// "Importa le Giacenze non fatturate": the customer's closed unbilled holds.
void BillClosedStorageHolds(archive::Connection& connection, int invoiceId, int customerId);
// What a billing of holds did: how many it billed, and the line texts of
// the open holds it left out.
struct HoldsBilled {
  int billed = 0;
  QStringList leftOpen;
};
// "Codice giac.": the customer's unbilled holds, open ones too, whose code
// is the typed whole number (none for a text that is no whole number). An
// open hold is charged to the invoice's date first (its end date, its days
// by the hold form's day charge, its total), or left out when its days
// cannot be charged (no start date, no tariff, an undated invoice).
HoldsBilled BillStorageHoldsWithCode(archive::Connection& connection, int invoiceId, int customerId,
                                     const QString& typedCode);
// The message of the open holds left out of the invoice.
QString OpenHoldsLeftOutMessage(const QStringList& leftOpen);

// Bills a pick-up order: its "O" line and a "P" line for each unbilled
// collection on it. False, and nothing written, when it is billed already.
bool BillPickupOrder(archive::Connection& connection, int invoiceId, int orderId);
void BillPickupOrders(archive::Connection& connection, int invoiceId, const std::vector<int>& orders);

// "Elimina" of the detail list: the line (by IDX) deleted and its source
// billable again. The line's kind ("" when there was no such line).
QString RemoveDetailLine(archive::Connection& connection, int lineIdx);

// "Elimina Riga": the link row (by Id) deleted, its bordereau billable
// again, and this invoice's lines of that bordereau deleted with their
// sources freed, holds included. Shipments of the bordereau that another
// invoice bills stay billed.
void RemoveBilledBordereau(archive::Connection& connection, int linkRowId);

// Frees everything the invoice bills and deletes its detail lines and link
// rows: its bordereaux, the shipments and pick-up orders ("S", "O"), the
// collections ("P") and the holds ("G", and those whose Fattura_ID is the
// invoice). The invoice delete runs it inside its own transaction.
void FreeInvoiceBilling(archive::Connection& connection, int invoiceId);

// The description of a collection line: "Pagamento € 12,5 Spedizione n° SP1"
// (the amount in general format with the decimal comma); `what` is
// "Spedizione" or "Ordine di ritiro".
QString CollectionLineText(double amount, const QString& what, const QString& code);

}  // namespace sales
