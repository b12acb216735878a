#pragma once
// Another workstation that commits in the middle of a reader's work: a
// process of its own writes its statements in one transaction and holds
// it; as soon as the reader's connection has run a statement whose text
// holds a given fragment, the other one commits, and the reader goes on
// once it has (or after a wait, when the reader's snapshot keeps the
// commit out until the reader is done).

#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <memory>

namespace archive {
class Connection;
}

namespace testsupport {

class CommitMidRead {
 public:
  // Starts the other workstation and watches `reader` (which must stay open
  // while the object lives).
  CommitMidRead(archive::Connection& reader, const QString& connectionString, const QStringList& statements,
                const QString& afterStatementWith);
  ~CommitMidRead();
  CommitMidRead(const CommitMidRead&) = delete;
  CommitMidRead& operator=(const CommitMidRead&) = delete;
  // True once the other workstation holds its written transaction.
  bool holding() const { return holding_; }
  // Whether the reader's statement came (the commit was let go).
  bool triggered() const { return triggered_; }
  // Waits for the other workstation's end: true when it committed.
  bool stored();

 private:
  archive::Connection& reader_;
  std::promise<void> go_;
  std::future<bool> done_;
  std::atomic<bool> triggered_ = false;
  bool holding_ = false;
  bool stored_ = false;
};

}  // namespace testsupport
