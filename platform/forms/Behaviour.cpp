#include "platform/forms/Behaviour.h"

#include "platform/forms/ErrorGuard.h"
#include "platform/forms/LockWaitNotice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace forms {

namespace {

constexpr const char* kDataEntryProperty = "forms_dataEntry";
constexpr const char* kNavigationProperty = "forms_keyNavigation";
constexpr const char* kColouringProperty = "forms_focusColouring";
constexpr const char* kHelpProperty = "forms_helpContext";

std::function<void(int)>& helpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

QHash<QWidget*, KeyHandler>& keyHandlers() {
  static QHash<QWidget*, KeyHandler> handlers;
  return handlers;
}

constexpr const char* kSideButtonsProperty = "forms_sideButtons";
constexpr const char* kSideOfProperty = "forms_sideOf";

// The buttons beside the control, in order; those gone are left out.
QList<QAbstractButton*> sideButtons(const QWidget* control) {
  QList<QAbstractButton*> buttons;
  for (const QVariant& v : control->property(kSideButtonsProperty).toList())
    if (auto* b = qobject_cast<QAbstractButton*>(v.value<QObject*>())) buttons << b;
  return buttons;
}

// The control a focused widget belongs to: the line edit of an editable
// combo box or of a spin box stands for its box.
QWidget* controlOf(QWidget* w) {
  if (qobject_cast<QLineEdit*>(w) != nullptr && w->parentWidget() != nullptr &&
      (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
       qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr))
    return w->parentWidget();
  return w;
}

bool flag(const QWidget* w, const char* property, bool byDefault) {
  const QVariant v = w->property(property);
  return v.isValid() ? v.toBool() : byDefault;
}

bool editable(const QWidget* w) {
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
  if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
  return qobject_cast<const QComboBox*>(w) != nullptr;
}

bool navigatesByDefault(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QCheckBox*>(w) != nullptr;
}

void paint(QWidget* control, const QColor& colour) {
  QPalette p = control->palette();
  p.setColor(QPalette::Base, colour);
  if (qobject_cast<QComboBox*>(control) != nullptr) p.setColor(QPalette::Button, colour);
  control->setPalette(p);
}

bool takesTab(const QWidget* w, const QWidget* window) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window) &&
         w->focusProxy() == nullptr && w->window() == window;
}

// The first control inside `within` (the window, or a page of it) in the
// window's tab order that takes Tab, and input too when `field` (a box, a
// lookup or a memo); nullptr when none.
QWidget* firstStop(const QWidget* within, bool field) {
  QWidget* window = within->window();
  for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain())
    if ((within == window || within->isAncestorOf(w)) && takesTab(w, window) &&
        (!field || (controlOf(w) == w && editable(w))))
      return w;
  return nullptr;
}

bool isMemo(const QWidget* w) {
  return qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr;
}

// A button that Enter clicks when it has the focus (a check box or a radio
// button keeps Enter for moving on).
QAbstractButton* pushable(QWidget* w) {
  if (qobject_cast<QPushButton*>(w) == nullptr && qobject_cast<QToolButton*>(w) == nullptr) return nullptr;
  return static_cast<QAbstractButton*>(w);
}

// A number's leading zeros aside ("03" is 3); any other text as it stands:
// how many characters lead it so.
qsizetype leadingZeros(QStringView text) {
  if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) return 0;
  qsizetype zeros = 0;
  while (zeros < text.size() - 1 && text.at(zeros) == u'0') ++zeros;
  return zeros;
}

QString withoutLeadingZeros(const QString& text) { return text.mid(leadingZeros(text)); }

// A text as the search compares it case aside, added to `units`: each
// UTF-16 unit folded as QString's comparisons without case fold it (a low
// surrogate with the high one before it as one character), so that two
// texts are equal, or one begins with the other, case aside exactly when
// QString says so.
void addFolded(QStringView text, std::u32string& units) {
  const std::size_t at = units.size();
  units.resize(at + std::size_t(text.size()));
  char32_t* unit = units.data() + at;
  char16_t before = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) *unit++ = u >= u'A' && u <= u'Z' ? char32_t(u + (u'a' - u'A')) : char32_t(u);
    else if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(before))
      *unit++ = QChar::toCaseFolded(QChar::surrogateToUcs4(before, u));
    else *unit++ = QChar::toCaseFolded(char32_t(u));
    before = u;
  }
}

