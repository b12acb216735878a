#include "core/Errors.h"
#include "core/SqlText.h"

#include <gtest/gtest.h>

using namespace core;

TEST(SqlText, QuotesApostrophesAndTurnsStarsIntoWildcards) {
  EXPECT_EQ(QuoteSql("l'Aquila"), "l''Aquila");
  EXPECT_EQ(QuoteSql("''"), "''''");
  EXPECT_EQ(QuoteSql(""), "");
  EXPECT_EQ(SqlLikePattern("*rossi*"), "%rossi%");
  EXPECT_EQ(SqlLikePattern("d'*"), "d''%");
}

TEST(SqlText, QuotingRefusesANulInItalian) {
  for (const QString& text : {QString(QChar(u'\0')), QStringLiteral("Ros") + QChar(u'\0') + QStringLiteral("si")}) {
    try {
      QuoteSql(text);
      ADD_FAILURE() << "quoted";
    } catch (const ConversionError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("carattere nullo"))) << e.message().toStdString();
    }
  }
  // Other control characters stand in a literal as they are.
  EXPECT_EQ(QuoteSql(QStringLiteral("a\tb\x01'")), QStringLiteral("a\tb\x01''"));
}

TEST(SqlText, DateToSqlTextWritesMonthDayYearWithoutLeadingZeros) {
  struct Case { const char* text; const char* sql; };
  const Case cases[] = {
      {"05/03/2024", "3/5/2024"},  {"31/12/2023 10:15", "12/31/2023"},
      {"1/1/2000", "1/1/2000"},    {"29/02/2024 23:59:59", "2/29/2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToSqlText(c.text), c.sql) << c.text;
}

TEST(SqlText, DateToSqlTextRefusesTextThatIsNoDate) {
  for (const char* bad : {"", "31/02/2024", "2024-03-05", "domani"}) {
    EXPECT_THROW(DateToSqlText(bad), ConversionError) << bad;
  }
}
