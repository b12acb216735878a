/*
 * Gives the tests temporary folders, environment changes, helper processes, paths to reference
 * data and reads of stored values. Several classes work by scope: the constructor makes a change
 * and the destructor undoes it. Two helpers start the test program again: RunInOwnProcess repeats
 * the current test in a child, and OtherWorkstation has a child write to the archive. Environment
 * variables tell the child which part it plays. The writing child reports by marker lines on its
 * output, and the parent ends its hold by closing its input.
 */
#include "testsupport/TestSupport.h"

#include "platform/archive/Archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

// Replaces a file of the same name. The file object is closed on return, so the bytes are out of
// its buffer when the caller gets the path.
QString TempDir::write(const QString& name, const QByteArray& bytes) const {
  const QString p = file(name);
  QFile f(p);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + p.toStdString());
  return p;
}

// The old value is read before the body overwrites it. The flag is needed because qgetenv gives
// the same empty result for an unset and an empty variable.
TempUserData::TempUserData() : previous_(qgetenv("XDG_DATA_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
  qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
}

TempUserData::~TempUserData() {
  if (hadPrevious_) qputenv("XDG_DATA_HOME", previous_);
  else qunsetenv("XDG_DATA_HOME");
}

// Two of these on the same variable must end in reverse order, since each puts back what it found.
EnvironmentSet::EnvironmentSet(const char* name, const QString& value)
    : name_(name), previous_(qgetenv(name)), hadPrevious_(qEnvironmentVariableIsSet(name)) {
  qputenv(name, QFile::encodeName(value));
}

EnvironmentSet::~EnvironmentSet() {
  if (hadPrevious_) qputenv(name_, previous_);
  else qunsetenv(name_);
}

namespace {
const char kPrivateUserFolders[] = "VELMORA_TEST_USER_FOLDERS";
}  // namespace

// Only the first program makes the folders. A program it starts inherits the marker, returns here
// with dir_ empty and so leaves the removal to its parent.
PrivateUserFolders::PrivateUserFolders() {
  if (!qEnvironmentVariableIsEmpty(kPrivateUserFolders)) return;
  dir_ = std::make_unique<QTemporaryDir>(QDir(runtimeDir()).filePath(QStringLiteral("user-XXXXXX")));
  if (!dir_->isValid()) throw std::runtime_error("cannot create the private user folders");
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    // The part between the underscores names the folder: XDG_CONFIG_HOME gives "config".
    const QString folder = QDir(dir_->path()).filePath(QString::fromLatin1(variable).section(u'_', 1, 1).toLower());
    QDir().mkpath(folder);
    qputenv(variable, QFile::encodeName(folder));
  }
  qputenv(kPrivateUserFolders, QFile::encodeName(dir_->path()));
}

namespace {
const char kOwnProcess[] = "VELMORA_TEST_OWN_PROCESS";
}  // namespace

// Must be called from a running test, as outside one there is no current test to name in the
// filter. exitCode is set only after a normal exit; a crash or a timeout leaves its default.
OwnProcess RunInOwnProcess(const QHash<QString, QString>& environment, int boundMs) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (auto it = environment.cbegin(); it != environment.cend(); ++it) env.insert(it.key(), it.value());
  env.insert(QString::fromLatin1(kOwnProcess), QStringLiteral("1"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
  OwnProcess out;
  out.ended = p.waitForFinished(boundMs);
  if (!out.ended) {
    // The second wait lets the killed process end, so that what it printed until then can still be
    // read.
    p.kill();
    p.waitForFinished(10000);
  } else if (p.exitStatus() == QProcess::NormalExit) {
    out.exitCode = p.exitCode();
  }
  out.output = QString::fromUtf8(p.readAll());
  return out;
}

// True in the child; a test asks this first, or it would go on starting itself.
bool InOwnProcess() { return !qEnvironmentVariableIsEmpty(kOwnProcess); }

// Looks every 10 ms for up to two minutes, with one last look at the deadline. It sleeps without
// running the event loop, so a condition that needs this thread's own events does not come true
// here.
bool WaitUntil(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 120000) return condition();
    QThread::msleep(10);
  }
  return true;
}

int OpenDescriptorsOn(const QString& path) {
  // The links under /proc name the resolved path, so symbolic links in the given one are resolved
  // before comparing.
  const QString file = QFileInfo(path).canonicalFilePath();
  int open = 0;
  for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
    if (fd.symLinkTarget() == file) ++open;
  return open;
}

