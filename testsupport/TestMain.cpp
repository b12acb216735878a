// The entry point of every test program: GoogleTest under a headless
// QApplication, so that window tests and plain tests share one runner.
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's runtime folder in the build tree, not one Qt makes in the system
  // temporary folder.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", testsupport::runtimeDir().toLocal8Bit());
  if (const int code = testsupport::RunAsOtherWorkstation(); code >= 0) return code;
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
