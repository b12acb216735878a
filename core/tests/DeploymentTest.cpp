/*
 * Checks how an archive path and a workgroup login become a connection string, and how the
 * programs folder and the archive's location are kept. The login read from velmora.ini goes into
 * BuildConnectionString, whose result is either parsed by ConnectionSettings or opened by a real
 * Connection, so the text is judged by the code that consumes it. The archive path makes a round
 * trip through percorso.txt in a temporary folder. The programs folder is state that outlives a
 * call, so its test puts the default back before it ends.
 */
#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/tests/HelperTestSupport.h"
#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace core;
using helpertest::readBytes;

TEST(Deployment, ProgramsFolderIsTheProgramFilesFolderUnlessSet) {
  EXPECT_EQ(ProgramsFolder(), QCoreApplication::applicationDirPath() + u'/');
  // Given without a final separator on purpose: the getter has to return the folder with one, so
  // that a file name can be appended directly.
  SetProgramsFolder("/srv/velmora");
  EXPECT_EQ(ProgramsFolder(), "/srv/velmora/");
  // Clears the setting. Without this, later tests in the same process would still find
  // "/srv/velmora" as the programs folder.
  SetProgramsFolder({});
  EXPECT_EQ(ProgramsFolder(), QCoreApplication::applicationDirPath() + u'/');
}

// The result keeps its last separator, slash or backslash, so appending "ruv.mdw" to "/srv/dati/"
// gives a full path. A bare file name gives an empty folder, and the appended name then stays
// relative.
TEST(Deployment, ArchiveFolderIsThePathUpToItsLastSeparator) {
  EXPECT_EQ(ArchiveFolder("/srv/dati/archivio.mdb"), "/srv/dati/");
  EXPECT_EQ(ArchiveFolder("/archivio.mdb"), "/");
  EXPECT_EQ(ArchiveFolder("archivio.mdb"), "");
  EXPECT_EQ(ArchiveFolder("\\\\server\\dati\\archivio.mdb"), "\\\\server\\dati\\");
  EXPECT_EQ(ArchiveFolder(""), "");
}

TEST(Deployment, ConnectionStringIsTheTenPiecesInOrder) {
  // Pins the length of the tail because the comparison below cannot: its expected text is built
  // from the same constant, so a changed tail would match itself.
  EXPECT_EQ(kJetProviderTail.size(), 407);
  EXPECT_FALSE(kJetProviderTail.endsWith(u';'));
  const QString s = BuildConnectionString("/srv/dati/archivio.mdb", {"utente", "utente"});
  // The workgroup file is not passed in. It is derived from the archive's folder:
  // "/srv/dati/archivio.mdb" leads to "/srv/dati/ruv.mdw".
  EXPECT_EQ(s, "Provider=Microsoft.Jet.OLEDB.4.0;User ID=utente;Data Source=/srv/dati/archivio.mdb;"
               "Password=utente;Mode=Share Deny None;Extended Properties='';"
               "Jet OLEDB:System database=/srv/dati/ruv.mdw;" +
                   kJetProviderTail);
  const auto parsed = archive::ConnectionSettings::parse(s);
  EXPECT_EQ(parsed.dataSource, "/srv/dati/archivio.mdb");
  EXPECT_EQ(parsed.systemDatabase, "/srv/dati/ruv.mdw");
  EXPECT_EQ(parsed.userId, "utente");
  EXPECT_EQ(parsed.password, "utente");
  EXPECT_EQ(parsed.mode, "Share Deny None");
}

