#include "platform/forms/ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <vector>

namespace forms {

namespace {

// The width the texts of the rows in view take in the column, with the
// margins the cells draw them in.
int rowsTextWidth(const QTableView& view, int column) {
  const QAbstractItemModel* model = view.model();
  const int rows = model->rowCount();
  if (rows == 0) return 0;
  int first = view.rowAt(0);
  if (first < 0) first = 0;
  int last = view.rowAt(view.viewport()->height() - 1);
  if (last < 0) last = rows - 1;
  last = qMin(last, first + 200);
  const QFontMetrics metrics = view.fontMetrics();
  int widest = 0;
  for (int row = first; row <= last; ++row)
    widest = qMax(widest, metrics.horizontalAdvance(model->index(row, column).data().toString()));
  if (widest == 0) return 0;
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return widest + 2 * margin + 2;
}

}  // namespace

void fitColumnsToRoom(QTableView& view) {
  QAbstractItemModel* model = view.model();
  if (model == nullptr || !view.isVisible()) return;
  QHeaderView* header = view.horizontalHeader();
  const int columns = model->columnCount();
  // Every title shows whole, with or without room: past the free width the
  // grid scrolls.
  if (!header->isHidden())
    for (int c = 0; c < columns; ++c) {
      const int width = view.columnWidth(c);
      if (view.isColumnHidden(c) || width < view.fontMetrics().averageCharWidth()) continue;
      if (width < header->sectionSizeHint(c)) view.setColumnWidth(c, header->sectionSizeHint(c));
    }
  int used = 0;
  std::vector<int> wants(static_cast<size_t>(columns), 0);
  long long wanted = 0;
  for (int c = 0; c < columns; ++c) {
    if (view.isColumnHidden(c)) continue;
    const int width = view.columnWidth(c);
    used += width;
    // A column narrower than one letter holds a key the window keeps out
    // of sight: it stays as it is.
    if (width < view.fontMetrics().averageCharWidth()) continue;
    int want = rowsTextWidth(view, c);
    if (!header->isHidden()) want = qMax(want, header->sectionSizeHint(c));
    wants[static_cast<size_t>(c)] = qMax(0, want - width);
    wanted += wants[static_cast<size_t>(c)];
  }
  const int room = view.viewport()->width() - used;
  if (wanted == 0 || room <= 0) return;
  for (int c = 0; c < columns; ++c) {
    const int want = wants[static_cast<size_t>(c)];
    if (want == 0) continue;
    const int grow = wanted <= room ? want : static_cast<int>(static_cast<long long>(want) * room / wanted);
    if (grow > 0) view.setColumnWidth(c, view.columnWidth(c) + grow);
  }
}

namespace {

// Watches one view and fits its columns once after a burst of changes.
class ColumnFitter : public QObject {
 public:
  explicit ColumnFitter(QTableView& view) : QObject(&view), view_(&view), watched_(&view) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (view_) fitColumnsToRoom(*view_);
    });
    view.installEventFilter(this);
    QAbstractItemModel* model = view.model();
    if (model == nullptr) return;
    const auto later = [this] { timer_.start(); };
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::layoutChanged, this, later);
    // Rows added below those in view (a page read as the grid scrolls)
    // change no text the columns are fitted to.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
      if (!view_) return;
      const int lastShown = view_->rowAt(view_->viewport()->height() - 1);
      if (lastShown < 0 || first <= lastShown) timer_.start();
    });
    connect(model, &QAbstractItemModel::columnsInserted, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    connect(model, &QAbstractItemModel::headerDataChanged, this, later);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared as the object it watches: the events of the view's own
    // destruction come when it is no table view any more.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && watched == watched_) timer_.start();
    return false;
  }

 private:
  QPointer<QTableView> view_;
  const QObject* const watched_;
  QTimer timer_;
};

}  // namespace

void keepColumnsFitted(QTableView& view) { new ColumnFitter(view); }

}  // namespace forms
