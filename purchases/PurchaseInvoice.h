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

// The document's totals: each rate's taxable and VAT rounded to cents, the
// totals their sums, the total their sum less the withholding.
struct DocumentTotals {
  double taxable = 0;
  double vat = 0;
  double total = 0;
};

// The kind of a purchase row (TipoRiga). A received document whose file
// declares other figures than its lines' sums keeps each difference as a row
// of its own: a taxable difference is an ordinary row at its rate; a VAT
// difference ("I") has no taxable and its VAT as its VAT-inclusive total
// (PrezzoCompleto, ValoreTotale); an amount of the total outside the VAT
// summary ("F": a stamp duty, a discount or a rounding on the document's
// total) has its amount as its taxable and counts in the total only.
enum class RowKind { Ordinary, VatDifference, OutsideSummary };
inline constexpr auto kVatDifferenceRow = "I";
inline constexpr auto kOutsideSummaryRow = "F";
RowKind RowKindOf(const QString& tipoRiga);

// A row as the document registers it: its stored taxable (TotaleImponibile,
// a received file's line total; the row editor's quantity times price less
// its discounts), its VAT rate (AliquotaIva), the nature of its rate
// record, its kind and, for a VAT difference, its VAT.
struct RegisteredRow {
  double taxable = 0;
  double vat = 0;
  QString nature;
  RowKind kind = RowKind::Ordinary;
  double statedVat = 0;
};
// The taxable a row is registered at: TotaleImponibile as stored or, for a
// row that never had it stored, its quantity times price less its discounts.
double RegisteredTaxableOf(const QVariant& stored, const PurchaseRow& row);
// The columns of `table` (Movimenti, NotaCreditoCaricoRighe) a statement
// over purchase rows selects for RegisteredTaxableAt: "Imponibile" and the
// row's quantity, price and discounts.
QString RegisteredTaxableColumns(const QString& table);
// The registered taxable of `row` of such a statement's result.
double RegisteredTaxableAt(archive::Query& rows, int row);

// The rows of a purchase invoice (Movimenti) or supplier credit note
// (NotaCreditoCaricoRighe), as RegisteredRow.
std::vector<RegisteredRow> RegisteredRowsOf(archive::Connection& connection, PurchaseKind kind, int documentId);

// The totals at the rows' stored taxable amounts: each rate's and nature's
// taxable and VAT (that taxable at the rate, to cents, plus the rate's VAT
// differences) summed, the totals their sums, the total their sum with the
// amounts outside the summary less the withholding, to cents. What every
// purchase document is registered with, its editors and the import alike,
// and what the VAT settlement counts of it.
DocumentTotals RegisteredTotalsOf(const std::vector<RegisteredRow>& rows, double withholding);

// The totals of the current purchase invoice (TableMovimentiCaricoTestata)
// from its rows in the archive, posted together with the refresh of its
// instalments and cash-book row: all of it or, when the archive refuses
// any part, nothing (told to the user; the header keeps the input). False
// then.
bool RecalcPurchaseInvoiceTotals();

// The totals of the document being edited (the current row of `head`, its
// withholding as typed) from its rows as the archive holds them
// (RegisteredTotalsOf), posted together with the refresh of its instalments
// and cash-book row: all of it or nothing (told to the user; the input
// kept). False then.
bool PostDocumentTotals(archive::Query& head, PurchaseKind kind);

// The supplier credit notes that credit the invoice (NCFattIDRif), as
// "N° 5/N del 12/03/2025, ..."; empty when none does.
QString CreditNotesNamingInvoice(archive::Connection& connection, int invoiceId);

// Deletes the purchase invoice with its rows, instalments and cash-book
// rows in one transaction; an error leaves all of it and reaches the caller.
// An invoice that a credit note credits is refused, naming the notes.
void DeletePurchaseInvoice(archive::Connection& connection, int invoiceId);

}  // namespace purchases
