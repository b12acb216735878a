#include "core/ProgramState.h"
#include "core/Secrets.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/testkit/TestKit.h"
#include "shell/DueDateReminder.h"
#include "shell/PasswordForm.h"
#include "shell/SavedGridLayouts.h"
#include "shell/StartupSequence.h"
#include "shell/tests/StartupTestSupport.h"
#include "testsupport/archive/ObservedStatements.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

using namespace startuptest;

namespace {

// A row of one dated table before the roll-over and the flag it must have
// after it, for a start on 15/06/2024.
struct RolloverCase {
  const char* table;
  const char* columns;  // inserted besides Storico
  // Spliced into the SQL as it stands, so dates are written month first between # signs, and text
  // would need its own quotes.
  const char* values;
  bool storicoBefore;
  bool storicoAfter;
};

// For a start in 2024 the current year runs from 1 January 2024 up to, but not including, 1
// January 2025. Earlier rows become historic, rows inside the year become current, and later or
// undated rows keep their flag: a row of 1/1/2025 stays true and one of 2/1/2025 stays false. The
// order of the rows within one table matters, because the test finds them again by position.
const RolloverCase kRollover[] = {
    {"finanzia", "Data", "#12/31/2023#", false, true},
    {"finanzia", "Data", "#1/1/2024#", true, false},
    {"finanzia", "Data", "#1/1/2025#", true, true},
    {"finanzia", "Data", "Null", false, false},
    {"Buoni", "Data", "#3/5/2020#", false, true},
    {"Buoni", "Data", "#12/31/2024 18:00:00#", true, false},
    {"Borderau", "Data", "#6/1/2023#", false, true},
    {"Borderau", "Data", "#6/1/2024#", true, false},
    {"Spedizioni", "Data_Bolla_Fattura", "#6/1/2023#", false, true},
    {"Spedizioni", "Data_Bolla_Fattura", "#6/1/2024#", true, false},
    {"Spedizioni", "Data_Bolla_Fattura", "#2/1/2025#", false, false},
    {"DistinteResi", "Data", "#6/1/2023#", false, true},
    {"DistinteResi", "Data", "#6/1/2024#", true, false},
    {"DistinteUscita", "Data", "#6/1/2023#", false, true},
    {"DistinteUscita", "Data", "#6/1/2024#", true, false},
    {"PreventiTestata", "Data", "#6/1/2023#", false, true},
    {"PreventiTestata", "Data", "#6/1/2024#", true, false},
    // Calendar entries: historic only when concluded, back only when not.
    {"Calendario", "Data, Conclusa", "#6/1/2023#, true", false, true},
    {"Calendario", "Data, Conclusa", "#6/1/2023#, false", false, false},
    {"Calendario", "Data, Conclusa", "#6/1/2024#, true", true, true},
    {"Calendario", "Data, Conclusa", "#6/1/2024#, false", true, false},
    // Customer documents by Data, supplier documents by DataRegistrazione.
    {"fattura", "Carico, Data, DataRegistrazione", "false, #6/1/2023#, #6/1/2024#", false, true},
    {"fattura", "Carico, Data, DataRegistrazione", "false, #6/1/2024#, #6/1/2023#", true, false},
    {"fattura", "Carico, Data, DataRegistrazione", "true, #6/1/2024#, #6/1/2023#", false, true},
    {"fattura", "Carico, Data, DataRegistrazione", "true, #6/1/2023#, #6/1/2024#", true, false},
};

}  // namespace

TEST(StartupSequence, RolloverMakesPastYearsHistoricAndTheCurrentYearNot) {
  Fixture f;
  for (const RolloverCase& c : kRollover)
    f.exec(QStringLiteral("INSERT INTO %1 (%2, Storico) VALUES (%3, %4)")
               .arg(QLatin1String(c.table), QLatin1String(c.columns), QLatin1String(c.values),
                    c.storicoBefore ? QStringLiteral("true") : QStringLiteral("false")));
  // Instalments: paid exactly when they have a payment date.
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataPagamento, Pagato) VALUES (1, #5/5/2024#, false)"));
  // Null with the flag set is the opposite mismatch of row 1, and row 3 is already right, so the
  // three rows cover setting, clearing and leaving the flag.
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataPagamento, Pagato) VALUES (2, Null, true)"));
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataPagamento, Pagato) VALUES (3, #5/5/2024#, true)"));

  StartupRun run(f);
  run();
  EXPECT_TRUE(shell::StartupDone);
  EXPECT_EQ(run.freed, 1);

  // Counts the cases already read per table, so the second "finanzia" case looks at that table's
  // second row by Id. A table's first lookup starts from zero. This relies on the tables being
  // empty before the inserts and on Id rising in insertion order.
  QHash<QString, int> seen;
  for (const RolloverCase& c : kRollover) {
    const QString table = QLatin1String(c.table);
    archive::Query q(&f.archive.connection());
    q.setSql(QStringLiteral("SELECT Storico FROM %1 ORDER BY Id").arg(table));
    q.open();
    const int row = seen[table]++;
    // moveBy returns how far it really moved, so a table with fewer rows than cases stops the test
    // here instead of comparing the wrong row.
    ASSERT_EQ(q.moveBy(row), row) << c.table;
    EXPECT_EQ(q.field(0).asBoolean(), c.storicoAfter) << c.table << " " << c.columns << " = " << c.values;
  }
  EXPECT_EQ(f.column(QStringLiteral("SELECT Pagato FROM FatturaScadenze ORDER BY Numero")).size(), 3);
  // Rows 1 and 3 have a payment date, so two are paid; the next check shows that row 2 lost its
  // flag.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM FatturaScadenze WHERE Pagato = true")), 2);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM FatturaScadenze WHERE Numero = 2 AND Pagato = false")), 1);

  // A second start in the same year changes nothing.
  const QStringList before = f.column(QStringLiteral("SELECT Storico FROM fattura ORDER BY Id"));
  run();
  EXPECT_EQ(f.column(QStringLiteral("SELECT Storico FROM fattura ORDER BY Id")), before);
}

