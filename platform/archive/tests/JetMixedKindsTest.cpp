// Numeric texts and choices of values of mixed kinds as Jet computes them:
// a sign before a text, a text in + - *, the kind of an IIf, Nz or CASE
// with a text or an unknown value among its values, a choice of text
// columns compared without case, and a value of a branch not taken never
// computed. Each answer is Jet's, read directly, through a sub-select and
// through a saved query as the programs wrap one.
#include "platform/archive/tests/QueryTestSupport.h"

#include <span>

using namespace archive;
using archivetest::ArchiveTest;

namespace {

struct Case {
  const char* statement;
  const char* answer;  // the first column of every row, "|" between rows; nullptr: refused
  const char* error;   // part of the refusal's message
};

class JetMixedKinds : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    db->execute(QStringLiteral("CREATE TABLE R (Id COUNTER, W TEXT(10), N LONG, D DOUBLE, C CURRENCY, T TEXT(20), "
                               "U TEXT(20))"));
    for (const char* row : {"'2,5', 7, Null, Null, 'Verdi', Null", "'2,5', -3, Null, Null, 'bianchi', 'Gialli'",
                            "Null, Null, -0.5, Null, 'Rossi', Null", "'0,75', 0, Null, -2.25, 'ROSSI', Null",
                            "'1', 12, Null, Null, 'a', Null", "'3', -7, Null, Null, 'Neri', 'AB'"})
      db->execute(QStringLiteral("INSERT INTO R (W, N, D, C, T, U) VALUES (%1)").arg(QString::fromUtf8(row)));
  }

  // Every row's first value as the user reads it.
  std::string answer(const QString& statement) {
    Query q(db.get());
    q.setSql(statement);
    q.open();
    QStringList values;
    for (q.first(); !q.eof(); q.next()) values << q.field(0).asString();
    return values.join(u'|').toStdString();
  }

  void expectAnswers(std::span<const Case> cases) {
    for (const Case& c : cases) {
      const QString statement = QString::fromUtf8(c.statement);
      for (const QString& form : {statement, QStringLiteral("SELECT * FROM (%1)").arg(statement),
                                  QStringLiteral("Select * from (%1;)").arg(statement)}) {
        SCOPED_TRACE(form.toStdString());
        try {
          const std::string value = answer(form);
          if (c.answer) EXPECT_EQ(value, c.answer);
          else ADD_FAILURE() << "gave " << value << ", Jet refuses it";
        } catch (const ArchiveError& e) {
          if (c.answer) ADD_FAILURE() << e.what();
          else EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.what();
        }
      }
    }
  }
};

// A minus is one of Jet's operators: a numeric text counts as its number,
// any other text is refused.
TEST_F(JetMixedKinds, ASignBeforeATextTakesItsNumberOrIsRefused) {
  const Case cases[] = {
      {"SELECT -'2,5' AS x FROM R WHERE Id = 1", "-2,5", nullptr},
      {"SELECT -W AS x FROM R ORDER BY Id", "-2,5|-2,5||-0,75|-1|-3", nullptr},
      {"SELECT - -W AS x FROM R WHERE Id = 4", "0,75", nullptr},
      {"SELECT +-W AS x FROM R WHERE Id = 4", "-0,75", nullptr},
      {"SELECT 2 * -W AS x FROM R WHERE Id = 1", "-5", nullptr},
      {"SELECT N - -W AS x FROM R WHERE Id = 1", "9,5", nullptr},
      {"SELECT Sum(-'-1,5') AS x FROM R", "9", nullptr},
      {"SELECT Count(*) AS x FROM R WHERE -W < -2.2", "3", nullptr},
      {"SELECT -'abc' AS x FROM R WHERE Id = 1", nullptr, "Tipo non corrispondente"},
      {"SELECT -'12abc' AS x FROM R WHERE Id = 1", nullptr, "Tipo non corrispondente"},
      {"SELECT -T AS x FROM R WHERE Id = 1", nullptr, "Tipo non corrispondente"},
  };
  expectAnswers(cases);
}

