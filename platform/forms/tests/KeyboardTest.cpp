// A day's data entry by keyboard alone on a window of the forms layer: what
// is typed after each Tab lands in the field the focus shows, through every
// page and past a memo and a grid; every tool button has its Alt key, Enter
// clicks a focused button and opens a grid's row; a failed check sends the
// focus to its field on its page; no container takes the focus.
#include "platform/forms/testkit/LayoutCheck.h"
#include "platform/forms/tests/FormsFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace sample {
namespace {

// Two pages of boxes with a memo between them, a grid of the towns, a
// button and a tool bar, declared as every window of the suite is.
class KeyedForm : public forms::Form {
 public:
  KeyedForm() {
    setObjectName(u"frmTastiera"_s);
    SampleData& d = sampleData();
    forms::Builder ui(this, &d.SourceConti);
    auto bar = ui.toolBar();
    for (const char* caption : {"Aggiungi", "Modifica", "Elimina", "Annulla", "Stampa", "Esporta xml", "Salva"})
      tools << bar.button(QString::fromLatin1(caption).remove(u' '), caption);
    forms::Pages pages = ui.pages(u"PageControl1");
    PageControl1 = pages.widget();
    auto general = pages.page(u"TabSheet1", u"Generale");
    general.edit(u"DBEdit1", u"Descrizione", u"Descrizione");
    general.memo(u"DBMemo1", u"Note", u"Note");
    auto iban = general.row();
    iban.edit(u"DBEdit2", u"Iban", u"Iban");
    iban.sideButton(u"SpeedButton1", u"Cerca");
    iban.sideButton(u"SpeedButton2", u"...");
    auto other = pages.page(u"TabSheet2", u"Altro");
    other.edit(u"DBEdit3", u"Comune", u"Comune");
    other.edit(u"DBEdit4", u"Cap", u"Cap");
    ui.grid(u"DBGrid1", &d.SourceComuni, {{u"Comune"_s, 120}, {u"Cap"_s, 60}});
    Button1 = ui.button(u"Button1", u"Conferma");
    ui.edit(u"DBEdit5", u"Provincia", u"Provincia");
  }
  QList<QToolButton*> tools;
  QTabWidget* PageControl1;
  QPushButton* Button1;
};

class KeyboardTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form = std::make_unique<KeyedForm>();
    form->resize(700, 600);
    driver = std::make_unique<forms::testkit::Driver>(form.get());
    data_->TableConti.edit();
  }
  void TearDown() override {
    driver.reset();
    form.reset();
    FormsTest::TearDown();
  }
  std::unique_ptr<KeyedForm> form;
  std::unique_ptr<forms::testkit::Driver> driver;
};

