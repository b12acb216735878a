#pragma once
// A save killed midway: the test program started again on one child test,
// which kills itself (SIGKILL, as "kill -9" does) at a given row change of
// its archive connection, so the parent can look at what the archive kept.

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace archive {
class Connection;
}

namespace testsupport {

// The variable that carries the kill point to the child.
inline constexpr char kKillAfterVariable[] = "VELMORA_KILL_AFTER_ROW_CHANGE";

struct ChildRun {
  bool killed = false;  // the child died at its kill point
  int exitCode = 0;     // when it was not killed
  QByteArray output;
};

// Runs this test program on `testFilter` with the environment given and
// the kill point `killAfter` (the row change, from 1, the child dies at).
ChildRun RunChildTest(const QString& testFilter, int killAfter,
                      const std::vector<std::pair<QString, QString>>& environment);

// What one round of a new record's kill test finds in its archive: every
// record of the kind, and those stored whole.
struct StoredRecords {
  int all = 0;
  int whole = 0;
};

// A new record's save killed at each row change in turn, from the first,
// until the child runs to its end (at most `rounds` rounds): each round on a
// fresh archive that `seed` fills, its connection string given to the child
// in `archiveVariable` beside `environment`. Killed, every record stored is
// whole; run to its end, exactly one record, whole; the child must reach its
// end. The number of rounds killed.
int KillEachWriteOfANewRecord(const QString& childFilter, const QString& archiveVariable,
                              const std::vector<std::pair<QString, QString>>& environment,
                              const std::function<void(archive::Connection&)>& seed,
                              const std::function<StoredRecords(archive::Connection&)>& stored, int rounds = 20);

// In the child, while it lives: the process dies at the kill point of its
// environment, counting the row changes of the connection from its
// creation; without a kill point it only counts.
class KillAtRowChange {
 public:
  explicit KillAtRowChange(archive::Connection& connection);
  ~KillAtRowChange();
  KillAtRowChange(const KillAtRowChange&) = delete;
  KillAtRowChange& operator=(const KillAtRowChange&) = delete;
  int changes() const { return changes_; }

 private:
  archive::Connection& connection_;
  int changes_ = 0;
};

// The same for an export that writes files as well as rows: one count of
// the row changes of every connection given and of the moments before each
// staged file is written and before each is put in place
// (core::SetStagedFileObserver), so that a kill point falls before every
// write of the export, on the archives and on disk.
class KillAtWrite {
 public:
  explicit KillAtWrite(std::vector<archive::Connection*> connections);
  ~KillAtWrite();
  KillAtWrite(const KillAtWrite&) = delete;
  KillAtWrite& operator=(const KillAtWrite&) = delete;
  int writes() const { return writes_; }

 private:
  void counted();
  std::vector<archive::Connection*> connections_;
  int killAfter_ = 0;
  int writes_ = 0;
};

}  // namespace testsupport
