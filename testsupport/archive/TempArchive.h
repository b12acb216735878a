#pragma once
// A fresh archive in a temporary folder: the full schema and the rows that
// come with the archive, with its workgroup file and an open connection.

#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace testsupport {

class TempArchive {
 public:
  // A copy of the pristine archive that schema::createArchive made for the
  // test programs (by the build, or by this program at its first use).
  TempArchive();
  ~TempArchive();
  TempArchive(const TempArchive&) = delete;
  TempArchive& operator=(const TempArchive&) = delete;

  QString folder() const { return dir_.path(); }
  QString path() const;  // "archivio.mdb"
  QString workgroupPath() const;  // "ruv.mdw"
  QString connectionString() const;
  archive::Connection& connection() { return *connection_; }
  // Makes the archive refuse every delete of a table's rows with this
  // message (an engine trigger, past the Access SQL of the archive layer):
  // for tests of work that must be all-or-nothing.
  void refuseDeletes(const QString& table, const QString& message);
  // A second connection to the file past the archive layer, with the
  // archive's text collation, for the bare baselines of benchmarks; the
  // caller closes it (sqlite3_close).
  sqlite3* openBare() const;

 private:
  TempDir dir_;
  std::unique_ptr<archive::Connection> connection_;
};

}  // namespace testsupport
