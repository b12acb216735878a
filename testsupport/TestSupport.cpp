#include "testsupport/TestSupport.h"

#include "platform/archive/Archive.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
  const QString p = file(name);
  QFile f(p);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + p.toStdString());
  return p;
}

QString sourceDir() {
  const QString env = qEnvironmentVariable("VELMORA_SOURCE_DIR");
  return env.isEmpty() ? QStringLiteral(VELMORA_SOURCE_DIR_DEFAULT) : env;
}

QString sharedDataDir() {
  QDir d(sourceDir());
  const QString p = QDir::cleanPath(d.filePath(QStringLiteral("../shared/data")));
  return QDir(p).exists() ? p : QString();
}

QString programsDir() {
  const QString env = qEnvironmentVariable("VELMORA_BIN_DIR");
  return env.isEmpty() ? QStringLiteral(VELMORA_BIN_DIR_DEFAULT) : env;
}

QString runtimeDir() {
  const QString p = QDir::cleanPath(QDir(programsDir()).filePath(QStringLiteral("../testruntime")));
  QDir().mkpath(p);
  QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return p;
}

QVariant StoredValue(archive::Connection& connection, const QString& sql) {
  archive::Query q(&connection);
  q.setSql(sql);
  q.open();
  return q.isEmpty() ? QVariant() : q.field(0).value();
}

}  // namespace testsupport
