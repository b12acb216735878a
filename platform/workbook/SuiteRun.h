#pragma once
// One run of the office suite for one reading: a private work folder with a
// fresh profile (Italian locale, macros off, the installed version's
// first-start check marked done), the suite started headless in a process
// group of its own and bounded in time. The destructor ends whatever of
// that group still runs (never another process) and removes the folder, on
// success and after a failure alike.
//
// A watchdog in the suite's group waits on a pipe that only this program
// holds open: when the program ends, however it ends, the watchdog ends the
// group. The folder names its owner and every process of the run carries
// the folder in its environment, so that the next run removes the folder of
// a run whose owner is gone and ends any process still marked with it.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace workbook {

struct SuiteOptions;
class SheetTextParser;

// The environment variable that marks every process of a run with its folder.
inline constexpr char16_t kRunMarker[] = u"VELMORA_CALC_RUN";

class SuiteRun {
 public:
  // program: the suite's program file; workFolder: where the private folder
  // is made ("" the system's temporary folder).
  SuiteRun(QString program, const QString& workFolder);
  ~SuiteRun();
  SuiteRun(const SuiteRun&) = delete;
  SuiteRun& operator=(const SuiteRun&) = delete;

  // How a run of the suite ended without throwing.
  enum class Outcome {
    Read,      // the sheet was written and fed to the parser
    Unsaid,    // no sheet and no word of the suite's own (nothing fed): a
               // suite starting on a busy machine now and then ends so
    Unloaded,  // no sheet: the suite said it cannot load the file
  };

  // The comma-separated UTF-8 text, as shown, of the first sheet by
  // position of the workbook at the file URL, loaded with the named import
  // filter, fed to the parser while the suite writes it. Throws
  // WorkbookError (naming fileName) when the suite does not start, stops
  // abnormally after writing a sheet, runs past the deadline (told as the
  // options' timeout), is cancelled by their keepReading, and whatever the
  // parser throws; the suite is then ended.
  Outcome readFirstSheet(const QString& url, const QString& filter, const SuiteOptions& options,
                         const QDeadlineTimer& deadline, const QString& fileName, SheetTextParser& parser);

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
  int watch_[2] = {-1, -1};  // the watchdog's pipe: read end, write end
};

}  // namespace workbook
