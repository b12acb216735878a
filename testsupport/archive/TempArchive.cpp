/*
 * Copies a ready-made pair of database files into a temporary folder for each object and opens a
 * connection on the copy, so that a test can change its data and leave the source as it was. The
 * source folder is settled once per process and shared by all the objects. Two ways lead past the
 * open connection to the same file: a trigger written into it, and a bare SQLite handle.
 */
#include "testsupport/archive/TempArchive.h"

#include "testsupport/archive/RefusingTrigger.h"

#include "schema/Schema.h"
#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

// The folder of the pristine archive that the build makes for the tests; when
// the build has none, one made by this test program at its first use and
// removed at exit.
QString pristineFolder() {
  static const QString folder = [] {
    const QString built = QStringLiteral(VELMORA_TEST_ARCHIVE_DIR);
    // Both files must be there: a folder with just one of them does not count, and the pair is
    // made anew.
    if (QFile::exists(QDir(built).filePath(QString::fromLatin1(schema::kArchiveFileName))) &&
        QFile::exists(QDir(built).filePath(QString::fromLatin1(schema::kWorkgroupFileName))))
      return built;
    // Static so that the folder outlives this lambda; a plain local would be gone before the
    // returned path is used.
    static TempDir own;
    schema::createArchive(own.path());
    return own.path();
  }();
  return folder;
}

void copyFile(const QString& from, const QString& to) {
  if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString());
  // QFile::copy carries the source's permissions over, so a read-only source would give a copy
  // that cannot be written.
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
  // A test may have closed the connection itself, hence the check.
  if (connection_ && connection_->connected()) connection_->close();
}

QString TempArchive::path() const { return dir_.file(QString::fromLatin1(schema::kArchiveFileName)); }

sqlite3* TempArchive::openBare() const {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // A collation belongs to one SQLite handle and is not stored in the file: without this, a
  // statement that compares by it fails here.
  sqlite3_create_collation_v2(
      db, archive::sql::kNoCaseCollation, SQLITE_UTF8, nullptr,
      [](void*, int n1, const void* p1, int n2, const void* p2) {
        // SQLite passes lengths in bytes and promises no closing zero, so the lengths must go
        // along.
        return archive::collation::compareUtf8(static_cast<const char*>(p1), std::size_t(n1),
                                               static_cast<const char*>(p2), std::size_t(n2));
      },
      nullptr);
  return db;
}

QString TempArchive::workgroupPath() const { return dir_.file(QString::fromLatin1(schema::kWorkgroupFileName)); }

void TempArchive::refuseDeletes(const QString& table, const QString& message) {
  // For a table Righe the trigger is RifiutaRighe, on BEFORE DELETE ON [Righe].
  AddRefusingTrigger(path(), QStringLiteral("Rifiuta") + table, QStringLiteral("BEFORE DELETE ON [%1]").arg(table),
                     message);
}

QString TempArchive::connectionString() const { return schema::connectionString(dir_.path()); }

}  // namespace testsupport
