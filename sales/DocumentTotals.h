#pragma once
// The totals of a sales document (invoice, credit note, quote) from its rows,
// and the detail totals of an invoice's billed lines.
//
// Taxable amount and VAT are summed per VAT rate and nature (the rate as
// stored, 5.5 stays 5.5; two exempt natures of one rate are two lines) and
// each line's figures are rounded to cents; the document's taxable amount and VAT are the sums of
// those rounded figures, so the printed summary by rate, the e-invoice and
// the header always agree. Rows without a quantity count nowhere.

#include <QString>
#include <optional>
#include <vector>

namespace archive {
class Connection;
}

namespace sales {

struct TotalsRow {
  std::optional<double> quantity;  // Um; empty: the row adds nothing
  double unitPrice = 0;
  double discount = 0;
  double vatPercent = 0;  // the row's AliquotaIva, as stored
  QString nature;         // Pa_Natura_Codice of the row's VAT record ("" when none)
};

struct VatRateTotal {
  double rate = 0;
  double taxable = 0;
  double vat = 0;
  QString nature;
};

struct DocumentTotals {
  double taxable = 0;  // TotImponibile
  double vat = 0;      // TotImposta
  double total = 0;    // TotFattura
  std::vector<VatRateTotal> byRate;  // by ascending rate, then nature
};

DocumentTotals ComputeDocumentTotals(const std::vector<TotalsRow>& rows);

// The rows of one document: those of the row table whose documentField
// is the document, each with the nature of its VAT record (Iva_Id).
std::vector<TotalsRow> ReadDocumentRows(archive::Connection& connection, const QString& table,
                                        const QString& documentField, int documentId);
// The rows of one invoice (fattdett with NumFatt = the invoice).
std::vector<TotalsRow> ReadInvoiceRows(archive::Connection& connection, int invoiceId);

struct DetailTotals {
  double taxable = 0;  // TotDettaglioImponibile
  double vat = 0;      // TotDettaglioImposta
  double total = 0;    // TotDettaglioFattura
};
// The detail lines' net sum at the one VAT percentage of the options.
DetailTotals ComputeDetailTotals(double lineSum, double vatPercent);
// The sum of ValoreUnitario of the invoice's FatturaDettaglio_Righe.
double DetailLineSum(archive::Connection& connection, int invoiceId);
// The invoice's detail totals from its detail lines and the options' VAT
// percentage, both as stored now.
DetailTotals InvoiceDetailTotals(archive::Connection& connection, int invoiceId);
// Writes them on the invoice (TotDettaglioImponibile, TotDettaglioImposta,
// TotDettaglioFattura), in the caller's transaction: the billing that
// changes the lines stores their totals with them. An invoice another
// workstation deleted refuses it as a deleted record
// (core::DeletedElsewhereError), and the caller's transaction with it.
void StoreDetailTotals(archive::Connection& connection, int invoiceId);

}  // namespace sales
