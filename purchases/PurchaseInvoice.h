#pragma once
// The amounts of a purchase row (Movimenti, NotaCreditoCaricoRighe), the
// totals of a purchase invoice from all its rows, and the invoice's removal
// with everything that hangs on it.

#include "purchases/Instalments.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace purchases {

// A row as the arithmetic reads it: an empty field is 0; the VAT rate as
// stored (5.5 stays 5.5).
struct PurchaseRow {
  double quantity = 0;  // Um
  double price = 0;     // ValoreUnitario
  double discounts[4] = {0, 0, 0, 0};
  double vat = 0;  // AliquotaIva
};
PurchaseRow PurchaseRowOf(archive::Query& rows);

// The taxable amount unrounded (TotaleImponibile) and the VAT-inclusive
// total to cents (PrezzoCompleto / ValoreTotale): 2 x 50 at 10 + 5 %, 22 %
// -> 85.5 and 104.31.
struct RowAmounts {
  double taxable = 0;
  double total = 0;
};
RowAmounts AmountsOf(const PurchaseRow& row);

// A discount of 100 % leaves no unit price to find back: the message that
// says so, "" when the row has none.
QString FullDiscountMessage(const PurchaseRow& row);

// The document's totals: taxable and VAT summed unrounded by VAT rate, each
// rate rounded to cents (core::VatSummary) and the totals their sums, the
// total their sum less the withholding.
struct DocumentTotals {
  double taxable = 0;
  double vat = 0;
  double total = 0;
};
DocumentTotals TotalsOf(const std::vector<PurchaseRow>& rows, double withholding);

// A row as a received document registers it: its stored taxable
// (TotaleImponibile, the file's line total), its VAT rate (AliquotaIva) and
// the nature of its rate record.
struct RegisteredRow {
  double taxable = 0;
  double vat = 0;
  QString nature;
};
// The rows of a purchase invoice (Movimenti) or supplier credit note
// (NotaCreditoCaricoRighe), as RegisteredRow.
std::vector<RegisteredRow> RegisteredRowsOf(archive::Connection& connection, PurchaseKind kind, int documentId);

// The totals at the rows' stored taxable amounts: each rate's and nature's
// taxable and VAT (that taxable at the rate) summed and rounded to cents,
// the totals their sums, the total their sum less the withholding, to
// cents. What a received document declares, and what the VAT settlement
// counts of every purchase document.
DocumentTotals RegisteredTotalsOf(const std::vector<RegisteredRow>& rows, double withholding);

// The rows of a purchase invoice (Movimenti with Fattura_ID = the invoice).
std::vector<PurchaseRow> PurchaseInvoiceRows(archive::Connection& connection, int invoiceId);

// The totals of the current purchase invoice (TableMovimentiCaricoTestata)
// from its rows in the archive, posted together with the refresh of its
// instalments and cash-book row: all of it or, when the archive refuses
// any part, nothing (told to the user; the header keeps the input). False
// then.
bool RecalcPurchaseInvoiceTotals();

// The totals of the document being edited (the current row of `head`, its
// withholding as typed) from the rows given, posted together with the
// refresh of its instalments and cash-book row: all of it or nothing (told
// to the user; the input kept). False then.
bool PostDocumentTotals(archive::Query& head, PurchaseKind kind, const std::vector<PurchaseRow>& rows);

// The supplier credit notes that credit the invoice (NCFattIDRif), as
// "N° 5/N del 12/03/2025, ..."; empty when none does.
QString CreditNotesNamingInvoice(archive::Connection& connection, int invoiceId);

// Deletes the purchase invoice with its rows, instalments and cash-book
// rows in one transaction; an error leaves all of it and reaches the caller.
// An invoice that a credit note credits is refused, naming the notes.
void DeletePurchaseInvoice(archive::Connection& connection, int invoiceId);

}  // namespace purchases
