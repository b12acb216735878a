/*
 * Tests how the program finds, opens and changes its archive: the path kept in percorso.txt, the
 * help file, the login, the switch made by SpeedButton10Click and the taking over of archives with
 * earlier layouts. The fixture points core at a temporary programs folder, and the startup object
 * works on the fixture's connection, so a test prepares files first, runs the steps and then looks
 * at files and connection. NetworkArchiveTest begins with the program already on its own archive,
 * so that a refused switch can be compared with the state before it. The last test stands apart
 * from the fixtures and sets up its own folders for each combination of layout and path.
 */
#include "core/Deployment.h"
#include "platform/forms/testkit/TestKit.h"
#include "schema/Schema.h"
#include "shell/ArchiveStartup.h"
#include "shell/tests/ShellTestSupport.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/EarlierLayouts.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using shelltest::makeArchive;
using shelltest::readBytes;

namespace {

class ArchiveStartupTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetProgramsFolder(programs.path()); }
  // The programs folder is a setting outside the fixture, so it is put back here; otherwise it
  // would still name this test's folder afterwards.
  void TearDown() override { core::SetProgramsFolder({}); }

  QString programsFile(const QString& name) const { return programs.file(name); }
  // Built on first use and then kept, so that several calls in one test act on the same object and
  // its remembered paths.
  shell::ArchiveStartup& startup() {
    if (!startup_) {
      startup_ = std::make_unique<shell::ArchiveStartup>(connection);
      // The pause is replaced by a counter: tests do not wait, and they can tell whether the pause
      // was asked for.
      startup_->setCreationPause([this] { ++pauses; });
    }
    return *startup_;
  }

  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompter;
  archive::Connection connection;
  int pauses = 0;

 private:
  // Declared after connection and therefore destroyed before it, while the connection it works on
  // still exists.
  std::unique_ptr<shell::ArchiveStartup> startup_;
};

// No percorso.txt exists at first, so the start must make up the default path, write it and pause
// once. The second start must find the file and do neither.
TEST_F(ArchiveStartupTest, FirstStartWritesPercorsoAndTheNextStartReadsIt) {
  const QString archivePath = makeArchive(programs.path());
  startup().runSteps();
  const QString expected = programs.path() + "/archivio.mdb";
  EXPECT_EQ(startup().ConfiguredArchivePath(), expected);
  EXPECT_EQ(startup().memoText(), expected);
  // The two paths differ in the case of one letter: the configured one ends in archivio.mdb, the
  // one in use in Archivio.mdb. The comparison is case-sensitive, so both spellings are fixed
  // here.
  EXPECT_EQ(startup().ArchivePath(), programs.path() + "/Archivio.mdb");
  EXPECT_EQ(readBytes(programsFile("percorso.txt")), (expected + "\r\n").toLatin1());
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(connection.connected());
  EXPECT_EQ(connection.archivePath(), archivePath);
  EXPECT_NE(startup().statementCommand(), nullptr);

  // The next start of the program reads the file and leaves it alone.
  archive::Connection again;
  // A second object on its own connection stands for the next run, so nothing remembered by the
  // first can help it.
  shell::ArchiveStartup next(again);
  next.setCreationPause([this] { ++pauses; });
  next.runSteps();
  EXPECT_EQ(next.ConfiguredArchivePath(), expected);
  // Now the memo holds the text as read from the file, line end included; after the first start it
  // held the bare path.
  EXPECT_EQ(next.memoText(), expected + "\r\n");
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(again.connected());
}

TEST_F(ArchiveStartupTest, PercorsoIsTheAnsiCodePageWithCrLfAndNoMark) {
  const QString folder = programs.file(QString::fromUtf8("Società €"));
  makeArchive(folder);
  core::WriteArchiveLocation(folder + "/archivio.mdb");
  const QByteArray bytes = readBytes(programsFile("percorso.txt"));
  // The accented a must be the single byte E0 and the euro sign the single byte 80; in UTF-8 they
  // would take two and three bytes. The space and the slash end the hex escapes, so no following
  // letter is read as a digit.
  EXPECT_TRUE(bytes.endsWith(QByteArray("Societ\xE0 \x80/archivio.mdb\r\n")));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  startup().runSteps();
  EXPECT_EQ(startup().ConfiguredArchivePath(), folder + "/archivio.mdb");
  EXPECT_EQ(connection.archivePath(), folder + "/archivio.mdb");
  // The file was written before the start, so there was nothing to create and no pause.
  EXPECT_EQ(pauses, 0);
}

