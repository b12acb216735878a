/*
 * These tests pin the Italian text forms of numbers, amounts, dates and times by comparing exact
 * results. The table-driven tests run lists of inputs through one function and print the failing
 * input. The amount test also reads its output back, so formatting and parsing are checked against
 * each other. The last test depends on the time zone, so it switches the process to Rome's zone
 * for its own duration before it makes any date-time.
 */
#include "platform/regional/Regional.h"

#include <ctime>

#include <gtest/gtest.h>

TEST(Regional, ParsesNumbersInItalianForm) {
  struct Case { const char* text; std::optional<double> value; };
  // "12.5" and "1.234" show the two readings of a single dot: one digit after it makes it a
  // decimal point, exactly three digits make it a thousands dot, giving 1234. "1.23.4" fits
  // neither reading and is refused.
  const Case cases[] = {
      {"1.234,56", 1234.56}, {"-12,5", -12.5}, {"12", 12.0}, {" 7 ", 7.0}, {"12.5", 12.5},
      {"1.234.567", 1234567.0}, {"1.234", 1234.0}, {"0,125", 0.125}, {"", std::nullopt},
      {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"1.23.4", std::nullopt},
      {"1,234.5", std::nullopt}, {"-1,5.0", std::nullopt}, {"12,5.", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regional::parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST(Regional, FormatsNumbersAndDates) {
  EXPECT_EQ(regional::formatNumber(1234.5, 2), "1.234,50");
  EXPECT_EQ(regional::formatNumber(1234.5, 2, false), "1234,50");
  // A small negative that rounds to zero must lose its sign as well: "0,00", not "-0,00".
  EXPECT_EQ(regional::formatNumber(-0.001, 2), "0,00");
  // Shown as stored: the halves that binary cannot hold round up as typed.
  EXPECT_EQ(regional::formatNumber(1.005, 2), "1,01");
  EXPECT_EQ(regional::formatNumber(0.285, 2), "0,29");
  // Halves move away from zero on the negative side too, so -2.675 goes to -2,68 and not to -2,67.
  EXPECT_EQ(regional::formatNumber(-2.675, 2), "-2,68");
  // 1234567.125 is exact in binary, so this is a true half: rounding to the even digit would give
  // ,12 where ,13 is expected. The 2.5 below tells the two rules apart in the same way, 3 against
  // 2.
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
  // The cases past four decimals show the limit: 2.34567 stops at "2,3457", and 0.1 + 0.2, which
  // is slightly above 0.3 in binary, still prints "0,30".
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
    // The text holds at most four decimals, so it is compared with the value rounded to four and
    // not with the raw value.
    EXPECT_DOUBLE_EQ(*regional::parseNumber(regional::formatAmount(c.value)), regional::roundDecimal(c.value, 4))
        << c.value;
  }
}

TEST(Regional, ParsesDates) {
  EXPECT_EQ(regional::parseDate("15/01/2024"), QDate(2024, 1, 15));
  EXPECT_EQ(regional::parseDate("5/1/24"), QDate(2024, 1, 5));
  // Two-digit years run from 1930 to 2029, so 45 falls in 1945 while 24 above falls in 2024.
  EXPECT_EQ(regional::parseDate("5/1/45"), QDate(1945, 1, 5));
  EXPECT_EQ(regional::parseDate("31/02/2024"), std::nullopt);
  EXPECT_EQ(regional::parseDate("2024-01-15"), std::nullopt);
  EXPECT_EQ(regional::parseDateTime("15/01/2024 10.30.05"), QDateTime(QDate(2024, 1, 15), QTime(10, 30, 5)));
  EXPECT_EQ(regional::parseDateTime("15/01/2024 23:59"), QDateTime(QDate(2024, 1, 15), QTime(23, 59)));
}

TEST(Regional, StrictNumbersRefuseGroupingAndDecimalPoint) {
  struct Case { const char* text; std::optional<double> value; };
  // "1.234" is refused here although parseNumber reads it as 1234; a digit on either side of the
  // comma is enough, so ",5" and "7," both pass.
  const Case cases[] = {
      {"12,5", 12.5}, {" -3 ", -3.0}, {",5", 0.5}, {"7,", 7.0}, {"1,5E3", 1500.0}, {"+0012", 12.0},
      {"12.5", std::nullopt}, {"1.234", std::nullopt}, {"1.234,5", std::nullopt}, {"", std::nullopt},
      {"  ", std::nullopt}, {"1,2,3", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(regional::parseNumberStrict(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

namespace {

// The workstation's zone set to Italy's while it lives.
struct RomeZone {
  // Read before the constructor body overwrites the variable. A null array means that TZ was not
  // set, which the destructor must tell apart from a TZ set to an empty text.
  QByteArray saved = qgetenv("TZ");
  RomeZone() {
    qputenv("TZ", "Europe/Rome");
    // The C library keeps the zone it has read, so it must be told to read TZ again after each
    // change.
    tzset();
  }
  ~RomeZone() {
    if (saved.isNull()) qunsetenv("TZ");
    else qputenv("TZ", saved);
    tzset();
  }
};

}  // namespace

// On 29/03/2026 the clocks go from 02:00 to 03:00: a typed time in between is
// refused with a message naming it, a stored one is kept as written, and the
// hour repeated in October is an ordinary time.
TEST(Regional, TheSkippedSpringHourIsRefusedWhenTypedAndKeptWhenStored) {
  // Must come before the first date-time is made. Being a local object, it restores the zone even
  // when an ASSERT below leaves the test early.
  RomeZone rome;
  // 02:00 is the first skipped instant and 02:59:59 the last whole second; 03:00, in the second
  // list, is an ordinary time again.
  for (const char* text : {"29/03/2026 02:00", "29/03/2026 02:30", "29/03/2026 02.59.59"}) {
    EXPECT_EQ(regional::parseDateTime(text), std::nullopt) << text;
    const auto kept = regional::parseDateTime(text, regional::SkippedHour::Keep);
    // ASSERT and not EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(kept.has_value()) << text;
    EXPECT_TRUE(kept->isValid()) << text;
    EXPECT_EQ(kept->date(), QDate(2026, 3, 29)) << text;
    EXPECT_TRUE(regional::inSkippedHour(kept->date(), kept->time())) << text;
    // The date alone is still readable from a text whose time does not exist.
    EXPECT_EQ(regional::parseDate(text), QDate(2026, 3, 29)) << text;
    const QString message = regional::skippedHourMessage(text);
    EXPECT_TRUE(message.contains(QStringLiteral("29/03/2026"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("dalle 02:00 alle 03:00"))) << message.toStdString();
  }
  EXPECT_TRUE(regional::skippedHourMessage("29/03/2026 02:30").contains(QStringLiteral("l'ora 02:30")));
  const QDateTime kept = regional::localDateTime(QDate(2026, 3, 29), QTime(2, 30));
  EXPECT_EQ(regional::formatDateTime(kept), QStringLiteral("29/03/2026 02:30:00"));
  EXPECT_LT(regional::localDateTime(QDate(2026, 3, 29), QTime(1, 59)), kept);
  // The kept 02:30 stands at the winter offset, one hour ahead of UTC, so it is the instant 01:30
  // UTC. 03:31 at the summer offset is 01:31 UTC, one minute later; 03:00 would be 01:00 UTC and
  // sort before it.
  EXPECT_LT(kept, regional::localDateTime(QDate(2026, 3, 29), QTime(3, 31)));

  // The edges on both sides of the gap, the repeated October hour, and the same 02:30 one day
  // before the change.
  for (const char* text : {"29/03/2026 01:59", "29/03/2026 03:00", "25/10/2026 02:30", "28/03/2026 02:30"}) {
    const auto value = regional::parseDateTime(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_TRUE(value->isValid()) << text;
    EXPECT_TRUE(regional::skippedHourMessage(text).isEmpty()) << text;
  }
  EXPECT_TRUE(regional::skippedHourMessage("non una data").isEmpty());
}
