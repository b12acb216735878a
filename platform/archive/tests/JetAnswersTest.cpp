// What the archive answers where Jet's answer is not SQLite's: kinds of
// computed columns, dates and yes/no values as stored, text comparison,
// parameters, read-only opens and the messages a user reads. Each expected
// value is Jet's.
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/tests/QueryTestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <span>
#include <cerrno>
#include <unistd.h>
#include <sqlite3.h>

using namespace archive;
using archivetest::ArchiveTest;

namespace {

// Two rows with known Ids 1 and 2 serve the tests below: Rossi, with a time in his date, Val 7 and
// Chiusa False, and Bianchi, at midnight, Val 3 and Chiusa True.
class JetAnswers : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    db->execute(QStringLiteral("CREATE TABLE Movimenti (Id COUNTER, Data DATETIME, Val LONG, Importo CURRENCY, "
                               "Chiusa YESNO, Nome TEXT(50))"));
    // Dates between # signs in a statement are read month first, so #7/2/2024# in the second row
    // is 2 July; the texts the fields show are day first, 02/07/2024.
    db->execute(QStringLiteral("INSERT INTO Movimenti (Data, Val, Importo, Chiusa, Nome) "
                               "VALUES (#6/30/2024 10:00#, 7, 10.5, False, 'Rossi')"));
    db->execute(QStringLiteral("INSERT INTO Movimenti (Data, Val, Importo, Chiusa, Nome) "
                               "VALUES (#7/2/2024#, 3, 4.25, True, 'Bianchi')"));
  }

  // The first value of a query.
  Field first(Query& q, const QString& sql) {
    // The caller owns the query and keeps it while it uses the field. An ArchiveError from open
    // goes through to the caller, which some tests expect.
    q.setSql(sql);
    q.open();
    return q.field(0);
  }

  // The kind and text of the first value of each statement: the form with
  // the expression for %1.
  struct KindCase {
    // The kind is checked apart from the text because the two can disagree: a Float column may
    // show 0, and an empty text still has a kind. Fractions show with a comma.
    const char* expression;
    FieldKind kind;
    const char* text;  // asString
  };
  // Puts each expression in place of %1 in each form, so one table of cases covers direct reading
  // and the nested ways. A new query is used each time, and an ArchiveError is recorded with its
  // statement in the trace instead of ending the loop.
  void expectKinds(std::span<const KindCase> cases, const QStringList& forms) {
    for (const KindCase& c : cases) {
      for (const QString& form : forms) {
        const QString sql = form.arg(QString::fromUtf8(c.expression));
        SCOPED_TRACE(sql.toStdString());
        Query q(db.get());
        try {
          const Field f = first(q, sql);
          EXPECT_EQ(f.kind(), c.kind);
          EXPECT_EQ(f.asString().toStdString(), c.text);
        } catch (const ArchiveError& e) {
          ADD_FAILURE() << e.what();
        }
      }
    }
  }

  // The condition is pasted after WHERE as it stands, so it goes through the same translation as
  // any other statement text.
  int count(const QString& where) {
    Query q(db.get());
    return first(q, QStringLiteral("SELECT Count(*) FROM Movimenti WHERE ") + where).asInteger();
  }
};

