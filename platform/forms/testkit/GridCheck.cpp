/*
 * Compares column widths with the wider of the title and the row texts in view, for visible grids
 * that have a model. Text is measured bare, without cell margins, so a column passes once its text
 * alone fits. A grid with no spare width is left before any text is measured.
 */
#include "platform/forms/testkit/GridCheck.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace forms::testkit {

namespace {

int titleWidth(const QTableView& view, int column) {
  if (view.horizontalHeader()->isHidden()) return 0;
  return view.horizontalHeader()->fontMetrics().horizontalAdvance(
      view.model()->headerData(column, Qt::Horizontal).toString());
}

int rowsWidth(const QTableView& view, int column) {
  int widest = 0;
  const int first = qMax(0, view.rowAt(0));
  int last = view.rowAt(view.viewport()->height() - 1);
  // rowAt gives -1 when the rows end above the bottom edge, so the model's last row stands in;
  // with no rows last stays -1 and the width is 0.
  if (last < 0) last = view.model()->rowCount() - 1;
  for (int row = first; row <= last; ++row)
    widest = qMax(widest, view.fontMetrics().horizontalAdvance(view.model()->index(row, column).data().toString()));
  return widest;
}

}  // namespace

QStringList crampedColumns(const QWidget& window) {
  QStringList cramped;
  for (const QTableView* view : window.findChildren<QTableView*>()) {
    if (!view->isVisible() || view->model() == nullptr) continue;
    const int columns = view->model()->columnCount();
    // Columns of 395 in a viewport of 400 leave 5, and the grid is skipped.
    int used = 0;
    for (int c = 0; c < columns; ++c)
      if (!view->isColumnHidden(c)) used += view->columnWidth(c);
    // A few pixels left over are no room for a column to grow into.
    if (view->viewport()->width() - used < 8) continue;
    for (int c = 0; c < columns; ++c) {
      const int width = view->columnWidth(c);
      if (view->isColumnHidden(c) || width < view->fontMetrics().averageCharWidth()) continue;
      const int text = qMax(titleWidth(*view, c), rowsWidth(*view, c));
      if (width < text)
        cramped << QStringLiteral("%1: %2 (%3 < %4)")
                       .arg(view->objectName(), view->model()->headerData(c, Qt::Horizontal).toString())
                       .arg(width)
                       .arg(text);
    }
  }
  return cramped;
}

}  // namespace forms::testkit
