#include "platform/forms/FileDialogs.h"

#include "platform/regional/Regional.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace forms {

namespace {

// The columns of the file list.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// The room of a title's sort arrow and margins.
constexpr int kTitleRoom = 28;

// The file list's sizes, kinds and dates in the Italian profile; the file
// system model itself writes them in the system's locale, and its kinds
// ("Folder", "txt File") are texts Qt's Italian catalogue does not have.
class ItalianFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn)
      return regional::locale().toString(files->lastModified(source), QLocale::ShortFormat);
    if (index.column() == kSizeColumn && !files->isDir(source))
      return regional::locale().formattedDataSize(files->size(source));
    if (index.column() == kTypeColumn) {
      if (files->isDir(source)) return QStringLiteral("Cartella");
      const QString suffix = files->fileInfo(source).suffix();
      return suffix.isEmpty() ? QStringLiteral("File") : QStringLiteral("File %1").arg(suffix);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void speakItalian(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new ItalianFileList(&dialog));
  for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
    QHeaderView* header = view->header();
    const QFontMetrics metrics(header->font());
    QAbstractItemModel* model = view->model();
    if (model == nullptr) continue;
    for (int column = 0; column < header->count(); ++column) {
      const int title = metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) + kTitleRoom;
      if (header->sectionSize(column) < title) header->resizeSection(column, title);
    }
  }
}

}  // namespace forms
