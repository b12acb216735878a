// Jet's values at the edges of their types, read directly, through a
// sub-select and through a saved query as the programs wrap one: yes/no
// values as -1 and 0 however bracketed, Jet's functions and operators past
// the range of the whole numbers they take, its logical operators bitwise
// on numbers, comparisons with every or any row of a sub-select, a CASE's
// values, text made by functions compared, division by zero, each with the
// value or the error Jet gives.
#include "platform/archive/AccessSql.h"
#include "platform/archive/tests/SqlTestDb.h"

#include <gtest/gtest.h>

using namespace archive;
using sqltest::JetDb;

namespace {

// Decodes the literal as UTF-8 explicitly, so the SQL and the expected messages read the same
// whatever narrow encoding the platform uses.
QString q(const char* s) { return QString::fromUtf8(s); }

// One row of a test table. Exactly one of value and error is set, and which of them is null
// decides how the row is judged. A row with both null would prove little, since a null error turns
// into an empty QString, which every message contains.
struct Case {
  // Pasted as it stands into each form's %1, so it must be a complete expression that can be
  // followed by " AS x", by a closing bracket or by ";".
  const char* expression;
  // Compared as text, so it has to match the printed form: "NULL" for a Null, "7" and not "7.0"
  // for a whole floating-point result, 15 significant digits for a long one, as in
  // 9.22337203685478e+18.
  const char* value;  // as SQLite gives it; nullptr: refused
  // Matched as a substring. It usually ends with the function or operator in brackets, as in
  // "Overflow (Left)", so that an overflow raised by another part of the expression does not pass
  // for the expected one.
  const char* error;  // part of the refusal's message
};

// GoogleTest builds a new fixture, with its own db, for each test, so columns and rows that one
// test adds to Uno are not there for the next.
class JetEdges : public ::testing::Test {
 protected:
  // Leaves Uno with a single row: N 7, Nome 'Rossi', Pagato true, and Sconto Null because the
  // INSERT omits it. The expected values in the tables below are worked out from this row, so
  // changing it changes them.
  void SetUp() override {
    db.exec(q("CREATE TABLE Uno (N LONG, Nome TEXT(20), Sconto DOUBLE, Pagato YESNO)"));
    db.exec(q("INSERT INTO Uno (N, Nome, Pagato) VALUES (7, 'Rossi', True)"));
  }

  // The expression's value read directly, through a sub-select and through
  // a saved query (its text, ";" included, in brackets), each checked
  // against the case.
  void expectJetValues(const Case* cases, std::size_t count) {
    // The forms take Uno to have one row, so that the expression has one value. Tests that insert
    // more rows into Uno do so after their tables have run.
    expectJetResults(cases, count,
                     {QStringLiteral("SELECT %1 AS x FROM Uno"), QStringLiteral("SELECT x FROM (SELECT %1 AS x FROM Uno)"),
                      QStringLiteral("Select * from (SELECT %1 AS x FROM Uno;)")});
  }

  // The rows of Uno (one) that the condition lets through, counted
  // directly, through a sub-select and through a saved query.
  void expectJetConditions(const Case* cases, std::size_t count) {
    // With one row in Uno the count is "1" when the condition holds and "0" when it is false or
    // Null, so these tables can't tell false from Null; the value tables do that.
    expectJetResults(cases, count,
                     {QStringLiteral("SELECT Count(*) FROM Uno WHERE %1"),
                      QStringLiteral("SELECT Count(*) FROM (SELECT N FROM Uno WHERE %1)"),
                      QStringLiteral("Select Count(*) from (SELECT * FROM Uno WHERE %1;)")});
  }

  // Runs each case in each form. The checks are EXPECTs and the try sits inside the inner loop, so
  // one wrong value or refusal does not keep the remaining forms and cases from running.
  void expectJetResults(const Case* cases, std::size_t count, const QStringList& forms) {
    for (std::size_t i = 0; i < count; ++i) {
      const Case& c = cases[i];
      const QString expression = q(c.expression);
      for (const QString& form : forms) {
        // arg() replaces the %1 of the form and does not scan the inserted text again, so a case
        // may hold a % of its own, as Like 'R%' does.
        const QString statement = form.arg(expression);
        // Every case fails on the same few lines below; the trace adds the full statement to the
        // message and so tells which case and which form it was.
        SCOPED_TRACE(statement.toStdString());
        // Just ArchiveError counts as a refusal. An exception of another type leaves the loop and
        // fails the test, even for a case that expects an error.
        try {
          const std::string value = db.value(statement);
          // value is a std::string, so EXPECT_EQ compares the characters and not the pointers.
          // GoogleTest's macros are written to stand in an if/else without braces.
          if (c.value) EXPECT_EQ(value, c.value);
          else ADD_FAILURE() << "gave " << value << ", Jet refuses it";
        } catch (const ArchiveError& e) {
          // The mirror of the branch above: a refusal fails a case that has a value, and must
          // carry the expected text in one that has none.
          if (c.value) ADD_FAILURE() << e.what();
          else EXPECT_TRUE(e.message().contains(q(c.error))) << e.what();
          // Refused in Italian, never in the engine's words.
          EXPECT_FALSE(e.message().contains(q("syntax error"))) << e.what();
        }
      }
    }
  }

