/*
 * Fills a check list with lines made of a shown text, a bar and a hidden part, then checks how
 * they read back, how they are ticked and where they are drawn. The layout case shows the list and
 * lets events run first, because it measures real positions.
 */
#include "platform/forms/CheckListBox.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(CheckListBox, ShowsThePartBeforeTheBarAndGivesTheWholeLineBack) {
  forms::CheckListBox list;
  list.resize(600, 200);
  list.addItem(QStringLiteral("   Rossi Srl|12"));
  // The last bar is the one that splits, so a name may contain bars itself.
  list.addItem(QStringLiteral("   D'Amico | Figli|7"));
  list.addItem(QStringLiteral("senza id"));
  ASSERT_EQ(list.count(), 3);
  // The class has its own item(), which returns the whole line as a string; the base class name is
  // needed to reach the widget item.
  EXPECT_EQ(list.QListWidget::item(0)->text(), QStringLiteral("   Rossi Srl"));
  EXPECT_EQ(list.QListWidget::item(1)->text(), QStringLiteral("   D'Amico | Figli"));
  EXPECT_EQ(list.item(1), QStringLiteral("   D'Amico | Figli|7"));
  EXPECT_EQ(forms::HiddenPart(list.item(0)), QStringLiteral("12"));
  EXPECT_EQ(forms::HiddenPart(list.item(1)), QStringLiteral("7"));
  EXPECT_EQ(forms::HiddenPart(list.item(2)), QString());
  EXPECT_EQ(forms::ShownPart(list.item(2)), QStringLiteral("senza id"));
  // An index past the end gives an empty string.
  EXPECT_EQ(list.item(9), QString());

  EXPECT_EQ(list.checkedCount(), 0);
  list.checkAll(true);
  EXPECT_EQ(list.checkedCount(), 3);
  list.setChecked(1, false);
  EXPECT_TRUE(list.checked(0));
  EXPECT_FALSE(list.checked(1));
  list.checkAll(false);
  EXPECT_EQ(list.checkedCount(), 0);
}

TEST(CheckListBox, DrawsThreeColumnsAcrossItsWidth) {
  forms::CheckListBox list;
  list.resize(600, 120);
  list.show();
  for (int i = 0; i < 30; ++i) list.addItem(QStringLiteral("Cliente %1|%1").arg(i));
  QApplication::processEvents();
  const int width = list.gridSize().width();
  // The few pixels of tolerance leave room for a width that does not divide by three.
  EXPECT_NEAR(width * 3, list.viewport()->width(), 6);
  // The lines fill a column from the top and go on in the next one.
  const QRect first = list.visualItemRect(list.QListWidget::item(0));
  const QRect second = list.visualItemRect(list.QListWidget::item(1));
  EXPECT_EQ(first.left(), second.left());
  EXPECT_GT(second.top(), first.top());
  const QRect last = list.visualItemRect(list.QListWidget::item(29));
  EXPECT_GT(last.left(), first.left());
}

}  // namespace
