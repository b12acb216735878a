#include "platform/workbook/SuiteRun.h"

#include "platform/workbook/Workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace workbook {

using namespace Qt::StringLiterals;

namespace {

// The first sheet by position (the last option), as shown (the ninth), in
// UTF-8 (76) with "," between cells and '"' around the cells that need it.
constexpr char16_t kSheetAsShown[] = u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,1";

// How often a running suite is looked at: its sheet read on, the reader
// asked whether to go on, the time-out checked.
constexpr int kTickMs = 40;
// The file of a run's folder that names the program that made it.
constexpr char16_t kOwnerFile[] = u"proprietario";
// A folder without its owner file is a run being set up, for so long.
constexpr qint64 kSettingUpSeconds = 60;

bool ProcessAlive(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Every process of this user that carries the run's folder in its
// environment is ended.
void EndMarkedProcesses(const QString& folder) {
  const QByteArray marker = QString::fromUtf16(kRunMarker).toUtf8() + '=' + folder.toUtf8();
  const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : pids) {
    bool number = false;
    const qint64 pid = name.toLongLong(&number);
    if (!number || pid == ::getpid()) continue;
    QFile environ(u"/proc/"_s + name + u"/environ"_s);
    if (!environ.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> variables = environ.readAll().split('\0');
    if (variables.contains(marker)) ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

// The single-instance sockets that the processes of the group listen on
// (the suite makes one in the system's temporary folder, whatever TMPDIR
// says, and a suite that is ended cannot remove it).
QStringList InstanceSocketsOfGroup(qint64 group) {
  QHash<QByteArray, QString> sockets;  // inode: path
  QFile table(u"/proc/net/unix"_s);
  if (table.open(QIODevice::ReadOnly))
    for (const QByteArray& line : table.readAll().split('\n')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() >= 8 && fields[7].startsWith("/") &&
          QFileInfo(QString::fromLocal8Bit(fields[7])).fileName().startsWith(u"OSL_PIPE_"_s))
        sockets.insert(fields[6], QString::fromLocal8Bit(fields[7]));
    }
  QStringList found;
  if (sockets.isEmpty()) return found;
  const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    QFile stat(u"/proc/"_s + pid + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (name) state parent group ...: the fields after the name's ')'.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (after.size() < 3 || after[2].toLongLong() != group) continue;
    const QDir fds(u"/proc/"_s + pid + u"/fd"_s);
    char buffer[64];
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      const QByteArray name = QFile::encodeName(fds.filePath(fd));
      const ssize_t length = ::readlink(name.constData(), buffer, sizeof buffer - 1);
      if (length <= 0) continue;
      const QByteArray target(buffer, length);  // "socket:[inode]"
      if (!target.startsWith("socket:[")) continue;
      const auto socket = sockets.constFind(target.mid(8, target.size() - 9));
      if (socket != sockets.constEnd() && !found.contains(*socket)) found << *socket;
    }
  }
  return found;
}

// The folders of runs whose program is gone (killed while the suite read)
// are removed, with whatever of those runs still runs.
void RemoveDeadRuns(const QString& parent) {
  const QFileInfoList runs = QDir(parent).entryInfoList({u"velmora-calc-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo& run : runs) {
    QFile owner(QDir(run.absoluteFilePath()).filePath(QString::fromUtf16(kOwnerFile)));
    bool named = false;
    const qint64 pid = owner.open(QIODevice::ReadOnly) ? owner.readAll().trimmed().toLongLong(&named) : 0;
    if (named && pid > 0) {
      if (ProcessAlive(pid)) continue;
    } else if (run.lastModified().secsTo(QDateTime::currentDateTime()) < kSettingUpSeconds) {
      continue;
    }
    EndMarkedProcesses(run.absoluteFilePath());
    QDir(run.absoluteFilePath()).removeRecursively();
  }
}

// The name template of a new run's folder, the dead runs beside it removed first.
QString NewRunTemplate(const QString& workFolder) {
  const QString parent = workFolder.isEmpty() ? QDir::tempPath() : workFolder;
  RemoveDeadRuns(parent);
  return QDir(parent).filePath(u"velmora-calc-XXXXXX"_s);
}

// Whether the suite's output holds a word of its own on the file: a line
// that begins with "Error:" (as "Error: source file could not be loaded").
bool SaidItCannotLoad(const QByteArray& output) {
  for (const QByteArray& line : output.split('\n'))
    if (line.trimmed().startsWith("Error:")) return true;
  return false;
}

}  // namespace

SuiteRun::SuiteRun(QString program, const QString& workFolder)
    : program_(std::move(program)), dir_(NewRunTemplate(workFolder)) {
  if (!dir_.isValid())
    throw WorkbookError(u"Impossibile creare la cartella di lavoro per LibreOffice Calc (%1)."_s.arg(dir_.errorString()));
  // The owner file appears whole, never empty: a reading started meanwhile
  // by another program takes a folder without it for one being set up.
  QSaveFile owner(QDir(dir_.path()).filePath(QString::fromUtf16(kOwnerFile)));
  if (!owner.open(QIODevice::WriteOnly) || owner.write(QByteArray::number(::getpid())) < 0 || !owner.commit())
    throw WorkbookError(u"Impossibile preparare la cartella di lavoro di LibreOffice Calc (%1)."_s.arg(owner.errorString()));
  writeProfile();
  if (::pipe2(watch_, O_CLOEXEC) != 0)
    throw WorkbookError(u"Impossibile preparare l'avvio di LibreOffice Calc (%1)."_s.arg(QString::fromLocal8Bit(
        std::strerror(errno))));
}

SuiteRun::~SuiteRun() {
  endGroup();
  if (process_.state() != QProcess::NotRunning) process_.waitForFinished(5000);
  for (int& end : watch_)
    if (end >= 0) ::close(std::exchange(end, -1));
}

QString SuiteRun::InstalledVersion(const QString& program) {
  const QString real = QFileInfo(program).canonicalFilePath();
  QFile rc(QFileInfo(real).dir().filePath(u"bootstraprc"_s));
  if (!rc.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QRegularExpression key(uR"(^ProductKey=\D*(\d+\.\d+))"_s, QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = key.match(QString::fromUtf8(rc.readAll()));
  return m.hasMatch() ? m.captured(1) : QString();
}

void SuiteRun::writeProfile() {
  const QString user = QDir(dir_.path()).filePath(u"profilo/user"_s);
  QDir().mkpath(user);
  auto item = [](const char16_t* path, const char16_t* name, const QString& value) {
    return u"<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value></prop></item>\n"_s.arg(
        QString::fromUtf16(path), QString::fromUtf16(name), value);
  };
  QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s
                u"<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "_s
                u"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "_s
                u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"_s;
  // Cells are shown as an Italian workstation shows them.
  xml += item(u"/org.openoffice.Setup/L10N", u"ooSetupSystemLocale", u"it-IT"_s);
  // A partner's workbook never runs a macro of its own.
  xml += item(u"/org.openoffice.Office.Common/Security/Scripting", u"MacroSecurityLevel", u"3"_s);
  xml += item(u"/org.openoffice.Office.Common/Security/Scripting", u"DisableMacrosExecution", u"true"_s);
  // Without it every start of a fresh profile runs the first-start check.
  const QString version = InstalledVersion(program_);
  if (!version.isEmpty()) xml += item(u"/org.openoffice.Setup/Product", u"ooSetupLastVersion", version);
  xml += u"</oor:items>\n"_s;
  QFile file(QDir(user).filePath(u"registrymodifications.xcu"_s));
  if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
    throw WorkbookError(u"Impossibile preparare il profilo di LibreOffice Calc (%1)."_s.arg(file.errorString()));
}

void SuiteRun::endGroup() {
  // The group is the suite's own: its leader was made its head at start.
  if (group_ <= 0) return;
  const QStringList sockets = InstanceSocketsOfGroup(group_);
  ::kill(static_cast<pid_t>(-group_), SIGKILL);
  group_ = 0;
  for (const QString& socket : sockets) QFile::remove(socket);
}

SuiteRun::Outcome SuiteRun::readFirstSheet(const QString& url, const QString& filter, const SuiteOptions& options,
                                           const QDeadlineTimer& deadline, const QString& fileName,
                                           SheetTextParser& parser) {
  const QDir work(dir_.path());
  const QString out = work.filePath(u"foglio"_s);
  QDir().mkpath(out);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"SAL_USE_VCLPLUGIN"_s, u"svp"_s);
  environment.insert(QString::fromUtf16(kRunMarker), dir_.path());
  // The suite's temporary files go to the run's folder and go with it, also
  // when the suite is ended before it could remove them.
  environment.insert(u"TMPDIR"_s, dir_.path());
  process_.setProcessEnvironment(environment);
  process_.setWorkingDirectory(dir_.path());
  process_.setProcessChannelMode(QProcess::MergedChannels);
  const int watched = watch_[0];
  process_.setChildProcessModifier([watched] {
    ::setpgid(0, 0);
    // The watchdog, in the suite's group with nothing open but the pipe:
    // the pipe ends when this program does, and the watchdog ends the group.
    if (::fork() == 0) {
      ::dup2(watched, STDIN_FILENO);
      ::close_range(STDIN_FILENO + 1, ~0U, 0);
      char byte = 0;
      while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
      }
      ::kill(0, SIGKILL);
      ::_exit(0);
    }
  });
  process_.start(program_, {u"-env:UserInstallation="_s + FileUrl(work.filePath(u"profilo"_s)), u"--headless"_s,
                            u"--norestore"_s, u"--nolockcheck"_s, u"--nologo"_s, u"--nodefault"_s,
                            u"--infilter="_s + filter, u"--convert-to"_s, QString::fromUtf16(kSheetAsShown),
                            u"--outdir"_s, out, url});
  if (!process_.waitForStarted(10000))
    throw WorkbookError(u"Per leggere i file Excel serve LibreOffice Calc: il programma non si avvia (%1)."_s.arg(
        process_.errorString()));
  group_ = process_.processId();
  // The sheet is read as the suite writes it, so that its bounds stop a
  // sheet far too wide or large at once.
  QFile sheet;
  const auto readOn = [&] {
    if (!sheet.isOpen()) {
      const QStringList written = QDir(out).entryList({u"*.csv"_s}, QDir::Files);
      if (written.isEmpty()) return;
      sheet.setFileName(QDir(out).filePath(written.first()));
      if (!sheet.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
    }
    const QByteArray chunk = sheet.readAll();
    if (!chunk.isEmpty()) parser.feed(chunk);
  };
  try {
    for (;;) {
      const bool finished = process_.state() == QProcess::NotRunning || process_.waitForFinished(kTickMs);
      readOn();
      if (finished) break;
      if (options.keepReading && !options.keepReading()) throw WorkbookError(QString::fromUtf16(kReadingCancelled));
      if (deadline.hasExpired())
        throw WorkbookError(u"LibreOffice Calc non ha finito di leggere \"%1\" entro %2 secondi: lettura interrotta."_s
                                .arg(fileName, QString::number(std::max<qint64>(1, options.timeout.count() / 1000))));
    }
  } catch (const WorkbookError&) {
    endGroup();
    process_.waitForFinished(5000);
    throw;
  }
  // Whatever the leader left running of its group ends with it.
  endGroup();
  // The sheet's text is the proof that the suite loaded the file, whatever
  // status it ended with (0, or another when a busy machine made it fail).
  if (!sheet.isOpen()) return SaidItCannotLoad(process_.readAll()) ? Outcome::Unloaded : Outcome::Unsaid;
  if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
    throw WorkbookError(u"LibreOffice Calc si è interrotto leggendo \"%1\"."_s.arg(fileName));
  return Outcome::Read;
}

}  // namespace workbook
