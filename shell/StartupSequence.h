#pragma once
// What the main window's first activation does once the archive is
// connected (steps 1 to 5 are ArchiveStartup::runSteps): this workstation's
// work rows deleted, the yearly historic roll-over with the re-marking of
// paid instalments, the connection refresh, the company header, the saved
// grid layouts, the start tab, the administrator password, the due-date
// reminder, the default filters of the shared queries.
//
// The main window's FormActivate:
//   if (!shell::StartupDone) { startup.runSteps(); shell::RunStartupAfterConnect(*this); }
//   else shell::ReapplyDefaultFilters(*form_DB);

#include "shell/SavedGridLayouts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Tform_DB;

namespace archive {
class Command;
class Connection;
class Query;
}  // namespace archive

namespace shell {

class TForm1;

// True once a first activation has run the whole start-up; an error at any
// step leaves it false, so the next activation runs everything again.
inline bool StartupDone = false;

// The parts of the main window that the start-up uses.
class StartupWindow {
 public:
  virtual ~StartupWindow() = default;
  // The page of pgcBarra with this index; an index outside the pages leaves
  // no page selected.
  virtual void selectStartTab(int index) = 0;
  // The company header after CompanyName and CompanyAddressLine were set.
  virtual void showCompanyHeader(const QString& companyName, const QString& addressLine) = 0;
  // The password prompt shown modally; the text of its box when it closes.
  virtual QString askAdminPassword() = 0;
  // The application is told to end (wrong administrator password); the
  // program ends when control returns to the message loop.
  virtual void endApplication() = 0;
  // The due-date reminder (frmPromemoriaScadenze, filled), shown modally
  // because one of its queries returned a row.
  virtual void showDueDateReminder() = 0;
};

// What the start-up works on. The statement command is the one of steps 1
// to 5; freeStatementCommand (step 11) releases it.
struct StartupContext {
  Tform_DB& dataModule;
  archive::Command& statementCommand;
  std::function<void()> freeStatementCommand;
  QString computerName;
  QDate today;
  StartupWindow& window;
  // Where the saved grid layouts find their grids.
  GridFinder findGrid = FindProgramGrid;
};

// "01/01/" + year: the boundaries D (this year) and N (next year) of the
// roll-over, written between "#".
QString YearStartText(int year);

// The statements of the work-row deletions and of the roll-over, in the
// order they run.
QStringList WorkRowDeletionStatements(const QString& computerName);   // TempBilancio, TempStampa, TempSelezioni
QStringList HistoricRolloverStatements(int currentYear);              // 20 statements
QStringList InstalmentPaidStatements();                               // 2 statements

// The archive's year (the one of its last roll-over) when it is later than
// today's by more than a clock running a little behind explains (a start
// dated 31/12 after another's 02/01 keeps the archive's year without a
// word): an earlier start's clock ran ahead. 0 otherwise.
int ArchiveYearAheadOf(archive::Connection& connection, const QDate& today);

// The question a start asks when the archive's year is ahead of its clock:
// whether the archive goes back to today's year.
QString RolloverBackQuestion(int archiveYear, const QDate& today);

// The year the roll-over runs for: today's, stored in the options as the
// archive's year when it is later than the stored one; the stored one when a
// start is dated earlier (a clock behind, a start begun before midnight), so
// the archive's year never goes back on its own. yearGivenUp is the archive's
// year the user chose to leave for today's (the clock of an earlier start
// ran ahead): when the archive still holds that year, it goes back to today's.
int RolloverYear(archive::Connection& connection, const QDate& today, int yearGivenUp = 0);
QStringList NoticeRowDeletionStatements(const QString& computerName); // TempAvvisi, TempAvvisiClienti

// The lookup of the first row an "UPDATE t SET ... WHERE c" or a
// "delete * from t WHERE c" would change: "select top 1 * from t WHERE c"; empty for a statement of
// any other shape.
QString RowsChangedProbe(const QString& statement);
// The lookups that find whether the start's deletions, roll-over for the
// year and re-marking would change a row, this workstation's notice rows
// counting as unchanged when they are the one row with only its name that
// the refresh leaves.
QStringList StartupChangeProbes(const QString& computerName, int rolloverYear);
// Whether any probe finds a row (an empty probe counts as one that does),
// read in one snapshot.
bool StartupChangesPending(archive::Connection& connection, const QStringList& probes);

// The company header line from the open company query (Table12): for each
// field that is not null, its text with its fixed parts.
QString CompanyAddressLineOf(archive::Query& company);

// Steps 6 to 21. Sets StartupDone when every step ran; an error stops the
// start-up there and reaches the caller with StartupDone still false.
void RunStartupAfterConnect(const StartupContext& context);

// Steps 20 and 21: what every later activation of the main window does.
void ReapplyDefaultFilters(Tform_DB& dataModule);

// The main window's start-up after steps 1 to 5, on form_DB, its statement
// command and core::ComputerName.
void RunStartupAfterConnect(TForm1& form);

}  // namespace shell
