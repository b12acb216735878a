#include "platform/archive/FolderLocks.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A local folder keeps the locks, and the check leaves nothing in it; a
// folder where no file can be made does not.
TEST(FolderKeepsLocks, ALocalFolderKeepsThemAndNoFileStays) {
  testsupport::TempDir folder;
  EXPECT_TRUE(archive::folderKeepsLocks(folder.path()));
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

  EXPECT_FALSE(archive::folderKeepsLocks(folder.file(QStringLiteral("manca"))));
  if (::geteuid() != 0) {  // the superuser writes in any folder
    const QString closed = folder.file(QStringLiteral("chiusa"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(archive::folderKeepsLocks(closed));
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// A folder this process can write, and one it cannot, told apart; the check
// leaves nothing behind.
TEST(FolderKeepsLocks, AFolderThatCannotBeWrittenIsToldApart) {
  testsupport::TempDir folder;
  EXPECT_TRUE(archive::folderWritable(folder.path()));
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(archive::folderWritable(folder.file(QStringLiteral("manca"))));
  if (::geteuid() != 0) {  // the superuser writes in any folder
    const QString closed = folder.file(QStringLiteral("chiusa"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(archive::folderWritable(closed));
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// The second process is forked from a program whose other threads keep
// allocating (the allocator's lock is held at the fork now and then): the
// child touches none of it, so every check ends and answers alike.
TEST(FolderKeepsLocks, AnswersWhileOtherThreadsAllocate) {
  testsupport::TempDir folder;
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int i = 0; i < 3; ++i)
    busy.emplace_back([&stop] {
      while (!stop.load()) {
        QStringList texts;
        for (int j = 0; j < 64; ++j) texts << QString::number(j).repeated(j + 1);
      }
    });
  int kept = 0;
  for (int i = 0; i < 40; ++i) kept += archive::folderKeepsLocks(folder.path()) ? 1 : 0;
  stop = true;
  for (std::thread& t : busy) t.join();
  EXPECT_EQ(kept, 40);
}

}  // namespace
