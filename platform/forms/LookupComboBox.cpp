/*
 * Shows a field's key as the matching text of a list and writes back the key of the row the user
 * picks. ListFieldModel turns the list's query into rows, and DbLookupComboBox keeps its current
 * row in step with the value through refresh. While the list is unread, the model holds no row or
 * just the one of the current key; keys, the wheel and the popup read the whole list first. A
 * reset of the model leads back to refresh.
 */
#include "platform/forms/LookupComboBox.h"

#include "platform/forms/Behaviour.h"
#include "platform/forms/ErrorGuard.h"

#include <QKeyEvent>
#include <QListView>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace forms {

namespace {

// No key: a row without one, or no value.
bool isNone(const QVariant& key) { return !key.isValid() || key.isNull(); }

}  // namespace

// ---- ListFieldModel ----

ListFieldModel::ListFieldModel(QObject* parent) : QAbstractListModel(parent) {}

void ListFieldModel::setSource(DataSource* source, const QString& keyField, const QString& listField) {
  if (source_ != nullptr) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  keyField_ = keyField;
  listField_ = listField;
  if (source != nullptr) {
    connect(source, &DataSource::dataSetChanged, this, &ListFieldModel::reload);
    connect(source, &DataSource::recordChanged, this, [this] {
      // An edit of the list's current row may change its text or its key.
      if (archive::Query* q = query(); q != nullptr && q->recNo() > 0) {
        // Makes the next rowOfKey build its hash again. Records count from 1 and rows from 0, so
        // record 5 is row 4.
        indexed_ = false;
        const QModelIndex i = index(q->recNo() - 1);
        emit dataChanged(i, i);
      }
    });
  }
  reload();
}

archive::Query* ListFieldModel::query() const {
  return source_ != nullptr && source_->active() ? source_->dataSet() : nullptr;
}

void ListFieldModel::reload() {
  beginResetModel();
  archive::Query* q = query();
  ++reloads_;
  showingKey_ = false;
  shownKey_ = QVariant();
  shownText_.clear();
  // An unread query counts as none here, so that a reset leaves it unread, with no rows, ready for
  // showKey.
  if (q != nullptr && q->readPending()) q = nullptr;
  keyIndex_ = q != nullptr ? q->fieldIndex(keyField_) : -1;
  listIndex_ = q != nullptr ? q->fieldIndex(listField_) : -1;
  rows_ = q != nullptr && keyIndex_ >= 0 && listIndex_ >= 0 ? q->recordCount() : 0;
  // A row is typed by its code too, never by an autonumber no list shows.
  typedByKey_ = rows_ > 0 && keyIndex_ != listIndex_ && q->field(keyIndex_).kind() != archive::FieldKind::AutoInc;
  indexed_ = false;
  rowByKey_.clear();
  endResetModel();
}

bool ListFieldModel::pending() const {
  archive::Query* q = query();
  return q != nullptr && q->readPending();
}

void ListFieldModel::readList() {
  if (!pending()) return;
  // Its reading tells the list's data sources, this model among them; with
  // their notices held back (controls disabled) the model reloads here.
  const quint64 before = reloads_;
  query()->recordCount();
  if (reloads_ == before) reload();
}

// Shows the key's own row without reading the whole list. False leaves the model as it was, and
// refresh then reads the list: its text has a display handler, the lookup gives no value, or the
// value is not a string. No key, or a null text, ends with no row and still returns true.
bool ListFieldModel::showKey(const QVariant& key) {
  if (!pending()) return false;
  archive::Query* q = query();
  // endResetModel below runs refresh in the combo box, which calls this again with the same key;
  // stopping here ends that circle.
  if (showingKey_ && !isNone(key) && keyText(shownKey_) == keyText(key)) return true;
  QString text;
  if (!isNone(key)) {
    if (q->hasDisplayTextHandler(listField_)) return false;
    const std::optional<QVariant> value = q->lookupUnread(keyField_, key, listField_);
    if (!value || (!value->isNull() && value->typeId() != QMetaType::QString)) return false;
    if (value->isNull()) {
      if (!showingKey_) return true;
    } else {
      text = value->toString();
    }
  } else if (!showingKey_) {
    return true;
  }
  beginResetModel();
  showingKey_ = !text.isNull();
  shownKey_ = showingKey_ ? key : QVariant();
  shownText_ = text;
  rows_ = showingKey_ ? 1 : 0;
  typedByKey_ = false;
  indexed_ = false;
  rowByKey_.clear();
  endResetModel();
  return true;
}

int ListFieldModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant ListFieldModel::data(const QModelIndex& index, int role) const {
  if (showingKey_) {
    if (!index.isValid() || index.row() != 0) return {};
    return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(shownText_) : QVariant();
  }
  archive::Query* q = query();
  if (q == nullptr || !index.isValid() || index.row() >= rows_) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return shownText(*q, index.row(), listIndex_);
  if (role == kTypedAsRole && typedByKey_) return keyText(q->valueAt(index.row(), keyIndex_));
  return {};
}

// Keys compare as text, so the number 5 from a field matches the text "5" from a list.
QString ListFieldModel::keyText(const QVariant& key) { return key.toString(); }

QVariant ListFieldModel::keyAt(int row) const {
  if (showingKey_) return row == 0 ? shownKey_ : QVariant();
  archive::Query* q = query();
  if (q == nullptr || row < 0 || row >= rows_) return {};
  return q->valueAt(row, keyIndex_);
}

// Answers -1 for no key or an unknown one. The hash is built on the first call that needs it after
// a change, so that later values are found without walking the list.
int ListFieldModel::rowOfKey(const QVariant& key) const {
  archive::Query* q = query();
  if (q == nullptr || isNone(key)) return -1;
  if (showingKey_) return keyText(shownKey_) == keyText(key) ? 0 : -1;
  if (!indexed_) {
    // With keys A, B, A the loop stores row 2 for A, then row 0 over it.
    rowByKey_.clear();
    rowByKey_.reserve(rows_);
    // The first row of a key wins, as a locate would find it.
    for (int row = rows_ - 1; row >= 0; --row) rowByKey_.insert(keyText(q->valueAt(row, keyIndex_)), row);
    indexed_ = true;
  }
  return rowByKey_.value(keyText(key), -1);
}

// Compares one row without building the hash. It also lets refresh stay on the second of two rows
// with the same key when that is the current one.
bool ListFieldModel::rowHasKey(int row, const QVariant& key) const {
  return row >= 0 && row < rows_ && !isNone(key) && keyText(keyAt(row)) == keyText(key);
}

// Gives 0 when no text has a width, and longest is then left untouched.
int widthForLongestValue(const QComboBox& box, QString* longest) {
  // Laying a text out costs far more than reading it: only the texts of the
  // most characters are laid out, so that a list of any length (every
  // customer) costs the few dozen of them, not its length.
  constexpr std::size_t kLaidOut = 64;
  const int n = box.count();
  std::vector<std::pair<int, int>> byLength;  // (characters, row)
  byLength.reserve(std::size_t(n));
  bool icons = false;
  for (int i = 0; i < n; ++i) {
    byLength.emplace_back(int(box.itemText(i).size()), i);
    icons = icons || !box.itemIcon(i).isNull();
  }
  if (byLength.size() > kLaidOut) {
    const auto longer = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    // Only the split matters: for 5000 rows this brings the 64 longest to positions 0 to 63 in no
    // set order, at less cost than a full sort.
    std::nth_element(byLength.begin(), byLength.begin() + kLaidOut - 1, byLength.end(), longer);
    byLength.resize(kLaidOut);
    // In list order, so that of two texts as wide the earlier one is named.
    std::sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  }
  const QFontMetrics fm = box.fontMetrics();
  int widest = 0;
  for (const auto& [characters, row] : byLength) {
    const QString text = box.itemText(row);
    const int width = qMax(fm.horizontalAdvance(text), fm.boundingRect(text).width());
    if (width <= widest) continue;
    widest = width;
    if (longest != nullptr) *longest = text;
  }
  if (widest == 0) return 0;
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  const QSize contents(widest + (icons ? box.iconSize().width() + 4 : 0), fm.height());
  return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &box).width();
}

// ---- DbLookupComboBox ----

DbLookupComboBox::DbLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_(new FieldLink(this, [this] { valueSet(); })), model_(new ListFieldModel(this)) {
  // Comes before the connections below: Qt calls slots in the order they were connected, so the
  // combo box's own handling of a reset, which drops the current row, is done before valueSet
  // picks the row again.
  setModel(model_);
  setMaxVisibleItems(7);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(12);
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  on(this, &QComboBox::activated, this, [this](int row) { choose(row); });
  connect(model_, &QAbstractItemModel::modelReset, this, &DbLookupComboBox::valueSet);
  connect(model_, &QAbstractItemModel::modelReset, this, &DbLookupComboBox::listChanged);
  connect(model_, &QAbstractItemModel::dataChanged, this, &DbLookupComboBox::listChanged);
}

