#pragma once
// What the invoice list and editor do to an invoice's rows in the archive:
// the list's filter, the deletion of an invoice with everything that hangs
// on it, the removal of its instalments, and the names of an exported
// invoice and of the e-mail that sends it.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace archive {
class Connection;
}

namespace sales {

// The filter boxes of the invoice list as the user left them.
struct InvoiceFilterBoxes {
  QString fromNumber, toNumber;  // "Dal numero", "al numero"
  QString fromDate, toDate;      // "Dalla Data", "alla Data" (dd/mm/yyyy)
  QString series;                // "Serie"
  QVariant customer, bank, paymentMode;  // lookup keys; null when none shown
  QString orderNumber;           // "num. Ordine"
};

// The invoices of order references whose Numero contains the text, taken
// literally ("%", "_" and "[" are plain characters), whatever the case.
std::vector<int> InvoicesWithOrderNumber(archive::Connection& connection, const QString& text);

// The row filter of the list: conditions joined by " and ", "" for none. A
// number box that holds no whole number matches nothing ("Id = 0"), a date
// counts only when it is a complete valid date, the series is a quoted
// literal, and an order-number search that found no invoice matches
// nothing. `orderInvoices` is the result of InvoicesWithOrderNumber, asked
// only when the box holds a search.
QString InvoiceFilterText(const InvoiceFilterBoxes& boxes, const std::vector<int>& orderInvoices = {});
// The order-number box holds a search (neither empty nor "*").
bool HasOrderSearch(const InvoiceFilterBoxes& boxes);

// Deletes the invoice with its rows, instalments, cash-book rows, order
// references and attachment rows (the files stay), and frees all it bills
// (FreeInvoiceBilling: detail lines and bordereau links go, their bordereaux,
// shipments, collections and holds are billable again); all in
// one transaction: when the archive refuses any of it, nothing changes and
// the error is thrown on.
void DeleteInvoice(archive::Connection& connection, int invoiceId);

// Deletes what every sales document (invoice or credit note) has hanging on
// its fattura row: the cash-book rows of the document and of its
// instalments, the instalments and the attachment rows (the files stay). Run
// inside the transaction that deletes the document.
void DeleteDocumentDependants(archive::Connection& connection, int documentId);

// Deletes the invoice's instalments and the cash-book rows written for them,
// in one transaction.
void DeleteInvoiceInstalments(archive::Connection& connection, int invoiceId);

// "Fattura_12_2025.pdf" ("Fattura_12_2025." with no extension set).
QString InvoiceExportFileName(int number, const QDate& date, const QString& extension);
// "Fattura numero12 del : 03/03/2025".
QString InvoiceMailSubject(int number, const QDate& date);

}  // namespace sales