// The file exists but holds only blanks and line ends. It gets the default path as if it were
// missing, yet the pause belongs to a missing file alone, so the count stays 0.
TEST_F(ArchiveStartupTest, BlankPercorsoIsRewrittenWithoutThePause) {
  programs.write("percorso.txt", "   \r\n\r\n");
  startup().locateArchive();
  EXPECT_EQ(startup().ConfiguredArchivePath(), programs.path() + "/archivio.mdb");
  EXPECT_EQ(startup().memoText(), programs.path() + "/archivio.mdb");
  EXPECT_EQ(readBytes(programsFile("percorso.txt")), (programs.path() + "/archivio.mdb\r\n").toLatin1());
  EXPECT_EQ(pauses, 0);
}

TEST_F(ArchiveStartupTest, HelpFileMessageOnlyWhenTheFileIsMissing) {
  startup().locateHelpFile();
  const QString help = QFileInfo(programsFile("Velmora.chm")).absoluteFilePath();
  // The path is set even though the file is not there; the message only reports it.
  EXPECT_EQ(startup().HelpFilePath(), help);
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.lastText(), "File di Help non Trovato\n" + help);
  EXPECT_EQ(prompter.lastCaption(), "Velmora_Spedizioni");

  programs.write("Velmora.chm", "help");
  // Without this the message of the first call would still be counted below.
  prompter.clear();
  startup().locateHelpFile();
  EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(ArchiveStartupTest, ConnectionFailsClearlyOnAMissingArchive) {
  const QString missing = programs.file("altrove/archivio.mdb");
  core::WriteArchiveLocation(missing);
  // Locating succeeds although the folder altrove was never made; the missing file shows up only
  // when connecting.
  startup().locateArchive();
  // The exception is caught by hand because its message must name the path that failed.
  try {
    startup().connectArchive();
    FAIL() << "connected to a missing archive";
  } catch (const archive::ArchiveError& e) {
    EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
  }
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(startup().statementCommand(), nullptr);
}

// Three attempts on one startup object: the default login, a wrong one from velmora.ini, then the
// right one. The last succeeds after nothing but the file has changed, so the login has to be read
// again at each attempt.
TEST_F(ArchiveStartupTest, ConnectionUsesTheDeploymentLoginAndNeverShowsIt) {
  makeArchive(programs.path(), "Segreto42");
  startup().locateArchive();
  // The shipped login does not open this archive.
  try {
    startup().connectArchive();
    FAIL() << "connected with a wrong login";
  } catch (const archive::ArchiveError& e) {
    EXPECT_EQ(e.message(), "Nome account o password non validi.");
  }
  programs.write("velmora.ini", "[GruppoDiLavoro]\nLogin=Sbagliato77\n");
  try {
    startup().connectArchive();
    FAIL() << "connected with a wrong login";
  } catch (const archive::ArchiveError& e) {
    EXPECT_FALSE(e.message().contains("Sbagliato77"));
    // Both texts of the exception are searched, as a caller may show or log either.
    EXPECT_FALSE(QString::fromUtf8(e.what()).contains("Sbagliato77"));
  }
  EXPECT_FALSE(connection.connected());

  programs.write("velmora.ini", "[GruppoDiLavoro]\nLogin=Segreto42\n");
  startup().connectArchive();
  EXPECT_TRUE(connection.connected());
  // The connection string does carry the login in the clear, so it must be kept out of messages.
  EXPECT_TRUE(startup().ArchiveConnectionString().contains(";Password=Segreto42;"));
}