void DbLookupComboBox::listChanged() {
  measured_ = false;
  updateGeometry();
}

// An unread list is not measured, as that would need its rows. A change of the list can only widen
// the box: after 180 for one list, a list that needs 140 leaves it at 180 until the font or style
// changes.
QSize DbLookupComboBox::sizeHint() const {
  if (!measured_ && !model_->pending()) {
    // Measured when the layout asks, once after each change of the list.
    longestWidth_ = qMax(longestWidth_, widthForLongestValue(*this));
    measured_ = true;
  }
  QSize hint = QComboBox::sizeHint();
  hint.setWidth(qMax(hint.width(), longestWidth_));
  return hint;
}

void DbLookupComboBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    longestWidth_ = 0;
    listChanged();
  }
  QComboBox::changeEvent(event);
}

void DbLookupComboBox::bind(DataSource* source, const QString& field) { link_->bind(source, field); }

void DbLookupComboBox::setListSource(DataSource* list, const QString& keyField, const QString& listField) {
  listSource_ = list;
  model_->setSource(list, keyField, listField);
}

// A bound box keeps no key of its own: it reads the field at each call, and gives no key when the
// field is invalid or its data set is empty.
QVariant DbLookupComboBox::keyValue() const {
  if (!link_->bound()) return unboundKey_;
  const archive::Field f = field();
  if (!f.isValid() || link_->source()->dataSet()->isEmpty()) return {};
  return f.value();
}

void DbLookupComboBox::setKeyValue(const QVariant& key) {
  if (link_->bound()) {
    link_->write([&](archive::Field& f) { f.setValue(key); });
  } else {
    unboundKey_ = key;
  }
  valueSet();
}

void DbLookupComboBox::choose(int row) {
  archive::Query* list = model_->query();
  if (list == nullptr || row < 0 || row >= model_->rowCount()) return;
  list->setRecNo(row + 1);
  const QVariant key = model_->keyAt(row);
  if (link_->bound()) {
    // A field that cannot be written keeps its key, and refresh below returns the box to that
    // key's row.
    if (link_->writable()) link_->write([&](archive::Field& f) { f.setValue(key); });
  } else {
    unboundKey_ = key;
  }
  // Set after the write, whose notice may come back through valueSet and clear it. rowOfKey cannot
  // find a row without a key, so its number is kept for refresh.
  chosenRow_ = isNone(key) ? row : -1;
  refresh();
  emit userChanged();
  emit click();
}

void DbLookupComboBox::clearValue() {
  if (link_->bound()) {
    if (link_->writable()) link_->write([](archive::Field& f) { f.clear(); });
  } else {
    unboundKey_ = QVariant();
  }
  valueSet();
  emit userChanged();
  emit cleared();
}

// Keys in progress are counted, not flagged, so that one handled inside another does not end the
// outer one's mark.
bool DbLookupComboBox::choosingByKey() const { return keysHandled_ > 0 || choosingByKeySearch(this); }

void DbLookupComboBox::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab is the page control's, never a search of the list.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  if (allowClear_ && event->modifiers() == Qt::NoModifier &&
      (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
    guarded([this] { clearValue(); });
    return;
  }
  ++keysHandled_;
  const auto done = qScopeGuard([this] { --keysHandled_; });
  // The combo box moves and searches among the model's rows, and an unread list has at most one.
  guarded([this] { model_->readList(); });
  QComboBox::keyPressEvent(event);
}

void DbLookupComboBox::showPopup() {
  guarded([this] { model_->readList(); });
  QComboBox::showPopup();
}

void DbLookupComboBox::wheelEvent(QWheelEvent* event) {
  guarded([this] { model_->readList(); });
  QComboBox::wheelEvent(event);
}

// For a value set from outside or a list that was reset: a row without a key chosen earlier no
// longer stands.
void DbLookupComboBox::valueSet() {
  chosenRow_ = -1;
  refresh();
}

void DbLookupComboBox::refresh() {
  const QVariant key = keyValue();
  // While the list is unread, a value shows its row read by its key alone,
  // else the list is read for it.
  if (model_->pending() && !model_->showKey(key)) model_->readList();
  if (model_->rowHasKey(currentIndex(), key)) return;
  // A row without a key, chosen, while the value is still none.
  const int row = chosenRow_ >= 0 && isNone(key) ? chosenRow_ : model_->rowOfKey(key);
  // setCurrentIndex does not emit activated, so choose does not run for it; -1 leaves no row
  // selected.
  if (row != currentIndex()) setCurrentIndex(row);
}

}  // namespace forms