std::u32string folded(QStringView text) {
  std::u32string units;
  addFolded(text, units);
  return units;
}

// The texts of a drop-down's rows as its search compares them, read from
// its list once and again only when the list changed: a key costs the
// comparisons, never reading every row's text again.
class RowTexts {
 public:
  // A row's shown text, its other text (kTypedAsRole) a number's leading
  // zeros aside, and the shown text so (`whole`); each case aside too, in
  // the folded texts of all rows.
  struct Row {
    QString shown;
    QString other;
    qsizetype zeros = 0;  // leading the shown text
    std::size_t shownAt = 0;
    std::size_t otherAt = 0;
    QStringView whole() const { return QStringView(shown).mid(zeros); }
  };

  const std::vector<Row>& of(const QComboBox& box) {
    QAbstractItemModel* model = box.model();
    if (model != model_ || box.modelColumn() != column_ || box.rootModelIndex() != root_) watch(box);
    if (stale_ || int(rows_.size()) != box.count()) read(box);
    return rows_;
  }
  // The shown text, the whole one and the other one case aside.
  std::u32string_view shownFolded(const Row& row) const {
    return {folded_.data() + row.shownAt, std::size_t(row.shown.size())};
  }
  std::u32string_view wholeFolded(const Row& row) const { return shownFolded(row).substr(std::size_t(row.zeros)); }
  std::u32string_view otherFolded(const Row& row) const {
    return {folded_.data() + row.otherAt, std::size_t(row.other.size())};
  }

 private:
  void watch(const QComboBox& box) {
    if (model_ != nullptr) QObject::disconnect(model_, nullptr, &watcher_, nullptr);
    model_ = box.model();
    column_ = box.modelColumn();
    root_ = box.rootModelIndex();
    stale_ = true;
    if (model_ == nullptr) return;
    const auto changed = [this] { stale_ = true; };
    QObject::connect(model_, &QAbstractItemModel::dataChanged, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::layoutChanged, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::modelReset, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::rowsInserted, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::rowsRemoved, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::rowsMoved, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::columnsInserted, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::columnsRemoved, &watcher_, changed);
    QObject::connect(model_, &QAbstractItemModel::columnsMoved, &watcher_, changed);
  }

  void read(const QComboBox& box) {
    const int rows = box.count();
    rows_.clear();
    rows_.reserve(std::size_t(rows));
    folded_.clear();
    folded_.reserve(std::size_t(rows) * 32);
    for (int r = 0; r < rows; ++r) {
      Row row;
      row.shown = box.itemText(r);
      row.zeros = leadingZeros(row.shown);
      row.other = withoutLeadingZeros(box.itemData(r, kTypedAsRole).toString());
      row.shownAt = folded_.size();
      addFolded(row.shown, folded_);
      row.otherAt = folded_.size();
      addFolded(row.other, folded_);
      rows_.push_back(std::move(row));
    }
    stale_ = false;
  }

  QPointer<QAbstractItemModel> model_;
  int column_ = -1;
  QPersistentModelIndex root_;
  bool stale_ = true;
  std::vector<Row> rows_;
  std::u32string folded_;  // every row's texts case aside, one after the other
  QObject watcher_;        // the connections to the model's changes
};

// The drop-down whose choice the search is making, while it makes it.
QPointer<QComboBox>& searchingBox() {
  static QPointer<QComboBox> box;
  return box;
}

