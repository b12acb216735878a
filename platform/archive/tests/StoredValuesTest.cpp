// Values stored into columns of every kind where the statement does not
// write them out as a VALUES or SET literal: a comparison in brackets
// assigned by SET, a column's DEFAULT, a field set as the windows set it.
// Each is stored, or refused naming the column, as INSERT ... VALUES of the
// same value is.
#include "platform/archive/tests/QueryTestSupport.h"

#include <array>
#include <functional>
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
      {"UPDATE S SET %1 = (SELECT %2 FROM T WHERE T.Id = S.Id)", "T.Soglia"},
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
  // One transaction for all, never committed: the archive is written once.
  TransactionGuard all(*db);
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

// ------------------------------------------------------------------ DEFAULT

class ColumnDefaults : public ArchiveTest {
 protected:
  // The refusal of INSERT ... VALUES of the literal into a column of the
  // type, or the value it stored as the user reads it.
  std::pair<QString, std::string> inserted(const QString& type, const QString& literal) {
    db->execute(QStringLiteral("CREATE TABLE Scritta (Id COUNTER, V %1)").arg(type));
    const QString refusal =
        refusalOf([&] { db->execute(QStringLiteral("INSERT INTO Scritta (V) VALUES (%1)").arg(literal)); });
    const std::string stored = valuesOf(*db, QStringLiteral("SELECT V FROM Scritta"));
    db->execute(QStringLiteral("DROP TABLE Scritta"));
    return {refusal, stored};
  }
};

