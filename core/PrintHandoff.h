#pragma once
// The print hand-off: a report request becomes this workstation's single
// print-job row of TempStampa, and the report printer Stampa is started from
// the programs' folder without arguments. Stampa finds the row by computer
// name. Normally the hand-off does not wait for Stampa; in export mode it
// waits for it to end and checks that the export file was written.
//
// Exports go only into the export folder of this workstation's user
// (ExportFolder()): the hand-off puts the requested file there, and Stampa
// refuses a job whose export file lies anywhere else, so a job row rewritten
// by another workstation cannot make Stampa write outside that folder.

#include "core/ReportCatalogue.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace archive {
class Connection;
}

namespace core {

// The main program's print request state.
struct PrintRequest {
  int ReportNumber = 0;
  bool ExportMode = false;
  // The file Stampa writes in export mode: a file name, or a path in
  // ExportFolder(); the result's exportedFile is the path written.
  QString ExportFileName;
};

// The export folder of this workstation's user, created (owner only) when
// missing: "Velmora/Esportazioni" in the user's local data folder
// ($XDG_DATA_HOME or ~/.local/share on Linux). Never the programs' folder.
// Throws PrintHandoffError when it cannot be created.
QString ExportFolder();

// The full path in ExportFolder() of a requested export file. Throws
// PrintHandoffError for an empty name, a name holding a control character
// (a line break, a tab) or a folder other than the export folder.
QString ExportFilePath(const QString& requested);

// An export that did not produce its file; the message is for the user and
// carries the report printer's own message when it gave one.
class PrintHandoffError : public std::runtime_error {
 public:
  explicit PrintHandoffError(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

// One step of the wait on an export: called about ten times a second while
// Stampa works, with the milliseconds waited; false leaves the wait, and
// Stampa is stopped before it writes the file.
using ExportWaitStep = std::function<bool(qint64 waitedMs)>;
// Makes the steps of one wait; what they show ends with them.
using ExportWait = std::function<ExportWaitStep()>;

// The main program's wait: a window that shows Stampa at work after a
// moment, with "Annulla" to leave it.
ExportWaitStep ExportWaitWindow();

// Where the report printer is and how it is started.
struct ReportPrinterLaunch {
  QString programsFolder;  // ends with a path separator
  QString printerProgram;  // full path of Stampa; empty: Stampa in programsFolder
  int pauseMs = 150;       // between posting the row and starting Stampa
  ExportWait exportWait;  // empty: the export is awaited to its end

  // The programs' folder of the running program.
  static ReportPrinterLaunch forRunningProgram();
  static ReportPrinterLaunch inFolder(const QString& folder);
  QString printerPath() const;
};

// One print-job row as it is written.
struct PrintJob {
  QString NomeProgramma = QStringLiteral("Velmora");
  QString NomeComputer;
  ReportRow report;  // template names without a folder
  bool Setup = true;
  bool Esportazione = false;
  QString FileEsportazione;
  int TipoEsportazione = 0;
};

enum class HandoffOutcome {
  NothingToPrint,     // the kind found no document: no row, no Stampa
  PrinterStarted,     // the row is posted and Stampa runs on its own
  PrinterNotStarted,  // the row is posted; Stampa could not be started
  Exported,           // Stampa ended and wrote the export file
};

struct HandoffResult {
  HandoffOutcome outcome = HandoffOutcome::NothingToPrint;
  QString exportedFile;  // the file written (in ExportFolder()), in export mode
};

// Deletes every TempStampa row of the computer.
void DeletePrintJobs(archive::Connection& connection, const QString& computerName);

// Appends and posts one TempStampa row; template names get the programs'
// folder in front. Columns a job does not set stay Null.
void PostPrintJob(archive::Connection& connection, const PrintJob& job, const QString& programsFolder);

// The job of a report row for this request: Setup from the options (false
// in export mode), the export columns in export mode.
PrintJob MakePrintJob(const ReportRow& report, const PrintRequest& request, const ReportInputs& inputs);

// The hand-off of a job built by its program (the monthly check's anomaly
// report): this workstation's rows deleted, the job posted, the pause, then
// Stampa started without waiting for it (PrinterStarted, or
// PrinterNotStarted when it could not be started: nothing else is said).
HandoffResult HandOffPrintJob(archive::Connection& connection, const PrintJob& job,
                              const ReportPrinterLaunch& launch = ReportPrinterLaunch::forRunningProgram());

// The hand-off of the main program, in this order: in export mode place the
// export file in ExportFolder() and remove a stale one of the same name; delete this workstation's rows; build the kind's row
// (nothing more when it has no document); post it; pause; start Stampa,
// waiting for it in export mode.
// Throws what the kind or the archive throws, and PrintHandoffError when an
// export fails (a file outside the export folder, Stampa not started, ended
// with an error, whose message it passes on, or no file written) or its
// wait was left (launch.exportWait).
HandoffResult RunPrintHandoff(archive::Connection& connection, const PrintRequest& request,
                              const ReportInputs& inputs,
                              const ReportPrinterLaunch& launch = ReportPrinterLaunch::forRunningProgram());

}  // namespace core
