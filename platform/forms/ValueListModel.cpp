#include "platform/forms/ValueListModel.h"

#include "platform/archive/ReadingThread.h"
#include "platform/regional/Regional.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyleOptionViewItem>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include <algorithm>

namespace forms {

namespace {

// What a read of pages gave: the rows shown, the first and the last value
// read (shown or not), whether more follow, whether it failed.
struct PagesRead {
  QStringList texts;
  QVariantList values;
  std::optional<QVariant> first;
  std::optional<QVariant> last;
  bool more = false;
  bool failed = false;
};

// Reads pages from `bound` on, on the reading thread, until one shows a row
// or the values end: pages whose values all stay out add nothing. Each
// next page starts after (or, in reverse, before) the last value read.
PagesRead readPages(archive::Connection& connection, const ValueListModel::Pages& pages,
                    const ValueListModel::TextOf& textOf, ValueListModel::Bound bound) {
  PagesRead read;
  try {
    do {
      int rows = 0;
      const std::unique_ptr<archive::RowReader> reader = pages(connection, bound);
      read.texts.reserve(bound.rows);
      read.values.reserve(bound.rows);
      while (rows < bound.rows && reader->next()) {
        ++rows;
        read.last = reader->value(0);
        if (!read.first) read.first = read.last;
        if (std::optional<QString> text = textOf(*reader)) {
          read.texts << *text;
          read.values << *read.last;
        }
      }
      read.more = rows == bound.rows;
      if (read.more) bound.value = *read.last;
      if (bound.kind != ValueListModel::Bound::Before) bound.kind = ValueListModel::Bound::After;
    } while (read.more && read.texts.isEmpty());
  } catch (...) {
    read.failed = true;  // the archive gone, or the read stopped
  }
  return read;
}

}  // namespace

// The values read so far, shared by a list and its tails; each model hears
// when they grow, at the end or in front. Pages are read on the reading
// thread and added here, on the window's.
class ValueListModel::Source : public QObject {
  Q_OBJECT
 public:
  // The values from `start` on (from the first when none), none below `floor`.
  Source(std::shared_ptr<archive::ReadingThread> thread, Pages pages, TextOf textOf, archive::FieldKind kind,
         std::optional<QVariant> start = {}, std::optional<QVariant> floor = {})
      : thread_(std::move(thread)), pages_(std::move(pages)), textOf_(std::move(textOf)), kind_(kind),
        start_(std::move(start)), floor_(std::move(floor)), earlier_(start_.has_value()) {}
  // A read under way stops; nothing it read arrives.
  ~Source() override { thread_->stop(this); }

  const std::shared_ptr<archive::ReadingThread>& thread() const { return thread_; }
  const Pages& pages() const { return pages_; }
  const TextOf& textOf() const { return textOf_; }
  const QStringList& texts() const { return texts_; }
  const QVariantList& values() const { return values_; }
  const std::optional<QVariant>& floor() const { return floor_; }
  bool more() const { return more_; }
  bool earlier() const { return earlier_ && !readingEarlier_; }
  bool reading() const { return wanted_ || readingEarlier_; }
  archive::FieldKind kind() const { return kind_; }

  // Gives the next page: the one read ahead at once, else as it comes.
  void read() {
    if (!more_ || wanted_) return;
    ++asked_;
    if (ahead_) {
      PagesRead page = std::move(*ahead_);
      ahead_.reset();
      laterRead(std::move(page));
      return;
    }
    wanted_ = true;
    if (!readingLater_) readLater();
  }

  // Begins reading the page before the first value read, in front.
  void readEarlier() {
    if (!earlier()) return;
    readingEarlier_ = true;
    const Bound bound{Bound::Before, first_ ? *first_ : *start_, floor_};
    thread_->run(this, [this, pages = pages_, textOf = textOf_, bound](archive::Connection& connection) {
      PagesRead read = readPages(connection, pages, textOf, bound);
      QMetaObject::invokeMethod(this, [this, read = std::move(read)] { earlierRead(read); }, Qt::QueuedConnection);
    });
  }