// The two values come from separate functions. If one changed alone, a newly made archive would
// refuse the login the program uses by default.
TEST_F(ArchiveStartupTest, ShippedLoginAgreesWithTheNewArchivesLogin) {
  EXPECT_EQ(core::DefaultWorkgroupLogin(), schema::defaultWorkgroupLogin());
}

// ---- "Lavora in rete" ------------------------------------------------------

class NetworkArchiveTest : public ArchiveStartupTest {
 protected:
  // The order matters: the archive must exist before the start, the row 'locale' needs the open
  // connection, and percorso.txt has its content only after runSteps. The row tells this archive
  // from another one later.
  void SetUp() override {
    ArchiveStartupTest::SetUp();
    makeArchive(programs.path());
    startup().runSteps();
    connection.execute("INSERT INTO Clienti (Nome) VALUES ('locale')");
    percorso = readBytes(programsFile("percorso.txt"));
  }

  // The chooser of the test: records the filter and gives the path.
  shell::ArchiveStartup::FileChooser choose(const QString& path) {
    return [this, path](const QString& filter) {
      filters << filter;
      return path;
    };
  }

  // Checks that the program is still on its own archive with its file.
  void expectUnchanged() {
    EXPECT_EQ(readBytes(programsFile("percorso.txt")), percorso);
    EXPECT_EQ(startup().ConfiguredArchivePath(), programs.path() + "/archivio.mdb");
    EXPECT_EQ(startup().ArchivePath(), programs.path() + "/Archivio.mdb");
    // Asserted before the query below, which needs an open connection.
    ASSERT_TRUE(connection.connected());
    EXPECT_EQ(shelltest::column(connection, "SELECT Nome FROM Clienti", "Nome"), QStringList{"locale"});
    EXPECT_EQ(refreshes, 0);
  }

  QByteArray percorso;
  QStringList filters;
  int refreshes = 0;
  // Handed to SpeedButton10Click; the count shows whether the switch was announced, once on
  // success and not at all otherwise.
  std::function<void()> refresh = [this] { ++refreshes; };
};

TEST_F(NetworkArchiveTest, AGoodArchiveBecomesTheProgramsArchive) {
  testsupport::TempDir share;
  const QString other = makeArchive(share.path());
  {
    archive::Connection c;
    // This connection lives in its own block, so the other archive is closed again before the
    // program opens it.
    c.open(core::BuildConnectionString(other, {"velmora", "velmora"}));
    c.execute("INSERT INTO Clienti (Nome) VALUES ('in rete')");
  }
  EXPECT_TRUE(startup().SpeedButton10Click(choose(other), refresh));
  EXPECT_EQ(filters, QStringList{"Database|archivio.mdb"});
  EXPECT_EQ(startup().ConfiguredArchivePath(), other);
  EXPECT_EQ(startup().ArchivePath(), other);
  EXPECT_EQ(startup().memoText(), other);
  EXPECT_EQ(startup().ArchiveConnectionString(),
            core::BuildConnectionString(other, core::ReadWorkgroupLogin()));
  // The workgroup file is the one beside the chosen archive, not the one in the programs folder.
  EXPECT_TRUE(startup().ArchiveConnectionString().contains("System database=" + share.path() + "/ruv.mdw;"));
  EXPECT_EQ(readBytes(programsFile("percorso.txt")), (other + "\r\n").toLatin1());
  EXPECT_EQ(refreshes, 1);
  // Read through the fixture's connection: 'in rete' instead of 'locale' proves that this same
  // connection now stands on the other archive.
  EXPECT_EQ(shelltest::column(connection, "SELECT Nome FROM Clienti", "Nome"), QStringList{"in rete"});
}

TEST_F(NetworkArchiveTest, AnArchiveThatDoesNotOpenChangesNothing) {
  testsupport::TempDir bad;
  // No workgroup file beside it.
  const QString noWorkgroup = makeArchive(bad.file("senza"));
  QFile::remove(bad.file("senza/ruv.mdw"));
  // Not an archive at all.
  QDir().mkpath(bad.file("finto"));
  bad.write("finto/archivio.mdb", "non sono un archivio");
  // The workgroup file is a good one, so this case fails because of the archive and not because of
  // the login.
  archive::createWorkgroupFile(bad.file("finto/ruv.mdw"), "velmora", "velmora");
  // Another login.
  const QString otherLogin = makeArchive(bad.file("login"), "diverso");

  // The cases share one program, so each also shows that the failure before it left a working
  // connection behind.
  for (const QString& path : {bad.file("manca/archivio.mdb"), noWorkgroup, bad.file("finto/archivio.mdb"), otherLogin}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_THROW(startup().SpeedButton10Click(choose(path), refresh), archive::ArchiveError);
    expectUnchanged();
  }
}

