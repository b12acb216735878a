// The command line of creaarchivio (in the programs' folder): help and
// options are never taken for a folder, "--" lets a folder whose name starts
// with "-" through.
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(CreateArchiveTool, OptionsAreOptionsAndOnlyAFolderIsCreated) {
  const QString tool = QDir(testsupport::programsDir()).filePath(QStringLiteral("creaarchivio"));
  ASSERT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
  const struct {
    QStringList arguments;
    int exitCode;
    const char* output;   // on standard output, or
    const char* errors;   // on standard error
    const char* created;  // the folder holding the new archive, "" for none
  } cases[] = {
      {{QStringLiteral("--help")}, 0, "Uso: creaarchivio", "", ""},
      {{QStringLiteral("-h")}, 0, "Uso: creaarchivio", "", ""},
      {{}, 1, "", "Uso: creaarchivio", ""},
      {{QStringLiteral("--versione")}, 1, "", "Opzione sconosciuta: --versione", ""},
      {{QStringLiteral("uno"), QStringLiteral("due")}, 1, "", "Uso: creaarchivio", ""},
      {{QStringLiteral("--"), QStringLiteral("-nuovo")}, 0, "Archivio creato", "", "-nuovo"},
      {{QStringLiteral("nuovo")}, 0, "Archivio creato", "", "nuovo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    testsupport::TempDir work;
    QProcess p;
    p.setWorkingDirectory(work.path());
    p.start(tool, c.arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), c.exitCode);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QString::fromUtf8(c.output)));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QString::fromUtf8(c.errors)));
    const QStringList made = QDir(work.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(made, *c.created ? QStringList{QString::fromUtf8(c.created)} : QStringList{});
    if (*c.created) {
      EXPECT_TRUE(QFileInfo::exists(work.file(QString::fromUtf8(c.created) + QStringLiteral("/archivio.mdb"))));
    }
  }
}

// The folder made gets "percorso.txt" naming its archive by its full path,
// as the programs of that folder read it; one already there with a path in
// it is kept, a blank one is written.
TEST(CreateArchiveTool, LeavesTheArchiveLocationThatTheProgramsRead) {
  const QString tool = QDir(testsupport::programsDir()).filePath(QStringLiteral("creaarchivio"));
  const struct {
    const char* before;  // "percorso.txt" before, nullptr for none
    bool kept;
  } cases[] = {{nullptr, false}, {" \r\n", false}, {"/ufficio/rete/archivio.mdb\r\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before ? c.before : "(none)");
    testsupport::TempDir work;
    const QString folder = work.file(QStringLiteral("programmi"));
    const QString location = folder + QStringLiteral("/percorso.txt");
    if (c.before) {
      QDir().mkpath(folder);
      QFile f(location);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.before);
    }
    QProcess p;
    p.setWorkingDirectory(work.path());
    p.start(tool, {QStringLiteral("programmi")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(location);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected = c.kept ? QByteArray(c.before) : QFileInfo(folder).canonicalFilePath().toUtf8() + "/archivio.mdb\r\n";
    EXPECT_EQ(f.readAll(), expected);
  }
}

}  // namespace
