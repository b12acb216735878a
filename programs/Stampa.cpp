#include "core/Deployment.h"
#include "platform/forms/Application.h"
#include "reportprinter/TForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Stampa"));
  return reportprinter::RunStampa(core::ProgramsFolder());
}
