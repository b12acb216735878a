/*
 * Tests the check without its window: first the reading of a statement from a sheet made of texts,
 * with months and cents, then whole checks against a temporary archive. The check tests put
 * shipments in with ship(), build statement lines with item(), run RunMonthlyCheck and compare
 * what anomalies() reads back through the report's own query. The computer name decides whose rows
 * are written and read, so a test must use the same name for both.
 */
#include "core/Errors.h"
#include "monthlycheck/MonthlyCheck.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace monthlycheck;
using namespace Qt::StringLiterals;

namespace {

// A sheet as rows of cell texts, from column A.
CellText sheet(const std::vector<QStringList>& rows) {
  // The rows are captured by value, so the returned function stays valid after the temporary list
  // it was made from is gone.
  return [rows](int column, int row) {
    // Outside the rows given, a cell is empty, which also ends the reading when the list runs out
    // before rowBound.
    if (row < 0 || row >= int(rows.size()) || column >= rows[std::size_t(row)].size()) return QString();
    return rows[std::size_t(row)][column];
  };
}

// A statement row with its code in E, weight in L and amount in Q.
QStringList line(const QString& code, const QString& amount, const QString& weight = u"1,5"_s) {
  // Cells are counted from 0, so index 3 is column D and index 16 is column Q.
  QStringList cells(17);
  cells[3] = u"LL1"_s;
  cells[4] = code;
  cells[7] = u"Mittente"_s;
  cells[8] = u"MI"_s;
  cells[9] = u"Destinatario"_s;
  cells[10] = u"RM"_s;
  cells[11] = weight;
  // Column N is the one the reader passes over. If the columns after it were off by one, this text
  // would turn up as Voce, which the first test compares with "Nolo".
  cells[13] = u"non letta"_s;
  cells[14] = u"Nolo"_s;
  cells[16] = amount;
  return cells;
}

TEST(Statement, ReadFromTheSecondRowToTheFirstEmptyCode) {
  // The empty weight replaces the default "1,5" and must be read as 0.
  QStringList longRow = line(u"C2"_s, u"1.234,50"_s, {});
  longRow[7] = QString(300, u'M');
  longRow[8] = u"MIMI"_s;
  const std::vector<StatementLine> lines =
      ReadStatement(sheet({line(u"Codice"_s, u"Importo"_s), line(u"C1"_s, u"10,10"_s), longRow, line({}, u"3"_s),
                           line(u"C9"_s, u"9"_s)}),
                    5000);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Codice, u"C1"_s);
  EXPECT_EQ(lines[0].ImpCal, 10.1);
  EXPECT_EQ(lines[0].Peso, 1.5);
  EXPECT_EQ(lines[0].Voce, u"Nolo"_s);
  EXPECT_EQ(lines[1].ImpCal, 1234.5);
  EXPECT_EQ(lines[1].Peso, 0.0);
  // 300 characters are cut to 250, and the province "MIMI" to its first 2.
  EXPECT_EQ(lines[1].Mittente.size(), 250);
  EXPECT_EQ(lines[1].MittenteProvincia, u"MI"_s);
  // An empty code in the second row gives no lines at all, even though a complete row follows.
  EXPECT_TRUE(ReadStatement(sheet({line(u"Codice"_s, {}), line({}, u"1"_s), line(u"C1"_s, u"1"_s)}), 5000).empty());
}

TEST(Statement, AnAmountThatIsNoNumberNamesItsCell) {
  try {
    ReadStatement(sheet({line(u"Codice"_s, {}), line(u"C1"_s, u"dieci"_s)}), 5000);
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const core::ConversionError& e) {
    // The message counts rows from 1 as the sheet shows them: the title is row 1, so the bad
    // amount is in row 2.
    EXPECT_TRUE(e.message().contains(u"riga 2, colonna Q"_s)) << e.message().toStdString();
  }
}

