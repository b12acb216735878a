/*
 * Fixes the arithmetic of the commercial functions with worked figures: decimal sums, rounding to
 * cents, line amounts with discounts and VAT, the way back from a total to a unit price, due dates
 * and the check digit of a Partita IVA. Most cases are tables run in a loop, with the input
 * printed on failure. Amounts are mostly compared with EXPECT_EQ, so a result must be the very
 * double of the expected decimal, not one close to it.
 */
#include "core/Commercial.h"
#include "core/Errors.h"

#include <gtest/gtest.h>
#include <vector>

using namespace core;

// Sums of amounts come out as their decimals add up, so the cent they round
// to is the one of the decimal sum.
TEST(Commercial, DecimalSumAddsAmountsAsDecimals) {
  const struct {
    const char* name;
    std::vector<double> amounts;
    double sum, cents;
  } cases[] = {
      {"0,1 and 0,2", {0.1, 0.2}, 0.3, 0.3},
      {"119 lines with a half cent", [] {
         // 118 times 79.485 is 9379.23, and 26.775 more gives 9406.005, a half cent that must go
         // up to 9406.01. A binary sum that drifted just below it would lose the cent.
         std::vector<double> v(118, 79.485);
         v.push_back(26.775);
         return v;
       }(), 9406.005, 9406.01},
      {"three half cents", {0.005, 0.005, 0.005}, 0.015, 0.02},
      {"a credit against a charge", {-10.125, 20.25, -0.12}, 10.005, 10.01},
      {"nothing", {}, 0, 0},
  };
  for (const auto& c : cases) {
    DecimalSum sum;
    for (double a : c.amounts) sum.add(a);
    // Added as plain doubles, 0.1 and 0.2 give 0.30000000000000004, which this exact comparison
    // refuses.
    EXPECT_EQ(sum.value(), c.sum) << c.name;
    EXPECT_EQ(RoundTo2Decimals(sum.value()), c.cents) << c.name;
  }
}

TEST(Commercial, RoundTo2DecimalsRoundsTheDecimalTextHalfAwayFromZero) {
  struct Case { double x; double rounded; };
  // A double such as 2.675 or 1.005 is stored slightly below its decimal text, so rounding the
  // binary value would give 2.67 and 1.00. The expected figures follow the text instead.
  const Case cases[] = {
      {2.675, 2.68},   {0.125, 0.13},    {-0.125, -0.13}, {1.005, 1.01},   {-1.005, -1.01},
      {0.005, 0.01},   {0.0049, 0.0},    {-0.004, 0.0},   {9.995, 10.0},   {12.344999, 12.34},
      {1.15 * 3, 3.45},  // 3.4499999999999997 in binary
      {0.1 + 0.2, 0.3},  {100.0, 100.0},  {0.0, 0.0},
      // Beyond the reach of a 32-bit cent counter (21,474,836.47).
      {21474836.485, 21474836.49}, {21474836.48, 21474836.48}, {-99999999.995, -100000000.0},
      {123456789012.345, 123456789012.35}, {4294967296.125, 4294967296.13},
      {999999999999.995, 1000000000000.0}, {1234567890123.4, 1234567890123.4},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTo2Decimals(c.x), c.rounded) << std::to_string(c.x);
  // The sign is tested by itself because -0.0 compares equal to 0.0, so the -0.004 row above
  // cannot tell them apart.
  EXPECT_FALSE(std::signbit(RoundTo2Decimals(-0.001)));  // no "-0,00"
  EXPECT_EQ(RoundTo2Decimals(1e20), 1e20);
  // Just below 10^13 the 15 digits end at the cents: a whole number of cents.
  EXPECT_EQ(RoundTo2Decimals(1234567890123.4567), 1234567890123.46);
}

