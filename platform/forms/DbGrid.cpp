/*
 * Shows a query's rows in a table view without copying them: cells, colours and bookmarks are read
 * by row number when asked for. GridModel holds the number of rows it has announced to the view,
 * and inserts an appended page or resets itself when the counts disagree. DbGrid keeps its current
 * cell and the query's cursor together in both directions, with following_ stopping one move from
 * causing the other. Grid rows count from 0 and recNo from 1, hence the +1 and -1 where they meet.
 * The model holds the columns' order and fields, the view their current widths and visibility.
 */
#include "platform/forms/DbGrid.h"

#include "platform/forms/ColumnFit.h"
#include "platform/forms/ErrorGuard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace forms {

QString fieldTitle(const QString& fieldName) {
  QString title;
  // "Data_DDTRif" becomes "Data DDT Rif": the underscore gives one space, the D after it adds
  // none, and the R gets one because it follows a capital and precedes a small letter.
  for (int i = 0; i < fieldName.size(); ++i) {
    const QChar c = fieldName[i];
    if (c == u'_') {
      // Leading and repeated underscores add no extra space; the space left by a trailing one is
      // trimmed at the end.
      if (!title.isEmpty() && !title.endsWith(u' ')) title += u' ';
      continue;
    }
    if (c.isUpper() && !title.isEmpty() && !title.endsWith(u' ')) {
      // i is at least 1 here, since title is not empty only after an earlier character was added.
      const QChar before = fieldName[i - 1];
      const bool nextLower = i + 1 < fieldName.size() && fieldName[i + 1].isLower();
      // A word starts at a capital after a small letter or a digit, and at
      // the last capital of a run followed by a small letter ("DDTRif").
      if (before.isLower() || before.isDigit() || (before.isUpper() && nextLower)) title += u' ';
    }
    title += c;
  }
  title = title.trimmed();
  if (!title.isEmpty()) title[0] = title[0].toUpper();
  return title;
}

// ---- GridRow ----

QVariant GridRow::value(const QString& field) const {
  const int index = query_->fieldIndex(field);
  return index < 0 ? QVariant() : query_->valueAt(row_, index);
}

bool GridRow::asBoolean(const QString& field) const {
  const QVariant v = value(field);
  // Read as a number, so 1, -1 and a true boolean all count as true; a null value or an unknown
  // field counts as false.
  return !v.isNull() && v.toLongLong() != 0;
}

// A null value or an unknown field gives 0, which the caller cannot tell from a stored 0.
qint64 GridRow::asInteger(const QString& field) const { return value(field).toLongLong(); }

// This is the query's display text, not the cell's: the yes/no and amount forms of shownText are
// not applied.
QString GridRow::text(const QString& field) const {
  const int index = query_->fieldIndex(field);
  return index < 0 ? QString() : query_->displayTextAt(row_, index);
}

// ---- GridModel ----

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setSource(DataSource* source) {
  // Drops every connection from the old source to this model, the lambda's below included, since
  // this is its context object.
  if (source_ != nullptr) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source != nullptr) {
    connect(source, &DataSource::dataSetChanged, this, &GridModel::reload);
    connect(source, &DataSource::recordChanged, this, &GridModel::currentRowChanged);
    connect(source, &DataSource::rowsAppended, this, &GridModel::rowsAppended);
    // A step that ran short of keys reads on once they come, so that a grid
    // scrolled to its end gets there with no more scrolling.
    connect(source, &DataSource::keysArrived, this, [this] {
      if (canFetchMore()) fetchMore();
    });
  }
  reload();
}

archive::Query* GridModel::query() const {
  // The model reaches the query only through here. A closed query counts as none, so callers test
  // for null before reading.
  return source_ != nullptr && source_->active() ? source_->dataSet() : nullptr;
}

void GridModel::setColumns(const QList<GridColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  // Done inside the reset, so that the view never asks for a cell while the indexes still belong
  // to the old columns.
  resolveFields();
  endResetModel();
}

// The row count and the field indexes must be right before endResetModel, because its signal makes
// DbGrid follow the cursor and place the sort arrow at once.
void GridModel::reload() {
  forgetRowColour();
  beginResetModel();
  pagesAStep_ = 1;
  archive::Query* q = query();
  rows_ = q != nullptr ? q->recordCount() : 0;
  resolveFields();
  endResetModel();
}

void GridModel::resolveFields() {
  fieldIndexes_.clear();
  archive::Query* q = query();
  // The indexes are kept to spare a search by name for each cell, so they must be resolved again
  // whenever the columns or the dataset change. An unknown field gets -1 and its column stays
  // empty.
  for (const GridColumn& c : columns_) fieldIndexes_ << (q != nullptr ? q->fieldIndex(c.fieldName) : -1);
}

