#include "testsupport/archive/KilledSave.h"

#include "core/TextFiles.h"
#include "platform/archive/Archive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

namespace testsupport {

ChildRun RunChildTest(const QString& testFilter, int killAfter,
                      const std::vector<std::pair<QString, QString>>& environment) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : environment) env.insert(name, value);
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
  run.exitCode = run.killed ? 0 : child.exitCode();
  return run;
}

KillAtRowChange::KillAtRowChange(archive::Connection& connection) : connection_(connection) {
  const int killAfter = qEnvironmentVariableIntValue(kKillAfterVariable);
  connection_.setRowChangeObserver([this, killAfter] {
    if (++changes_ == killAfter) std::raise(SIGKILL);
  });
}

KillAtRowChange::~KillAtRowChange() { connection_.setRowChangeObserver({}); }

KillAtWrite::KillAtWrite(std::vector<archive::Connection*> connections)
    : connections_(std::move(connections)), killAfter_(qEnvironmentVariableIntValue(kKillAfterVariable)) {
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
