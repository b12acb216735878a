#include "core/Deployment.h"
#include "platform/forms/testkit/TestKit.h"
#include "schema/Schema.h"
#include "shell/ArchiveStartup.h"
#include "shell/tests/ShellTestSupport.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/EarlierLayouts.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using shelltest::column;
using shelltest::makeArchive;
using shelltest::readBytes;
using namespace Qt::StringLiterals;

namespace {

TEST(UpgradeScriptStatements, CutsAtSemicolonsOutsideLiterals) {
  struct Case {
    QString script;
    QStringList statements;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {}},
      {"DELETE FROM a", {"DELETE FROM a"}},
      {"DELETE FROM a;DELETE FROM b", {"DELETE FROM a", "DELETE FROM b"}},
      {"DELETE FROM a;\r\nDELETE FROM b;\r\n", {"DELETE FROM a", "DELETE FROM b"}},
      {"DELETE FROM a;;  ;\r\n;DELETE FROM b", {"DELETE FROM a", "DELETE FROM b"}},
      {"UPDATE a SET x = 'uno;due';UPDATE a SET y = \"tre;quattro\"",
       {"UPDATE a SET x = 'uno;due'", "UPDATE a SET y = \"tre;quattro\""}},
      {"UPDATE a SET x = 'l''acqua;fresca';DELETE FROM b", {"UPDATE a SET x = 'l''acqua;fresca'", "DELETE FROM b"}},
      {"UPDATE a SET x = 'dice \"si;no\"';DELETE FROM b", {"UPDATE a SET x = 'dice \"si;no\"'", "DELETE FROM b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.toStdString());
    EXPECT_EQ(shell::UpgradeScriptStatements(c.script), c.statements);
  }
}

class UpgradeScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetProgramsFolder(programs.path());
    makeArchive(programs.path());
    startup.setCreationPause({});
  }
  void TearDown() override { core::SetProgramsFolder({}); }

  QString scriptPath() const { return programs.file("SQLAggio.sql"); }
  QStringList names() { return column(connection, "SELECT Nome FROM Clienti ORDER BY Id", "Nome"); }

  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompter;
  archive::Connection connection;
  shell::ArchiveStartup startup{connection};
};

