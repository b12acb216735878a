#include "testsupport/HoldingReader.h"

#include <sqlite3.h>

namespace testsupport {

HoldingReader::HoldingReader(const QString& archivePath, Lock lock) {
  const bool exclusive = lock == Lock::Exclusive;
  if (sqlite3_open_v2(archivePath.toUtf8().constData(), &db_, exclusive ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK)
    return;
  // A deferred transaction takes its shared lock at its first read and keeps
  // it to its end; an exclusive one takes the file whole at once.
  holding_ = sqlite3_exec(db_, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                          nullptr, nullptr) == SQLITE_OK;
}

HoldingReader::~HoldingReader() {
  release();
  sqlite3_close(db_);
}

void HoldingReader::release() {
  if (!holding_) return;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  holding_ = false;
}

}  // namespace testsupport
