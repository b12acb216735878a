// Over every window the program declares: no container takes the focus
// (a stop where nothing is typed), every button is within the keyboard's
// reach (a Tab stop, Alt with a letter of its caption that no other button
// shown with it takes, or F2, F3... of the control it stands beside), and
// every record form opens on a field.
#include "platform/forms/Behaviour.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/testkit/LayoutCheck.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "shell/tests/OptionsFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QSignalBlocker>
#include <QTest>
#include <QMultiMap>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace shelltest {
namespace {

using KeyboardReach = MasterFormsTest;

// The page of each page control the button lies on.
QMap<const QTabWidget*, int> pagesOf(const QWidget* w) {
  QMap<const QTabWidget*, int> pages;
  for (; w != nullptr && !w->isWindow(); w = w->parentWidget())
    for (const QWidget* up = w->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
      if (const auto* tabs = qobject_cast<const QTabWidget*>(up); tabs != nullptr && tabs->indexOf(const_cast<QWidget*>(w)) >= 0)
        pages.insert(tabs, tabs->indexOf(const_cast<QWidget*>(w)));
  return pages;
}

// Two buttons with one key clash unless they lie on two pages of one page
// control, never shown together.
bool clash(const QWidget* a, const QWidget* b) {
  const auto pagesA = pagesOf(a);
  const auto pagesB = pagesOf(b);
  for (auto it = pagesA.begin(); it != pagesA.end(); ++it)
    if (pagesB.contains(it.key()) && pagesB.value(it.key()) != it.value()) return false;
  return true;
}

// The page brought forward without its change handler, laid out; nullptr
// for a page that is off.
QWidget* turnQuietly(QTabWidget* tabs, int page) {
  if (!tabs->isTabEnabled(page)) return nullptr;
  {
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(page);
  }
  forms::testkit::settle();
  return tabs->currentWidget();
}

TEST_F(KeyboardReach, NoContainerOfAnyWindowTakesTheFocus) {
  QStringList faults;
  for (forms::Form* form : forms::createEveryForm()) faults << forms::testkit::focusFaults(*form);
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

TEST_F(KeyboardReach, EveryButtonOfEveryWindowIsReachedWithoutTheMouse) {
  QStringList faults;
  int keyed = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    QMultiMap<QString, const QAbstractButton*> keys;
    // The buttons that F2, F3... of a control click.
    QSet<const QObject*> sideButtons;
    for (QWidget* w : form->findChildren<QWidget*>())
      for (const QVariant& v : w->property("forms_sideButtons").toList()) sideButtons.insert(v.value<QObject*>());
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
      // Qt's own parts of a control (a calendar's arrows) have no component name.
      if (b->window() != form || b->objectName().isEmpty() || b->objectName().startsWith(u"qt_"_s)) continue;
      if (qobject_cast<QCheckBox*>(b) != nullptr || qobject_cast<QRadioButton*>(b) != nullptr) continue;
      const QString where = u"%1/%2 '%3'"_s.arg(form->objectName(), b->objectName(), b->text());
      if (!b->shortcut().isEmpty()) {
        ++keyed;
        const QString key = b->shortcut().toString();
        for (const QAbstractButton* other : keys.values(key))
          if (clash(b, other)) faults << where + u": "_s + key + u" shown with "_s + other->objectName();
        keys.insert(key, b);
        continue;
      }
      const bool tabStop = (b->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
      if (tabStop || sideButtons.contains(b)) continue;
      faults << where + u": no key reaches it"_s;
    }
  }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  EXPECT_GT(keyed, 100);
}

// A small button beside a box ("+", "...", "Cerca") is clicked by F2, F3...
// of the box or by its Alt key, never a Tab stop between two fields: what
// the typist types after its Tab would be lost there, and a space would
// click it.
TEST_F(KeyboardReach, NoToolButtonOfAnyWindowIsATabStop) {
  QStringList faults;
  for (forms::Form* form : forms::createEveryForm()) {
    // The editors (the main window's launcher buttons are its Tab stops).
    if (form->findChild<QAbstractButton*>(u"spdIndietro"_s) == nullptr) continue;
    for (QToolButton* b : form->findChildren<QToolButton*>()) {
      if (b->window() != form || b->objectName().isEmpty() || b->objectName().startsWith(u"qt_"_s)) continue;
      if (qobject_cast<QTabBar*>(b->parentWidget()) != nullptr) continue;  // a tab strip's own arrows
      if ((b->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        faults << u"%1/%2 '%3'"_s.arg(form->objectName(), b->objectName(), b->text());
    }
  }
  faults.sort();
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

// Every record form (one with "Salva" and "Indietro") opens with the focus
// in a field to type, never on its tab strip, a check box or nowhere.
TEST_F(KeyboardReach, EveryRecordFormOpensOnAFieldToType) {
  QStringList faults;
  int recordForms = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* salva = form->findChild<QAbstractButton*>(u"spdSalva"_s);
    auto* indietro = form->findChild<QAbstractButton*>(u"spdIndietro"_s);
    if (salva == nullptr || indietro == nullptr) continue;
    ++recordForms;
    modals.then([&](forms::Form& f) {
      forms::testkit::Driver d(&f);
      QWidget* focused = QApplication::focusWidget();
      const bool field = focused != nullptr && focused->window() == &f &&
                         (qobject_cast<QLineEdit*>(focused) != nullptr || qobject_cast<QComboBox*>(focused) != nullptr ||
                          qobject_cast<QPlainTextEdit*>(focused) != nullptr);
      if (!field)
        faults << f.objectName() + u": opens on "_s +
                      (focused == nullptr ? u"nothing"_s : QString::fromLatin1(focused->metaObject()->className()) +
                                                               u' ' + focused->objectName());
      f.abandon();
    });
    form->showModal();
  }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  EXPECT_GT(recordForms, 20);
}

// Every window with a grid and a field to type, opened on an archive with no
// rows for it (the due dates' list "Scadenziario Clienti", the quick
// search...), opens with the focus where it shows: never on a grid with no
// row (one without a field frames its empty grid instead).
TEST_F(KeyboardReach, NoWindowOpensWithTheFocusOnAnEmptyGrid) {
  QStringList faults;
  int windows = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    const QList<forms::DbGrid*> grids = form->findChildren<forms::DbGrid*>();
    if (std::none_of(grids.begin(), grids.end(), [form](const forms::DbGrid* g) { return g->window() == form; }))
      continue;
    if (form == static_cast<forms::Form*>(form_DB.get())) continue;
    ++windows;
    form->show();
    (void)QTest::qWaitForWindowActive(form, 2000);
    const auto* view = qobject_cast<const QAbstractItemView*>(QApplication::focusWidget());
    const QList<QLineEdit*> edits = form->findChildren<QLineEdit*>();
    const bool field = std::any_of(edits.begin(), edits.end(), [form](const QLineEdit* e) {
      return e->window() == form && e->isVisible() && e->isEnabled() && !e->isReadOnly() &&
             (e->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    });
    if (field && view != nullptr && view->window() == form && view->model() != nullptr && view->model()->rowCount() == 0)
      faults << form->objectName() + u": opens on the empty "_s + view->objectName();
    form->hide();
  }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  EXPECT_GT(windows, 40);
}

// On every page of every record form, Tab from the tab strip visits each
// control of the page that takes Tab, one after the other, none holding
// it (a memo, a grid) and none a stop where nothing is typed.
TEST_F(KeyboardReach, TabFromTheTabStripVisitsEveryControlOfEveryPage) {
  QStringList faults;
  int pages = 0, visited = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* tabs = form->findChild<QTabWidget*>(u"PageControl1"_s);
    if (tabs == nullptr || form->findChild<QAbstractButton*>(u"spdSalva"_s) == nullptr) continue;
    modals.then([&](forms::Form& f) {
      forms::testkit::Driver d(&f);
      for (int page = 0; page < tabs->count(); ++page) {
        QWidget* shown = turnQuietly(tabs, page);
        if (shown == nullptr) continue;
        ++pages;
        QSet<QWidget*> expected;
        for (QWidget* w : shown->findChildren<QWidget*>())
          if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(&f) &&
              w->focusProxy() == nullptr && !w->objectName().isEmpty())
            expected.insert(w);
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        QWidget* last = tabs->tabBar();
        for (int step = 0; step < 120 && !expected.isEmpty(); ++step) {
          QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &f, Qt::Key_Tab);
          QWidget* now = QApplication::focusWidget();
          if (now == nullptr || now == last || !shown->isAncestorOf(now)) break;
          expected.remove(now);
          last = now;
          ++visited;
        }
        QStringList missed;
        for (QWidget* w : expected) missed << w->objectName();
        missed.sort();
        if (!missed.isEmpty())
          faults << u"%1 page %2: Tab does not reach %3 (stopped after %4)"_s.arg(f.objectName())
                        .arg(page)
                        .arg(missed.join(u", "_s), last->objectName());
      }
      f.abandon();
    });
    form->showModal();
  }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  EXPECT_GT(pages, 50);
  EXPECT_GT(visited, 400);
}

// The buttons beside a box of the cash book's entry and of the chart's
// editors, and "Oggi" beside a payment's date, are the box's F2, F3... in
// the order they stand, none a Tab stop.
TEST_F(KeyboardReach, TheButtonsBesideTheCashBookAndChartBoxesAreTheirFKeys) {
  const struct {
    const char* form;
    const char* box;
    std::vector<const char*> buttons;
  } cases[] = {{"CassaDettaglio", "DBLookupComboBox2", {"SpeedButton2", "SpeedButton4", "SpeedButton34"}},
               {"CassaDettaglio", "DBLookupComboBox1", {"SpeedButton1", "SpeedButton3", "SpeedButton7"}},
               {"CassaDettaglio", "DBLookupComboBox4", {"SpeedButton6", "SpeedButton5"}},
               {"CassaDettaglio", "DBLookupComboBox5", {"SpeedButton14"}},
               {"frmContabilitaRaggruppamentiDettaglio", "DBLookupComboBox1", {"SpeedButton4"}},
               {"frmContabilitaConti", "DBLookupComboBox1", {"SpeedButton14"}},
               {"frmScadenziarioDettaglio", "DBEdit6", {"Button1"}},
               {"frmPagaFattureModPagamento", "maskData", {"Button1"}}};
  std::map<QString, forms::Form*> byName;
  for (forms::Form* form : forms::createEveryForm()) byName[form->objectName()] = form;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.box);
    forms::Form* form = byName[QString::fromLatin1(c.form)];
    ASSERT_NE(form, nullptr);
    auto* box = form->findChild<QWidget*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    QStringList beside, expected;
    for (const QVariant& v : box->property("forms_sideButtons").toList()) beside << v.value<QObject*>()->objectName();
    for (const char* name : c.buttons) {
      expected << QString::fromLatin1(name);
      auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, 0) << name << " is a Tab stop";
    }
    EXPECT_EQ(beside, expected);
  }
}

