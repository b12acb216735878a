/*
 * Loads the rows of the current quote into Table11 and keeps the totals in its header equal to the
 * sum of those rows. The arithmetic is left to ComputeDocumentTotals; SumQuoteRows only converts
 * to and from its types.
 */
#include "sales/Quotes.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/HeaderTotals.h"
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
  // With no quote current the key is 0, so the query is still opened and does not keep the rows of
  // the previous quote.
  const int id = headers.isEmpty() ? 0 : headers.fieldByName(u"Id"_s).asInteger();
  rows.setFilter(QString());
  rows.close();
  rows.setSql(u"select * from PreventiRighe where Prev_ID = "_s + QString::number(id) + u" order by NumeroRiga"_s);
  rows.open();
}

// Meant to run inside the operation that changes a row, so that row and totals are stored or
// undone together. Without an open, current header it does nothing.
void RecomputeQuoteTotals() {
  archive::Query& header = *form_DB->Table16;
  if (!header.active() || header.isEmpty()) return;
  // The rows as the archive holds them in this transaction, whoever wrote them.
  std::vector<QuoteRow> values;
  for (const TotalsRow& r : ReadDocumentRows(*header.connection(), u"PreventiRighe"_s, u"Prev_ID"_s,
                                             header.fieldByName(u"Id"_s).asInteger()))
    values.push_back({r.quantity, r.unitPrice, r.discount, r.vatPercent});
  const QuoteTotals totals = SumQuoteRows(values);
  // A refusal has been told; it undoes the row's change around it too.
  if (!core::StoreHeaderTotals(header, u"Id"_s, u"PreventiTestata"_s,
                               {{u"TotImponibile"_s, totals.taxable},
                                {u"TotImposta"_s, totals.vat},
                                {u"TotalePreventivo"_s, totals.total}}))
    throw forms::Abort();
}

}  // namespace sales
