#include "platform/forms/testkit/LayoutCheck.h"

#include "platform/forms/Behaviour.h"
#include "platform/forms/DataControls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/testkit/ScreenFit.h"
#include "platform/regional/Regional.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace forms::testkit {

namespace {

// "frmClienti/PageControl1/Label3": the control by its component name and
// those of its parents inside the window.
QString pathOf(const QWidget* w, const QWidget& window) {
  QStringList names;
  for (const QWidget* p = w; p != nullptr && p != &window; p = p->parentWidget())
    names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
  names.prepend(window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                               : window.objectName());
  return names.join(u'/');
}

// The parts Qt makes inside its composite controls (a grid's viewport and
// scroll bars, a combo box's line edit, a tab strip's arrows) are laid out
// by the control itself: only the control is checked.
bool insideComposite(const QWidget* w, const QWidget& window) {
  for (const QWidget* p = w->parentWidget(); p != nullptr && p != &window; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QCalendarWidget*>(p) ||
        qobject_cast<const QLineEdit*>(p) || qobject_cast<const QTabBar*>(p))
      return true;
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p)) {
      // A scroll area's own parts; the contents of a QScrollArea are checked.
      if (qobject_cast<const QScrollArea*>(area) == nullptr) return true;
      if (w->parentWidget() == area) return true;
    }
  }
  return false;
}

bool checked(const QWidget* w, const QWidget& window) {
  if (w->isWindow() || !w->isVisibleTo(&window)) return false;
  if (w->objectName().startsWith(u"qt_"_s)) return false;
  if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSizeGrip*>(w)) return false;
  return !insideComposite(w, window);
}

// A scroll area's contents may be larger than the area: that is what it scrolls.
bool scrolledContents(const QWidget* w) {
  const QWidget* viewport = w->parentWidget();
  return viewport != nullptr && qobject_cast<const QScrollArea*>(viewport->parentWidget()) != nullptr;
}

QString caption(const QString& text) {
  QString shown = text;
  shown.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
  return shown;
}

QString plainText(const QLabel& label) {
  if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text())) return label.text();
  QTextDocument doc;
  doc.setHtml(label.text());
  return doc.toPlainText();
}

int widestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = qMax(widest, fm.horizontalAdvance(line));
  return widest;
}

QString cut(const QWidget* w, const QWidget& window, const QString& text, int has, int needs) {
  return u"%1 '%2': %3 px for a text of %4"_s.arg(pathOf(w, window), text).arg(has).arg(needs);
}

void checkLabel(const QLabel& label, const QWidget& window, QStringList& faults) {
  const QString text = plainText(label);
  if (text.trimmed().isEmpty() || !label.pixmap().isNull()) return;
  if (label.wordWrap()) {
    const int needs = label.heightForWidth(label.width());
    if (needs > label.height()) faults << cut(&label, window, text, label.height(), needs) + u" (height)"_s;
    return;
  }
  const QSize hint = label.sizeHint();
  if (label.width() < hint.width()) faults << cut(&label, window, text, label.width(), hint.width());
  const int lines = static_cast<int>(text.count(u'\n')) + 1;
  const int tall = label.fontMetrics().height() * lines;
  if (label.contentsRect().height() < tall)
    faults << cut(&label, window, text, label.contentsRect().height(), tall) + u" (height)"_s;
}

void checkButton(const QAbstractButton& button, const QWidget& window, QStringList& faults) {
  const QString text = caption(button.text());
  if (text.trimmed().isEmpty() || button.property("wrapsCaption").toBool()) return;
  int needs = 0;
  if (qobject_cast<const QPushButton*>(&button) != nullptr) {
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    // The caption is drawn inside the button's frame, with a pixel of ink to spare each side.
    needs = widestLine(button.fontMetrics(), text) + icon +
            2 * (button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) + 2);
  } else {
    // Check boxes, radio buttons and tool buttons: their own tight size.
    needs = button.sizeHint().width();
  }
  if (button.width() < needs) faults << cut(&button, window, text, button.width(), needs);
}

