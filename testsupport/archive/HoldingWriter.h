#pragma once
// Another workstation writing the archive: an exclusive lock held on the
// file, past the archive layer. While it holds, every other connection's
// reads wait for it, and fail as busy after the busy timeout.

#include <QString>

struct sqlite3;

namespace testsupport {

class HoldingWriter {
 public:
  // Takes the archive at once; false from holding() when it could not.
  explicit HoldingWriter(const QString& archivePath);
  ~HoldingWriter();
  HoldingWriter(const HoldingWriter&) = delete;
  HoldingWriter& operator=(const HoldingWriter&) = delete;
  bool holding() const { return holding_; }
  // Ends the transaction, writing nothing.
  void release();

 private:
  sqlite3* db_ = nullptr;
  bool holding_ = false;
};

}  // namespace testsupport