  // Stops a page read ahead and not asked for, so that the reads of a list
  // moved elsewhere come first; it is read again when asked.
  void dropReadAhead() {
    if (!readingLater_ || wanted_ || readingEarlier_) return;
    thread_->stop(this);
    readingLater_ = false;
    ++generation_;
    laterRows_ = readingRows_;
  }

 signals:
  void aboutToGrow(int before, int after);
  void grew();
  void aboutToPrepend(int rows);
  void prepended(int rows);
  void laterDone();
  void earlierDone(int rows);

 private:
  void stop() { more_ = earlier_ = false; }

  // A page of the thread's: shown when it was asked for, else kept.
  void laterArrived(PagesRead&& read) {
    readingLater_ = false;
    if (!wanted_) {
      ahead_ = std::move(read);
      return;
    }
    wanted_ = false;
    laterRead(std::move(read));
  }

  // Begins reading the next page at the end.
  void readLater() {
    readingLater_ = true;
    Bound bound{Bound::First, {}, floor_, laterRows_};
    if (last_) bound = {Bound::After, *last_, floor_, laterRows_};
    else if (start_) bound = {Bound::AtOrAfter, *start_, floor_, laterRows_};
    readingRows_ = laterRows_;
    laterRows_ = std::min(2 * laterRows_, kMostRows);
    thread_->run(this, [this, pages = pages_, textOf = textOf_, bound, generation = generation_](
                           archive::Connection& connection) {
      PagesRead read = readPages(connection, pages, textOf, bound);
      QMetaObject::invokeMethod(
          this,
          [this, generation, read = std::move(read)]() mutable {
            if (generation == generation_) laterArrived(std::move(read));
          },
          Qt::QueuedConnection);
    });
  }

  void laterRead(PagesRead&& read) {
    if (read.failed) stop();
    else {
      // Before the first value read come the earlier ones.
      if (!first_) first_ = read.first ? read.first : start_;
      if (read.last) last_ = read.last;
      more_ = read.more;
    }
    // A list scrolled on past its first pages reads the next one while
    // the window takes in this one.
    if (more_ && asked_ >= kAskedBeforeReadingAhead && !readingLater_) readLater();
    if (!read.texts.isEmpty()) {
      const int before = int(texts_.size());
      emit aboutToGrow(before, before + int(read.texts.size()));
      texts_.append(std::move(read.texts));
      values_.append(std::move(read.values));
      emit grew();
    }
    emit laterDone();
  }

  void earlierRead(const PagesRead& read) {
    readingEarlier_ = false;
    if (read.failed) stop();
    else {
      if (!first_) first_ = start_;
      if (read.last) first_ = read.last;
      earlier_ = read.more;
    }
    const int added = int(read.texts.size());
    if (added > 0) {
      QStringList texts = read.texts;
      QVariantList values = read.values;
      std::reverse(texts.begin(), texts.end());
      std::reverse(values.begin(), values.end());
      emit aboutToPrepend(added);
      texts_ = texts + texts_;
      values_ = values + values_;
      emit prepended(added);
    }
    emit earlierDone(added);
  }

  std::shared_ptr<archive::ReadingThread> thread_;
  Pages pages_;
  TextOf textOf_;
  archive::FieldKind kind_;
  std::optional<QVariant> start_;
  std::optional<QVariant> floor_;
  QStringList texts_;
  QVariantList values_;
  // The first and the last value read.
  std::optional<QVariant> first_;
  std::optional<QVariant> last_;
  bool more_ = true;
  int laterRows_ = kPage;  // of the next page read at the end
  int readingRows_ = kPage;  // of the one under way
  bool earlier_ = false;
  bool readingLater_ = false;  // a page at the end under way
  bool wanted_ = false;        // a page at the end asked for, not shown yet
  bool readingEarlier_ = false;
  // The pages asked for at the end, and the next page read before it is.
  int asked_ = 0;
  static constexpr int kAskedBeforeReadingAhead = 3;
  std::optional<PagesRead> ahead_;
  int generation_ = 0;  // of the reads at the end whose pages still count
};

ValueListModel::ValueListModel(archive::Connection& archive, Pages pages, TextOf textOf, QObject* parent)
    : QAbstractListModel(parent) {
  const archive::FieldKind kind = pages(archive, Bound{})->kind(0);
  source_ = std::make_shared<Source>(std::make_shared<archive::ReadingThread>(archive.connectionString()),
                                     std::move(pages), std::move(textOf), kind);
  connectSource();
  source_->read();
}

ValueListModel::ValueListModel(const ValueListModel& list, int first, QObject* parent)
    : QAbstractListModel(parent), source_(list.source_), first_(list.first_ + std::max(first, 0)), tail_(true) {
  connectSource();
}

ValueListModel::ValueListModel(const ValueListModel& list, const std::optional<QVariant>& value, QObject* parent)
    : QAbstractListModel(parent) {
  // A tail keeps to the values from its first one on.
  std::optional<QVariant> floor = list.source_->floor();
  if (list.tail_ && list.first_ < int(list.source_->values().size())) floor = list.source_->values()[list.first_];
  list.source_->dropReadAhead();
  source_ = std::make_shared<Source>(list.source_->thread(), list.source_->pages(), list.source_->textOf(),
                                     list.source_->kind(), value, floor);
  connectSource();
  source_->read();
}

ValueListModel::~ValueListModel() = default;

int ValueListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(int(source_->texts().size()) - first_, 0);
}

