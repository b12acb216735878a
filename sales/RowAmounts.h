#pragma once
// The amounts of one row of a sales document (invoice, credit note, quote):
// its total with VAT, its taxable amount, and the unit price that gives a
// total typed by the user. A row carries one discount; the VAT percentage is
// the rate's as stored (22, 10, 4; a fractional rate such as 7.3 counts as
// its whole part, as the document totals count it).

#include <optional>

namespace sales {

struct RowValues {
  double quantity = 0;  // the field Um
  double unitPrice = 0;
  double discount = 0;
  double vatPercent = 0;
};

// quantity x price less the discount plus the VAT, rounded to cents: 3 x 10
// less 10 % plus 22 % is 32.94. A quantity or price of 0 gives 0.
double RowTotal(const RowValues& row);
// The quote's row total: VAT only on an amount above 0.
double QuoteRowTotal(const RowValues& row);
// quantity x price less the discount, not rounded: 27 for the row above.
double RowTaxable(const RowValues& row);
// The unit price, to four decimals, that gives the total with VAT: 100 with
// quantity 3 and VAT 22 is 27.3224. A discount of 100 % leaves no price.
std::optional<double> UnitPriceFromTotal(const RowValues& row, double totalWithVat);

}  // namespace sales
