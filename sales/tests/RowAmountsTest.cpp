// The amounts of a document row: total with VAT, taxable amount, and the
// unit price found from a typed total.
#include "sales/RowAmounts.h"

#include <gtest/gtest.h>

using namespace sales;

namespace {

TEST(RowAmounts, TotalTaxableAndQuoteTotal) {
  const struct {
    RowValues row;
    double total, taxable, quoteTotal;
  } cases[] = {
      {{3, 10, 10, 22}, 32.94, 27, 32.94},
      {{0, 10, 0, 22}, 0, 0, 0},
      {{3, 0, 0, 22}, 0, 0, 0},
      {{2, 10, -5, 0}, 20, 20, 20},
      {{-1, 10, 0, 22}, -12.2, -10, -10},
      {{1, 100, 0, 7.3}, 107, 100, 107},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    EXPECT_DOUBLE_EQ(RowTotal(c.row), c.total);
    EXPECT_DOUBLE_EQ(RowTaxable(c.row), c.taxable);
    EXPECT_DOUBLE_EQ(QuoteRowTotal(c.row), c.quoteTotal);
  }
}

TEST(RowAmounts, UnitPriceFromATypedTotal) {
  EXPECT_DOUBLE_EQ(*UnitPriceFromTotal({3, 0, 0, 22}, 100), 27.3224);
  const double small = *UnitPriceFromTotal({300, 0, 0, 22}, 100);
  EXPECT_DOUBLE_EQ(small, 0.2732);
  // The save recomputes the total from that price.
  EXPECT_DOUBLE_EQ(RowTotal({300, small, 0, 22}), 99.99);
  EXPECT_DOUBLE_EQ(*UnitPriceFromTotal({0, 0, 0, 22}, 100), 0);
  EXPECT_FALSE(UnitPriceFromTotal({1, 0, 100, 22}, 100).has_value());
}

}  // namespace
