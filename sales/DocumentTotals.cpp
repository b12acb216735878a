/*
 * Computes document totals from rows and an invoice's detail totals from its billed lines. For a
 * document, the rows are read with their VAT nature, then grouped by rate and nature in a summary
 * that yields both the breakdown and the header figures. Detail totals take another path: one sum
 * of line prices, one VAT percentage from the options, and an update on the invoice.
 */
#include "sales/DocumentTotals.h"

#include "core/Commercial.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <map>

namespace sales {

DocumentTotals ComputeDocumentTotals(const std::vector<TotalsRow>& rows) {
  core::VatSummary summary;
  for (const TotalsRow& row : rows) {
    // This tests for a missing quantity, not for zero: a row with quantity 0 is still passed to
    // the summary.
    if (!row.quantity) continue;
    summary.add(row.vatPercent, row.nature,
                core::SalesRowTaxable(*row.quantity, row.unitPrice, row.discount),
                core::LineVatAmount(*row.quantity, row.unitPrice, row.discount, 0, 0, 0, row.vatPercent, false));
  }
  DocumentTotals totals;
  for (const core::VatRateLine& line : summary.lines())
    totals.byRate.push_back({line.rate, line.taxable, line.vat, line.nature});
  totals.taxable = summary.taxable();
  totals.vat = summary.vat();
  // Adding two cent amounts as doubles can leave a residue, as 0.10 + 0.20 gives
  // 0.30000000000000004, so the sum is rounded again.
  totals.total = core::RoundTo2Decimals(totals.taxable + totals.vat);
  return totals;
}

std::vector<TotalsRow> ReadDocumentRows(archive::Connection& connection, const QString& table,
                                        const QString& documentField, int documentId) {
  archive::Query q(&connection);
  // The left join keeps rows that have no VAT record. Table and field names are joined into the
  // SQL text, so they must be fixed names from the code; only the document id is a parameter.
  q.setSql(QStringLiteral("select r.Um, r.ValoreUnitario, r.Sconto, r.AliquotaIva, Iva.Pa_Natura_Codice from ") +
           table + QStringLiteral(" AS r LEFT JOIN Iva ON r.Iva_Id = Iva.Id where r.") + documentField +
           QStringLiteral(" = ?"));
  q.addParameter(documentId);
  q.open();
  std::vector<TotalsRow> rows;
  for (q.first(); !q.eof(); q.next()) {
    TotalsRow row;
    const archive::Field quantity = q.fieldByName(QStringLiteral("Um"));
    // A null quantity stays empty instead of becoming 0, which is what lets ComputeDocumentTotals
    // skip the row.
    if (!quantity.isNull()) row.quantity = quantity.asFloat();
    row.unitPrice = q.fieldByName(QStringLiteral("ValoreUnitario")).asFloat();
    row.discount = q.fieldByName(QStringLiteral("Sconto")).asFloat();
    row.vatPercent = q.fieldByName(QStringLiteral("AliquotaIva")).asFloat();
    row.nature = q.fieldByName(QStringLiteral("Pa_Natura_Codice")).asString();
    rows.push_back(row);
  }
  return rows;
}

std::vector<TotalsRow> ReadInvoiceRows(archive::Connection& connection, int invoiceId) {
  return ReadDocumentRows(connection, QStringLiteral("fattdett"), QStringLiteral("NumFatt"), invoiceId);
}

// VAT is the difference between the rounded total and the rounded taxable amount, so the three
// figures always add up. A sum of 10.126 at 22 gives taxable 10.13, total 12.36 (from 12.3586) and
// VAT 2.23.
DetailTotals ComputeDetailTotals(double lineSum, double vatPercent) {
  DetailTotals totals;
  totals.taxable = core::RoundTo2Decimals(lineSum);
  totals.total = core::RoundTo2Decimals(totals.taxable + totals.taxable * vatPercent / 100);
  totals.vat = core::RoundTo2Decimals(totals.total - totals.taxable);
  return totals;
}

double DetailLineSum(archive::Connection& connection, int invoiceId) {
  // Added as decimals: an SQL sum of the doubles loses the half cent.
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select ValoreUnitario from FatturaDettaglio_Righe where NumFatt = ?"));
  q.addParameter(invoiceId);
  q.open();
  core::DecimalSum sum;
  for (int row = 0; row < q.recordCount(); ++row) sum.add(q.valueAt(row, 0).toDouble());
  return sum.value();
}

DetailTotals InvoiceDetailTotals(archive::Connection& connection, int invoiceId) {
  const double vatPercent = archive::FirstValue(connection, QStringLiteral("select top 1 AliquotaIva from opzioni")).toDouble();
  return ComputeDetailTotals(DetailLineSum(connection, invoiceId), vatPercent);
}

// Call it after the detail lines have been changed on the same connection, since the totals are
// read back from the stored lines and not passed in.
void StoreDetailTotals(archive::Connection& connection, int invoiceId) {
  const DetailTotals totals = InvoiceDetailTotals(connection, invoiceId);
  const QString update = QStringLiteral(
      "UPDATE fattura SET TotDettaglioImponibile = ?, TotDettaglioImposta = ?, TotDettaglioFattura = ? WHERE Id = ?");
  // No invoice to take them: another workstation deleted it, and what was
  // billed into it in this transaction goes back with the refusal.
  if (archive::Execute(connection, update, {totals.taxable, totals.vat, totals.total, invoiceId}) == 0)
    throw core::DeletedElsewhereError(update);
}

}  // namespace sales
