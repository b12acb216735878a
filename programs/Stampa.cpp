#include "core/Deployment.h"
#include "platform/forms/Application.h"
#include "platform/reports/SavedDefaults.h"
#include "reportprinter/TForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QStringLiteral("Stampa"));
  // Before anything reads the printers, which read the saved defaults.
  reports::guardSavedDefaults();
  return reportprinter::RunStampa(core::ProgramsFolder());
}
