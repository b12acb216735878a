/*
 * Runs one test in a second process of this same program and has it kill itself at a chosen
 * change, so the parent can check what the archive kept. RunChildTest hands the kill point over in
 * the environment; in the child a KillAtRowChange or KillAtWrite reads it, counts changes and
 * raises SIGKILL at that count. KillEachWriteOfANewRecord moves the point on by one each round.
 */
#include "testsupport/archive/KilledSave.h"

#include "core/TextFiles.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <gtest/gtest.h>

namespace testsupport {

ChildRun RunChildTest(const QString& testFilter, int killAfter,
                      const std::vector<std::pair<QString, QString>>& environment) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : environment) env.insert(name, value);
  // Inserted after the caller's variables, so this kill point replaces one they may carry.
  env.insert(QString::fromLatin1(kKillAfterVariable), QString::number(killAfter));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testFilter});
  ChildRun run;
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished();
    run.exitCode = -1;
    run.output = "the child test did not end within two minutes";
    return run;
  }
  run.output = child.readAll();
  run.killed = child.exitStatus() == QProcess::CrashExit;
  // QProcess gives no valid exit code after a crash exit, so 0 stands in.
  run.exitCode = run.killed ? 0 : child.exitCode();
  return run;
}

int KillEachWriteOfANewRecord(const QString& childFilter, const QString& archiveVariable,
                              const std::vector<std::pair<QString, QString>>& environment,
                              const std::function<void(archive::Connection&)>& seed,
                              const std::function<StoredRecords(archive::Connection&)>& stored, int rounds) {
  bool finished = false;
  int killed = 0;
  // A save of three row changes is killed in rounds 1 to 3 and ends by itself in round 4, so 3 is
  // returned. With 20 rounds a save may make at most 19 changes.
  for (int killAfter = 1; killAfter <= rounds && !finished; ++killAfter) {
    TempArchive archive;
    if (seed) seed(archive.connection());
    std::vector<std::pair<QString, QString>> childEnvironment = environment;
    childEnvironment.emplace_back(archiveVariable, archive.connectionString());
    const ChildRun child = RunChildTest(childFilter, killAfter, childEnvironment);
    const StoredRecords records = stored(archive.connection());
    if (child.killed) {
      ++killed;
      EXPECT_EQ(records.all, records.whole) << "killed after row change " << killAfter;
    } else {
      EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
      EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
      EXPECT_EQ(records.whole, 1) << "the save ran to its end";
      EXPECT_EQ(records.all, 1);
      finished = true;
    }
  }
  EXPECT_TRUE(finished) << "the save did not end within " << rounds << " row changes";
  return killed;
}

KillAtRowChange::KillAtRowChange(archive::Connection& connection) : connection_(connection) {
  const int killAfter = qEnvironmentVariableIntValue(kKillAfterVariable);
  connection_.setRowChangeObserver([this, killAfter] {
    // Without the variable killAfter is 0, and the count is already 1 at its first comparison, so
    // it never matches.
    if (++changes_ == killAfter) std::raise(SIGKILL);
  });
}

// The observer holds this object's address, so it must go first; the connection has to outlive the
// object.
KillAtRowChange::~KillAtRowChange() { connection_.setRowChangeObserver({}); }

KillAtWrite::KillAtWrite(std::vector<archive::Connection*> connections)
    : connections_(std::move(connections)), killAfter_(qEnvironmentVariableIntValue(kKillAfterVariable)) {
  // Both kinds of observer feed the one counter, so kill points follow the order in which rows and
  // files are written.
  for (archive::Connection* c : connections_) c->setRowChangeObserver([this] { counted(); });
  core::SetStagedFileObserver([this] { counted(); });
}

KillAtWrite::~KillAtWrite() {
  core::SetStagedFileObserver({});
  for (archive::Connection* c : connections_) c->setRowChangeObserver({});
}

void KillAtWrite::counted() {
  if (++writes_ == killAfter_) std::raise(SIGKILL);
}

}  // namespace testsupport