// A combo box shows its value in its own box: the longest value its list
// offers (an editable or lookup box's items, a lookup's list rows) fits it.
void checkCombo(const QComboBox& combo, const QWidget& window, QStringList& faults) {
  QString longest;
  const int needs = widthForLongestValue(combo, &longest);
  if (combo.width() < needs) faults << cut(&combo, window, longest, combo.width(), needs) + u" (list)"_s;
}

void checkGroup(const QGroupBox& group, const QWidget& window, QStringList& faults) {
  const QString text = caption(group.title());
  if (text.isEmpty()) return;
  const int needs = group.fontMetrics().horizontalAdvance(text) + 16 + (group.isCheckable() ? 20 : 0);
  if (group.width() < needs) faults << cut(&group, window, text, group.width(), needs);
}

// A tab strip narrower than its tabs cuts their captions or hides some
// behind its arrows.
void checkTabs(const QTabBar& bar, const QWidget& window, QStringList& faults) {
  const bool horizontal = bar.shape() == QTabBar::RoundedNorth || bar.shape() == QTabBar::RoundedSouth ||
                          bar.shape() == QTabBar::TriangularNorth || bar.shape() == QTabBar::TriangularSouth;
  const int wanted = horizontal ? bar.sizeHint().width() : bar.sizeHint().height();
  const int has = horizontal ? bar.width() : bar.height();
  if (wanted > has)
    faults << u"%1: the tabs need %2 px and have %3, some are cut or hide behind the arrows"_s
                  .arg(pathOf(&bar, window))
                  .arg(wanted)
                  .arg(has);
}

void checkTitles(const QTableView& view, const QWidget& window, QStringList& faults) {
  const QHeaderView* header = view.horizontalHeader();
  if (header->isHidden() || view.model() == nullptr) return;
  const int margin = 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin);
  const int keyWidth = view.fontMetrics().averageCharWidth();
  for (int c = 0; c < view.model()->columnCount(); ++c) {
    // A column narrower than a letter is a key kept out of sight.
    if (view.isColumnHidden(c) || view.columnWidth(c) < keyWidth) continue;
    const QString title = view.model()->headerData(c, Qt::Horizontal).toString();
    if (title.isEmpty()) continue;
    int needs = header->fontMetrics().horizontalAdvance(title) + margin;
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
      needs += view.style()->pixelMetric(QStyle::PM_HeaderMarkSize);
    if (view.columnWidth(c) < needs) faults << cut(&view, window, title, view.columnWidth(c), needs) + u" (title)"_s;
  }
}

// ---- amounts ----

bool looksLikeMoney(const archive::Field& field) {
  if (!field.isValid()) return false;
  if (isAmountField(field)) return true;
  const archive::FieldKind kind = field.kind();
  if (kind != archive::FieldKind::Float && kind != archive::FieldKind::Single) return false;
  static const QRegularExpression money(u"Importo|Prezzo|Tariffa|ValoreUnitario|Imponibile|Imposta|Saldo|Costo|Spese"_s,
                                        QRegularExpression::CaseInsensitiveOption);
  return money.match(field.name()).hasMatch();
}

bool showsCents(const QString& text) {
  static const QRegularExpression cents(u"^-?(\\d{1,3}(\\.\\d{3})+|\\d+),\\d{2,}$"_s);
  return cents.match(text.trimmed()).hasMatch();
}

bool isNumber(const QString& text) { return regional::parseNumber(text.trimmed()).has_value(); }

QString noCents(const QWidget* w, const QWidget& window, const QString& text) {
  return u"%1 '%2': an amount without its cents"_s.arg(pathOf(w, window), text);
}

void checkGridAmounts(const DbGrid& grid, const QWidget& window, QStringList& faults) {
  archive::Query* query = grid.gridModel()->query();
  if (query == nullptr) return;
  const QList<GridColumn>& columns = grid.gridModel()->columns();
  const int first = qMax(0, grid.rowAt(0));
  int last = grid.rowAt(grid.viewport()->height() - 1);
  if (last < 0) last = grid.model()->rowCount() - 1;
  for (int c = 0; c < columns.size(); ++c) {
    if (grid.isColumnHidden(c)) continue;
    const int index = query->fieldIndex(columns[c].fieldName);
    if (index < 0 || !looksLikeMoney(query->field(index))) continue;
    for (int row = first; row <= last; ++row) {
      const QString text = grid.model()->index(row, c).data().toString();
      if (!text.isEmpty() && isNumber(text) && !showsCents(text)) {
        faults << noCents(&grid, window, text) + u" (column %1)"_s.arg(columns[c].fieldName);
        break;
      }
    }
  }
}

