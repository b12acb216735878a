// Jet's values at the edges of their types, read directly and through a
// sub-select (as a saved query read as a table is): yes/no values as -1 and
// 0, Jet's functions and operators past the range of the whole numbers they
// take, each with the value or the error Jet gives.
#include "platform/archive/AccessSql.h"
#include "platform/archive/tests/SqlTestDb.h"

#include <gtest/gtest.h>

using namespace archive;
using sqltest::JetDb;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

struct Case {
  const char* expression;
  const char* value;  // as SQLite gives it; nullptr: refused
  const char* error;  // part of the refusal's message
};

class JetEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    db.exec(q("CREATE TABLE Uno (N LONG)"));
    db.exec(q("INSERT INTO Uno (N) VALUES (7)"));
  }

  // The expression's value read directly and through a sub-select, each
  // checked against the case.
  void expectJetValues(const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const Case& c = cases[i];
      const QString expression = q(c.expression);
      for (const QString& statement :
           {QStringLiteral("SELECT %1 AS x FROM Uno").arg(expression),
            QStringLiteral("SELECT x FROM (SELECT %1 AS x FROM Uno)").arg(expression)}) {
        SCOPED_TRACE(statement.toStdString());
        try {
          const std::string value = db.value(statement);
          if (c.value) EXPECT_EQ(value, c.value);
          else ADD_FAILURE() << "gave " << value << ", Jet refuses it";
        } catch (const ArchiveError& e) {
          if (c.value) ADD_FAILURE() << e.what();
          else EXPECT_TRUE(e.message().contains(q(c.error))) << e.what();
        }
      }
    }
  }

  JetDb db;
};

TEST_F(JetEdges, YesNoValuesAreMinusOneThroughSubSelectsToo) {
  const Case cases[] = {
      {"(N > 5)", "-1", nullptr},
      {"N > 5", "-1", nullptr},
      {"Not 0", "-1", nullptr},
      {"Null Is Null", "-1", nullptr},
      {"Not (N > 5)", "0", nullptr},
      {"(N > 5) And (N < 10)", "-1", nullptr},
      {"N Between 1 And 9", "-1", nullptr},
      {"CBool(N)", "-1", nullptr},
      {"IsNull(Null)", "-1", nullptr},
  };
  expectJetValues(cases, std::size(cases));
  db.exec(q("INSERT INTO Uno (N) VALUES (9)"));
  db.exec(q("INSERT INTO Uno (N) VALUES (3)"));
  // A saved query summing flags over another query counts with Jet's sign.
  EXPECT_EQ(db.value(q("SELECT Sum(x) FROM (SELECT (N > 5) AS x FROM Uno)")), "-2");
  EXPECT_EQ(db.value(q("SELECT Sum(x) FROM (SELECT * FROM (SELECT N > 5 AS x FROM Uno))")), "-2");
  // The members of a UNION, a subquery and an INSERT's source alike.
  EXPECT_EQ(db.rows(q("SELECT x FROM (SELECT (N > 5) AS x FROM Uno WHERE N = 7 UNION ALL SELECT Not 0 FROM Uno "
                      "WHERE N = 9) ORDER BY x")),
            (std::vector<std::string>{"-1", "-1"}));
  EXPECT_EQ(db.value(q("SELECT Count(*) FROM Uno WHERE -1 IN (SELECT (N > 5) FROM Uno)")), "3");
  db.exec(q("CREATE TABLE Conti (V LONG)"));
  db.exec(q("INSERT INTO Conti (V) SELECT N > 5 FROM Uno WHERE N = 7"));
  EXPECT_EQ(db.value(q("SELECT V FROM Conti")), "-1");
}

