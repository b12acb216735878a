#include "sales/Quotes.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "sales/DocumentTotals.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"

using namespace Qt::StringLiterals;

namespace sales {

QuoteTotals SumQuoteRows(const std::vector<QuoteRow>& rows) {
  std::vector<TotalsRow> values;
  values.reserve(rows.size());
  for (const QuoteRow& row : rows) values.push_back({row.quantity, row.unitPrice, row.discount, row.vatPercent, {}});
  const DocumentTotals totals = ComputeDocumentTotals(values);
  return {totals.taxable, totals.vat, totals.total};
}

void LoadQuoteRows() {
  archive::Query& headers = *form_DB->Table16;
  archive::Query& rows = *form_DB->Table11;
  const int id = headers.isEmpty() ? 0 : headers.fieldByName(u"Id"_s).asInteger();
  rows.setFilter(QString());
  rows.close();
  rows.setSql(u"select * from PreventiRighe where Prev_ID = "_s + QString::number(id) + u" order by NumeroRiga"_s);
  rows.open();
}

void RecomputeQuoteTotals() {
  archive::Query& rows = *form_DB->Table11;
  archive::Query& header = *form_DB->Table16;
  std::vector<QuoteRow> values;
  const QVariant current = rows.isEmpty() ? QVariant() : rows.fieldByName(u"Id"_s).value();
  rows.disableControls();
  for (int r = 0; r < rows.recordCount(); ++r) {
    QuoteRow row;
    const QVariant quantity = rows.valueAt(r, rows.fieldIndex(u"Um"_s));
    if (!quantity.isNull()) row.quantity = quantity.toDouble();
    row.unitPrice = rows.valueAt(r, rows.fieldIndex(u"ValoreUnitario"_s)).toDouble();
    row.discount = rows.valueAt(r, rows.fieldIndex(u"Sconto"_s)).toDouble();
    row.vatPercent = rows.valueAt(r, rows.fieldIndex(u"AliquotaIva"_s)).toDouble();
    values.push_back(row);
  }
  rows.enableControls();
  if (!current.isNull()) rows.locate(u"Id"_s, current);
  if (header.isEmpty()) return;
  const QuoteTotals totals = SumQuoteRows(values);
  if (header.state() == archive::DataSetState::Browse) header.edit();
  header.fieldByName(u"TotImponibile"_s).setAsFloat(totals.taxable);
  header.fieldByName(u"TotImposta"_s).setAsFloat(totals.vat);
  header.fieldByName(u"TotalePreventivo"_s).setAsFloat(totals.total);
  // A refusal has been told; it undoes the row's change around it too.
  if (!core::PostRecord(header, u"Id"_s)) throw forms::Abort();
}

}  // namespace sales
