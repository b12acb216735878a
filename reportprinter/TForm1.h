#pragma once
// The window "Stampa": its Load runs the whole print job before the window
// is first shown; in preview mode it then shows the report maximised at
// 100 % in the viewer CRViewer1 until the user closes it.

#include "platform/forms/Form.h"
#include "platform/reports/ReportViewer.h"
#include "reportprinter/PrintRunner.h"
#include "reportprinter/TfrmFiltro.h"

#include <QString>

namespace reportprinter {

class TForm1 : public forms::Form {
  Q_OBJECT
 public:
  TForm1();

  // The Load event: runs the job of the programs' folder for the computer
  // name. Errors are shown in the framework's error box in preview mode and
  // written to the error output (UTF-8) in export mode, where the waiting
  // program's hand-off reads them and shows them. With no job for this
  // computer it says that no print is waiting. Returns the exit status; staysOpen() tells whether the
  // window is to be shown.
  int FormLoad(const QString& programsFolder, const QString& computerName);
  bool staysOpen() const { return staysOpen_; }
  int exitStatus() const { return exitStatus_; }
  const RunOutcome& outcome() const { return outcome_; }

  reports::ReportViewer* CRViewer1 = nullptr;

  // The filter dialog the job shows; frmFiltro unless a test puts another.
  PrintRunner::FilterDialog filterDialog = ShowFilterDialog;

 protected:
  void FormCreate() override;

 private:
  RunOutcome outcome_;
  bool staysOpen_ = false;
  int exitStatus_ = kExitDone;
};

// Stampa: the job of the programs' folder for this workstation's computer
// name, then the preview window until it is closed. Returns the exit status.
int RunStampa(const QString& programsFolder);

}  // namespace reportprinter