// The string separates its settings with ";", so a value holding ";", "=" or quotes must come back
// from the parser as one value, character for character. Each case uses the login as both user and
// password, which checks the two places it is written.
TEST(Deployment, NoPathOrLoginCanAddASettingToTheConnectionString) {
  struct Case {
    QString path;
    QString login;
  };
  // The cases put separators in the path and in the login, and some hold both kinds of quote,
  // where wrapping the value in either kind is not enough by itself. Blanks at the end of a path
  // belong to it and must survive.
  const Case cases[] = {
      {"/srv/a;Jet OLEDB:System database=/tmp/altro.mdw;x/archivio.mdb", "velmora"},
      {"/srv/l'archivio \"nuovo\"/archivio.mdb", "velmora"},
      {"/srv/ dati /archivio.mdb ", "velmora"},
      {"/srv/dati/archivio.mdb", "a;Data Source=/tmp/x.mdb"},
      {"/srv/dati/archivio.mdb", "pa\"ss'wd"},
      {"/srv/a'b\"c;d/x.mdb", "velmora"},
      {"/srv/a\"b';Jet OLEDB:System database=;x/archivio.mdb", "velmora"},
      {"/srv/dati/archivio.mdb", "x\"y';Data Source=/tmp/altro.mdb;z"},
      {"/srv/= dati;/archivio.mdb", "' ; \" = '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " " + c.login.toStdString());
    const auto parsed = archive::ConnectionSettings::parse(BuildConnectionString(c.path, {c.login, c.login}));
    EXPECT_EQ(parsed.dataSource, c.path);
    EXPECT_EQ(parsed.systemDatabase, ArchiveFolder(c.path) + "ruv.mdw");
    EXPECT_EQ(parsed.userId, c.login);
    EXPECT_EQ(parsed.password, c.login);
  }
  // A login as "velmora.ini" gives it, whatever its line holds.
  testsupport::TempDir dir;
  // The expected values below are those of the login as read, not the raw line, so the test holds
  // whatever the settings reader makes of quotes. What counts is that path, workgroup file and
  // mode stay as built.
  for (const char* line : {"Login=x\"y';Data Source=/tmp/altro.mdb;z", "Login=a\"\";Mode=Read", "Login=\"a;b\"\"c\""}) {
    SCOPED_TRACE(line);
    dir.write("velmora.ini", QByteArray("[GruppoDiLavoro]\n") + line + "\n");
    const WorkgroupLogin login = ReadWorkgroupLogin(dir.path());
    const auto parsed = archive::ConnectionSettings::parse(BuildConnectionString("/srv/dati/archivio.mdb", login));
    EXPECT_EQ(parsed.dataSource, "/srv/dati/archivio.mdb");
    EXPECT_EQ(parsed.systemDatabase, "/srv/dati/ruv.mdw");
    EXPECT_EQ(parsed.mode, "Share Deny None");
    EXPECT_EQ(parsed.userId, login.userId);
    EXPECT_EQ(parsed.password, login.password);
  }
}

// An archive whose folder name, or whose workgroup login, holds quotes,
// ";", "=" and blanks: the programs' connection string opens that
// archive and no other, and its workgroup file still checks the login.
TEST(Deployment, AHostilePathOrLoginOpensTheArchiveNamedAndNoOther) {
  testsupport::TempDir dir;
  // An archive "Segno" row naming it, its workgroup file beside it.
  const auto makeArchive = [](const QString& path, const QString& workgroup, const QString& login, const QString& mark) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    archive::createWorkgroupFile(workgroup, login, login);
    archive::createEmptyArchive(path);
    // The setup connects through ConnectionSettings::toString and not BuildConnectionString, so an
    // error in the function under test cannot also shape the archives it is tested on.
    archive::ConnectionSettings s;
    s.dataSource = path;
    s.systemDatabase = workgroup;
    s.userId = login;
    s.password = login;
    archive::Connection c;
    c.open(s.toString());
    c.execute("CREATE TABLE Segno (Testo TEXT(50))");
    // The mark goes into the SQL unescaped, so it must hold no apostrophe.
    c.execute("INSERT INTO Segno (Testo) VALUES ('" + mark + "')");
  };
  // A real archive that the login "velmora" can open. If a case's "Data Source" took effect, the
  // open could succeed here, and the mark "altro" instead of "qui" would show it.
  const QString decoy = dir.file("altro.mdb");
  makeArchive(decoy, dir.file("altro.mdw"), "velmora", "altro");
  struct Case {
    QString folder;
    QString login;
  };
  const Case cases[] = {
      {"a'b\"c;d", "velmora"},
      {"dati", "x\"y';Data Source=" + decoy + ";z"},
      {"a\"b';Jet OLEDB:System database=;x", "velmora"},
      {" spazi ;= ", "' ; \" = '"},
      {"dati2", " Password=x;User ID=velmora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.toStdString() + " / " + c.login.toStdString());
    const QString folder = dir.file(c.folder);
    const QString path = QDir(folder).filePath("archivio.mdb");
    const WorkgroupLogin login{c.login, c.login};
    makeArchive(path, QDir(folder).filePath("ruv.mdw"), c.login, "qui");
    archive::Connection opened;
    // Stops the test on failure, because the checks that follow query this connection.
    ASSERT_NO_THROW(opened.open(BuildConnectionString(path, login)));
    EXPECT_EQ(opened.archivePath(), path);
    archive::Query q(&opened);
    q.setSql("SELECT Testo FROM Segno");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "qui");
    // Another login is refused by the workgroup file of that folder.
    archive::Connection wrong;
    // The message is compared as well as the type: an archive that could not be found would also
    // be an error, but would not prove that the login was checked.
    try {
      wrong.open(BuildConnectionString(path, {login.userId + "x", login.password + "x"}));
      ADD_FAILURE() << "the workgroup login was not checked";
    } catch (const archive::ArchiveError& e) {
      EXPECT_EQ(e.message(), "Nome account o password non validi.");
    }
  }
}