TEST(Statement, MonthsAndCents) {
  EXPECT_EQ(MonthOf(3, 2023).first, QDateTime(QDate(2023, 3, 1), QTime(0, 0)));
  EXPECT_EQ(MonthOf(3, 2023).last, QDateTime(QDate(2023, 3, 31), QTime(23, 59, 59)));
  // A leap year's February and then December, where the month after falls in the next year.
  EXPECT_EQ(MonthOf(2, 2024).last.date(), QDate(2024, 2, 29));
  EXPECT_EQ(MonthOf(12, 2023).last.date(), QDate(2023, 12, 31));
  // As a double the sum is slightly more than 0.3.
  EXPECT_EQ(Cents(0.1 + 0.2), 30);
  EXPECT_EQ(Cents(10.10 + 5.20 + 4.70), 2000);
  // The nearest double lies just below 2.675; taken to 15 digits it is an exact half again and
  // goes up to 268.
  EXPECT_EQ(Cents(2.675), 268);
  // Away from zero means downwards for a negative amount: -100.5 cents become -101.
  EXPECT_EQ(Cents(-1.005), -101);
}

class CheckFixture : public ::testing::Test {
 protected:
  void ship(const QString& code, int customer, double amount, const QDateTime& date, bool pickUp = false) {
    archive::Execute(archive.connection(),
                     u"INSERT INTO Spedizioni (Codice, Cliente_id, ImportoCompetenze, Data_Bolla_Fattura, OrdineRitiro, "
                     u"DestinatarioNominativo, DestinatarioProvincia, MittenteNominativo, Peso) VALUES (?, ?, ?, ?, ?, "
                     u"'Dest', 'TO', 'Mitt', 2)"_s,
                     {code, customer, amount, date, pickUp});
  }
  // Fields not set here keep their defaults, so weight and volume are 0 and the other texts empty.
  static StatementLine item(const QString& code, double amount) {
    StatementLine l;
    l.Codice = code;
    l.ImpCal = amount;
    l.Servizio = u"Express"_s;
    return l;
  }
  // kind | code | ImpCal | ImpSoftware | SpedizioniArchivio | date, one line per anomaly of the workstation.
  QStringList anomalies(const QString& computer = u"PC1"_s) {
    archive::Query q(&archive.connection());
    q.setSql(AnomalyReportQuery(computer, u"Marzo 2023"_s));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
      QStringList f;
      for (const char16_t* name : {u"TipoAnomalia", u"Codice", u"ImpCal", u"ImpSoftware", u"SpedizioniArchivio",
                                   u"Data_Bolla_Fattura"})
        f << q.fieldByName(QString::fromUtf16(name)).asString();
      out << f.join(u" | "_s);
    }
    return out;
  }
  QDateTime march(int day, int hour = 10, int minute = 0, int second = 0) {
    return QDateTime(QDate(2023, 3, day), QTime(hour, minute, second));
  }
  testsupport::TempArchive archive;
};

