#include "platform/archive/FolderLocks.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace archive {

namespace {

// The child's answer: 0 when the second process was refused the lock.
int secondProcessRefused(const char* path, const struct flock& held) {
  // Only async-signal-safe calls between fork and _exit: the parent may run
  // other threads, whose locks (the allocator's among them) the child copies
  // held.
  const pid_t child = ::fork();
  if (child == 0) {
    const int other = ::open(path, O_RDWR);
    if (other < 0) ::_exit(2);
    struct flock wanted = held;
    const bool refused = ::fcntl(other, F_SETLK, &wanted) == -1 && (errno == EACCES || errno == EAGAIN);
    ::_exit(refused ? 0 : 1);
  }
  if (child < 0) return -1;
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

bool folderWritable(const QString& folder) {
  QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".velmora-scrittura-XXXXXX")));
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return false;
  ::unlink(path.constData());
  ::close(fd);
  return true;
}

bool folderKeepsLocks(const QString& folder) {
  QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".velmora-blocchi-XXXXXX")));
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  const bool kept = ::fcntl(fd, F_SETLK, &lock) == 0 && secondProcessRefused(path.constData(), lock) == 0;
  ::unlink(path.constData());
  ::close(fd);
  return kept;
}

}  // namespace archive
