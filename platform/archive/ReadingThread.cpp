/*
 * A single worker runs queued reads in order on its own connection, with the mutex released during
 * each read. That mutex guards the queue, running_ and ending_, while the atomic stopping_ reaches
 * into a running statement. One condition variable wakes both the worker and a waiting stop().
 */
#include "platform/archive/ReadingThread.h"

#include "platform/archive/ConnectionImpl.h"

namespace archive {

// thread_ is declared last, so the lock, queue and flags exist before work() uses them.
ReadingThread::ReadingThread(const QString& connectionString)
    : connectionString_(connectionString), thread_([this] { work(); }) {}

ReadingThread::~ReadingThread() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
    jobs_.clear();
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadingThread::run(const void* owner, Read read) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    jobs_.push_back({owner, std::move(read)});
  }
  changed_.notify_all();
}

void ReadingThread::stop(const void* owner) {
  std::unique_lock<std::mutex> hold(lock_);
  std::erase_if(jobs_, [owner](const Job& job) { return job.owner == owner; });
  if (running_ != owner) return;
  stopping_ = true;
  changed_.wait(hold, [this, owner] { return running_ != owner; });
}

void ReadingThread::work() {
  Connection connection;
  connection.impl()->stop = &stopping_;
  try {
    connection.open(connectionString_);
    connection.setQueryOnly(true);
  } catch (const ArchiveError&) {
    connection.close();
  }
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return ending_ || !jobs_.empty(); });
    if (ending_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = job.owner;
    // Reset under the lock that sets running_, so a later stop() cannot have its request erased.
    stopping_ = false;
    hold.unlock();
    try {
      job.read(connection);
    } catch (...) {
      // A read handles its own failures; nothing may end the thread.
    }
    // Destroys the read's captures outside the lock and before running_ clears, so they are gone
    // when stop() returns.
    job = {};
    hold.lock();
    running_ = nullptr;
    changed_.notify_all();
  }
  hold.unlock();
  connection.close();
}

}  // namespace archive
