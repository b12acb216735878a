#pragma once
// Another workstation reading the archive: a read transaction held open on
// the file, past the archive layer. While it holds, every other
// connection's commit waits for it and then fails as busy ("Un'altra
// postazione sta scrivendo…"), after the busy timeout; statements before
// the commit go through.

#include <QString>

struct sqlite3;

namespace testsupport {

class HoldingReader {
 public:
  // Starts reading at once; false from holding() when the file did not open.
  explicit HoldingReader(const QString& archivePath);
  ~HoldingReader();
  HoldingReader(const HoldingReader&) = delete;
  HoldingReader& operator=(const HoldingReader&) = delete;
  bool holding() const { return holding_; }
  // Ends the read transaction.
  void release();

 private:
  sqlite3* db_ = nullptr;
  bool holding_ = false;
};

}  // namespace testsupport
