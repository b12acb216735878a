/*
 * Checks the readers and writers of fixed-width record fields: text, numbers, amounts with implied
 * decimals, dates and times. Readers take a record with a start column counted from 1 and a
 * length, and the two kinds of failure differ: a malformed number throws ConversionError, while a
 * malformed date gives a null date. Writers fill the field with leading zeros, and use zeros alone
 * for a date they cannot express.
 */
#include "core/Errors.h"
#include "core/FixedWidth.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace core;

TEST(FixedWidth, TextAndNumberFields) {
  // Columns 3 to 11 hold "Rossi" with two blanks on either side, which are trimmed. Columns 12 to
  // 17 hold "12,5" and two blanks, and 18 to 22 hold three blanks and "-3".
  const QString record = "AB  Rossi  12,5     -3";
  EXPECT_EQ(FixedText(record, 3, 9), "Rossi");
  EXPECT_EQ(FixedText(record, 1, 2), "AB");
  EXPECT_EQ(FixedText("     ", 1, 5), "");
  EXPECT_EQ(FixedText("abc", 10, 5), "");  // beyond the record
  EXPECT_EQ(FixedNumber(record, 12, 6), 12.5);
  EXPECT_EQ(FixedNumber(record, 18, 5), -3.0);  // leading blanks are skipped
  EXPECT_EQ(FixedNumber("      ", 1, 6), 0.0);
  EXPECT_THROW(FixedNumber("12.5", 1, 4), ConversionError);  // a point is not the decimal comma
  EXPECT_THROW(FixedNumber("1.234", 1, 5), ConversionError);
  EXPECT_THROW(FixedNumber("12 kg", 1, 5), ConversionError);
}

TEST(FixedWidth, FixedDecimalReadsImpliedDecimals) {
  struct Case { const char* field; int length; int decimals; double value; };
  // The last digits are the decimals: "0001250" with two is 1250 / 100 = 12.5. Blanks, points and
  // commas are skipped, so "1.000,50" is read as 100050 and gives 1000.5. A minus sign is dropped,
  // and the magnitude remains.
  const Case cases[] = {
      {"0001250", 7, 2, 12.5}, {"-001250", 7, 2, 12.5}, {"0000000", 7, 2, 0.0},
      {"   12 34", 8, 2, 12.34}, {"        ", 8, 2, 0.0}, {"12345", 5, 0, 12345.0},
      {"00000005", 8, 3, 0.005}, {"1.000,50", 8, 2, 1000.5},
  };
  for (const auto& c : cases) {
    // The letters on both sides catch a wrong start or length, since a letter inside the field
    // would throw.
    EXPECT_EQ(FixedDecimal(QString("xx") + c.field + "yy", 3, c.length, c.decimals), c.value) << c.field;
  }
  // A letter or another sign inside the field is no number: the record is refused.
  for (const char* bad : {"000244Z", "0O01250", "12#4500", "A      "})
    EXPECT_THROW(FixedDecimal(bad, 1, 7, 2), ConversionError) << bad;
}

TEST(FixedWidth, DateReadersGiveANullDateForEveryBadDate) {
  EXPECT_EQ(FixedDateYYMMDD("240315", 1, 6), QDate(2024, 3, 15));
  EXPECT_EQ(FixedDateYYMMDD("xx240315", 3, 6), QDate(2024, 3, 15));
  // Includes a month 13, a missing digit, a letter and 30 February: six characters are not enough,
  // they must form a real day.
  for (const char* bad : {"000000", "      ", "991332", "24031 ", "24a315", "240230"}) {
    EXPECT_TRUE(FixedDateYYMMDD(bad, 1, 6).isNull()) << bad;
  }
  struct Case { const char* field; int layout; QDate date; };
  // Layout 1 has the year first, 2 the day first, and 3 the day first with separators. An unknown
  // layout such as 4 gives a null date even for good digits.
  const Case cases[] = {
      {"20240315", 1, QDate(2024, 3, 15)}, {"15032024", 2, QDate(2024, 3, 15)},
      {"15/03/2024", 3, QDate(2024, 3, 15)}, {"15-03-2024", 3, QDate(2024, 3, 15)},
      {"00/00/0000", 1, QDate()}, {"00/00/0000", 2, QDate()}, {"00/00/0000", 3, QDate()},
      {"00000000", 1, QDate()}, {"          ", 3, QDate()}, {"20240315", 4, QDate()},
      {"20241315", 1, QDate()}, {"2024O315", 1, QDate()}, {"31022024", 2, QDate()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedDateYYYYMMDD(c.field, 1, int(strlen(c.field)), c.layout), c.date)
        << c.field << " layout " << c.layout;
  }
}

TEST(FixedWidth, DateAndTimeWriters) {
  EXPECT_EQ(FormatDateYYYYMMDD(QDate()), "00000000");
  EXPECT_EQ(FormatDateYYYYMMDD(QDate(2024, 3, 5)), "20240305");
  // Years before 2000 are written as zeros, even in the form that has room for the century.
  EXPECT_EQ(FormatDateYYYYMMDD(QDate(1999, 12, 31)), "00000000");
  EXPECT_EQ(FormatDateYYMMDD(QDate(1999, 12, 31)), "000000");
  EXPECT_EQ(FormatDateYYMMDD(QDate()), "000000");
  EXPECT_EQ(FormatDateYYMMDD(QDate(2024, 3, 5)), "240305");
  EXPECT_EQ(FormatDateYYMMDD(QDate(2000, 1, 1)), "000101");
  // Milliseconds are cut, not rounded: 7:05:09.999 stays at second 09.
  EXPECT_EQ(FormatTimeHHMMSS(QTime(7, 5, 9, 999)), "070509");
  EXPECT_EQ(FormatTimeHHMMSS(QTime(23, 59, 0)), "235900");
  EXPECT_EQ(FormatTimeHHMMSS(QTime()), "000000");
}

TEST(FixedWidth, FormatFixedAmountWritesDigitsWithImpliedDecimals) {
  struct Case { double amount; int width; int decimals; const char* text; };
  // 9.995 shows why rounding works on the decimal text: the nearest double lies slightly below it,
  // so rounding the binary value would give 999, not 1000.
  const Case cases[] = {
      {12.5, 7, 2, "0001250"},    {12, 7, 1, "0000120"},     {0, 13, 3, "0000000000000"},
      // Rounded half away from zero on the decimal text, never cut.
      {12.567, 7, 2, "0001257"},  {12.345, 6, 2, "001235"},  {12.344, 6, 2, "001234"},
      {0.005, 5, 2, "00001"},     {0.004, 5, 2, "00000"},    {9.995, 5, 2, "01000"},
      {12.5, 13, 3, "0000000012500"}, {3, 5, 2, "00300"},    {7, 4, 0, "0007"},
      {0.05, 5, 2, "00005"},      {12.5, 5, 0, "00013"},     {1234.5678, 9, 3, "001234568"},
      // No room for a sign: the magnitude.
      {-12.5, 6, 2, "001250"},
      // Too wide for the field: every digit kept, the caller sees the width.
      {123456.5, 6, 2, "12345650"},
      // Large and small amounts keep their digits, with no exponent.
      {1e15, 20, 2, "00100000000000000000"}, {1e-7, 8, 2, "00000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixedAmount(c.amount, c.width, c.decimals), c.text)
        << c.amount << " w=" << c.width << " d=" << c.decimals;
  }
}