// A folder that does not keep the locks of two programs: "Lavora in rete"
// says so and, on "No", changes nothing; on "Sì" the archive is taken.
TEST_F(NetworkArchiveTest, AFolderThatKeepsNoLocksIsNamedBeforeTheArchiveIsTaken) {
  testsupport::TempDir share;
  const QString other = makeArchive(share.path());
  QStringList checked;
  // Stands for a folder without locks and records what it was asked about, which must be the
  // folder and not the file.
  startup().setLockCheck([&checked](const QString& folder) {
    checked << folder;
    return false;
  });
  prompter.answerNo();
  // A "No" returns false like a cancelled dialog; it is not an error and throws nothing.
  EXPECT_FALSE(startup().SpeedButton10Click(choose(other), refresh));
  EXPECT_EQ(checked, QStringList{share.path()});
  ASSERT_FALSE(prompter.messages().empty());
  EXPECT_TRUE(prompter.lastText().startsWith("Attenzione: la cartella " + share.path() + " non mantiene i blocchi"))
      << prompter.lastText().toStdString();
  expectUnchanged();
  prompter.answerYes();
  EXPECT_TRUE(startup().SpeedButton10Click(choose(other), refresh));
  EXPECT_EQ(startup().ConfiguredArchivePath(), other);
}

TEST_F(NetworkArchiveTest, CancellingTheDialogChangesNothing) {
  // An empty path is what the chooser gives when the user cancels.
  EXPECT_FALSE(startup().SpeedButton10Click(choose({}), refresh));
  expectUnchanged();
}

TEST_F(NetworkArchiveTest, TheProgramsOpenDialogOffersOnlyArchives) {
  testsupport::TempDir share;
  const QString other = makeArchive(share.path());
  prompter.answerFile(other);
  // This overload takes no chooser and opens the program's own dialog, which the prompter answers
  // with the file set above.
  EXPECT_TRUE(startup().SpeedButton10Click(refresh));
  ASSERT_EQ(prompter.fileRequests().size(), 1u);
  EXPECT_EQ(prompter.fileRequests().front().filter, "Database|archivio.mdb");
  EXPECT_EQ(connection.archivePath(), other);
}

}  // namespace

// ---- An archive of an earlier release ---------------------------------------