// A label of a total that the window fills itself ("lblTotale").
bool isTotalLabel(const QLabel& label) {
  static const QRegularExpression total(u"Total|Importo|Saldo|Entrate|Uscite|Prezzo|Tariffa"_s,
                                        QRegularExpression::CaseInsensitiveOption);
  return qobject_cast<const DbText*>(&label) == nullptr && label.objectName().startsWith(u"lbl"_s) &&
         total.match(label.objectName()).hasMatch();
}

void checkAmount(const QWidget* w, const QWidget& window, QStringList& faults) {
  QString text;
  bool money = false;
  if (const auto* edit = qobject_cast<const DbEdit*>(w)) {
    text = edit->text();
    money = looksLikeMoney(edit->field());
  } else if (const auto* shown = qobject_cast<const DbText*>(w)) {
    text = shown->text();
    money = looksLikeMoney(shown->field());
  } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
    text = label->text();
    money = isTotalLabel(*label);
  } else if (const auto* grid = qobject_cast<const DbGrid*>(w)) {
    checkGridAmounts(*grid, window, faults);
    return;
  }
  if (money && !text.isEmpty() && isNumber(text) && !showsCents(text)) faults << noCents(w, window, text);
}

bool takesTab(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr && w->isEnabled();
}

// The row (a horizontal box layout) the widget is laid out in, looked for
// from the layout of its parent down.
const QBoxLayout* rowOf(const QWidget* w, const QLayout* in) {
  if (in == nullptr) return nullptr;
  if (const auto* box = qobject_cast<const QBoxLayout*>(in);
      box != nullptr && box->indexOf(w) >= 0 &&
      (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft))
    return box;
  for (int i = 0; i < in->count(); ++i)
    if (const QBoxLayout* found = rowOf(w, in->itemAt(i)->layout())) return found;
  return nullptr;
}

bool isBox(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

bool isPlainButton(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) != nullptr && qobject_cast<const QCheckBox*>(w) == nullptr &&
         qobject_cast<const QRadioButton*>(w) == nullptr;
}

// The box a button stands beside: the one the layer made it the side button
// of, else, for a button that shows only a sign ("+", "...", "?"), the box
// just before it in its row (past other buttons beside it). A button with a
// caption of its own ("Calcola", "Cerca") is a command of the window.
const QWidget* boxBeside(const QAbstractButton& button) {
  if (const auto* of = qobject_cast<const QWidget*>(button.property("forms_sideOf").value<QObject*>())) return of;
  const QString text = button.text();
  if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) return nullptr;
  const QWidget* parent = button.parentWidget();
  const QBoxLayout* row = parent != nullptr ? rowOf(&button, parent->layout()) : nullptr;
  if (row == nullptr) return nullptr;
  for (int i = row->indexOf(&button) - 1; i >= 0; --i) {
    const QWidget* before = row->itemAt(i)->widget();
    if (before == nullptr) return nullptr;  // a gap or a nested line: the button stands apart
    if (isBox(before)) return before;
    if (!isPlainButton(before)) return nullptr;
  }
  return nullptr;
}

// The focused control of a shown window lies in sight on each scrolled page
// it is on: whole when it fits the page's view, in part at least otherwise.
void checkFocusInSight(const QWidget& window, QStringList& faults) {
  const QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr || focused->window() != &window || !window.isVisible()) return;
  for (const QWidget* up = focused->parentWidget(); up != nullptr && up != &window; up = up->parentWidget()) {
    const auto* area = qobject_cast<const QScrollArea*>(up);
    if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(focused)) continue;
    const QWidget* view = area->viewport();
    const QRect at(focused->mapTo(view, QPoint(0, 0)), focused->size());
    const bool fits = at.width() <= view->width() && at.height() <= view->height();
    if (fits ? !view->rect().contains(at) : !view->rect().intersects(at))
      faults << u"%1: the focused control lies out of sight on its scrolled page"_s.arg(pathOf(focused, window));
  }
}

}  // namespace