TEST_F(UpgradeScriptTest, WorkedExamplesRunOnceAndTheScriptGoes) {
  struct Case {
    QByteArray script;
    QStringList names;
  };
  const Case cases[] = {
      // No final ";": the text after the last one is the last statement.
      {"INSERT INTO Clienti (Nome) VALUES ('a');INSERT INTO Clienti (Nome) VALUES ('b')", {"a", "b"}},
      // ";" and a line break at the end: the line break alone is harmless.
      {"INSERT INTO Clienti (Nome) VALUES ('a');\r\nINSERT INTO Clienti (Nome) VALUES ('b');\r\n", {"a", "b"}},
      // An empty script: nothing runs, the file still goes.
      {"", {}},
      // ";" inside literals of both kinds, a doubled apostrophe, a Windows-1252 letter.
      {"INSERT INTO Clienti (Nome) VALUES ('x;y');\r\nINSERT INTO Clienti (Nome) VALUES (\"l'uno;l'altro\");\r\n"
       "UPDATE Clienti SET Nome = 'citt\xE0; ''nuova''' WHERE Nome = 'x;y';",
       {QString::fromUtf8("città; 'nuova'"), "l'uno;l'altro"}},
      // A CASE stores what it says: its values, the rows it does not name kept.
      {"INSERT INTO Clienti (Nome) VALUES ('case');INSERT INTO Clienti (Nome) VALUES ('altro');\r\n"
       "UPDATE Clienti SET Nome = CASE WHEN Nome = 'CASE' THEN 'case2' ELSE Nome END;\r\n",
       {"case2", "altro"}},
      {"INSERT INTO Clienti (Nome) VALUES ('case2');INSERT INTO Clienti (Nome) VALUES ('altro');\r\n"
       "UPDATE Clienti SET Nome = Nome & CASE WHEN Nome = 'altro' THEN '!' END "
       "WHERE (CASE WHEN Id > 0 THEN 1 ELSE 0 END) = 1;\r\n",
       {"case2", "altro!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.toStdString());
    {
      archive::Connection c0;
      c0.open(core::BuildConnectionString(programs.file("archivio.mdb"), core::ReadWorkgroupLogin()));
      c0.execute("DELETE FROM Clienti");
    }
    programs.write("SQLAggio.sql", c.script);
    startup.runSteps();
    EXPECT_FALSE(QFileInfo::exists(scriptPath()));
    ASSERT_TRUE(connection.connected());
    EXPECT_EQ(names(), c.names);
    // A later start finds no script and runs nothing.
    startup.runSteps();
    EXPECT_EQ(names(), c.names);
  }
}

TEST_F(UpgradeScriptTest, AFailingStatementLeavesTheArchiveAsItWasAndTheScriptInPlace) {
  const QByteArray script =
      "INSERT INTO Clienti (Nome) VALUES ('primo');\r\n"
      "ALTER TABLE Clienti ADD COLUMN Citta TEXT(30);\r\n"
      "CREATE TABLE Nuova (Id INTEGER);\r\n"
      "INSERT INTO Inesistente (Nome) VALUES ('x');\r\n"
      "INSERT INTO Clienti (Nome) VALUES ('dopo');\r\n";
  programs.write("SQLAggio.sql", script);
  EXPECT_THROW(startup.runSteps(), archive::ArchiveError);
  EXPECT_EQ(readBytes(scriptPath()), script);
  ASSERT_TRUE(connection.connected());
  EXPECT_FALSE(connection.inTransaction());
  EXPECT_TRUE(names().isEmpty());
  archive::Query q(&connection);
  q.setSql("SELECT * FROM Clienti");
  q.open();
  EXPECT_EQ(q.fieldNames(), (QStringList{"Id", "Nome"}));
  q.close();
  EXPECT_THROW(connection.execute("SELECT * FROM Nuova"), archive::ArchiveError);

  // Mended, the script runs whole at the next start-up.
  programs.write("SQLAggio.sql", QByteArray(script).replace("Inesistente", "Nuova"));
  EXPECT_THROW(startup.runSteps(), archive::ArchiveError);  // Nuova has no Nome
  programs.write("SQLAggio.sql",
                 "INSERT INTO Clienti (Nome) VALUES ('primo');ALTER TABLE Clienti ADD COLUMN Citta TEXT(30);");
  startup.runSteps();
  EXPECT_EQ(names(), QStringList{"primo"});
  EXPECT_FALSE(QFileInfo::exists(scriptPath()));
}

// A start that ended between the commit and the deletion of the script (a
// crash, a power cut) leaves the script on disk: it is recorded with the
// changes, so the next start deletes it and does not run it again.
TEST_F(UpgradeScriptTest, AScriptLeftBehindAfterItsCommitIsDeletedNotRunAgain) {
  const QByteArray script = "INSERT INTO Clienti (Nome) VALUES ('una volta');\r\n";
  programs.write("SQLAggio.sql", script);
  startup.runSteps();
  EXPECT_EQ(names(), QStringList{"una volta"});
  const QString digest = shell::UpgradeScriptDigest(script);
  EXPECT_EQ(digest.size(), 64);
  EXPECT_EQ(column(connection, "SELECT Impronta FROM AggiornamentiArchivio", "Impronta"), QStringList{digest});

  programs.write("SQLAggio.sql", script);  // as the crash left it
  startup.runSteps();
  EXPECT_FALSE(QFileInfo::exists(scriptPath()));
  EXPECT_EQ(names(), QStringList{"una volta"});

  // Another script runs; a failing one records nothing.
  programs.write("SQLAggio.sql", "INSERT INTO Clienti (Nome) VALUES ('seconda');");
  startup.runSteps();
  programs.write("SQLAggio.sql", "INSERT INTO Clienti (Nome) VALUES ('mai');INSERT INTO Manca (x) VALUES (1);");
  EXPECT_THROW(startup.runSteps(), archive::ArchiveError);
  EXPECT_TRUE(QFileInfo::exists(scriptPath()));
  EXPECT_EQ(names(), (QStringList{"una volta", "seconda"}));
  EXPECT_EQ(column(connection, "SELECT Impronta FROM AggiornamentiArchivio", "Impronta").size(), 2);
}

// A statement that controls transactions would end or split the one the
// script runs in: the script is refused before anything runs, with a message
// that names its line, and both the archive and the script stay as they are.
TEST_F(UpgradeScriptTest, ATransactionStatementRefusesTheScriptBeforeAnythingRuns) {
  struct Case {
    QByteArray script;
    int line;
    const char* statement;
  };
  const QByteArray before = "INSERT INTO Clienti (Nome) VALUES ('primo');\r\nCREATE TABLE Nuova (Id INTEGER);\r\n";
  const QByteArray after = "\r\nINSERT INTO Clienti (Nome) VALUES ('dopo');\r\n";
  const Case cases[] = {
      {before + "COMMIT;" + after, 3, "COMMIT"},
      {before + "ROLLBACK;" + after, 3, "ROLLBACK"},
      {"begin transaction;\r\n" + before, 1, "begin transaction"},
      {before + "-- fine\r\n  Commit Transaction;", 4, "Commit Transaction"},
      {before + "END TRANSACTION;", 3, "END TRANSACTION"},
      {before + "SAVEPOINT prima;" + after, 3, "SAVEPOINT prima"},
      {before + "\r\nRELEASE prima;" + after, 4, "RELEASE prima"},
      {before + "UPDATE Clienti SET Nome = 'a;\r\nb';COMMIT;", 4, "COMMIT"},
      // Behind a comment, as the archive would run it.
      {before + "/* x */ COMMIT;" + after, 3, "/* x */ COMMIT"},
      {before + "/**/COMMIT;" + after, 3, "/**/COMMIT"},
      {before + "/* fine */ commit work;" + after, 3, "/* fine */ commit work"},
      {before + "/**/ROLLBACK;" + after, 3, "/**/ROLLBACK"},
  };
  {
    // The archive as a start leaves it, so that only the script could change it.
    startup.runSteps();
    connection.close();
  }
  const QByteArray archiveBefore = readBytes(programs.file("archivio.mdb"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.toStdString());
    programs.write("SQLAggio.sql", c.script);
    try {
      startup.runSteps();
      ADD_FAILURE() << "the script ran";
    } catch (const shell::UpgradeScriptRefused& e) {
      EXPECT_TRUE(e.message().contains(u"\"SQLAggio.sql\" non è stato eseguito"_s)) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(u"alla riga %1 c'è l'istruzione \"%2\""_s.arg(c.line).arg(QString::fromLatin1(c.statement))))
          << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(u"L'archivio non è stato modificato"_s));
    }
    EXPECT_EQ(readBytes(scriptPath()), c.script);
    EXPECT_FALSE(connection.inTransaction());
    connection.close();
    EXPECT_EQ(readBytes(programs.file("archivio.mdb")), archiveBefore);
  }
}