// The letters typed into a drop-down (a combo box with no line to edit),
// each within the keyboard's input interval of the one before, are one
// search; a space among them is part of it ("Banca Uno"), a space on its own
// opens the list. Each letter chooses, as a choice by the keyboard does
// (activated), the row whose other text (kTypedAsRole, a code) is the
// letters, a number's leading zeros aside ("03" is 3); else the row whose
// whole shown text they are; of rows that equal the letters, one equal in
// case before one equal but for case ("GIACENZA" is not "Giacenza"), and
// the row the box showed when the search began before any other (a name
// typed again on its own row keeps it, though its first letter stepped to
// the next row, and so does the second of two "Verde acqua"; "11" on a box
// of months showing 11); else the first row from the current one on (past
// it when a new search starts, or when one letter is typed again and again
// to step through the rows it begins) whose shown text begins with the
// letters, case aside; else the first whose other text begins with them. A
// code typed is that code's row before any name it begins ("PE" is Pescara,
// not Perugia), and a letter typed twice is a code, hidden or shown ("VV"),
// before it steps. Letters that find no row leave the choice as it was. A
// search that finds the row the box shows chooses it too, once, as a pick
// of that row in the list does: the user typed it, whatever it was before.
class DropDownSearch {
 public:
  // The text of a key typed into the box; false when it is no letter of the
  // search (the box's own key).
  bool typed(QComboBox* box, const QString& text) {
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    const bool goesOn = box == box_ && typed_.isValid() && typed_.elapsed() < QApplication::keyboardInputInterval();
    if (text == QStringLiteral(" ") && !goesOn) return false;
    letters_ = goesOn ? letters_ + text : text;
    if (!goesOn) {
      shownBefore_ = box->currentIndex();
      chosen_ = -1;
    }
    box_ = box;
    typed_.start();
    const int row = rowFor(*box, letters_, goesOn, shownBefore_);
    if (row >= 0 && (row != box->currentIndex() || row != chosen_)) {
      chosen_ = row;
      const QPointer<QComboBox> searching = std::exchange(searchingBox(), box);
      const auto done = qScopeGuard([&] { searchingBox() = searching; });
      if (row != box->currentIndex()) box->setCurrentIndex(row);
      emit box->activated(row);
      emit box->textActivated(box->itemText(row));
    }
    return true;
  }
  // The focus moved: the next letter starts a new search.
  void end() { box_ = nullptr; }

 private:
  int rowFor(const QComboBox& box, const QString& letters, bool goesOn, int shownBefore) {
    const std::vector<RowTexts::Row>& texts = rowTexts_.of(box);
    const int rows = int(texts.size());
    if (rows == 0) return -1;
    const bool again = letters.size() > 1 && letters.count(letters.front()) == letters.size();
    const int current = box.currentIndex();
    const int from = current < 0 ? 0 : (goesOn && !again ? current : current + 1) % rows;
    const auto firstFrom = [&](int start, const auto& matches) {
      for (int i = 0; i < rows; ++i)
        if (const int row = (start + i) % rows; matches(texts[std::size_t(row)])) return row;
      return -1;
    };
    const auto first = [&](const auto& matches) { return firstFrom(from, matches); };
    const QString code = withoutLeadingZeros(letters);
    const std::u32string codeFolded = folded(code);
    // The row whose text is the letters: equal in case, else but for case,
    // the row shown when the search began first.
    const auto equalTo = [&](const auto& text, const auto& textFolded) {
      const int start = std::max(shownBefore, 0);
      int row = firstFrom(start, [&](const RowTexts::Row& r) { return text(r) == code; });
      if (row < 0) row = firstFrom(start, [&](const RowTexts::Row& r) { return textFolded(r) == codeFolded; });
      return row;
    };
    int row = equalTo([](const RowTexts::Row& r) { return QStringView(r.other); },
                      [&](const RowTexts::Row& r) { return rowTexts_.otherFolded(r); });
    // The whole text a row shows (its name, or the code a box of codes
    // shows): typing what the box shows keeps it.
    if (row < 0)
      row = equalTo([](const RowTexts::Row& r) { return r.whole(); },
                    [&](const RowTexts::Row& r) { return rowTexts_.wholeFolded(r); });
    const std::u32string shown = folded(again ? letters.left(1) : letters);
    if (row < 0) row = first([&](const RowTexts::Row& r) { return rowTexts_.shownFolded(r).starts_with(shown); });
    if (row < 0) row = first([&](const RowTexts::Row& r) { return rowTexts_.otherFolded(r).starts_with(codeFolded); });
    return row;
  }

  QPointer<QComboBox> box_;
  QString letters_;
  int shownBefore_ = -1;
  // The row this search last chose.
  int chosen_ = -1;
  QElapsedTimer typed_;
  RowTexts rowTexts_;
};

