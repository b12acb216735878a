// The entry point of every test program: GoogleTest under a headless
// QApplication, so that window tests and plain tests share one runner.
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's runtime folder in the build tree, not one Qt makes in the system
  // temporary folder.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", testsupport::runtimeDir().toLocal8Bit());
  // What the programs keep in the user's folders (Qt's file dialog
  // settings, the export folder, caches) goes to a folder of this test
  // program's own in the build tree, never to the home folder; the
  // programs it starts inherit it.
  const testsupport::PrivateUserFolders userFolders;
  // The headless screen has the size of the office's smallest laptop,
  // 1366 x 768, so that a maximised window is as large as it is there.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    const QString config = testsupport::runtimeDir() + QStringLiteral("/offscreen-1366x768.json");
    const QByteArray screen = R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    // Test programs run side by side: the file is written only when it is
    // missing or differs, under a name of this process's own, then renamed
    // over the old one at once (rename replaces it with no moment between).
    QFile current(config);
    bool ready = current.open(QIODevice::ReadOnly) && current.readAll() == screen;
    current.close();
    if (!ready) {
      const QString own = config + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
      QFile file(own);
      ready = file.open(QIODevice::WriteOnly) && file.write(screen) == screen.size() && file.flush();
      file.close();
      ready = ready && std::rename(QFile::encodeName(own).constData(), QFile::encodeName(config).constData()) == 0;
      if (!ready) QFile::remove(own);
    }
    if (ready) qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  }
  if (const int code = testsupport::RunAsOtherWorkstation(); code >= 0) return code;
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