QString sourceDir() {
  const QString env = qEnvironmentVariable("VELMORA_SOURCE_DIR");
  return env.isEmpty() ? QStringLiteral(VELMORA_SOURCE_DIR_DEFAULT) : env;
}

QString sharedDataDir() {
  QDir d(sourceDir());
  const QString p = QDir::cleanPath(d.filePath(QStringLiteral("../shared/data")));
  return QDir(p).exists() ? p : QString();
}

// Empty both when the data folder is missing and when only this file is; sharedDataMissing words
// the two cases.
QString sharedDataPath(const QString& relative) {
  const QString dir = sharedDataDir();
  if (dir.isEmpty()) return {};
  const QString path = QDir(dir).filePath(relative);
  return QFileInfo::exists(path) ? path : QString();
}

// Does not look for the file itself, so it is meant for a path that sharedDataPath has already
// failed to find.
QString sharedDataMissing(const QString& relative) {
  const QString dir = sharedDataDir();
  if (dir.isEmpty())
    return QStringLiteral("the reference data (../shared/data beside the checkout) is not here, so %1 is missing")
        .arg(relative);
  return QStringLiteral("the reference data lacks %1").arg(relative);
}

QString programsDir() {
  const QString env = qEnvironmentVariable("VELMORA_BIN_DIR");
  return env.isEmpty() ? QStringLiteral(VELMORA_BIN_DIR_DEFAULT) : env;
}

// Remembers failures too, as an empty string, so a missing module costs the search once per
// process. The system's Python is tried before the one on the path.
QString pythonWithModule(const QString& module) {
  static QHash<QString, QString> found;
  if (found.contains(module)) return found.value(module);
  QStringList candidates{QStringLiteral("/usr/bin/python3")};
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (!onPath.isEmpty() && onPath != candidates.front()) candidates << onPath;
  QString result;
  for (const QString& python : candidates) {
    if (!QFile::exists(python)) continue;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
    const bool done = p.waitForFinished(20000);
    if (!done) {
      p.kill();
      p.waitForFinished(2000);
    }
    if (done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
      result = python;
      break;
    }
  }
  found.insert(module, result);
  return result;
}

// Output may rightly be empty, so only ok tells success from failure; it may be null. The
// arguments reach the program as sys.argv[1] onwards.
QByteArray runPython(const QString& python, const QString& program, const QStringList& arguments, bool* ok) {
  QProcess p;
  p.start(python, QStringList{QStringLiteral("-c"), program} + arguments);
  const bool done = p.waitForFinished(60000);
  if (!done) {
    p.kill();
    p.waitForFinished(2000);
  }
  const bool good = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = good;
  if (!good) qWarning("python: %s", p.readAllStandardError().constData());
  return good ? p.readAllStandardOutput() : QByteArray();
}

QString runtimeDir() {
  const QString p = QDir::cleanPath(QDir(programsDir()).filePath(QStringLiteral("../testruntime")));
  QDir().mkpath(p);
  // Qt expects a runtime folder that only its owner can enter and complains about wider
  // permissions.
  QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return p;
}

namespace {

const char kOtherArchive[] = "VELMORA_OTHER_WORKSTATION";
const char kOtherStatements[] = "VELMORA_OTHER_STATEMENTS";
const char kOtherHold[] = "VELMORA_OTHER_HOLD";
// A control character, because the statements themselves may hold semicolons, commas and line
// breaks.
constexpr char16_t kStatementSeparator = u'\x1e';
// The parent looks for these markers anywhere in the child's output, so other printed lines do not
// disturb it.
const QByteArray kHeld = "OTHER-WORKSTATION-HOLDS";
const QByteArray kStored = "OTHER-WORKSTATION-STORED";

}  // namespace

struct OtherWorkstation::Child {
  QProcess process;
};

OtherWorkstation::OtherWorkstation() = default;

// A child killed while it holds has not committed, so its statements do not reach the archive.
OtherWorkstation::~OtherWorkstation() {
  if (child_ && child_->process.state() != QProcess::NotRunning) {
    child_->process.kill();
    child_->process.waitForFinished(10000);
  }
}

