/*
 * Exercises the single-instance guard across real processes: a test starts this test program
 * again, limited to one test, and the environment tells that child whether to attempt a start or
 * to hold the lock. The child reports one line beginning "ESITO:" on its standard output, which
 * the fixture waits for and the tests compare. Parent and child use the same temporary folder, so
 * they contend for one lock. A guard takes its lock when constructed, so the block a guard lives
 * in decides how long the lock is held.
 */
#include "platform/forms/testkit/TestKit.h"
#include "masterdata/SingleInstance.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr char kChildMode[] = "VELMORA_GUARD_CHILD";
constexpr char kChildFolder[] = "VELMORA_GUARD_FOLDER";

// The second process of the tests below: this test program run again with
// only this test, told by its environment what to do. Run plainly, it skips.
TEST(SingleInstanceChild, Run) {
  const QString mode = qEnvironmentVariable(kChildMode);
  if (mode.isEmpty()) GTEST_SKIP() << "second process of the single-instance tests";
  shell::SingleInstanceGuard guard(QString::fromUtf16(shell::kSingleInstanceName), qEnvironmentVariable(kChildFolder));
  if (mode == "start") {
    forms::testkit::ScriptedPrompter prompter;
    const bool goesOn = shell::CheckSingleInstance(guard);
    std::printf("ESITO:%s|%s|%s\n", goesOn ? "avvio" : "rifiuto", qPrintable(prompter.lastText()),
                qPrintable(prompter.lastCaption()));
  } else if (mode == "hold") {
    std::printf("ESITO:%s\n", guard.state() == shell::SingleInstanceGuard::State::Acquired ? "tengo" : "no");
    // Output to a pipe is buffered, so without this flush the line would stay in the child during
    // the sleep and the parent would give up waiting for it.
    std::fflush(stdout);
    // Keeps the guard alive long enough for the parent to test against it and then kill this
    // process; the limit also ends a child nobody kills.
    QThread::sleep(60);
  }
  std::fflush(stdout);
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  QProcess* child(const QString& mode) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildMode, mode);
    env.insert(kChildFolder, folder.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.Run"});
    // From here the fixture owns the process, and TearDown kills it even when an assertion ends
    // the test early.
    children.emplace_back(p);
    return p;
  }
  // The line the child printed, once it has.
  static QString outcome(QProcess* p, bool waitForEnd = true) {
    QByteArray out;
    // The test framework prints lines of its own first and a read may stop mid-line, so both the
    // marker and a final newline are needed. Twenty seconds without output, or the end of the
    // child, leaves the loop.
    while (!out.contains("ESITO:") || !out.endsWith('\n')) {
      if (!p->waitForReadyRead(20000)) break;
      out += p->readAllStandardOutput();
    }
    if (waitForEnd) p->waitForFinished(20000);
    const qsizetype at = out.indexOf("ESITO:");
    // Skips the six characters of "ESITO:" and keeps the rest of that line: "ESITO:avvio||" gives
    // "avvio||". A child that printed no marker gives an empty string.
    return at < 0 ? QString() : QString::fromLocal8Bit(out.mid(at + 6)).section(u'\n', 0, 0);
  }
  void TearDown() override {
    for (auto& p : children) {
      p->kill();
      p->waitForFinished(5000);
    }
  }

  testsupport::TempDir folder;
  std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(SingleInstanceTest, SecondStartForTheSameUserIsRefused) {
  {
    shell::SingleInstanceGuard first(QString::fromUtf16(shell::kSingleInstanceName), folder.path());
    ASSERT_EQ(first.state(), shell::SingleInstanceGuard::State::Acquired);
    EXPECT_EQ(outcome(child("start")),
              QString::fromUtf8("rifiuto|Velmora_Spedizioni e' già in esecuzione|Messaggio di Avviso !"));
  }
  // Once the first copy has ended, a new start goes on without a message.
  EXPECT_EQ(outcome(child("start")), "avvio||");
}

TEST_F(SingleInstanceTest, ACrashedCopyLeavesNoStaleLock) {
  QProcess* holder = child("hold");
  // Does not wait for the holder's end: it sleeps with the lock taken, and it must still be
  // running for the checks that follow.
  ASSERT_EQ(outcome(holder, false), "tengo");
  {
    shell::SingleInstanceGuard second(QString::fromUtf16(shell::kSingleInstanceName), folder.path());
    EXPECT_TRUE(second.heldElsewhere());
    forms::testkit::ScriptedPrompter prompter;
    EXPECT_FALSE(shell::CheckSingleInstance(second));
    EXPECT_EQ(prompter.messages().size(), 1u);
  }
  holder->kill();  // SIGKILL: no clean-up of any kind
  holder->waitForFinished(5000);
  shell::SingleInstanceGuard after(QString::fromUtf16(shell::kSingleInstanceName), folder.path());
  EXPECT_EQ(after.state(), shell::SingleInstanceGuard::State::Acquired);
  forms::testkit::ScriptedPrompter prompter;
  EXPECT_TRUE(shell::CheckSingleInstance(after));
  EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(SingleInstanceTest, TheLockLivesInTheUsersRuntimeFolder) {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  {
    shell::SingleInstanceGuard guard("shell_tests_guard");
    EXPECT_EQ(guard.lockFilePath(), runtime + "/shell_tests_guard.lock");
    EXPECT_EQ(guard.state(), shell::SingleInstanceGuard::State::Acquired);
  }
  // Removed after the guard's block has ended, so the file is not taken from under a lock still
  // held.
  QFile::remove(runtime + "/shell_tests_guard.lock");
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockLetsTheProgramRun) {
  // The parent folders do not exist, so no lock file can be made. Unavailable is not proof of
  // another copy, which is why the check below still lets the program go on.
  shell::SingleInstanceGuard guard(QString::fromUtf16(shell::kSingleInstanceName), folder.file("manca/del/tutto"));
  EXPECT_EQ(guard.state(), shell::SingleInstanceGuard::State::Unavailable);
  forms::testkit::ScriptedPrompter prompter;
  EXPECT_TRUE(shell::CheckSingleInstance(guard));
}

}  // namespace
