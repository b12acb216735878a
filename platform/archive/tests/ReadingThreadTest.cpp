// Reads off the window's thread: a read under way stops when its owner no
// longer wants it, whether running or waiting for another workstation, the
// thread reads on for the others, and ending the thread mid-read leaves no
// connection to the archive.
#include "platform/archive/ReadingThread.h"
#include "platform/archive/tests/QueryTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QThread>
#include <atomic>
#include <sqlite3.h>

using namespace archive;
using archivetest::ArchiveTest;

namespace {

class ReadingThreadTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    TransactionGuard rows(*db);
    for (int i = 0; i < 500; ++i)
      Execute(*db, QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES (?)"), {QStringLiteral("C%1").arg(i)});
    rows.commit();
  }
  // A read that runs for hours unless stopped: its outcome goes to `failed`
  // once it ends, `started` once it runs.
  static ReadingThread::Read endless(std::atomic<bool>& started, std::atomic<int>& failed) {
    return [&started, &failed](Connection& connection) {
      started = true;
      try {
        RowReader reader(connection, QStringLiteral("select count(*) from Categorie as a, Categorie as b, "
                                                    "Categorie as c, Categorie as d"));
        reader.next();
        failed = 0;
      } catch (const ArchiveError&) {
        failed = 1;
      }
    };
  }
  static void waitFor(const std::atomic<bool>& flag) {
    while (!flag) QThread::msleep(1);
  }
  int openOnTheArchive() const { return testsupport::OpenDescriptorsOn(archivePath); }
  QString connectionText() const { return archivetest::connectionString(archivePath, workgroupPath); }
};

TEST_F(ReadingThreadTest, AStopEndsItsOwnersReadsAndTheThreadReadsOnForTheOthers) {
  ReadingThread thread(connectionText());
  const int owner = 0, other = 0;
  std::atomic<bool> started = false;
  std::atomic<int> failed = -1;
  std::atomic<bool> queuedRan = false;
  std::atomic<qint64> counted = -1;
  thread.run(&owner, endless(started, failed));
  thread.run(&owner, [&queuedRan](Connection&) { queuedRan = true; });
  thread.run(&other, [&counted](Connection& connection) {
    counted = FirstValue(connection, QStringLiteral("select count(*) from Categorie")).toLongLong();
  });
  waitFor(started);
  thread.stop(&owner);
  EXPECT_EQ(failed, 1);  // stopped inside its statement
  std::atomic<bool> last = false;
  thread.run(&owner, [&last](Connection&) { last = true; });
  waitFor(last);
  EXPECT_FALSE(queuedRan);   // dropped by the stop
  EXPECT_EQ(counted, 500);   // another owner's read, run in full after it
}

// The thread's connection only reads, whatever the statement.
TEST_F(ReadingThreadTest, ItsConnectionOnlyReads) {
  ReadingThread thread(connectionText());
  std::atomic<bool> refused = false, done = false;
  thread.run(this, [&](Connection& connection) {
    try {
      connection.execute(QStringLiteral("DELETE FROM Categorie"));
    } catch (const ArchiveError&) {
      refused = true;
    }
    done = true;
  });
  waitFor(done);
  EXPECT_TRUE(refused);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("select count(*) from Categorie")).toInt(), 500);
}

// Ending the thread while a read runs, or while it waits for another
// workstation that holds the archive past the busy wait, stops the read and
// closes the connection, and the read's own state goes with it.
TEST_F(ReadingThreadTest, EndingMidReadLeavesNoConnectionOnTheArchive) {
  const int before = openOnTheArchive();
  ASSERT_GT(before, 0);  // the fixture's connection: the count sees them
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "another workstation holding the archive" : "a long read");
    sqlite3* workstation = nullptr;
    ASSERT_EQ(sqlite3_open_v2(archivePath.toUtf8().constData(), &workstation, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const int withWorkstation = openOnTheArchive();
    std::atomic<bool> opened = false, started = false;
    std::atomic<int> failed = -1;
    auto state = std::make_shared<int>(0);
    {
      ReadingThread thread(connectionText());
      thread.run(this, [&opened](Connection&) { opened = true; });
      waitFor(opened);
      EXPECT_GT(openOnTheArchive(), withWorkstation);
      // The workstation takes the archive once the thread's connection is
      // open: the read waits for it.
      if (held) {
        ASSERT_EQ(sqlite3_exec(workstation, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
      }
      thread.run(this, [read = endless(started, failed), state](Connection& connection) { read(connection); });
      waitFor(started);
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(state.use_count(), 1);
    // The engine keeps a closed file open while another connection of the
    // process holds a lock on it: the count once the workstation goes.
    sqlite3_close(workstation);
    EXPECT_EQ(openOnTheArchive(), before);
  }
}

}  // namespace
