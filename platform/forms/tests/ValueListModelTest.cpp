// The values of a column read on demand: in order, a page at a time as the
// list asks, a tail sharing the rows, and no read left open between pages.
#include "platform/forms/ValueListModel.h"

#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class ValueListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file(QStringLiteral("archivio.mdb"));
    archive::createEmptyArchive(path);
    connection.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    connection.execute(QStringLiteral("CREATE TABLE Voci (Id COUNTER PRIMARY KEY, Nome TEXT(20), Data DATETIME)"));
    archive::TransactionGuard rows(connection);
    // 1,000 names, each twice, in no order, and a null.
    for (int i = 0; i < 2000; ++i)
      connection.execute(QStringLiteral("INSERT INTO Voci (Nome, Data) VALUES ('N%1', #1/%2/2024#)")
                             .arg((i * 7919) % 1000, 4, 10, QChar(u'0'))
                             .arg(i % 28 + 1));
    connection.execute(QStringLiteral("INSERT INTO Voci (Nome) VALUES (Null)"));
    rows.commit();
  }
  forms::ValueListModel::Pages pages(const QString& column, int* opened = nullptr) {
    return forms::ValueListModel::distinctValues(
        column, [this, opened](const QString& head, const QString& tail, const QVariantList& values) {
          if (opened) ++*opened;
          return std::make_unique<archive::RowReader>(
              connection, head + QStringLiteral(" from (select * from Voci)") + tail, values);
        });
  }
  static std::optional<QString> text(const archive::RowReader& row) { return row.text(0); }
  QStringList all() const {
    QStringList names;
    for (int i = 0; i < 1000; ++i) names << QStringLiteral("N%1").arg(i, 4, 10, QChar(u'0'));
    return names;
  }

  testsupport::TempDir dir;
  QString path;
  archive::Connection connection;
};

TEST_F(ValueListModelTest, AValuePageAtATimeInOrderAndATailSharesThem) {
  int opened = 0;
  forms::ValueListModel values(pages(QStringLiteral("Nome"), &opened), text);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(values.kind(), archive::FieldKind::String);
  ASSERT_EQ(values.rowCount(), forms::ValueListModel::kPage);
  EXPECT_EQ(values.data(values.index(0)).toString(), QStringLiteral("N0000"));
  forms::ValueListModel tail(values, 250);
  EXPECT_EQ(tail.rowCount(), 6);
  EXPECT_EQ(tail.data(tail.index(0)).toString(), QStringLiteral("N0250"));
  ASSERT_TRUE(tail.canFetchMore());
  tail.fetchMore();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(values.rowCount(), 2 * forms::ValueListModel::kPage);  // one read for both
  EXPECT_EQ(tail.rowCount(), 2 * forms::ValueListModel::kPage - 250);
  EXPECT_EQ(values.allValues(), all());
  EXPECT_EQ(tail.allValues(), all().mid(250));
  EXPECT_FALSE(values.canFetchMore());
}

// Between pages no read stays open: another workstation writes and commits
// while the list is half read.
TEST_F(ValueListModelTest, NoReadStaysOpenBetweenPages) {
  forms::ValueListModel values(pages(QStringLiteral("Nome")), text);
  archive::Connection other;
  other.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
  other.beginTransaction();
  other.execute(QStringLiteral("INSERT INTO Voci (Nome) VALUES ('N9999')"));
  EXPECT_NO_THROW(other.commit());
  EXPECT_EQ(values.allValues().size(), 1001);
}

// In a combo box the list grows as its rows are asked for, and the values
// from a chosen one on go to another box.
TEST_F(ValueListModelTest, ComboBoxesOfferTheValuesAndTheirTail) {
  QObject window;
  QComboBox from, to;
  from.setEditable(true);
  forms::offerValues(&from, new forms::ValueListModel(pages(QStringLiteral("Data")), text, &window), &window);
  EXPECT_EQ(from.count(), 28);
  EXPECT_EQ(from.completer(), nullptr);  // which would read every page at once
  EXPECT_EQ(from.itemText(0), QStringLiteral("01/01/2024"));
  EXPECT_EQ(from.currentIndex(), -1);
  forms::offerValuesFrom(&from, 26, &to, &window);
  EXPECT_EQ(to.count(), 2);
  EXPECT_EQ(to.itemText(1), QStringLiteral("28/01/2024"));
  forms::offerYesNo({&from, &to}, &window);
  EXPECT_EQ(from.count(), 2);
  EXPECT_EQ(to.itemText(0), QStringLiteral("Si"));
}

}  // namespace