// On every page of every record form, shown at its smallest size: Tab from
// the tab strip through the page, then from the strip once more, and the
// focused control is in sight at every step (a page scrolled down by Tab
// scrolls back for its first box).
TEST_F(KeyboardReach, EveryScrolledPageShowsItsFocusedControl) {
  QStringList faults;
  int scrolled = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* tabs = form->findChild<QTabWidget*>(u"PageControl1"_s);
    if (tabs == nullptr || form->findChild<QAbstractButton*>(u"spdIndietro"_s) == nullptr) continue;
    modals.then([&](forms::Form& f) {
      f.resize(f.minimumSizeHint().expandedTo(QSize(200, 200)));
      forms::testkit::settle();
      const auto check = [&](const QString& step) {
        forms::testkit::settle();
        for (const QString& fault : forms::testkit::focusFaults(f))
          if (fault.endsWith(u"out of sight on its scrolled page"_s)) faults << fault + u" ("_s + step + u')';
      };
      for (int page = 0; page < tabs->count(); ++page) {
        QWidget* shown = turnQuietly(tabs, page);
        if (shown == nullptr) continue;
        auto* area = qobject_cast<QScrollArea*>(shown);
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        int deepest = 0;
        for (int step = 0; step < 120; ++step) {
          QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &f, Qt::Key_Tab);
          if (QApplication::focusWidget() == nullptr || !shown->isAncestorOf(QApplication::focusWidget())) break;
          check(u"Tab %1 on page %2"_s.arg(step + 1).arg(page));
          if (area != nullptr) deepest = qMax(deepest, area->verticalScrollBar()->value());
        }
        if (deepest > 0) ++scrolled;
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
        check(u"Tab from the strip of page %1"_s.arg(page));
      }
      f.abandon();
    });
    form->showModal();
  }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  EXPECT_GT(scrolled, 0) << "no page scrolled";
}

