// The entry point of every test program: GoogleTest under a headless
// QApplication, so that window tests and plain tests share one runner.
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QSaveFile>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's runtime folder in the build tree, not one Qt makes in the system
  // temporary folder.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", testsupport::runtimeDir().toLocal8Bit());
  // The headless screen has the size of the office's smallest laptop,
  // 1366 x 768, so that a maximised window is as large as it is there.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    const QString config = testsupport::runtimeDir() + QStringLiteral("/offscreen-1366x768.json");
    // Written whole and renamed into place: test programs run side by side.
    QSaveFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      if (file.commit()) qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
  }
  if (const int code = testsupport::RunAsOtherWorkstation(); code >= 0) return code;
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
