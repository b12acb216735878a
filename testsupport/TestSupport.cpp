#include "testsupport/TestSupport.h"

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

TempUserData::TempUserData() : previous_(qgetenv("XDG_DATA_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
  qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
}

TempUserData::~TempUserData() {
  if (hadPrevious_) qputenv("XDG_DATA_HOME", previous_);
  else qunsetenv("XDG_DATA_HOME");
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

}  // namespace testsupport
