/*
 * Turns purchase rows into amounts, sums them into a document's totals and posts these to its
 * header, and deletes an invoice with what depends on it. The posting path runs from
 * RegisteredRowsOf, which reads the stored rows, through RegisteredTotalsOf, which is pure
 * arithmetic, to PostDocumentTotals, which writes totals and instalments together. Rows must
 * therefore be in the archive before the totals are posted, since unsaved row edits are not seen.
 * The header's withholding, by contrast, is taken from the current row of the query passed in.
 */
#include "purchases/PurchaseInvoice.h"

#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/HeaderTotals.h"
#include "core/InstalmentRows.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "purchases/Instalments.h"

#include <QStringList>
#include <stdexcept>

namespace purchases {

PurchaseRow PurchaseRowOf(archive::Query& rows) {
  PurchaseRow row;
  row.quantity = rows.fieldByName(QStringLiteral("Um")).asFloat();
  row.price = rows.fieldByName(QStringLiteral("ValoreUnitario")).asFloat();
  row.discounts[0] = rows.fieldByName(QStringLiteral("Sconto")).asFloat();
  row.discounts[1] = rows.fieldByName(QStringLiteral("Sconto2")).asFloat();
  row.discounts[2] = rows.fieldByName(QStringLiteral("Sconto3")).asFloat();
  row.discounts[3] = rows.fieldByName(QStringLiteral("Sconto4")).asFloat();
  row.vat = rows.fieldByName(QStringLiteral("AliquotaIva")).asFloat();
  return row;
}

// The discounts apply one after the other, not as a sum: 2 x 50 is 100, less 10 % is 90, less 5 %
// is 85.5, and 22 % VAT brings it to 104.31.
RowAmounts AmountsOf(const PurchaseRow& r) {
  const double* d = r.discounts;
  return {core::LineNetAmount(r.quantity, r.price, d[0], d[1], d[2], d[3], false),
          core::LineTotalWithVat(r.quantity, r.price, d[0], d[1], d[2], d[3], r.vat, true)};
}

QString FullDiscountMessage(const PurchaseRow& row) {
  for (double s : row.discounts)
    if (s >= 100) return QStringLiteral("Attenzione con uno sconto del 100% il Valore Unitario non si può calcolare");
  return {};
}

// Any other text, an empty one included, makes an ordinary row, which then counts at its VAT rate.
RowKind RowKindOf(const QString& tipoRiga) {
  if (tipoRiga == QLatin1StringView(kVatDifferenceRow)) return RowKind::VatDifference;
  if (tipoRiga == QLatin1StringView(kOutsideSummaryRow)) return RowKind::OutsideSummary;
  return RowKind::Ordinary;
}

double RegisteredTaxableOf(const QVariant& stored, const PurchaseRow& row) {
  // The test is for null and not for zero: a stored 0 is a real amount and must not be replaced by
  // quantity times price.
  return stored.isNull() ? AmountsOf(row).taxable : stored.toDouble();
}

QString RegisteredTaxableColumns(const QString& table) {
  // The names here must stay in step with those RegisteredTaxableAt looks up. The VAT rate is left
  // out because the taxable does not depend on it.
  return QStringLiteral("%1.TotaleImponibile AS Imponibile, %1.Um, %1.ValoreUnitario, %1.Sconto, %1.Sconto2, "
                        "%1.Sconto3, %1.Sconto4")
      .arg(table);
}

double RegisteredTaxableAt(archive::Query& rows, int row) {
  const auto at = [&](const char* field) { return rows.valueAt(row, rows.fieldIndex(QString::fromLatin1(field))); };
  // The VAT rate stays 0, which does no harm since only the taxable is used.
  PurchaseRow priced;
  priced.quantity = at("Um").toDouble();
  priced.price = at("ValoreUnitario").toDouble();
  priced.discounts[0] = at("Sconto").toDouble();
  priced.discounts[1] = at("Sconto2").toDouble();
  priced.discounts[2] = at("Sconto3").toDouble();
  priced.discounts[3] = at("Sconto4").toDouble();
  return RegisteredTaxableOf(at("Imponibile"), priced);
}

std::vector<RegisteredRow> RegisteredRowsOf(archive::Connection& connection, PurchaseKind kind, int documentId) {
  archive::Query q(&connection);
  // The two tables name their VAT-inclusive total differently; the alias Lordo lets one loop read
  // both. The left join keeps rows without a VAT record, which would otherwise drop out of the
  // totals.
  q.setSql(kind == PurchaseKind::Invoice
               ? QStringLiteral("select r.*, r.PrezzoCompleto AS Lordo, Iva.Pa_Natura_Codice from Movimenti AS r "
                                "LEFT JOIN Iva ON r.Iva_ID = Iva.Id where r.Fattura_ID = ?")
               : QStringLiteral("select r.*, r.ValoreTotale AS Lordo, Iva.Pa_Natura_Codice from "
                                "NotaCreditoCaricoRighe AS r LEFT JOIN Iva ON r.Iva_Id = Iva.Id "
                                "where r.NotaCredito_ID = ?"));
  q.addParameter(documentId);
  q.open();
  std::vector<RegisteredRow> rows;
  for (q.first(); !q.eof(); q.next()) {
    const PurchaseRow row = PurchaseRowOf(q);
    // Lordo is carried for every kind of row, but the totals use it only for a VAT difference.
    rows.push_back({RegisteredTaxableOf(q.fieldByName(QStringLiteral("TotaleImponibile")).value(), row), row.vat,
                    q.fieldByName(QStringLiteral("Pa_Natura_Codice")).asString(),
                    RowKindOf(q.fieldByName(QStringLiteral("TipoRiga")).asString()),
                    q.fieldByName(QStringLiteral("Lordo")).asFloat()});
  }
  return rows;
}

DocumentTotals RegisteredTotalsOf(const std::vector<RegisteredRow>& rows, double withholding) {
  core::VatSummary summary;
  core::DecimalSum vatDifferences, outside;
  for (const RegisteredRow& r : rows) {
    switch (r.kind) {
      case RowKind::Ordinary:
        // The registered taxable is passed as the price of a single undiscounted unit, so the VAT
        // follows the stored amount even where quantity, price and discounts would give another.
        summary.add(r.vat, r.nature, r.taxable, core::LineVatAmount(1, r.taxable, 0, 0, 0, 0, r.vat, false));
        break;
      case RowKind::VatDifference:
        vatDifferences.add(r.statedVat);
        break;
      case RowKind::OutsideSummary:
        outside.add(r.taxable);
        break;
    }
  }
  DocumentTotals t;
  t.taxable = summary.taxable();
  // Differences and outside amounts are rounded as sums, not row by row. Example: a taxable of
  // 85.50 at 22 % has VAT 18.81; a VAT difference of 0.01 makes it 18.82; with 2.00 outside the
  // summary and 10.00 withheld the total is 96.32.
  t.vat = core::RoundTo2Decimals(summary.vat() + core::RoundTo2Decimals(vatDifferences.value()));
  t.total = core::RoundTo2Decimals(t.taxable + t.vat + core::RoundTo2Decimals(outside.value()) - withholding);
  return t;
}

bool PostDocumentTotals(archive::Query& head, PurchaseKind kind) {
  archive::Connection& c = *head.connection();
  const int id = head.fieldByName(QStringLiteral("Id")).asInteger();
  const DocumentTotals t =
      RegisteredTotalsOf(RegisteredRowsOf(c, kind, id), head.fieldByName(QStringLiteral("RitenutaAcconto")).asFloat());
  PurchaseDocumentHead owed;
  owed.id = id;
  owed.total = t.total;
  owed.vat = t.vat;
  owed.splitPayment = head.fieldByName(QStringLiteral("ScissionePagamenti")).asBoolean();
  // The column is optional: a header query without it keeps the default document type.
  if (const archive::Field type = head.findField(QStringLiteral("TipoDocumento")); type.isValid())
    owed.documentType = type.asString();
  // The warning compares what is owed under the new total, split payment included, and comes
  // before anything is written. Its outcome is not read here, so the store goes ahead either way.
  core::WarnTotalBelowPaid(c, id, OwedToSupplier(c, owed));
  // The header's pending choices go in with the totals, and so do the
  // instalments they asked for: rebuilt then, else refreshed.
  InstalmentRun run;
  // The instalments are made in the callback so that they stand or fall with the totals. The run
  // it fills in is passed on only after a successful post; after a refusal it describes nothing
  // that was stored.
  const bool posted = core::StoreHeaderTotals(head, QStringLiteral("Id"), QStringLiteral("fattura"),
                                              {{QStringLiteral("TotImponibile"), t.taxable},
                                               {QStringLiteral("TotImposta"), t.vat},
                                               {QStringLiteral("TotFattura"), t.total}},
                                              [&] { run = StoreAskedInstalments(c, kind, id, true); });
  if (!posted) return false;
  AskedInstalmentsStored(id, run);
  return true;
}

bool RecalcPurchaseInvoiceTotals() {
  archive::Query& head = *form_DB->TableMovimentiCaricoTestata;
  // False here means there was no current invoice and nothing was tried, which a caller can't tell
  // from a refused post.
  if (!head.active() || head.isEmpty()) return false;
  return PostDocumentTotals(head, PurchaseKind::Invoice);
}

QString CreditNotesNamingInvoice(archive::Connection& connection, int invoiceId) {
  archive::Query notes(&connection);
  // Ordered by date and then key, so notes of the same day are named in a steady order.
  notes.setSql(QStringLiteral("select NumeroCarico, Data from fattura where Carico = true and FattNota = true and "
                              "NCFattIDRif = %1 order by Data, Id")
                   .arg(invoiceId));
  notes.open();
  QStringList named;
  for (notes.first(); !notes.eof(); notes.next())
    named << QStringLiteral("N° %1 del %2").arg(notes.field(0).asString(), regional::formatDate(core::DateOf(notes, QStringLiteral("Data"))));
  return named.join(QStringLiteral(", "));
}

void DeletePurchaseInvoice(archive::Connection& connection, int invoiceId) {
  // Ends the transaction without storing anything unless commit is reached, so the refusal below
  // and an error in any of the deletes both leave the invoice whole.
  archive::TransactionGuard guard(connection);
  // A credit note that credits the invoice keeps it, checked as the delete runs.
  if (const QString notes = CreditNotesNamingInvoice(connection, invoiceId); !notes.isEmpty())
    throw std::runtime_error(
        QStringLiteral("Impossibile eliminare la fattura: è richiamata dalla nota di credito %1.").arg(notes).toStdString());
  // Rows, instalments and cash-book entries go before the fattura row whose key they hold.
  for (const char* sql : {"delete * from Movimenti where Fattura_ID = %1", "delete * from FatturaScadenze where Fattura_ID = %1",
                          "delete * from finanzia where Fattura_ID = %1", "delete * from fattura where Id = %1"})
    connection.execute(QString::fromLatin1(sql).arg(invoiceId));
  guard.commit();
}

}  // namespace purchases