TEST(Commercial, RoundHalfAwayFromZero) {
  EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3.0);
  EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3.0);
  EXPECT_EQ(RoundHalfAwayFromZero(2.4), 2.0);
  EXPECT_EQ(RoundHalfAwayFromZero(0.49999999999999994), 0.0);  // x + 0.5 would round up
  EXPECT_EQ(RoundHalfAwayFromZero(3e9 + 0.5), 3e9 + 1);
}

TEST(Commercial, LineAmountsWithCascadeDiscountsAndVat) {
  // The discounts apply one after the other: 200 less 10% is 180, less 10% again is 162, not the
  // 160 of a single 20%. The discount amount is the remaining 38. The last argument asks for
  // rounding to cents.
  EXPECT_EQ(LineNetAmount(2, 100, 10, 10, 0, 0, true), 162.0);
  EXPECT_EQ(LineDiscountAmount(2, 100, 10, 10, 0, 0, true), 38.0);
  EXPECT_EQ(LineTotalWithVat(1, 100, 0, 0, 0, 0, 22, true), 122.0);
  EXPECT_EQ(LineVatAmount(1, 100, 0, 0, 0, 0, 22, true), 22.0);
  EXPECT_EQ(LineTotalWithVat(1, 100, 0, 0, 0, 0, 0, true), 100.0);
  EXPECT_EQ(LineVatAmount(1, 100, 0, 0, 0, 0, 0, true), 0.0);
  EXPECT_EQ(LineNetAmount(3, 10, 10, 5, 2, 1, true), 24.89);  // 30 * .9 * .95 * .98 * .99 = 24.88563
  EXPECT_NEAR(LineNetAmount(3, 10, 10, 5, 2, 1, false), 24.88563, 1e-12);
  EXPECT_EQ(LineNetAmount(1, 10, -5, 0, 0, 0, true), 10.0);  // a negative discount is not applied
  EXPECT_EQ(LineNetAmount(1, 50, 100, 0, 0, 0, true), 0.0);
  EXPECT_EQ(LineDiscountAmount(1, 50, 100, 0, 0, 0, true), 50.0);
  EXPECT_EQ(LineTotalWithVat(1, 19.99, 0, 0, 0, 0, 22, true), 24.39);  // 24.3878
  // First a zero price with quantity 3, then a zero quantity with price 12.5: either one makes all
  // four amounts zero.
  for (double price : {0.0, 12.5}) {
    const double quantity = price == 0 ? 3 : 0;
    EXPECT_EQ(LineNetAmount(quantity, price, 10, 0, 0, 0, false), 0.0);
    EXPECT_EQ(LineTotalWithVat(quantity, price, 10, 0, 0, 0, 22, false), 0.0);
    EXPECT_EQ(LineVatAmount(quantity, price, 10, 0, 0, 0, 22, false), 0.0);
    EXPECT_EQ(LineDiscountAmount(quantity, price, 10, 0, 0, 0, false), 0.0);
  }
}

TEST(Commercial, GrossUpAndNetPriceUndoTheDiscountsAndVat) {
  // The total is divided by what the discounts leave, then by the quantity: 162 / 0.81 = 200, and
  // 200 / 4 = 50. The result has two decimals, hence 3.33.
  EXPECT_EQ(GrossUpPrice(1, 81, 10, 10, 0, 0), 100.0);
  EXPECT_EQ(GrossUpPrice(4, 162, 10, 10, 0, 0), 50.0);
  EXPECT_EQ(GrossUpPrice(0, 81, 10, 0, 0, 0), 0.0);
  EXPECT_EQ(GrossUpPrice(3, 10, 0, 0, 0, 0), 3.33);
  // 100 / 1.22 / 3 = 27.3224: the net unit price keeps four decimals, where GrossUpPrice keeps
  // two.
  EXPECT_EQ(NetUnitPriceFromGross(3, 100, 22, 0, 0, 0, 0), 27.3224);
  EXPECT_EQ(NetUnitPriceFromGross(1, 122, 22, 0, 0, 0, 0), 100.0);
  EXPECT_EQ(NetUnitPriceFromGross(1, 97.2, 0, 10, 10, 0, 0), 120.0);
  EXPECT_EQ(NetUnitPriceFromGross(0, 100, 22, 0, 0, 0, 0), 0.0);
}

