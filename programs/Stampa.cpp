#include "core/Deployment.h"
#include "reportprinter/TForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Stampa"));
  return reportprinter::RunStampa(core::ProgramsFolder());
}
