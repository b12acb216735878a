// The split of a total into dated instalments by a payment mode.

#include <gtest/gtest.h>

#include "core/InstalmentSplit.h"

namespace {

// The count and the day list are set independently, so a test can ask for 13 instalments with no
// days at all; day fields past the list keep their defaults.
core::PaymentTerms terms(int instalments, std::initializer_list<int> days) {
  core::PaymentTerms t;
  t.instalments = instalments;
  int i = 0;
  for (int d : days) t.days[std::size_t(i++)] = d;
  return t;
}

// 100 / 3 is rounded to 33.33 for the first two rows and the last gets 100 - 66.66 = 33.34, so the
// rows add up to the total. Each due date counts from 15 January itself: 30 days give 14 February,
// 60 give 16 March.
TEST(InstalmentSplit, TheLastInstalmentTakesTheRoundingDifference) {
  const auto rows = core::SplitIntoInstalments(100, terms(3, {30, 60, 90}), QDate(2026, 1, 15));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 3u);
  const double expected[] = {33.33, 33.33, 33.34};
  const QDate due[] = {QDate(2026, 2, 14), QDate(2026, 3, 16), QDate(2026, 4, 15)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*rows)[std::size_t(i)].number, i + 1);
    EXPECT_DOUBLE_EQ((*rows)[std::size_t(i)].amount, expected[i]);
    EXPECT_EQ((*rows)[std::size_t(i)].due, due[i]);
    EXPECT_FALSE((*rows)[std::size_t(i)].paid);
  }
}

// 15 January plus 30 days is 14 February, which the flag moves to the month's end, the 29th in the
// leap year 2024.
TEST(InstalmentSplit, OneInstalmentFollowsTheModesFlags) {
  core::PaymentTerms endOfMonth = terms(1, {30});
  endOfMonth.endOfMonth = true;
  const auto rows = core::SplitIntoInstalments(1000, endOfMonth, QDate(2024, 1, 15));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_DOUBLE_EQ(rows->front().amount, 1000);
  EXPECT_EQ(rows->front().due, QDate(2024, 2, 29));
}

TEST(InstalmentSplit, NoInstalmentsIsOnePaidRowOnTheReferenceDate) {
  const auto rows = core::SplitIntoInstalments(250.5, terms(0, {}), QDate(2026, 3, 1));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_TRUE(rows->front().paid);
  EXPECT_EQ(rows->front().due, QDate(2026, 3, 1));
  EXPECT_DOUBLE_EQ(rows->front().amount, 250.5);
}

// Twelve is the last count accepted, even with an empty day list, so it is the count alone that
// refuses 13.
TEST(InstalmentSplit, MoreInstalmentsThanDayFieldsAreRefused) {
  EXPECT_FALSE(core::SplitIntoInstalments(100, terms(13, {}), QDate(2026, 3, 1)).has_value());
  EXPECT_TRUE(core::SplitIntoInstalments(120, terms(12, {}), QDate(2026, 3, 1)).has_value());
}

}  // namespace