// A numeric text in + - * is a number with its fraction, not a whole one.
TEST_F(JetMixedKinds, ANumericTextInArithmeticKeepsItsFraction) {
  const Case cases[] = {
      {"SELECT W + 1 AS x FROM R WHERE Id = 1", "3,5", nullptr},
      {"SELECT '2,5' + 1 AS x FROM R WHERE Id = 1", "3,5", nullptr},
      {"SELECT W * 3 AS x FROM R WHERE Id = 1", "7,5", nullptr},
      {"SELECT 1 - W AS x FROM R WHERE Id = 4", "0,25", nullptr},
      {"SELECT Max(N * W) AS x FROM R", "17,5", nullptr},
      {"SELECT Min(3 - '2,5') AS x FROM R", "0,5", nullptr},
  };
  expectAnswers(cases);
}

// An IIf, Nz or CASE of a text and a number, or of a value whose kind the
// statement does not tell beside an amount, gives each value as it is.
TEST_F(JetMixedKinds, AChoiceOfATextOrAnUnknownValueGivesEachValueAsItIs) {
  const Case cases[] = {
      {"SELECT Nz(N, IIf(N > 100, 'x', D)) AS x FROM R WHERE Id = 3", "-0,5", nullptr},
      {"SELECT Nz(Len(Null), CASE WHEN N > 100 THEN 'x' ELSE C END) AS x FROM R WHERE Id = 4", "-2,25", nullptr},
      {"SELECT IIf(N > 100, 'x', D) AS x FROM R WHERE Id = 3", "-0,5", nullptr},
      {"SELECT IIf(N < 0, (SELECT Max(D) / 3 FROM R), C) AS x FROM R WHERE Id = 2", "-0,166666666666667", nullptr},
      {"SELECT IIf(N < 0, 1 / 7 * (Len(U) \\ 6), C) AS x FROM R WHERE Id = 2", "0,142857142857143", nullptr},
      {"SELECT Sum(CASE WHEN N < 0 THEN 1 / 7 * (Len(U) \\ 6) ELSE C END) AS x FROM R", "-2,10714285714286",
       nullptr},
  };
  expectAnswers(cases);
}

// A choice made only of text columns compares as the columns do, without
// case: in DISTINCT, UNION, Min and Max.
TEST_F(JetMixedKinds, AChoiceOfTextColumnsComparesWithoutCase) {
  const Case cases[] = {
      {"SELECT Count(*) AS x FROM (SELECT DISTINCT Nz(U, T) FROM R)", "5", nullptr},
      {"SELECT Count(*) AS x FROM (SELECT DISTINCT IIf(Id > 0, T, U) FROM R)", "5", nullptr},
      {"SELECT Count(*) AS x FROM (SELECT DISTINCT CASE WHEN Id > 0 THEN T ELSE U END FROM R)", "5", nullptr},
      {"SELECT Count(*) AS x FROM (SELECT IIf(Id > 0, T, U) AS v FROM R UNION SELECT IIf(Id > 0, T, U) FROM R)", "5",
       nullptr},
      {"SELECT Max(IIf(Id > 0, T, U)) AS x FROM R", "Verdi", nullptr},
      {"SELECT Max(CASE WHEN Id > 0 THEN T ELSE U END) AS x FROM R", "Verdi", nullptr},
      {"SELECT Min(Nz(U, T)) AS x FROM R", "a", nullptr},
      {"SELECT Min(IIf(Id > 0, Nz(U, T), U)) AS x FROM R", "a", nullptr},
  };
  expectAnswers(cases);
}

// Only the branch taken is computed: a constant that would raise in a
// branch not taken, compared, raises nothing.
TEST_F(JetMixedKinds, ABranchNotTakenIsNeverComputed) {
  const Case cases[] = {
      {"SELECT CASE WHEN N > 100 THEN 1 / 0 <= IIf(1 > 0, 3, 3) END AS x FROM R WHERE Id = 1", "", nullptr},
      {"SELECT IIf(N > 100, 1 / 0 <= IIf(1 > 0, 3, 3), Null) AS x FROM R WHERE Id = 1", "", nullptr},
      {"SELECT IIf(N > 100, Left('abc', -1) = Chr(65), 0) AS x FROM R WHERE Id = 1", "0", nullptr},
      {"SELECT Nz(N, 1 / 0 <= IIf(1 > 0, 3, 3)) AS x FROM R WHERE Id = 1", "7", nullptr},
      {"SELECT Count(*) AS x FROM R WHERE IIf(N > 100, 1 / 0 <= IIf(1 > 0, 3, 3), N > 0)", "2", nullptr},
  };
  expectAnswers(cases);
}

}  // namespace