QVariant ValueListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return source_->texts()[first_ + index.row()];
}

bool ValueListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && source_->more(); }

void ValueListModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) source_->read();
}

bool ValueListModel::canFetchEarlier() const { return !tail_ && source_->earlier(); }

void ValueListModel::fetchEarlier() {
  if (canFetchEarlier()) source_->readEarlier();
}

bool ValueListModel::reading() const { return source_->reading(); }

ValueListModel::Pages ValueListModel::distinctValues(const QString& column, OpenOver open) {
  const QString bracketed = u'[' + column + u']';
  return [=](archive::Connection& connection, const Bound& bound) -> std::unique_ptr<archive::RowReader> {
    static constexpr const char* kCondition[] = {" is not null", " > ?", " >= ?", " < ?"};
    const bool before = bound.kind == Bound::Before;
    const QString order = QStringLiteral(" order by ") + bracketed + (before ? QStringLiteral(" desc") : QString());
    QString tail = QStringLiteral(" where ") + bracketed + QLatin1String(kCondition[bound.kind]);
    QVariantList values;
    if (bound.kind != Bound::First) values << bound.value;
    if (bound.floor) {
      tail += QStringLiteral(" and ") + bracketed + QStringLiteral(" >= ?");
      values << *bound.floor;
    }
    tail += order;
    // Where an index gives the column's order, the first value's row and
    // then each next value's by a seek of the index from the value before:
    // a page costs its values, not the rows that share them (the towns of
    // every shipment). The values after the first are above the floor.
    std::unique_ptr<archive::RowReader> first = open(connection, QStringLiteral("select top 1 ") + bracketed, tail, values);
    QString runsTail = QStringLiteral(" where ");
    QVariantList runsValues;
    if (before && bound.floor) {
      runsTail += bracketed + QStringLiteral(" >= ? and ");
      runsValues << *bound.floor;
    }
    runsTail += bracketed + (before ? QStringLiteral(" < ?") : QStringLiteral(" > ?")) + order;
    runsValues << (bound.kind == Bound::First ? QVariant() : bound.value);
    if (first->seekEachNextRow(open(connection, QStringLiteral("select top 1 ") + bracketed, runsTail, runsValues)))
      return first;
    // Else the distinct values of the page at once, the engine's sort.
    return open(connection, QStringLiteral("select distinct top %1 ").arg(bound.rows) + bracketed, tail, values);
  };
}

archive::FieldKind ValueListModel::kind() const { return source_->kind(); }

std::optional<QVariant> ValueListModel::typedValue(const QString& typed) const {
  const archive::FieldKind kind = source_->kind();
  if (kind == archive::FieldKind::Boolean) return std::nullopt;
  if (kind == archive::FieldKind::DateTime) {
    if (const auto when = regional::parseDateTime(typed.trimmed(), regional::SkippedHour::Keep)) return QVariant(*when);
    return std::nullopt;
  }
  if (archive::isNumericKind(kind)) {
    if (const auto number = regional::parseNumber(typed)) return QVariant(*number);
    return std::nullopt;
  }
  return QVariant(typed);
}

