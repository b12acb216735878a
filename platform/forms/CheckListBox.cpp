/*
 * Keeps each line whole in its item's data and shows the text before the last bar, with a tick box
 * beside it. Reads and ticks go by row index, and an index out of range gives an empty line, false
 * or no change. The columns come from a wrapping list whose grid size is worked out again on each
 * resize.
 */
#include "platform/forms/CheckListBox.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace forms {

namespace {
constexpr int kLineRole = Qt::UserRole + 1;
}

// The last bar counts: "A|B|12" hides "12" and shows "A|B".
QString HiddenPart(const QString& line) {
  const qsizetype bar = line.lastIndexOf(u'|');
  return bar < 0 ? QString() : line.mid(bar + 1);
}

QString ShownPart(const QString& line) {
  const qsizetype bar = line.lastIndexOf(u'|');
  return bar < 0 ? line : line.left(bar);
}

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::ListMode);
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  layoutColumns();
}

void CheckListBox::addItem(const QString& line) {
  auto* item = new QListWidgetItem(ShownPart(line), this);
  item->setData(kLineRole, line);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
}

QString CheckListBox::item(int index) const {
  const QListWidgetItem* i = QListWidget::item(index);
  return i ? i->data(kLineRole).toString() : QString();
}

bool CheckListBox::checked(int index) const {
  const QListWidgetItem* i = QListWidget::item(index);
  return i && i->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool on) {
  if (QListWidgetItem* i = QListWidget::item(index)) i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::checkAll(bool on) {
  for (int i = 0; i < count(); ++i) setChecked(i, on);
}

int CheckListBox::checkedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i) n += checked(i) ? 1 : 0;
  return n;
}

void CheckListBox::setColumns(int columns) {
  // At least 1, as layoutColumns divides by it.
  columns_ = std::max(1, columns);
  layoutColumns();
}

void CheckListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  layoutColumns();
}

// Columns of equal width across the view: the lines run down the first
// column and on into the next.
void CheckListBox::layoutColumns() {
  // A viewport 302 pixels wide with 3 columns gives (302 - 2) / 3 = 100 each. Below 40 the width
  // stops shrinking, and fewer columns fit in view.
  const int width = std::max(40, (viewport()->width() - 2) / columns_);
  const int height = fontMetrics().height() + 6;
  setGridSize(QSize(width, height));
}

}  // namespace forms