// A trigger is no statement an upgrade runs: the script is refused as
// such, before anything runs, not for the END that closes the trigger.
TEST_F(UpgradeScriptTest, ATriggerIsRefusedAsAKindAnUpgradeDoesNotRun) {
  const QByteArray script = "INSERT INTO Clienti (Nome) VALUES ('primo');\r\n"
                            "CREATE TRIGGER Segna AFTER INSERT ON Clienti BEGIN\r\n"
                            "  UPDATE Clienti SET Nome = 'x';\r\nEND;\r\n";
  startup.runSteps();
  connection.close();
  const QByteArray archiveBefore = readBytes(programs.file("archivio.mdb"));
  programs.write("SQLAggio.sql", script);
  try {
    startup.runSteps();
    ADD_FAILURE() << "the script ran";
  } catch (const shell::UpgradeScriptRefused& e) {
    EXPECT_TRUE(e.message().contains(u"alla riga 2 c'è l'istruzione \"CREATE TRIGGER Segna AFTER INSERT ON Clienti "
                                     u"BEGIN\", che non è tra quelle che un aggiornamento esegue"_s))
        << e.message().toStdString();
    EXPECT_FALSE(e.message().contains(u"transazioni"_s)) << e.message().toStdString();
  }
  EXPECT_EQ(readBytes(scriptPath()), script);
  connection.close();
  EXPECT_EQ(readBytes(programs.file("archivio.mdb")), archiveBefore);
}

// A text that its column cannot hold (a customer's code where its number
// goes) stops the script whole, naming the column: the script stays, the
// archive is as it was, and the next start is not refused for the value.
TEST_F(UpgradeScriptTest, AValueItsColumnCannotHoldStopsTheScriptWhole) {
  const QByteArray script = "INSERT INTO Clienti (Nome) VALUES ('primo');\r\n"
                            "CREATE TABLE OpzioniUfficio (Id COUNTER, Cliente_id LONG);\r\n"
                            "INSERT INTO OpzioniUfficio (Cliente_id) VALUES (1);\r\n"
                            "UPDATE OpzioniUfficio SET Cliente_id = 'M5UXCR1';\r\n";
  startup.runSteps();
  connection.close();
  const QByteArray archiveBefore = readBytes(programs.file("archivio.mdb"));
  programs.write("SQLAggio.sql", script);
  try {
    startup.runSteps();
    ADD_FAILURE() << "the script ran";
  } catch (const archive::ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(u"l'istruzione n. 4 non è riuscita"_s)) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(u"'M5UXCR1' non è un valore intero valido per il campo 'Cliente_id'"_s))
        << e.message().toStdString();
  }
  EXPECT_EQ(readBytes(scriptPath()), script);
  connection.close();
  EXPECT_EQ(readBytes(programs.file("archivio.mdb")), archiveBefore);
}

