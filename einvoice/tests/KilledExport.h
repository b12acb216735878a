#pragma once
// An electronic-invoice export killed before each of its writes in turn
// (the test program started again on a child test, testsupport's
// KilledSave.h), and the export folder as the exchange system's sender sees
// it after the next start: exactly the files the archive records, each whole
// under the progressive its name carries, none above the firm's counter,
// the file sent before a re-export as it was, nothing staged.

#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/KilledSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace einvoicetest {

// The names of the folder's files, hidden ones included, sorted.
inline QStringList FolderNames(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  names.sort();
  return names;
}

// The ProgressivoInvio of a whole FatturaPA file; -1 when the file does not
// read as one.
inline int ProgressiveInFile(const QString& path) {
  pugi::xml_document xml;
  if (!xml.load_file(QFile::encodeName(path).constData())) return -1;
  const pugi::xml_node node = xml.select_node("//ProgressivoInvio").node();
  return node ? QString::fromUtf8(node.child_value()).toInt() : -1;
}

// The progressive a file's name carries: "IT01234567890_00008.xml" gives 8.
inline int ProgressiveOfName(const QString& name) {
  return QFileInfo(name).completeBaseName().section(QLatin1Char('_'), -1).toInt();
}

// "IT01234567890_00008.xml": the company of the tests' exports.
inline QString FileNameOf(int progressive) {
  return QStringLiteral("IT01234567890_%1.xml").arg(progressive, 5, 10, QLatin1Char('0'));
}

// The folder holds exactly the files `recorded` names, each under its
// progressive and none above `counter`; the file `sentName`, when given,
// holds `sentBytes` still.
inline void ExpectExactlyTheRecordedFiles(const QString& folder, QStringList recorded, int counter,
                                          const QString& sentName = {}, const QByteArray& sentBytes = {}) {
  recorded.removeDuplicates();
  recorded.sort();
  const QStringList names = FolderNames(folder);
  EXPECT_EQ(names, recorded);
  for (const QString& name : names) {
    EXPECT_EQ(ProgressiveInFile(QDir(folder).filePath(name)), ProgressiveOfName(name)) << name.toStdString();
    EXPECT_GE(counter, ProgressiveOfName(name)) << name.toStdString();
  }
  if (sentName.isEmpty()) return;
  QFile sent(QDir(folder).filePath(sentName));
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  EXPECT_EQ(sent.readAll(), sentBytes);
}

// The child started by `child` (which sets the state up first) killed at
// the first write, the second and so on until a run ends without a kill;
// after each run `recorded` says whether the archive records the export,
// and `afterwards` looks at what the next start leaves. A run goes to its
// end, and the kills fall at least three times before the commit (the
// staging row, the file staged, the mark) and twice after it (the file
// taking its name, the staging row going).
inline void KillAtEachWrite(const std::function<testsupport::ChildRun(int killAfter)>& child,
                            const std::function<bool()>& recorded,
                            const std::function<void(bool recorded)>& afterwards) {
  int beforeCommit = 0, afterCommit = 0;
  bool finished = false;
  for (int killAfter = 1; killAfter <= 30 && !finished; ++killAfter) {
    SCOPED_TRACE("write " + std::to_string(killAfter));
    const testsupport::ChildRun run = child(killAfter);
    if (!run.killed) {
      if (run.exitCode != 0 || !run.output.contains("[  PASSED  ] 1 test")) {
        ADD_FAILURE() << run.output.toStdString();
        return;
      }
      finished = true;
    }
    const bool done = recorded();
    if (run.killed) ++(done ? afterCommit : beforeCommit);
    afterwards(done);
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(beforeCommit, 3);
  EXPECT_GE(afterCommit, 2);
}

// The ways a user stops a re-export at one of their answers: the question
// refused, the dialog cancelled, the file already at the proposed path
// (which the case puts there first, `fileThere`) kept.
struct ReExportStop {
  const char* stop;
  std::function<void(forms::testkit::ScriptedPrompter&)> answers;
  bool fileThere;
};
inline std::vector<ReExportStop> ReExportStops(const QString& proposedPath) {
  using forms::testkit::ScriptedPrompter;
  return {
      {"question refused", [](ScriptedPrompter& p) { p.answerNo(); }, false},
      {"dialog cancelled", [](ScriptedPrompter& p) { p.answerYes(); p.answerFile(QString()); }, false},
      {"file kept",
       [proposedPath](ScriptedPrompter& p) {
         p.answerYes();
         p.answerFile(proposedPath);
         p.answerNo();
       },
       true},
  };
}

}  // namespace einvoicetest
