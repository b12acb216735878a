/*
 * Takes an flock on a lock file in the constructor and keeps the descriptor open, because the open
 * descriptor carries the lock; the start check then reads the state left behind.
 */
#include "masterdata/SingleInstance.h"

#include "platform/forms/Prompts.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace shell {

SingleInstanceGuard::SingleInstanceGuard(const QString& name, const QString& folder) : name_(name) {
  const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
  if (dir.isEmpty()) return;
  path_ = QDir(dir).filePath(name + u".lock"_s);
  // Close-on-exec: the programs this one starts must not inherit the lock
  // and keep it after it ends.
  fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  int rc;
  do {
    // LOCK_NB makes a held lock fail at once; a signal's interruption is retried.
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Acquired;
  } else {
    // errno is read before close, which may overwrite it.
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
  }
}

SingleInstanceGuard::~SingleInstanceGuard() {
  // Closing gives up the lock; the lock file stays on disk.
  if (fd_ >= 0) ::close(fd_);
}

bool CheckSingleInstance(const SingleInstanceGuard& guard) {
  if (!guard.heldElsewhere()) return true;
  forms::showMessage(guard.name() + u" e' già in esecuzione"_s, u"Messaggio di Avviso !"_s);
  return false;
}

}  // namespace shell