TEST_F(JetAnswers, ComputedColumnsTakeTheKindOfTheirExpression) {
  // The kind has to come from the expression, not from the value found: Min(Data) over no rows is
  // still a DateTime with an empty text, and Sum(Val) over none is a Float. Sum(Importo) is 10.5 +
  // 4.25 = 14.75 and stays Currency. A date plus a number is a date, while a date minus a date is
  // the number of days between them, 2 from 30 June to 2 July. A date at midnight shows without
  // its time.
  const struct {
    const char* sql;
    FieldKind kind;
    const char* text;  // asString of the first row; nullptr: not checked (today's date)
  } cases[] = {
      {"SELECT #6/30/2024 10:00# AS x", FieldKind::DateTime, "30/06/2024 10:00:00"},
      {"SELECT Date() AS x", FieldKind::DateTime, nullptr},
      {"SELECT Now() AS x", FieldKind::DateTime, nullptr},
      {"SELECT DateAdd('d', 1, Data) AS x FROM Movimenti WHERE Id = 1", FieldKind::DateTime, "01/07/2024 10:00:00"},
      {"SELECT DateSerial(2024, 6, 30) AS x", FieldKind::DateTime, "30/06/2024"},
      {"SELECT Max(Data) AS x FROM Movimenti", FieldKind::DateTime, "02/07/2024"},
      {"SELECT Min(Data) AS x FROM Movimenti WHERE Id = 0", FieldKind::DateTime, ""},
      {"SELECT Max(m.Data) FROM Movimenti AS m", FieldKind::DateTime, "02/07/2024"},
      {"SELECT IIf(Val > 5, Data, Null) AS x FROM Movimenti ORDER BY Id", FieldKind::DateTime, "30/06/2024 10:00:00"},
      {"SELECT Nz(Data, #1/1/2000#) FROM Movimenti ORDER BY Id", FieldKind::DateTime, "30/06/2024 10:00:00"},
      {"SELECT Sum(Val) AS x FROM Movimenti", FieldKind::Float, "10"},
      {"SELECT Sum(Val) AS x FROM Movimenti WHERE Id = 0", FieldKind::Float, ""},
      {"SELECT Sum(Importo) AS x FROM Movimenti", FieldKind::Currency, "14,75"},
      {"SELECT Avg(Val) AS x FROM Movimenti", FieldKind::Float, "5"},
      {"SELECT Count(*) AS x FROM Movimenti WHERE Id = 0", FieldKind::Integer, "0"},
      {"SELECT Data + 1 AS x FROM Movimenti WHERE Id = 1", FieldKind::DateTime, "01/07/2024 10:00:00"},
      {"SELECT #6/30/2024# - 1 AS x", FieldKind::DateTime, "29/06/2024"},
      {"SELECT #7/2/2024# - #6/30/2024# AS x", FieldKind::Float, "2"},
      {"SELECT Int(Data) AS x FROM Movimenti WHERE Id = 1", FieldKind::DateTime, "30/06/2024"},
      {"SELECT x FROM (SELECT Data + 1 AS x FROM Movimenti WHERE Id = 1)", FieldKind::DateTime, "01/07/2024 10:00:00"},
      {"SELECT * FROM (SELECT Max(Data) AS Ultima FROM Movimenti)", FieldKind::DateTime, "02/07/2024"},
      // The export tool's list of values of a saved query's column.
      {"select distinct [x] from (SELECT DateAdd('d', 1, Data) AS x FROM Movimenti) ORDER BY [x]",
       FieldKind::DateTime, "01/07/2024 10:00:00"},
      {"select distinct [n] from (SELECT Count(*) AS n FROM Movimenti WHERE Id = 0) ORDER BY [n]",
       FieldKind::Integer, "0"},
      {"SELECT Val * 2 AS x FROM Movimenti WHERE Id = 1", FieldKind::Integer, "14"},
      {"SELECT Nome & '' AS x FROM Movimenti WHERE Id = 1", FieldKind::String, "Rossi"},
      // Jet computes yes/no values as the numbers -1 and 0.
      {"SELECT (Val > 5) AS x FROM Movimenti WHERE Id = 1", FieldKind::SmallInt, "-1"},
      {"SELECT Not Chiusa AS x FROM Movimenti WHERE Id = 1", FieldKind::SmallInt, "-1"},
      // and so they stay read through a sub-select, as a saved query read as a table is.
      {"SELECT x FROM (SELECT (Val > 5) AS x FROM Movimenti WHERE Id = 1)", FieldKind::SmallInt, "-1"},
      {"SELECT Sum(x) FROM (SELECT Val > 5 AS x FROM Movimenti)", FieldKind::Float, "-1"},
      {"SELECT True AS x", FieldKind::SmallInt, "-1"},
      {"SELECT IsNull(Nome) AS x FROM Movimenti WHERE Id = 1", FieldKind::SmallInt, "0"},
      {"SELECT Chiusa AS x FROM Movimenti WHERE Id = 2", FieldKind::Boolean, "True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(db.get());
    try {
      // The field is read while its query is still open in this round of the loop.
      const Field f = first(q, QString::fromUtf8(c.sql));
      EXPECT_EQ(f.kind(), c.kind);
      if (c.text) {
        EXPECT_EQ(f.asString().toStdString(), c.text);
      }
      // The kind alone is not enough: the value handed out must be a real QDateTime too, not the
      // stored number or text. Nulls are left out, as they carry no date.
      if (c.kind == FieldKind::DateTime && !f.isNull()) {
        EXPECT_EQ(f.value().typeId(), QMetaType::QDateTime);
      }
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// IIf and Nz give the wider kind of their two values, so that a fraction of
// either shows as one, read directly, through a sub-select and through a
// saved query; Null takes the other's kind.
TEST_F(JetAnswers, IIfAndNzTakeTheWiderKindOfTheirValues) {
  // The first row has Pagato False and Colli Null, so each IIf on Pagato takes its second value
  // and each Nz on Colli its replacement. The second row has the opposite.
  db->execute(QStringLiteral("CREATE TABLE Colli (Id COUNTER, Pagato YESNO, Colli LONG, Importo CURRENCY)"));
  db->execute(QStringLiteral("INSERT INTO Colli (Pagato, Colli, Importo) VALUES (False, Null, 12.5)"));
  db->execute(QStringLiteral("INSERT INTO Colli (Pagato, Colli, Importo) VALUES (True, 2, 3)"));
  // IIf(Pagato, 2.5, 0) gives 0 on the first row and is still a Float because of the 2.5 it did
  // not take. Currency wins over a whole number, so IIf(Pagato, Colli, Importo) is Currency, but a
  // Float beside a Currency makes the result a Float. In the third case Nz(Colli, 0) is 0, not
  // above 2, so 0.5 is taken.
  const KindCase cases[] = {  // text: of the first row
      {"IIf(Pagato, 0, 2.5)", FieldKind::Float, "2,5"},
      {"IIf(Pagato, 2.5, 0)", FieldKind::Float, "0"},
      {"IIf(Nz(Colli, 0) > 2, Colli, 0.5)", FieldKind::Float, "0,5"},
      {"Nz(Colli, 0.5)", FieldKind::Float, "0,5"},
      {"Nz(Colli, 0)", FieldKind::Integer, "0"},
      {"IIf(Pagato, 1, 2)", FieldKind::Integer, "2"},
      {"IIf(Pagato, Null, 0.5)", FieldKind::Float, "0,5"},
      {"IIf(Pagato, Colli, Importo)", FieldKind::Currency, "12,5"},
      {"IIf(Pagato, Importo, 0.25)", FieldKind::Float, "0,25"},
      {"Nz(Importo, 0.5)", FieldKind::Float, "12,5"},
  };
  // ORDER BY Id keeps the first row first. The second form has to select Id inside as well, since
  // the outer query sorts by it; the third has a semicolon inside the brackets, as a saved query's
  // text may end with one.
  expectKinds(cases, {QStringLiteral("SELECT %1 AS x FROM Colli ORDER BY Id"),
                      QStringLiteral("SELECT x FROM (SELECT Id, %1 AS x FROM Colli) ORDER BY Id"),
                      QStringLiteral("Select * from (SELECT %1 AS x FROM Colli ORDER BY Id;)")});
}

// A product or quotient by a negative number keeps its fraction, and a CASE
// takes the wider kind of its values: read directly, through a sub-select,
// through a saved query as a report reads it and as the export tool lists
// its values, and with + 0 after it.
TEST_F(JetAnswers, AProductByANegativeNumberKeepsTheKindOfItsFactors) {
  // Val / 2 * -1 is 7 / 2 = 3.5, then -3.5, and must not be cut to a whole number because -1 is
  // one. The other way round, Val * -2 is -14 and stays an Integer, and Importo * -2 is -21 as
  // Currency. The last CASE has no ELSE and Val is not 8, so the value is Null, while the kind is
  // still that of the 1 it could have given.
  const KindCase cases[] = {  // text: of row 1 (Val 7)
      {"IIf(Val = 7, Val / 2 * -1, 0)", FieldKind::Float, "-3,5"},
      {"IIf(True, 12.34 * -1, 0)", FieldKind::Float, "-12,34"},
      {"Val / 2 * -1", FieldKind::Float, "-3,5"},
      {"-1 * Val / 2", FieldKind::Float, "-3,5"},
      {"Val / 2 * (-1)", FieldKind::Float, "-3,5"},
      {"Val * -1.5", FieldKind::Float, "-10,5"},
      {"Val / -2", FieldKind::Float, "-3,5"},
      {"Val - -1.5", FieldKind::Float, "8,5"},
      {"Val * -2", FieldKind::Integer, "-14"},
      {"Val + -2", FieldKind::Integer, "5"},
      {"Importo * -2", FieldKind::Currency, "-21"},
      {"CASE WHEN Val = 7 THEN Val / 2 ELSE 0 END", FieldKind::Float, "3,5"},
      {"CASE WHEN Val = 8 THEN 1 END", FieldKind::Integer, ""},
  };
  // The last form does a further sum on the column of a sub-select, so the kind has to be known
  // one level up and not just where the expression is written.
  expectKinds(cases, {QStringLiteral("SELECT %1 AS x FROM Movimenti WHERE Id = 1"),
                      QStringLiteral("SELECT x FROM (SELECT %1 AS x FROM Movimenti WHERE Id = 1)"),
                      QStringLiteral("Select * from (SELECT %1 AS x FROM Movimenti WHERE Id = 1;)"),
                      QStringLiteral("select distinct [x] from (SELECT %1 AS x FROM Movimenti WHERE Id = 1) ORDER BY [x]"),
                      QStringLiteral("SELECT x + 0 AS y FROM (SELECT %1 AS x FROM Movimenti WHERE Id = 1)")});
  // A value the kinds cannot tell beside a whole number keeps its fraction.
  Query q(db.get());
  // The sub-select gives 10.5 / 4 = 2.625, beside a plain 0. Just the text is checked, because the
  // point is that the fraction is not lost.
  const Field fraction = first(q, QStringLiteral("SELECT IIf(Val = 7, (SELECT Max(Importo) / 4 FROM Movimenti), 0) AS x "
                                                 "FROM Movimenti WHERE Id = 1"));
  EXPECT_EQ(fraction.asString(), QStringLiteral("2,625"));
  // The CASE has a single text value and no ELSE, so the missing branch must not pull the kind
  // away from String.
  const Field text = first(q, QStringLiteral("SELECT CASE WHEN Val = 7 THEN 'sette' END AS x FROM Movimenti WHERE Id = 1"));
  EXPECT_EQ(text.kind(), FieldKind::String);
  EXPECT_EQ(text.asString(), QStringLiteral("sette"));
}

TEST_F(JetAnswers, ValuesAsJetComputesThem) {
  // DateDiff counts the boundaries crossed, not the time gone by: 10:59 to 11:00 is one hour, and
  // 23:00 to 01:00 is one day. Mod rounds its operands to whole numbers first, halves to even: 7.5
  // becomes 8 and 8 Mod 2 is 0, 6.5 becomes 6 and 6 Mod 4 is 2; the result takes the sign of the
  // left side. Asc answers in the Windows-1252 code page, hence 128 for the euro sign. The + sign
  // joins two texts, but adds when one side is a number.
  const struct {
    const char* expression;
    const char* text;  // asString
  } cases[] = {
      {"Not Chiusa", "-1"},          // Chiusa is False on row 1
      {"Chiusa Or (Val > 5)", "-1"},
      {"(Val > 50)", "0"},
      {"DateDiff('ww', #6/29/2024#, #7/1/2024#)", "1"},  // one Sunday between a Saturday and a Monday
      {"DateDiff('ww', #7/1/2024#, #7/6/2024#)", "0"},
      {"DateDiff('h', #1/1/2024 10:59#, #1/1/2024 11:00#)", "1"},
      {"DateDiff('n', #1/1/2024 10:59:59#, #1/1/2024 11:00:00#)", "1"},
      {"DateDiff('d', #1/1/2024 23:00#, #1/2/2024 01:00#)", "1"},
      {"Data - #6/29/2024#", "1,41666666666424"},  // days as a difference of day serials
      {"Asc('€')", "128"},
      {"Asc('è')", "232"},
      {"String(3, 'ab')", "aaa"},
      {"String(2, 65)", "AA"},
      {"'a' + 'b'", "ab"},
      {"'1' + 2", "3"},
      {"Null + 1", ""},
      {"7.5 Mod 2", "0"},
      {"6.5 Mod 4", "2"},
      {"-7 Mod 2", "-1"},
      {"'ROSSI' = 'rossi'", "-1"},
      {"'citta' = 'Città'", "-1"},  // the collation ignores accents
      {"Sum(Val > 5)", "-1"},
      {"Abs(Val > 5)", "1"},
      {"CInt((Val > 5))", "-1"},
      {"IIf(Val > 5, True, False)", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Query q(db.get());
    try {
      const Field f = first(q, QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) +
                                   QStringLiteral(" AS x FROM Movimenti WHERE Id = 1"));
      // A Boolean field shows as a word such as True, so it is turned into its number first and
      // can be compared with the -1 and 0 of the table.
      const QString text = f.kind() == FieldKind::Boolean ? QString::number(f.asInteger()) : f.asString();
      EXPECT_EQ(text.toStdString(), c.text);
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  Query q(db.get());
  // Here no value can be given: 'x' is no number and there is no remainder by zero. Both must
  // raise an error, unlike Null + 1 above, which gives Null.
  EXPECT_THROW(first(q, QStringLiteral("SELECT 'x' + 1 FROM Movimenti")), ArchiveError);
  EXPECT_THROW(first(q, QStringLiteral("SELECT 1 Mod 0 FROM Movimenti")), ArchiveError);
}

TEST_F(JetAnswers, ConditionsFindTheRowsJetFinds) {
  // Row 1 has its date at 10:00, so it equals 30 June just after Int cuts the time off. Data - 1 <
  // #6/30/2024# takes 29 June 10:00 and leaves out 1 July. A comparison of two constants, 'ROSSI'
  // = 'rossi', holds for both rows, hence 2.
  const struct {
    const char* where;
    int rows;
  } cases[] = {
      {"Int(Data) = #6/30/2024#", 1},
      {"Data + 1 = #7/1/2024 10:00#", 1},
      {"Data - 1 < #6/30/2024#", 1},
      {"Left(Nome, 3) = 'ros'", 1},
      {"Nome & '' = 'rossi'", 1},
      {"UCase(Nome) = 'bianchi'", 1},
      {"'ROSSI' = 'rossi'", 2},
      {"Nome IN ('ROSSI', 'bianchi')", 2},
      {"Chiusa = True", 1},
      {"Not Chiusa", 1},
      {"(Val > 5) = True", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    try {
      EXPECT_EQ(count(QString::fromUtf8(c.where)), c.rows);
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  Query q(db.get());
  // The comparison without case must still hold for a column computed in a sub-select; the text
  // comes back in its stored case, Ros.
  EXPECT_EQ(first(q, QStringLiteral("SELECT x FROM (SELECT Left(Nome, 3) AS x FROM Movimenti) WHERE x = 'ROS'"))
                .asString(),
            QStringLiteral("Ros"));
  // Computed texts group and order without case too.
  db->execute(QStringLiteral("INSERT INTO Movimenti (Nome) VALUES ('rossi')"));
  db->execute(QStringLiteral("INSERT INTO Movimenti (Nome) VALUES ('bianca')"));
  // Four names now give Ros, Bia, ros and bia, which must fall into two groups of two, with ros
  // first in descending order.
  q.setSql(QStringLiteral("SELECT Left(Nome, 3) AS x, Count(*) AS n FROM Movimenti GROUP BY Left(Nome, 3) "
                          "ORDER BY Left(Nome, 3) DESC"));
  q.open();
  QStringList groups;
  // Which spelling stands for a group is left open, so the text is put in lower case before it is
  // compared.
  for (q.first(); !q.eof(); q.next())
    groups << q.field(0).asString().toLower() + u'=' + q.field(1).asString();
  EXPECT_EQ(groups.join(u','), QStringLiteral("ros=2,bia=2"));
}

TEST_F(JetAnswers, DateAndYesNoColumnsStoreWhatJetStores) {
  // Each entry writes one row named 'a' by a different way; the loop below then makes the same
  // checks on it.
  struct Write {
    const char* what;
    std::function<void()> run;
  };
  // The yes/no values written are 1, 5 and Not Chiusa, and each must be found by Chiusa = True, so
  // a number other than zero cannot be stored as it was given. The dates come as Italian and ISO
  // texts and must be stored as the same moment.
  const std::vector<Write> writes = {
      {"command parameters", [&] {
         Command c(*db);
         c.setCommandText(QStringLiteral("INSERT INTO Movimenti (Data, Chiusa, Nome) VALUES (?, ?, ?)"));
         c.addParameter(QStringLiteral("30/06/2024"));
         c.addParameter(1);
         c.addParameter(QStringLiteral("a"));
         c.execute();
       }},
      {"ISO literals", [&] { db->execute(QStringLiteral("INSERT INTO Movimenti (Data, Chiusa, Nome) VALUES ('2024-06-30', 1, 'a')")); }},
      {"Italian literals", [&] { db->execute(QStringLiteral("INSERT INTO Movimenti (Data, Chiusa, Nome) VALUES ('30/06/2024', 5, 'a')")); }},
      {"an update", [&] {
         // The row is added without a Chiusa. The update gives True just because a new row's
         // yes/no value is False and not Null, as Not Null would stay Null.
         db->execute(QStringLiteral("INSERT INTO Movimenti (Nome) VALUES ('a')"));
         Command c(*db);
         c.setCommandText(QStringLiteral("UPDATE Movimenti SET Data = ?, Chiusa = Not Chiusa WHERE Nome = 'a'"));
         c.addParameter(QStringLiteral("30/06/2024"));
         c.execute();
       }},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    // Takes away the row of the way tried before, so that the count of 1 speaks for this one
    // alone.
    db->execute(QStringLiteral("DELETE FROM Movimenti WHERE Nome = 'a'"));
    w.run();
    // The condition compares the stored values inside the database, while the read below checks
    // what a field makes of them; a date stored as text could pass one and fail the other.
    EXPECT_EQ(count(QStringLiteral("Nome = 'a' AND Chiusa = True AND Data = #6/30/2024#")), 1);
    Query q(db.get());
    const Field data = first(q, QStringLiteral("SELECT Data FROM Movimenti WHERE Nome = 'a'"));
    EXPECT_EQ(data.asDateTime(), QDateTime(QDate(2024, 6, 30), QTime(0, 0)));
  }
  // A text that is no date is refused, and nothing is written.
  Command bad(*db);
  bad.setCommandText(QStringLiteral("INSERT INTO Movimenti (Data, Nome) VALUES (?, 'b')"));
  bad.addParameter(QStringLiteral("domani"));
  try {
    bad.execute();
    ADD_FAILURE() << "a text that is no date was stored";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("non è una data valida"))) << e.what();
  }
  EXPECT_EQ(count(QStringLiteral("Nome = 'b'")), 0);
  // The statement has no WHERE and a value that is neither yes nor no, so it has to fail and not
  // store some default.
  EXPECT_THROW(db->execute(QStringLiteral("UPDATE Movimenti SET Chiusa = 'forse'")), ArchiveError);
}

// A value that a number or date column cannot hold is refused on every
// write through the layer, naming the column, and nothing is written; the
// texts SQLite or the workstation read as numbers are stored as numbers.
TEST_F(JetAnswers, AValueItsColumnCannotHoldIsRefusedNamingTheColumn) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  // Makes a write to run later, with the value bound to the statement's single question mark. The
  // inner function copies text and value, because the parameters of this helper are gone by the
  // time it runs.
  const auto parameter = [&](const char* text, const QVariant& value) {
    return [this, text, value] {
      Command c(*db);
      c.setCommandText(QString::fromUtf8(text));
      c.addParameter(value);
      c.execute();
    };
  };
  const std::vector<Case> cases = {
      {"a code into an integer column",
       [&] { db->execute(QStringLiteral("UPDATE Movimenti SET Val = 'M5UXCR1' WHERE Nome = 'Rossi'")); },
       "'M5UXCR1' non è un valore intero valido per il campo 'Val'."},
      {"a number past a Long into an integer column",
       [&] { db->execute(QStringLiteral("INSERT INTO Movimenti (Val, Nome) VALUES ('2.147.483.648', 'x')")); },
       "Overflow: il valore 2147483648 è fuori dall'intervallo di un Long (da -2.147.483.648 a 2.147.483.647) per il "
       "campo 'Val'."},
      {"a parameter into an integer column",
       parameter("INSERT INTO Movimenti (Val, Nome) VALUES (?, 'x')", QStringLiteral("dodici")),
       "'dodici' non è un valore intero valido per il campo 'Val'."},
      {"a text into a currency column",
       parameter("UPDATE Movimenti SET Importo = ? WHERE Nome = 'Rossi'", QStringLiteral("dieci euro")),
       "'dieci euro' non è un numero valido per il campo 'Importo'."},
      {"a text into a date column",
       [&] { db->execute(QStringLiteral("UPDATE Movimenti SET Data = 'domani' WHERE Nome = 'Rossi'")); },
       "'domani' non è una data valida per il campo 'Data'."},
      {"a word into a yes/no column",
       [&] { db->execute(QStringLiteral("UPDATE Movimenti SET Chiusa = 'forse'")); },
       "'forse' non è un valore Sì/No valido per il campo 'Chiusa'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      ADD_FAILURE() << "the value was stored";
    } catch (const ArchiveError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
    }
    // Checked after each refused write: the inserts would have left a row named 'x', and the
    // updates would have changed one of the four values of Rossi's row.
    EXPECT_EQ(count(QStringLiteral("Nome = 'x'")), 0);
    EXPECT_EQ(count(QStringLiteral("Val = 7 AND Importo = 10.5 AND Chiusa = False AND Data = #6/30/2024 10:00#")), 1);
  }
  // Numbers written as texts are numbers (a fraction in a whole-number column
  // rounded as Jet rounds it); a blank text is no value.
  db->execute(QStringLiteral("INSERT INTO Movimenti (Val, Importo, Nome) VALUES ('12', '1.234,50', 'y')"));
  // The comma is the decimal mark here, so this is 2.5, and half to even makes it 2.
  db->execute(QStringLiteral("INSERT INTO Movimenti (Val, Nome) VALUES ('2,5', 'w')"));
  EXPECT_EQ(count(QStringLiteral("Nome = 'w' AND Val = 2")), 1);
  // Shows both readings of a point together with the row above: in '1.234,50' it parts the
  // thousands and the value is 1234.5, while in '2.5' it is the decimal mark. The blank text
  // becomes Null, not 0.
  db->execute(QStringLiteral("INSERT INTO Movimenti (Val, Importo, Nome) VALUES (' ', '2.5', 'z')"));
  EXPECT_EQ(count(QStringLiteral("Nome = 'y' AND Val = 12 AND Importo = 1234.5")), 1);
  EXPECT_EQ(count(QStringLiteral("Nome = 'z' AND Val Is Null AND Importo = 2.5")), 1);
}

// A value stored into a whole-number or currency column is Jet's conversion
// of it on every way a write goes through the layer (the statement's text,
// with its column list or without, a parameter, a sub-select, a saved query
// read as a table, a field set as the windows set it): a fraction rounded half to even, a numeric text as
// its number, and a number past the kind's range refused as Jet's
// "Overflow", naming the column, with nothing stored.
TEST_F(JetAnswers, ValuesAreStoredWithinTheirColumnsKind) {
  // One column for each whole-number size and one for currency, so that a case picks its range by
  // naming its column.
  db->execute(QStringLiteral("CREATE TABLE Misure (Id COUNTER, Nome TEXT(20), Colli BYTE, Pezzi SHORT, Numero LONG, "
                             "Importo CURRENCY)"));
  // A table with a single row, so that a SELECT of constants from it gives exactly one row.
  db->execute(QStringLiteral("CREATE TABLE Uno (Id COUNTER)"));
  db->execute(QStringLiteral("INSERT INTO Uno (Id) VALUES (1)"));
  // The same value is kept in two forms because some ways of writing paste text into a statement
  // and others bind a value; both have to end in the same stored number or the same refusal.
  struct Case {
    const char* column;
    const char* literal;           // as a statement writes it
    QVariant value;                // as a parameter or a window gives it
    std::optional<double> stored;  // none: Overflow
  };
  // The range is tested after rounding: 255.5 becomes 256 and is past a BYTE, while -0.5 becomes 0
  // and fits. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Each range is tried
  // at its last good value and just past it, such as 32767 and 32768. Currency keeps four
  // decimals, so '12,34567' is stored as 12.3457, and its range ends a little above
  // 922337203685477.
  const Case cases[] = {
      {"Colli", "256", 256, std::nullopt},
      {"Colli", "-1", -1, std::nullopt},
      {"Colli", "255.5", 255.5, std::nullopt},  // 256 once rounded
      {"Colli", "255", 255, 255},
      {"Colli", "-0.5", -0.5, 0},
      {"Colli", "2.5", 2.5, 2},
      {"Pezzi", "32768", 32768, std::nullopt},
      {"Pezzi", "-32769", -32769, std::nullopt},
      {"Pezzi", "-32768", -32768, -32768},
      {"Pezzi", "32767", 32767, 32767},
      {"Pezzi", "-2.5", -2.5, -2},
      {"Numero", "2147483648", qint64(2147483648), std::nullopt},
      {"Numero", "-2147483649", qint64(-2147483649), std::nullopt},
      {"Numero", "2147483647", qint64(2147483647), 2147483647},
      {"Numero", "-2147483648", qint64(-2147483648), -2147483648.0},
      {"Numero", "2.5", 2.5, 2},
      {"Numero", "-2.5", -2.5, -2},
      {"Numero", "3.5", 3.5, 4},
      {"Numero", "0.5", 0.5, 0},
      {"Numero", "'2,5'", QStringLiteral("2,5"), 2},
      {"Numero", "'-2,5'", QStringLiteral("-2,5"), -2},
      {"Numero", "'3,5'", QStringLiteral("3,5"), 4},
      {"Numero", "'1.234,5'", QStringLiteral("1.234,5"), 1234},
      {"Numero", "'2.147.483.648'", QStringLiteral("2.147.483.648"), std::nullopt},
      {"Importo", "922337203685478", 922337203685478.0, std::nullopt},
      {"Importo", "-922337203685478", -922337203685478.0, std::nullopt},
      {"Importo", "922337203685477", 922337203685477.0, 922337203685477.0},
      {"Importo", "'12,34567'", QStringLiteral("12,34567"), 12.3457},
  };
  // Each way gets both forms of the value and uses the one it needs.
  struct Write {
    const char* what;
    std::function<void(const QString& column, const QString& literal, const QVariant& value)> run;
  };
  const auto command = [this](const QString& text, const QVariant& value) {
    Command c(*db);
    c.setCommandText(text);
    c.addParameter(value);
    c.execute();
  };
  // An update needs a row to work on. It is made with the measured columns left Null, so a refused
  // update leaves a Null that the check below can recognise.
  const auto blankRow = [this] { db->execute(QStringLiteral("INSERT INTO Misure (Nome) VALUES ('x')")); };
  const Write writes[] = {
      {"INSERT ... VALUES",
       [&](const QString& col, const QString& lit, const QVariant&) {
         db->execute(QStringLiteral("INSERT INTO Misure (Nome, %1) VALUES ('x', %2)").arg(col, lit));
       }},
      {"UPDATE ... SET",
       [&](const QString& col, const QString& lit, const QVariant&) {
         blankRow();
         db->execute(QStringLiteral("UPDATE Misure SET %1 = %2 WHERE Nome = 'x'").arg(col, lit));
       }},
      {"INSERT ... VALUES without its column list",
       [&](const QString& col, const QString& lit, const QVariant&) {
         // Without a column list the values go by position: Id, Nome, then the four columns in the
         // order of the CREATE TABLE. The tested one gets the literal and the others Null; Null
         // for Id leaves the counter to number the row. The order here must follow the table's.
         QStringList values{QStringLiteral("Null"), QStringLiteral("'x'")};
         for (const char* c : {"Colli", "Pezzi", "Numero", "Importo"})
           values << (col == QLatin1String(c) ? lit : QStringLiteral("Null"));
         db->execute(QStringLiteral("INSERT INTO Misure VALUES (%1)").arg(values.join(u',')));
       }},
      {"INSERT ... SELECT without its column list",
       [&](const QString& col, const QString& lit, const QVariant&) {
         // The same positions as in the VALUES form, but here the row comes out of a SELECT, so
         // the columns have to be matched with the items of its list.
         QStringList values{QStringLiteral("Null"), QStringLiteral("'x'")};
         for (const char* c : {"Colli", "Pezzi", "Numero", "Importo"})
           values << (col == QLatin1String(c) ? lit : QStringLiteral("Null"));
         db->execute(QStringLiteral("INSERT INTO Misure SELECT %1 FROM Uno").arg(values.join(u',')));
       }},
      {"a parameter of an INSERT",
       [&](const QString& col, const QString&, const QVariant& v) {
         command(QStringLiteral("INSERT INTO Misure (Nome, %1) VALUES ('x', ?)").arg(col), v);
       }},
      {"a parameter of an UPDATE",
       [&](const QString& col, const QString&, const QVariant& v) {
         blankRow();
         command(QStringLiteral("UPDATE Misure SET %1 = ? WHERE Nome = 'x'").arg(col), v);
       }},
      {"a sub-select",
       [&](const QString& col, const QString& lit, const QVariant&) {
         blankRow();
         // The value is the result of an inner query, not a literal beside the column name, so the
         // conversion has to reach what the sub-select returns.
         db->execute(QStringLiteral("UPDATE Misure SET %1 = (SELECT %2 FROM Uno) WHERE Nome = 'x'").arg(col, lit));
       }},
      {"a saved query read as a table",
       [&](const QString& col, const QString& lit, const QVariant&) {
         // The literal gets the name v inside the brackets, and just that name reaches the outer
         // SELECT. The semicolon before the closing bracket is part of what has to be accepted.
         db->execute(QStringLiteral("INSERT INTO Misure (Nome, %1) SELECT 'x', v FROM (SELECT %2 AS v FROM Uno;)")
                         .arg(col, lit));
       }},
      {"a field set as a window sets it",
       [&](const QString& col, const QString&, const QVariant& v) {
         Query q(db.get());
         q.setSql(QStringLiteral("SELECT * FROM Misure"));
         q.open();
         q.append();
         q.fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("x"));
         // A value past the range may be refused as soon as the field is set, before post. The new
         // row is then cancelled and the error passed on, so the loop below judges it like the
         // refusals of the other ways.
         try {
           q.fieldByName(col).setValue(v);
         } catch (const ArchiveError&) {
           q.cancel();
           throw;
         }
         q.post();
       }},
  };
  for (const Write& w : writes) {
    for (const Case& c : cases) {
      const QString column = QString::fromUtf8(c.column);
      SCOPED_TRACE(std::string(w.what) + ": " + c.column + " = " + c.literal);
      // Starts each combination from an empty table, so the row named 'x' can only come from the
      // write being tried.
      db->execute(QStringLiteral("DELETE FROM Misure"));
      try {
        w.run(column, QString::fromUtf8(c.literal), c.value);
        // A write that should have been refused has returned normally; the checks after the
        // handlers still run.
        if (!c.stored) ADD_FAILURE() << "a value past the column's range was stored";
      } catch (const ArchiveError& e) {
        // An error is a failure for a value that fits. For one that does not, it must be the
        // Overflow message with this column's name, not some other error that happens to stop the
        // write.
        if (c.stored) {
          ADD_FAILURE() << e.what();
        } else {
          EXPECT_TRUE(e.message().contains(QStringLiteral("Overflow: il valore "))) << e.what();
          EXPECT_TRUE(e.message().contains(QStringLiteral("per il campo '%1'").arg(column))) << e.what();
        }
      }
      Query q(db.get());
      q.setSql(QStringLiteral("SELECT %1 FROM Misure WHERE Nome = 'x'").arg(column));
      q.open();
      // After a refusal there is either no row, for an insert, or the blank row made for an
      // update, so the loop accepts both as long as the column is Null.
      if (c.stored) {
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_DOUBLE_EQ(q.field(0).asFloat(), *c.stored);
      } else {
        for (q.first(); !q.eof(); q.next()) EXPECT_TRUE(q.field(0).isNull());
      }
    }
  }
  // A statement of many rows of which one goes past the range stores none.
  db->execute(QStringLiteral("DELETE FROM Misure"));
  for (const char* name : {"a", "b", "c"})
    db->execute(QStringLiteral("INSERT INTO Misure (Nome, Colli) VALUES ('%1', 1)").arg(QLatin1String(name)));
  // Even with the lowest possible Ids, 1, 2 and 3, the products are 100, 200 and 300, and the last
  // is past 255. Rows before it may already have been converted when the error comes, so they must
  // be undone with it.
  EXPECT_THROW(db->execute(QStringLiteral("UPDATE Misure SET Colli = Id * 100")), ArchiveError);
  EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO Misure (Nome, Colli) SELECT Nome & '2', Id * 100 FROM Misure")),
               ArchiveError);
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT Count(*) FROM Misure WHERE Colli = 1"));
  q.open();
  // Three rows still at 1 show that the update left nothing behind; the total of three below shows
  // the same for the insert.
  EXPECT_EQ(q.field(0).asInteger(), 3);
  q.setSql(QStringLiteral("SELECT Count(*) FROM Misure"));
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 3);
}

// A statement that begins or ends a transaction, however it is written, is
// refused while a guard holds one, and the guard's rollback undoes all.
TEST_F(JetAnswers, NoStatementEndsOrBeginsTheTransactionAGuardHolds) {
  // Comments before the keyword, lower case and an added word such as work must not hide what the
  // statement is, so looking at the first letters of the text would not be enough.
  const char* const statements[] = {"COMMIT", "/* x */ COMMIT", "/**/ROLLBACK", "/* a */ commit work",
                                    "-- b\nBEGIN TRANSACTION"};
  for (const char* text : statements) {
    SCOPED_TRACE(text);
    // Tries both entrances, the connection's own execute and a Command, since a check made in one
    // of them would leave the other open.
    for (const bool command : {false, true}) {
      {
        // The guard lives in a block of its own. It is not committed, so leaving the block rolls
        // back, and the checks after it see the state once the transaction is over.
        TransactionGuard guard(*db);
        db->execute(QStringLiteral("INSERT INTO Movimenti (Nome) VALUES ('dentro')"));
        try {
          if (command) {
            Command c(*db);
            c.setCommandText(QString::fromUtf8(text));
            c.execute();
          } else {
            db->execute(QString::fromUtf8(text));
          }
          ADD_FAILURE() << "the statement ran";
        } catch (const ArchiveError& e) {
          EXPECT_TRUE(e.message().contains(QStringLiteral("apre o chiude una transazione"))) << e.what();
        }
        // The refused statement must not have closed the transaction or changed the connection's
        // idea of it.
        EXPECT_TRUE(db->inTransaction());
      }
      EXPECT_FALSE(db->inTransaction());
      // Had the COMMIT reached the engine, the row would still be here after the guard's rollback.
      EXPECT_EQ(count(QStringLiteral("Nome = 'dentro'")), 0);
    }
  }
  // Outside a guard, a command's transaction statements keep the
  // connection's own count of its transaction.
  Command begin(*db);
  // With no guard the same kind of statement is allowed. inTransaction must turn true here and
  // false after the ROLLBACK, although neither went through the connection's execute.
  begin.setCommandText(QStringLiteral("/* via */ BEGIN TRANSACTION"));
  begin.execute();
  EXPECT_TRUE(db->inTransaction());
  db->execute(QStringLiteral("INSERT INTO Movimenti (Nome) VALUES ('fuori')"));
  Command rollback(*db);
  rollback.setCommandText(QStringLiteral("ROLLBACK"));
  rollback.execute();
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(count(QStringLiteral("Nome = 'fuori'")), 0);
}

TEST_F(JetAnswers, TopKeepsTheRowsTiedWithTheLast) {
  // Gives Verdi the same Val as Rossi, 7, so that a TOP 1 by Val in descending order ends on a
  // tie.
  db->execute(QStringLiteral("INSERT INTO Movimenti (Val, Nome) VALUES (7, 'Verdi')"));
  // With Nome as a second key the tie is broken and just Rossi is left. TOP 2 in ascending order
  // takes Bianchi and Rossi, then Verdi as well because he equals the second. Ties count for a
  // computed total too, and a TOP larger than the table gives the rows there are.
  const struct {
    const char* sql;
    const char* names;
  } cases[] = {
      {"SELECT TOP 1 * FROM Movimenti ORDER BY Val DESC", "Rossi,Verdi"},
      {"SELECT TOP 1 Nome FROM Movimenti ORDER BY Val DESC, Nome", "Rossi"},
      {"SELECT TOP 2 Nome, Val FROM Movimenti WHERE Val > 0 ORDER BY Val", "Bianchi,Rossi,Verdi"},
      {"SELECT TOP 5 Nome FROM Movimenti ORDER BY Val DESC", "Bianchi,Rossi,Verdi"},
      {"SELECT TOP 1 Nome, Sum(Val) AS Totale FROM Movimenti GROUP BY Nome ORDER BY Totale DESC", "Rossi,Verdi"},
      {"SELECT TOP 1 Nome FROM Movimenti WHERE Nome IN (SELECT TOP 1 Nome FROM Movimenti ORDER BY Val) "
       "ORDER BY Nome",
       "Bianchi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Query q(db.get());
    q.setSql(QString::fromUtf8(c.sql));
    // Fixes the order in which tied rows are listed, so the names can be compared as one text.
    // This sort comes on top of the statement's ORDER BY and must not change which rows TOP picks.
    q.setSort(QStringLiteral("Nome"));
    try {
      q.open();
      QStringList names;
      for (q.first(); !q.eof(); q.next()) names << q.fieldByName(QStringLiteral("Nome")).asString();
      EXPECT_EQ(names.join(u',').toStdString(), c.names);
      // SELECT * would also bring out a helper column used to find the ties, so none of this name
      // may show among the fields.
      EXPECT_EQ(q.findField(QStringLiteral("jet_top_1")).isValid(), false);
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST_F(JetAnswers, AnUpdateOfAJoinChangesTheOneTableThatHasItsUnqualifiedColumns) {
  db->execute(QStringLiteral("CREATE TABLE Righe (Id COUNTER, Movimento_id LONG, Quota LONG)"));
  // Row 1 of Righe belongs to Rossi with a quota of 4, row 2 to Bianchi with 9, so Righe.Quota > 5
  // picks out Bianchi alone.
  db->execute(QStringLiteral("INSERT INTO Righe (Movimento_id, Quota) VALUES (1, 4)"));
  db->execute(QStringLiteral("INSERT INTO Righe (Movimento_id, Quota) VALUES (2, 9)"));
  db->execute(QStringLiteral("UPDATE Movimenti INNER JOIN Righe ON Movimenti.Id = Righe.Movimento_id "
                             "SET Val = Righe.Quota, Chiusa = True WHERE Righe.Quota > 5"));
  Command update(*db);
  // The target is now the other table, and Quota also stands unqualified on the right side. Just
  // the line of Rossi matches, so one row is changed and 4 + 10 gives the 14 checked below.
  update.setCommandText(QStringLiteral("UPDATE Righe INNER JOIN Movimenti ON Righe.Movimento_id = Movimenti.Id "
                                       "SET Quota = Quota + ? WHERE Movimenti.Nome = 'Rossi'"));
  update.addParameter(10);
  EXPECT_EQ(update.execute(), 1);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("SELECT Val FROM Movimenti WHERE Id = 2")).toInt(), 9);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("SELECT Val FROM Movimenti WHERE Id = 1")).toInt(), 7);
  // Bianchi was True from the start, so the count of 1 shows that Rossi, whose line did not pass
  // the condition, was left alone.
  EXPECT_EQ(count(QStringLiteral("Chiusa = True")), 1);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("SELECT Quota FROM Righe WHERE Id = 1")).toInt(), 14);
  // Id is a column of both tables; Nulla of neither.
  for (const char* set : {"Id = 5", "Nulla = 1"}) {
    SCOPED_TRACE(set);
    // An unqualified name has to belong to exactly one of the joined tables; with two owners or
    // none there is no table to update.
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE Movimenti INNER JOIN Righe ON Movimenti.Id = Righe.Movimento_id "
                                            "SET ") + QString::fromUtf8(set)),
                 ArchiveError);
  }
}