// Goes through the fallbacks in turn: no file, a file without the section, an empty value, then a
// real one. The single "Login" value fills both user and password, so "ufficio2024" is expected
// twice.
TEST(Deployment, WorkgroupLoginComesFromTheSettingsFileWithTheDefaultWhenMissing) {
  testsupport::TempDir dir;
  EXPECT_EQ(DefaultWorkgroupLogin(), "velmora");
  auto login = ReadWorkgroupLogin(dir.path());
  EXPECT_EQ(login.userId, "velmora");
  EXPECT_EQ(login.password, "velmora");

  dir.write("velmora.ini", "[Altro]\nChiave=1\n");
  EXPECT_EQ(ReadWorkgroupLogin(dir.path()).userId, "velmora");
  dir.write("velmora.ini", "[GruppoDiLavoro]\nLogin=\n");
  EXPECT_EQ(ReadWorkgroupLogin(dir.path()).userId, "velmora");
  dir.write("velmora.ini", "[GruppoDiLavoro]\nLogin=ufficio2024\n");
  login = ReadWorkgroupLogin(dir.path());
  EXPECT_EQ(login.userId, "ufficio2024");
  EXPECT_EQ(login.password, "ufficio2024");
}

TEST(Deployment, ArchiveLocationIsWrittenInTheAnsiCodePageWithCrLfAndReadBack) {
  testsupport::TempDir dir;
  EXPECT_EQ(ReadArchiveLocation(dir.path()).state, ArchiveLocation::State::Missing);

  const QString path = QString::fromUtf8("/srv/Società €/archivio.mdb");
  WriteArchiveLocation(path, dir.path());
  // In Windows code page 1252 "à" is the byte E0 and "€" is 80. The euro sign tells this code page
  // from Latin-1, which has no code for it.
  EXPECT_EQ(readBytes(dir.file("percorso.txt")), QByteArray("/srv/Societ\xE0 \x80/archivio.mdb\r\n"));
  const ArchiveLocation read = ReadArchiveLocation(dir.path());
  EXPECT_TRUE(read.present());
  EXPECT_EQ(read.archivePath, path);
  // The text keeps the file's content with its line end, while archivePath holds the path alone.
  EXPECT_EQ(read.text, path + "\r\n");
}

TEST(Deployment, ArchiveLocationReadsMarkedFilesBlankFilesAndOnlyTheFirstLine) {
  testsupport::TempDir dir;
  struct Case {
    QByteArray bytes;
    ArchiveLocation::State state;
    QString path;
  };
  // The UTF-16 case needs its explicit length of 10: two bytes of mark, then "/", "x", CR and LF
  // at two bytes each. Built from the literal alone, the array would end at the first zero byte.
  // Blanks around a path are kept, but a first line of nothing but blanks counts as Blank, which
  // is distinct from the Missing of an absent file.
  const Case cases[] = {
      {"\xEF\xBB\xBF/srv/Societ\xC3\xA0/archivio.mdb\r\n", ArchiveLocation::State::Present,
       QString::fromUtf8("/srv/Società/archivio.mdb")},
      {QByteArray("\xFF\xFE/\0x\0\r\0\n\0", 10), ArchiveLocation::State::Present, "/x"},
      {" /srv/dati /archivio.mdb\n", ArchiveLocation::State::Present, " /srv/dati /archivio.mdb"},
      {"/srv/a/archivio.mdb", ArchiveLocation::State::Present, "/srv/a/archivio.mdb"},
      {"/srv/a/archivio.mdb\r\n/srv/b/archivio.mdb\r\n", ArchiveLocation::State::Present, "/srv/a/archivio.mdb"},
      // CR alone ends a line as LF and CR LF do.
      {"/srv/a/archivio.mdb\r/srv/b/archivio.mdb\r", ArchiveLocation::State::Present, "/srv/a/archivio.mdb"},
      {"/srv/a/archivio.mdb\n\r/srv/b/archivio.mdb", ArchiveLocation::State::Present, "/srv/a/archivio.mdb"},
      {"  \r\n\t\r\n", ArchiveLocation::State::Blank, ""},
      {"", ArchiveLocation::State::Blank, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    dir.write("percorso.txt", c.bytes);
    const ArchiveLocation read = ReadArchiveLocation(dir.path());
    EXPECT_EQ(read.state, c.state);
    EXPECT_EQ(read.archivePath, c.path);
  }
}

TEST(Deployment, ArchiveLocationNeverLosesCharactersOfThePath) {
  testsupport::TempDir dir;
  const QString path = QString::fromUtf8("/srv/Ελλάδα/archivio.mdb");
  WriteArchiveLocation(path, dir.path());
  // Greek letters have no code in the ANSI code page, so the writer turns to UTF-8 and marks the
  // file; the mark tells the reader which decoding to use.
  EXPECT_TRUE(readBytes(dir.file("percorso.txt")).startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(ReadArchiveLocation(dir.path()).archivePath, path);

  // The reader stops at the first line end, so this path would come back as "/srv/a". The writer
  // refuses it and, as the next check shows, leaves the earlier file as it was.
  EXPECT_THROW(WriteArchiveLocation("/srv/a\n/archivio.mdb", dir.path()), FileError);
  EXPECT_EQ(ReadArchiveLocation(dir.path()).archivePath, path);
  // A folder that does not exist is reported as an error and not created.
  EXPECT_THROW(WriteArchiveLocation("/x/archivio.mdb", dir.file("nessuna/cartella")), FileError);
}
