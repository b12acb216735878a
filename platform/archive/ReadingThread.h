#pragma once
// Reads off the window's thread: a thread of its own with a read-only
// connection of its own to the archive, running the reads given it in turn.
// A read of an owner that no longer wants it stops inside its statement (the
// statement fails with ArchiveError), and the thread and its connection end
// with the object, a read under way stopped first.

#include "platform/archive/Archive.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace archive {

class ReadingThread {
 public:
  // A read, run on the thread with its connection; a connection that could
  // not open is closed, and a statement on it fails as on any closed one.
  using Read = std::function<void(Connection& connection)>;

  // The connection opens on the thread, from `connectionString`.
  explicit ReadingThread(const QString& connectionString);
  // Stops the read under way, drops the others, and returns once the
  // thread has closed its connection and ended.
  ~ReadingThread();
  ReadingThread(const ReadingThread&) = delete;
  ReadingThread& operator=(const ReadingThread&) = delete;

  // Runs `read` after the reads given before it.
  void run(const void* owner, Read read);
  // Drops the owner's reads not begun and stops its read under way,
  // returning once it has ended.
  void stop(const void* owner);

 private:
  struct Job {
    const void* owner;
    Read read;
  };
  void work();

  const QString connectionString_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  const void* running_ = nullptr;  // the owner of the read under way
  bool ending_ = false;
  // Asked by the engine as a statement runs: true stops it.
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace archive