TEST_F(JetAnswers, ATimeOfDayShowsAsTheTimeAlone) {
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT Id, Data FROM Movimenti WHERE Id = 1"));
  q.open();
  // 30 December 1899 is day zero of Jet's dates, so a value on that day is a bare time, and the
  // field must leave the date out of its text.
  q.fieldByName(QStringLiteral("Data")).setAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
  q.post();
  EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).asString(), QStringLiteral("10:30:00"));
}

TEST_F(JetAnswers, QueriesBindParametersAndRefuseUnboundOnes) {
  Query q(db.get());
  q.setSql(QStringLiteral("SELECT Nome FROM Movimenti WHERE Nome = ? AND Val > ?"));
  // Open must refuse while there are fewer values than question marks. Otherwise the engine would
  // take a missing one as Null and the query would quietly find nothing.
  EXPECT_THROW(q.open(), ArchiveError);
  q.addParameter(QStringLiteral("rossi"));
  EXPECT_THROW(q.open(), ArchiveError);  // one of two
  // The refused opens did not drop the value already given, so this one becomes the second and the
  // query can open.
  q.addParameter(5);
  q.open();
  EXPECT_EQ(q.recordCount(), 1);
  // Running the query again uses the same two values without adding them again.
  q.requery();
  EXPECT_EQ(q.recordCount(), 1);
  // A new text starts without values.
  q.setSql(QStringLiteral("SELECT Nome FROM Movimenti WHERE Id = ?"));
  // Values of the old text must not slip into the new one, where 'rossi' would be compared with an
  // Id.
  EXPECT_TRUE(q.parameters().isEmpty());
  EXPECT_THROW(q.open(), ArchiveError);
}

