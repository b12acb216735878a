#include "shell/ArchiveStartup.h"

#include "core/Deployment.h"
#include "core/Errors.h"
#include "core/SqlText.h"
#include "core/TextFiles.h"
#include "platform/forms/Prompts.h"
#include "schema/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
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

// Whether a script of that digest ran on the archive. An archive made before
// the scripts were recorded gets the table here, inside the caller's
// transaction.
bool upgradeRecorded(archive::Connection& connection, const QString& digest) {
  const QString table = QString::fromUtf16(kUpgradeTable);
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT Count(*) AS N FROM %1 WHERE Impronta = '%2'").arg(table, core::QuoteSql(digest)));
  try {
    q.open();
  } catch (const archive::ArchiveError&) {
    connection.execute(QStringLiteral("CREATE TABLE %1 (Id COUNTER CONSTRAINT PK_%1 PRIMARY KEY, Impronta TEXT(64), "
                                      "Eseguito DATETIME)")
                           .arg(table));
    return false;
  }
  return q.field(0).asInteger() > 0;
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

  bool ran = false;
  {
    // The transaction starts by taking the archive's write lock: a
    // workstation that ran the script meanwhile has recorded it.
    archive::TransactionGuard transaction(connection);
    if (!QFileInfo(path).isFile()) {
      transaction.commit();
      return false;
    }
    const QByteArray bytes = readBytes(path);
    const QString digest = UpgradeScriptDigest(bytes);
    if (!upgradeRecorded(connection, digest)) {
      const QString script = core::DecodeText(bytes, core::TextEncoding::Windows1252);
      for (const QString& statement : UpgradeScriptStatements(script)) ExecuteSql(statement, command);
      // Recorded with the changes: committed together or not at all.
      connection.execute(QStringLiteral("INSERT INTO %1 (Impronta, Eseguito) VALUES ('%2', Now())")
                             .arg(QString::fromUtf16(kUpgradeTable), core::QuoteSql(digest)));
      ran = true;
    }
    transaction.commit();
  }
  // Only once the upgrade is committed and recorded: a crash before this
  // leaves a script that the next start finds recorded and deletes unrun.
  QFile::remove(path);
  return ran;
}

QString UpgradeScriptDigest(const QByteArray& script) {
  return QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex());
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