QStringList focusFaults(const QWidget& window) {
  QStringList faults;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || !takesTab(w)) continue;
    const QList<QWidget*> inside = w->findChildren<QWidget*>();
    if (std::any_of(inside.begin(), inside.end(), [&](const QWidget* c) {
          return c->window() == &window && takesTab(c) && !insideComposite(c, window);
        }))
      faults << u"%1: a container takes the focus"_s.arg(pathOf(w, window));
    // Qt's own dialogs keep their own ways.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w);
        button != nullptr && isPlainButton(button) && !insideComposite(button, window) && isDataEntry(&window))
      if (const QWidget* box = boxBeside(*button))
        faults << u"%1 '%2': a button beside %3 is a Tab stop"_s.arg(pathOf(button, window), button->text(),
                                                                        box->objectName());
  }
  checkFocusInSight(window, faults);
  return faults;
}

QStringList layoutFaults(const QWidget& window) {
  QStringList faults;
  // A maximised window takes whatever screen it is on: only its smallest
  // size counts.
  const QSize smallest = smallestSize(window);
  const QSize size = window.isMaximized() ? smallest : window.size().expandedTo(smallest);
  if (size.width() > kScreenWidth || size.height() > kScreenHeight - kTitleBar)
    faults << u"%1: %2 x %3 does not fit a screen of %4 x %5 with its title bar"_s.arg(pathOf(&window, window))
                  .arg(size.width())
                  .arg(size.height())
                  .arg(kScreenWidth)
                  .arg(kScreenHeight);

  QList<const QWidget*> controls;
  for (const QWidget* w : window.findChildren<QWidget*>())
    if (checked(w, window)) controls << w;

  for (const QWidget* w : controls) {
    const QWidget* parent = w->parentWidget();
    if (!scrolledContents(w) && !parent->rect().contains(w->geometry()))
      faults << u"%1: (%2, %3, %4 x %5) lies outside its parent (%6 x %7)"_s.arg(pathOf(w, window))
                    .arg(w->x())
                    .arg(w->y())
                    .arg(w->width())
                    .arg(w->height())
                    .arg(parent->width())
                    .arg(parent->height());
    if (const auto* label = qobject_cast<const QLabel*>(w)) checkLabel(*label, window, faults);
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) checkButton(*button, window, faults);
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) checkGroup(*group, window, faults);
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) checkCombo(*combo, window, faults);
    if (const auto* bar = qobject_cast<const QTabBar*>(w)) checkTabs(*bar, window, faults);
    // A page control's own strip is one of Qt's parts, checked here; a strip
    // of the window's own making is a control, checked above.
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w);
        tabs != nullptr && tabs->tabBar()->isVisibleTo(&window) && !checked(tabs->tabBar(), window))
      checkTabs(*tabs->tabBar(), window, faults);
    if (const auto* view = qobject_cast<const QTableView*>(w)) checkTitles(*view, window, faults);
    if (const auto* bar = qobject_cast<const QToolBar*>(w)) {
      const QWidget* more = bar->findChild<QWidget*>(u"qt_toolbar_ext_button"_s);
      if (more != nullptr && more->isVisibleTo(&window))
        faults << u"%1: some buttons hide behind the tool bar's arrow"_s.arg(pathOf(bar, window));
    }
    checkAmount(w, window, faults);
  }

  // Siblings, pair by pair.
  for (int i = 0; i < controls.size(); ++i)
    for (int j = i + 1; j < controls.size(); ++j) {
      const QWidget* a = controls[i];
      const QWidget* b = controls[j];
      if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry())) continue;
      faults << u"%1 and %2 overlap"_s.arg(pathOf(a, window), b->objectName().isEmpty()
                                                                 ? QString::fromLatin1(b->metaObject()->className())
                                                                 : b->objectName());
    }
  faults << focusFaults(window);
  return faults;
}

}  // namespace forms::testkit
