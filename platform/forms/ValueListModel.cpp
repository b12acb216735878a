#include "platform/forms/ValueListModel.h"

#include "platform/regional/Regional.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QWheelEvent>
#include <algorithm>

namespace forms {

// The values read so far, shared by a list and its tails; each model hears
// when they grow, at the end or in front.
class ValueListModel::Source : public QObject {
  Q_OBJECT
 public:
  // The values from `start` on (from the first when none), none below `floor`.
  Source(Pages pages, TextOf textOf, std::optional<QVariant> start = {}, std::optional<QVariant> floor = {})
      : pages_(std::move(pages)), textOf_(std::move(textOf)), start_(std::move(start)), floor_(std::move(floor)),
        earlier_(start_.has_value()) {}

  const Pages& pages() const { return pages_; }
  const TextOf& textOf() const { return textOf_; }
  const QStringList& texts() const { return texts_; }
  const QVariantList& values() const { return values_; }
  const std::optional<QVariant>& floor() const { return floor_; }
  void stop() { more_ = earlier_ = false; }
  bool more() const { return more_; }
  bool earlier() const { return earlier_; }
  archive::FieldKind kind() const { return kind_; }

  // Reads the next page; its reader ends with it.
  void read() {
    QStringList page;
    QVariantList values;
    // Pages whose values all stay out add nothing: the next one is read.
    while (more_ && page.isEmpty()) {
      Bound bound{Bound::First, {}, floor_};
      if (last_) bound = {Bound::After, *last_, floor_};
      else if (start_) bound = {Bound::AtOrAfter, *start_, floor_};
      std::optional<QVariant> firstRead;
      more_ = readPage(bound, page, values, firstRead, last_) == kPage;
      // Before the first value read come the earlier ones.
      if (!first_) first_ = firstRead ? firstRead : start_;
    }
    if (page.isEmpty()) return;
    const int before = int(texts_.size());
    emit aboutToGrow(before, before + int(page.size()));
    texts_ += page;
    values_ += values;
    emit grew();
  }

  // Reads the page before the first value read, in front; the rows added.
  int readEarlier() {
    QStringList page;
    QVariantList values;
    while (earlier_ && page.isEmpty()) {
      if (!first_) first_ = start_;
      std::optional<QVariant> nearest;
      earlier_ = readPage({Bound::Before, *first_, floor_}, page, values, nearest, first_) == kPage;
    }
    if (page.isEmpty()) return 0;
    std::reverse(page.begin(), page.end());
    std::reverse(values.begin(), values.end());
    const int added = int(page.size());
    emit aboutToPrepend(added);
    texts_ = page + texts_;
    values_ = values + values_;
    emit prepended(added);
    return added;
  }

 signals:
  void aboutToGrow(int before, int after);
  void grew();
  void aboutToPrepend(int rows);
  void prepended(int rows);

 private:
  // The rows of one page, in its reader's order; `first` and `last` get the
  // first and the last value read, shown or not.
  int readPage(const Bound& bound, QStringList& page, QVariantList& values, std::optional<QVariant>& first,
               std::optional<QVariant>& last) {
    int rows = 0;
    const std::unique_ptr<archive::RowReader> reader = pages_(bound);
    kind_ = reader->kind(0);
    while (rows < kPage && reader->next()) {
      ++rows;
      last = reader->value(0);
      if (rows == 1) first = last;
      if (std::optional<QString> text = textOf_(*reader)) {
        page << *text;
        values << *last;
      }
    }
    return rows;
  }

  Pages pages_;
  TextOf textOf_;
  std::optional<QVariant> start_;
  std::optional<QVariant> floor_;
  QStringList texts_;
  QVariantList values_;
  // The first and the last value read.
  std::optional<QVariant> first_;
  std::optional<QVariant> last_;
  archive::FieldKind kind_ = archive::FieldKind::Unknown;
  bool more_ = true;
  bool earlier_ = false;
};

ValueListModel::ValueListModel(Pages pages, TextOf textOf, QObject* parent)
    : QAbstractListModel(parent), source_(std::make_shared<Source>(std::move(pages), std::move(textOf))) {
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
  source_ = std::make_shared<Source>(list.source_->pages(), list.source_->textOf(), value, floor);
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
  if (parent.isValid()) return;
  try {
    source_->read();
  } catch (...) {
    // Asked by a view as it scrolls: nothing may escape to it, and a failed
    // read (the archive gone) ends the list where it is.
    source_->stop();
  }
}

bool ValueListModel::canFetchEarlier() const { return !tail_ && source_->earlier(); }

int ValueListModel::fetchEarlier() {
  if (!canFetchEarlier()) return 0;
  try {
    return source_->readEarlier();
  } catch (...) {
    source_->stop();  // as for fetchMore
    return 0;
  }
}

ValueListModel::Pages ValueListModel::distinctValues(const QString& column, OpenOver open) {
  const QString bracketed = u'[' + column + u']';
  const QString head = QStringLiteral("select distinct top %1 ").arg(kPage) + bracketed;
  return [=](const Bound& bound) {
    static constexpr const char* kCondition[] = {" is not null", " > ?", " >= ?", " < ?"};
    QString tail = QStringLiteral(" where ") + bracketed + QLatin1String(kCondition[bound.kind]);
    QVariantList values;
    if (bound.kind != Bound::First) values << bound.value;
    if (bound.floor) {
      tail += QStringLiteral(" and ") + bracketed + QStringLiteral(" >= ?");
      values << *bound.floor;
    }
    tail += QStringLiteral(" order by ") + bracketed;
    if (bound.kind == Bound::Before) tail += QStringLiteral(" desc");
    return open(head, tail, values);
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

QStringList ValueListModel::allValues() {
  while (source_->more()) source_->read();
  while (canFetchEarlier()) source_->readEarlier();
  return source_->texts().mid(first_);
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

  static void install(QComboBox* box) {
    if (box->isEditable() && !box->findChild<TypedJump*>(QString(), Qt::FindDirectChildrenOnly)) new TypedJump(box);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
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
    ValueListModel* moved = nullptr;
    try {
      moved = new ValueListModel(*values, value, owner);
    } catch (...) {
      return;  // the archive gone: the list stays as it was
    }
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
    ValueListModel* values = list();
    if (!values || !values->canFetchEarlier()) return;
    QAbstractItemView* view = box_->view();
    const int top = std::max(view->indexAt(QPoint(1, 1)).row(), 0);
    const int current = view->currentIndex().row();
    const int added = values->fetchEarlier();
    if (added == 0) return;
    // The rows shown stay in place, the earlier ones above them.
    view->scrollTo(values->index(top + added), QAbstractItemView::PositionAtTop);
    if (current >= 0) view->setCurrentIndex(values->index(current + added));
  }

  QComboBox* box_;
};

}  // namespace

void offerValues(QComboBox* box, QAbstractItemModel* values, QObject* owner) {
  // The box deletes a model of its own itself; the owner's go here.
  QAbstractItemModel* before = box->model();
  const bool owned = before && before->parent() == owner;
  // A completer reads every row of its model, and so the whole list at once:
  // the box completes nothing, the typed text is taken as it stands.
  if (box->isEditable()) box->setCompleter(nullptr);
  box->setModel(values ? values : new QStringListModel(owner));
  if (qobject_cast<ValueListModel*>(values)) TypedJump::install(box);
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