// The roll-over never goes back: after a start on 2 January 2027, a start
// dated 31 December 2026 (a clock a day behind, or a start begun before
// midnight that commits after another's) leaves 2026 historic and 2027
// current, and the archive keeps 2027 as its year, without a question.
TEST(StartupSequence, AStartDatedBeforeTheLastRolloverChangesNoFlag) {
  Fixture f;
  // One document on each side of 1 January 2027, in three tables, so a start in 2027 must split
  // every pair.
  for (const char* date : {"#12/20/2026#", "#1/2/2027#"}) {
    f.exec(QStringLiteral("INSERT INTO fattura (Carico, Data, Storico) VALUES (false, %1, false)").arg(QLatin1String(date)));
    f.exec(QStringLiteral("INSERT INTO Spedizioni (Data_Bolla_Fattura, Storico) VALUES (%1, false)").arg(QLatin1String(date)));
    f.exec(QStringLiteral("INSERT INTO Buoni (Data, Storico) VALUES (%1, false)").arg(QLatin1String(date)));
  }
  // Joins the flags of the three tables into one list of six values, so a single comparison shows
  // that no row changed.
  const auto flags = [&f] {
    QStringList all;
    for (const char* table : {"fattura", "Spedizioni", "Buoni"})
      all << f.column(QStringLiteral("SELECT Storico FROM %1 ORDER BY Id").arg(QLatin1String(table)));
    return all;
  };
  forms::testkit::ScriptedPrompter prompter;
  StartupRun run(f);
  run.today = QDate(2027, 1, 2);
  run();
  const QStringList rolled = flags();
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM fattura WHERE Storico = true")), 1);
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2027);
  // One day before the archive's new year lies within the week allowed for a slow clock, so the
  // start keeps 2027 and asks nothing.
  run.today = QDate(2026, 12, 31);
  run();
  EXPECT_TRUE(prompter.messages().empty());
  EXPECT_EQ(flags(), rolled);
  // Counting with the date limit proves that the one historic row is still the 2026 document and
  // not the 2027 one.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM fattura WHERE Storico = true AND Data < #1/1/2027#")), 1);
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2027);
  // The next year rolls on.
  run.today = QDate(2028, 1, 3);
  run();
  // With 2028 as the current year both documents lie in past years, so the count goes from one to
  // two.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM fattura WHERE Storico = true")), 2);
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2028);
  // A start months behind the archive's year says so; the user who keeps
  // the archive's year changes nothing.
  const QStringList later = flags();
  // Queued before the start, because the question is asked while run() is working. The check on
  // unused() then proves that the answer was taken, and so that the question really came.
  prompter.answerNo();
  // Seven months before 1 January 2028, far outside the week allowed for a slow clock, so this
  // start has to ask.
  run.today = QDate(2027, 6, 1);
  run();
  EXPECT_EQ(prompter.lastText(), shell::RolloverBackQuestion(2028, QDate(2027, 6, 1)));
  EXPECT_EQ(prompter.unused(), 0);
  EXPECT_EQ(flags(), later);
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2028);
}

// One start with the clock a year ahead (04/01/2027) rolled 2026 into the
// historic view; the next start, on the right date, says so and on the
// user's word brings the year back, and a document entered afterwards stays
// in the current view at every later start, with no further question.
TEST(StartupSequence, AStartAfterAClockAheadBringsTheCurrentYearBackOnTheUsersWord) {
  Fixture f;
  // One document of 2025 and two of 2026: going back to 2026 must return two rows to the current
  // view and leave the oldest historic.
  for (const char* date : {"#12/20/2025#", "#3/5/2026#", "#11/30/2026#"}) {
    f.exec(QStringLiteral("INSERT INTO fattura (Carico, Data, Storico) VALUES (false, %1, false)").arg(QLatin1String(date)));
    f.exec(QStringLiteral("INSERT INTO Spedizioni (Data_Bolla_Fattura, Storico) VALUES (%1, false)").arg(QLatin1String(date)));
    f.exec(QStringLiteral("INSERT INTO DistinteUscita (Data, Storico) VALUES (%1, false)").arg(QLatin1String(date)));
  }
  // Counts the rows still current from 1 January 2026 on. The date field is a parameter because
  // Spedizioni keeps its date in Data_Bolla_Fattura.
  const auto current = [&f](const char* table, const char* field) {
    return f.count(QStringLiteral("SELECT count(*) FROM %1 WHERE Storico = false AND %2 >= #1/1/2026#")
                       .arg(QLatin1String(table), QLatin1String(field)));
  };
  forms::testkit::ScriptedPrompter prompter;
  StartupRun run(f);
  run.today = QDate(2027, 1, 4);
  run();
  // A start in 2027 makes both documents of 2026 historic, which leaves none current from that
  // year on.
  EXPECT_EQ(current("fattura", "Data"), 0);
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2027);

  prompter.answerYes();
  run.today = QDate(2026, 2, 10);
  run();
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.lastText(), shell::RolloverBackQuestion(2027, QDate(2026, 2, 10)));
  EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("10/02/2026")));
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2026);
  EXPECT_EQ(current("fattura", "Data"), 2);
  EXPECT_EQ(current("Spedizioni", "Data_Bolla_Fattura"), 2);
  EXPECT_EQ(current("DistinteUscita", "Data"), 2);
  // The 2025 document: giving up 2027 moves the boundary back to 1 January 2026, and this row
  // still lies before it.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM fattura WHERE Storico = true")), 1);

  f.exec(QStringLiteral("INSERT INTO fattura (Carico, Data, Storico) VALUES (false, #2/11/2026#, false)"));
  run.today = QDate(2026, 2, 12);
  run();
  // The count is still the one message of the earlier start: archive and clock now agree on 2026,
  // so there is nothing to ask.
  EXPECT_EQ(prompter.messages().size(), 1u);
  // The two documents brought back and the one just entered.
  EXPECT_EQ(current("fattura", "Data"), 3);
  EXPECT_EQ(prompter.unexpected(), 0);
}