  JetDb db;
};

TEST_F(JetEdges, YesNoValuesAreMinusOneThroughSubSelectsToo) {
  // The same truth value reached by a comparison, Not, Is Null, And, Between and two functions.
  // CBool(N) starts from 7 and must give -1, not 7 or 1.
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
  // The size is taken here, where cases is still an array; the helper receives a bare pointer and
  // can't work it out.
  expectJetValues(cases, std::size(cases));
  // From here Uno holds N = 7, 9 and 3, so N > 5 is true for two rows, and a sum of the flags is
  // -2 where a true of 1 would give 2.
  db.exec(q("INSERT INTO Uno (N) VALUES (9)"));
  db.exec(q("INSERT INTO Uno (N) VALUES (3)"));
  // A saved query summing flags over another query counts with Jet's sign.
  EXPECT_EQ(db.value(q("SELECT Sum(x) FROM (SELECT (N > 5) AS x FROM Uno)")), "-2");
  // Two levels deep, passed on by SELECT * and without brackets round the comparison. The sign
  // must be applied once on the way: applied twice it would turn back to 2.
  EXPECT_EQ(db.value(q("SELECT Sum(x) FROM (SELECT * FROM (SELECT N > 5 AS x FROM Uno))")), "-2");
  // The members of a UNION, a subquery and an INSERT's source alike.
  EXPECT_EQ(db.rows(q("SELECT x FROM (SELECT (N > 5) AS x FROM Uno WHERE N = 7 UNION ALL SELECT Not 0 FROM Uno "
                      "WHERE N = 9) ORDER BY x")),
            (std::vector<std::string>{"-1", "-1"}));
  // The inner N is that of the inner Uno, so the sub-select gives -1, -1 and 0 for every outer
  // row. The -1 is found each time and all three rows count.
  EXPECT_EQ(db.value(q("SELECT Count(*) FROM Uno WHERE -1 IN (SELECT (N > 5) FROM Uno)")), "3");
  // V is a LONG, not a YESNO, so what is read back is the number that was stored, with no yes/no
  // column type to supply the sign.
  db.exec(q("CREATE TABLE Conti (V LONG)"));
  db.exec(q("INSERT INTO Conti (V) SELECT N > 5 FROM Uno WHERE N = 7"));
  // Reads the stored value, since the SELECT feeding an INSERT has to deliver -1 and not merely
  // display it.
  EXPECT_EQ(db.value(q("SELECT V FROM Conti")), "-1");
  // A comparison assigned, inserted or ordered by is -1 too: true comes first.
  db.exec(q("UPDATE Conti SET V = V < 0"));
  // V was -1, so V < 0 is true and the assignment writes -1 again. A true stored as 1 would show
  // here.
  EXPECT_EQ(db.value(q("SELECT V FROM Conti")), "-1");
  db.exec(q("INSERT INTO Conti (V) VALUES (7 > 5)"));
  db.exec(q("INSERT INTO Conti (V) VALUES ((((7 < 5))))"));
  // V now holds -1 from the update, -1 from 7 > 5 and 0 from the bracketed 7 < 5, which makes -2.
  EXPECT_EQ(db.value(q("SELECT Sum(V) FROM Conti")), "-2");
  // The sort key is -1 for 7 and 9 and 0 for 3, so ascending order puts the true rows first, with
  // N settling the tie.
  EXPECT_EQ(db.rows(q("SELECT N FROM Uno ORDER BY N > 5, N")), (std::vector<std::string>{"7", "9", "3"}));
  // Descending turns the keys round: 0 for 3 comes before the two -1s, and 7 still precedes 9
  // because N stays ascending.
  EXPECT_EQ(db.rows(q("SELECT N FROM Uno ORDER BY (N > 5) DESC, N")), (std::vector<std::string>{"3", "7", "9"}));
}

// Two refusals are kept apart. A number that doesn't fit the argument's type is an Overflow naming
// the function; one that fits but leads to a date outside the years 100 to 9999 is the range
// error. Thus 2147483648 days overflow, while -2147483648 is still a Long and fails on the
// resulting date.
TEST_F(JetEdges, DatesPastJetsRangeAreRefused) {
  // The limits are met from both sides: 2024 + 7975 is 9999 and 2024 - 1924 is 100, while one year
  // less is refused. DateAdd drops fractions, so 1.9 days add one. DateSerial takes 16-bit
  // numbers: month 32767 is 2730 years and 6 months after January 2024, July 4754, and 32768
  // overflows. In #12/31/9999# + 1 - 1 the intermediate date is already refused, though the final
  // one would be in range.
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
  // The sign depends on the size of the value. Up to &HFFFF it is read as 16 bits, so &H8000 is
  // -32768 and &HFFFF is -1; &H10000 needs more and is 65536; &HFFFFFFFF fills 32 bits and is -1
  // again; a ninth digit overflows. Octal follows the same rule, &O177777 being the same bits as
  // &HFFFF. Blanks are skipped, and reading stops at the first character that is no digit of the
  // base, so &H1FG is 31 and &o8 is 0.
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

// Arguments are first rounded to a whole number, halves to the even one, and then checked against
// the type. A value that fits but makes no sense, such as Left's -1, gives the invalid argument
// message and not Overflow.
TEST_F(JetEdges, WholeNumberArgumentsPastTheirTypeAreJetsOverflow) {
  // Rounding decides the edge cases: 32767.5 goes to 32768 and overflows CInt, while -32768.5 goes
  // to -32768 and fits; 2147483646.5 goes down to the even 2147483646. Left's 1.5 becomes 2 and
  // Chr's 65.6 becomes 66, "B". String takes its character code modulo 256, so 321 is 65, "A". Int
  // and Fix keep the floating-point type, so 1E300 passes through them.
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

// A comparison counts -1 in any number of brackets, on the left of IN,
// Between, Like and ^ alike, and before another comparison.
TEST_F(JetEdges, ComparisonsAreMinusOneInAnyBracketsAndBeforeIn) {
  // The arithmetic shows the sign: 2 ^ ((N > 5)) is 2 ^ -1, or 0.5, and (((1 = 1))) * 3 is -3. In
  // a chain each result feeds the next comparison: 3 > 2 > 1 becomes -1 > 1, which is 0, and N = 7
  // = N > 5 becomes -1 = 7, then 0 > 5, also 0. Is Null, In, Between and Like count as links of
  // such a chain too.
  const Case values[] = {
      {"((0 = 0)) = -1", "-1", nullptr},
      {"((N > 0)) = True", "-1", nullptr},
      {"((Sconto Is Null)) = True", "-1", nullptr},
      {"((Nome Like 'R%')) = True", "-1", nullptr},
      {"IIf(((N > 5)) = True, 1, 0)", "1", nullptr},
      {"((1 = 1)) + 0", "-1", nullptr},
      {"(((1 = 1))) * 3", "-3", nullptr},
      {"((((N > 5)))) - 1", "-2", nullptr},
      {"2 ^ ((N > 5))", "0.5", nullptr},
      {"(N > 5) ^ 2", "1", nullptr},
      {"Abs(((N > 5)))", "1", nullptr},
      {"(N > 6) IN (-1)", "-1", nullptr},
      {"(N > 6) IN (True)", "-1", nullptr},
      {"((N > 6)) IN (-1)", "-1", nullptr},
      {"(N > 6) IN (SELECT Pagato FROM Uno)", "-1", nullptr},
      {"(Not (N < 5)) IN (-1)", "-1", nullptr},
      {"(Not Pagato) IN (0)", "-1", nullptr},
      {"(Sconto Is Null) IN (-1)", "-1", nullptr},
      {"(N IN (1, 7)) IN (-1)", "-1", nullptr},
      {"(N > 6) Not In (-1)", "0", nullptr},
      {"(N > 6) Between -1 And 0", "-1", nullptr},
      {"N Between (N > 6) And 9", "-1", nullptr},
      {"-1 IN ((N > 5), 0)", "-1", nullptr},
      {"-1 IN (N > 5)", "-1", nullptr},
      {"Nz(N > 5, 0)", "-1", nullptr},
      {"Left(N > 5, 2)", "-1", nullptr},
      {"Exists (SELECT N FROM Uno) = True", "-1", nullptr},
      // Comparisons one after the other are read left to right.
      {"N > 5 = True", "-1", nullptr},
      {"N > 5 = True = True", "-1", nullptr},
      {"1 < 2 = True", "-1", nullptr},
      {"3 > 2 > 1", "0", nullptr},
      {"N = 7 = N > 5", "0", nullptr},
      {"N In (7) = True", "-1", nullptr},
      {"N Not In (7) = False", "-1", nullptr},
      {"N Between 1 And 9 = True", "-1", nullptr},
      {"Nome Like 'R%' = True", "-1", nullptr},
      {"Sconto Is Null = True", "-1", nullptr},
      {"Sconto Is Not Null = False", "-1", nullptr},
  };
  expectJetValues(values, std::size(values));
  // The same shapes after WHERE, where a result of 1 instead of -1 would drop the row from a test
  // such as IN (-1). In (N IN (1, 2)) IN (-1) the inner test is 0 for N = 7, so no row is counted.
  const Case conditions[] = {
      {"((0 = 0)) = -1", "1", nullptr},
      {"((N > 0)) = True", "1", nullptr},
      {"((Sconto Is Null)) = True", "1", nullptr},
      {"((Nome Like 'R%')) = True", "1", nullptr},
      {"(N > 6) IN (-1)", "1", nullptr},
      {"(N > 6) IN (SELECT Pagato FROM Uno)", "1", nullptr},
      {"(Not (N < 5)) IN (-1)", "1", nullptr},
      {"(Sconto Is Null) IN (-1)", "1", nullptr},
      {"(N IN (1, 2)) IN (-1)", "0", nullptr},
      {"Exists (SELECT N FROM Uno) = True", "1", nullptr},
      {"N > 5 = True", "1", nullptr},
      {"N In (7) = True And N Between 1 And 9 = True", "1", nullptr},
      {"Sconto Is Null = True Or N = 0", "1", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
}

// And, Or, Not, Xor, Eqv and Imp work bit by bit on whole Longs (fractions
// rounded half to even, a numeric text read as its number), so that on
// True (-1) and False (0) they are the logical ones; Null is Jet's unknown.
TEST_F(JetEdges, LogicalOperatorsAreBitwiseOnNumbers) {
  // With 12 as 1100 and 10 as 1010, Xor is 6, Eqv is its complement, -7, and Imp is (Not 12) Or
  // 10, -5. Comparisons bind tighter, so 12 And 10 = 10 is 12 And -1, which is 12. And comes
  // before Or: 1 Or 12 And 10 is 1 Or 8, or 9, where left to right would give 8. Between keeps its
  // own And, leaving -1 And 3. A Null gives way where the other operand settles every bit: And
  // with 0, Or with -1.
  const Case values[] = {
      {"12 And 10", "8", nullptr},
      {"12 Or 3", "15", nullptr},
      {"Not 5", "-6", nullptr},
      {"Not Not 5", "5", nullptr},
      {"12 Xor 10", "6", nullptr},
      {"12 Eqv 10", "-7", nullptr},
      {"12 Imp 10", "-5", nullptr},
      {"True And True", "-1", nullptr},
      {"True Or False", "-1", nullptr},
      {"Not True", "0", nullptr},
      {"True Xor True", "0", nullptr},
      {"True Eqv False", "0", nullptr},
      {"False Imp True", "-1", nullptr},
      {"(N > 5) Xor (N > 6)", "0", nullptr},
      {"N > 5 Eqv N > 6", "-1", nullptr},
      {"(N > 5) And 3", "3", nullptr},
      {"N > 5 And 3", "3", nullptr},
      {"N And 3", "3", nullptr},
      {"Pagato And 5", "5", nullptr},
      {"Not Pagato", "0", nullptr},
      {"12 And 10 = 10", "12", nullptr},
      {"Not 1 = 2", "-1", nullptr},
      {"N Between 1 And 9 And 3", "3", nullptr},
      {"12 And 10 Or 1", "9", nullptr},
      {"1 Or 12 And 10", "9", nullptr},
      {"(12 And 10) + 1", "9", nullptr},
      {"Abs(Not 5)", "6", nullptr},
      {"2.5 And 7", "2", nullptr},
      {"3.5 And 7", "4", nullptr},
      {"'12' And 10", "8", nullptr},
      {"-2147483648 Or 0", "-2147483648", nullptr},
      {"Null And 0", "0", nullptr},
      {"Null And 5", "NULL", nullptr},
      {"Null Or 0", "NULL", nullptr},
      {"Null Or -1", "-1", nullptr},
      {"Not Null", "NULL", nullptr},
      {"Null Xor True", "NULL", nullptr},
      {"Null Imp True", "-1", nullptr},
      {"False Imp Null", "-1", nullptr},
      {"Sconto And 0", "0", nullptr},
      {"'a' And 1", nullptr, "Tipo non corrispondente (And)"},
      {"2147483648 Or 1", nullptr, "Overflow (Or)"},
      {"Not 1E10", nullptr, "Overflow (Not)"},
  };
  expectJetValues(values, std::size(values));
  // A condition holds for any nonzero result, so 12 And 10, which is 8, lets the row through,
  // while 12 And 3 is 0 and does not, although both operands are nonzero. Likewise Not 5 is -6 and
  // holds; Not turns just -1 into 0.
  const Case conditions[] = {
      {"12 And 10", "1", nullptr},
      {"12 And 3", "0", nullptr},
      {"Not 5", "1", nullptr},
      {"Not -1", "0", nullptr},
      {"N > 5 And 12", "1", nullptr},
      {"N > 5 And 12 And 3", "0", nullptr},
      {"(12 And 3) Or N < 0", "0", nullptr},
      {"Not (N > 5) Or N = 7", "1", nullptr},
      {"N > 5 Xor N > 6", "0", nullptr},
      {"N > 5 Eqv N > 6", "1", nullptr},
      {"N > 6 Imp N > 8", "0", nullptr},
      {"Null And N > 5", "0", nullptr},
      {"Null Or N > 5", "1", nullptr},
      {"Not Pagato And N = 7", "0", nullptr},
      {"Pagato And Not (N = 8)", "1", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
}

// x Mod (...) is the operator, whatever its right operand is; Chr takes the
// codes 0 to 255 of the Windows-1252 page, as String does.
TEST_F(JetEdges, ModBeforeABracketAndChrsCodes) {
  // A name followed by a bracket looks like a function call, which is why Mod is tried with the
  // bracket on its right, its left and both sides. Chr(0) is compared with itself because an
  // expected value is a C string and would end at that character. 256 and 65536 fit a Long, so
  // they are invalid arguments and not overflows.
  const Case values[] = {
      {"7 Mod (2)", "1", nullptr},
      {"N Mod (N - 5)", "1", nullptr},
      {"(7) Mod (4)", "3", nullptr},
      {"N Mod (1 + 1) = 1", "-1", nullptr},
      {"Chr(255)", "ÿ", nullptr},
      {"Chr(128)", "€", nullptr},
      {"Chr(0) = Chr(0)", "-1", nullptr},
      {"String(2, 128)", "€€", nullptr},
      {"Chr(256)", nullptr, "Chiamata di routine o argomento non validi (Chr)"},
      {"Chr(-1)", nullptr, "Chiamata di routine o argomento non validi (Chr)"},
      {"Chr(65536)", nullptr, "Chiamata di routine o argomento non validi (Chr)"},
  };
  expectJetValues(values, std::size(values));
  // Mod binds tighter than the comparison after it: 7 Mod 2 is 1 and 7 Mod 7 is 0, so both
  // conditions hold for the row.
  const Case conditions[] = {
      {"N Mod (1 + 1) = 1", "1", nullptr},
      {"N Mod (7) = 0", "1", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
}

// x > ALL (SELECT ...) holds against every row of the sub-select (none
// included), x > ANY or SOME (SELECT ...) against one at least; a Null
// compared leaves the answer Null unless another row decides it.
TEST_F(JetEdges, ComparisonsWithEveryOrAnyRowOfASubSelect) {
  // V will hold 3, 7 and 10, on both sides of N and equal to it; W will hold two Nulls and a 1, so
  // that comparisons with it meet an unknown as well as a known answer.
  db.exec(q("CREATE TABLE Valori (V LONG, W LONG)"));
  db.exec(q("INSERT INTO Valori (V, W) VALUES (3, Null)"));
  db.exec(q("INSERT INTO Valori (V, W) VALUES (7, Null)"));
  db.exec(q("INSERT INTO Valori (V, W) VALUES (10, 1)"));
  // Against W, N > 1 is true and N < 1 false, with two unknowns beside them. One false settles ALL
  // and one true settles ANY, so N < ALL is 0 and N > ANY is -1, while N > ALL and N < ANY stay
  // Null. Over no rows ALL is true and ANY false. A list of values, two columns or a * in place of
  // a one-column sub-select is refused, with the operator and word named in the message.
  const Case values[] = {
      {"N > ALL (SELECT V - 10 FROM Valori)", "-1", nullptr},
      {"N > ALL (SELECT V FROM Valori)", "0", nullptr},
      {"N >= ALL (SELECT V FROM Valori WHERE V < 8)", "-1", nullptr},
      {"N > ALL (SELECT V FROM Valori WHERE V > 100)", "-1", nullptr},
      {"N > ALL (SELECT W FROM Valori)", "NULL", nullptr},
      {"N < ALL (SELECT W FROM Valori)", "0", nullptr},
      {"N = ANY (SELECT V FROM Valori)", "-1", nullptr},
      {"N < SOME (SELECT V AS M FROM Valori)", "-1", nullptr},
      {"N > SOME (SELECT V FROM Valori WHERE V > 7)", "0", nullptr},
      {"N <> ANY (SELECT 7 FROM Valori)", "0", nullptr},
      {"N > ANY (SELECT V FROM Valori WHERE V > 100)", "0", nullptr},
      {"N < ANY (SELECT W FROM Valori)", "NULL", nullptr},
      {"N > ANY (SELECT W FROM Valori)", "-1", nullptr},
      {"N + 1 > ALL (SELECT W FROM Valori WHERE W > 0 UNION SELECT 7 FROM Uno)", "-1", nullptr},
      {"'rossi' = ANY (SELECT Nome FROM Uno)", "-1", nullptr},
      {"(N > ALL (SELECT V - 10 FROM Valori)) = True", "-1", nullptr},
      {"N > ALL (1, 2)", nullptr, "> ALL"},
      {"N = ANY (SELECT V, W FROM Valori)", nullptr, "= ANY"},
      {"N = SOME (SELECT * FROM Valori)", nullptr, "= SOME"},
  };
  expectJetValues(values, std::size(values));
  // The last two conditions are a Null and its negation. Not leaves a Null as it is, so neither
  // lets the row through, whereas the plain false of N > ALL over V becomes true under Not.
  const Case conditions[] = {
      {"N >= ALL (SELECT V FROM Valori WHERE V <= 7) And N = 7", "1", nullptr},
      {"N > ANY (SELECT V FROM Valori) Or N > 100", "1", nullptr},
      {"Not N > ALL (SELECT V FROM Valori)", "1", nullptr},
      {"N > ALL (SELECT W FROM Valori)", "0", nullptr},
      {"Not N > ALL (SELECT W FROM Valori)", "0", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
}

// A CASE yields its THEN and ELSE values, whatever its WHENs compare: only
// a comparison itself counts -1, a CASE holding one does not.
TEST_F(JetEdges, ACaseYieldsItsValuesNotATruthValue) {
  // The comparison after WHEN must not pass its sign to the whole CASE: the one giving 10 less 3
  // is 7, where a value negated as a truth value would give -13. A comparison after THEN is itself
  // the value and does give -1. Without an ELSE, an unmatched CASE is Null, which Nz replaces. The
  // last two lack their END, one at the end of the expression and one before a closing bracket,
  // and get a message of their own.
  const Case values[] = {
      {"CASE WHEN 1 = 1 THEN 'a' ELSE 'b' END", "a", nullptr},
      {"CASE WHEN N = 7 THEN N * 2 ELSE 0 END", "14", nullptr},
      {"(CASE WHEN N = 7 THEN 10 ELSE 0 END) - 3", "7", nullptr},
      {"CASE WHEN N = 7 THEN 10 ELSE 0 END - 3", "7", nullptr},
      {"Abs((CASE WHEN Nome IN ('rossi', 'B') THEN N ELSE 0 END) - 10)", "3", nullptr},
      {"CASE WHEN N > 5 And N < 10 THEN 'dentro' ELSE 'fuori' END", "dentro", nullptr},
      {"CASE WHEN N > 5 And Pagato THEN 1 ELSE 2 END", "1", nullptr},
      {"CASE WHEN (N > 5) = True THEN 1 ELSE 0 END", "1", nullptr},
      {"CASE N WHEN 7 THEN 'sette' ELSE 'altro' END", "sette", nullptr},
      {"CASE Nome WHEN 'ROSSI' THEN 1 ELSE 0 END", "1", nullptr},
      {"CASE Chr(97) WHEN Chr(65) THEN 1 ELSE 0 END", "1", nullptr},
      {"CASE N > 5 WHEN True THEN 'vero' ELSE 'falso' END", "vero", nullptr},
      {"CASE WHEN N = 7 THEN N > 5 ELSE 0 END", "-1", nullptr},
      {"CASE WHEN N = 7 THEN (N > 5) And (N < 9) END", "-1", nullptr},
      {"CASE WHEN N = 8 THEN 1 END", "NULL", nullptr},
      {"(CASE WHEN N = 7 THEN 1 ELSE 0 END) = 1", "-1", nullptr},
      {"CASE WHEN N = 7 THEN 1 ELSE 0 END = 1", "-1", nullptr},
      {"CASE WHEN N = 7 THEN 1 ELSE 0 END In (1)", "-1", nullptr},
      {"CASE WHEN N = 7 THEN CASE WHEN Nome = 'rossi' THEN 'r' END END", "r", nullptr},
      {"CASE WHEN N = 7 THEN 1 ELSE 0 END + CASE WHEN N = 8 THEN 1 ELSE 0 END", "1", nullptr},
      {"'a' & CASE WHEN N = 7 THEN 'b' END", "ab", nullptr},
      {"Nz(CASE WHEN N = 8 THEN 1 END, 5)", "5", nullptr},
      {"Left(CASE WHEN N = 7 THEN 'abc' END, 2)", "ab", nullptr},
      {"(SELECT CASE WHEN N = 7 THEN 'a' END FROM Uno)", "a", nullptr},
      // IIf's values, a sub-select's column and a function's argument alike.
      {"IIf(N = 7, N > 5, 0)", "-1", nullptr},
      {"IIf(N = 7, 'a', 'b')", "a", nullptr},
      {"(SELECT IIf(N = 7, 2, 3) FROM Uno) * 2", "4", nullptr},
      {"Len(IIf(N = 7, 'abc', 'b'))", "3", nullptr},
      {"CASE WHEN N = 7 THEN 1", nullptr, "CASE senza il suo END"},
      {"(CASE WHEN N = 7 THEN 1) + 1", nullptr, "CASE senza il suo END"},
  };
  expectJetValues(values, std::size(values));
  // Here the chosen value is the condition: THEN 0 drops the row although its WHEN matched, and
  // THEN Pagato keeps it because the column holds true.
  const Case conditions[] = {
      {"(CASE WHEN N = 7 THEN 1 ELSE 0 END) = 1", "1", nullptr},
      {"CASE WHEN N = 7 THEN 1 ELSE 0 END = 1", "1", nullptr},
      {"CASE WHEN N = 8 THEN 1 ELSE 0 END = 0 And N = 7", "1", nullptr},
      {"CASE WHEN N = 7 THEN Pagato ELSE 0 END", "1", nullptr},
      {"CASE WHEN N = 7 THEN 0 ELSE 1 END", "0", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
  // Assigned, a CASE stores what it says.
  db.exec(q("INSERT INTO Uno (N, Nome) VALUES (8, 'Bianchi')"));
  // 'rossi' matches the stored 'Rossi' since text compares ignoring case; for the other row ELSE
  // Nome writes its own name back.
  db.exec(q("UPDATE Uno SET Nome = CASE WHEN Nome = 'rossi' THEN 'Verdi' ELSE Nome END"));
  // No ELSE, so the row with N = 8 is assigned Null.
  db.exec(q("UPDATE Uno SET Sconto = CASE WHEN N = 7 THEN 1.5 END"));
  // rows() gives one string per row, the columns joined by "|" and a Null written as NULL.
  EXPECT_EQ(db.rows(q("SELECT Nome, Sconto FROM Uno ORDER BY N")), (std::vector<std::string>{"Verdi|1.5", "Bianchi|NULL"}));
  // Added after the updates, so that the two-row check above holds; here the CASE stands inside a
  // VALUES list.
  db.exec(q("INSERT INTO Uno (N, Nome) VALUES (CASE WHEN 1 = 1 THEN 9 END, 'Neri')"));
  EXPECT_EQ(db.value(q("SELECT N FROM Uno WHERE Nome = 'neri'")), "9");
}

// Text compares ignoring case as Jet's does whatever made it: functions,
// a choice of columns, sub-selects, the columns of a saved query made of
// them, a UNION, DISTINCT or GROUP BY of them.
TEST_F(JetEdges, TextMadeByFunctionsComparesIgnoringCase) {
  // Altro will differ from Nome by case and outer blanks, Terzo by case alone. One serves the
  // comparisons that go through Trim and Mid, the other those of bare columns and of choices
  // between them.
  db.exec(q("ALTER TABLE Uno ADD COLUMN Altro TEXT(20)"));
  db.exec(q("ALTER TABLE Uno ADD COLUMN Terzo TEXT(20)"));
  db.exec(q("UPDATE Uno SET Altro = ' ROSSI ', Terzo = 'ROSSI'"));
  // Order has to ignore case as well as equality. By character code 'z' is above 'Z' and 'a' is
  // above 'B'; here Chr(122) > Chr(90) is 0 because the two are equal, and Chr(97) < Chr(66) is
  // -1. On two texts + joins them, so Nome + Nome is compared as 'RossiRossi'.
  const Case values[] = {
      {"Chr(97) = Chr(65)", "-1", nullptr},
      {"Chr(97) <> Chr(65)", "0", nullptr},
      {"Chr(122) > Chr(90)", "0", nullptr},
      {"Chr(97) < Chr(66)", "-1", nullptr},
      {"String(1, 122) = Chr(90)", "-1", nullptr},
      {"Trim(Chr(97)) = Trim(Chr(65))", "-1", nullptr},
      {"UCase(Nome) = LCase(Nome)", "-1", nullptr},
      {"Trim(Nome) = Trim(Altro)", "-1", nullptr},
      {"Mid(Altro, 2, 5) = Left(Nome, 5)", "-1", nullptr},
      {"Chr(97) In (Chr(65), Chr(66))", "-1", nullptr},
      {"Chr(97) Not In (Chr(65))", "0", nullptr},
      {"Chr(98) Between Chr(65) And Chr(67)", "-1", nullptr},
      {"Chr(97) = 'A'", "-1", nullptr},
      {"IIf(N = 7, Nome, Altro) = IIf(N = 7, Terzo, Altro)", "-1", nullptr},
      {"Nome + Nome = Terzo + Terzo", "-1", nullptr},
      {"(SELECT Nome FROM Uno) = (SELECT Terzo FROM Uno)", "-1", nullptr},
      {"(SELECT Max(Nome) FROM Uno) = (SELECT UCase(Nome) FROM Uno)", "-1", nullptr},
      {"Nome = Terzo", "-1", nullptr},
  };
  expectJetValues(values, std::size(values));
  // Repeated as conditions, since a text comparison after WHERE must follow the same rule as one
  // in the column list.
  const Case conditions[] = {
      {"Chr(97) = Chr(65)", "1", nullptr},
      {"Trim(Nome) = Trim(Altro)", "1", nullptr},
      {"IIf(N = 7, Nome, Altro) = IIf(N = 7, Terzo, Altro)", "1", nullptr},
      {"Chr(122) > Chr(90)", "0", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
  // Whole statements, because these cases are about what a column keeps once it leaves the
  // sub-select that made it. 'a' and 'A' must merge into one row through UNION, DISTINCT and GROUP
  // BY, where a comparison by character code would count 2. UNION ALL keeps both rows, so the
  // merging is left to the outer query.
  const struct {
    const char* statement;
    const char* value;
  } sets[] = {
      {"SELECT Count(*) FROM (SELECT Chr(97) AS c FROM Uno UNION SELECT Chr(65) FROM Uno)", "1"},
      {"Select Count(*) from (SELECT Chr(97) AS c FROM Uno UNION SELECT Chr(65) FROM Uno;)", "1"},
      {"SELECT Count(*) FROM (SELECT DISTINCT c FROM (SELECT Chr(97) AS c FROM Uno UNION ALL SELECT Chr(65) FROM Uno))",
       "1"},
      {"SELECT Count(*) FROM (SELECT c FROM (SELECT Chr(97) AS c FROM Uno UNION ALL SELECT Chr(65) FROM Uno) GROUP BY c)",
       "1"},
      {"SELECT Count(*) FROM (SELECT Trim(Nome) AS a, Trim(Altro) AS b FROM Uno) WHERE a = b", "1"},
      {"Select Count(*) from (SELECT Trim(Nome) AS a, Trim(Altro) AS b FROM Uno;) where a = b", "1"},
      {"SELECT Count(*) FROM (SELECT Trim(Nome) AS a, Altro FROM Uno) WHERE a = Trim(Altro)", "1"},
      {"SELECT Count(*) FROM (SELECT Trim(Nome) AS a FROM Uno) WHERE a = Chr(82) & 'OSSI'", "1"},
  };
  // No error is expected here and none is caught: an ArchiveError would end the test at that
  // statement.
  for (const auto& c : sets) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(db.value(q(c.statement)), c.value);
  }
}

// x / 0 is Jet's error, as x \ 0 and x Mod 0 are, 0 / 0 and a sum of them
// too; Null divided stays Null; / divides in floating point, * and / left
// to right.
TEST_F(JetEdges, DivisionByZeroIsJetsErrorAsForBackslashAndMod) {
  // Null is looked at before the zero, so Sconto / 0 is Null and not an error. Left to right, 2 *
  // 3 / 4 * 2 / 3 goes 6, 1.5, 3, 1, where whole-number division would lose the half. A text
  // operand may have a decimal comma: 7 / '2,5' is 2.8. A date counts as its day number from 30
  // December 1899, so 2 January 1900 is 3 and doubled gives 6.
  const Case values[] = {
      {"N / 0", nullptr, "Divisione per zero"},
      {"0 / 0", nullptr, "Divisione per zero"},
      {"N / 0.0", nullptr, "Divisione per zero"},
      {"N / (N - 7)", nullptr, "Divisione per zero"},
      {"N / '0'", nullptr, "Divisione per zero"},
      {"1 + N * 2 / 0", nullptr, "Divisione per zero"},
      {"N \\ 0", nullptr, "Divisione per zero"},
      {"N Mod 0", nullptr, "Divisione per zero"},
      {"(SELECT Sum(N / 0) FROM Uno)", nullptr, "Divisione per zero"},
      {"Null / 0", "NULL", nullptr},
      {"Sconto / 0", "NULL", nullptr},
      {"N / Null", "NULL", nullptr},
      {"N / 2", "3.5", nullptr},
      {"N * 2 / 4", "3.5", nullptr},
      {"N / 2 * -1", "-3.5", nullptr},
      {"-N / 2", "-3.5", nullptr},
      {"N / -2 * 2", "-7", nullptr},
      {"N / 0.5", "14", nullptr},
      {"2 * 3 / 4 * 2 / 3", "1", nullptr},
      {"N / '2'", "3.5", nullptr},
      {"N / '2,5'", "2.8", nullptr},
      {"N / 'a'", nullptr, "Tipo non corrispondente (/)"},
      {"'3' * 2", "6", nullptr},
      {"'a' * 2", nullptr, "Tipo non corrispondente (*)"},
      {"N * N", "49", nullptr},
      {"#1/2/1900# * 2", "6", nullptr},
      {"1E300 * 1E300", nullptr, "Overflow (*)"},
      {"(SELECT Sum(N / 1) FROM Uno)", "7", nullptr},
  };
  expectJetValues(values, std::size(values));
  // A division by zero in a condition has to stop the statement; taken as Null it would merely
  // leave the row out and give a count of 0.
  const Case conditions[] = {
      {"N / 0 > 1", nullptr, "Divisione per zero"},
      {"N / 2 = 3.5", "1", nullptr},
  };
  expectJetConditions(conditions, std::size(conditions));
  // The sum is the statement's own result here, not a sub-select's as in the table. Sum skips
  // Nulls, so a division by zero turned into Null would vanish in it without an error.
  try {
    db.value(q("SELECT Sum(N / 0) FROM Uno"));
    ADD_FAILURE() << "a sum of divisions by zero gave a value";
  } catch (const ArchiveError& e) {
    // Reached when value() throws; had it returned, the ADD_FAILURE above would have failed the
    // test.
    EXPECT_TRUE(e.message().contains(q("Divisione per zero"))) << e.what();
  }
}

}  // namespace
