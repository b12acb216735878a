// The file dialog's list in the program's Italian whatever the system's
// locale: the date, the size and the kind of a file in the Italian profile,
// and every column title whole.
#include "platform/forms/FileDialogs.h"
#include "platform/regional/Regional.h"
#include "testsupport/TestSupport.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The folder holds a file with an extension, one without and a directory, so that each wording of
// the kind column is met; the cell texts are read through the dialog's proxy model.
TEST(FileDialogs, ListTheFilesInItalianWithWholeTitles) {
  testsupport::TempDir folder;
  folder.write(QStringLiteral("distinta.txt"), QByteArray(2048, 'x'));
  folder.write(QStringLiteral("LEGGIMI"), QByteArray("x"));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("archivi")));
  const QDateTime when(QDate(2024, 3, 5), QTime(9, 30));
  {
    QFile file(folder.file(QStringLiteral("distinta.txt")));
    // Setting a file's time needs it open, and ReadWrite opens it without truncating, so its 2048
    // bytes stay for the size check; the end of the block closes it before the dialog lists the
    // folder.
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
  // QFileSystemModel reads a folder in the background, so the three entries may come in after the
  // dialog is shown. The root is looked up again at each try, since a plain QModelIndex does not
  // outlast changes to the model.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    root = list->mapFromSource(static_cast<QFileSystemModel*>(list->sourceModel())->index(folder.path()));
    return root.isValid() && list->rowCount(root) == 3;
  }, 5000));
  // The row of each name, whatever order the list has reached.
  const auto row = [&](const QString& name) {
    for (int r = 0; r < list->rowCount(root); ++r)
      if (list->index(r, 0, root).data().toString() == name) return r;
    // No row has this number, so the ASSERT_GE on the result stops the test before a missing name
    // is used as an index.
    return -1;
  };
  const int file = row(QStringLiteral("distinta.txt"));
  ASSERT_GE(file, 0);
  // QFileSystemModel's columns are name 0, size 1, kind 2 and date 3.
  EXPECT_EQ(list->index(file, 3, root).data().toString(), regional::locale().toString(when, QLocale::ShortFormat));
  EXPECT_EQ(list->index(file, 1, root).data().toString(), regional::locale().formattedDataSize(2048));
  EXPECT_EQ(list->index(file, 2, root).data().toString(), QStringLiteral("File txt"));
  ASSERT_GE(row(QStringLiteral("LEGGIMI")), 0);
  EXPECT_EQ(list->index(row(QStringLiteral("LEGGIMI")), 2, root).data().toString(), QStringLiteral("File"));
  ASSERT_GE(row(QStringLiteral("archivi")), 0);
  EXPECT_EQ(list->index(row(QStringLiteral("archivi")), 2, root).data().toString(), QStringLiteral("Cartella"));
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
