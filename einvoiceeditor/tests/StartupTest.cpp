// The program's start: refused without an argument; on a fresh folder the
// editor's archive made beside the main archive that "percorso.txt" names;
// the upgrade script "SQLAggio_sem.sql" run by the suite's runner (all or
// nothing, recorded once, deleted after the commit); the real program run
// as a process.

#include "core/Deployment.h"
#include "einvoiceeditor/BodyList.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/Program.h"
#include "einvoiceeditor/ProgramState.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/Startup.h"
#include "masterdata/Launcher.h"
#include "masterdata/UpgradeScript.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace quintelo;

namespace {

// The list holds only the program's own name, so no argument follows it. The exit code is 1, one
// message is shown, and form_DB must still be uncreated, which means the refusal has to come
// before anything touches the data module.
TEST(QuinteloProgram, RefusesToStartWithoutAnArgument) {
  forms::testkit::ScriptedPrompter prompts;
  EXPECT_EQ(RunQuintelo({QStringLiteral("Quintelo")}), 1);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Il programma deve essere lanciato dal software"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_FALSE(form_DB.created());
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own main archive and a separate programs' folder whose location file points
// to it. The script is written beside the archive, not beside the program, so a start-up that
// looked in the programs' folder would not find it.
class UpgradeScriptStart : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    core::WriteArchiveLocation(archive_->path(), programs.path() + QStringLiteral("/"));
    // mkpath makes a directory, so the help exists here as a folder of that name and not as a
    // file.
    QDir(programs.path()).mkpath(QStringLiteral("Quintelo.chm"));
    core::SetProgramsFolder(programs.path());
  }
  void TearDown() override {
    // The forms go first, while the temporary archive and folder still exist: those are fixture
    // members and are removed only after TearDown, so no open connection outlives its file.
    forms::destroyAllForms();
    core::SetProgramsFolder(QString());
  }
  QString script() const { return QDir(archive_->folder()).filePath(QStringLiteral("SQLAggio_sem.sql")); }
  // Opening for writing truncates, so a second call replaces the earlier script. The file is
  // flushed and closed when the helper returns, before the start-up can read it. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void writeScript(const QByteArray& text) {
    QFile f(script());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // This reads through the data module's own connection, so the counts also need that connection
  // to be usable after the start-up, even after a run that threw.
  int count(const QString& sql) { return testsupport::StoredValue(*form_DB->Connessione, sql).toInt(); }

  testsupport::TempDir programs;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

// The text holds three semicolons. Cutting at each one would give four pieces and break the first
// INSERT inside 'Franco; svizzero'; respecting the literal gives two statements and one blank
// piece, which has to be skipped and not run as an empty statement.
TEST_F(UpgradeScriptStart, AScriptThatPassesRunsOnceAndGoes) {
  // A ";" inside a literal, a blank piece and no ";" at the end.
  writeScript("INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco; svizzero');;\n"
              "  INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('USD', 'Dollaro')  ");
  InvoiceStartup(*form_DB).run();
  EXPECT_FALSE(QFileInfo::exists(script()));
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PA_Divise WHERE Codice IN ('CHF', 'USD')")), 2);
  // The whole literal must be stored, semicolon included, which shows that the text was not cut or
  // altered on its way to the archive.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PA_Divise WHERE Descrizione = 'Franco; svizzero'")), 1);
  // The start-up has to end with the connection open and the table active, because the windows
  // work on them directly afterwards.
  EXPECT_TRUE(form_DB->Connessione->connected());
  EXPECT_TRUE(form_DB->TablePA_Divise->active());
  // The same script again (a copy left behind) is recorded: it does not run twice.
  writeScript("INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco; svizzero');;\n"
              "  INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('USD', 'Dollaro')  ");
  InvoiceStartup(*form_DB).run();
  EXPECT_FALSE(QFileInfo::exists(script()));
  // A rerun would either add a second CHF row or throw. A count of 1 together with the missing
  // file shows that a recorded script is only removed.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PA_Divise WHERE Codice = 'CHF'")), 1);
}

TEST_F(UpgradeScriptStart, AScriptFailingAtItsThirdStatementChangesNothingAndStays) {
  writeScript("INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco');\n"
              "INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('USD', 'Dollaro');\n"
              "INSERT INTO TabellaCheNonCe (Codice) VALUES ('x');\n"
              "INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('GBP', 'Sterlina');\n");
  EXPECT_THROW(InvoiceStartup(*form_DB).run(), archive::ArchiveError);
  EXPECT_TRUE(QFileInfo::exists(script()));
  // Zero covers two things: CHF and USD, inserted before the failure, were rolled back, and GBP,
  // which stands after it, did not get in either.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PA_Divise WHERE Codice IN ('CHF', 'USD', 'GBP')")), 0);
}

// The suite's runner refuses a script with a transaction statement before
// anything runs: the editor's archive stays byte for byte, the script stays,
// and the error box says why in the program's words.
TEST_F(UpgradeScriptStart, ATransactionStatementIsRefusedWithTheArchiveUntouched) {
  InvoiceStartup(*form_DB).run();  // the editor's archive made and opened
  // The connection is closed so that the bytes are taken from a file this test no longer holds
  // open. The baseline comes after the first run because that run creates the archive, and
  // creating it would otherwise count as a change.
  form_DB->Connessione->close();
  const QString invoiceArchive = QDir(archive_->folder()).filePath(QStringLiteral("archivioPa.mdb"));
  const QByteArray before = bytesOf(invoiceArchive);
  // Plain, and behind a comment as the archive would run it.
  for (const QByteArray& statement : {QByteArray("COMMIT"), QByteArray("/* x */ COMMIT"), QByteArray("/**/ROLLBACK"),
                                     QByteArray("/* y */ commit work")}) {
    SCOPED_TRACE(statement.toStdString());
    const QByteArray text = "INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco');\n" + statement +
                            ";\nINSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco');\n";
    writeScript(text);
    try {
      InvoiceStartup(*form_DB).run();
      // ADD_FAILURE records the failure and carries on, so the connection is still closed below
      // and the remaining statements are still tried; FAIL would leave the test at the first one.
      ADD_FAILURE() << "the script ran";
    } catch (const shell::UpgradeScriptRefused& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("\"SQLAggio_sem.sql\" non è stato eseguito: alla riga 2 c'è "
                                                      "l'istruzione \"%1\"")
                                           .arg(QString::fromLatin1(statement))))
          << e.message().toStdString();
    }
    // Closed again before the files are compared, so that every pass starts from a closed
    // connection as the first one did.
    form_DB->Connessione->close();
    EXPECT_EQ(bytesOf(script()), text);
    EXPECT_EQ(bytesOf(invoiceArchive), before);
  }
}