class BehaviourFilter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        if (event->type() == QEvent::FocusIn) search_.end();
        auto* w = qobject_cast<QWidget*>(object);
        if (w == nullptr || !isDataEntry(w->window())) break;
        QWidget* control = controlOf(w);
        if (editable(control) && flag(control, kColouringProperty, true))
          paint(control, event->type() == QEvent::FocusIn ? kFocusColour : kNormalColour);
        if (event->type() == QEvent::FocusIn) inSight(control);
        break;
      }
      case QEvent::KeyPress:
        return keyPress(qobject_cast<QWidget*>(object), static_cast<QKeyEvent*>(event));
      default:
        break;
    }
    return false;
  }

 private:
  bool keyPress(QWidget* w, QKeyEvent* key) {
    if (w == nullptr) return false;
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      if (QApplication::activePopupWidget() != nullptr) return false;
      const int context = helpContext(w);
      if (context != 0 && helpHandler()) guarded([context] { helpHandler()(context); });
      return true;
    }
    if (!isDataEntry(w->window())) return false;
    QWidget* control = controlOf(w);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    // Before any control's own keys: no box, list or grid keeps Ctrl+Tab.
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
      return turnPage(control, k == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    const auto handler = keyHandlers().constFind(control);
    if (handler != keyHandlers().constEnd()) {
      bool swallow = false;
      const KeyHandler run = handler.value();
      if (!guarded([&] { swallow = run(key->key(), key->modifiers()); })) return true;
      if (swallow) return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w);
        combo != nullptr && !combo->isEditable() && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
      if (search_.typed(combo, key->text())) return true;
    // A memo passes Tab on: its text never takes a TAB character by it.
    if (isMemo(control) && ((k == Qt::Key_Tab && mods == Qt::NoModifier) || k == Qt::Key_Backtab)) {
      focusNext(control, k == Qt::Key_Tab);
      return true;
    }
    if (k >= Qt::Key_F2 && k <= Qt::Key_F9 && mods == Qt::NoModifier) {
      const QList<QAbstractButton*> beside = sideButtons(control);
      if (k - Qt::Key_F2 < beside.size()) {
        QAbstractButton* button = beside[k - Qt::Key_F2];
        if (button->isVisible() && button->isEnabled()) button->click();
        return true;
      }
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
      if (QAbstractButton* button = pushable(control); button != nullptr && button->isEnabled()) {
        button->click();
        return true;
      }
    }
    if (!flag(control, kNavigationProperty, navigatesByDefault(control))) return false;
    if (mods != Qt::NoModifier) return false;
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Down && k != Qt::Key_Up) return false;
    focusNext(control, k != Qt::Key_Up);
    // A line edit still sees its key (Enter emits returnPressed); a combo
    // box or a check box would change its value with it.
    return qobject_cast<QLineEdit*>(w) == nullptr;
  }

  // The focused control is marked however the focus came (the style draws
  // the focus frame of a button, a drop-down or a check box only after a
  // key moved the focus), and each scrolled page it lies on scrolls it into
  // sight, whichever way the focus arrived: by Tab inside the page, from
  // the tab strip, by a click or by the window's own code.
  static void inSight(QWidget* control) {
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* up = control->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(up);
      if (area == nullptr || area->widget() == nullptr || area->widget() == control ||
          !area->widget()->isAncestorOf(control))
        continue;
      showWhole(area, control);
      // Once more when the page has laid itself out (a page just turned to,
      // a window just shown), where the control then lies.
      QMetaObject::invokeMethod(
          area,
          [area, shown = QPointer<QWidget>(control)] {
            if (shown != nullptr && shown->hasFocus()) showWhole(area, shown);
          },
          Qt::QueuedConnection);
    }
  }

  // Scrolls the area the least that shows the whole control (its top when
  // it is taller than the view); a line edit's own scroll would show only
  // its text cursor.
  static void showWhole(QScrollArea* area, QWidget* control) {
    const QRect at(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
    const QSize view = area->viewport()->size();
    const auto scroll = [](QScrollBar* bar, int start, int length, int shown) {
      int value = bar->value();
      if (start + length > value + shown) value = start + length - shown;
      if (start < value) value = start;
      bar->setValue(value);
    };
    scroll(area->verticalScrollBar(), at.top(), at.height(), view.height());
    scroll(area->horizontalScrollBar(), at.left(), at.width(), view.width());
  }

  // Ctrl+Tab (Ctrl+Shift+Tab back) from any control: the next enabled page of
  // the innermost page control it lies on, else of the window's first page
  // control on show; the focus on that page's first field (else its first
  // Tab stop, else the tab strip, never the page itself), never on the
  // control the page had the focus on before.
  static bool turnPage(QWidget* control, bool forward) {
    QTabWidget* tabs = nullptr;
    for (QWidget* up = control; up != nullptr && !up->isWindow() && tabs == nullptr; up = up->parentWidget())
      if (auto* t = qobject_cast<QTabWidget*>(up); t != nullptr && t->count() > 1) tabs = t;
    for (QTabWidget* t : control->window()->findChildren<QTabWidget*>())
      if (tabs == nullptr && t->count() > 1 && t->isVisible()) tabs = t;
    if (tabs == nullptr) return false;
    for (int step = 1, n = tabs->count(); step < n; ++step) {
      const int page = (tabs->currentIndex() + (forward ? step : n - step)) % n;
      if (!tabs->isTabEnabled(page)) continue;
      guarded([&] { tabs->setCurrentIndex(page); });
      if (tabs->currentIndex() != page) break;
      QWidget* first = firstStop(tabs->widget(page), true);
      if (first == nullptr) first = firstStop(tabs->widget(page), false);
      (first != nullptr ? first : tabs->tabBar())->setFocus(Qt::TabFocusReason);
      break;
    }
    return true;
  }

  DropDownSearch search_;
};

}  // namespace

