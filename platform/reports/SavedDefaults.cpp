#include "platform/reports/SavedDefaults.h"

#include "platform/regional/Regional.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cctype>
#include <cerrno>
#include <cups/cups.h>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace reports {

namespace {

// The spooler's configuration folder as its library takes it.
QString serverRoot() {
  return qEnvironmentVariableIsSet("CUPS_SERVERROOT") ? qEnvironmentVariable("CUPS_SERVERROOT") : QStringLiteral("/etc/cups");
}

// The user's home folder as the spooler's library takes it: $HOME, else the
// user's entry in the system's user list.
QString homeFolder() {
  if (qEnvironmentVariableIsSet("HOME")) return qEnvironmentVariable("HOME");
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return QFile::decodeName(found->pw_dir);
  return {};
}

QString userFolder() { return homeFolder() + QStringLiteral("/.cups"); }

const QString kFileName = QStringLiteral("lpoptions");

// One lpoptions file as read: its text, or why it was left out.
struct SavedFile {
  QString path;
  QByteArray text;
  QString leftOut;  // in Italian; "" when read whole or absent
};

// The file read whole when it is a regular one within the bounds. It is
// opened without waiting (a named pipe no one writes answers at once) and
// judged by what was opened, so that nothing swapped in meanwhile is read.
SavedFile readSavedFile(const QString& path) {
  SavedFile out{path, {}, {}};
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) out.leftOut = QStringLiteral("non si può leggere");
    return out;
  }
  const QString tooLarge =
      QStringLiteral("è più grande di %1 MB").arg(regional::formatNumber(double(kMaxSavedDefaultsBytes) / (1024 * 1024), 0));
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    out.leftOut = QStringLiteral("non si può leggere");
  } else if (!S_ISREG(status.st_mode)) {
    out.leftOut = QStringLiteral("non è un file ordinario");
  } else if (status.st_size > kMaxSavedDefaultsBytes) {
    out.leftOut = tooLarge;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.leftOut = QStringLiteral("non si può leggere");
        break;
      }
      if (n == 0) break;
      if (out.text.size() + n > kMaxSavedDefaultsBytes) {
        out.leftOut = tooLarge;
        break;
      }
      out.text.append(buffer, n);
    }
  }
  ::close(fd);
  const qsizetype lines = out.text.count('\n') + (out.text.isEmpty() || out.text.endsWith('\n') ? 0 : 1);
  if (out.leftOut.isEmpty() && lines > kMaxSavedDefaultsLines)
    out.leftOut = QStringLiteral("ha più di %1 righe").arg(regional::formatNumber(kMaxSavedDefaultsLines, 0));
  if (!out.leftOut.isEmpty()) out.text.clear();
  return out;
}

// The machine's file, then the user's: the order in which the spooler's
// library reads them, the user's options over the machine's.
std::vector<SavedFile> savedFiles() {
  return {readSavedFile(serverRoot() + u'/' + kFileName), readSavedFile(userFolder() + u'/' + kFileName)};
}

// The options one file's text saves for the printer, added to those given:
// its first "Dest" or "Default" line for that very name (a queue, or a
// queue's instance "queue/instance"), read by the spooler's library.
int addSavedOptions(const QByteArray& text, const QByteArray& printer, int count, cups_option_t** options) {
  QTemporaryFile copy;
  if (text.isEmpty() || !copy.open() || copy.write(text) != text.size() || !copy.flush()) return count;
  cups_file_t* file = cupsFileOpen(QFile::encodeName(copy.fileName()).constData(), "r");
  if (file == nullptr) return count;
  char line[8192];
  char* rest = nullptr;
  int number = 0;
  while (cupsFileGetConf(file, line, sizeof line, &rest, &number)) {
    if (rest == nullptr || (qstricmp(line, "dest") != 0 && qstricmp(line, "default") != 0)) continue;
    const char* end = rest;
    while (*end && !std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (QByteArrayView(rest, end - rest).compare(printer, Qt::CaseInsensitive) != 0) continue;
    count = cupsParseOptions(end, count, options);
    break;
  }
  cupsFileClose(file);
  return count;
}

// A copy of the folder for the spooler's library: a link to each of its
// entries but the lpoptions file. Its path, "" when it could not be made.
QString copyWithoutSavedDefaults(const QString& folder, const QString& copy) {
  if (!QDir().mkpath(copy)) return {};
  const QDir from(folder);
  for (const QString& entry : from.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (entry != kFileName) QFile::link(from.filePath(entry), QDir(copy).filePath(entry));
  return copy;
}

// The variable set to the value for the spooler's library to take: the
// library keeps pointing at the text it found, which therefore stays for as
// long as the program runs.
void setForTheLibrary(const char* name, const QString& value) {
  static auto* kept = new std::deque<QByteArray>;
  kept->push_back(QByteArray(name) + '=' + QFile::encodeName(value));
  ::putenv(kept->back().data());
}

}  // namespace

QStringList savedDefaults(const QString& printerName) {
  const QByteArray printer = printerName.toUtf8();
  cups_option_t* options = nullptr;
  int count = 0;
  for (const SavedFile& file : savedFiles()) count = addSavedOptions(file.text, printer, count, &options);
  QStringList out;
  for (int i = 0; i < count; ++i) out << QString::fromUtf8(options[i].name) + u'=' + QString::fromUtf8(options[i].value);
  cupsFreeOptions(count, options);
  return out;
}

QStringList savedDefaultsLeftOut() {
  QStringList out;
  for (const SavedFile& file : savedFiles())
    if (!file.leftOut.isEmpty())
      out << QStringLiteral("Il file delle impostazioni di stampa salvate %1 è lasciato fuori: %2. La stampa esce senza "
                            "le scelte salvate in esso.")
                 .arg(QDir::toNativeSeparators(file.path), file.leftOut);
  return out;
}

void guardSavedDefaults() {
  const std::vector<SavedFile> files = savedFiles();
  const bool machineLeftOut = !files[0].leftOut.isEmpty(), userLeftOut = !files[1].leftOut.isEmpty();
  if (!machineLeftOut && !userLeftOut) return;
  // The copies stay while the program runs.
  static QTemporaryDir copies(QDir::tempPath() + QStringLiteral("/velmora-stampanti-XXXXXX"));
  if (!copies.isValid()) return;
  struct Held {
    const char* name;
    bool set;
    QByteArray value;
  };
  std::vector<Held> held;
  const auto point = [&held](const char* name, const QString& folder) {
    held.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    setForTheLibrary(name, folder);
  };
  if (machineLeftOut)
    if (const QString copy = copyWithoutSavedDefaults(serverRoot(), copies.filePath(QStringLiteral("server"))); !copy.isEmpty())
      point("CUPS_SERVERROOT", copy);
  if (userLeftOut)
    if (!copyWithoutSavedDefaults(userFolder(), copies.filePath(QStringLiteral("home/.cups"))).isEmpty())
      point("HOME", copies.filePath(QStringLiteral("home")));
  // The library takes its folders from the environment now, for this thread.
  cupsLastError();
  // The program and the programs it starts keep the environment they had.
  for (const Held& h : held) {
    if (h.set) qputenv(h.name, h.value);
    else qunsetenv(h.name);
  }
}

}  // namespace reports