// The whole row is announced whichever field changed, since the colour callback may read any of
// them.
void GridModel::currentRowChanged(int) {
  forgetRowColour();
  archive::Query* q = query();
  if (q == nullptr) return;
  const int count = q->recordCount();
  if (count != rows_) {
    // An appended row not yet in the view: the rows are read again.
    reload();
    return;
  }
  // With no current record recNo is not positive, so row is negative and nothing is announced.
  const int row = q->recNo() - 1;
  if (row >= 0 && row < rows_ && !columns_.isEmpty())
    emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

bool GridModel::canFetchMore(const QModelIndex& parent) const {
  const archive::Query* q = query();
  return !parent.isValid() && q != nullptr && q->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
  archive::Query* q = query();
  if (parent.isValid() || q == nullptr) return;
  const int pages = pagesAStep_;
  // Successive steps read 1, 8, 64 and then 64 pages. The size is raised before the read because
  // the read may lead to reload(), which sets it back to 1; raising it afterwards would undo that.
  pagesAStep_ = std::min(kStepGrowth * pagesAStep_, kMostPagesAStep);
  guarded([q, pages, within = stepReading_] { q->fetchMore(pages, within); });
}

void GridModel::rowsAppended(int first, int count) {
  forgetRowColour();
  // An insertion is right only when the page joins the announced rows without a gap. With 100
  // rows, first 100 and count 50 insert rows 100 to 149; first 120 reloads instead.
  if (first != rows_ || count <= 0) {
    reload();
    return;
  }
  beginInsertRows({}, first, first + count - 1);
  rows_ += count;
  endInsertRows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  archive::Query* q = query();
  if (q == nullptr || !index.isValid() || index.row() >= rows_) return {};
  // A column without a resolved index counts as unknown rather than reading past the list.
  const int field = fieldIndexes_.value(index.column(), -1);
  switch (role) {
    case Qt::DisplayRole:
      return field < 0 ? QVariant() : QVariant(shownText(*q, index.row(), field));
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      if (!rowColour_) return {};
      const QColor colour = colourOf(q, index.row());
      // An invalid colour leaves both background and text to the default drawing.
      if (!colour.isValid()) return {};
      if (role == Qt::BackgroundRole) return QVariant(colour);
      // Black on a light colour, white on a dark one (red, magenta, blue),
      // so that the text stays readable on every row colour.
      const double lightness = 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
      // Pure red weighs 0.299 × 255, about 76, and gets white text; yellow weighs about 226 and
      // gets black.
      return QVariant(QColor(lightness < 128 ? Qt::white : Qt::black));
    }
    case Qt::TextAlignmentRole: {
      // Alignment follows the field's kind, not the value, so a numeric column is aligned right on
      // every row, even where it holds text.
      if (field < 0 || !archive::isNumericKind(q->field(field).kind())) return {};
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

// One remembered row is enough because a paint asks for several cells of a row in turn. The
// forgotten state, -1, equals no valid row and so forces a new call. The caller must have checked
// that rowColour_ is set, since calling an empty one throws.
QColor GridModel::colourOf(const archive::Query* q, int row) const {
  if (row != colouredRow_) {
    rowColourShown_ = rowColour_(GridRow(q, row));
    colouredRow_ = row;
  }
  return rowColourShown_;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  const GridColumn& c = columns_[section];
  // A title that only repeats the field's name is shown as its words.
  return c.title.isEmpty() || c.title == c.fieldName ? fieldTitle(c.fieldName) : c.title;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  // Without the editable flag, no cell can be opened for editing.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- DbGrid ----

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  // Must come before the connections below: setModel gives the view a new selection model, and one
  // connected earlier would no longer be in use.
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Tab leaves the grid for the next control; the arrows move inside.
  setTabKeyNavigation(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);

  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  keepColumnsFitted(*this);
  // Slots run in the order they were connected, so the view has already handled the reset and
  // dropped its current cell when followCursor sets it again.
  connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::followCursor);
  connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::showSortIndicator);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    // following_ is true while the grid itself sets the current cell; other moves to a new row go
    // on to the query. A move along the same row does not raise this signal.
    if (!following_ && current.isValid()) guarded([&] { moveCursorTo(current.row()); });
  });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    emit titleClick(section);
    // The header turns its arrow on a click by itself; the arrow shows the
    // dataset's sort whether or not the click sorted it.
    showSortIndicator();
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit dblClick(); });
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    // Keep the model's order equal to the screen's: undo the header's move
    // and move the column in the model instead.
    QList<GridColumn> list = columns();
    QHeaderView* header = horizontalHeader();
    // Without the block, the move back would enter this slot again.
    const QSignalBlocker block(header);
    header->moveSection(to, from);
    // Because each earlier header move was undone, screen positions equal list positions, and from
    // and to fit the list as they are. Moving A from 0 to 2 in A, B, C gives B, C, A.
    list.move(from, to);
    setColumns(list);
    // Setting the columns resets the model and loses the current cell, so the moved column is
    // selected again afterwards.
    setSelectedColumn(to);
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // A scroll area reports this position relative to its viewport, so the viewport must do the
    // mapping.
    if (menu_ != nullptr) menu_->popup(viewport()->mapToGlobal(pos));
  });
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
  // Enter on a row does what a double click on it does.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries the keypad modifier, which is masked out so that it acts like
  // Return. With Ctrl, Shift or Alt the key goes to the base class.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
    event->accept();
    emit dblClick();
    return;
  }
  QTableView::keyPressEvent(event);
}