// The answer counts only for the year it was asked about: when another
// workstation moved the archive's year meanwhile, the roll-over keeps that.
TEST(StartupSequence, TheRolloverGoesBackOnlyFromTheYearTheUserGaveUp) {
  Fixture f;
  f.setOption(QStringLiteral("AnnoStorico"), 2028);
  EXPECT_EQ(shell::ArchiveYearAheadOf(*f.db->Connessione, QDate(2026, 5, 1)), 2028);
  // The last argument is the year the user agreed to give up. The archive holds 2028, not 2027, so
  // the answer does not apply and 2028 stands.
  EXPECT_EQ(shell::RolloverYear(*f.db->Connessione, QDate(2026, 5, 1), 2027), 2028);
  // Without a year given up, the later of the archive's year and the date's year wins.
  EXPECT_EQ(shell::RolloverYear(*f.db->Connessione, QDate(2026, 5, 1)), 2028);
  // Here the year given up is the one stored, so the roll-over goes back to 2026 and, as the next
  // check shows, writes it to the archive.
  EXPECT_EQ(shell::RolloverYear(*f.db->Connessione, QDate(2026, 5, 1), 2028), 2026);
  EXPECT_EQ(f.count(QStringLiteral("SELECT AnnoStorico FROM opzioni")), 2026);
  // Zero means the archive is not ahead, so there is no question to ask.
  EXPECT_EQ(shell::ArchiveYearAheadOf(*f.db->Connessione, QDate(2026, 5, 1)), 0);
  EXPECT_EQ(shell::RolloverYear(*f.db->Connessione, QDate(2026, 5, 1), 2026), 2026);
  // A week or less before the archive's new year is a clock a little behind.
  f.setOption(QStringLiteral("AnnoStorico"), 2027);
  // From 25 December to 1 January is seven days, which still passes as a slow clock; the 24th is
  // eight days away and reports the archive's year.
  EXPECT_EQ(shell::ArchiveYearAheadOf(*f.db->Connessione, QDate(2026, 12, 25)), 0);
  EXPECT_EQ(shell::ArchiveYearAheadOf(*f.db->Connessione, QDate(2026, 12, 24)), 2027);
}

namespace {

// The archive file's change counter (its header's bytes 24 to 27), which
// every committed write moves on.
quint32 fileChangeCounter(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray header = file.read(28);
  // Zero stands for a file that cannot be opened or is too short to hold the counter.
  if (header.size() < 28) return 0;
  // The counter is stored with its highest byte first: bytes 0, 0, 1, 2 give 258. The cast to
  // quint8 comes first because a plain char of 0x80 or more may be negative, and widening it would
  // fill the upper bits with ones.
  return (quint32(quint8(header[24])) << 24) | (quint32(quint8(header[25])) << 16) |
         (quint32(quint8(header[26])) << 8) | quint32(quint8(header[27]));
}

}  // namespace

// A later start finds nothing to roll, mark or delete and writes nothing:
// no statement changes a row, no transaction commits. Whatever is left to
// change (a row to roll, a work row, a notice text, a paid instalment)
// makes it write again.
TEST(StartupSequence, ALaterStartThatChangesNothingWritesNothing) {
  struct Case {
    const char* leftToChange;  // a statement run after the first start; none for a plain later start
    // Expected of both measures below: a row-changing statement was run, and the file's change
    // counter moved.
    bool writes;
  };
  // PC''UFFICIO is this workstation's name with its apostrophe doubled for SQL. The MAGAZZINO row
  // belongs to another workstation, so it gives this start nothing to delete and the start must
  // stay free of writes.
  const Case cases[] = {
      {nullptr, false},
      {"INSERT INTO Spedizioni (Data_Bolla_Fattura, Storico) VALUES (#6/1/2023#, false)", true},
      {"UPDATE Spedizioni SET Storico = true WHERE Data_Bolla_Fattura >= #1/1/2024#", true},
      {"INSERT INTO TempStampa (NomeComputer) VALUES ('PC''UFFICIO')", true},
      {"INSERT INTO TempStampa (NomeComputer) VALUES ('MAGAZZINO')", false},
      {"UPDATE TempAvvisi SET Testo = 'avviso' WHERE NomeComputer = 'PC''UFFICIO'", true},
      {"INSERT INTO TempAvvisiClienti (NomeComputer) VALUES ('PC''UFFICIO')", true},
      {"UPDATE FatturaScadenze SET Pagato = false", true},
  };
  for (const Case& c : cases) {
    // A new archive per case, so that what one case leaves to change cannot make the next one
    // write.
    Fixture f;
    f.exec(QStringLiteral("INSERT INTO Spedizioni (Data_Bolla_Fattura, Storico) VALUES (#6/1/2024#, false)"));
    f.exec(QStringLiteral("INSERT INTO Spedizioni (Data_Bolla_Fattura, Storico) VALUES (#6/1/2022#, false)"));
    f.exec(QStringLiteral("INSERT INTO Borderau (Data, Storico) VALUES (#6/1/2023#, false)"));
    f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataPagamento, Pagato) VALUES (1, #5/5/2024#, false)"));
    StartupRun run(f);
    run();
    // Run after the first start has settled the archive and before the counter is read, so that
    // this statement's own write is not taken for one of the start-up's.
    if (c.leftToChange != nullptr) f.exec(QString::fromUtf8(c.leftToChange));
    const QString label = QString::fromUtf8(c.leftToChange != nullptr ? c.leftToChange : "nothing");

    const quint32 before = fileChangeCounter(f.archive.path());
    std::vector<archive::StatementRun> ran;
    // Records the statements run on the connection during the second start alone; the first start
    // and the set-up are already over.
    f.db->Connessione->setStatementObserver([&ran](const archive::StatementRun& r) { ran.push_back(r); });
    run();
    // The observer refers to a vector local to this pass of the loop, so it is taken off before
    // the vector goes, and before the checks below run queries of their own.
    f.db->Connessione->setStatementObserver({});
    EXPECT_TRUE(shell::StartupDone);
    const bool changedRows = std::any_of(ran.begin(), ran.end(), [](const archive::StatementRun& r) {
      // The first word tells a change from a lookup: "UPDATE Spedizioni SET ..." gives "update",
      // while a probe begins with "select" and does not count.
      const QString head = r.text.trimmed().section(u' ', 0, 0).toLower();
      return head == u"update" || head == u"delete" || head == u"insert";
    });
    EXPECT_EQ(changedRows, c.writes) << label.toStdString();
    // The statements show what was attempted, the counter what reached the file, so a commit
    // without a row-changing statement would be noticed here too.
    EXPECT_EQ(fileChangeCounter(f.archive.path()) != before, c.writes) << label.toStdString();
    // What was left is changed as a first start changes it.
    EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM Spedizioni WHERE Storico <> (Data_Bolla_Fattura < "
                                     "#1/1/2024#)")),
              0);
    EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempAvvisi WHERE NomeComputer = 'PC''UFFICIO' AND "
                                     "Testo Is Null")),
              1);
    // Together with the count above, this proves there is one notice row and that it is the one
    // with no text, not a second row beside the old notice.
    EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempAvvisi WHERE NomeComputer = 'PC''UFFICIO'")), 1);
    EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM FatturaScadenze WHERE Pagato = false")), 0);
  }
}

