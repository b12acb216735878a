// The file dialog's list in the program's Italian whatever the system's
// locale: the date and the size of a file in the Italian profile, and every
// column title whole.
#include "platform/forms/FileDialogs.h"
#include "platform/regional/Regional.h"
#include "testsupport/TestSupport.h"

#include <QAbstractProxyModel>
#include <QFile>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(FileDialogs, ListTheFilesInItalianWithWholeTitles) {
  testsupport::TempDir folder;
  folder.write(QStringLiteral("distinta.txt"), QByteArray(2048, 'x'));
  const QDateTime when(QDate(2024, 3, 5), QTime(9, 30));
  {
    QFile file(folder.file(QStringLiteral("distinta.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  }
  QFileDialog dialog(nullptr, QStringLiteral("Apri"), folder.path());
  forms::speakItalian(dialog);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  QAbstractProxyModel* list = dialog.proxyModel();
  ASSERT_NE(list, nullptr);
  dialog.show();
  QModelIndex root;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    root = list->mapFromSource(static_cast<QFileSystemModel*>(list->sourceModel())->index(folder.path()));
    return root.isValid() && list->rowCount(root) == 1;
  }, 5000));
  const QModelIndex file = list->index(0, 0, root);
  EXPECT_EQ(file.data().toString(), QStringLiteral("distinta.txt"));
  EXPECT_EQ(list->index(0, 3, root).data().toString(), regional::locale().toString(when, QLocale::ShortFormat));
  EXPECT_EQ(list->index(0, 1, root).data().toString(), regional::locale().formattedDataSize(2048));
  for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
    QHeaderView* header = view->header();
    for (int column = 0; column < header->count(); ++column) {
      const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
      EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
  }
  dialog.close();
}

}  // namespace