void ValueListModel::connectSource() {
  connect(source_.get(), &Source::aboutToGrow, this, [this](int before, int after) {
    const int from = std::max(before - first_, 0);
    const int to = after - first_;
    inserting_ = to > from;
    if (inserting_) beginInsertRows({}, from, to - 1);
  });
  connect(source_.get(), &Source::grew, this, [this] {
    if (inserting_) endInsertRows();
    inserting_ = false;
  });
  // Rows in front: a tail keeps to its first value, its rows only move on.
  connect(source_.get(), &Source::aboutToPrepend, this, [this](int rows) {
    if (!tail_) beginInsertRows({}, 0, rows - 1);
  });
  connect(source_.get(), &Source::prepended, this, [this](int rows) {
    if (tail_) first_ += rows;
    else endInsertRows();
  });
  connect(source_.get(), &Source::laterDone, this, &ValueListModel::pageRead);
  connect(source_.get(), &Source::earlierDone, this, [this](int rows) {
    if (!tail_) emit earlierRead(rows);
  });
}

namespace {

// Moves an editable box's list to the value typed in it and reads the
// earlier values as its list is scrolled up past its first row.
class TypedJump : public QObject {
  Q_OBJECT
 public:
  explicit TypedJump(QComboBox* box) : QObject(box), box_(box) {
    setObjectName(QStringLiteral("valueListTypedJump"));
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { jump(text); });
    QScrollBar* bar = box->view()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
      if (value == bar->minimum()) earlier();
    });
    box->view()->installEventFilter(this);
    box->view()->viewport()->installEventFilter(this);
  }

  // The box's list, from now on `values`.
  static void install(QComboBox* box, ValueListModel* values) {
    if (!box->isEditable()) return;
    auto* jump = box->findChild<TypedJump*>(QString(), Qt::FindDirectChildrenOnly);
    if (!jump) jump = new TypedJump(box);
    jump->watch(values);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a wheel or a key reads the box: the events of its destruction
    // come when it is no combo box any more.
    if (event->type() != QEvent::Wheel && event->type() != QEvent::KeyPress) return false;
    QAbstractItemView* view = box_->view();
    const bool atTop = view->verticalScrollBar()->value() == view->verticalScrollBar()->minimum();
    if (watched == view->viewport() && event->type() == QEvent::Wheel) {
      if (static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 && atTop) earlier();
    } else if (watched == view && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && view->currentIndex().row() <= 0) earlier();
    }
    return false;
  }

 private:
  ValueListModel* list() const { return qobject_cast<ValueListModel*>(box_->model()); }

  void jump(const QString& text) {
    ValueListModel* values = list();
    if (!values) return;
    // An empty box goes back to the first value; a text that is no value of
    // the column's kind leaves the list where it is.
    std::optional<QVariant> value;
    if (!text.trimmed().isEmpty()) {
      value = values->typedValue(text);
      if (!value) return;
    }
    QObject* owner = values->parent();
    auto* moved = new ValueListModel(*values, value, owner);
    const int cursor = box_->lineEdit()->cursorPosition();
    {
      const QSignalBlocker block(box_);
      offerValues(box_, moved, owner);
      box_->setEditText(text);
    }
    box_->lineEdit()->setCursorPosition(cursor);
    box_->view()->scrollToTop();
  }

  void earlier() {
    if (ValueListModel* values = list()) values->fetchEarlier();
  }

  // The rows shown stay in place as the earlier ones arrive above them.
  void watch(ValueListModel* values) {
    connect(values, &QAbstractItemModel::rowsAboutToBeInserted, this, [this, values](const QModelIndex&, int first) {
      QAbstractItemView* view = box_->view();
      shown_ = {};
      if (first == 0 && values->rowCount() > 0 && list() == values)
        shown_ = {std::max(view->indexAt(QPoint(1, 1)).row(), 0), view->currentIndex().row()};
    });
    connect(values, &ValueListModel::earlierRead, this, [this, values](int added) {
      if (added == 0 || !shown_ || list() != values) return;
      QAbstractItemView* view = box_->view();
      view->scrollTo(values->index(shown_->first + added), QAbstractItemView::PositionAtTop);
      if (shown_->second >= 0) view->setCurrentIndex(values->index(shown_->second + added));
      shown_ = {};
    });
  }

  QComboBox* box_;
  // The top row shown and the current one before rows came in front.
  std::optional<std::pair<int, int>> shown_;
};

}  // namespace

