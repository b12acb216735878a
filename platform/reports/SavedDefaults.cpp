#include "platform/reports/SavedDefaults.h"

#include "platform/regional/Regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cctype>
#include <cerrno>
#include <cups/cups.h>
#include <deque>
#include <functional>
#include <optional>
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
  bool present = false;  // there is a file of that name
};

// The file read whole when it is a regular one within the bounds. It is
// opened without waiting (a named pipe no one writes answers at once) and
// judged by what was opened, so that nothing swapped in meanwhile is read.
SavedFile readSavedFile(const QString& path) {
  SavedFile out{path, {}, {}, false};
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) out.leftOut = QStringLiteral("non si può leggere");
    return out;
  }
  out.present = true;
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

// Each "Dest" and "Default" line of one file's text, read by the spooler's
// library: whether it is a "Default" one, the queue or instance it names
// ("Laser", "Laser/bianco") and the options after the name.
void forEachLine(const QByteArray& text, const std::function<void(bool, QByteArrayView, const char*)>& take) {
  QTemporaryFile copy;
  if (text.isEmpty() || !copy.open() || copy.write(text) != text.size() || !copy.flush()) return;
  cups_file_t* file = cupsFileOpen(QFile::encodeName(copy.fileName()).constData(), "r");
  if (file == nullptr) return;
  char line[8192];
  char* rest = nullptr;
  int number = 0;
  while (cupsFileGetConf(file, line, sizeof line, &rest, &number)) {
    const bool isDefault = qstricmp(line, "default") == 0;
    if (rest == nullptr || (!isDefault && qstricmp(line, "dest") != 0)) continue;
    const char* end = rest;
    while (*end && !std::isspace(static_cast<unsigned char>(*end))) ++end;
    take(isDefault, QByteArrayView(rest, end - rest), end);
  }
  cupsFileClose(file);
}

// The options one file's text saves for the printer, put over those given:
// its "Dest" and "Default" lines for that very name (a queue, or a queue's
// instance "queue/instance"), the first line as the spooler takes it for a
// print and a later one adding only what the first lacks ("Default
// Laser/bianco" alone, its options on a "Dest" line).
int addSavedOptions(const QByteArray& text, const QByteArray& printer, int count, cups_option_t** options) {
  std::vector<QByteArray> lines;
  forEachLine(text, [&](bool, QByteArrayView name, const char* rest) {
    if (name.compare(printer, Qt::CaseInsensitive) == 0) lines.emplace_back(rest);
  });
  // The last line first, so that each earlier one goes over it.
  cups_option_t* saved = nullptr;
  int savedCount = 0;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    savedCount = cupsParseOptions(it->constData(), savedCount, &saved);
  for (int i = 0; i < savedCount; ++i) count = cupsAddOption(saved[i].name, saved[i].value, count, options);
  cupsFreeOptions(savedCount, saved);
  return count;
}

// The folder's entries but the lpoptions file, linked into the copy made
// for the spooler's library; false when the copy could not be made.
bool linkAllButSavedDefaults(const QString& folder, const QString& copy) {
  if (!QDir().mkpath(copy)) return false;
  const QDir from(folder);
  for (const QString& entry : from.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (entry != kFileName) QFile::link(from.filePath(entry), QDir(copy).filePath(entry));
  return true;
}

// The variable set to the value for the spooler's library to take: the
// library keeps pointing at the text it found, which therefore stays for as
// long as the program runs.
void setForTheLibrary(const char* name, const QString& value) {
  static auto* kept = new std::deque<QByteArray>;
  kept->push_back(QByteArray(name) + '=' + QFile::encodeName(value));
  ::putenv(kept->back().data());
}

// The folders the spooler's library reads the saved defaults from once it
// is guarded, in place of the machine's and the user's, and what of each
// file they hold now (none: no file).
struct LibraryCopies {
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/velmora-stampanti-XXXXXX")};
  QString machineFile, userFile;
  std::optional<QByteArray> machineHeld, userHeld;
};

// Made once the library is guarded; they go when the program ends.
std::optional<LibraryCopies>& libraryCopies() {
  static std::optional<LibraryCopies> copies;
  return copies;
}

// The copy holds the text (none: no file), written whole before it takes
// the file's name, so that the library never reads half of it.
void hold(const QString& path, const std::optional<QByteArray>& text, std::optional<QByteArray>& held) {
  if (text == held) return;
  if (!text) {
    if (QFile::remove(path) || !QFileInfo::exists(path)) held.reset();
    return;
  }
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(*text) == text->size() && file.commit()) held = text;
}