// The roll-over's statements and the probes of a later start find their
// rows through an index, whatever the history holds.
TEST(StartupSequence, TheRolloverAndItsProbesReadNoTableWhole) {
  Fixture f;
  archive::Connection& c = *f.db->Connessione;
  // Runs the statements and the probes inside the callback and collects the tables that were read
  // from end to end instead of through an index. A new roll-over statement on an unindexed date
  // would put its table in this list.
  QStringList whole = testsupport::TablesReadWhole(c, f.archive.path(), [&c] {
    for (const QString& statement : shell::HistoricRolloverStatements(2024) + shell::InstalmentPaidStatements())
      c.execute(statement);
    shell::StartupChangesPending(c, shell::StartupChangeProbes(kThisComputer, 2024));
  });
  whole.removeAll(QStringLiteral("sqlite_master"));  // the engine's catalogue, read by every snapshot
  EXPECT_TRUE(whole.isEmpty()) << whole.join(u", ").toStdString();
}

// The probe keeps a statement's where clause as written and puts "select top 1 * from" and the
// table before it, so it finds a row exactly when the statement would have one to change. An
// update without a where clause, such as the one setting AnnoStorico, gives an empty probe.
TEST(StartupSequence, ProbeOfAStatementLooksUpTheRowsItWouldChange) {
  struct Case {
    const char* statement;
    const char* probe;
  };
  const Case cases[] = {
      {"UPDATE Spedizioni SET Storico = true where Storico = false and Data_Bolla_Fattura < #01/01/2024#",
       "select top 1 * from Spedizioni where Storico = false and Data_Bolla_Fattura < #01/01/2024#"},
      {"delete * from TempStampa where NomeComputer ='PC'", "select top 1 * from TempStampa where NomeComputer ='PC'"},
      {"UPDATE opzioni SET AnnoStorico = 2024", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::RowsChangedProbe(QString::fromUtf8(c.statement)), QString::fromUtf8(c.probe)) << c.statement;
}

TEST(StartupSequence, RolloverStatementsUseTheYearBoundaries) {
  const QStringList s = shell::HistoricRolloverStatements(2024);
  // Asserted because the checks below index into the list, up to entry 15. A statement added or
  // moved changes the count or these positions.
  ASSERT_EQ(s.size(), 20);
  EXPECT_EQ(s[0], QStringLiteral("UPDATE finanzia SET Storico = true where Storico = false and Data < #01/01/2024#"));
  // The year is bounded by "before 1 January of the next" and not by "up to 31 December", so a row
  // of 31 December 2024 at 18:00, as in the Buoni case above, still counts as the current year.
  EXPECT_EQ(s[15], QStringLiteral("UPDATE Fattura SET Storico = false where Storico = true and Carico = true and "
                                  "DataRegistrazione >= #01/01/2024# and DataRegistrazione <#01/01/2025#"));
}

TEST(StartupSequence, DeletesOnlyThisWorkstationsWorkRows) {
  Fixture f;
  for (const QString& pc : {kThisComputer, kOtherComputer}) {
    archive::Command c(f.archive.connection());
    for (const char* table : {"TempBilancio", "TempStampa", "TempAvvisi", "TempAvvisiClienti", "TempoEtichette", "TempSelezioni"}) {
      // The name is bound as a parameter, so its apostrophe needs no doubling here, unlike in the
      // literal statements below.
      c.setCommandText(QStringLiteral("INSERT INTO %1 (NomeComputer) VALUES (?)").arg(QLatin1String(table)));
      // The same command serves six tables, so the parameter of the previous one has to go before
      // the name is added again.
      c.clearParameters();
      c.addParameter(pc);
      c.execute();
      // A second row for the same workstation, so that deleting just the first match would be
      // noticed.
      c.execute();
    }
  }
  StartupRun run(f);
  run();

  // TempAvvisi is left out of this list because the start-up gives it a new row after the
  // deletion; it is checked on its own below.
  for (const char* table : {"TempBilancio", "TempStampa", "TempAvvisiClienti", "TempoEtichette", "TempSelezioni"}) {
    EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM %1 WHERE NomeComputer = 'PC''UFFICIO'").arg(QLatin1String(table))), 0)
        << table;
    EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM %1 WHERE NomeComputer = 'MAGAZZINO'").arg(QLatin1String(table))), 2)
        << table;
  }
  // The refresh gives this workstation its one notice row again, with only
  // its name set.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempAvvisi WHERE NomeComputer = 'PC''UFFICIO' AND Testo Is Null")), 1);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM TempAvvisi WHERE NomeComputer = 'MAGAZZINO'")), 2);
}

// The files an export of this workstation left staged beside their names
// (an electronic invoice, an outcome file): a recorded row's file takes its
// name, an unrecorded one's goes, and so do the rows; another
// workstation's are left to it.
TEST(StartupSequence, FinishesThisWorkstationsStagedFiles) {
  Fixture f;
  testsupport::TempDir folder;
  // A staged file is hidden under a dot, its final name and its tag, for example
  // ".esiti.txt.nuovo.PC_UFFICIO.cccc3333". The tag carries the workstation's name with the
  // apostrophe turned into an underscore, while the row in the archive keeps the name as it is.
  const struct {
    const char* computer;
    const char* name;
    const char* tag;
    const char* recorded;  // Registrata, Esportazione_ID
  } staged[] = {
      {"PC'UFFICIO", "IT01234567890_00008.xml", "nuovo.PC_UFFICIO.aaaa1111", "True, Null"},
      {"PC'UFFICIO", "IT01234567890_00009.xml", "nuovo.PC_UFFICIO.bbbb2222", "False, Null"},
      {"PC'UFFICIO", "esiti.txt", "nuovo.PC_UFFICIO.cccc3333", "Null, 4"},
      {"MAGAZZINO", "IT01234567890_00010.xml", "nuovo.MAGAZZINO.dddd4444", "True, Null"},
  };
  for (const auto& s : staged) {
    folder.write(QStringLiteral(".%1.%2").arg(QLatin1String(s.name), QLatin1String(s.tag)), "whole");
    // The recorded values go into the statement as SQL text, because they include True, False and
    // Null; the name, folder and tag are bound as parameters.
    archive::Execute(f.archive.connection(),
                     QStringLiteral("INSERT INTO EsportazioniFile (Registrata, Esportazione_ID, NomeComputer, Cartella, "
                                    "Etichetta) VALUES (%1, ?, ?, ?)")
                         .arg(QLatin1String(s.recorded)),
                     {QString::fromUtf8(s.computer), folder.path(), QLatin1String(s.tag)});
  }
  StartupRun run(f);
  run();
  // Names beginning with a dot are left out of a listing on Unix unless hidden files are asked
  // for, and a staged file left behind must be seen here.
  QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  // The invoice with Registrata true and the outcome file with an Esportazione_ID took their
  // names. The invoice with Registrata false is gone, and the file of MAGAZZINO still has its
  // staged name.
  EXPECT_EQ(names, (QStringList{QStringLiteral(".IT01234567890_00010.xml.nuovo.MAGAZZINO.dddd4444"),
                                QStringLiteral("IT01234567890_00008.xml"), QStringLiteral("esiti.txt")}));
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM EsportazioniFile WHERE NomeComputer = 'PC''UFFICIO'")), 0);
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM EsportazioniFile WHERE NomeComputer = 'MAGAZZINO'")), 1);
}

TEST(StartupSequence, CompanyHeaderLine) {
  struct Case {
    const char* assignments;
    const char* line;
  };
  // Null and empty text are not the same here: in the third case the null PIva leaves nothing in
  // the line, while the empty CodFisc still brings its label. The spaces in the expected lines are
  // part of the result. RagSoc does not appear in the line, since the company name is handed to
  // the window separately.
  const Case cases[] = {
      {"RagSoc = Null, Via = Null, Numero = Null, Cap = Null, Comune = Null, Provincia = Null, PIva = Null, CodFisc = Null",
       ""},
      {"RagSoc = 'Trasporti Rossi', Via = 'Via Roma', Numero = '12', Cap = '00100', Comune = 'Roma', Provincia = 'RM', "
       "PIva = '01234567890', CodFisc = 'RSSMRA'",
       "Via Roma N\u00b0 12 ,Cap: 00100 Roma (RM)  P. IVA: 01234567890  Cod. Fiscale RSSMRA"},
      {"RagSoc = 'Rossi', Via = '', Numero = Null, Cap = Null, Comune = 'Roma', Provincia = Null, PIva = Null, CodFisc = ''",
       " Roma  Cod. Fiscale "},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.exec(QStringLiteral("UPDATE ditta SET %1").arg(QLatin1String(c.assignments)));
    // The name is global and outlives the fixture, so it is emptied to keep the name of one case
    // from passing for that of the next.
    core::CompanyName.clear();
    StartupRun run(f);
    run();
    EXPECT_EQ(core::CompanyAddressLine, QString::fromUtf8(c.line)) << c.assignments;
    EXPECT_EQ(run.window.addressLine, QString::fromUtf8(c.line));
    EXPECT_EQ(run.window.companyName, core::CompanyName);
  }
  // The global still holds the name from the last case, which shows that it was read from the
  // archive after being emptied.
  EXPECT_EQ(core::CompanyName, QStringLiteral("Rossi"));
}

TEST(StartupSequence, StartTabFromTheOptions) {
  // A null option gives tab 0, and a number is handed to the window as it is: 42 arrives as 42, so
  // the start-up does not limit it to the tabs that exist.
  const std::pair<QVariant, int> cases[] = {{QVariant(), 0}, {QVariant(4), 4}, {QVariant(42), 42}};
  for (const auto& [value, tab] : cases) {
    Fixture f;
    f.setOption(QStringLiteral("TabIniziale"), value);
    StartupRun run(f);
    run();
    EXPECT_EQ(run.window.startTab, tab);
  }
}

TEST(StartupSequence, AFailingStepLeavesTheStartupToRunAgain) {
  Fixture f;
  // The start-up deletes this workstation's rows from this table, so without it that step throws.
  f.exec(QStringLiteral("DROP TABLE TempAvvisiClienti"));
  StartupRun run(f);
  EXPECT_THROW(run(), archive::ArchiveError);
  // The flag is set when the sequence has run to its end, so after an exception it still says that
  // the start-up has to be done.
  EXPECT_FALSE(shell::StartupDone);
  EXPECT_EQ(run.freed, 0);
  EXPECT_EQ(run.window.startTab, -100);  // nothing after the failing step ran

  f.exec(QStringLiteral("CREATE TABLE TempAvvisiClienti (Id COUNTER PRIMARY KEY, NomeComputer TEXT(255))"));
  shell::StartupDone = false;
  archive::Command command(*f.db->Connessione);
  // Calls the sequence directly with the same window and date, as after a connection made again,
  // to show that it needs nothing from the failed run.
  shell::RunStartupAfterConnect(
      shell::StartupContext{*f.db, command, {}, kThisComputer, run.today, run.window, run.findGrid});
  EXPECT_TRUE(shell::StartupDone);
  EXPECT_EQ(run.window.startTab, 0);
}

// The work rows, the roll-over and the instalments change together: a
// statement that fails among them leaves every row as it was, and the next
// start changes them all.
TEST(StartupSequence, AFailingStatementLeavesTheArchiveAsItWas) {
  Fixture f;
  f.exec(QStringLiteral("INSERT INTO TempBilancio (NomeComputer) VALUES ('PC''UFFICIO')"));
  f.exec(QStringLiteral("INSERT INTO Spedizioni (Data_Bolla_Fattura, Storico) VALUES (#6/1/2023#, false)"));
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (DataPagamento, Pagato) VALUES (#6/1/2023#, false)"));
  // One value from each group of changes: work rows left, the historic flag and the paid flag.
  // Compared as one list, they show a partial change at once.
  const auto changed = [&] {
    return QStringList{f.scalar(QStringLiteral("SELECT count(*) FROM TempBilancio")).toString(),
                       f.scalar(QStringLiteral("SELECT Storico FROM Spedizioni")).toString(),
                       f.scalar(QStringLiteral("SELECT Pagato FROM FatturaScadenze")).toString()};
  };
  const QStringList before = changed();
  f.exec(QStringLiteral("DROP TABLE TempAvvisiClienti"));  // the last of those statements fails
  StartupRun run(f);
  EXPECT_THROW(run(), archive::ArchiveError);
  // The statements before the failing one did run, so equal values here mean that their changes
  // were rolled back.
  EXPECT_EQ(changed(), before);
  // The rollback must also close the transaction; one left open would take in whatever the
  // connection ran next.
  EXPECT_FALSE(f.db->Connessione->inTransaction());

  f.exec(QStringLiteral("CREATE TABLE TempAvvisiClienti (Id COUNTER PRIMARY KEY, NomeComputer TEXT(255))"));
  run();
  // No work row is left, the 2023 shipment is historic and the instalment with a payment date is
  // paid: all three changes, now that the missing table is back.
  EXPECT_EQ(changed(), (QStringList{QStringLiteral("0"), QStringLiteral("true"), QStringLiteral("true")}));
}

TEST(StartupSequence, DefaultFiltersAreAppliedAtTheEnd) {
  Fixture f;
  StartupRun run(f);
  run();
  EXPECT_EQ(f.db->Table9->filter(), QStringLiteral("Annullato = false"));
  // A filter of another kind, as a form might leave it, so that the next check proves the default
  // replaces it and is not added to it.
  f.db->Table9->setFilter(QStringLiteral("Id = 1"));
  shell::ReapplyDefaultFilters(*f.db);
  EXPECT_EQ(f.db->Table9->filter(), QStringLiteral("Annullato = false"));
}

// ---- administrator password ---------------------------------------------

TEST(AdminPassword, HashIsSaltedAndChecked) {
  const QString a = core::HashAdminPassword(QStringLiteral("Segreta1"));
  const QString b = core::HashAdminPassword(QStringLiteral("Segreta1"));
  // Two hashes of one password differ, so a stored hash cannot be compared with a newly made one;
  // the check has to go through CheckAdminPassword, which is given the stored value.
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.contains(QStringLiteral("Segreta1")));
  EXPECT_TRUE(core::IsAdminPasswordHash(a));
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("Segreta1"), a));
  // Case and a trailing space count: the text is compared as typed, neither trimmed nor folded.
  EXPECT_FALSE(core::CheckAdminPassword(QStringLiteral("segreta1"), a));
  EXPECT_FALSE(core::CheckAdminPassword(QStringLiteral("Segreta1 "), a));
  EXPECT_FALSE(core::CheckAdminPassword(QString(), a));
  // An empty stored value means that no password is set, so whatever is typed is accepted. Hashing
  // an empty password gives that same empty value, so setting an empty one removes the password.
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("anything"), QString()));
  EXPECT_EQ(core::HashAdminPassword(QString()), QString());
  // An apostrophe, typed into the box as "´", opens a password set with it.
  const QString apostrophe = core::HashAdminPassword(QStringLiteral("l'ape"));
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("l\u00b4ape"), apostrophe));
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("l'ape"), apostrophe));
}

