// The quick search's SQL: the mode's condition, one condition per filled
// box, "*" alone and partial dates adding nothing, "Colli" as a number.

#include "runs/QuickSearchSql.h"

#include <gtest/gtest.h>

namespace {

using runs::BuildQuickSearchSql;
using runs::QuickSearchBoxes;

// Returns the SQL from its "Where" on, so the cases compare conditions without the select list and
// joins. Without a "Where", indexOf gives -1 and mid returns the whole text, which then shows in
// the failed comparison. The 2025 range shows up only when historic is true.
QString where(const QuickSearchBoxes& boxes, bool historic = false) {
  const runs::QuickSearchSql s = BuildQuickSearchSql(boxes, historic, QStringLiteral("01/01/2025"),
                                                     QStringLiteral("31/12/2025"));
  EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
  return s.sql.mid(s.sql.indexOf(QStringLiteral("Where")));
}

TEST(QuickSearchSql, EmptyBoxesListTheCurrentShipmentsOrTheHistoricRange) {
  EXPECT_EQ(where({}), QStringLiteral("Where Spedizioni.Storico=false"));
  // Day/month/year boxes come out month/day/year between # signs; 23.59.59 keeps the whole last
  // day in the range.
  EXPECT_EQ(where({}, true), QStringLiteral("Where Spedizioni.Data_Bolla_Fattura >=#1/1/2025# and "
                                            "Spedizioni.Data_Bolla_Fattura <= #12/31/2025 23.59.59#"));
  const runs::QuickSearchSql s = BuildQuickSearchSql({}, false, {}, {});
  // An inner join would drop shipments that have no customer or bordereau.
  EXPECT_TRUE(s.sql.contains(QStringLiteral("LEFT JOIN Clienti")));
  EXPECT_TRUE(s.sql.contains(QStringLiteral("LEFT JOIN Borderau")));
}

TEST(QuickSearchSql, EachFilledBoxAddsItsConditionAndStarAloneNothing) {
  QuickSearchBoxes b;
  b.customer = QStringLiteral("*");
  // The quote is doubled and the inner star becomes %, inside a pair of % that matches anywhere:
  // '%D''A%1%'.
  b.shipment = QStringLiteral("D'A*1");
  // The barcode is compared with =, so its star stays a plain character.
  b.barcode = QStringLiteral("80*");
  b.packages = QStringLiteral(" 3 ");
  b.deliveredFrom = QStringLiteral("05/03/2026");
  b.deliveredTo = QStringLiteral("06/03/2   ");
  EXPECT_EQ(where(b), QStringLiteral("Where Spedizioni.Storico=false and Spedizioni.Codice like '%D''A%1%' and "
                                     "Spedizioni.Colli = 3 and Spedizioni.CodiceBarre = '80*' and DataConsegna >= "
                                     "#3/5/2026#"));
  b.deliveredTo = QStringLiteral("06/03/2026");
  EXPECT_TRUE(where(b).endsWith(QStringLiteral("DataConsegna >= #3/5/2026# and DataConsegna <= #3/6/2026 23.59.59#")))
      << where(b).toStdString();
}

TEST(QuickSearchSql, PackagesThatAreNotAWholeNumberStopTheSearch) {
  // Two spaces are refused too, while a box left empty is no error and adds no condition.
  for (const char* text : {"3 or 1=1", "2.5", "  ", "x"}) {
    QuickSearchBoxes b;
    b.packages = QString::fromLatin1(text);
    const runs::QuickSearchSql s = BuildQuickSearchSql(b, false, {}, {});
    EXPECT_TRUE(s.sql.isEmpty()) << text;
    EXPECT_FALSE(s.error.isEmpty()) << text;
  }
}

}  // namespace
