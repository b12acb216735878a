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

// A text beside a number compares as Jet compares them, never by the
// engine's order of kinds: read as a number in the workstation's format
// (decimal comma), or refused as "Tipo non corrispondente" when it is
// none; a text beside a date is read as a date. K's texts, in Id order:
// '2,5', '3', Null, '-1', '0', '10'.
class JetComparedKinds : public JetMixedKinds {
 protected:
  void SetUp() override {
    JetMixedKinds::SetUp();
    db->execute(QStringLiteral("CREATE TABLE K (Id COUNTER, W TEXT(10), L LONG, Dt DATETIME)"));
    db->execute(QStringLiteral("CREATE TABLE J (Id COUNTER, L LONG, D DOUBLE)"));
    for (const char* row : {"'2,5', 3, #6/30/2025#", "'3', 10, #12/31/2025#", "Null, Null, Null",
                            "'-1', -1, #12/31/2025 10:00:00#", "'0', 7, #1/1/2026#", "'10', 0, #3/15/2026#"})
      db->execute(QStringLiteral("INSERT INTO K (W, L, Dt) VALUES (%1)").arg(QString::fromUtf8(row)));
    db->execute(QStringLiteral("UPDATE K SET Dt = #2/1/2027# WHERE Id = 3"));
    for (const char* row : {"3, 2.5", "10, 0", "-1, 3", "7, Null"})
      db->execute(QStringLiteral("INSERT INTO J (L, D) VALUES (%1)").arg(QString::fromUtf8(row)));
  }
};

