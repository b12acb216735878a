/*
 * Stores a grid's columns as three parallel lists in one row per computer and grid, and rebuilds
 * the columns from them. AttachGridLayoutMenu connects the two directions to a popup menu and
 * applies the stored layout once; LoadGridLayout falls back on SaveGridLayout when the row is
 * absent or unusable. The calls work through a layouts query handed in by the caller and move its
 * filter and current row, so each sets the filter it needs and code that shares the query must not
 * count on its position.
 */
#include "core/GridLayouts.h"

#include "core/SqlText.h"
#include "core/TextUtils.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ErrorGuard.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

namespace core {

namespace {

const QString kStorageColumnField = QStringLiteral("Giacenza");
const QString kStorageDelegateName = QStringLiteral("storageColumnDelegate");

// Paints every cell of one column in the storage colour.
class StorageColumnDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which fills the option from the model and could otherwise put the
    // model's own background over this colour.
    option->backgroundBrush = kStorageColumnColour;
  }
};

QString layoutFilter(const QString& computerName, const QString& gridKey) {
  return QStringLiteral("NomeComputer = '") + QuoteSql(computerName) + QStringLiteral("' and NomeGriglia = '") +
         QuoteSql(gridKey) + QStringLiteral("'");
}

struct LayoutLists {
  QString fields;
  QString widths;
  QString titles;
};

// The three lists must stay in step, since columnsOf() pairs them by index. Columns Data (80 wide)
// and Importo (60) give "Data|Importo|" and "80|60|"; a column without a title stores its field
// name instead.
LayoutLists listsOf(const QList<forms::GridColumn>& columns) {
  LayoutLists lists;
  for (const forms::GridColumn& c : columns) {
    lists.widths += QString::number(c.width) + kGridListSeparator;
    lists.fields += c.fieldName + kGridListSeparator;
    lists.titles += (c.title.isEmpty() ? c.fieldName : c.title) + kGridListSeparator;
  }
  return lists;
}

// The columns a stored set describes; nothing when a width is not a number.
std::optional<QList<forms::GridColumn>> columnsOf(const LayoutLists& lists) {
  QList<forms::GridColumn> columns;
  const QStringList fields = Fields(lists.fields, kGridListSeparator);
  const QStringList widths = Fields(lists.widths, kGridListSeparator);
  const QStringList titles = Fields(lists.titles, kGridListSeparator);
  // The field list decides how many columns there are. A missing or non-numeric width refuses the
  // whole set, while a missing title only leaves that title empty.
  for (qsizetype n = 0; n < fields.size(); ++n) {
    bool ok = false;
    const int width = n < widths.size() ? widths[n].trimmed().toInt(&ok) : 0;
    if (!ok) return std::nullopt;
    columns.append({fields[n], width, n < titles.size() ? titles[n] : QString(), true});
  }
  return columns;
}

void markStorageColumn(forms::DbGrid& grid, int previousCount, bool mark) {
  // Found by its name: a class of no meta-object of its own would match any
  // styled delegate of the grid.
  auto* delegate = grid.findChild<QStyledItemDelegate*>(kStorageDelegateName, Qt::FindDirectChildrenOnly);
  // Covers the columns of before and after the change, so that a delegate left at an index that no
  // longer exists is cleared too: going from 8 columns to 5 still visits 5, 6 and 7.
  const int count = qMax(previousCount, grid.columnCount());
  for (int i = 0; i < count; ++i) {
    const bool marked = mark && i < grid.columnCount() && grid.column(i).fieldName == kStorageColumnField;
    // Made when first needed and owned by the grid; later calls find it by name and use it again.
    if (marked && delegate == nullptr) {
      delegate = new StorageColumnDelegate(&grid);
      delegate->setObjectName(kStorageDelegateName);
    }
    grid.setItemDelegateForColumn(i, marked ? delegate : nullptr);
  }
}

}  // namespace

void SaveGridLayout(const QString& gridKey, forms::DbGrid& grid, archive::Query& layouts, bool storeDefaults,
                    const QString& computerName) {
  const QList<forms::GridColumn> columns = grid.columns();
  if (columns.isEmpty()) return;
  layouts.setFilter(layoutFilter(computerName, gridKey));
  if (layouts.isEmpty()) {
    // The filter comes off before the append, because the new row does not match it until its
    // computer and grid names are filled in below.
    layouts.setFilter(QString());
    layouts.append();
  } else {
    layouts.edit();
  }
  try {
    const LayoutLists lists = listsOf(columns);
    layouts.fieldByName(QStringLiteral("NomeGriglia")).setAsString(gridKey);
    layouts.fieldByName(QStringLiteral("CampiUtente")).setAsString(lists.fields);
    layouts.fieldByName(QStringLiteral("WidthUtente")).setAsString(lists.widths);
    layouts.fieldByName(QStringLiteral("NomeComputer")).setAsString(computerName);
    layouts.fieldByName(QStringLiteral("CaptionUtente")).setAsString(lists.titles);
    // An ordinary save keeps the default set already stored; it is written only on request or when
    // the row has none.
    if (storeDefaults || layouts.fieldByName(QStringLiteral("CampiPredefiniti")).isNull()) {
      layouts.fieldByName(QStringLiteral("CampiPredefiniti")).setAsString(lists.fields);
      layouts.fieldByName(QStringLiteral("WidthPredefiniti")).setAsString(lists.widths);
      // LoadGridLayout compares this count with the grid's to decide whether the row still fits,
      // so it has to be written together with the default lists.
      layouts.fieldByName(QStringLiteral("TotaleCampiPredefiniti")).setAsInteger(columns.size());
      layouts.fieldByName(QStringLiteral("CaptionPredefiniti")).setAsString(lists.titles);
    }
    layouts.post();
  } catch (...) {
    // A refused row must not stay pending in the shared layouts query.
    layouts.cancel();
    layouts.setFilter(QString());
    throw;
  }
  layouts.setFilter(QString());
}