void installBehaviour() {
  static BehaviourFilter* filter = nullptr;
  if (filter != nullptr || qApp == nullptr) return;
  filter = new BehaviourFilter(qApp);
  qApp->installEventFilter(filter);
  installLockWaitNotice();
}

void setDataEntry(QWidget* window, bool on) {
  installBehaviour();
  window->setProperty(kDataEntryProperty, on);
}

bool isDataEntry(const QWidget* window) { return window != nullptr && window->property(kDataEntryProperty).toBool(); }

void setKeyNavigation(QWidget* control, bool on) { control->setProperty(kNavigationProperty, on); }

void setFocusColouring(QWidget* control, bool on) { control->setProperty(kColouringProperty, on); }

void onKeyDown(QWidget* control, KeyHandler handler) {
  installBehaviour();
  if (!keyHandlers().contains(control))
    QObject::connect(control, &QObject::destroyed, [control] { keyHandlers().remove(control); });
  if (handler)
    keyHandlers().insert(control, std::move(handler));
  else
    keyHandlers().remove(control);
}

void setDeleteKey(QWidget* grid, std::function<QAbstractButton*()> button) {
  onKeyDown(grid, [button = std::move(button)](int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Delete || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (QAbstractButton* b = button(); b != nullptr && b->isVisibleTo(b->window()) && b->isEnabled()) b->click();
    return true;
  });
}

void setApostropheAsAcute(QLineEdit* box) {
  onKeyDown(box, [box](int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Apostrophe || box->isReadOnly()) return false;
    // Typed as the user's own key, so that the box stores it as any other.
    QKeyEvent acute(QEvent::KeyPress, Qt::Key_acute, Qt::NoModifier, QString(QChar(0x00B4)));
    QCoreApplication::sendEvent(box, &acute);
    return true;
  });
}

bool focusNext(QWidget* from, bool forward) {
  QWidget* window = from->window();
  QWidget* n = forward ? from->nextInFocusChain() : from->previousInFocusChain();
  for (; n != nullptr && n != from; n = forward ? n->nextInFocusChain() : n->previousInFocusChain()) {
    if (takesTab(n, window)) {
      n->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

namespace {

// The pages a control lies on, each as its page control and the page's
// index, from the window inwards.
QList<std::pair<QTabWidget*, int>> pagesOf(const QWidget* control) {
  QList<std::pair<QTabWidget*, int>> pages;
  const QWidget* page = control;
  for (QWidget* up = control->parentWidget(); up != nullptr && !page->isWindow(); page = up, up = up->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget());
    if (qobject_cast<QStackedWidget*>(up) == nullptr || tabs == nullptr) continue;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i) == page) pages.prepend({tabs, i});
  }
  return pages;
}

// Two controls on different pages of one page control never show together.
bool showTogether(const QWidget* a, const QWidget* b) {
  const auto pagesA = pagesOf(a);
  const auto pagesB = pagesOf(b);
  for (const auto& [tabs, index] : pagesA)
    for (const auto& [otherTabs, otherIndex] : pagesB)
      if (tabs == otherTabs && index != otherIndex) return false;
  return true;
}

// The letters Alt already takes to a button that may show with this one.
QString takenLetters(const QAbstractButton* button) {
  QString taken;
  for (const QAbstractButton* b : button->window()->findChildren<QAbstractButton*>()) {
    if (b->shortcut().isEmpty() || !showTogether(b, button)) continue;
    const QKeyCombination key = b->shortcut()[0];
    if (key.keyboardModifiers() == Qt::AltModifier) taken += QChar(key.key()).toLower();
  }
  return taken;
}

}  // namespace