// "Tipologie" (a menu of buttons) and "Opzioni" (whose first box keeps its
// colour) open with a control focused and its focus marked before any key.
TEST_F(KeyboardReach, TheMenusOpenWithTheirFocusMarked) {
  QStringList faults;
  for (forms::Form* form : forms::createEveryForm()) {
    if (form->objectName() != u"frmArchivioTipologie"_s && form->objectName() != u"frmOpzioni"_s) continue;
    modals.then([&](forms::Form& f) {
      forms::testkit::settle();
      QWidget* focused = QApplication::focusWidget();
      if (focused == nullptr || focused->window() != &f) {
        faults << f.objectName() + u": opens with no control focused"_s;
      } else {
        const QImage marked = focused->grab().toImage();
        focused->clearFocus();
        forms::testkit::settle();
        if (focused->grab().toImage() == marked)
          faults << f.objectName() + u": "_s + focused->objectName() + u" shows no focus"_s;
      }
      f.abandon();
    });
    form->showModal();
  }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

using OptionsKeyboard = OptionsTest;

// "Contabilità" of the options, scrolled down by Tab to its last boxes: Tab
// from its tab strip gives the first box the focus with the page scrolled
// back to show it, and a value typed then lands in that box.
TEST_F(OptionsKeyboard, TabFromTheStripOfAScrolledPageShowsItsFirstBox) {
  shell::TfrmOpzioni& options = open();
  options.resize(900, 640);
  tab(shell::tabOpzioniContabilita);
  QTabWidget* tabs = options.PageControl1;
  auto* area = qobject_cast<QScrollArea*>(tabs->currentWidget());
  ASSERT_NE(area, nullptr);
  tabs->tabBar()->setFocus(Qt::TabFocusReason);
  QWidget* first = nullptr;
  int deepest = 0;
  for (int step = 0; step < 80; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!area->isAncestorOf(QApplication::focusWidget())) break;
    if (first == nullptr) first = QApplication::focusWidget();
    deepest = qMax(deepest, area->verticalScrollBar()->value());
  }
  ASSERT_NE(first, nullptr);
  ASSERT_GT(deepest, 0) << "Tab never scrolled the page";
  area->verticalScrollBar()->setValue(deepest);
  tabs->tabBar()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
  forms::testkit::settle();
  EXPECT_EQ(QApplication::focusWidget(), first);
  EXPECT_EQ(forms::testkit::focusFaults(options).join(u'\n').toStdString(), "");
  options.abandon();
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// Delete on the grid of every list with "Elimina" clicks it (pressed: what
// the click then does on an archive of no such rows is no matter here).
TEST_F(KeyboardReach, DeleteOnTheGridOfEveryListClicksElimina) {
  int lists = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* elimina = form->findChild<QAbstractButton*>(u"spdElimina"_s);
    auto* grid = form->findChild<forms::DbGrid*>(u"DBGrid1"_s);
    if (elimina == nullptr || grid == nullptr || elimina->window() != form || grid->window() != form) continue;
    if (!elimina->isVisibleTo(form) || !elimina->isEnabled()) continue;
    ++lists;
    SCOPED_TRACE(form->objectName().toStdString());
    QSignalSpy clicked(elimina, &QAbstractButton::pressed);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(clicked.count(), 1);
  }
  EXPECT_GE(lists, 20);
}