// The message of a failing script is Italian and names the script and the
// statement.
TEST_F(UpgradeScriptStart, AFailingScriptIsNamedWithItsStatementInItalian) {
  writeScript("INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco');\n"
              "INSERT INTO TabellaCheNonCe (Codice) VALUES ('x');\n");
  try {
    InvoiceStartup(*form_DB).run();
    FAIL() << "the script ran";
  } catch (const archive::ArchiveError& e) {
    // Statements are counted from 1: the CHF insert is number 1 and the one on the missing table
    // is number 2. The reason in brackets names the table, so the user can tell what the script
    // expected to find.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral(
        "Lo script di aggiornamento «SQLAggio_sem.sql» non è stato eseguito: l'istruzione n. 2 non è riuscita (la "
        "tabella TabellaCheNonCe non esiste).")))
        << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("INSERT INTO TabellaCheNonCe (Codice) VALUES ('x')")));
    // English wording from the database layer, such as "no such table", must not reach the user.
    EXPECT_FALSE(e.message().contains(QStringLiteral("no such")));
  }
}

// A start that failed still counts as done: startedUp() is true, and calling StartUp() again by
// hand adds no message. Otherwise each new activation of the window would run the failing script
// and show the box again. The body table stays closed after the failure.
TEST_F(UpgradeScriptStart, TheFirstActivationShowsAFailedStartInTheErrorBoxAndIsNotRepeated) {
  writeScript("INSERT INTO TabellaCheNonCe (Codice) VALUES ('x');");
  forms::testkit::ScriptedPrompter prompts;
  {
    forms::testkit::Driver list(Form1);  // shown and activated: the start-up runs
    forms::testkit::settle();
  }
  EXPECT_TRUE(Form1->startedUp());
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("TabellaCheNonCe"))) << prompts.lastText().toStdString();
  EXPECT_FALSE(form_DB->TablePA_Body->active());
  const auto shown = prompts.messages().size();
  Form1->StartUp();
  EXPECT_EQ(prompts.messages().size(), shown);
}

// "percorso.txt" naming a main archive that is not there: the program names
// that archive, not its own, makes nothing beside it, and ends.
TEST_F(UpgradeScriptStart, AMissingMainArchiveIsNamedAndTheProgramEnds) {
  // The folder "altrove" is not created either, so both the archive and its folder are missing.
  // Writing the location again replaces the valid one from SetUp.
  const QString missing = QDir(programs.path()).filePath(QStringLiteral("altrove/archivio.mdb"));
  core::WriteArchiveLocation(missing, programs.path() + QStringLiteral("/"));
  forms::testkit::ScriptedPrompter prompts;
  {
    forms::testkit::Driver list(Form1);
    forms::testkit::settle();
  }
  // Exactly one message is allowed: the missing archive must not set off further errors from steps
  // that depend on it.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Impossibile aprire l'archivio ") + missing))
      << prompts.lastText().toStdString();
  EXPECT_FALSE(prompts.lastText().contains(QStringLiteral("archivioPa.mdb")));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Lavora in rete")));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Quintelo"));
  EXPECT_FALSE(QFileInfo::exists(QDir(programs.path()).filePath(QStringLiteral("altrove/archivioPa.mdb"))));
  EXPECT_FALSE(Form1->isVisible());
}