TEST(AdminPassword, PromptAcceptsAndRefuses) {
  struct Case {
    QString stored;
    QStringList answers;
    int prompts;
    bool ended;
  };
  // In order: no password set and so no prompt, the right password typed with the box's accent, a
  // wrong one, and an empty answer. The last two end the program after a single prompt, with no
  // second try.
  const Case cases[] = {
      {QString(), {}, 0, false},
      {core::HashAdminPassword(QStringLiteral("l'ape")), {QStringLiteral("l\u00b4ape")}, 1, false},
      {core::HashAdminPassword(QStringLiteral("l'ape")), {QStringLiteral("lape")}, 1, true},
      {core::HashAdminPassword(QStringLiteral("x")), {QString()}, 1, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.setOption(QStringLiteral("PasswordAmministratore"), c.stored);
    f.setOption(QStringLiteral("PromemoriaScadenze"), true);
    // An instalment already due, so that the reminder has something to show. Without it the count
    // would be zero in all four cases and prove nothing about an ending program.
    f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataScadenza) VALUES (1, #1/1/2024#)"));
    StartupRun run(f);
    run.window.passwordAnswers = c.answers;
    run();
    EXPECT_EQ(run.window.prompts, c.prompts) << c.stored.toStdString();
    EXPECT_EQ(run.window.ended, c.ended);
    // The start-up still completes; an ending program shows no reminder.
    EXPECT_TRUE(shell::StartupDone);
    EXPECT_EQ(run.window.reminders, c.ended ? 0 : 1);
  }
}

TEST(AdminPassword, PasswordKeptInTheClearIsReplacedByItsHash) {
  Fixture f;
  f.setOption(QStringLiteral("PasswordAmministratore"), QStringLiteral("vecchia"));
  StartupRun run(f);
  run.window.passwordAnswers = {QStringLiteral("vecchia")};
  run();
  EXPECT_FALSE(run.window.ended);
  // Read back from the archive and not from memory, because the replacement has to be stored for
  // the next start to find it.
  const QString stored = f.scalar(QStringLiteral("SELECT PasswordAmministratore FROM opzioni")).toString();
  EXPECT_TRUE(core::IsAdminPasswordHash(stored));
  // The hash was made from the same text, so the user goes on with the password already known.
  EXPECT_TRUE(core::CheckAdminPassword(QStringLiteral("vecchia"), stored));
}

TEST(AdminPassword, PromptTurnsTheApostropheAndClosesOnEnter) {
  forms::testkit::ModalScript script;
  // The script is set before the call because AskAdminPassword returns when the form closes; the
  // steps run while it is open.
  script.then([](forms::Form& form) {
    forms::testkit::Driver d(&form);
    d.type(QStringLiteral("Edit1"), QStringLiteral("ab"));
    // Sent as a key and not as text, because it is the form's key handling that turns the
    // apostrophe into the accent.
    d.key(QStringLiteral("Edit1"), Qt::Key_Apostrophe);
    d.type(QStringLiteral("Edit1"), QStringLiteral("c"));
    d.key(QStringLiteral("Edit1"), Qt::Key_Return);
  });
  // The answer keeps the accent in place of the apostrophe, which is why the password check has to
  // accept either for a password set with an apostrophe.
  EXPECT_EQ(shell::AskAdminPassword(), QStringLiteral("ab\u00b4c"));
  EXPECT_EQ(script.leftOpen(), 0);
  EXPECT_EQ(shell::frmPass->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(shell::frmPass->caption(), QStringLiteral("Password"));
}

// ---- due-date reminder ---------------------------------------------------

TEST(DueDateReminder, FillsTheGridsOfWhatIsDue) {
  Fixture f;
  const int customer = f.addCustomer(QStringLiteral("Bianchi"));
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, Operazione, Tipo, DataScadenza, Importo, Cliente_id) "
                        "VALUES (1, 'Fattura 7', 'F', #6/10/2024#, 120.5, %1)")
             .arg(customer));
  // Already paid, so it stays out of the grid although its date has passed. The next instalment is
  // unpaid but falls on 16 June, one day after the date asked for.
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataScadenza, DataPagamento) VALUES (2, #6/1/2024#, #6/2/2024#)"));
  f.exec(QStringLiteral("INSERT INTO FatturaScadenze (Numero, DataScadenza) VALUES (3, #6/16/2024#)"));

  shell::TfrmPromemoriaScadenze form;
  EXPECT_TRUE(shell::FillDueDateReminder(*f.db->Connessione, QDate(2024, 6, 15), form));
  forms::StringGrid& g = *form.StringGrid1;
  // Asserted before the cells are read. Cells are addressed by column and then row, so cell(8, 0)
  // is the heading of the ninth column.
  ASSERT_EQ(g.rowCount(), 3);  // headings, one record, one empty row
  EXPECT_EQ(g.cell(0, 0), QStringLiteral("Data Scadenza"));
  EXPECT_EQ(g.cell(8, 0), QStringLiteral("Tipo"));
  EXPECT_EQ(g.cell(0, 1), QStringLiteral("10/06/2024"));
  EXPECT_EQ(g.cell(1, 1), QStringLiteral("Fattura 7"));
  EXPECT_EQ(g.cell(2, 1), QStringLiteral("Bianchi"));
  EXPECT_EQ(g.cell(3, 1), QString());
  // The amount is shown with a decimal comma: 120.5 in the archive reads "120,5".
  EXPECT_EQ(g.cell(4, 1), QStringLiteral("120,5"));
  EXPECT_FALSE(g.cell(7, 1).isEmpty());
  EXPECT_EQ(g.cell(8, 1), QStringLiteral("F"));
  EXPECT_EQ(g.cell(0, 2), QString());
  // The calendar grid always gets its headings.
  EXPECT_EQ(form.StringGrid5->cell(5, 0), QStringLiteral("Id"));
}

