#pragma once
// The quote's logic outside its windows: the header totals from the rows,
// the rows query of the current quote, and the number of a new quote.

#include "sales/RowAmounts.h"

#include <optional>
#include <vector>

namespace sales {

struct QuoteTotals {
  double taxable = 0;  // TotImponibile
  double vat = 0;      // TotImposta
  double total = 0;    // TotalePreventivo
};

// A quote row as the totals read it; a row without a quantity (Um Null)
// counts for nothing.
struct QuoteRow {
  std::optional<double> quantity;
  double unitPrice = 0;
  double discount = 0;
  double vatPercent = 0;  // the rate as stored
};

// The totals of every sales document (ComputeDocumentTotals): each rate's
// taxable amount and VAT rounded to cents, the totals their sums, so the
// summary by rate printed on the quote adds up to them.
QuoteTotals SumQuoteRows(const std::vector<QuoteRow>& rows);

// The rows of the current quote of Table16 (none when it is empty) loaded
// into Table11 in NumeroRiga order, the filter emptied.
void LoadQuoteRows();

// The current quote's totals (the current row of Table16) worked from its
// rows as the archive holds them and stored with the quote's own pending
// changes (core::StoreHeaderTotals); a refusal throws forms::Abort.
void RecomputeQuoteTotals();

}  // namespace sales