namespace {

// The drop-down list of a box of values: rows of one height, each a line of
// the box's font drawn as the box's own list draws it, placed by their
// number (the scroll bar counts rows), so that a page read costs its own
// rows however many came before it; a list view lays out every row again
// with each page, and a table's rows are summed again.
class ValueListView : public QAbstractItemView {
  Q_OBJECT
 public:
  explicit ValueListView(const QComboBox& box) {
    setObjectName(QStringLiteral("valueListView"));
    // The box's own drawing of a row, kept as its first list goes.
    QAbstractItemDelegate* rows = box.itemDelegate();
    rows->setParent(this);
    setItemDelegate(rows);
    rowHeight_ = std::max(rowHeight(box, *rows), 1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
  }

  QRect visualRect(const QModelIndex& index) const override {
    if (!shows(index)) return {};
    return {0, (index.row() - top()) * rowHeight_, viewport()->width(), rowHeight_};
  }

  void scrollTo(const QModelIndex& index, ScrollHint hint) override {
    if (!shows(index)) return;
    updateGeometries();
    const int row = index.row();
    const int shown = rowsShown();
    int first = top();
    if (hint == PositionAtTop) first = row;
    else if (hint == PositionAtBottom) first = row - shown + 1;
    else if (hint == PositionAtCenter) first = row - shown / 2;
    else if (row < first) first = row;
    else if (row >= first + shown) first = row - shown + 1;
    verticalScrollBar()->setValue(first);
  }

  QModelIndex indexAt(const QPoint& point) const override {
    if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) return {};
    return rowIndex(top() + point.y() / rowHeight_);
  }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
    const int rows = rowCount();
    if (rows == 0) return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (action) {
      case MoveUp:
      case MovePrevious: row = current - 1; break;
      case MoveDown:
      case MoveNext: row = current + 1; break;
      case MovePageUp: row = current - std::max(rowsShown() - 1, 1); break;
      case MovePageDown: row = current + std::max(rowsShown() - 1, 1); break;
      case MoveHome: row = 0; break;
      case MoveEnd: row = rows - 1; break;
      default: return currentIndex();
    }
    return rowIndex(std::clamp(row, 0, rows - 1));
  }
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override { return top() * rowHeight_; }
  bool isIndexHidden(const QModelIndex&) const override { return false; }

  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
    const QRect area = rect.normalized();
    const int rows = rowCount();
    if (rows == 0 || selectionModel() == nullptr) return;
    const int from = std::clamp(top() + area.top() / rowHeight_, 0, rows - 1);
    const int to = std::clamp(top() + area.bottom() / rowHeight_, 0, rows - 1);
    selectionModel()->select(QItemSelection(rowIndex(from), rowIndex(to)), command);
  }

  QRegion visualRegionForSelection(const QItemSelection& selection) const override {
    QRegion region;
    for (const QItemSelectionRange& range : selection)
      if (range.parent() == rootIndex())
        region += QRect(0, (range.top() - top()) * rowHeight_, viewport()->width(),
                        (range.bottom() - range.top() + 1) * rowHeight_) & viewport()->rect();
    return region;
  }

  // The rows in sight, each drawn by the box's own drawing.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.showDecorationSelected = true;
    const int rows = rowCount();
    const QModelIndex current = currentIndex();
    for (int row = top(); row < rows && row <= top() + rowsShown(); ++row) {
      const QModelIndex index = rowIndex(row);
      QStyleOptionViewItem item = option;
      item.rect = visualRect(index);
      if (!item.rect.intersects(event->rect())) continue;
      if (selectionModel() != nullptr && selectionModel()->isSelected(index)) item.state |= QStyle::State_Selected;
      if (index == current && hasFocus()) item.state |= QStyle::State_HasFocus;
      itemDelegate()->paint(&painter, item, index);
    }
  }

  // The scroll bar counts the rows: its range is every row but those in
  // sight at the end.
  void updateGeometries() override {
    QScrollBar* bar = verticalScrollBar();
    const int shown = rowsShown();
    bar->setPageStep(std::max(shown, 1));
    bar->setRange(0, std::max(rowCount() - shown, 0));
    QAbstractItemView::updateGeometries();
  }
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void rowsInserted(const QModelIndex& parent, int start, int end) override {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex()) {
      updateGeometries();
      viewport()->update();
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
  }

 private:
  int top() const { return verticalScrollBar()->value(); }
  // The rows the view has room for, the last one maybe in part.
  int rowsShown() const { return std::max(viewport()->height() / rowHeight_, 1); }
  int rowCount() const { return model() != nullptr ? model()->rowCount(rootIndex()) : 0; }
  QModelIndex rowIndex(int row) const {
    return model() != nullptr && row >= 0 && row < rowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
  }
  bool shows(const QModelIndex& index) const {
    return index.isValid() && index.model() == model() && index.parent() == rootIndex() && index.column() == 0;
  }
  // The height the box's own list gives a line of its font.
  static int rowHeight(const QComboBox& box, const QAbstractItemDelegate& rows) {
    QStyleOptionViewItem option;
    option.initFrom(box.view());
    option.font = box.font();
    option.fontMetrics = box.fontMetrics();
    const QStringListModel line({QStringLiteral("Ag")});
    return rows.sizeHint(option, line.index(0)).height();
  }

  int rowHeight_ = 1;
};