// A column's DEFAULT, written in any of its spellings in CREATE TABLE and
// in ALTER TABLE ... ADD COLUMN, is the value an INSERT of it stores: each
// row that takes it, those a column added to a table already has too,
// holds that value, and a default the column cannot hold refuses the
// statement whole with the message the INSERT gives, naming the column.
TEST_F(ColumnDefaults, AreStoredAsAnInsertOfTheSameValueStoresIt) {
  struct Case {
    const char* type;
    const char* literal;  // after DEFAULT and in VALUES
    const char* stored;   // as the user reads it; nullptr: refused
    const char* refusal;  // part of the refusal, before the column's name
  };
  const Case cases[] = {
      // Whole numbers: a numeric text as its number, halves to even.
      {"LONG", "'2,5'", "2", nullptr},
      {"LONG", "\"2,5\"", "2", nullptr},
      {"LONG", "'1.234,5'", "1234", nullptr},
      {"LONG", "2.5", "2", nullptr},
      {"LONG", "(2.5)", "2", nullptr},
      {"LONG", "-0.5", "0", nullptr},
      {"LONG", "3.5", "4", nullptr},
      {"LONG", "+3", "3", nullptr},
      {"LONG", "- -2", "2", nullptr},
      {"LONG", "True", "-1", nullptr},
      {"LONG", "Null", "Null", nullptr},
      {"LONG", "''", "Null", nullptr},
      {"LONG", "2147483648", nullptr, "Overflow: il valore 2147483648 è fuori dall'intervallo di un Long"},
      {"LONG", "'abc'", nullptr, "'abc' non è un valore intero valido"},
      {"LONG", "#6/30/2024#", nullptr, "'2024-06-30 00:00:00' non è un valore intero valido"},
      {"BYTE", "255", "255", nullptr},
      {"BYTE", "'2,5'", "2", nullptr},
      {"BYTE", "3000000", nullptr, "Overflow: il valore 3000000 è fuori dall'intervallo di un Byte"},
      {"BYTE", "-1", nullptr, "Overflow: il valore -1 è fuori dall'intervallo di un Byte"},
      {"BYTE", "255.5", nullptr, "Overflow: il valore 255,5 è fuori dall'intervallo di un Byte"},
      {"BYTE", "True", nullptr, "Overflow: il valore -1 è fuori dall'intervallo di un Byte"},
      {"SHORT", "-2.5", "-2", nullptr},
      {"SHORT", "'3,5'", "4", nullptr},
      {"SHORT", "32768", nullptr, "Overflow: il valore 32768 è fuori dall'intervallo di un Integer"},
      // Fractions and currency.
      {"SINGLE", "'2,5'", "2,5", nullptr},
      {"DOUBLE", "'2,5'", "2,5", nullptr},
      {"DOUBLE", "1E3", "1000", nullptr},
      {"DOUBLE", "-1", "-1", nullptr},
      {"DOUBLE", "'abc'", nullptr, "'abc' non è un numero valido"},
      {"CURRENCY", "'12,34567'", "12,3457", nullptr},
      {"CURRENCY", "10.5", "10,5", nullptr},
      {"CURRENCY", "'abc'", nullptr, "'abc' non è un numero valido"},
      {"CURRENCY", "922337203685478", nullptr, "Overflow: il valore 922337203685478 è fuori dall'intervallo"},
      // Dates: a date, a date text, a day serial.
      {"DATETIME", "#6/30/2024#", "30/06/2024", nullptr},
      {"DATETIME", "'30/06/2024'", "30/06/2024", nullptr},
      {"DATETIME", "2.5", "01/01/1900 12:00:00", nullptr},
      {"DATETIME", "Null", "Null", nullptr},
      {"DATETIME", "3000000", nullptr, "'3000000' non è una data valida"},
      {"DATETIME", "2147483648", nullptr, "'2147483648' non è una data valida"},
      {"DATETIME", "'abc'", nullptr, "'abc' non è una data valida"},
      // Yes/no: any number but 0, the words for true and false.
      {"YESNO", "True", "True", nullptr},
      {"YESNO", "0", "False", nullptr},
      {"YESNO", "'2,5'", "True", nullptr},
      {"YESNO", "'Sì'", "True", nullptr},
      {"YESNO", "Null", "False", nullptr},
      {"YESNO", "'forse'", nullptr, "'forse' non è un valore Sì/No valido"},
      // A text column takes the text as written.
      {"TEXT(10)", "'2,5'", "2,5", nullptr},
      {"TEXT(10)", "Null", "Null", nullptr},
  };
  // One transaction for all, never committed: the archive is written once.
  TransactionGuard all(*db);
  for (const Case& c : cases) {
    const QString type = QString::fromUtf8(c.type);
    const QString literal = QString::fromUtf8(c.literal);
    SCOPED_TRACE(type.toStdString() + " DEFAULT " + c.literal);
    const auto [insertRefusal, insertStored] = inserted(type, literal);
    if (c.stored) {
      EXPECT_TRUE(insertRefusal.isEmpty()) << insertRefusal.toStdString();
      EXPECT_EQ(insertStored, c.stored);
    } else {
      EXPECT_TRUE(insertRefusal.startsWith(QString::fromUtf8(c.refusal))) << insertRefusal.toStdString();
      EXPECT_TRUE(insertRefusal.endsWith(QStringLiteral(" per il campo 'V'."))) << insertRefusal.toStdString();
    }
    // A new table, then a column added to a table of two rows; the
    // default spelt with a NOT NULL after it and without.
    const bool noValue = c.stored && std::string(c.stored) == "Null";
    for (const char* after : {"", " NOT NULL"}) {
      if (noValue && *after) continue;  // a column that must have a value
      const QString definition = QStringLiteral("V %1 DEFAULT %2%3").arg(type, literal, QLatin1String(after));
      SCOPED_TRACE(definition.toStdString());
      QString refusal = refusalOf(
          [&] { db->execute(QStringLiteral("CREATE TABLE Nuova (Id COUNTER, Nome TEXT(10), %1)").arg(definition)); });
      if (!c.stored) {
        EXPECT_EQ(refusal, insertRefusal);
        EXPECT_NE(refusalOf([&] { db->execute(QStringLiteral("SELECT * FROM Nuova")); }), QString());
      } else {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        db->execute(QStringLiteral("INSERT INTO Nuova (Nome) VALUES ('a')"));
        EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT V FROM Nuova")), c.stored);
        db->execute(QStringLiteral("DROP TABLE Nuova"));
      }
      db->execute(QStringLiteral("CREATE TABLE Vecchia (Id COUNTER, Nome TEXT(10))"));
      db->execute(QStringLiteral("INSERT INTO Vecchia (Nome) VALUES ('a')"));
      db->execute(QStringLiteral("INSERT INTO Vecchia (Nome) VALUES ('b')"));
      refusal = refusalOf([&] { db->execute(QStringLiteral("ALTER TABLE Vecchia ADD COLUMN %1").arg(definition)); });
      if (!c.stored) {
        EXPECT_EQ(refusal, insertRefusal);
        EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Count(*) FROM Vecchia")), "2");
        EXPECT_NE(refusalOf([&] { db->execute(QStringLiteral("SELECT V FROM Vecchia")); }), QString());
      } else {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        db->execute(QStringLiteral("INSERT INTO Vecchia (Nome) VALUES ('c')"));
        const std::string v = c.stored;
        EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT V FROM Vecchia ORDER BY Id")), v + "|" + v + "|" + v);
      }
      db->execute(QStringLiteral("DROP TABLE Vecchia"));
    }
  }
}

