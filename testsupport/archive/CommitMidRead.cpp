#include "testsupport/archive/CommitMidRead.h"

#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"

#include <chrono>

namespace testsupport {

CommitMidRead::CommitMidRead(archive::Connection& reader, const QString& connectionString,
                             const QStringList& statements, const QString& afterStatementWith)
    : reader_(reader) {
  std::promise<bool> held;
  std::future<bool> heldNow = held.get_future();
  std::shared_future<void> go = go_.get_future().share();
  // The other workstation's process lives on a thread of its own, which
  // starts it, holds it until the reader's statement and then commits it.
  done_ = std::async(std::launch::async, [connectionString, statements, go, held = std::move(held)]() mutable {
    OtherWorkstation other;
    const bool holds = other.start(connectionString, statements, true);
    held.set_value(holds);
    if (!holds) return false;
    go.wait();
    return other.release();
  });
  holding_ = heldNow.get();
  if (!holding_) {
    go_.set_value();
    return;
  }
  reader_.setStatementObserver([this, afterStatementWith](const archive::StatementRun& run) {
    if (triggered_ || !run.text.contains(afterStatementWith, Qt::CaseInsensitive)) return;
    triggered_ = true;
    go_.set_value();
    // Long enough for an unhindered commit; a reader's snapshot makes the
    // other one wait past it.
    stored_ = done_.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  });
}

CommitMidRead::~CommitMidRead() {
  reader_.setStatementObserver({});
  if (!triggered_) {
    triggered_ = true;
    go_.set_value();
  }
  if (done_.valid()) done_.wait();
}

bool CommitMidRead::stored() {
  reader_.setStatementObserver({});
  if (!triggered_) {
    triggered_ = true;
    go_.set_value();
  }
  if (done_.valid()) stored_ = done_.get();
  return stored_;
}

}  // namespace testsupport