void giveAltKey(QAbstractButton* button) {
  // A button that shows only a picture or a sign takes its letter from its
  // hint, and its hint names the key.
  const QString text = button->text();
  const bool byCaption = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
  if (!byCaption && button->property(kSideOfProperty).isValid()) return;  // F2 and the like reach it
  const QString caption = (byCaption ? text : button->toolTip()).toLower();
  const QString taken = takenLetters(button);
  const auto free = [&](qsizetype i) {
    const QChar c = caption[i];
    return c >= u'a' && c <= u'z' && !taken.contains(c);
  };
  qsizetype chosen = -1;
  for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i)
    if ((i == 0 || !caption[i - 1].isLetterOrNumber()) && free(i)) chosen = i;
  for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i)
    if (free(i)) chosen = i;
  if (chosen < 0) return;
  const auto key = static_cast<Qt::Key>(Qt::Key_A + (caption[chosen].unicode() - u'a'));
  button->setShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, key)));
  if (!byCaption)
    button->setToolTip(button->toolTip() + QStringLiteral(" (") + button->shortcut().toString(QKeySequence::NativeText) + u')');
}

void giveAltKeys(QWidget* window) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (b->window() != window || pushable(b) == nullptr || (b->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      continue;
    if (b->shortcut().isEmpty() && !b->objectName().startsWith(QStringLiteral("qt_"))) giveAltKey(b);
  }
}

void setSideButton(QAbstractButton* button) {
  // The control it stands beside: the last one declared before it in its
  // parent that takes the focus (a combo box for its own line edit).
  QWidget* parent = button->parentWidget();
  QWidget* control = nullptr;
  for (QWidget* before = button->previousInFocusChain(); before != nullptr && before != button->window();
       before = before->previousInFocusChain()) {
    if (before->focusPolicy() == Qt::NoFocus) continue;
    if (parent == nullptr || !parent->isAncestorOf(before)) return;
    control = before;
    for (QWidget* up = before->parentWidget(); up != nullptr && up != parent; up = up->parentWidget())
      if (up->focusPolicy() != Qt::NoFocus) control = up;
    break;
  }
  if (control == nullptr) return;
  QVariantList buttons = control->property(kSideButtonsProperty).toList();
  buttons << QVariant::fromValue<QObject*>(button);
  control->setProperty(kSideButtonsProperty, buttons);
  button->setProperty(kSideOfProperty, QVariant::fromValue<QObject*>(control));
  const QString key = QStringLiteral("F%1").arg(buttons.size() + 1);
  button->setToolTip(button->toolTip().isEmpty() ? key : button->toolTip() + QStringLiteral(" (") + key + u')');
}

void focusOnItsPage(QWidget* control) {
  // From the window inwards, so that a page inside a page shows too.
  for (const auto& [tabs, index] : pagesOf(control)) {
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(index);
  }
  control->setFocus(Qt::OtherFocusReason);
}

bool focusFirstField(QWidget* window) {
  QWidget* first = firstStop(window, true);
  if (first == nullptr) return false;
  first->setFocus(Qt::TabFocusReason);
  return true;
}

void keepFocusOffAnEmptyGrid(QWidget* window) {
  QWidget* focus = window->focusWidget();
  if (focus == nullptr || !takesTab(focus, window)) focus = firstStop(window, false);
  const auto* view = qobject_cast<const QAbstractItemView*>(focus);
  if (view != nullptr && (view->model() == nullptr || view->model()->rowCount(view->rootIndex()) == 0))
    focusFirstField(window);
}

void setHelpContext(QWidget* widget, int context) { widget->setProperty(kHelpProperty, context); }

int helpContext(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const int context = w->property(kHelpProperty).toInt();
    if (context != 0) return context;
    if (w->isWindow()) break;
  }
  return 0;
}

void setHelpHandler(std::function<void(int context)> handler) {
  installBehaviour();
  helpHandler() = std::move(handler);
}

void pressF1(QWidget* window) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != window->window()) target = window;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

bool choosingByKeySearch(const QComboBox* box) { return box != nullptr && searchingBox() == box; }

}  // namespace forms