// A box chooses the first row of a list that was empty as its rows come;
// a list read off the window's thread comes after the box was offered it,
// nothing chosen: the box stays so, with the text typed in it.
void keepUnchosen(QComboBox* box, ValueListModel* list) {
  struct Typed {
    QString text;
    int cursor = 0;
  };
  auto before = std::make_shared<std::optional<Typed>>();
  QObject::connect(list, &QAbstractItemModel::rowsAboutToBeInserted, box, [box, list, before] {
    before->reset();
    if (list->rowCount() == 0 && box->model() == list && box->currentIndex() < 0)
      *before = Typed{box->currentText(), box->lineEdit() ? box->lineEdit()->cursorPosition() : 0};
  });
  QObject::connect(list, &QAbstractItemModel::rowsInserted, box, [box, before] {
    if (!*before) return;
    const Typed typed = **before;
    before->reset();
    const QSignalBlocker block(box);
    box->setCurrentIndex(-1);
    if (box->isEditable()) {
      box->setEditText(typed.text);
      box->lineEdit()->setCursorPosition(typed.cursor);
    }
  });
}

}  // namespace

void offerValues(QComboBox* box, QAbstractItemModel* values, QObject* owner) {
  // The box deletes a model of its own itself; the owner's go here.
  QAbstractItemModel* before = box->model();
  const bool owned = before && before->parent() == owner;
  // A completer reads every row of its model, and so the whole list at once:
  // the box completes nothing, the typed text is taken as it stands.
  if (box->isEditable()) box->setCompleter(nullptr);
  if (qobject_cast<ValueListView*>(box->view()) == nullptr) box->setView(new ValueListView(*box));
  box->setModel(values ? values : new QStringListModel(owner));
  if (auto* list = qobject_cast<ValueListModel*>(values)) {
    keepUnchosen(box, list);
    TypedJump::install(box, list);
  }
  if (owned) before->deleteLater();
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

void offerValuesFrom(QComboBox* from, int chosen, QComboBox* to, QObject* owner) {
  chosen = std::max(chosen, 0);
  if (auto* values = qobject_cast<ValueListModel*>(from->model()))
    offerValues(to, new ValueListModel(*values, chosen, owner), owner);
  else if (auto* fixed = qobject_cast<QStringListModel*>(from->model()))
    offerValues(to, new QStringListModel(fixed->stringList().mid(chosen), owner), owner);
}

void offerYesNo(std::initializer_list<QComboBox*> boxes, QObject* owner) {
  for (QComboBox* box : boxes) offerValues(box, new QStringListModel({QStringLiteral("Si"), QStringLiteral("No")}, owner), owner);
}

}  // namespace forms

#include "ValueListModel.moc"
