/*
 * Holds the archive through a raw SQLite connection of its own. The constructor begins an
 * exclusive transaction, and release or the destructor rolls it back, so nothing is written.
 */
#include "testsupport/archive/HoldingWriter.h"

#include <sqlite3.h>

namespace testsupport {

HoldingWriter::HoldingWriter(const QString& archivePath) {
  if (sqlite3_open_v2(archivePath.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
  holding_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

HoldingWriter::~HoldingWriter() {
  release();
  sqlite3_close(db_);
}

void HoldingWriter::release() {
  if (!holding_) return;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  holding_ = false;
}

}  // namespace testsupport