// An archive of each earlier layout, taken by the start and by "Lavora in
// rete": it ends with the layout of a new archive (every table, index and
// trigger, the tables it lacked made), every row and value kept, and each
// table's next Id past every Id it ever gave, deleted rows' included.
TEST(EarlierArchive, TakenByTheStartOrByLavoraInReteEndsAsANewArchiveWithEveryRowAndCounter) {
  // Lines apart, so that a failure shows the lines that differ.
  const auto lines = [](const QStringList& list) { return list.join(u'\n').toStdString(); };
  // Flattens the map into one "table: row" line per row, so that two archives can be compared as
  // text.
  const auto tableRows = [&lines](const std::map<QString, QStringList>& rows) {
    QStringList out;
    for (const auto& [table, values] : rows)
      for (const QString& v : values) out << table + u':' + u' ' + v;
    return lines(out);
  };
  // Serves twice: as the model of the new layout, and as the archive the program stands on before
  // "Lavora in rete".
  testsupport::TempDir fresh;
  schema::createArchive(fresh.path());
  QStringList newLayout;
  {
    archive::Connection c;
    c.open(schema::connectionString(fresh.path()));
    newLayout = testsupport::LayoutOf(c);
  }
  // The old archive is named in percorso.txt beforehand, so runSteps itself meets it.
  const auto byStart = [](const QString& folder, archive::Connection& connection) {
    core::WriteArchiveLocation(QDir(folder).filePath("archivio.mdb"), core::ProgramsFolder());
    shell::ArchiveStartup startup(connection);
    startup.setCreationPause({});
    startup.runSteps();
  };
  const auto byLavoraInRete = [&fresh](const QString& folder, archive::Connection& connection) {
    core::WriteArchiveLocation(QDir(fresh.path()).filePath("archivio.mdb"), core::ProgramsFolder());
    shell::ArchiveStartup startup(connection);
    startup.setLockCheck({});
    startup.runSteps();
    const QString chosen = QDir(folder).filePath("archivio.mdb");
    // A failed assertion leaves only this lambda. The check of archivePath after take() is what
    // then ends the test.
    ASSERT_TRUE(startup.SpeedButton10Click([&](const QString&) { return chosen; }, {}));
  };
  const std::pair<const char*, std::function<void(const QString&, archive::Connection&)>> paths[] = {
      {"avvio", byStart}, {"Lavora in rete", byLavoraInRete}};
  for (const testsupport::EarlierLayout& layout : testsupport::EarlierLayouts()) {
    for (const auto& [pathName, take] : paths) {
      SCOPED_TRACE(std::string(layout.name) + " / " + pathName);
      testsupport::TempDir programs;
      testsupport::TempDir share;
      forms::testkit::ScriptedPrompter prompter;
      core::SetProgramsFolder(programs.path());
      testsupport::MakeEarlierArchive(share.path(), layout);
      std::map<QString, QStringList> columns;
      std::map<QString, QStringList> rows;
      std::map<QString, qint64> counters;
      {
        archive::Connection c;
        c.open(schema::connectionString(share.path()));
        // Makes sure the sample really is old; with the new layout already in place the comparison
        // below would prove nothing.
        ASSERT_NE(testsupport::LayoutOf(c), newLayout);
        // The old columns are remembered so that the rows are later read by the same ones, and
        // columns added since do not count as differences.
        columns = testsupport::ColumnsOf(c);
        rows = testsupport::RowsOf(c, columns);
        counters = testsupport::CountersOf(c);
      }
      ASSERT_EQ(counters["Clienti"], 3);
      ASSERT_EQ(counters["fattura"], 4);
      ASSERT_EQ(counters["finanzia"], 3);
      ASSERT_EQ(counters["Spedizioni"], 2);

      // Declared outside take(), whose startup object is gone when it returns, while the checks
      // below still use the connection.
      archive::Connection connection;
      take(share.path(), connection);
      ASSERT_EQ(connection.archivePath(), QDir(share.path()).filePath("archivio.mdb"));
      EXPECT_EQ(lines(testsupport::LayoutOf(connection)), lines(newLayout));
      EXPECT_EQ(tableRows(testsupport::RowsOf(connection, columns)), tableRows(rows));
      const std::map<QString, qint64> after = testsupport::CountersOf(connection);
      for (const auto& [table, last] : counters) {
        SCOPED_TRACE(table.toStdString());
        // A table without a counter is taken as 0, which gives a readable failure where at() alone
        // would throw.
        EXPECT_EQ(after.count(table) ? after.at(table) : 0, last);
      }
      const std::pair<const char*, const char*> added[] = {
          {"Clienti", "INSERT INTO Clienti (Cliente) VALUES ('Nuovo')"},
          {"fattura", "INSERT INTO fattura (Num, Cliente) VALUES (3, 'Nuovo')"},
          {"finanzia", "INSERT INTO finanzia (Entrata) VALUES (1)"},
          {"Spedizioni", "INSERT INTO Spedizioni (Codice) VALUES ('S3')"}};
      for (const auto& [table, insert] : added) {
        SCOPED_TRACE(table);
        connection.execute(QString::fromLatin1(insert));
        // For fattura the counter is 4, so the new row must get Id 5.
        EXPECT_EQ(connection.lastIdentity(), counters[QString::fromLatin1(table)] + 1);
      }
      connection.close();
      core::SetProgramsFolder({});
    }
  }
}