void LoadGridLayout(const QString& gridKey, forms::DbGrid& grid, archive::Query& layouts, bool useDefaults,
                    bool markStorage, const QString& computerName) {
  // Storing the design is a convenience of the first open: refused (another
  // workstation writing, a read-only copy) the window opens all the same on
  // its own columns, and a later open stores them.
  const auto storeCurrent = [&] {
    layouts.setFilter(QString());
    try {
      // Passing true stores the grid's present columns as both sets, overwriting a row that did
      // not fit.
      SaveGridLayout(gridKey, grid, layouts, true, computerName);
    } catch (const archive::ArchiveError&) {
      // SaveGridLayout cancels what fails while it fills or posts the row; this also covers an
      // error raised earlier, by its append or edit. Errors of other types still reach the caller.
      if (layouts.active() && layouts.state() != archive::DataSetState::Browse) layouts.cancel();
    }
  };
  layouts.setFilter(layoutFilter(computerName, gridKey));
  if (layouts.isEmpty()) {
    storeCurrent();
    return;
  }
  const auto text = [&](const char16_t* name) { return layouts.fieldByName(QString::fromUtf16(name)).asString(); };
  // The count compared is the default set's, since the user's may be smaller. With 8 designed
  // columns and one removed by the user, the row holds 8 and still fits a grid opened with 8; once
  // the window declares 9, the row is replaced and the user's set goes with it.
  const bool usable = layouts.fieldByName(QStringLiteral("TotaleCampiPredefiniti")).asInteger() == grid.columnCount() &&
                      !layouts.fieldByName(QStringLiteral("WidthUtente")).isNull() &&
                      !layouts.fieldByName(QStringLiteral("CampiUtente")).isNull();
  if (!usable) {
    storeCurrent();
    return;
  }
  const LayoutLists stored = useDefaults
                                 ? LayoutLists{text(u"CampiPredefiniti"), text(u"WidthPredefiniti"), text(u"CaptionPredefiniti")}
                                 : LayoutLists{text(u"CampiUtente"), text(u"WidthUtente"), text(u"CaptionUtente")};
  const std::optional<QList<forms::GridColumn>> columns = columnsOf(stored);
  if (!columns) {
    // A stored width that is not a number: the grid keeps its own columns.
    storeCurrent();
    return;
  }
  // Taken before setColumns(), which may change the count; markStorageColumn() needs the old one
  // to clear delegates.
  const int previousCount = grid.columnCount();
  grid.setColumns(*columns);
  markStorageColumn(grid, previousCount, markStorage);
}

void HideGridColumn(const QString& field, forms::DbGrid& grid) { grid.hideFieldColumn(field); }

void ShowGridColumn(const QString& field, forms::DbGrid& grid) { grid.showFieldColumn(field); }

QMenu* AttachGridLayoutMenu(forms::DbGrid& grid, const QString& gridKey, archive::Query& layouts,
                            const QString& computerName, const GridLayoutMenuOptions& options) {
  QMenu* menu = forms::popupMenu(&grid, options.menuName,
                                 {{QStringLiteral("SalvaGriglia1"), QStringLiteral("Salva Griglia")},
                                  {QStringLiteral("EliminaColonna1"), QStringLiteral("Elimina Colonna")},
                                  {QStringLiteral("ResetGriglia1"), QStringLiteral("Reset Griglia")}});
  grid.setPopupMenu(menu);
  // The menu actions run long after this function has returned, so they capture guarded pointers
  // by value: if the grid or the query has been destroyed, the pointer is null and the action does
  // nothing.
  const QPointer<forms::DbGrid> target(&grid);
  const QPointer<archive::Query> store(&layouts);
  const bool mark = options.markStorageColumn;
  // The columns as the window declares them, which "Reset Griglia" brings back.
  const QList<forms::GridColumn> designed = grid.columns();
  // The workstation's saved layout, applied when the grid is made (a window
  // is made when first opened, after the start-up): the first time, the
  // designed columns are stored as both sets.
  if (layouts.active() && !designed.isEmpty()) LoadGridLayout(gridKey, grid, layouts, false, mark, computerName);
  forms::on(forms::menuItem(menu, QStringLiteral("SalvaGriglia1")), &QAction::triggered, menu, [=] {
    if (target && store) SaveGridLayout(gridKey, *target, *store, false, computerName);
  });
  forms::on(forms::menuItem(menu, QStringLiteral("EliminaColonna1")), &QAction::triggered, menu, [=] {
    // Changes the grid alone; the stored row keeps the column until the layout is saved.
    if (target) target->removeColumn(target->selectedColumn());
  });
  forms::on(forms::menuItem(menu, QStringLiteral("ResetGriglia1")), &QAction::triggered, menu, [=] {
    if (!target || !store) return;
    // The designed columns were copied before the saved layout was applied, so they are not the
    // user's. If the grid had none at that time, the stored default set is loaded in their place
    // and then saved as the user's set.
    if (designed.isEmpty()) {
      LoadGridLayout(gridKey, *target, *store, true, mark, computerName);
      SaveGridLayout(gridKey, *target, *store, false, computerName);
      return;
    }
    // The old count is needed here as in LoadGridLayout: columns the user removed come back, and
    // the coloured one may move to another index.
    const int previousCount = target->columnCount();
    target->setColumns(designed);
    markStorageColumn(*target, previousCount, mark);
    // With true the default set and its count are rewritten too, so the next load finds a row that
    // fits the designed columns.
    SaveGridLayout(gridKey, *target, *store, true, computerName);
  });
  return menu;
}

}  // namespace core
