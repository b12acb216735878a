// The command line of creaarchivio (in the programs' folder): help and
// options are never taken for a folder, "--" lets a folder whose name starts
// with "-" through.
#include "testsupport/TestSupport.h"

#include <QDir>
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

}  // namespace