TEST_F(UpgradeScriptTest, TwoWorkstationsStartingAtOnceRunItOnce) {
  QByteArray script;
  for (int i = 0; i < 300; ++i) script += "INSERT INTO Clienti (Nome) VALUES ('riga " + QByteArray::number(i) + "');\r\n";
  programs.write("SQLAggio.sql", script);

  const QString connectionString =
      core::BuildConnectionString(programs.file("archivio.mdb"), core::ReadWorkgroupLogin());
  std::latch start(2);
  std::atomic<int> ran = 0;
  std::atomic<int> failed = 0;
  auto workstation = [&] {
    try {
      archive::Connection c;
      c.open(connectionString);
      archive::Command command(c);
      start.arrive_and_wait();
      if (shell::RunUpgradeScript(c, command, programs.path() + "/SQLAggio.sql")) ++ran;
    } catch (...) {
      ++failed;
    }
  };
  std::thread a(workstation);
  std::thread b(workstation);
  a.join();
  b.join();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_FALSE(QFileInfo::exists(scriptPath()));
  connection.open(connectionString);
  EXPECT_EQ(names().size(), 300);
}

// An office's scripts over the invoices of a new archive and of each
// earlier layout compute as Jet does: a minus before a numeric text stores
// its number, an IIf's branch not taken raises nothing, a choice of text
// columns is distinct without case, a numeric text compared with a number
// compares as its number.
TEST(UpgradeScriptValues, ComputeAsJetOnANewArchiveAndOnEachEarlierLayout) {
  struct Case {
    QByteArray script;
    const char* read;  // its first column, every row
    QStringList values;
  };
  const Case cases[] = {
      {"ALTER TABLE fattura ADD COLUMN ImportoTesto TEXT(20);\r\n"
       "ALTER TABLE fattura ADD COLUMN Maggiorazione DOUBLE;\r\n"
       "INSERT INTO fattura (Num, Cliente, ImportoTesto) VALUES (901, 'Trasporti Uno', '12,5');\r\n"
       "INSERT INTO fattura (Num, Cliente, ImportoTesto) VALUES (902, 'TRASPORTI UNO', '0,75');\r\n"
       "UPDATE fattura SET Maggiorazione = -ImportoTesto WHERE Num > 900;\r\n",
       "SELECT Maggiorazione FROM fattura WHERE Num > 900 ORDER BY Num",
       {"-12,5", "-0,75"}},
      {"ALTER TABLE fattura ADD COLUMN Nota TEXT(50);\r\n"
       "UPDATE fattura SET Nota = IIf(Num > 1000, 1 / 0 <= IIf(1 > 0, 3, 3), 'maggiorata') WHERE Num > 900;\r\n",
       "SELECT Nota FROM fattura WHERE Num > 900 ORDER BY Num",
       {"maggiorata", "maggiorata"}},
      {"CREATE TABLE NomiFattura (Id COUNTER, Nome TEXT(255));\r\n"
       "INSERT INTO NomiFattura (Nome) SELECT DISTINCT IIf(Num > 900, Cliente, Null) FROM fattura WHERE Num > 900;\r\n",
       "SELECT Nome FROM NomiFattura",
       {"Trasporti Uno"}},
      {"ALTER TABLE fattura ADD COLUMN Codice TEXT(10);\r\n"
       "ALTER TABLE fattura ADD COLUMN Oltre LONG;\r\n"
       "UPDATE fattura SET Codice = IIf(Num = 901, '10', '2,5') WHERE Num > 900;\r\n"
       "UPDATE fattura SET Oltre = 1 WHERE Num > 900 AND Codice > 9;\r\n"
       "UPDATE fattura SET Oltre = 2 WHERE Num > 900 AND Codice In (2.5);\r\n",
       "SELECT Oltre FROM fattura WHERE Num > 900 ORDER BY Num",
       {"1", "2"}},
  };
  for (const auto& [name, make] : shelltest::archivesOfEveryLayout()) {
    testsupport::TempDir programs;
    testsupport::TempDir share;
    forms::testkit::ScriptedPrompter prompter;
    core::SetProgramsFolder(programs.path());
    make(share.path());
    core::WriteArchiveLocation(QDir(share.path()).filePath("archivio.mdb"), core::ProgramsFolder());
    archive::Connection connection;
    shell::ArchiveStartup startup(connection);
    startup.setCreationPause({});
    for (const Case& c : cases) {
      SCOPED_TRACE(name + ": " + c.script.toStdString());
      share.write("SQLAggio.sql", c.script);
      try {
        startup.runSteps();
        EXPECT_FALSE(QFileInfo::exists(share.file("SQLAggio.sql")));
        archive::Query q(&connection);
        q.setSql(QString::fromUtf8(c.read));
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next()) values << q.field(0).asString();
        EXPECT_EQ(values, c.values);
      } catch (const archive::ArchiveError& e) {
        ADD_FAILURE() << e.what();
      }
    }
    connection.close();
    core::SetProgramsFolder({});
  }
}

}  // namespace