// Drop-downs of its own, shown with the rows of any list, into which each
// text is typed as the user types it, as a new search (the keyboard's input
// interval long enough for a busy machine while it lives): a lookup on the
// list of a lookup, by its key and list fields, choosing and showing rows as
// that lookup does; a plain drop-down on the model of any other.
class TypingProbe {
 public:
  TypingProbe() { probe_.show(); }
  // The probe showing the rows of the drop-down.
  QComboBox& showing(QComboBox* dropDown) {
    auto* lookup = qobject_cast<forms::DbLookupComboBox*>(dropDown);
    if (lookup != nullptr && lookup->listSource() != nullptr) {
      lookup_->setListSource(lookup->listSource(), lookup->keyField(), lookup->listField());
      shown_ = lookup_;
    } else {
      box_->setModel(dropDown->model());
      shown_ = box_;
    }
    return *shown_;
  }
  // The text typed with the probe on the row (-1: on none), as chosen by
  // the user.
  void type(const QString& text, int from = -1) {
    other_->setFocus();
    shown_->setFocus();
    if (shown_ != lookup_) shown_->setCurrentIndex(from);
    else if (from >= 0) lookup_->choose(from);
    else lookup_->setKeyValue({});
    forms::testkit::Driver driver(&probe_);
    EXPECT_TRUE(shown_->hasFocus());
    driver.typeAsKeyboard(text);
  }

 private:
  forms::testkit::OneSearchPerFocus oneSearch_;
  forms::Form probe_;
  QComboBox* box_ = new QComboBox(&probe_);
  forms::DbLookupComboBox* lookup_ = new forms::DbLookupComboBox(&probe_);
  QComboBox* shown_ = box_;
  QLineEdit* other_ = new QLineEdit(&probe_);
};

