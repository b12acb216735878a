#pragma once
// Shared helpers of the test programs: temporary folders and the folders of
// the source tree and the shared reference data.

#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>

namespace archive {
class Connection;
}

namespace testsupport {

// A fresh folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  // Writes bytes to a file of the folder and returns its path.
  QString write(const QString& name, const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
};

// The user's local data folder ($XDG_DATA_HOME) moved into a fresh folder
// while the object lives, so that what the programs keep there (the export
// folder) stays in the test's own folder; started programs inherit it.
class TempUserData {
 public:
  TempUserData();
  ~TempUserData();
  TempUserData(const TempUserData&) = delete;
  TempUserData& operator=(const TempUserData&) = delete;
  QString path() const { return dir_.path(); }

 private:
  TempDir dir_;
  QByteArray previous_;
  bool hadPrevious_ = false;
};

// An environment variable set to a value while the object lives, then as
// it was.
class EnvironmentSet {
 public:
  EnvironmentSet(const char* name, const QString& value);
  ~EnvironmentSet();
  EnvironmentSet(const EnvironmentSet&) = delete;
  EnvironmentSet& operator=(const EnvironmentSet&) = delete;

 private:
  const char* name_;
  QByteArray previous_;
  bool hadPrevious_;
};

// The user's configuration, cache, data and state folders ($XDG_CONFIG_HOME
// and the others) moved into a fresh folder of the build tree's runtime
// folder while the object lives, unless a test program that started this
// one already moved them (then they stay shared with it).
class PrivateUserFolders {
 public:
  PrivateUserFolders();
  PrivateUserFolders(const PrivateUserFolders&) = delete;
  PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

// A folder and its files made read-only while the object lives, as a copy
// of the archive on a read-only share: this process can read them and can
// neither write them nor make a file there. The superuser too is held by
// the permissions meanwhile (this thread gives up its power to pass them),
// so the test means the same whoever runs it. Put back at the end.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  QString folder_;
  QStringList files_;
  bool heldSuperuser_ = false;
};

// Waits until the condition holds, asking it every few milliseconds, however
// slowly a busy machine gets there; gives up only after two minutes. True
// when it holds.
bool WaitUntil(const std::function<bool()>& condition);

// The files this process holds open on `path` (its descriptors naming it).
int OpenDescriptorsOn(const QString& path);

// The project's source folder.
QString sourceDir();
// The shared reference data (municipalities, FatturaPA samples); "" when the
// folder is not beside the checkout.
QString sharedDataDir();
// A file or folder of the shared reference data by its relative path
// ("fatturapa/samples"); "" when the reference data or that entry is missing,
// and then sharedDataMissing() says why, for the test's skip message.
QString sharedDataPath(const QString& relative);
QString sharedDataMissing(const QString& relative);
// The programs' folder of the build (build/bin).
QString programsDir();

// The first python3 that imports the module (the system's, then the one on
// the path); "" when none does, and the test that needs it skips.
QString pythonWithModule(const QString& module);
// Runs a Python program with the arguments (at most 60 s); its standard
// output, or "" with *ok false when it failed.
QByteArray runPython(const QString& python, const QString& program, const QStringList& arguments, bool* ok = nullptr);

// The runtime folder of the test programs in the build tree (made, owner
// only).
QString runtimeDir();

// The test running now, run again in a process of its own as a program of
// the suite runs: this test program started for that test alone, with the
// environment variables given added to its own, waited for up to the bound
// and stopped past it. In that process InOwnProcess() is true, and the test
// does there what a program would.
struct OwnProcess {
  bool ended = false;  // false: stopped at the bound
  int exitCode = -1;   // 0: the test passed there
  QString output;      // what it wrote
};
OwnProcess RunInOwnProcess(const QHash<QString, QString>& environment, int boundMs);
bool InOwnProcess();

// Another workstation on the same archive: this test program started again
// as a process of its own, which opens the archive and runs the statements
// in one transaction. While the object lives after start() with hold set,
// the child keeps its transaction open (the archive busy for every other
// writer) until release().
class OtherWorkstation {
 public:
  OtherWorkstation();
  ~OtherWorkstation();
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;
  // True when the child ran them (and, holding, holds its transaction).
  bool start(const QString& connectionString, const QStringList& statements, bool hold = false);
  // Commits a held transaction and waits for the child's end: true when it
  // committed.
  bool release();
  QString output() const { return output_; }

 private:
  struct Child;
  std::unique_ptr<Child> child_;
  QString output_;
};

// The statements run by another workstation, waited for: true when stored.
bool RunOnOtherWorkstation(const QString& connectionString, const QStringList& statements);

// In main() of every test program: when started as another workstation,
// does its work and gives the exit code; else nothing (-1).
int RunAsOtherWorkstation();

// One value of a statement's first row, read on the connection past any
// shared query; null when the statement returns no row.
QVariant StoredValue(archive::Connection& connection, const QString& sql);
// The fields of the row of `table` with that Id as the archive holds them,
// each as text (empty when null), joined by "|".
std::string StoredFields(archive::Connection& connection, const QString& table, int id, const QStringList& fields);

}  // namespace testsupport