// Rows that take a numeric text's default compute with its number.
TEST_F(ColumnDefaults, ANumericTextsDefaultComputesAsItsNumber) {
  db->execute(QStringLiteral("CREATE TABLE Righe (Id COUNTER, Nome TEXT(10))"));
  for (const char* name : {"a", "b"})
    db->execute(QStringLiteral("INSERT INTO Righe (Nome) VALUES ('%1')").arg(QLatin1String(name)));
  db->execute(QStringLiteral("ALTER TABLE Righe ADD COLUMN Colli LONG DEFAULT '2,5'"));
  db->execute(QStringLiteral("INSERT INTO Righe (Nome) VALUES ('c')"));
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Sum(Colli) FROM Righe")), "6");
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Colli * 2 FROM Righe ORDER BY Id")), "4|4|4");
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Count(*) FROM Righe WHERE Colli = 2")), "3");
}

// A default computed by an expression is stored by the same routine, row
// by row: within the column's kind as its value, past it refused naming
// the column.
TEST_F(ColumnDefaults, AnExpressionsValueIsStoredWithinTheColumnsKind) {
  db->execute(QStringLiteral("CREATE TABLE Calcoli (Id COUNTER, Nome TEXT(10), Colli LONG DEFAULT (1 + 1.5), "
                             "Pezzi BYTE DEFAULT (100 * 3), Creata DATETIME DEFAULT Now(), "
                             "Chiusa YESNO DEFAULT (1 = 1))"));
  const QString refusal = refusalOf([&] { db->execute(QStringLiteral("INSERT INTO Calcoli (Nome) VALUES ('a')")); });
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("Overflow: il valore 300 è fuori dall'intervallo di un Byte")))
      << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("per il campo 'Pezzi'"))) << refusal.toStdString();
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Count(*) FROM Calcoli")), "0");
  db->execute(QStringLiteral("INSERT INTO Calcoli (Nome, Pezzi) VALUES ('b', 1)"));
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Colli FROM Calcoli")), "2");
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Chiusa FROM Calcoli")), "True");
  EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT Count(*) FROM Calcoli WHERE Creata > #1/1/2020#")), "1");
}

// ------------------------------------------------------------------ fields

// A field set as a window sets it takes a value by the routine of every
// write: what its column cannot hold is refused with the message an
// INSERT of it gives, and nothing is stored.
TEST_F(ColumnDefaults, AFieldRefusesWhatItsColumnCannotHoldAsAnInsertDoes) {
  db->execute(QStringLiteral("CREATE TABLE Campi (Id COUNTER, Nome TEXT(10), Dt DATETIME, Colli BYTE, Pezzi SHORT, "
                             "Chiusa YESNO)"));
  struct Case {
    const char* column;
    QVariant value;
    const char* literal;  // the same value in VALUES
    const char* stored;   // nullptr: refused
  };
  const Case cases[] = {
      {"Dt", 3000000, "3000000", nullptr},
      {"Dt", qint64(2147483648), "2147483648", nullptr},
      {"Dt", -3000000, "-3000000", nullptr},
      {"Dt", QStringLiteral("abc"), "'abc'", nullptr},
      {"Dt", 45473, "45473", "30/06/2024"},
      {"Dt", 2.5, "2.5", "01/01/1900 12:00:00"},
      {"Colli", true, "True", nullptr},
      {"Colli", 256, "256", nullptr},
      {"Colli", false, "False", "0"},
      {"Pezzi", true, "True", "-1"},
      {"Chiusa", QStringLiteral("forse"), "'forse'", nullptr},
      {"Chiusa", QStringLiteral("Sì"), "'Sì'", "True"},
      {"Chiusa", 2, "2", "True"},
  };
  for (const Case& c : cases) {
    const QString column = QString::fromUtf8(c.column);
    SCOPED_TRACE(column.toStdString() + " = " + c.literal);
    db->execute(QStringLiteral("DELETE FROM Campi"));
    const QString insertRefusal = refusalOf([&] {
      db->execute(
          QStringLiteral("INSERT INTO Campi (Nome, %1) VALUES ('i', %2)").arg(column, QString::fromUtf8(c.literal)));
    });
    Query q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM Campi"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("f"));
    const QString refusal = refusalOf([&] { q.fieldByName(column).setValue(c.value); });
    if (c.stored) {
      EXPECT_TRUE(insertRefusal.isEmpty()) << insertRefusal.toStdString();
      EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
      q.post();
      EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT %1 FROM Campi ORDER BY Nome").arg(column)),
                std::string(c.stored) + "|" + c.stored);
    } else {
      EXPECT_FALSE(insertRefusal.isEmpty());
      EXPECT_EQ(refusal, insertRefusal);
      q.post();
      EXPECT_EQ(valuesOf(*db, QStringLiteral("SELECT %1 FROM Campi WHERE Nome = 'f'").arg(column)),
                column == u"Chiusa" ? "False" : "Null");
    }
  }
}

}  // namespace
