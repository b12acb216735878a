/*
 * Turns one print job into a message, a line on the error output or a report in the viewer, before
 * the window is ever shown. RunStampa builds the form and calls FormLoad, which passes the job to
 * a PrintRunner and acts on its outcome. The staysOpen_ flag carries the decision back: only when
 * it is set does RunStampa show the window and enter the event loop.
 */
#include "reportprinter/TForm1.h"

#include "core/ComputerName.h"
#include "platform/forms/Prompts.h"

#include <QApplication>
#include <QVBoxLayout>
#include <cstdio>

namespace reportprinter {

TForm1::TForm1() { setObjectName(QStringLiteral("Form1")); }

void TForm1::FormCreate() {
  setCaption(QStringLiteral("Stampa"));
  auto* layout = new QVBoxLayout(this);
  // The viewer stands 120 twips (8 pixels) in from the window's edges.
  layout->setContentsMargins(8, 8, 8, 8);
  CRViewer1 = new reports::ReportViewer(this);
  CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
  layout->addWidget(CRViewer1);
  setPlacement(Placement::Maximised);
  setSystemButtons(true);
  // Escape and the title bar close the preview.
  setCloseButtonAction([this] { close(); });
  resize(1024, 768);
}

int TForm1::FormLoad(const QString& programsFolder, const QString& computerName) {
  // CRViewer1 is null until FormCreate has run, and the preview branch below uses it unchecked.
  ensureCreated();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PrintRunner runner(programsFolder, computerName);
  // Override cursors stack, so the callback lifts the wait cursor for the dialog and puts one
  // back, leaving exactly one for the restore after run.
  outcome_ = runner.run([this](PrintState& state) {
    QApplication::restoreOverrideCursor();
    filterDialog(state);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  });
  QApplication::restoreOverrideCursor();
  exitStatus_ = outcome_.exitStatus;
  staysOpen_ = false;
  if (exitStatus_ == kExitNoJob) {
    // Started by hand: the print hand-off always leaves a job first.
    forms::showMessage(QStringLiteral("Nessuna stampa in attesa per questa postazione (%1): Stampa si avvia da sola "
                                      "quando un programma manda una stampa.")
                           .arg(computerName),
                       QStringLiteral("Stampa"));
    return exitStatus_;
  }
  if (exitStatus_ == kExitFailed) {
    if (outcome_.exportMode) {
      // The waiting program reads the message from the error output.
      std::fprintf(stderr, "%s\n", outcome_.error.toUtf8().constData());
    } else {
      forms::showFrameworkError(outcome_.error);
    }
    return exitStatus_;
  }
  // A status without a branch above, such as kExitCancelled, gets here with no message.
  if (outcome_.preview) {
    CRViewer1->setReportSource(outcome_.report);
    CRViewer1->viewReport();
    CRViewer1->setZoom(100);
    staysOpen_ = true;
  }
  return exitStatus_;
}

int RunStampa(const QString& programsFolder) {
  int status = kExitDone;
  {
    // The inner block destroys this form before destroyAllForms runs.
    TForm1 form;
    status = form.FormLoad(programsFolder, core::ReadComputerName());
    if (form.staysOpen()) {
      form.showMaximized();
      form.raise();
      form.activateWindow();
      QApplication::exec();
    }
  }
  forms::destroyAllForms();
  return status;
}

}  // namespace reportprinter