// What the library is given of a file: its text when it was read whole,
// none when it is absent or left out.
std::optional<QByteArray> givenOf(const SavedFile& file) {
  if (!file.leftOut.isEmpty() || !file.present) return std::nullopt;
  return file.text;
}

QStringList toldOf(const std::vector<SavedFile>& files) {
  QStringList out;
  for (const SavedFile& file : files)
    if (!file.leftOut.isEmpty())
      out << QStringLiteral("Il file delle impostazioni di stampa salvate %1 è lasciato fuori: %2. La stampa esce senza "
                            "le scelte salvate in esso.")
                 .arg(QDir::toNativeSeparators(file.path), file.leftOut);
  return out;
}

}  // namespace

QStringList savedDefaults(const QString& printerName) {
  const QByteArray printer = printerName.toUtf8();
  const QByteArray queue = printerName.section(u'/', 0, 0).toUtf8();
  const std::vector<SavedFile> files = savedFiles();
  cups_option_t* options = nullptr;
  int count = 0;
  // An instance takes what is saved for its queue, and its own over it.
  if (queue != printer)
    for (const SavedFile& file : files) count = addSavedOptions(file.text, queue, count, &options);
  for (const SavedFile& file : files) count = addSavedOptions(file.text, printer, count, &options);
  QStringList out;
  for (int i = 0; i < count; ++i) out << QString::fromUtf8(options[i].name) + u'=' + QString::fromUtf8(options[i].value);
  cupsFreeOptions(count, options);
  return out;
}

QString savedDefaultPrinter() {
  const std::vector<SavedFile> files = savedFiles();
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    QString named;
    forEachLine(file->text, [&named](bool isDefault, QByteArrayView name, const char*) {
      if (isDefault && named.isEmpty()) named = QString::fromUtf8(name);
    });
    if (!named.isEmpty()) return named;
  }
  return {};
}

QStringList refreshSavedDefaults() {
  const std::vector<SavedFile> files = savedFiles();
  if (std::optional<LibraryCopies>& copies = libraryCopies()) {
    hold(copies->machineFile, givenOf(files[0]), copies->machineHeld);
    hold(copies->userFile, givenOf(files[1]), copies->userHeld);
  }
  return toldOf(files);
}

void guardSavedDefaults() {
  std::optional<LibraryCopies>& copies = libraryCopies();
  if (copies) {
    refreshSavedDefaults();
    return;
  }
  copies.emplace();
  const QString server = copies->folder.filePath(QStringLiteral("server"));
  const QString home = copies->folder.filePath(QStringLiteral("home"));
  if (!copies->folder.isValid() || !linkAllButSavedDefaults(serverRoot(), server) ||
      !linkAllButSavedDefaults(userFolder(), home + QStringLiteral("/.cups"))) {
    // The library then reads the files themselves: those left out are
    // still told.
    copies.reset();
    return;
  }
  copies->machineFile = server + u'/' + kFileName;
  copies->userFile = home + QStringLiteral("/.cups/") + kFileName;
  refreshSavedDefaults();
  struct Held {
    const char* name;
    bool set;
    QByteArray value;
  };
  std::vector<Held> held;
  for (const auto& [name, folder] : {std::pair{"CUPS_SERVERROOT", server}, std::pair{"HOME", home}}) {
    held.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    setForTheLibrary(name, folder);
  }
  // The library takes its folders from the environment now, for this thread.
  cupsLastError();
  // The program and the programs it starts keep the environment they had.
  for (const Held& h : held) {
    if (h.set) qputenv(h.name, h.value);
    else qunsetenv(h.name);
  }
}

}  // namespace reports
