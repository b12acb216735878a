/*
 * Checks the text that goes into SQL statements and list filters: quoted literals, LIKE patterns,
 * dates and the conditions built from them. The plain string functions are compared with literal
 * results, while the pattern and date-range tests run their text against a temporary archive and
 * compare the rows found, so the escaping is judged by the engine that reads it. The typed-date
 * test changes the time zone of the whole process and puts it back before it judges the error
 * messages.
 */
#include "core/Errors.h"
#include "core/FilterConditions.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace core;

TEST(SqlText, QuotesApostrophesAndTurnsStarsIntoWildcards) {
  // QuoteSql doubles each apostrophe but adds no enclosing quotes; the statement around it must
  // supply them.
  EXPECT_EQ(QuoteSql("l'Aquila"), "l''Aquila");
  EXPECT_EQ(QuoteSql("''"), "''''");
  EXPECT_EQ(QuoteSql(""), "");
  EXPECT_EQ(SqlLikePattern("*rossi*"), "%rossi%");
  // The pattern comes back with its apostrophe already doubled, so it goes straight between the
  // quotes of a literal; quoting it again would double it twice.
  EXPECT_EQ(SqlLikePattern("d'*"), "d''%");
}

// A box's text in a LIKE condition on the archive: "*" is the one
// wildcard; "_", "%", "[" and "]" as typed match themselves.
TEST(SqlText, ALikePatternMatchesTheTypedWildcardsOfTheArchiveAsThemselves) {
  testsupport::TempArchive archive;
  // The names come in near pairs so that a wildcard left active shows up as an extra row: a live
  // "_" in "Rossi_" would also find Rossi1 and RossiA, a live "%" in "100%" would find 1000
  // Trasporti, and "[Magazzino]" read as a set of letters would find "M".
  for (const char* name : {"Rossi_1", "Rossi1", "RossiA", "100% Trasporti", "1000 Trasporti", "[Magazzino] Nord",
                           "Magazzino Sud", "M", "consegna_ok", "consegnato", "D'Angelo"})
    archive::Execute(archive.connection(), QStringLiteral("INSERT INTO Clienti (Cliente) VALUES (?)"),
                     {QString::fromUtf8(name)});
  struct Case {
    const char* typed;
    QStringList found;
  };
  // Expected names stand in the order of the query's ORDER BY. "Ross*1" becomes %Ross%1% and finds
  // Rossi1 and Rossi_1, but not RossiA.
  const Case cases[] = {
      {"Rossi_", {"Rossi_1"}},
      {"100%", {"100% Trasporti"}},
      {"[Magazzino]", {"[Magazzino] Nord"}},
      {"Magazzino]", {"[Magazzino] Nord"}},
      {"[M", {"[Magazzino] Nord"}},
      {"consegna_", {"consegna_ok"}},
      {"Ross*1", {"Rossi1", "Rossi_1"}},
      {"*ino*", {"[Magazzino] Nord", "Magazzino Sud"}},
      {"D'A", {"D'Angelo"}},
  };
  for (const Case& c : cases) {
    archive::Query q(&archive.connection());
    q.setSql(QStringLiteral("SELECT Cliente FROM Clienti WHERE Cliente like '%") +
             SqlLikePattern(QString::fromUtf8(c.typed)) + QStringLiteral("%' ORDER BY Cliente"));
    q.open();
    QStringList found;
    for (q.first(); !q.eof(); q.next()) found << q.field(0).asString();
    EXPECT_EQ(found, c.found) << c.typed;
  }
}