TEST_F(CheckFixture, EveryKindOfAnomalyIsFoundAndAmountsEqualToTheCentAreNot) {
  ship(u"A1"_s, 1, 20.0, march(2));       // 10.10 + 5.20 + 4.70
  ship(u"A2"_s, 1, 12.50, march(3));      // higher than 12.40
  ship(u"A3"_s, 1, 12.30, march(4));      // lower than 12.40
  ship(u"A4"_s, 2, 9.0, march(5));        // another customer's code
  ship(u"A5"_s, 1, 5.0, march(6));        // two shipments summed: 12
  ship(u"A5"_s, 1, 7.0, march(6));
  ship(u"A6"_s, 1, 5.0, march(7));        // two shipments summed: 11 < 12
  ship(u"A6"_s, 1, 6.0, march(7));
  ship(u"O'K"_s, 1, 0.3, march(8));       // 0.1 + 0.2
  // B1 to B5 test the fourth kind. B1 and B3 count, the latter on the month's very last second; B2
  // is a pick-up order, and B4 and B5 lie one second outside the month on either side.
  ship(u"B1"_s, 1, 8.0, march(9, 0));     // not in the statement
  ship(u"B2"_s, 1, 8.0, march(10), true); // a pick-up order
  ship(u"B3"_s, 1, 4.0, march(31, 23, 59, 59));
  ship(u"B4"_s, 1, 4.0, QDateTime(QDate(2023, 4, 1), QTime(0, 0)));
  ship(u"B5"_s, 1, 4.0, QDateTime(QDate(2023, 2, 28), QTime(23, 59, 59)));
  // The lines of A1 are scattered among other codes, so the total cannot rely on neighbouring
  // rows. The apostrophe in O'K would break any SQL text it was pasted into unescaped.
  const std::vector<StatementLine> lines = {item(u"A1"_s, 10.10), item(u"A2"_s, 12.40), item(u"A1"_s, 5.20),
                                            item(u"A3"_s, 12.40), item(u"A1"_s, 4.70),  item(u"A4"_s, 3.0),
                                            item(u"A4"_s, 4.5),   item(u"A5"_s, 12.0),  item(u"A6"_s, 12.0),
                                            item(u"O'K"_s, 0.1),  item(u"O'K"_s, 0.2)};
  const CheckOutcome outcome = RunMonthlyCheck(archive.connection(), 1, u"PC1"_s, 3, 2023, lines);
  EXPECT_EQ(outcome.lines, 11);
  EXPECT_EQ(outcome.anomalies, 6);
  // A4 belongs to customer 2 and so counts as absent for customer 1: 3 is its first line and 7,5
  // the total of 3.0 + 4.5. A6 is compared by its sum, 5 + 6 = 11 against 12, and the two amounts
  // are named.
  EXPECT_EQ(anomalies(), (QStringList{
                             u"Importo Spedizione maggiore rispetto al file excel | A2 | 12,4 | 12,5 |  | "_s,
                             u"Importo Spedizione minore rispetto al file excel | A3 | 12,4 | 12,3 |  | "_s,
                             u"Importo Spedizione minore rispetto al file excel | A6 | 12 | 11 | 2 spedizioni in "
                             u"archivio: 5,00 + 6,00 | "_s,
                             u"Spedizione non presente in archivio del software | A4 | 3 | 7,5 |  | "_s,
                             u"spedizione presente nel software ma non in excel | B1 |  | 8 |  | 09/03/2023"_s,
                             u"spedizione presente nel software ma non in excel | B3 |  | 4 |  | 31/03/2023"_s,
                         }));
  // The work rows: the code's total on each of its rows, matched where it agrees.
  EXPECT_EQ(testsupport::StoredValue(archive.connection(),
                                     u"select count(*) from TempControlloAD where Passato = True and NomeComputer = 'PC1'"_s)
                .toInt(),
            6);
  // Three rows carry this code, and each should hold the same total, so it does not matter which
  // one is read.
  EXPECT_EQ(testsupport::StoredValue(archive.connection(),
                                     u"select ImportoCalcolato from TempControlloAD where Codice = 'A1'"_s)
                .toDouble(),
            20.0);
}

// The archive compares codes without regard to case: a statement's codes in
// another letter case match the shipments and each other as the archive's.
TEST_F(CheckFixture, CodesInAnotherLetterCaseMatchAsTheArchiveMatchesThem) {
  ship(u"C1-4-1"_s, 1, 10.0, march(2));
  ship(u"C1-4-2"_s, 1, 5.0, march(3));
  ship(u"C1-4-3"_s, 1, 7.0, march(4));
  // The two spellings of the first code belong together, 6 + 4 = 10, and agree with the archive.
  // Kept apart, they would give two false anomalies.
  const std::vector<StatementLine> lines = {item(u"c1-4-1"_s, 6.0), item(u"C1-4-1"_s, 4.0), item(u"c1-4-2"_s, 6.0)};
  const CheckOutcome outcome = RunMonthlyCheck(archive.connection(), 1, u"PC1"_s, 3, 2023, lines);
  EXPECT_EQ(outcome.anomalies, 2);
  // The anomaly of a statement code keeps the statement's spelling, while that of a missing
  // shipment keeps the archive's.
  EXPECT_EQ(anomalies(), (QStringList{
                             u"Importo Spedizione minore rispetto al file excel | c1-4-2 | 6 | 5 |  | "_s,
                             u"spedizione presente nel software ma non in excel | C1-4-3 |  | 7 |  | 04/03/2023"_s,
                         }));
  EXPECT_EQ(testsupport::StoredValue(archive.connection(),
                                     u"select count(*) from TempControlloAD where Passato = True and NomeComputer = 'PC1'"_s)
                .toInt(),
            2);
  // The amount of 6 picks out one line, whose total of 10 must include the line written in
  // capitals.
  EXPECT_EQ(testsupport::StoredValue(archive.connection(),
                                     u"select ImportoCalcolato from TempControlloAD where Codice = 'c1-4-1' and ImpCal = 6"_s)
                .toDouble(),
            10.0);
}