TEST(Commercial, FullDiscountGivesADefinedZeroInsteadOfDividingByZero) {
  // A 100% discount in whichever position, or a VAT rate of -100, makes the divisor zero.
  EXPECT_EQ(GrossUpPrice(1, 81, 100, 0, 0, 0), 0.0);
  EXPECT_EQ(GrossUpPrice(1, 81, 10, 0, 0, 100), 0.0);
  EXPECT_EQ(NetUnitPriceFromGross(1, 122, 22, 0, 100, 0, 0), 0.0);
  EXPECT_EQ(NetUnitPriceFromGross(1, 122, -100, 0, 0, 0, 0), 0.0);
}

TEST(Commercial, DueDatesFromPaymentTerms) {
  struct Case { const char* start; int days; bool endOfMonth; bool commercial; bool atStart; const char* due; };
  // With end of month alone the days are counted first and the date then moves to its month's end;
  // with at start too, the month's end is taken before the days: 31/01 + 30 = 01/03. Commercial
  // terms count 30 days as a calendar month, cut to the last day of a shorter one, so 31/01 gives
  // 29/02.
  const Case cases[] = {
      {"15/01/2024", 30, false, false, false, "14/02/2024"},
      {"15/01/2024", 30, true, false, false, "29/02/2024"},
      {"15/01/2024", 30, true, false, true, "01/03/2024"},
      {"15/01/2024", 30, false, true, false, "15/02/2024"},
      {"15/01/2024", 30, true, true, false, "29/02/2024"},
      {"15/01/2024", 30, false, false, true, "14/02/2024"},  // at start alone has no effect
      {"31/01/2024", 30, false, true, false, "29/02/2024"},
      {"31/01/2023", 30, false, true, false, "28/02/2023"},
      {"15/01/2024", 60, false, true, false, "15/03/2024"},
      {"15/01/2024", 45, false, true, false, "01/03/2024"},  // one month, then 15 days
      {"15/01/2024", 45, true, true, false, "31/03/2024"},
      {"15/01/2024", 45, true, true, true, "15/03/2024"},    // end of February, then 15 days
      {"15/01/2024", 10, true, true, true, "10/02/2024"},    // no whole month: end of January + 10
      {"15/01/2024", 0, false, false, false, "15/01/2024"},
      {"30/11/2024", 90, true, false, false, "28/02/2025"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeDueDate(QString(c.start), c.days, c.endOfMonth, c.commercial, c.atStart), c.due)
        << c.start << " +" << c.days << " eom=" << c.endOfMonth << " comm=" << c.commercial
        << " start=" << c.atStart;
  }
  EXPECT_EQ(ComputeDueDate(QDate(2024, 1, 15), 30, false, false, false), QDate(2024, 2, 14));
  EXPECT_THROW(ComputeDueDate(QString("30/02/2024"), 30, false, false, false), ConversionError);
}

TEST(Commercial, PartitaIvaCheckDigit) {
  struct Case { const char* text; bool valid; };
  // Eleven digits, the last a Luhn check digit. For 1234567890 the odd places add up to 25 and the
  // doubled even ones, less 9 when above 9, to 22; 47 needs 3 to reach 50. Blanks, letters and
  // dashes are refused, not stripped.
  const Case cases[] = {
      {"12345678903", true},  {"00743110157", true},  {"02116360963", true},  {"99999999990", true},
      {"12345678901", false}, {"00743110156", false}, {"1234567890", false},  {"123456789031", false},
      {"1234567890A", false}, {"", false},            {" 2345678903", false}, {"12345-78903", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidPartitaIva(c.text), c.valid) << c.text;
}
