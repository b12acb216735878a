#include "testsupport/archive/TempArchive.h"

#include "testsupport/archive/RefusingTrigger.h"

#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {

// The folder of the pristine archive that the build makes for the tests; when
// the build has none, one made by this test program at its first use and
// removed at exit.
QString pristineFolder() {
  static const QString folder = [] {
    const QString built = QStringLiteral(VELMORA_TEST_ARCHIVE_DIR);
    if (QFile::exists(QDir(built).filePath(QString::fromLatin1(schema::kArchiveFileName))) &&
        QFile::exists(QDir(built).filePath(QString::fromLatin1(schema::kWorkgroupFileName))))
      return built;
    static TempDir own;
    schema::createArchive(own.path());
    return own.path();
  }();
  return folder;
}

void copyFile(const QString& from, const QString& to) {
  if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString());
  QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

TempArchive::TempArchive() {
  const QDir source(pristineFolder());
  for (const char* name : {schema::kArchiveFileName, schema::kWorkgroupFileName})
    copyFile(source.filePath(QString::fromLatin1(name)), dir_.file(QString::fromLatin1(name)));
  connection_ = std::make_unique<archive::Connection>();
  connection_->open(connectionString());
}

TempArchive::~TempArchive() {
  if (connection_ && connection_->connected()) connection_->close();
}

QString TempArchive::path() const { return dir_.file(QString::fromLatin1(schema::kArchiveFileName)); }

QString TempArchive::workgroupPath() const { return dir_.file(QString::fromLatin1(schema::kWorkgroupFileName)); }

void TempArchive::refuseDeletes(const QString& table, const QString& message) {
  AddRefusingTrigger(path(), QStringLiteral("Rifiuta") + table, QStringLiteral("BEFORE DELETE ON [%1]").arg(table),
                     message);
}

QString TempArchive::connectionString() const { return schema::connectionString(dir_.path()); }

}  // namespace testsupport
