#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace schema {

namespace {

QString resourceText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw archive::ArchiveError(QStringLiteral("Risorsa dello schema mancante: %1").arg(path));
  return QString::fromUtf8(f.readAll());
}

}  // namespace

ArchiveExists::ArchiveExists(const QString& path)
    : archive::ArchiveError(QStringLiteral("L'archivio esiste già: %1").arg(path)), path_(path) {}

QString defaultWorkgroupLogin() { return QStringLiteral("velmora"); }

QStringList splitStatements(const QString& script) {
  QStringList out;
  QString current;
  QChar quote;  // the open quote character, null outside quoted text
  const qsizetype n = script.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = script[i];
    if (!quote.isNull()) {
      current += c;
      if (c == quote) quote = QChar();  // a doubled quote reopens at once on the next character
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      current += c;
    } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
      while (i < n && script[i] != u'\n') ++i;
      current += u'\n';
    } else if (c == u';') {
      if (!current.trimmed().isEmpty()) out << current.trimmed();
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.trimmed().isEmpty()) out << current.trimmed();
  return out;
}

QStringList schemaStatements() { return splitStatements(resourceText(QStringLiteral(":/schema/archivio.sql"))); }

QStringList rowStatements() {
  QStringList out;
  const QDir rows(QStringLiteral(":/schema/rows"));
  for (const QString& name : rows.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    out << splitStatements(resourceText(rows.filePath(name)));
  return out;
}

QStringList invoiceSchemaStatements() {
  return splitStatements(resourceText(QStringLiteral(":/schema/archiviopa.sql")));
}

QStringList invoiceRowStatements() {
  return splitStatements(resourceText(QStringLiteral(":/schema/rowspa/archiviopa.sql")));
}

void createInvoiceArchive(const QString& archivePath, const QString& connectionString) {
  if (QFileInfo::exists(archivePath)) throw ArchiveExists(archivePath);
  const QStringList tables = invoiceSchemaStatements();
  const QStringList rows = invoiceRowStatements();
  archive::createEmptyArchive(archivePath);
  try {
    archive::Connection connection;
    connection.open(connectionString);
    {
      archive::TransactionGuard transaction(connection);
      for (const QString& statement : tables) connection.execute(statement);
      for (const QString& statement : rows) connection.execute(statement);
      transaction.commit();
    }
    connection.close();
  } catch (...) {
    QFile::remove(archivePath);
    throw;
  }
}

QString connectionString(const QString& folder) {
  const QDir dir(folder);
  archive::ConnectionSettings s;
  s.provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
  s.dataSource = dir.absoluteFilePath(QString::fromLatin1(kArchiveFileName));
  s.mode = QStringLiteral("Share Deny None");
  s.systemDatabase = dir.absoluteFilePath(QString::fromLatin1(kWorkgroupFileName));
  s.userId = defaultWorkgroupLogin();
  s.password = defaultWorkgroupLogin();
  return s.toString();
}

QString createArchive(const QString& folder) { return createArchive(folder, schemaStatements(), rowStatements()); }

QString createArchive(const QString& folder, const QStringList& schema, const QStringList& rows) {
  QDir dir(folder);
  if (!dir.exists() && !QDir().mkpath(folder))
    throw archive::ArchiveError(QStringLiteral("Impossibile creare la cartella %1").arg(folder));
  const QString archivePath = dir.absoluteFilePath(QString::fromLatin1(kArchiveFileName));
  const QString workgroupPath = dir.absoluteFilePath(QString::fromLatin1(kWorkgroupFileName));
  if (QFileInfo::exists(archivePath)) throw ArchiveExists(archivePath);

  // A workgroup file already in the folder keeps its logins.
  const bool madeWorkgroup = !QFileInfo::exists(workgroupPath);
  try {
    if (madeWorkgroup) archive::createWorkgroupFile(workgroupPath, defaultWorkgroupLogin(), defaultWorkgroupLogin());
    archive::createEmptyArchive(archivePath);
    archive::Connection connection;
    connection.open(connectionString(folder));
    {
      archive::TransactionGuard transaction(connection);
      for (const QString& statement : schema) connection.execute(statement);
      for (const QString& statement : rows) connection.execute(statement);
      transaction.commit();
    }
    connection.close();
  } catch (...) {
    QFile::remove(archivePath);
    if (madeWorkgroup) QFile::remove(workgroupPath);
    throw;
  }
  return archivePath;
}

}  // namespace schema
