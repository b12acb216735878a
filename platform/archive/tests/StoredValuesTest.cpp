// Values stored into columns of every kind by the ways that do not name
// the value a statement's VALUES or SET gives: a truth value in brackets
// assigned by SET, a column's DEFAULT, a field set as the windows set it.
// Each is stored, or refused naming the column, as the same value written
// by INSERT ... VALUES is.
#include "platform/archive/tests/QueryTestSupport.h"

#include <array>
#include <optional>

using namespace archive;
using archivetest::ArchiveTest;

namespace {

// The value of every row of a query's first column as the user reads it,
// "|" between rows, "Null" for no value.
std::string valuesOf(Connection& db, const QString& sql) {
  Query q(&db);
  q.setSql(sql);
  q.open();
  QStringList values;
  for (q.first(); !q.eof(); q.next()) values << (q.field(0).isNull() ? QStringLiteral("Null") : q.field(0).asString());
  return values.join(u'|').toStdString();
}

// The message of the refusal of a statement; empty when it ran.
QString refusalOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ArchiveError& e) {
    return e.message();
  }
  return {};
}

// ------------------------------------------------------- SET x = (a > b) And ...

// A table of every kind over three rows whose Rid is 0, 2 and Null, and a
// table to join with, one row for each of them.
class BracketedTruth : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    db->execute(QStringLiteral("CREATE TABLE S (Id COUNTER, Rid LONG, Colli BYTE, Pezzi SHORT, Lo LONG, Peso SINGLE, "
                               "Km DOUBLE, Importo CURRENCY, Dt DATETIME, Yn YESNO, Tx TEXT(10))"));
    db->execute(QStringLiteral("CREATE TABLE T (Id COUNTER, Soglia LONG)"));
    for (const char* rid : {"0", "2", "Null"}) {
      db->execute(QStringLiteral("INSERT INTO S (Rid) VALUES (%1)").arg(QLatin1String(rid)));
      db->execute(QStringLiteral("INSERT INTO T (Soglia) VALUES (1)"));
    }
  }
};

// A comparison in brackets before And, Or and Not, assigned by SET, is
// Jet's -1 in every kind of column, on every form of UPDATE, as the same
// expression written in one more bracket is.
TEST_F(BracketedTruth, IsStoredAsJetsTrueInEveryKindAndEveryUpdate) {
  struct Case {
    const char* value;  // %1 the threshold, 1 or the joined table's Soglia
    std::array<std::optional<int>, 3> jet;  // for Rid 0, 2, Null
  };
  const Case cases[] = {
      {"(Rid > %1) And True", {0, -1, std::nullopt}},
      {"(Rid > %1) And (Rid < 5)", {0, -1, std::nullopt}},
      {"(Rid > %1) Or (Rid < 0)", {0, -1, std::nullopt}},
      {"(Rid > %1) Or True", {-1, -1, -1}},
      {"(Rid > %1) And Not (Rid > 5)", {0, -1, std::nullopt}},
      {"(Rid > %1) And True Or False", {0, -1, std::nullopt}},
      {"((Rid > %1) And True)", {0, -1, std::nullopt}},
      {"0 + (Rid > %1) And True", {0, -1, std::nullopt}},
      {"(Rid > %1)", {0, -1, std::nullopt}},
      {"(Rid > %1) = True", {0, -1, std::nullopt}},
  };
  struct Update {
    const char* statement;  // %1 the column, %2 the value
    const char* threshold;
  };
  const Update updates[] = {
      {"UPDATE S SET %1 = %2", "1"},
      {"UPDATE S SET S.%1 = %2 WHERE Id > 0", "1"},
      {"UPDATE S SET Tx = 'x', %1 = %2", "1"},
      {"UPDATE S SET %1 = %2, Tx = 'x'", "1"},
      {"UPDATE S INNER JOIN T ON S.Id = T.Id SET S.%1 = %2", "T.Soglia"},
      {"UPDATE S INNER JOIN T ON S.Id = T.Id SET %1 = %2, Tx = 'x'", "T.Soglia"},
  };
  // How each kind of column stores -1, 0 and Null; nullptr: -1 is past it.
  struct Kind {
    const char* column;
    const char* minusOne;
    const char* zero;
    const char* null;
  };
  const Kind kinds[] = {
      {"Colli", nullptr, "0", "Null"},
      {"Pezzi", "-1", "0", "Null"},
      {"Lo", "-1", "0", "Null"},
      {"Peso", "-1", "0", "Null"},
      {"Km", "-1", "0", "Null"},
      {"Importo", "-1", "0", "Null"},
      {"Dt", "29/12/1899", "00:00:00", "Null"},  // day 0 shows as a time of day
      {"Yn", "True", "False", "False"},
  };
  for (const Update& u : updates) {
    for (const Case& c : cases) {
      const QString value = QString::fromUtf8(c.value).arg(QLatin1String(u.threshold));
      for (const Kind& k : kinds) {
        const QString column = QString::fromUtf8(k.column);
        const QString statement = QString::fromUtf8(u.statement).arg(column, value);
        SCOPED_TRACE(statement.toStdString());
        db->execute(QStringLiteral("UPDATE S SET %1 = Null, Tx = Null").arg(column));
        const std::string before = valuesOf(*db, QStringLiteral("SELECT %1 FROM S ORDER BY Id").arg(column));
        bool pastTheKind = false;
        QStringList expected;
        for (const std::optional<int>& jet : c.jet) {
          const char* stored = !jet ? k.null : *jet == -1 ? k.minusOne : k.zero;
          pastTheKind = pastTheKind || !stored;
          expected << QString::fromUtf8(stored ? stored : "");
        }
        const QString refusal = refusalOf([&] { db->execute(statement); });
        const std::string after = valuesOf(*db, QStringLiteral("SELECT %1 FROM S ORDER BY Id").arg(column));
        if (pastTheKind) {
          EXPECT_TRUE(refusal.startsWith(QStringLiteral("Overflow: il valore -1 "))) << refusal.toStdString();
          EXPECT_TRUE(refusal.contains(QStringLiteral("per il campo '%1'").arg(column))) << refusal.toStdString();
          EXPECT_EQ(after, before);
        } else {
          EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
          EXPECT_EQ(after, expected.join(u'|').toStdString());
        }
      }
    }
  }
}

}  // namespace
