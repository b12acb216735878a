/*
 * Runs the export windows, passing no command-line arguments; their result is the exit code.
 */
#include "exporttool/ExportWindows.h"
#include "platform/forms/Application.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Esportazioni"));
  return exporttool::RunEsportazioni();
}
