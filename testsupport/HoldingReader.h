#pragma once
// Another workstation reading the archive: a read transaction held open on
// the file, past the archive layer. While it holds, every other
// connection's commit waits for it and then fails as busy ("Un'altra
// postazione sta scrivendo…"), after the busy timeout; statements before
// the commit go through. Or, with Lock::Exclusive, another workstation
// writing: every other connection's reads wait for it too.

#include <QString>

struct sqlite3;

namespace testsupport {

class HoldingReader {
 public:
  enum class Lock { Shared, Exclusive };
  // Starts reading (or writing) at once; false from holding() when the file
  // did not open or the lock was not taken.
  explicit HoldingReader(const QString& archivePath, Lock lock = Lock::Shared);
  ~HoldingReader();
  HoldingReader(const HoldingReader&) = delete;
  HoldingReader& operator=(const HoldingReader&) = delete;
  bool holding() const { return holding_; }
  // Ends the transaction, writing nothing.
  void release();

 private:
  sqlite3* db_ = nullptr;
  bool holding_ = false;
};

}  // namespace testsupport