TEST_F(JetEdges, DatesPastJetsRangeAreRefused) {
  const Case cases[] = {
      {"DateAdd('yyyy', 9000, #1/1/2024#)", nullptr, "fuori dall'intervallo delle date"},
      {"DateAdd('yyyy', 7975, #1/1/2024#)", "9999-01-01 00:00:00", nullptr},
      {"DateAdd('yyyy', -1924, #1/1/2024#)", "0100-01-01 00:00:00", nullptr},
      {"DateAdd('yyyy', -1925, #1/1/2024#)", nullptr, "fuori dall'intervallo delle date"},
      {"DateAdd('d', 1E10, #1/1/2024#)", nullptr, "Overflow (DateAdd)"},
      {"DateAdd('d', 2147483648, #1/1/2024#)", nullptr, "Overflow (DateAdd)"},
      {"DateAdd('d', -2147483648, #1/1/2024#)", nullptr, "fuori dall'intervallo delle date"},
      {"DateAdd('q', 1E9, #1/1/2024#)", nullptr, "fuori dall'intervallo delle date"},
      {"DateAdd('m', -2147483648, #1/1/2024#)", nullptr, "fuori dall'intervallo delle date"},
      {"DateAdd('h', 2147483647, #1/1/2024#)", nullptr, "fuori dall'intervallo delle date"},
      {"DateAdd('s', 2147483647, #1/1/2024#)", "2092-01-19 03:14:07", nullptr},
      {"DateAdd('d', 1.9, #1/1/2024#)", "2024-01-02 00:00:00", nullptr},
      {"DateSerial(2024, -2147483648, 1)", nullptr, "Overflow (DateSerial)"},
      {"DateSerial(2024, 1, -2147483648)", nullptr, "Overflow (DateSerial)"},
      {"DateSerial(2024, 32768, 1)", nullptr, "Overflow (DateSerial)"},
      {"DateSerial(2024, 32767, 1)", "4754-07-01 00:00:00", nullptr},
      {"DateSerial(2024, -32768, 1)", nullptr, "fuori dall'intervallo delle date"},
      {"DateSerial(2024, 1, 32767)", "2113-09-17 00:00:00", nullptr},
      {"DateSerial(9999, 12, 32)", nullptr, "fuori dall'intervallo delle date"},
      {"DateSerial(2024, 2, 30)", "2024-03-01 00:00:00", nullptr},
      {"DateDiff('s', #1/1/2024#, #1/19/2092 3:14:07#)", "2147483647", nullptr},
      {"DateDiff('s', #1/1/1900#, #12/31/9999#)", nullptr, "Overflow (DateDiff)"},
      {"#1/1/2024# + 1E10", nullptr, "fuori dall'intervallo delle date"},
      {"#12/31/9999# + 1", nullptr, "fuori dall'intervallo delle date"},
      {"#12/31/9999# - 1", "9999-12-30 00:00:00", nullptr},
      {"#12/31/9999# + 1 - 1", nullptr, "fuori dall'intervallo delle date"},
  };
  expectJetValues(cases, std::size(cases));
}

TEST_F(JetEdges, ValReadsHexadecimalAndOctalAsJetDoes) {
  const Case cases[] = {
      {"Val('&H1F')", "31", nullptr},
      {"Val(' & h 1f ')", "31", nullptr},
      {"Val('&O17')", "15", nullptr},
      {"Val('&o8')", "0", nullptr},
      {"Val('&H7FFF')", "32767", nullptr},
      {"Val('&H8000')", "-32768", nullptr},
      {"Val('&HFFFF')", "-1", nullptr},
      {"Val('&H10000')", "65536", nullptr},
      {"Val('&HFFFFFFFF')", "-1", nullptr},
      {"Val('&H1FG')", "31", nullptr},
      {"Val('&H100000000')", nullptr, "Overflow (Val)"},
      {"Val('&O177777')", "-1", nullptr},
      {"Val('1E400')", nullptr, "Overflow (Val)"},
      {"Val('12.5abc')", "12.5", nullptr},
  };
  expectJetValues(cases, std::size(cases));
}