// From the tab strip, by Tab alone: each value lands in the box after it,
// the memo's text holds no TAB and the next page starts on its first box.
TEST_F(KeyboardTest, ValuesTypedByTabAloneLandInTheirFieldsOnEveryPage) {
  ASSERT_TRUE(driver->focus(u"DBEdit1"_s));
  driver->key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_NE(qobject_cast<QTabBar*>(QApplication::focusWidget()), nullptr) << driver->focused().toStdString();
  driver->tabAndType(u"Conto Prova"_s);
  driver->tabAndType(u"Prima riga"_s);
  driver->tabAndType(u"IT99"_s);
  EXPECT_EQ(driver->text(u"DBEdit1"_s), u"Conto Prova"_s);
  EXPECT_EQ(driver->text(u"DBMemo1"_s), u"Prima riga"_s);
  EXPECT_EQ(driver->text(u"DBEdit2"_s), u"IT99"_s);
  EXPECT_EQ(data_->TableConti.fieldByName(u"Iban"_s).asString(), u"IT99"_s);
  EXPECT_EQ(data_->TableConti.fieldByName(u"Note"_s).asString(), u"Prima riga"_s);

  // Shift+Tab retraces: back into the memo, and out of it again.
  driver->key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(driver->focused(), u"DBMemo1"_s);
  driver->key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(driver->focused(), u"DBEdit1"_s);
  EXPECT_FALSE(driver->text(u"DBMemo1"_s).contains(u'\t'));

  ASSERT_TRUE(driver->focus(u"DBEdit1"_s));
  driver->key(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(form->PageControl1->currentIndex(), 1);
  form->PageControl1->tabBar()->setFocus(Qt::BacktabFocusReason);
  driver->tabAndType(u"Roma"_s);
  driver->tabAndType(u"00100"_s);
  EXPECT_EQ(data_->TableConti.fieldByName(u"Comune"_s).asString(), u"Roma"_s);
  EXPECT_EQ(data_->TableConti.fieldByName(u"Cap"_s).asString(), u"00100"_s);
}

// A choice typed whole into a combo box, its space too ("Banca Uno"): the
// space goes on with the search instead of opening the list, so Tab leaves
// for the next box with the choice made; a space on its own opens the list.
TEST_F(KeyboardTest, AChoiceTypedWithItsSpaceIsChosenAndTabLeavesTheBox) {
  forms::Form window;
  forms::Builder ui(&window, &sampleData().SourceConti);
  QComboBox* banks = ui.comboBox(u"ComboBox1", u"Banca", {u"Banca Due"_s, u"Banca Uno"_s, u"Cassa"_s});
  ui.edit(u"Edit1", u"Note", u"Note");
  forms::testkit::Driver d(&window);
  ASSERT_TRUE(d.focus(u"ComboBox1"_s));
  QTest::keyClicks(banks, u"Banca U"_s);
  EXPECT_EQ(banks->currentText(), u"Banca Uno"_s);
  EXPECT_FALSE(banks->view()->isVisible()) << "the space opened the list";
  d.tabAndType(u"x"_s);
  EXPECT_EQ(d.focused(), u"Edit1"_s);
  EXPECT_EQ(d.text(u"Edit1"_s), u"x"_s);

  ASSERT_TRUE(d.focus(u"ComboBox1"_s));
  QTest::qWait(QApplication::keyboardInputInterval() + 100);
  d.key(Qt::Key_Space);
  EXPECT_TRUE(banks->view()->isVisible());
  banks->hidePopup();
}

// A button Tab does not reach shows the letter of its Alt key underlined,
// as a caption with its mnemonic mark shows it, its caption's text intact.
TEST_F(KeyboardTest, AButtonOutOfTabShowsItsAltLetterUnderlined) {
  forms::Form window, other;
  QPushButton* scanner = forms::Builder(&window).button(u"Button6", u"Scanner");
  scanner->setFocusPolicy(Qt::NoFocus);
  forms::giveAltKeys(&window);
  auto* marked = new QPushButton(u"&Scanner"_s, &other);
  marked->setFocusPolicy(Qt::NoFocus);
  window.show();
  other.show();
  EXPECT_EQ(scanner->text(), u"Scanner"_s);
  ASSERT_EQ(scanner->shortcut(), marked->shortcut());
  marked->resize(scanner->size());
  EXPECT_EQ(scanner->grab().toImage(), marked->grab().toImage()) << "no letter shows underlined";
}

// Tab enters the grid and leaves it for the next control; Enter on its row
// is its double click; Enter on a focused button clicks it.
TEST_F(KeyboardTest, AGridPassesTabOnAndEnterOpensItsRowOrClicksAButton) {
  auto* grid = driver->find<forms::DbGrid>(u"DBGrid1"_s);
  QSignalSpy opened(grid, &forms::DbGrid::dblClick);
  QSignalSpy clicked(form->Button1, &QPushButton::clicked);
  ASSERT_TRUE(driver->clickCell(u"DBGrid1"_s, 0, 0));
  driver->key(Qt::Key_Down);
  driver->key(Qt::Key_Return);
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(data_->TableComuni.fieldByName(u"Comune"_s).asString(), u"Bologna"_s);
  driver->key(Qt::Key_Tab);
  EXPECT_EQ(driver->focused(), u"Button1"_s) << "Tab kept in the grid";
  driver->key(Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(opened.count(), 1);
  driver->key(Qt::Key_Tab);
  EXPECT_EQ(driver->focused(), u"DBEdit5"_s);
}

// Every tool bar and side button with a letter in its caption has Alt and
// a letter of its own in the window; the caption reads as given; Alt with
// the letter clicks it from any box. F2 and F3 on a box click the buttons
// beside it.
TEST_F(KeyboardTest, EveryToolButtonIsReachedByItsAltKeyWithItsCaptionIntact) {
  const struct {
    const char* name;
    const char* caption;
    const char* keys;
  } cases[] = {{"Aggiungi", "Aggiungi", "Alt+A"},  {"Modifica", "Modifica", "Alt+M"},
               {"Elimina", "Elimina", "Alt+E"},    {"Annulla", "Annulla", "Alt+N"},
               {"Stampa", "Stampa", "Alt+S"},      {"Esportaxml", "Esporta xml", "Alt+X"},
               {"Salva", "Salva", "Alt+L"},        {"SpeedButton1", "Cerca", "Alt+C"}};
  ASSERT_TRUE(driver->focus(u"DBEdit1"_s));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = driver->find<QToolButton>(QString::fromLatin1(c.name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
    EXPECT_EQ(button->shortcut().toString(), QString::fromLatin1(c.keys));
    QSignalSpy clicked(button, &QToolButton::clicked);
    QTest::keySequence(QApplication::focusWidget(), button->shortcut());
    QTest::qWait(300);  // the click's animation
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(driver->focused(), u"DBEdit1"_s) << "the button took the focus";
  }
  EXPECT_TRUE(driver->find<QToolButton>(u"SpeedButton2"_s)->shortcut().isEmpty());

  // The buttons beside "Iban": F2 the first, F3 the second, from the box.
  for (const auto& [key, name] : {std::pair{Qt::Key_F2, "SpeedButton1"}, std::pair{Qt::Key_F3, "SpeedButton2"}}) {
    SCOPED_TRACE(name);
    auto* button = driver->find<QToolButton>(QString::fromLatin1(name));
    QSignalSpy clicked(button, &QToolButton::clicked);
    driver->key(u"DBEdit2"_s, key);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(driver->focused(), u"DBEdit2"_s);
  }
  EXPECT_EQ(driver->find(u"SpeedButton2"_s)->toolTip(), u"F3"_s);
  QSignalSpy none(driver->find<QToolButton>(u"SpeedButton1"_s), &QToolButton::clicked);
  driver->key(u"DBEdit1"_s, Qt::Key_F2);
  EXPECT_EQ(none.count(), 0) << "F2 on a box with no button beside it";
}

// A failed check named a box of the first page while the second shows: the
// first page comes forward without its change handler and the box has the
// focus, so the next key lands in it.
TEST_F(KeyboardTest, AFailedCheckLeavesTheFocusInItsFieldOnItsPage) {
  int changes = 0;
  QObject::connect(form->PageControl1, &QTabWidget::currentChanged, form.get(), [&] { ++changes; });
  ASSERT_TRUE(driver->focus(u"DBEdit1"_s));
  driver->key(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(form->PageControl1->currentIndex(), 1);
  forms::focusOnItsPage(driver->find(u"DBEdit2"_s));
  forms::testkit::settle();
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(driver->focused(), u"DBEdit2"_s);
  QTest::keyClicks(QApplication::focusWidget(), u"0"_s);
  EXPECT_EQ(driver->text(u"DBEdit2"_s), u"IT010"_s);
}

// The check over a window names a container that takes the focus: the
// scroll area a page used to lie in, a group box set to take it.
TEST_F(KeyboardTest, TheFocusCheckNamesAContainerThatTakesTheFocus) {
  EXPECT_EQ(forms::testkit::focusFaults(*form).join(u'\n').toStdString(), "");
  auto* scroll = form->findChild<QScrollArea*>(u"TabSheet2Scroll"_s);
  ASSERT_NE(scroll, nullptr);
  scroll->setFocusPolicy(Qt::StrongFocus);
  EXPECT_EQ(forms::testkit::focusFaults(*form).join(u'\n').toStdString(),
            "frmTastiera/PageControl1/qt_tabwidget_stackedwidget/TabSheet2Scroll: a container takes the focus");
}

}  // namespace
}  // namespace sample