// Without hold the child runs to its end and the result is that of release. With hold it returns
// once the child has run its statements but not committed them; release must follow for them to be
// stored.
bool OtherWorkstation::start(const QString& connectionString, const QStringList& statements, bool hold) {
  child_ = std::make_unique<Child>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kOtherArchive), connectionString);
  env.insert(QString::fromLatin1(kOtherStatements), statements.join(QChar(kStatementSeparator)));
  if (hold) env.insert(QString::fromLatin1(kOtherHold), QStringLiteral("1"));
  QProcess& p = child_->process;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(), {});
  if (!p.waitForStarted(30000)) return false;
  if (!hold) return release();
  QByteArray seen;
  while (!seen.contains(kHeld)) {
    // The minute counts for each wait, not for the whole loop; the output is gathered because a
    // marker may arrive in pieces.
    if (!p.waitForReadyRead(60000)) break;
    seen += p.readAll();
  }
  output_ = QString::fromUtf8(seen);
  return seen.contains(kHeld);
}

bool OtherWorkstation::release() {
  if (!child_) return false;
  QProcess& p = child_->process;
  // Closing the child's input is the signal to commit: its fgetc then meets the end of input.
  if (p.state() == QProcess::Running) p.closeWriteChannel();
  const bool done = p.waitForFinished(60000);
  output_ += QString::fromUtf8(p.readAll());
  return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && output_.contains(QString::fromLatin1(kStored));
}

bool RunOnOtherWorkstation(const QString& connectionString, const QStringList& statements) {
  OtherWorkstation other;
  return other.start(connectionString, statements);
}

// Returns -1 in an ordinary test program, which then goes on to its tests; 0 or 1 is the exit code
// of a child, and main returns it before GoogleTest starts.
int RunAsOtherWorkstation() {
  if (qEnvironmentVariableIsEmpty(kOtherArchive)) return -1;
  try {
    archive::Connection connection;
    connection.open(qEnvironmentVariable(kOtherArchive));
    archive::TransactionGuard transaction(connection);
    for (const QString& statement : qEnvironmentVariable(kOtherStatements).split(QChar(kStatementSeparator), Qt::SkipEmptyParts))
      connection.execute(statement);
    if (!qEnvironmentVariableIsEmpty(kOtherHold)) {
      std::fputs(kHeld.constData(), stdout);
      std::fputc('\n', stdout);
      // Output to a pipe is buffered, so without the flush the parent would wait for a marker that
      // had not left this process.
      std::fflush(stdout);
      // Held until the test closes this process's input.
      while (std::fgetc(stdin) != EOF) {
      }
    }
    transaction.commit();
    connection.close();
    // Printed only after commit and close have succeeded, since an exception from either goes to
    // the handler below.
    std::fputs(kStored.constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

QVariant StoredValue(archive::Connection& connection, const QString& sql) {
  return archive::FirstValue(connection, sql);
}

// Joins the values with bars, so Roma and 00100 give "Roma|00100"; a null value leaves its place
// empty.
std::string StoredFields(archive::Connection& connection, const QString& table, int id, const QStringList& fields) {
  QStringList out;
  for (const QString& field : fields)
    out << StoredValue(connection, QStringLiteral("select %1 from %2 where Id = %3").arg(field, table).arg(id)).toString();
  return out.join(u'|').toStdString();
}

namespace {

// Turns on or off this thread's power to pass the permissions of files and
// folders (its effective capabilities to override them); true when done.
bool passPermissions(bool on) {
  // The 0 stands for the calling thread; version 3 of the interface spreads each set over two
  // 32-bit words, hence the array of two.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    const unsigned bit = 1u << (cap % 32);
    // Turning off clears only the effective bit and leaves the permitted one, which is what allows
    // turning on again later. A capability that was never permitted is not asked for, since the
    // kernel would refuse the whole call.
    if (on) data[cap / 32].effective |= data[cap / 32].permitted & bit;
    else data[cap / 32].effective &= ~bit;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

// Covers the files directly in the folder, hidden ones included, as they are at this moment;
// subfolders keep their permissions.
ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(folder) {
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    files_ << QDir(folder).filePath(name);
    QFile::setPermissions(files_.back(), QFile::ReadOwner | QFile::ReadUser);
  }
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
  // Permissions do not bind the superuser, so the capabilities that override them are put aside,
  // for this thread only.
  if (::geteuid() == 0) {
    heldSuperuser_ = passPermissions(false);
    if (!heldSuperuser_) throw std::runtime_error("the superuser cannot be held by a folder's permissions");
  }
}

// The superuser's power comes back first, then the folder, then its files. They end with plain
// owner rights, whatever they had before.
ReadOnlyFolder::~ReadOnlyFolder() {
  if (heldSuperuser_) passPermissions(true);
  QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const QString& file : files_) QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace testsupport