// The two passes are different cases: a null QByteArray stands for no file at all, the other for a
// file holding only blanks and a line end. isNull() tells them apart, both when writing the file
// and in the last check.
TEST_F(UpgradeScriptStart, AMissingOrBlankPercorsoLooksBesideTheProgram) {
  for (const QByteArray& content : {QByteArray(), QByteArray("  \r\n")}) {
    // This removes the file that SetUp wrote; without it the first pass would still find the
    // temporary archive's location.
    QFile::remove(QDir(programs.path()).filePath(QStringLiteral("percorso.txt")));
    if (!content.isNull()) {
      QFile f(QDir(programs.path()).filePath(QStringLiteral("percorso.txt")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    InvoiceStartup startup(*form_DB);
    // Only the paths are worked out here; run() is not called, so neither archive has to exist in
    // the programs' folder.
    startup.locateArchives();
    EXPECT_EQ(MainArchivePath, core::ProgramsFolder() + QStringLiteral("archivio.mdb"));
    EXPECT_EQ(InvoiceArchivePath, core::ProgramsFolder() + QStringLiteral("archivioPa.mdb"));
    // The file is not written.
    EXPECT_EQ(QFileInfo::exists(QDir(programs.path()).filePath(QStringLiteral("percorso.txt"))), !content.isNull());
  }
}

// The built program, copied into a fresh programs' folder with its help
// pages; the archives elsewhere, found through "percorso.txt".
class QuinteloProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString built = QDir(testsupport::programsDir()).filePath(QStringLiteral("Quintelo"));
    // A skip in SetUp also keeps the test body from running, so archive_, still null at this
    // point, is not used.
    if (!QFileInfo(built).isExecutable()) GTEST_SKIP() << "the program is not built: " << built.toStdString();
    program = QDir(programs.path()).filePath(QStringLiteral("Quintelo"));
    // The program is copied so that the folder it starts from is the temporary one, where the
    // location file is written below.
    ASSERT_TRUE(QFile::copy(built, program));
    QDir(programs.path()).mkpath(QStringLiteral("Quintelo.chm"));
    archive_ = std::make_unique<testsupport::TempArchive>();
    core::WriteArchiveLocation(archive_->path(), programs.path() + QStringLiteral("/"));
  }
  // The caller owns the returned process and has to wait for it, since start() returns before the
  // program is running. The system environment is copied first because setProcessEnvironment
  // replaces the whole set; the offscreen platform lets the windows open without a display.
  QProcess* start(const QStringList& arguments) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(program, arguments);
    return p;
  }
  testsupport::TempDir programs;
  QString program;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

TEST_F(QuinteloProcess, StartedWithItsArgumentItMakesItsArchiveRunsTheScriptAndStaysUp) {
  const QString folder = archive_->folder();
  const QString script = QDir(folder).filePath(QStringLiteral("SQLAggio_sem.sql"));
  {
    // The inner block closes the file before the process starts, so the program finds the complete
    // script.
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("INSERT INTO PA_Divise (Codice, Descrizione) VALUES ('CHF', 'Franco')");
  }
  // The unique_ptr also covers a failed ASSERT: destroying a QProcess kills a program that is
  // still running.
  std::unique_ptr<QProcess> p(start({QStringLiteral("4")}));
  ASSERT_TRUE(p->waitForStarted(10000));
  // The start-up is done once the script is gone.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !QFileInfo::exists(script); }));
  EXPECT_EQ(p->state(), QProcess::Running);
  // A killed program gets no chance to finish its work, so what is read below was already
  // committed while it ran. Waiting for its end keeps two processes from having the archive open
  // together.
  p->kill();
  p->waitForFinished(5000);
  const QString pa = QDir(folder).filePath(QStringLiteral("archivioPa.mdb"));
  ASSERT_TRUE(QFileInfo::exists(pa));
  archive::Connection c;
  c.open(core::BuildConnectionString(pa, core::ReadWorkgroupLogin(programs.path())));
  EXPECT_EQ(testsupport::StoredValue(c, QStringLiteral("SELECT count(*) FROM PA_Divise WHERE Codice = 'CHF'")).toInt(), 1);
  // The archive is new and met one script, so one row is expected.
  EXPECT_EQ(testsupport::StoredValue(c, QStringLiteral("SELECT count(*) FROM AggiornamentiArchivio")).toInt(), 1);
}

}  // namespace

namespace {

// The check goes both ways: each listed window name must be registered, and the form of each
// record declaration must be among those names. A declaration added without its window name
// therefore fails here and not when a user opens it.
TEST(QuinteloWindows, EveryWindowOfTheProgramIsRegisteredByItsName) {
  RegisterQuinteloWindows();
  QStringList names;
  for (const shell::WindowName name : shell::QuinteloWindowNames()) {
    EXPECT_TRUE(shell::IsWindowRegistered(name)) << name.text().toStdString();
    names << name.text();
  }
  for (const RecordDecl& decl : RecordDeclarations()) EXPECT_TRUE(names.contains(decl.form)) << decl.form.toStdString();
}

}  // namespace