TEST_F(JetComparedKinds, ATextBesideANumberComparesAsItsNumber) {
  const Case cases[] = {
      // WHERE, a Null row neither true nor false.
      {"SELECT Count(*) AS x FROM K WHERE W > 5", "1", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W = 2.5", "1", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W < 2", "2", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE Not W < 2", "3", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE 5 < W", "1", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W <> 3", "4", nullptr},
      {"SELECT Id FROM K WHERE W >= L ORDER BY Id", "4|6", nullptr},
      {"SELECT Id FROM K WHERE W * 1 >= 3 ORDER BY Id", "2|6", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W > True", "4", nullptr},
      // Two constants.
      {"SELECT '10' = 10 AS x FROM K WHERE Id = 1", "-1", nullptr},
      {"SELECT '-1,5' <= 1 AS x FROM K WHERE Id = 1", "-1", nullptr},
      {"SELECT 9 < '10' AS x FROM K WHERE Id = 1", "-1", nullptr},
      // In and Between.
      {"SELECT Count(*) AS x FROM K WHERE 10 In ('10', '3')", "6", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W In (3, 10)", "2", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W Not In (3, 10)", "3", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE L In ('3', '7,0')", "2", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W Between 0 And 3", "3", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE W Not Between -1 And 2", "3", nullptr},
      // ON, a text column beside a Long and a Double.
      {"SELECT Count(*) AS x FROM K INNER JOIN J ON K.W = J.L", "3", nullptr},
      {"SELECT Count(*) AS x FROM J INNER JOIN K ON J.D = K.W", "3", nullptr},
      {"SELECT Count(*) AS x FROM K LEFT JOIN J ON K.W = J.L WHERE J.Id Is Null", "3", nullptr},
      // The select list, IIf, CASE and HAVING.
      {"SELECT W > 5 AS x FROM K ORDER BY Id", "0|0||0|0|-1", nullptr},
      {"SELECT IIf(W > 2, 'si', 'no') AS x FROM K ORDER BY Id", "si|si|no|no|no|si", nullptr},
      {"SELECT CASE WHEN W < 0 THEN 'meno' WHEN W >= 3 THEN 'più' END AS x FROM K ORDER BY Id", "|più||meno||più",
       nullptr},
      {"SELECT CASE W WHEN 3 THEN 'tre' WHEN 2.5 THEN 'due e mezzo' ELSE 'altro' END AS x FROM K ORDER BY Id",
       "due e mezzo|tre|altro|altro|altro|altro", nullptr},
      {"SELECT CASE L WHEN '3' THEN 'tre' ELSE 'altro' END AS x FROM K ORDER BY Id", "tre|altro|altro|altro|altro|altro",
       nullptr},
      {"SELECT Count(*) AS x FROM K HAVING Min(W) < 0", "6", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE (SELECT Max(L) FROM J) = W", "1", nullptr},
      // A saved query's column, read as a table.
      {"SELECT Count(*) AS x FROM (SELECT W AS V FROM K) AS Q WHERE V > 5", "1", nullptr},
      {"SELECT Count(*) AS x FROM (SELECT Id, Trim(W) AS V FROM K) AS Q WHERE Q.V In (3, 10)", "2", nullptr},
      // A text that is no number is refused, wherever it stands.
      {"SELECT Count(*) AS x FROM K WHERE 'abc' = 1", nullptr, "Tipo non corrispondente"},
      {"SELECT Count(*) AS x FROM R WHERE T > 5", nullptr, "Tipo non corrispondente"},
      {"SELECT Count(*) AS x FROM R WHERE N In ('7', 'sette')", nullptr, "Tipo non corrispondente"},
      {"SELECT T = 1 AS x FROM R WHERE Id = 1", nullptr, "Tipo non corrispondente"},
      // ... but only where it is compared.
      {"SELECT IIf(L > 100, 'abc' = 1, 0) AS x FROM K WHERE Id = 1", "0", nullptr},
  };
  expectAnswers(cases);
}

TEST_F(JetComparedKinds, ATextBesideADateComparesAsADate) {
  const Case cases[] = {
      {"SELECT Count(*) AS x FROM K WHERE Dt > '31/12/2025'", "4", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE '31/12/2025' >= Dt", "2", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE Dt = '31/12/2025 10:00:00'", "1", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE Dt Between '1/1/2026' And '31/12/2026'", "2", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE Dt In ('30/06/2025', '01/01/2026')", "2", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE Dt > 46022", "4", nullptr},
      {"SELECT Dt < '1/1/2026' AS x FROM K ORDER BY Id", "-1|-1|0|-1|0|0", nullptr},
      {"SELECT Count(*) AS x FROM K WHERE Dt > 'domani'", nullptr, "Tipo non corrispondente"},
  };
  expectAnswers(cases);
}

// A column compared with a value of its own kind, or with a constant that
// is read as one, is still found through the column's index.
TEST_F(JetComparedKinds, AnIndexedColumnComparedWithItsOwnKindKeepsItsIndex) {
  for (const char* ddl : {"CREATE INDEX IL ON K (L)", "CREATE INDEX IDt ON K (Dt)", "CREATE INDEX IW ON K (W)"})
    db->execute(QString::fromUtf8(ddl));
  const struct {
    const char* statement;
    const char* index;
  } cases[] = {
      {"SELECT Id FROM K WHERE L = 3", "K_IL"},
      {"SELECT Id FROM K WHERE L > 2 AND L < 9", "K_IL"},
      {"SELECT Id FROM K WHERE L = '3'", "K_IL"},
      {"SELECT Id FROM K WHERE L In (3, '7')", "K_IL"},
      {"SELECT Id FROM K WHERE L Between 1 And 5", "K_IL"},
      {"SELECT Id FROM K WHERE Dt > #12/31/2025#", "K_IDt"},
      {"SELECT Id FROM K WHERE Dt > '31/12/2025'", "K_IDt"},
      {"SELECT Id FROM K WHERE W = 'abc'", "K_IW"},
      {"SELECT K.Id FROM J INNER JOIN K ON K.L = J.L WHERE J.Id = 1", "K_IL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    std::vector<StatementRun> ran;
    db->setStatementObserver([&](const StatementRun& run) { ran.push_back(run); });
    answer(QString::fromUtf8(c.statement));
    db->setStatementObserver({});
    const QString plan = archivetest::plansOf(archivePath, ran).join(u'\n');
    EXPECT_TRUE(plan.contains(QStringLiteral("INDEX ") + QString::fromUtf8(c.index))) << plan.toStdString();
  }
}

// Both separators, the wrong way round for the workstation: no number, in
// a comparison, in arithmetic and in every number column stored.
TEST_F(JetComparedKinds, ATextWithItsSeparatorsTheWrongWayRoundIsNoNumber) {
  const Case cases[] = {
      {"SELECT '1,234.5' * 1 AS x FROM K WHERE Id = 1", nullptr, "Tipo non corrispondente"},
      {"SELECT -'1,234.5' AS x FROM K WHERE Id = 1", nullptr, "Tipo non corrispondente"},
      {"SELECT Count(*) AS x FROM K WHERE '1,234.5' > 1", nullptr, "Tipo non corrispondente"},
      {"SELECT '1.234,5' * 1 AS x FROM K WHERE Id = 1", "1234,5", nullptr},
  };
  expectAnswers(cases);
  for (const char* column : {"N", "D", "C"}) {
    SCOPED_TRACE(column);
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE R SET %1 = '1,234.5' WHERE Id = 1").arg(QLatin1String(column))),
                 ArchiveError);
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO R (%1) VALUES ('1,234.5')").arg(QLatin1String(column))),
                 ArchiveError);
  }
  EXPECT_EQ(answer(QStringLiteral("SELECT Count(*) FROM R")), "6");
  EXPECT_EQ(answer(QStringLiteral("SELECT N FROM R WHERE Id = 1")), "7");
}

}  // namespace