TEST_F(JetEdges, WholeNumberArgumentsPastTheirTypeAreJetsOverflow) {
  const Case cases[] = {
      {"Left('abc', 1E300)", nullptr, "Overflow (Left)"},
      {"Left('abc', 2147483648)", nullptr, "Overflow (Left)"},
      {"Left('abc', 2147483647)", "abc", nullptr},
      {"Left('abc', 1.5)", "ab", nullptr},
      {"Left('abc', -1)", nullptr, "Chiamata di routine o argomento non validi (Left)"},
      {"Right('abc', 1E300)", nullptr, "Overflow (Right)"},
      {"Mid('abc', 1E300)", nullptr, "Overflow (Mid)"},
      {"Mid('abc', 2, 1E300)", nullptr, "Overflow (Mid)"},
      {"Mid('abc', 2147483647)", "", nullptr},
      {"Space(1E300)", nullptr, "Overflow (Space)"},
      {"String(1E300, 'a')", nullptr, "Overflow (String)"},
      {"String(2, 1E300)", nullptr, "Overflow (String)"},
      {"String(2, 321)", "AA", nullptr},
      {"InStr(1E300, 'abc', 'b')", nullptr, "Overflow (InStr)"},
      {"InStr(2147483647, 'abc', 'b')", "0", nullptr},
      {"InStr(1, 'abc', 'B', 1E300)", nullptr, "Overflow (InStr)"},
      {"StrComp('a', 'A', -2147483649)", nullptr, "Overflow (StrComp)"},
      {"Chr(1E300)", nullptr, "Overflow (Chr)"},
      {"Chr(65.6)", "B", nullptr},
      {"Round(1.5, 1E300)", nullptr, "Overflow (Round)"},
      {"Round(1.25, 400)", "1.25", nullptr},
      {"CInt(32767.5)", nullptr, "Overflow (CInt)"},
      {"CInt(-32768.5)", "-32768", nullptr},
      {"CLng(2147483647.5)", nullptr, "Overflow (CLng)"},
      {"CLng(2147483646.5)", "2147483646", nullptr},
      {"CLng(-2147483648.5)", "-2147483648", nullptr},
      {"CLng(-1E300)", nullptr, "Overflow (CLng)"},
      {"CSng(1E300)", nullptr, "Overflow (CSng)"},
      {"CCur(1E300)", nullptr, "Overflow (CCur)"},
      {"CCur(922337203685477)", "922337203685477", nullptr},
      {"Int(-1E300) < 0", "-1", nullptr},
      {"Fix(1E300) > 0", "-1", nullptr},
  };
  expectJetValues(cases, std::size(cases));
}

TEST_F(JetEdges, ArithmeticPastTheIntegersGoesOnInFloatingPoint) {
  const Case cases[] = {
      {"9223372036854775807 + 1 > 0", "-1", nullptr},
      {"9223372036854775807 + 1", "9.22337203685478e+18", nullptr},
      {"-9223372036854775807 - 2 < 0", "-1", nullptr},
      {"9223372036854775807 - -1 > 0", "-1", nullptr},
      {"9223372036854775807 + 1 - 1 > 0", "-1", nullptr},
      {"Abs(-9223372036854775807 - 1)", "9.22337203685478e+18", nullptr},
      {"9223372036854775807 * 2 > 0", "-1", nullptr},
      {"-(-9223372036854775807 - 1) > 0", "-1", nullptr},
      {"('-1' & String(300, '0')) + 1 < 0", "-1", nullptr},
      {"('1' & String(300, '0')) - 1 > 0", "-1", nullptr},
      {"2147483647 Mod 2", "1", nullptr},
      {"1E10 Mod 3", nullptr, "Overflow (Mod)"},
      {"5 Mod 1E10", nullptr, "Overflow (Mod)"},
      {"2147483647.5 \\ 1", nullptr, "Overflow (\\)"},
      {"-2147483648 \\ -1", nullptr, "Overflow (\\)"},
      {"-2147483648 \\ 1", "-2147483648", nullptr},
      {"7 \\ 0", nullptr, "Divisione per zero"},
      {"10 ^ 400", nullptr, "Overflow (^)"},
      {"'a' - 1", nullptr, "Tipo non corrispondente (-)"},
  };
  expectJetValues(cases, std::size(cases));
}

}  // namespace