// The list a drop-down shows, whatever box shows it: a lookup's list by its
// key and list fields, else the rows of a model.
QPair<const QObject*, QString> listOf(const QComboBox* dropDown) {
  if (const auto* lookup = qobject_cast<const forms::DbLookupComboBox*>(dropDown);
      lookup != nullptr && lookup->listSource() != nullptr)
    return {lookup->listSource(), lookup->keyField() + u'|' + lookup->listField()};
  return {dropDown->model(), dropDown->itemText(0)};
}

// Every lookup of every window that shows its rows by name and is typed by
// their code (the provinces of towns, customers, suppliers and the company,
// and any other): each code of the archive's rows typed chooses a row of
// that code, never one whose name begins with its letters.
TEST_F(KeyboardReach, EveryCodeOfEveryLookupTypedChoosesItsOwnRow) {
  TypingProbe probe;
  int lookups = 0;
  QSet<QPair<const QObject*, QString>> seen;
  for (forms::Form* form : forms::createEveryForm()) {
    for (forms::DbLookupComboBox* lookup : form->findChildren<forms::DbLookupComboBox*>()) {
      forms::DataSource* list = lookup->listSource();
      if (list == nullptr || list->dataSet() == nullptr) continue;
      if (!list->dataSet()->active()) list->dataSet()->open();
      if (lookup->count() == 0 || !lookup->itemData(0, forms::kTypedAsRole).isValid()) continue;
      if (seen.contains(listOf(lookup))) continue;
      seen.insert(listOf(lookup));
      ++lookups;
      SCOPED_TRACE((form->objectName() + u'/' + lookup->objectName()).toStdString());
      QComboBox* box = &probe.showing(lookup);
      const auto code = [&](int row) { return box->itemData(row, forms::kTypedAsRole).toString(); };
      for (int row = 0; row < box->count(); ++row) {
        const QString typed = code(row);
        if (typed.trimmed().isEmpty()) continue;
        probe.type(typed);
        EXPECT_EQ(code(box->currentIndex()).compare(typed, Qt::CaseInsensitive), 0)
            << typed.toStdString() << " chose " << box->currentText().toStdString();
      }
    }
  }
  // The provinces (one list for towns, customers, suppliers, the company and
  // the tariffs), the VAT rates, the accounts, the payment terms...
  EXPECT_GE(lookups, 10);
}

// Every drop-down of every window, lookups and plain ones: the whole text of
// each row typed into an empty box chooses a row that shows it, in its case
// too, and typed again on that row keeps that very row (where a longer name
// begins with it: "Non imponibili", "Assegno" before "Assegno circolare";
// where another row shows it too: the second "Verde acqua"; where the row
// has no key: the provinces' "ZZ", abroad); every row of a list of a few
// hundred, of a longer one (the towns) rows spread over it and its last.
TEST_F(KeyboardReach, EveryNameOfEveryDropDownTypedChoosesItsOwnRowAndRetypedKeepsIt) {
  TypingProbe probe;
  int dropDowns = 0;
  QSet<QPair<const QObject*, QString>> seen;  // one list shown by one field, whatever box shows it
  for (forms::Form* form : forms::createEveryForm()) {
    for (QComboBox* dropDown : form->findChildren<QComboBox*>()) {
      if (dropDown->isEditable()) continue;
      auto* lookup = qobject_cast<forms::DbLookupComboBox*>(dropDown);
      if (lookup != nullptr && lookup->listSource() != nullptr && lookup->listSource()->dataSet() != nullptr &&
          !lookup->listSource()->dataSet()->active())
        lookup->listSource()->dataSet()->open();
      if (dropDown->count() == 0) continue;
      if (seen.contains(listOf(dropDown))) continue;
      seen.insert(listOf(dropDown));
      ++dropDowns;
      SCOPED_TRACE((form->objectName() + u'/' + dropDown->objectName()).toStdString());
      QComboBox* box = &probe.showing(dropDown);
      const int rows = box->count();
      QList<int> walked;
      for (int row = 0; row < rows; row += rows <= 300 ? 1 : rows / 40) walked << row;
      if (walked.back() != rows - 1) walked << rows - 1;
      for (const int row : walked) {
        const QString name = box->itemText(row);
        if (name.trimmed().isEmpty()) continue;
        probe.type(name);
        EXPECT_EQ(box->currentText(), name) << name.toStdString() << " from empty chose "
                                            << box->currentText().toStdString();
        probe.type(name, row);
        EXPECT_EQ(box->currentIndex(), row) << name.toStdString() << " retyped chose "
                                            << box->currentText().toStdString();
      }
    }
  }
  EXPECT_GE(dropDowns, 20);
}

}  // namespace
}  // namespace shelltest
