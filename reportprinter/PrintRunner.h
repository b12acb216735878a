#pragma once
// The print job of Stampa: this workstation's row of TempStampa read by
// computer name, the filter dialog when the row asks for it, the report
// opened with its printer and paper (its landscape twin when the template
// is laid out in landscape), bound to its rows, its sub-reports' rows and
// its date parameter, then exported to a file or handed to the viewer.
//
// The run only reads the archive and never changes the job row: its
// connection is read-only and it runs nothing but SELECT statements.
//
// The job row is outside input (any workstation can rewrite it), so its
// paths are checked before use: templates are opened only from the
// programs' folder, and an export is written only as a new file in the
// export folder of this workstation's user (core::ExportFolder()), never
// over a file that is there. A job naming any other place is refused with a
// message, and nothing is written.

#include "platform/forms/Prompts.h"
#include "platform/reports/Report.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace archive {
class Connection;
}

namespace reportprinter {

// Exit statuses of Stampa, so that a program waiting for an export can tell
// what happened.
enum StampaExit : int {
  kExitDone = 0,                // shown and closed, or exported
  kExitFailed = 1,              // an error: archive, statement, template, export
  kExitNoArchiveLocation = 2,   // no "percorso.txt", or no line in it
  kExitNoJob = 3,               // no job row for this computer
  kExitCancelled = 4,           // the filter dialog closed without "Conferma"
};

// The job settings, each at its default when its column is Null.
struct JobSettings {
  bool Esportazione = false;
  QString FileEsportazione;  // DefaultExportFile() unless the row gives one
  qint64 TipoEsportazione = 3;  // as the row holds it: a code past int is refused, never wrapped
  bool PresenzaTestata = false;
  QString NomeProgramma;
  QString NomeReport;
  QString Query;
  bool Filtro = false;
  bool Setup = false;
  QString NomeReportLandscape;
  QString Parametro;
  std::array<QString, 7> QuerySottoreport;  // "" when Null or empty
};

// The export file when the row names none: "prova" in the export folder.
QString DefaultExportFile();

// Throws ReportError unless the statement is one SELECT (the only statements
// the report printer runs).
void RequireReadingStatement(const QString& statement, const QString& what);

// The template path of a job, when it is a ".rpt" file of the programs'
// folder; throws ReportError otherwise.
QString CheckedTemplatePath(const QString& path, const QString& programsFolder);

// The export file of a job, when it is a file name in the export folder
// that does not exist yet and the folder is not the programs' folder;
// throws ReportError otherwise.
QString CheckedExportPath(const QString& path, const QString& exportFolder, const QString& programsFolder);

// The settings of the job row the query stands on.
JobSettings ReadJobSettings(archive::Query& job);

// "SELECT * FROM TempStampa where NomeComputer = '...'" for the name.
QString JobStatement(const QString& computerName);

// The company data of the header sub-reports.
extern const QString kCompanyStatement;

// The printer set-up's settings of a report, and a set-up's answer put on
// a report: printer or file, copies and options, paper and orientation.
forms::PrinterChoice PrinterChoiceOf(const reports::Report& report);
void ApplyPrinterChoice(const forms::PrinterChoice& choice, reports::Report& report);

// The state that the runner shares with the filter dialog.
struct PrintState {
  archive::Connection* ArchiveConnection = nullptr;
  QString JobQuery;
  QString FilterClause;
  bool FilterConfirmed = false;
};

struct RunOutcome {
  int exitStatus = kExitDone;
  bool preview = false;                      // the report is to be shown
  std::shared_ptr<reports::Report> report;   // the report of the run
  bool exportMode = false;
  QString exportedFile;
  QString error;  // the message of a failure
};

class PrintRunner {
 public:
  // Shows the filter dialog modally on the state; the runner then reads
  // FilterConfirmed and FilterClause.
  using FilterDialog = std::function<void(PrintState&)>;

  PrintRunner(QString programsFolder, QString computerName);
  ~PrintRunner();

  // The whole job up to the export or the hand-over to the viewer. Never
  // throws: a failure is an outcome with its message.
  RunOutcome run(const FilterDialog& filterDialog);

  const JobSettings& settings() const { return settings_; }
  const PrintState& state() const { return state_; }

 private:
  RunOutcome runSteps(const FilterDialog& filterDialog);
  void choosePrinter(reports::Report& report);
  void exportReport(const reports::Report& report, const QString& file) const;

  QString programsFolder_;
  QString computerName_;
  JobSettings settings_;
  PrintState state_;
  std::unique_ptr<archive::Connection> connection_;
};

}  // namespace reportprinter