TEST(DueDateReminder, NothingDueShowsNoReminder) {
  Fixture f;
  // The reminder is switched on, so its absence below comes from there being nothing due and not
  // from the option.
  f.setOption(QStringLiteral("PromemoriaScadenze"), true);
  StartupRun run(f);
  run();
  EXPECT_EQ(run.window.reminders, 0);

  // An error while the reminder is open does not stop the start-up.
  f.exec(QStringLiteral("INSERT INTO Calendario (Data, DataAvviso, Conclusa, Note) VALUES (#6/1/2024#, #6/1/2024#, false, 'x')"));
  run.window.failReminder = true;
  run();
  // The attempt was counted, so the error did occur, and the start-up still ran to its end.
  EXPECT_EQ(run.window.reminders, 1);
  EXPECT_TRUE(shell::StartupDone);
}

// ---- saved grid layouts --------------------------------------------------

TEST(SavedGridLayouts, KeysAndTheGridsTheyName) {
  const QStringList& keys = shell::SavedGridLayoutKeys();
  EXPECT_EQ(keys.size(), 79);
  // A set drops duplicates, so the same size as the list proves that the 79 keys are distinct. Two
  // equal keys would share one stored layout.
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 79);
  EXPECT_EQ(keys.first(), QStringLiteral("GrigliaContabilitaConti"));
  EXPECT_EQ(keys.last(), QStringLiteral("frmGrigliaPadroncini"));

  using shell::GridLocation;
  // The keys follow no single pattern: the grid's name may come after an underscore, directly
  // after the form's name, or not at all. A bare form name gives DBGrid1 for frmTrovaCap but
  // DBGrid3 for frmModificaRimesse, so the grid cannot be worked out from the spelling alone.
  const std::pair<const char*, GridLocation> cases[] = {
      {"frmClientiDett_DBGrid4", {QStringLiteral("frmClientiDett"), QStringLiteral("DBGrid4")}},
      {"frmNotaCreditoDBGrid3", {QStringLiteral("frmNotaCredito"), QStringLiteral("DBGrid3")}},
      {"frmClienti_Griglia", {QStringLiteral("frmClienti"), QStringLiteral("DBGrid1")}},
      {"frmTrovaCap", {QStringLiteral("frmTrovaCap"), QStringLiteral("DBGrid1")}},
      {"GrigliaContabilitaClassi", {QStringLiteral("frmGrigliaContabilitaClassi"), QStringLiteral("DBGrid2")}},
      {"frmModificaRimesse", {QStringLiteral("frmModificaRimesse"), QStringLiteral("DBGrid3")}},
      {"frmGrigliaContabilitaChiusuraIvaMensile",
       {QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile"), QStringLiteral("DBGrid2")}},
      {"frmContabilitaChiusuraIvaMensile_DBGrid2",
       {QStringLiteral("frmContabilitaChiusuraIvaMensile"), QStringLiteral("DBGrid2")}},
  };
  for (const auto& [key, location] : cases) EXPECT_EQ(shell::GridLocationOfKey(QLatin1String(key)), location) << key;
}

TEST(SavedGridLayouts, AppliesThisWorkstationsLayoutAndStoresMissingOnes) {
  Fixture f;
  archive::Command c(f.archive.connection());
  c.setCommandText(QStringLiteral(
      "INSERT INTO griglie (NomeComputer, NomeGriglia, CampiUtente, WidthUtente, CaptionUtente, CampiPredefiniti, "
      "WidthPredefiniti, CaptionPredefiniti, TotaleCampiPredefiniti) VALUES (?, ?, 'B|A', '90|40', 'Bi|Ai', 'A|B', "
      "'64|64', 'A|B', 2)"));
  // The two parameters fill the question marks in order: the workstation, then the key of the
  // layout. The other columns are fixed in the statement.
  c.addParameter(kThisComputer);
  c.addParameter(QStringLiteral("frmClienti_Griglia"));
  c.execute();
  c.clearParameters();
  c.addParameter(kOtherComputer);
  // Another workstation has a layout for the second grid and this one has none, which sets up both
  // checks on form7 below.
  c.addParameter(QStringLiteral("Form7_DBGrid2"));
  c.execute();

  forms::DbGrid clienti;
  forms::DbGrid form7;
  // Both grids start with the columns A, B, so the order B, A can only have come from the stored
  // layout.
  for (forms::DbGrid* g : {&clienti, &form7}) g->setColumns({{QStringLiteral("A"), 64, QStringLiteral("A")}, {QStringLiteral("B"), 64, QStringLiteral("B")}});
  StartupRun run(f);
  // Set before the run, which asks it for the grid of a key. Keys other than these two get a null
  // pointer, the answer for a grid that does not exist.
  run.findGrid = [&](const shell::GridLocation& at) -> forms::DbGrid* {
    if (at == shell::GridLocation{QStringLiteral("frmClienti"), QStringLiteral("DBGrid1")}) return &clienti;
    if (at == shell::GridLocation{QStringLiteral("Form7"), QStringLiteral("DBGrid2")}) return &form7;
    return nullptr;
  };
  run();

  ASSERT_EQ(clienti.columnCount(), 2);
  // The stored lists are matched by position: 'B|A' with 'Bi|Ai' puts field B first, under the
  // title Bi.
  EXPECT_EQ(clienti.column(0).fieldName, QStringLiteral("B"));
  EXPECT_EQ(clienti.column(0).title, QStringLiteral("Bi"));
  // Another workstation's row is not applied; this workstation gets its own.
  EXPECT_EQ(form7.column(0).fieldName, QStringLiteral("A"));
  // The stored list is the grid's own column order, with a bar after the last name too: A and B
  // become 'A|B|'.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM griglie WHERE NomeComputer = 'PC''UFFICIO' AND NomeGriglia = "
                                   "'Form7_DBGrid2' AND CampiUtente = 'A|B|'")),
            1);
  // The row inserted above and the one just stored for Form7: no row was written for a key without
  // a grid.
  EXPECT_EQ(f.count(QStringLiteral("SELECT count(*) FROM griglie WHERE NomeComputer = 'PC''UFFICIO'")), 2);
}
