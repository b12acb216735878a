#pragma once
// Two workstations at once: this test program started twice as child
// processes running one test, with the environment given, both at the same
// time; each must end with exit code 0.

#include "platform/archive/Archive.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace salestest {

inline void RunTwoWorkstations(const QString& testFilter, const std::vector<std::pair<QString, QString>>& environment) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (int i = 0; i < 2; ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) env.insert(name, value);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testFilter});
    children.push_back(std::move(p));
  }
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(180000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
}

// Every column of the selection holds each of its values once, over
// `rows` rows: numbers that two workstations drew were never drawn twice.
inline void ExpectDrawnOnce(archive::Connection& connection, const QString& selection, int rows) {
  archive::Query q(&connection);
  q.setSql(selection);
  q.open();
  std::vector<QSet<int>> values(size_t(q.fieldCount()));
  for (q.first(); !q.eof(); q.next())
    for (int i = 0; i < q.fieldCount(); ++i) values[size_t(i)].insert(q.field(i).asInteger());
  EXPECT_EQ(q.recordCount(), rows);
  for (const QSet<int>& column : values) EXPECT_EQ(column.size(), rows);
}

}  // namespace salestest
