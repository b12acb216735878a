/*
 * Works out the amounts of one row from its stored values, leaving the document formulas to core
 * and keeping only the quote total here.
 */
#include "sales/RowAmounts.h"

#include "core/Commercial.h"

namespace sales {

double RowTotal(const RowValues& row) {
  return core::LineTotalWithVat(row.quantity, row.unitPrice, row.discount, 0, 0, 0, row.vatPercent, true);
}

// For 2 x 50 less 20 % plus 10 %, t goes 100, 80, 88; -1 x 10 stays at -10.
double QuoteRowTotal(const RowValues& row) {
  double t = row.unitPrice * row.quantity;
  if (row.discount > 0) t -= t * row.discount / 100;
  const double vat = row.vatPercent;
  if (vat > 0 && t > 0) t += t * vat / 100;
  return core::RoundTo2Decimals(t);
}

double RowTaxable(const RowValues& row) {
  return core::SalesRowTaxable(row.quantity, row.unitPrice, row.discount);
}

std::optional<double> UnitPriceFromTotal(const RowValues& row, double totalWithVat) {
  if (row.discount >= 100) return std::nullopt;
  return core::NetUnitPriceFromGross(row.quantity, totalWithVat, row.vatPercent, row.discount, 0, 0, 0);
}

}  // namespace sales
