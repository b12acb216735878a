// The main program: one copy per user, the splash and the printer check
// before any other window exists, the windows (the main window first, then
// the data module), then the message loop. The main window runs the start-up at its first activation.
#include "core/DataModule.h"
#include "platform/forms/Application.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"
#include "platform/reports/SavedDefaults.h"
#include "shell/AboutBox.h"
#include "shell/ArchiveStartup.h"
#include "shell/MainWindow.h"
#include "masterdata/SingleInstance.h"
#include "shell/SplashForm.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::prepareApplication(QString::fromUtf16(shell::kApplicationTitle));
  // The printer check reads the saved printer defaults through the spooler.
  reports::guardSavedDefaults();
  try {
    const shell::SingleInstanceGuard guard;
    if (!shell::CheckSingleInstance(guard)) return 0;
    SplashForm->show();
    SplashForm->repaint();
    if (!SplashForm->checkPrinter()) {
      forms::destroyAllForms();
      return 0;
    }
    Form1.get();
    form_DB.get();
    frmRealizzazione.get();
    SplashForm->hide();
    Form1->show();
    app.exec();
  } catch (...) {
    forms::showFrameworkError(forms::errorMessage(std::current_exception()));
  }
  forms::destroyAllForms();
  return 0;
}
