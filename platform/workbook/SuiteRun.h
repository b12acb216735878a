#pragma once
// One run of the office suite for one reading: a private work folder with a
// fresh profile (Italian locale, macros off, the installed version's
// first-start check marked done), the suite started headless in a process
// group of its own and bounded in time. The destructor ends whatever of
// that group still runs (never another process) and removes the folder, on
// success and after a failure alike.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>

namespace workbook {

class SuiteRun {
 public:
  // program: the suite's program file; workFolder: where the private folder
  // is made ("" the system's temporary folder).
  SuiteRun(QString program, const QString& workFolder);
  ~SuiteRun();
  SuiteRun(const SuiteRun&) = delete;
  SuiteRun& operator=(const SuiteRun&) = delete;

  // The comma-separated UTF-8 text, as shown, of the first sheet by
  // position of the workbook at the file URL, loaded with the named import
  // filter. Throws WorkbookError (naming fileName) when the suite does not
  // start, stops abnormally, runs past the timeout (it is then ended) or
  // writes no sheet.
  QString firstSheetText(const QString& url, const QString& filter, std::chrono::milliseconds timeout,
                         const QString& fileName);

  // The private folder of the run.
  QString folder() const { return dir_.path(); }

  // "7.4" for an installation whose bootstrap file names "LibreOffice 7.4";
  // "" when it cannot be told.
  static QString InstalledVersion(const QString& program);

 private:
  void writeProfile();
  void endGroup();

  QString program_;
  QTemporaryDir dir_;
  QProcess process_;
  qint64 group_ = 0;
};

}  // namespace workbook
