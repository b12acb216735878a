#include "shell/ArchiveStartup.h"

#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "platform/forms/Prompts.h"
#include "schema/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw core::FileError(u"Impossibile leggere il file %1: %2"_s.arg(path, file.errorString()));
  return file.readAll();
}

// Puts a deleted script back with its bytes as they were.
void restoreFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
}

}  // namespace

void ExecuteSql(const QString& text, archive::Command& command) {
  command.setCommandText(text);
  command.execute();
}

QStringList UpgradeScriptStatements(const QString& script) { return schema::splitStatements(script); }

bool RunUpgradeScript(archive::Connection& connection, archive::Command& command, const QString& archiveFolder) {
  const QString path = archiveFolder + QString::fromUtf16(kUpgradeScriptFileName);
  if (!QFileInfo(path).isFile()) return false;

  // The transaction starts by taking the archive's write lock: a workstation
  // that ran the script meanwhile has deleted it before letting the lock go.
  archive::TransactionGuard transaction(connection);
  if (!QFileInfo(path).isFile()) {
    transaction.commit();
    return false;
  }
  const QByteArray bytes = readBytes(path);
  const QString script = core::DecodeText(bytes, core::TextEncoding::Windows1252);
  for (const QString& statement : UpgradeScriptStatements(script)) ExecuteSql(statement, command);

  // The script goes before the changes are committed, so that no other
  // workstation can find it once they are; a commit that fails puts it back.
  QFile file(path);
  if (!file.remove())
    throw core::FileError(u"Impossibile eliminare lo script di aggiornamento %1: %2"_s
                              .arg(path, file.errorString()));
  try {
    transaction.commit();
  } catch (...) {
    restoreFile(path, bytes);
    throw;
  }
  return true;
}

ArchiveStartup::ArchiveStartup(archive::Connection& connessione)
    : connessione_(connessione), creationPause_([] { QThread::msleep(200); }) {}

ArchiveStartup::~ArchiveStartup() = default;

void ArchiveStartup::runSteps() {
  locateArchive();
  locateHelpFile();
  connectArchive();
  runUpgradeScript();
}

void ArchiveStartup::locateArchive() {
  const QString folder = core::ProgramsFolder();
  const core::ArchiveLocation location = core::ReadArchiveLocation(folder);
  memoText_ = location.text;
  if (location.present()) {
    configuredArchivePath_ = location.archivePath;
  } else {
    configuredArchivePath_ = folder + QString::fromUtf16(core::kDefaultArchiveFileName);
    core::WriteArchiveLocation(configuredArchivePath_, folder);
    memoText_ = configuredArchivePath_;
    if (location.state == core::ArchiveLocation::State::Missing && creationPause_) creationPause_();
  }
  archivePath_ = core::ArchiveFolder(configuredArchivePath_) + u"Archivio.mdb"_s;
}

void ArchiveStartup::locateHelpFile() {
  helpFilePath_ = QFileInfo(core::ProgramsFolder() + QString::fromUtf16(kHelpFileName)).absoluteFilePath();
  if (!QFileInfo::exists(helpFilePath_))
    forms::showMessage(u"File di Help non Trovato\n"_s + helpFilePath_,
                       QString::fromUtf16(kApplicationTitle));
}

void ArchiveStartup::connectArchive() {
  archiveConnectionString_ =
      core::BuildConnectionString(configuredArchivePath_, core::ReadWorkgroupLogin(core::ProgramsFolder()));
  command_.reset();
  connessione_.close();
  connessione_.open(archiveConnectionString_);
  command_ = std::make_unique<archive::Command>(connessione_);
}

void ArchiveStartup::runUpgradeScript() {
  if (!command_) command_ = std::make_unique<archive::Command>(connessione_);
  if (!RunUpgradeScript(connessione_, *command_, core::ArchiveFolder(configuredArchivePath_))) return;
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
    archive::Connection trial;
    trial.open(connectionString);
    trial.close();
  }
  const QString previousPath = configuredArchivePath_;
  core::WriteArchiveLocation(chosen, folder);
  connessione_.close();
  try {
    connessione_.open(connectionString);
  } catch (...) {
    // Lost between the trial and now (deleted, locked): back to the old one.
    // The error that counts is this one; a failure on the way back adds
    // nothing to it.
    try {
      if (!previousPath.isEmpty()) core::WriteArchiveLocation(previousPath, folder);
      if (!archiveConnectionString_.isEmpty()) {
        connessione_.open(archiveConnectionString_);
        if (refresh) refresh();
      }
    } catch (...) {
    }
    throw;
  }
  configuredArchivePath_ = chosen;
  memoText_ = chosen;
  archivePath_ = chosen;
  archiveConnectionString_ = connectionString;
  if (refresh) refresh();
  return true;
}

bool ArchiveStartup::SpeedButton10Click(const std::function<void()>& refresh) {
  return SpeedButton10Click([](const QString& filter) { return forms::openFileDialog(filter); }, refresh);
}

}  // namespace shell