TEST_F(JetAnswers, AQueryOpenNeverWrites) {
  // With RETURNING these statements give rows as a SELECT does, so having a result is no proof
  // that a statement just reads.
  for (const char* sql : {"DELETE FROM Movimenti RETURNING Id", "UPDATE Movimenti SET Val = 0 RETURNING Id",
                          "INSERT INTO Movimenti (Nome) VALUES ('x') RETURNING Id"}) {
    SCOPED_TRACE(sql);
    Query q(db.get());
    q.setSql(QString::fromUtf8(sql));
    EXPECT_THROW(q.open(), ArchiveError);
  }
  // The errors alone do not show that nothing was written. Two rows above 0 rule out the delete
  // and the update, and the count below rules out the insert.
  EXPECT_EQ(count(QStringLiteral("Val > 0")), 2);
  EXPECT_EQ(count(QStringLiteral("Nome = 'x'")), 0);
}

TEST_F(JetAnswers, MessagesSayWhatHappenedInItalian) {
  // The sentence for the user comes first and the engine's own words stay at the end in brackets.
  const QString busy = userMessage(SQLITE_BUSY, QStringLiteral("database is locked"));
  EXPECT_TRUE(busy.startsWith(QStringLiteral("Un'altra postazione sta scrivendo nell'archivio"))) << busy.toStdString();
  EXPECT_TRUE(busy.endsWith(QStringLiteral("(database is locked)")));
  EXPECT_TRUE(userMessage(SQLITE_FULL, QStringLiteral("database or disk is full")).startsWith(QStringLiteral("Il disco")));
  // A write or a sync the disk refused comes as a read/write error; its errno
  // says whether the disk is full.
  const struct {
    // The engine's code alone cannot tell a full disk from a broken one: SQLITE_IOERR_FSYNC stands
    // in the table with ENOSPC and with EIO, and the messages differ. A used-up quota, EDQUOT,
    // counts as full, and an errno of 0 gives the general message.
    int code;
    int systemErrno;
    const char* begins;
  } ioErrors[] = {{SQLITE_IOERR_FSYNC, ENOSPC, "Il disco dell'archivio è pieno"},
                  {SQLITE_IOERR_WRITE, ENOSPC, "Il disco dell'archivio è pieno"},
                  {SQLITE_IOERR_DIR_FSYNC, EDQUOT, "Il disco dell'archivio è pieno"},
                  {SQLITE_IOERR_FSYNC, EIO, "Errore di lettura o scrittura"},
                  {SQLITE_IOERR_WRITE, 0, "Errore di lettura o scrittura"}};
  for (const auto& e : ioErrors) {
    const QString told = userMessage(e.code, QStringLiteral("disk I/O error"), {}, e.systemErrno);
    EXPECT_TRUE(told.startsWith(QString::fromUtf8(e.begins))) << e.code << " " << e.systemErrno << ": " << told.toStdString();
  }

  // A read-only archive.
  db->close();
  Connection reader;
  reader.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Read").arg(archivePath));
  try {
    reader.execute(QStringLiteral("DELETE FROM Movimenti"));
    ADD_FAILURE() << "a read-only archive was written";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("L'archivio è di sola lettura"))) << e.what();
  }
  // A statement the layer refuses.
  try {
    // The connection is still the read-only one, yet the message must be about the form of the
    // statement, so the refusal comes before any attempt to write.
    reader.execute(QStringLiteral("SELECT Val INTO Copia FROM Movimenti"));
    ADD_FAILURE() << "SELECT ... INTO was accepted";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("L'istruzione SQL usa una forma"))) << e.what();
    EXPECT_TRUE(e.message().contains(QStringLiteral("Access SQL: "))) << e.what();
  }
}

