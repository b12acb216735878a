#pragma once
// The first five steps of the main window's first activation: where the
// archive is ("percorso.txt"), the help file, the connection with the
// workgroup login, the statement command and the one-shot upgrade script
// "SQLAggio.sql"; then the layout of an archive of an earlier version brought
// up to date; and "Lavora in rete", the switch to another archive.
//
// Plain logic on the data module's connection: the main window holds one
// ArchiveStartup and shows its texts.

#include "masterdata/UpgradeScript.h"
#include "platform/archive/Archive.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace shell {

// The application title, caption of the program's plain messages.
inline constexpr char16_t kApplicationTitle[] = u"Velmora_Spedizioni";
inline constexpr char16_t kUpgradeScriptFileName[] = u"SQLAggio.sql";
inline constexpr char16_t kHelpFileName[] = u"Velmora.chm";
// The open dialog's filter of "Lavora in rete": only files named archivio.mdb.
inline constexpr char16_t kArchiveChoiceFilter[] = u"Database|archivio.mdb";

class ArchiveStartup {
 public:
  // The open dialog of "Lavora in rete": the chosen file, "" when cancelled.
  using FileChooser = std::function<QString(const QString& filter)>;

  // Works on the data module's connection; the programs' folder is
  // core::ProgramsFolder() at each step.
  explicit ArchiveStartup(archive::Connection& connessione);
  ~ArchiveStartup();
  ArchiveStartup(const ArchiveStartup&) = delete;
  ArchiveStartup& operator=(const ArchiveStartup&) = delete;

  // Steps 1 to 5 and the layout's upgrade in order; the first error stops
  // them and reaches the caller, which runs them again from step 1 at the
  // next activation.
  void runSteps();

  // Step 1: the archive path from "percorso.txt", which is written with the
  // programs' folder and "archivio.mdb" when missing or blank.
  void locateArchive();
  // Step 2: HelpFilePath, with the message "File di Help non Trovato" when
  // the file is missing.
  void locateHelpFile();
  // Steps 3 and 4: the connection string, the connection opened (closed
  // first when a failed earlier start-up left it open), the statement command.
  void connectArchive();
  // Step 5: the upgrade script, and the connection reopened after it ran.
  void runUpgradeScript();
  // After the script (written for the archive as the office has it, an
  // earlier layout's included): an archive of an earlier layout brought up
  // to date (the columns added since, the money columns), and the
  // connection reopened when something changed.
  void upgradeLayout();

  // "Lavora in rete": the archive chosen with the dialog is opened on a
  // connection of its own first; only when it opens does the data module's
  // connection move to it, "percorso.txt" name it and refresh run (the
  // main window's reopening of the shared queries). Before refresh the
  // chosen archive is brought up to date as at the start (its upgrade
  // script, then its layout). A file that does not
  // open or that fails its upgrade leaves the program on its archive and
  // "percorso.txt" as it was, and the error reaches the caller. An archive or folder this workstation
  // cannot write is named as such and not taken. When its folder does not
  // keep the locks of several workstations the user is asked first, and
  // "No" changes nothing. Returns false when the dialog was cancelled, the
  // archive was not taken or the user said No.
  bool SpeedButton10Click(const FileChooser& choose, const std::function<void()>& refresh);
  // The same with the program's open dialog.
  bool SpeedButton10Click(const std::function<void()>& refresh);

  QString ConfiguredArchivePath() const { return configuredArchivePath_; }
  QString ArchiveConnectionString() const { return archiveConnectionString_; }
  QString HelpFilePath() const { return helpFilePath_; }
  // The data module's archive path: the archive's folder and "Archivio.mdb"
  // after step 1, the chosen file after "Lavora in rete".
  QString ArchivePath() const { return archivePath_; }
  // What the main window's memo "Percorso di rete" shows.
  QString memoText() const { return memoText_; }

  // The statement command of step 4, for the statements that follow the
  // upgrade script; nullptr before step 4 and after freeStatementCommand().
  archive::Command* statementCommand() const { return command_.get(); }
  void freeStatementCommand() { command_.reset(); }

  // Whether a chosen folder keeps the locks of several workstations
  // (archive::folderKeepsLocks unless a test sets another check).
  void setLockCheck(std::function<bool(const QString&)> check) { lockCheck_ = std::move(check); }

  // The pause after "percorso.txt" was first created (200 ms unless a test
  // sets another).
  void setCreationPause(std::function<void()> pause) { creationPause_ = std::move(pause); }

 private:
  archive::Connection& connessione_;
  std::unique_ptr<archive::Command> command_;
  std::function<void()> creationPause_;
  std::function<bool(const QString&)> lockCheck_;
  QString configuredArchivePath_;
  QString archiveConnectionString_;
  QString helpFilePath_;
  QString archivePath_;
  QString memoText_;
};

}  // namespace shell