void DbGrid::paintEvent(QPaintEvent* event) {
  model_->forgetRowColour();
  QTableView::paintEvent(event);
  if (!hasFocus() || model_->rowCount() > 0) return;
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // Drawn after the base class so that it lies on top. The inset of 1 keeps the whole width of the
  // 2-pixel pen inside the viewport.
  painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void DbGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // The frame of an empty grid depends on the focus, so it needs a repaint here to appear and
  // another on focus loss to go.
  viewport()->update();
}

void DbGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

void DbGrid::bind(DataSource* source) {
  // Drops only the grid's own connection; the model is a separate receiver and drops its own in
  // setSource.
  if (model_->source() != nullptr) disconnect(model_->source(), nullptr, this, nullptr);
  model_->setSource(source);
  if (source != nullptr) connect(source, &DataSource::cursorMoved, this, &DbGrid::followCursor);
  followCursor();
}

QList<GridColumn> DbGrid::columns() const {
  QList<GridColumn> list = model_->columns();
  for (int i = 0; i < list.size(); ++i) {
    list[i].visible = !isColumnHidden(i);
    // A hidden column reports width 0, so the width stored in the model is kept for it and
    // survives until it is shown again.
    if (list[i].visible) list[i].width = columnWidth(i);
  }
  return list;
}

void DbGrid::setColumns(const QList<GridColumn>& columns) {
  // The model comes first, because widths and visibility can be set only on columns that the view
  // already has.
  model_->setColumns(columns);
  applyWidths(columns);
}

void DbGrid::applyWidths(const QList<GridColumn>& columns) {
  for (int i = 0; i < columns.size(); ++i) {
    // The width is set before hiding: the header remembers a hidden section's size and gives it
    // back when it is shown.
    setColumnWidth(i, columns[i].width);
    setColumnHidden(i, !columns[i].visible);
  }
}

void DbGrid::addColumn(const QString& field, int width, const QString& title) {
  // Starting from columns() rather than the model's list carries the widths the user has set
  // through the reset.
  QList<GridColumn> list = columns();
  list.append({field, width, title, true});
  setColumns(list);
}

void DbGrid::removeColumn(int column) {
  QList<GridColumn> list = columns();
  if (column < 0 || column >= list.size()) return;
  // Read before setColumns, whose reset drops the current cell. The same position is then selected
  // again, or the last one: removing column 3 of 0 to 3 selects 2.
  const int selected = selectedColumn();
  list.removeAt(column);
  setColumns(list);
  if (!list.isEmpty()) setSelectedColumn(qMin(selected < 0 ? 0 : selected, static_cast<int>(list.size()) - 1));
}

