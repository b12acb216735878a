#pragma once
// The read-only grid over a dataset: a table model that reads the rows of
// the query in place (valueAt/displayTextAt/bookmarkAt), so that it costs the
// same on ten rows or a hundred thousand. Columns are bound to fields by
// name and can be set, added, removed, moved and hidden at run time; the
// grid's current row is the dataset's cursor. The title of the column the
// dataset is sorted by shows the sort arrow.

#include "platform/forms/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <chrono>
#include <functional>

class QMenu;

namespace forms {

struct GridColumn {
  QString fieldName;
  int width = 64;
  QString title;  // the field name's words when empty (fieldTitle)
  bool visible = true;
};

// The title a column takes from its field's name when none is given: the
// name's words apart, with a capital first letter ("CondizioniPagamento"
// "Condizioni Pagamento", "DataDDT" "Data DDT", "Data_Bolla_Fattura"
// "Data Bolla Fattura").
QString fieldTitle(const QString& fieldName);

// One row of the grid's dataset, for the row-colour callback.
class GridRow {
 public:
  GridRow(const archive::Query* query, int viewRow) : query_(query), row_(viewRow) {}
  int viewRow() const { return row_; }
  QVariant value(const QString& field) const;  // null when the field is unknown
  bool asBoolean(const QString& field) const;
  qint64 asInteger(const QString& field) const;
  QString text(const QString& field) const;

 private:
  const archive::Query* query_;
  int row_;
};

// The row's background, or an invalid colour for the default drawing. Rows
// with a colour are written in black.
using RowColour = std::function<QColor(const GridRow& row)>;

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(QObject* parent = nullptr);
  void setSource(DataSource* source);
  DataSource* source() const { return source_.data(); }
  void setColumns(const QList<GridColumn>& columns);
  const QList<GridColumn>& columns() const { return columns_; }
  void setRowColour(RowColour colour) {
    rowColour_ = std::move(colour);
    forgetRowColour();
  }
  // The colour of the row asked last is asked again of the callback (a
  // paint asks it of each cell of the row, for its background and its
  // text): at each paint and whenever the rows may have changed.
  void forgetRowColour() const { colouredRow_ = -1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A paged dataset (archive::Query::setPaging) reads on as the grid
  // scrolls to its last rows: a page at the first step, and at each next
  // one kStepGrowth times the pages of the step before, up to
  // kMostPagesAStep, so that a grid scrolled to its end gets there in a few
  // steps (each one laid out and painted), each step bounded: it reads no
  // further page once kStepReading has passed, however busy the machine. A step that ends
  // short of keys still to come (archive::Query::setKeysReadAsNeeded) is
  // followed by another as soon as they come. A new result starts again
  // from one.
  static constexpr int kStepGrowth = 8;
  static constexpr int kMostPagesAStep = 64;
  static constexpr std::chrono::milliseconds kStepReading{40};
  // The time a step reads for (kStepReading unless changed; max() reads
  // every page of the step whatever the time, as a test needs to count
  // them on a busy machine).
  void setStepReading(std::chrono::milliseconds within) { stepReading_ = within; }
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;

  archive::Query* query() const;

 private:
  void reload();
  void resolveFields();
  void currentRowChanged(int fieldIndex);
  void rowsAppended(int first, int count);
  QPointer<DataSource> source_;
  QList<GridColumn> columns_;
  QList<int> fieldIndexes_;
  RowColour rowColour_;
  // The row whose colour was asked last, and its colour.
  mutable int colouredRow_ = -1;
  mutable QColor rowColourShown_;
  QColor colourOf(const archive::Query* q, int row) const;
  int rows_ = 0;
  int pagesAStep_ = 1;  // of the next fetchMore
  std::chrono::milliseconds stepReading_ = kStepReading;
};

class DbGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget* parent = nullptr);

  void bind(DataSource* source);
  DataSource* dataSource() const { return model_->source(); }

  // Columns in their order on screen, with their current widths.
  QList<GridColumn> columns() const;
  void setColumns(const QList<GridColumn>& columns);
  void addColumn(const QString& field, int width = 64, const QString& title = {});
  void removeColumn(int column);
  void clearColumns() { setColumns({}); }
  int columnCount() const { return static_cast<int>(model_->columns().size()); }
  GridColumn column(int index) const { return columns().value(index); }
  // The first column bound to the field; -1 when none.
  int columnOfField(const QString& field) const;
  void setColumnVisible(int column, bool visible);
  // Hide or show again the first column bound to the field; nothing when
  // no column is bound to it.
  void hideFieldColumn(const QString& field);
  void showFieldColumn(const QString& field);

  // The selected column (the current cell's), -1 when none.
  int selectedColumn() const;
  void setSelectedColumn(int column);
  QString selectedField() const;

  void setRowColour(RowColour colour);
  // Several rows selected with Ctrl and Shift; selectedBookmarks() lists them.
  void setMultiSelect(bool on);
  QList<archive::Query::Bookmark> selectedBookmarks() const;
  void setPopupMenu(QMenu* menu);
  QMenu* popupMenu() const { return menu_; }

  GridModel* gridModel() const { return model_; }

 signals:
  void titleClick(int column);
  // A double click on a row, or Enter on the current one.
  void dblClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A grid with the focus and no row, which shows no current cell, is
  // framed in the highlight colour, so that the focus shows.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void followCursor();
  void showSortIndicator();
  void moveCursorTo(int row);
  void applyWidths(const QList<GridColumn>& columns);
  GridModel* model_;
  QMenu* menu_ = nullptr;
  bool following_ = false;
};

// The list forms' title click: sorts the query by the field, ascending when
// it has no sort or the last sort was descending, descending when the last
// sort (on whatever field) was ascending. The sort orders the whole result,
// the pages not read yet of a paged query included.
void applyTitleClickSort(archive::Query& query, const QString& field);

}  // namespace forms
