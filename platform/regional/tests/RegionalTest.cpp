#include "platform/regional/Regional.h"

#include <gtest/gtest.h>

TEST(Regional, ParsesNumbersInItalianForm) {
  struct Case { const char* text; std::optional<double> value; };
  const Case cases[] = {
      {"1.234,56", 1234.56}, {"-12,5", -12.5}, {"12", 12.0}, {" 7 ", 7.0}, {"12.5", 12.5},
      {"1.234.567", 1234567.0}, {"1.234", 1234.0}, {"0,125", 0.125}, {"", std::nullopt},
      {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"1.23.4", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regional::parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST(Regional, FormatsNumbersAndDates) {
  EXPECT_EQ(regional::formatNumber(1234.5, 2), "1.234,50");
  EXPECT_EQ(regional::formatNumber(1234.5, 2, false), "1234,50");
  EXPECT_EQ(regional::formatNumber(-0.001, 2), "0,00");
  // Shown as stored: the halves that binary cannot hold round up as typed.
  EXPECT_EQ(regional::formatNumber(1.005, 2), "1,01");
  EXPECT_EQ(regional::formatNumber(0.285, 2), "0,29");
  EXPECT_EQ(regional::formatNumber(-2.675, 2), "-2,68");
  EXPECT_EQ(regional::formatNumber(1234567.125, 2), "1.234.567,13");
  EXPECT_EQ(regional::formatNumber(2.5, 0), "3");
  EXPECT_DOUBLE_EQ(regional::roundDecimal(1.005, 2), 1.01);
  EXPECT_EQ(regional::formatNumberShort(12.5), "12,5");
  EXPECT_EQ(regional::formatNumberShort(3), "3");
  EXPECT_EQ(regional::formatDate(QDate(2024, 1, 5)), "05/01/2024");
  EXPECT_EQ(regional::formatDateTime(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "05/01/2024");
  EXPECT_EQ(regional::formatDateTime(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7))), "05/01/2024 09:03:07");
}

// Amounts: the cents always, decimals past them only while the value holds
// them (a currency keeps four), and each text reads back as the same amount.
TEST(Regional, FormatsAmountsWithTheirCents) {
  struct Case { double value; const char* grouped; const char* plain; };
  const Case cases[] = {
      {12.5, "12,50", "12,50"},         {3, "3,00", "3,00"},
      {0, "0,00", "0,00"},              {-7.5, "-7,50", "-7,50"},
      {1234.5, "1.234,50", "1234,50"},  {1234567.89, "1.234.567,89", "1234567,89"},
      {0.125, "0,125", "0,125"},        {2.3456, "2,3456", "2,3456"},
      {2.34567, "2,3457", "2,3457"},    {0.1 + 0.2, "0,30", "0,30"},
      {-0.00001, "0,00", "0,00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regional::formatAmount(c.value), QString::fromUtf8(c.grouped)) << c.value;
    EXPECT_EQ(regional::formatAmount(c.value, false), QString::fromUtf8(c.plain)) << c.value;
    EXPECT_DOUBLE_EQ(*regional::parseNumber(regional::formatAmount(c.value)), regional::roundDecimal(c.value, 4))
        << c.value;
  }
}

TEST(Regional, ParsesDates) {
  EXPECT_EQ(regional::parseDate("15/01/2024"), QDate(2024, 1, 15));
  EXPECT_EQ(regional::parseDate("5/1/24"), QDate(2024, 1, 5));
  EXPECT_EQ(regional::parseDate("5/1/45"), QDate(1945, 1, 5));
  EXPECT_EQ(regional::parseDate("31/02/2024"), std::nullopt);
  EXPECT_EQ(regional::parseDate("2024-01-15"), std::nullopt);
  EXPECT_EQ(regional::parseDateTime("15/01/2024 10.30.05"), QDateTime(QDate(2024, 1, 15), QTime(10, 30, 5)));
  EXPECT_EQ(regional::parseDateTime("15/01/2024 23:59"), QDateTime(QDate(2024, 1, 15), QTime(23, 59)));
}

TEST(Regional, StrictNumbersRefuseGroupingAndDecimalPoint) {
  struct Case { const char* text; std::optional<double> value; };
  const Case cases[] = {
      {"12,5", 12.5}, {" -3 ", -3.0}, {",5", 0.5}, {"7,", 7.0}, {"1,5E3", 1500.0}, {"+0012", 12.0},
      {"12.5", std::nullopt}, {"1.234", std::nullopt}, {"1.234,5", std::nullopt}, {"", std::nullopt},
      {"  ", std::nullopt}, {"1,2,3", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regional::parseNumberStrict(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}