int DbGrid::columnOfField(const QString& field) const {
  const QList<GridColumn>& list = model_->columns();
  for (int i = 0; i < list.size(); ++i)
    if (list[i].fieldName.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DbGrid::setColumnVisible(int column, bool visible) {
  // Also takes the -1 that columnOfField gives for a field without a column, so hiding or showing
  // by field name needs no test of its own.
  if (column < 0 || column >= columnCount()) return;
  if (visible && isColumnHidden(column)) {
    setColumnHidden(column, false);
    if (columnWidth(column) <= 0) setColumnWidth(column, model_->columns()[column].width);
  } else if (!visible) {
    setColumnHidden(column, true);
  }
}

void DbGrid::hideFieldColumn(const QString& field) { setColumnVisible(columnOfField(field), false); }
void DbGrid::showFieldColumn(const QString& field) { setColumnVisible(columnOfField(field), true); }

int DbGrid::selectedColumn() const {
  const QModelIndex current = currentIndex();
  // With no current cell, as on a grid without rows, the first column counts as selected; -1 is
  // left for a grid without columns.
  if (current.isValid()) return current.column();
  return columnCount() > 0 ? 0 : -1;
}

void DbGrid::setSelectedColumn(int column) {
  if (column < 0 || column >= columnCount()) return;
  const int row = qMax(currentIndex().row(), 0);
  // With no current cell the row falls back to 0, and without the flag selecting a column would
  // move the query's cursor to its first record.
  following_ = true;
  if (model_->rowCount() > 0)
    setCurrentIndex(model_->index(row, column));
  following_ = false;
}

QString DbGrid::selectedField() const {
  const int column = selectedColumn();
  return column < 0 ? QString() : model_->columns()[column].fieldName;
}

void DbGrid::setRowColour(RowColour colour) {
  model_->setRowColour(std::move(colour));
  // Colours are asked for during painting, so a repaint shows the new ones without a model reset.
  viewport()->update();
}

void DbGrid::setMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Whole rows are selected because selectedRows(), which selectedBookmarks() relies on, lists
  // only rows selected across all their columns.
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

QList<archive::Query::Bookmark> DbGrid::selectedBookmarks() const {
  QList<archive::Query::Bookmark> marks;
  archive::Query* q = model_->query();
  if (q == nullptr) return marks;
  QModelIndexList rows = selectionModel()->selectedRows();
  // The selection lists rows in no guaranteed order; sorting gives the bookmarks in the order on
  // screen.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& i : rows) marks << q->bookmarkAt(i.row());
  return marks;
}

// The grid does not take ownership: the menu must stay alive while it is set here, or be replaced
// with null first.
void DbGrid::setPopupMenu(QMenu* menu) { menu_ = menu; }

void DbGrid::moveCursorTo(int row) {
  archive::Query* q = model_->query();
  // Skips the query when its cursor is already there, so that selecting the current record again
  // is no cursor move.
  if (q == nullptr || q->recNo() == row + 1) return;
  q->setRecNo(row + 1);
}

void DbGrid::followCursor() {
  archive::Query* q = model_->query();
  if (q == nullptr || q->recNo() <= 0 || columnCount() == 0) return;
  const int row = q->recNo() - 1;
  // The cursor may stand on a row the model has not announced yet, and that row has no cell to
  // select.
  if (row >= model_->rowCount()) return;
  // Stays in the current column, or moves right past hidden ones, stopping at the last column even
  // if that is hidden.
  int column = currentIndex().isValid() ? currentIndex().column() : 0;
  while (column < columnCount() - 1 && isColumnHidden(column)) ++column;
  following_ = true;
  const QModelIndex target = model_->index(row, column);
  // With several rows selectable, setCurrentIndex would replace the user's selection with this one
  // row; NoUpdate moves only the current cell.
  if (selectionMode() == QAbstractItemView::ExtendedSelection)
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  else
    setCurrentIndex(target);
  following_ = false;
  scrollTo(target);
}

void DbGrid::showSortIndicator() {
  // The first field of the dataset's sort ("Field ASC|DESC, ..."): its
  // column's title shows the arrow; no arrow when no column shows it.
  archive::Query* q = model_->query();
  // For "[DataDDT] DESC, Numero" this keeps "[DataDDT] DESC"; the brackets are then removed, and
  // the arrow goes descending on the column of DataDDT.
  const QString first = q != nullptr ? q->sort().section(u',', 0, 0).trimmed() : QString();
  const QStringList words = first.split(u' ', Qt::SkipEmptyParts);
  QString field = words.isEmpty() ? QString() : words.first();
  if (field.startsWith(u'[') && field.endsWith(u']')) field = field.mid(1, field.size() - 2);
  const int column = field.isEmpty() ? -1 : columnOfField(field);
  const bool descending = words.size() > 1 && words.last().compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
  horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void applyTitleClickSort(archive::Query& query, const QString& field) {
  const QString current = query.sort();
  QString direction = QStringLiteral(" ASC");
  // "DESC" ends in "ESC", so three characters are enough to tell the directions apart. After "Data
  // ASC" a click on Numero sorts by "Numero DESC", and the next click on any title sorts
  // ascending.
  if (!current.isEmpty() && current.right(3) == QStringLiteral("ASC")) direction = QStringLiteral(" DESC");
  query.sortResult(field + direction);
}

}  // namespace forms
