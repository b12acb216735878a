// Currency columns read, store and aggregate exact to four decimals.
#include "platform/archive/tests/QueryTestSupport.h"
#include "platform/regional/Regional.h"

namespace {

using archivetest::ArchiveTest;

class CurrencyTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    db->execute(QStringLiteral("CREATE TABLE Righe (Id COUNTER, Doc LONG, Importo CURRENCY, Quantita DOUBLE, "
                               "Valore DOUBLE)"));
  }
  void addRow(int doc, double amount, double quantity = 1) {
    archive::Execute(*db, QStringLiteral("INSERT INTO Righe (Doc, Importo, Quantita, Valore) VALUES (?, ?, ?, ?)"),
                     {doc, amount, quantity, amount});
  }
  QVariant first(const QString& sql) { return archive::FirstValue(*db, sql); }
};

// Sums, averages and arithmetic over a currency column compare equal to the
// decimal result, as Jet's currency gives them; the same sums over a double
// column keep the binary error (what the currency kind is there to avoid).
TEST_F(CurrencyTest, AggregatesAndArithmeticAreExactToFourDecimals) {
  addRow(1, 0.1);
  addRow(1, 0.2);
  // 119 lines whose decimal sum is 9,406.005: the cent must round up.
  for (int i = 0; i < 118; ++i) addRow(2, 79.485);
  addRow(2, 9406.005 - 118 * 79.485);
  addRow(3, 1.0005);
  addRow(3, 2.0005);

  struct Case {
    const char* sql;
    double expected;
  };
  const Case cases[] = {
      {"SELECT Sum(Importo) FROM Righe WHERE Doc = 1", 0.3},
      {"SELECT Sum(Importo) AS Tot FROM Righe WHERE Doc = 2", 9406.005},
      {"SELECT Avg(Importo) FROM Righe WHERE Doc = 1", 0.15},
      {"SELECT Sum(Importo) - Max(Importo) - Min(Importo) FROM Righe WHERE Doc = 1", 0},
      {"SELECT Sum(Importo) + Sum(Importo) FROM Righe WHERE Doc = 1", 0.6},
      {"SELECT Max(Importo) + Min(Importo) FROM Righe WHERE Doc = 3", 3.001},
      {"SELECT T.S FROM (SELECT Sum(Importo) AS S FROM Righe WHERE Doc = 1) AS T", 0.3},
  };
  for (const Case& c : cases) {
    const QString sql = QString::fromLatin1(c.sql);
    EXPECT_EQ(first(sql).toDouble(), c.expected) << c.sql;
  }
  // Rounded to the cent, the 119 lines give 9,406.01 as the decimal sum does.
  EXPECT_EQ(regional::roundDecimal(first(QStringLiteral("SELECT Sum(Importo) FROM Righe WHERE Doc = 2")).toDouble(), 2),
            9406.01);
  EXPECT_NE(first(QStringLiteral("SELECT Sum(Valore) FROM Righe WHERE Doc = 1")).toDouble(), 0.3)
      << "a double column keeps its binary sum";
}

TEST_F(CurrencyTest, StoredValuesKeepFourDecimals) {
  // Written through a command and through a posted query row alike.
  addRow(1, 1.23456);
  archive::Query q(db.get());
  q.setSql(QStringLiteral("SELECT * FROM Righe WHERE Doc = 9"));
  q.open();
  q.append();
  q.fieldByName(QStringLiteral("Doc")).setValue(9);
  q.fieldByName(QStringLiteral("Importo")).setValue(234.66449);
  q.fieldByName(QStringLiteral("Valore")).setValue(234.66449);
  q.post();

  EXPECT_EQ(first(QStringLiteral("SELECT Importo FROM Righe WHERE Doc = 1")).toDouble(), 1.2346);
  EXPECT_EQ(first(QStringLiteral("SELECT Importo FROM Righe WHERE Doc = 9")).toDouble(), 234.6645);
  EXPECT_EQ(first(QStringLiteral("SELECT Valore FROM Righe WHERE Doc = 9")).toDouble(), 234.66449)
      << "a double column keeps what it was given";
  EXPECT_EQ(first(QStringLiteral("SELECT Count(*) FROM Righe WHERE Importo = 1.2346")).toInt(), 1)
      << "the stored value itself is the rounded one";
}

TEST_F(CurrencyTest, QuantityTimesPriceStaysAFloat) {
  // A currency times a double is a double in Jet: nothing rounds it early.
  addRow(1, 0.3333, 0.5);
  EXPECT_DOUBLE_EQ(first(QStringLiteral("SELECT Quantita * Importo FROM Righe")).toDouble(), 0.16665);
  EXPECT_EQ(first(QStringLiteral("SELECT Sum(Importo) FROM Righe WHERE Doc = 7")), QVariant())
      << "an empty sum stays Null";
}

}  // namespace