TEST(SqlText, QuotingRefusesANulInItalian) {
  for (const QString& text : {QString(QChar(u'\0')), QStringLiteral("Ros") + QChar(u'\0') + QStringLiteral("si")}) {
    try {
      QuoteSql(text);
      // Reached only if the NUL was accepted; without this line a missing exception would pass
      // unnoticed.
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
  // Input is day first and output month first, so 05/03/2024 becomes 3/5/2024. A time of day is
  // dropped.
  const Case cases[] = {
      {"05/03/2024", "3/5/2024"},  {"31/12/2023 10:15", "12/31/2023"},
      {"1/1/2000", "1/1/2000"},    {"29/02/2024 23:59:59", "2/29/2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToSqlText(c.text), c.sql) << c.text;
}

TEST(SqlText, DateToSqlTextRefusesTextThatIsNoDate) {
  // 31/02/2024 has the right shape but is no real day, and a year-first date is refused rather
  // than guessed at.
  for (const char* bad : {"", "31/02/2024", "2024-03-05", "domani"}) {
    EXPECT_THROW(DateToSqlText(bad), ConversionError) << bad;
  }
}

// A typed filter date: taken as typed; refused naming the text, or naming
// the hour when it falls in the hour the clocks skip in Italy.
TEST(SqlText, ATypedDateInTheSkippedHourIsRefusedNamingIt) {
  // A null value means TZ was not set at all, which differs from set but empty; the restore below
  // relies on this to choose between unsetting and writing back.
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Rome");
  // The C library picks up a changed TZ here, hence the second call after the old value is back.
  tzset();
  // On this day Italian clocks go from 02:00 straight to 03:00, so 03:15 exists and 02:15 does
  // not. The blanks around the text are ignored.
  EXPECT_EQ(TypedDateTime(QStringLiteral(" 29/03/2026 03:15 ")), QDateTime(QDate(2026, 3, 29), QTime(3, 15)));
  QString skipped, bad;
  try {
    TypedDateTime(QStringLiteral("29/03/2026 02:15"));
  } catch (const ConversionError& e) {
    skipped = e.message();
  }
  try {
    TypedDateTime(QStringLiteral("31/02/2026"));
  } catch (const ConversionError& e) {
    bad = e.message();
  }
  if (zone.isNull()) qunsetenv("TZ");
  else qputenv("TZ", zone);
  tzset();
  EXPECT_TRUE(skipped.contains(QStringLiteral("l'ora 02:15 del 29/03/2026 non esiste"))) << skipped.toStdString();
  EXPECT_EQ(bad, QStringLiteral("'31/02/2026' non è una data valida"));
}

// The last day of a range counts whole: rows of 31/12/2027 at midnight, at
// 18:00 and at 23:59:59 are in, the first moment of the next day is out, in
// a statement and in a list's filter alike.
TEST(SqlText, AToDateTakesTheWholeOfItsLastDay) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  // One row before the last day, three within it and one at the first moment after it. A plain
  // "<=" against midnight would count 2 rows up to the day instead of 4.
  for (const char* moment : {"12/30/2027 9:00:00", "12/31/2027", "12/31/2027 18:00:00", "12/31/2027 23:59:59",
                             "1/1/2028"})
    c.execute(QStringLiteral("insert into finanzia (Data, Operazione) values (#%1#, 'x')").arg(QLatin1String(moment)));
  const QDate last(2027, 12, 31);
  const auto rows = [&](const QString& where) {
    return testsupport::StoredValue(c, QStringLiteral("select count(*) from finanzia where ") + where).toInt();
  };
  EXPECT_EQ(rows(UpToDayCondition(QStringLiteral("Data"), last, DateLiteral::Sql)), 4);
  EXPECT_EQ(rows(UpToDayCondition(QStringLiteral("Data"), QStringLiteral("31/12/2027"))), 4);
  EXPECT_EQ(rows(QStringLiteral("Data >= #12/31/2027# and ") +
                 UpToDayCondition(QStringLiteral("Data"), QStringLiteral("31/12/2027"))),
            3);
  // The second filter reaches the same upper limit through an ordinary "<=" condition, which must
  // also cover the whole day. Its lower bound drops the row of 30 December, so 3 rows remain
  // instead of 4; the ">=" in the text tells the two filters apart.
  for (const QString& filter :
       {UpToDayCondition(QStringLiteral("Data"), last, DateLiteral::Filter),
        JoinConditions({DateCondition(QStringLiteral("Data"), QStringLiteral(">="), QStringLiteral("31/12/2027")),
                        DateCondition(QStringLiteral("Data"), QStringLiteral("<="), QStringLiteral("31/12/2027"))})}) {
    archive::Query q(&c);
    q.setSql(QStringLiteral("select * from finanzia"));
    q.open();
    q.setFilter(filter);
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), filter.contains(u">=") ? 3 : 4) << filter.toStdString();
  }
}