// The check reads the statement's codes and the month, never the customer's
// other years: the rows its statements give stay the same however many
// older shipments the customer has.
TEST_F(CheckFixture, TheCheckReadsTheStatementsCodesAndTheMonthOnly) {
  ship(u"A1"_s, 1, 5.0, march(2));
  ship(u"A2"_s, 1, 6.0, march(3));
  // Runs the same check each time and adds up the rows of the statements that mention Spedizioni,
  // whatever the letter case.
  const auto rowsRead = [this] {
    std::vector<archive::StatementRun> ran;
    archive.connection().setStatementObserver([&ran](const archive::StatementRun& run) { ran.push_back(run); });
    RunMonthlyCheck(archive.connection(), 1, u"PC1"_s, 3, 2023, {item(u"A1"_s, 5.0), item(u"A2"_s, 7.0)});
    // The observer holds a reference to the local list, so it is removed before the function
    // returns.
    archive.connection().setStatementObserver({});
    qint64 rows = 0;
    for (const archive::StatementRun& run : ran)
      if (run.text.contains(u"Spedizioni"_s, Qt::CaseInsensitive)) rows += run.rows;
    return rows;
  };
  const qint64 before = rowsRead();
  {
    archive::TransactionGuard older(archive.connection());
    // The month runs through 1 to 12 by the remainder, and all dates lie in 2019, outside the
    // month checked. None of these codes is in the statement.
    for (int i = 0; i < 500; ++i) ship(u"OLD%1"_s.arg(i), 1, 1.0, QDateTime(QDate(2019, 1 + i % 12, 1), QTime(9, 0)));
    older.commit();
  }
  EXPECT_EQ(rowsRead(), before);
  // The bound leaves room for each of the two shipments to be read twice, once by its code and
  // once by the month.
  EXPECT_LE(before, 4);
  EXPECT_EQ(anomalies(), QStringList{u"Importo Spedizione minore rispetto al file excel | A2 | 7 | 6 |  | "_s});
}

TEST_F(CheckFixture, EachWorkstationKeepsItsOwnCheckAndAFailedCheckChangesNothing) {
  ship(u"A1"_s, 1, 5.0, march(2));
  ship(u"A2"_s, 1, 6.0, march(3));
  // The two workstations check different statements of the same month, so their results differ and
  // any mixing would show in the lists below.
  RunMonthlyCheck(archive.connection(), 1, u"PC1"_s, 3, 2023, {item(u"A1"_s, 4.0)});
  RunMonthlyCheck(archive.connection(), 1, u"PC2"_s, 3, 2023, {item(u"A2"_s, 7.0)});
  const QStringList first = anomalies(u"PC1"_s);
  const QStringList second = anomalies(u"PC2"_s);
  EXPECT_EQ(first, (QStringList{u"Importo Spedizione maggiore rispetto al file excel | A1 | 4 | 5 |  | "_s,
                                u"spedizione presente nel software ma non in excel | A2 |  | 6 |  | 03/03/2023"_s}));
  EXPECT_EQ(second, (QStringList{u"Importo Spedizione minore rispetto al file excel | A2 | 7 | 6 |  | "_s,
                                 u"spedizione presente nel software ma non in excel | A1 |  | 5 |  | 02/03/2023"_s}));
  // Another check of PC1 replaces PC1's rows only.
  RunMonthlyCheck(archive.connection(), 1, u"PC1"_s, 3, 2023, {item(u"A1"_s, 5.0), item(u"A2"_s, 6.0)});
  EXPECT_TRUE(anomalies(u"PC1"_s).isEmpty());
  EXPECT_EQ(anomalies(u"PC2"_s), second);

  // Makes the check fail inside the archive, at the point where it removes the old anomalies.
  archive.refuseDeletes(u"TempControlloAd_Risultati"_s, u"rifiutato"_s);
  // Had this check gone through, the empty statement would have left A1 and A2 both as missing.
  // The unchanged list therefore shows that nothing of the failed check was kept.
  EXPECT_ANY_THROW(RunMonthlyCheck(archive.connection(), 1, u"PC2"_s, 3, 2023, {}));
  EXPECT_EQ(anomalies(u"PC2"_s), second);
}

}  // namespace
