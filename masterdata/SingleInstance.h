#pragma once
// At most one copy of a program per user (Velmora, Calvessa): a lock on a
// file of the user's runtime folder, held for the life of the process. The system lets the lock go when
// the process ends, however it ends, so a crash leaves no stale lock.

#include <QString>

namespace shell {

// The name of the guard (the lock file is this name with ".lock").
inline constexpr char16_t kSingleInstanceName[] = u"Velmora_Spedizioni";

class SingleInstanceGuard {
 public:
  enum class State {
    Acquired,       // this process is the one copy
    HeldElsewhere,  // another process of the user holds it
    Unavailable,    // the lock file could not be made: no guard, the program runs
  };

  // Takes the lock at once, without waiting. The folder defaults to the
  // user's runtime folder.
  explicit SingleInstanceGuard(const QString& name = QString::fromUtf16(kSingleInstanceName),
                               const QString& folder = {});
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  State state() const { return state_; }
  // Another copy runs: the one case that stops the start.
  bool heldElsewhere() const { return state_ == State::HeldElsewhere; }
  QString lockFilePath() const { return path_; }
  QString name() const { return name_; }

 private:
  QString name_;
  QString path_;
  int fd_ = -1;
  State state_ = State::Unavailable;
};

// Step 1 of the program start: true when this copy may go on; otherwise
// shows the guard's name and " e' già in esecuzione" ("Velmora_Spedizioni
// e' già in esecuzione") and returns false.
bool CheckSingleInstance(const SingleInstanceGuard& guard);

}  // namespace shell
