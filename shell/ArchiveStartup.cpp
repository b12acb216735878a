/*
 * Finds, opens and upgrades the archive at start-up, and moves the program to another archive on
 * request. The steps pass their results on through members: locateArchive sets
 * configuredArchivePath_, connectArchive derives archiveConnectionString_ from it, and the two
 * upgrade steps work with these values on the shared connessione_. They therefore need the order
 * of runSteps. SpeedButton10Click reuses the same upgrade steps, so it has to set both members to
 * the chosen archive first and puts the old values back when something throws.
 */
#include "shell/ArchiveStartup.h"

#include "core/Deployment.h"
#include "core/TextFiles.h"
#include "platform/archive/FolderLocks.h"
#include "platform/forms/Prompts.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace shell {

// Both hooks are tested before each call, so setting an empty function turns the pause or the lock
// question off.
ArchiveStartup::ArchiveStartup(archive::Connection& connessione)
    : connessione_(connessione),
      creationPause_([] { QThread::msleep(200); }),
      lockCheck_([](const QString& folder) { return archive::folderKeepsLocks(folder); }) {}

ArchiveStartup::~ArchiveStartup() = default;

void ArchiveStartup::runSteps() {
  locateArchive();
  locateHelpFile();
  connectArchive();
  runUpgradeScript();
  upgradeLayout();
}

void ArchiveStartup::locateArchive() {
  const QString folder = core::ProgramsFolder();
  const core::ArchiveLocation location = core::ReadArchiveLocation(folder);
  memoText_ = location.text;
  if (location.present()) {
    configuredArchivePath_ = location.archivePath;
  } else {
    // Joined without a separator, so the text of the programs' folder has to end with one.
    configuredArchivePath_ = folder + QString::fromUtf16(core::kDefaultArchiveFileName);
    core::WriteArchiveLocation(configuredArchivePath_, folder);
    memoText_ = configuredArchivePath_;
    // Only a file that was missing brings the pause; a blank one is rewritten without it.
    if (location.state == core::ArchiveLocation::State::Missing && creationPause_) creationPause_();
  }
  archivePath_ = core::ArchiveFolder(configuredArchivePath_) + u"Archivio.mdb"_s;
}

void ArchiveStartup::locateHelpFile() {
  helpFilePath_ = QFileInfo(core::ProgramsFolder() + QString::fromUtf16(kHelpFileName)).absoluteFilePath();
  // A missing help file only brings the message; the start-up goes on with the path kept.
  if (!QFileInfo::exists(helpFilePath_))
    forms::showMessage(u"File di Help non Trovato\n"_s + helpFilePath_,
                       QString::fromUtf16(kApplicationTitle));
}

void ArchiveStartup::connectArchive() {
  // Built before anything is closed: an error while reading the login leaves the present
  // connection and command as they were.
  archiveConnectionString_ =
      core::BuildConnectionString(configuredArchivePath_, core::ReadWorkgroupLogin(core::ProgramsFolder()));
  command_.reset();
  connessione_.close();
  connessione_.open(archiveConnectionString_);
  command_ = std::make_unique<archive::Command>(connessione_);
}

void ArchiveStartup::upgradeLayout() {
  // The rest of the start-up sees the new layout on a fresh connection.
  const bool hadCommand = command_ != nullptr;
  // The command is bound to the connection that may be reopened here, so it is given up first and
  // made anew afterwards, but only if there was one.
  command_.reset();
  schema::bringLayoutUpToDate(connessione_, archiveConnectionString_);
  if (hadCommand) command_ = std::make_unique<archive::Command>(connessione_);
}

void ArchiveStartup::runUpgradeScript() {
  // During a switch of archive the old command is already gone, so one is made here for the
  // script.
  if (!command_) command_ = std::make_unique<archive::Command>(connessione_);
  if (!RunUpgradeScript(connessione_, *command_,
                        core::ArchiveFolder(configuredArchivePath_) + QString::fromUtf16(kUpgradeScriptFileName))) return;
  // The rest of the start-up sees the upgraded schema on a fresh connection.
  connessione_.close();
  connessione_.open(archiveConnectionString_);
}

bool ArchiveStartup::SpeedButton10Click(const FileChooser& choose, const std::function<void()>& refresh) {
  const QString chosen = choose(QString::fromUtf16(kArchiveChoiceFilter));
  if (chosen.isEmpty()) return false;
  const QString folder = core::ProgramsFolder();
  const QString connectionString = core::BuildConnectionString(chosen, core::ReadWorkgroupLogin(folder));

  // A trial connection first: an archive that does not open changes nothing.
  {
    // An error in this block leaves the method before the path file, the members or the shared
    // connection have been touched.
    archive::Connection trial;
    trial.open(connectionString);
    trial.close();
  }
  const QString chosenFolder = QFileInfo(chosen).absolutePath();
  // An archive this workstation cannot write is not taken: every save would fail.
  if (!archive::folderWritable(chosenFolder) || !QFileInfo(chosen).isWritable()) {
    forms::showMessage(u"Attenzione: questa postazione non può scrivere nella cartella %1. L'archivio non è stato "
                       u"scelto: servono i permessi di scrittura sulla cartella e sull'archivio."_s
                           .arg(QDir::toNativeSeparators(chosenFolder)),
                       u"Messaggio di avviso"_s);
    return false;
  }
  if (lockCheck_ && !lockCheck_(chosenFolder) &&
      !forms::askYesNo(u"Attenzione: la cartella %1 non mantiene i blocchi dei file tra due programmi. Se più "
                       u"postazioni lavorano insieme su questo archivio, i loro salvataggi possono danneggiarlo.\n"
                       u"Usare comunque questo archivio?"_s.arg(QDir::toNativeSeparators(chosenFolder)),
                       u"Messaggio di avviso"_s))
    return false;
  const QString previousPath = configuredArchivePath_;
  const QString previousConnectionString = archiveConnectionString_;
  // Written outside the try: if the file cannot be written, the shared connection is still open on
  // the old archive.
  core::WriteArchiveLocation(chosen, folder);
  command_.reset();
  connessione_.close();
  try {
    connessione_.open(connectionString);
    // Brought up to date as at the start, before anything works on it.
    configuredArchivePath_ = chosen;
    // Set before the upgrade steps, which read the path and the connection string from the members
    // and would otherwise work on the old archive.
    archiveConnectionString_ = connectionString;
    runUpgradeScript();
    upgradeLayout();
    command_.reset();
  } catch (...) {
    configuredArchivePath_ = previousPath;
    archiveConnectionString_ = previousConnectionString;
    command_.reset();
    connessione_.close();
    // Lost between the trial and now (deleted, locked): back to the old one.
    // The error that counts is this one; a failure on the way back adds
    // nothing to it.
    try {
      // Either value is empty when the start-up never got as far as setting it; then there is
      // nothing to go back to.
      if (!previousPath.isEmpty()) core::WriteArchiveLocation(previousPath, folder);
      if (!archiveConnectionString_.isEmpty()) {
        connessione_.open(archiveConnectionString_);
        if (refresh) refresh();
      }
    } catch (...) {
    }
    // The inner handler has ended by now, so this passes on the error of the switch and not one
    // from the way back.
    throw;
  }
  memoText_ = chosen;
  archivePath_ = chosen;
  if (refresh) refresh();
  return true;
}

bool ArchiveStartup::SpeedButton10Click(const std::function<void()>& refresh) {
  return SpeedButton10Click([](const QString& filter) { return forms::openFileDialog(filter); }, refresh);
}

}  // namespace shell