// A statement within the translator's bound that still nests deeper than the
// engine's parser reads (twenty sub-selects, twenty IIf) is told in Italian.
TEST_F(JetAnswers, NestingPastTheEnginesParserIsToldInItalian) {
  // Repeats a piece k times, so the openings and closings below are equal in number and the
  // statements are well formed; their depth is the one thing wrong with them.
  const auto times = [](const char* s, int k) { return QString::fromUtf8(s).repeated(k); };
  for (const QString& sql : {QStringLiteral("SELECT * FROM ") + times("(SELECT * FROM ", 20) +
                                 QStringLiteral("Movimenti") + times(")", 20),
                             QStringLiteral("SELECT ") + times("IIf(Val > 0, ", 20) + QStringLiteral("1") +
                                 times(", 0)", 20) + QStringLiteral(" FROM Movimenti")}) {
    Query q(db.get());
    q.setSql(sql);
    try {
      q.open();
      ADD_FAILURE() << "opened";
    } catch (const ArchiveError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("L'istruzione SQL è annidata troppo in profondità")))
          << e.what();
    }
  }
}

// The two faults of the archive's folder name their cause and the archive.
TEST_F(JetAnswers, AFolderThatIsGoneOrThatCannotFinishAnInterruptedSaveIsNamed) {
  // The folder disappears while the program works (a network share dropped).
  const QString moved = dir.path() + QStringLiteral("-spostata");
  // The archive is still open when its folder gets another name, so the path the connection knows
  // leads nowhere at the moment of the write.
  ASSERT_TRUE(QDir().rename(dir.path(), moved));
  try {
    db->execute(QStringLiteral("DELETE FROM Movimenti"));
    ADD_FAILURE() << "an archive whose folder is gone was written";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("L'archivio '%1' non è più raggiungibile").arg(archivePath)))
        << e.what();
  }
  // The connection is closed before the folder gets its name back, and the steps below open the
  // archive again by its old path.
  db->close();
  ASSERT_TRUE(QDir().rename(moved, dir.path()));

  // A save cut off halfway leaves its journal beside the archive: a copy of
  // both taken while a transaction has written pages.
  testsupport::TempDir interrupted;
  const QString copy = interrupted.file(QStringLiteral("archivio.mdb"));
  sqlite3* writer = nullptr;
  // Opened with the engine directly, because the test needs a transaction left open with its pages
  // half written.
  ASSERT_EQ(sqlite3_open(archivePath.toUtf8().constData(), &writer), SQLITE_OK);
  // With a cache of one page, the 3000 rows of 200 characters do not fit in memory and are written
  // to the file before any commit. The BEGIN has no COMMIT, so the journal with the old pages
  // stays on the disk.
  ASSERT_EQ(sqlite3_exec(writer,
                         "PRAGMA cache_size=1; CREATE TABLE Riempimento (Testo); BEGIN; WITH RECURSIVE n(i) AS "
                         "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Riempimento SELECT "
                         "printf('%0200d', i) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Without the journal the copy would be an ordinary archive and the checks below would prove
  // nothing, so the test stops here if it is missing.
  ASSERT_TRUE(QFile::exists(archivePath + QStringLiteral("-journal")));
  ASSERT_TRUE(QFile::copy(archivePath, copy));
  // The engine finds a journal by its name, the archive's own with -journal added, so the copy has
  // to keep that pairing.
  ASSERT_TRUE(QFile::copy(archivePath + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
  // Closing rolls the open transaction back in the original; the copies keep the interrupted
  // state.
  sqlite3_close(writer);
  // Gives the error's message, or an empty text if nothing was refused. A query is run as well,
  // because an interrupted save may be noticed at the first read and not at the opening.
  const auto refusal = [&](const QString& mode) {
    try {
      Connection c;
      c.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=%2").arg(copy, mode));
      Query q(&c);
      q.setSql(QStringLiteral("SELECT Count(*) FROM Movimenti"));
      q.open();
    } catch (const ArchiveError& e) {
      return e.message();
    }
    return QString();
  };
  const QString finish = QStringLiteral("L'archivio '%1' non può essere aperto in scrittura per completare un "
                                        "salvataggio interrotto")
                             .arg(copy);
  // Opened for reading only.
  EXPECT_TRUE(refusal(QStringLiteral("Read")).contains(finish)) << refusal(QStringLiteral("Read")).toStdString();
  // Opened for writing in a folder where nothing can be written (a user
  // other than the administrator, for whom no folder is read-only).
  if (geteuid() != 0) {
    // Completing the save means writing the archive and removing its journal, and a file cannot be
    // removed from a folder without write permission, even if the file itself could be written.
    QFile::setPermissions(interrupted.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString message = refusal(QStringLiteral("Share Deny None"));
    // The permission is given back before the result is checked, so that the temporary folder can
    // be emptied whatever the outcome.
    QFile::setPermissions(interrupted.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(message.contains(finish)) << message.toStdString();
  }
}

// A query run again after its table changed shows the table as it is now.
TEST_F(JetAnswers, AQueryAfterATableChangedShowsItsNewColumns) {
  // The condition 1 = 0 finds no rows, so just the description of the columns is compared. Each is
  // written as its name and the number of its kind, which also shows a column that keeps its name
  // and changes its type.
  const auto columns = [this] {
    Query q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM Movimenti WHERE 1 = 0"));
    q.open();
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i) names << q.field(i).name() + u':' + QString::number(int(q.field(i).kind()));
    return names;
  };
  const QStringList before = columns();
  // The table changes through the same connection that has already read it, so a statement or
  // column list kept from the first reading would be out of date.
  db->execute(QStringLiteral("ALTER TABLE Movimenti ADD COLUMN Nota TEXT(20)"));
  const QStringList added = columns();
  EXPECT_EQ(added.size(), before.size() + 1);
  EXPECT_TRUE(added.last().startsWith(QStringLiteral("Nota:")));
  // The new table has the same name and an Importo as well, but as DOUBLE instead of CURRENCY. Old
  // knowledge of the column would show in its kind, not in its name.
  db->execute(QStringLiteral("DROP TABLE Movimenti"));
  db->execute(QStringLiteral("CREATE TABLE Movimenti (Id COUNTER, Importo DOUBLE)"));
  const QStringList remade = columns();
  ASSERT_EQ(remade.size(), 2);
  EXPECT_EQ(remade[1], QStringLiteral("Importo:") + QString::number(int(FieldKind::Float)));
}

TEST_F(JetAnswers, DeletedValuesLeaveNothingInTheFile) {
  // Whatever the engine was built with, the connection asks for it.
  sqlite3_stmt* stmt = nullptr;
  // The setting belongs to a connection, so it is asked of the archive's own handle; another
  // connection to the same file could give a different answer. The value 1 means that deleted
  // content is overwritten with zeros.
  ASSERT_EQ(sqlite3_prepare_v2(db->impl()->db, "PRAGMA secure_delete", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
  sqlite3_finalize(stmt);
  const QString secret = QStringLiteral("IBAN-IT60X0542811101000000123456");
  db->execute(QStringLiteral("INSERT INTO Movimenti (Nome) VALUES ('%1')").arg(secret.left(40)));
  // The count of 1 makes sure that the row was there and has been deleted; otherwise the search of
  // the file would pass without testing anything.
  EXPECT_EQ(db->execute(QStringLiteral("DELETE FROM Movimenti WHERE Nome LIKE 'IBAN%'")), 1);
  // Closing first means the file is read with nothing of the connection pending.
  db->close();
  QFile file(archivePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Looks at the raw bytes, because a deleted row no longer shows in a query while its text could
  // still lie in a free part of the file.
  EXPECT_FALSE(file.readAll().contains(secret.left(40).toUtf8()));
}

TEST(ArchiveFileTest, OpensOnlyTheSuitesArchives) {
  testsupport::TempDir dir;
  const QString empty = dir.file(QStringLiteral("vuoto.mdb"));
  // Makes a file of no bytes. The engine takes such a file for a new, empty database, so the
  // refusal has to come from the layer above it.
  QFile(empty).open(QIODevice::WriteOnly);
  const QString other = dir.file(QStringLiteral("altro.db"));
  sqlite3* foreign = nullptr;
  sqlite3_open(other.toUtf8().constData(), &foreign);
  // Creating a table makes this a valid database of the same engine with other contents, so it
  // cannot be turned away as damaged.
  sqlite3_exec(foreign, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
  sqlite3_close(foreign);
  for (const QString& path : {empty, other}) {
    SCOPED_TRACE(path.toStdString());
    Connection c;
    try {
      c.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(path));
      ADD_FAILURE() << "opened";
    } catch (const ArchiveError& e) {
      // Both files must give this message at open, before any statement is run on them.
      EXPECT_TRUE(e.message().contains(QStringLiteral("non è un archivio di Velmora"))) << e.what();
    }
  }
}

}  // namespace
