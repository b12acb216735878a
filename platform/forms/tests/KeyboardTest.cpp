// A day's data entry by keyboard alone on a window of the forms layer: what
// is typed after each Tab lands in the field the focus shows, through every
// page and past a memo and a grid; every tool button has its Alt key, Enter
// clicks a focused button and opens a grid's row; a failed check sends the
// focus to its field on its page; no container takes the focus.
#include "platform/forms/Behaviour.h"
#include "platform/forms/testkit/LayoutCheck.h"
#include "platform/forms/tests/FormsFixture.h"
#include "platform/regional/Regional.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// Two records entered in a row by keyboard alone, the form hidden between
// them as a record form is: on the second, Ctrl+Tab lands on the next page's
// first box again, not on the box the first record left the focus in, and
// each value is stored in its own field.
TEST_F(KeyboardTest, TwoRecordsInARowPutEachValueInItsOwnFieldOnEveryPage) {
  const struct {
    const char* description;
    const char* town;
    const char* postcode;
  } records[] = {{"Conto Uno", "Roma", "00100"}, {"Conto Due", "Milano", "20121"}};
  archive::Query& accounts = data_->TableConti;
  for (const auto& r : records) {
    SCOPED_TRACE(r.description);
    accounts.append();
    form->PageControl1->setCurrentIndex(0);
    driver = std::make_unique<forms::testkit::Driver>(form.get());
    ASSERT_TRUE(driver->focus(u"DBEdit1"_s)) << driver->focused().toStdString();
    driver->typeAsKeyboard(QString::fromLatin1(r.description));
    driver->key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(driver->focused().toStdString(), "DBEdit3");
    driver->typeAsKeyboard(QString::fromLatin1(r.town));
    driver->tabAndType(QString::fromLatin1(r.postcode));
    for (const auto& [field, value] : {std::pair{u"Descrizione"_s, r.description}, std::pair{u"Comune"_s, r.town},
                                       std::pair{u"Cap"_s, r.postcode}})
      EXPECT_EQ(accounts.fieldByName(field).asString().toStdString(), value) << field.toStdString();
    // Back by Ctrl+Shift+Tab: the first page's first box, not the one left.
    driver->key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(driver->focused().toStdString(), "DBEdit1");
    driver->key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(driver->focused().toStdString(), "DBEdit3");
    driver->key(Qt::Key_Tab);
    accounts.post();
    form->close();
  }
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

// Ctrl+Tab turns the page from every kind of control on it, a lookup and a
// drop-down among them, and Ctrl+Shift+Tab turns it back; from a box above
// the pages it turns the window's page control.
TEST_F(KeyboardTest, CtrlTabTurnsThePageFromEveryControl) {
  forms::Form window;
  window.setObjectName(u"frmPagine"_s);
  forms::Builder ui(&window, &sampleData().SourceConti);
  ui.edit(u"DBEdit9", u"Descrizione", u"Descrizione");
  forms::Pages pages = ui.pages(u"PageControl1");
  auto first = pages.page(u"TabSheet1", u"Generale");
  first.lookup(u"DBLookupComboBox1", u"Comune", u"Comune", &sampleData().SourceComuni, u"Comune", u"Comune");
  first.comboBox(u"ComboBox1", u"Tipo", {u"Banca"_s, u"Cassa"_s});
  first.memo(u"DBMemo1", u"Note", u"Note");
  first.check(u"DBCheckBox1", u"Attivo", u"Attivo");
  first.grid(u"DBGrid1", &sampleData().SourceComuni, {{u"Comune"_s, 120}});
  auto second = pages.page(u"TabSheet2", u"Altro");
  second.edit(u"DBEdit3", u"Cap", u"Cap");
  window.resize(600, 500);
  window.show();
  forms::testkit::Driver d(&window);
  QTabWidget* tabs = pages.widget();
  for (const char* name : {"DBLookupComboBox1", "ComboBox1", "DBMemo1", "DBCheckBox1", "DBGrid1", "DBEdit9"}) {
    SCOPED_TRACE(name);
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(d.focus(QString::fromLatin1(name)));
    d.key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    d.key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
  }
  EXPECT_EQ(d.text(u"ComboBox1"_s), u"Banca"_s) << "the key changed the drop-down's choice";
  EXPECT_FALSE(d.text(u"DBMemo1"_s).contains(u'\t'));
}

// What a drop-down's list shows, typed as a keyboard gives it (capitals with
// Shift, spaces between the words), chooses that row, for a list of names
// stored by their key.
TEST_F(KeyboardTest, TypingWhatADropDownShowsChoosesIt) {
  forms::Form window;
  forms::Builder ui(&window, &sampleData().SourceConti);
  auto* box = ui.lookup(u"DBLookupComboBox1", u"Comune", &sampleData().SourceComuni, u"Id", u"Comune");
  ui.edit(u"Edit1", u"Note", u"Note");
  window.show();
  forms::testkit::Driver d(&window);
  for (int row : {2, 4, 0}) {
    const QString shown = box->itemText(row);
    SCOPED_TRACE(shown.toStdString());
    ASSERT_TRUE(d.focus(u"DBLookupComboBox1"_s));
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    d.typeAsKeyboard(shown);
    EXPECT_EQ(box->currentText(), shown);
    EXPECT_EQ(box->keyValue(), sampleData().TableComuni.valueAt(row, sampleData().TableComuni.fieldIndex(u"Id"_s)));
  }
}

// A search typed into a lookup that finds the row it shows is the user's
// choice of that row, as a pick of it in the list is: one choice (click) per
// search, however many of its letters find the row; a search that steps to
// other rows on its way chooses each row once it reaches it.
TEST_F(KeyboardTest, TypingTheRowADropDownShowsChoosesItOncePerSearch) {
  forms::Form window;
  forms::Builder ui(&window, &sampleData().SourceConti);
  auto* box = ui.lookup(u"DBLookupComboBox1", u"Comune", &sampleData().SourceComuni, u"Id", u"Comune");
  ui.edit(u"Edit1", u"Note", u"Note");
  window.show();
  forms::testkit::Driver d(&window);
  const forms::testkit::OneSearchPerFocus oneSearch;
  QStringList chosen;
  QObject::connect(box, &forms::DbLookupComboBox::click, &window, [&] { chosen << box->currentText(); });
  for (int row : {2, 4}) {
    const QString shown = box->itemText(row);
    SCOPED_TRACE(shown.toStdString());
    box->choose(row);
    chosen.clear();
    ASSERT_TRUE(d.focus(u"Edit1"_s));
    ASSERT_TRUE(d.focus(u"DBLookupComboBox1"_s));
    d.typeAsKeyboard(shown);
    EXPECT_EQ(box->currentText(), shown);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.last(), shown);
    EXPECT_EQ(chosen.count(shown), 1);
    // Typed again in a search of its own: chosen again.
    ASSERT_TRUE(d.focus(u"Edit1"_s));
    ASSERT_TRUE(d.focus(u"DBLookupComboBox1"_s));
    d.typeAsKeyboard(shown);
    EXPECT_EQ(chosen.count(shown), 2);
  }
}

// A drop-down typed into again after its list changed finds the rows it
// shows now: a lookup's list read again with a town renamed in the archive,
// a town renamed in the list's own rows, a plain drop-down with a row
// renamed and one added; the old name then chooses nothing.
TEST_F(KeyboardTest, ADropDownTypedAfterItsListChangedFindsTheRowsItShowsNow) {
  SampleData& data = sampleData();
  forms::Form window;
  forms::Builder ui(&window, &data.SourceConti);
  auto* lookup = ui.lookup(u"DBLookupComboBox1", u"Comune", &data.SourceComuni, u"Id", u"Comune");
  auto* plain = new QComboBox(&window);
  plain->setObjectName(u"ComboBox1"_s);
  plain->addItems({u"Ancona"_s, u"Bari"_s, u"Como"_s});
  ui.edit(u"Edit1", u"Note", u"Note");
  window.show();
  forms::testkit::Driver d(&window);
  const forms::testkit::OneSearchPerFocus oneSearch;
  const auto typeInto = [&](QComboBox* box, const QString& text) {
    EXPECT_TRUE(d.focus(u"Edit1"_s));
    EXPECT_TRUE(d.focus(box->objectName()));
    d.typeAsKeyboard(text);
    return box->currentText();
  };
  EXPECT_EQ(typeInto(lookup, u"Roma"_s), u"Roma"_s);
  data.Connessione.execute(u"UPDATE Comuni SET Comune = 'Udine' WHERE Comune = 'Torino'"_s);
  data.TableComuni.requery();
  EXPECT_EQ(typeInto(lookup, u"Udine"_s), u"Udine"_s);
  data.TableComuni.setRecNo(lookup->findText(u"Milano"_s) + 1);
  data.TableComuni.edit();
  data.TableComuni.fieldByName(u"Comune"_s).setAsString(u"Genova"_s);
  data.TableComuni.post();
  EXPECT_EQ(typeInto(lookup, u"Genova"_s), u"Genova"_s);

  EXPECT_EQ(typeInto(plain, u"Bari"_s), u"Bari"_s);
  plain->setItemText(0, u"Zara"_s);
  EXPECT_EQ(typeInto(plain, u"Zara"_s), u"Zara"_s);
  plain->addItem(u"Udine"_s);
  EXPECT_EQ(typeInto(plain, u"Udine"_s), u"Udine"_s);
  EXPECT_EQ(typeInto(plain, u"Ancona"_s), u"Udine"_s);
}

// Drop-downs that show a name for a code: a lookup storing a text code, one
// storing a month's number, a plain drop-down of the numbers "01".."12" that
// a month's name stands for, a plain drop-down of province codes that their
// names stand for, a lookup of rates that several rows share, and a lookup
// storing an autonumber. Typed as a keyboard gives it and left by Tab, from
// an empty box or from the row it shows, what the list shows (or its
// beginning) chooses its row, a whole name typed again on its own row keeps
// it even where a longer name begins with it or another is apart only by
// case, a name typed in the case of one of two such rows is that row, and
// so does the code the row stands for, hidden or shown; the autonumber,
// which no list shows, is never typed.
TEST_F(KeyboardTest, TypingANameOrItsCodeIntoADropDownChoosesTheRow) {
  archive::Connection& db = data_->Connessione;
  db.execute(u"CREATE TABLE Casse (Id COUNTER PRIMARY KEY, Codice TEXT(4), Descrizione TEXT(60))"_s);
  for (const char* row :
       {"'TC01', 'Cassa avvocati'", "'TC02', 'Cassa geometri'", "'TC03', 'Cassa geometri liberi'", "'TC04', 'CASSA GEOMETRI'",
        "'TC22', 'INPS'"})
    db.execute(u"INSERT INTO Casse (Codice, Descrizione) VALUES (%1)"_s.arg(QString::fromLatin1(row)));
  db.execute(u"CREATE TABLE Aliquote (Id COUNTER PRIMARY KEY, Iva DOUBLE, Descrizione TEXT(60))"_s);
  for (const char* row : {"22, 'Iva 22%'", "0, 'N1 Escluse'", "0, 'N2 Non soggette'", "0, 'N3 Non imponibili'"})
    db.execute(u"INSERT INTO Aliquote (Iva, Descrizione) VALUES (%1)"_s.arg(QString::fromLatin1(row)));
  db.execute(u"CREATE TABLE Mesi (numero LONG PRIMARY KEY, Mese TEXT(20))"_s);
  for (const char* row : {"1, 'Gennaio'", "2, 'Febbraio'", "3, 'Marzo'", "11, 'Novembre'"})
    db.execute(u"INSERT INTO Mesi (numero, Mese) VALUES (%1)"_s.arg(QString::fromLatin1(row)));
  db.execute(u"CREATE TABLE Scelte (Id COUNTER PRIMARY KEY, Cassa TEXT(4), Mese LONG, Comune_ID LONG, Iva DOUBLE, "
             "Note TEXT(20))"_s);
  db.execute(u"INSERT INTO Scelte (Cassa) VALUES (Null)"_s);
  archive::Query choices(&db), funds(&db), months(&db), rates(&db);
  choices.setSql(u"select * from Scelte"_s);
  funds.setSql(u"select * from Casse order by Codice"_s);
  months.setSql(u"select * from Mesi order by numero"_s);
  rates.setSql(u"select * from Aliquote order by Descrizione"_s);
  for (archive::Query* q : {&choices, &funds, &months, &rates}) q->open();
  forms::DataSource choiceSource, fundSource, monthSource, rateSource;
  choiceSource.setDataSet(&choices);
  fundSource.setDataSet(&funds);
  monthSource.setDataSet(&months);
  rateSource.setDataSet(&rates);

  forms::Form window;
  forms::Builder ui(&window, &choiceSource);
  ui.lookup(u"DBLookupComboBox1", u"Cassa", u"Cassa", &fundSource, u"Codice", u"Descrizione");
  ui.lookup(u"DBLookupComboBox2", u"Mese", u"Mese", &monthSource, u"numero", u"Mese");
  ui.lookup(u"DBLookupComboBox3", u"Comune", u"Comune_ID", &sampleData().SourceComuni, u"Id", u"Comune");
  QStringList numbers;
  for (int m = 1; m <= 12; ++m) numbers << u"%1"_s.arg(m, 2, 10, QChar(u'0'));
  QComboBox* period = ui.comboBox(u"ComboBox1", u"Periodo", numbers);
  for (int m = 1; m <= 12; ++m) period->setItemData(m - 1, regional::locale().monthName(m), forms::kTypedAsRole);
  const QStringList provinceCodes{u"SA"_s, u"SI"_s, u"SS"_s, u"VE"_s, u"VT"_s, u"VV"_s};
  const QStringList provinceNames{u"Salerno"_s, u"Siena"_s, u"Sassari"_s, u"Venezia"_s, u"Viterbo"_s, u"Vibo Valentia"_s};
  QComboBox* provinces = ui.comboBox(u"ComboBox2", u"Provincia", provinceCodes);
  for (int p = 0; p < provinceNames.size(); ++p) provinces->setItemData(p, provinceNames[p], forms::kTypedAsRole);
  ui.lookup(u"DBLookupComboBox4", u"Aliquota", u"Iva", &rateSource, u"Iva", u"Descrizione");
  ui.edit(u"Edit1", u"Note", u"Note");
  window.show();
  forms::testkit::Driver d(&window);
  const QVariant romeId = stored(u"SELECT Id FROM Comuni WHERE Comune = 'Roma'"_s);

  struct Case {
    const char* box;
    const char* field;  // none for a plain drop-down
    QVariant from;      // the value the box shows before (none for empty), the text of a plain drop-down
    QString typed;
    QVariant chosen;  // the value stored (none for null), the text shown by a plain drop-down
    QString shown = {};  // the text the box shows after, where rows share the value
  };
  const Case cases[] = {
      {"DBLookupComboBox1", "Cassa", {}, u"Cassa geometri"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", {}, u"Cassa g"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", {}, u"INPS"_s, u"TC22"_s},
      {"DBLookupComboBox1", "Cassa", {}, u"TC22"_s, u"TC22"_s},
      {"DBLookupComboBox1", "Cassa", {}, u"tc02"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", u"TC02"_s, u"Cassa geometri"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", u"TC02"_s, u"cassa geometri"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", u"TC03"_s, u"Cassa geometri liberi"_s, u"TC03"_s},
      {"DBLookupComboBox1", "Cassa", u"TC02"_s, u"TC02"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", u"TC01"_s, u"Cassa geometri"_s, u"TC02"_s},
      {"DBLookupComboBox1", "Cassa", {}, u"CASSA GEOMETRI"_s, u"TC04"_s},
      {"DBLookupComboBox1", "Cassa", u"TC02"_s, u"CASSA GEOMETRI"_s, u"TC04"_s},
      {"DBLookupComboBox1", "Cassa", u"TC04"_s, u"cassa geometri"_s, u"TC04"_s},
      {"DBLookupComboBox2", "Mese", {}, u"Marzo"_s, 3},
      {"DBLookupComboBox2", "Mese", {}, u"nov"_s, 11},
      {"DBLookupComboBox2", "Mese", {}, u"3"_s, 3},
      {"DBLookupComboBox2", "Mese", {}, u"03"_s, 3},
      {"DBLookupComboBox2", "Mese", {}, u"11"_s, 11},
      {"DBLookupComboBox2", "Mese", 11, u"Novembre"_s, 11},
      {"DBLookupComboBox2", "Mese", 11, u"11"_s, 11},
      {"DBLookupComboBox3", "Comune_ID", {}, u"Roma"_s, romeId},
      {"DBLookupComboBox3", "Comune_ID", {}, QString::number(romeId.toInt() + 1), QVariant()},
      {"DBLookupComboBox4", "Iva", {}, u"Iva 22%"_s, 22, u"Iva 22%"_s},
      {"DBLookupComboBox4", "Iva", {}, u"N2 Non soggette"_s, 0, u"N2 Non soggette"_s},
      {"DBLookupComboBox4", "Iva", {}, u"N3"_s, 0, u"N3 Non imponibili"_s},
      {"DBLookupComboBox4", "Iva", 22, u"N1 Escluse"_s, 0, u"N1 Escluse"_s},
      {"ComboBox1", nullptr, {}, u"Marzo"_s, u"03"_s},
      {"ComboBox1", nullptr, {}, u"dic"_s, u"12"_s},
      {"ComboBox1", nullptr, {}, u"11"_s, u"11"_s},
      {"ComboBox1", nullptr, {}, u"03"_s, u"03"_s},
      {"ComboBox1", nullptr, u"11"_s, u"11"_s, u"11"_s},
      {"ComboBox1", nullptr, u"03"_s, u"3"_s, u"03"_s},
      {"ComboBox2", nullptr, {}, u"SS"_s, u"SS"_s},
      {"ComboBox2", nullptr, {}, u"ss"_s, u"SS"_s},
      {"ComboBox2", nullptr, {}, u"VV"_s, u"VV"_s},
      {"ComboBox2", nullptr, {}, u"VT"_s, u"VT"_s},
      {"ComboBox2", nullptr, u"VV"_s, u"VV"_s, u"VV"_s},
      {"ComboBox2", nullptr, {}, u"Sassari"_s, u"SS"_s},
      {"ComboBox2", nullptr, {}, u"Vibo"_s, u"VV"_s},
  };
  for (const Case& c : cases) {
    const QString box = QString::fromLatin1(c.box);
    SCOPED_TRACE((box + u" "_s + c.from.toString() + u" <- "_s + c.typed).toStdString());
    choices.edit();
    for (const char* field : {"Cassa", "Mese", "Comune_ID", "Iva"}) choices.fieldByName(QString::fromLatin1(field)).clear();
    if (c.field != nullptr && c.from.isValid()) choices.fieldByName(QString::fromLatin1(c.field)).setValue(c.from);
    period->setCurrentIndex(-1);
    provinces->setCurrentIndex(-1);
    if (c.field == nullptr && c.from.isValid()) {
      auto* plain = d.find<QComboBox>(box);
      plain->setCurrentIndex(plain->findText(c.from.toString()));
    }
    ASSERT_TRUE(d.focus(u"Edit1"_s));
    for (int tabs = 0; tabs < 8 && d.focused() != box; ++tabs) d.key(Qt::Key_Tab);
    ASSERT_EQ(d.focused(), box);
    ASSERT_EQ(d.text(box).isEmpty(), !c.from.isValid());
    d.typeAsKeyboard(c.typed);
    d.key(Qt::Key_Tab);
    if (c.field == nullptr) {
      EXPECT_EQ(d.text(box), c.chosen.toString());
      continue;
    }
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(d.text(box), c.shown);
    }
    const QVariant value = choices.fieldByName(QString::fromLatin1(c.field)).value();
    if (c.chosen.isValid())
      EXPECT_EQ(value.toString(), c.chosen.toString());
    else
      EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
  }
}

// A page taller than the window: Tab scrolls it down to its last box; back
// on the tab strip, Tab gives the first box the focus and the page scrolls
// back to show it, as it does for a box focused by the window's code. The
// focus check names a focused box left out of sight.
TEST_F(KeyboardTest, AScrolledPageShowsTheFocusedBoxHoweverTheFocusCame) {
  forms::Form window;
  window.setObjectName(u"frmLunga"_s);
  forms::Builder ui(&window, &sampleData().SourceConti);
  forms::Pages pages = ui.pages(u"PageControl1");
  auto page = pages.page(u"TabSheet1", u"Contabilità");
  for (int i = 1; i <= 24; ++i) page.lineEdit(u"Edit%1"_s.arg(i), u"Conto %1"_s.arg(i));
  pages.page(u"TabSheet2", u"Altro").lineEdit(u"Edit99", u"Altro");
  window.resize(500, 300);
  window.show();
  forms::testkit::settle();
  forms::testkit::Driver d(&window);
  QScrollBar* bar = window.findChild<QScrollArea*>(u"TabSheet1Scroll"_s)->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the page does not scroll";
  pages.widget()->tabBar()->setFocus(Qt::TabFocusReason);
  for (int i = 1; i <= 24; ++i) d.key(Qt::Key_Tab);
  ASSERT_EQ(d.focused(), u"Edit24"_s);
  ASSERT_GT(bar->value(), d.find(u"Edit1"_s)->geometry().bottom()) << "Tab left the page unscrolled";
  EXPECT_EQ(forms::testkit::focusFaults(window).join(u'\n').toStdString(), "");

  pages.widget()->tabBar()->setFocus(Qt::TabFocusReason);
  d.key(Qt::Key_Tab);
  ASSERT_EQ(d.focused(), u"Edit1"_s);
  EXPECT_LE(bar->value(), d.find(u"Edit1"_s)->y());
  EXPECT_EQ(forms::testkit::focusFaults(window).join(u'\n').toStdString(), "");

  d.find(u"Edit20"_s)->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(forms::testkit::focusFaults(window).join(u'\n').toStdString(), "");
  bar->setValue(0);
  EXPECT_EQ(forms::testkit::focusFaults(window).join(u'\n').toStdString(),
            "frmLunga/PageControl1/qt_tabwidget_stackedwidget/TabSheet1Scroll/qt_scrollarea_viewport/TabSheet1/Edit20: "
            "the focused control lies out of sight on its scrolled page");
}

// A window opens with its focused control marked, a drop-down and a button
// too (whose frame the style draws only once a key has moved the focus),
// before any Tab.
TEST_F(KeyboardTest, TheFocusedControlIsMarkedBeforeTheFirstTab) {
  forms::Form window;
  forms::Builder ui(&window);
  QComboBox* combo = ui.comboBox(u"ComboBox1", u"Tab iniziale", {u"Clienti"_s, u"Fornitori"_s});
  forms::setFocusColouring(combo, false);
  QPushButton* button = ui.button(u"Button1", u"Costi Personale");
  ui.lineEdit(u"Edit1", u"Note");
  window.show();
  forms::testkit::settle();
  for (QWidget* control : std::initializer_list<QWidget*>{combo, button}) {
    SCOPED_TRACE(control->objectName().toStdString());
    control->setFocus(Qt::OtherFocusReason);
    forms::testkit::settle();
    const QImage focused = control->grab().toImage();
    window.findChild<QLineEdit*>(u"Edit1"_s)->setFocus(Qt::OtherFocusReason);
    forms::testkit::settle();
    EXPECT_NE(control->grab().toImage(), focused) << "the focus shows no mark";
  }
}

// The focus check names a button showing only a sign beside a box that Tab
// stops at, however it was declared; a side button of the layer and a
// button with a caption of its own pass.
TEST_F(KeyboardTest, TheFocusCheckNamesASignButtonBesideABoxThatIsATabStop) {
  forms::Form window;
  window.setObjectName(u"frmPrimaNota"_s);
  forms::Builder ui(&window, &sampleData().SourceConti);
  auto customer = ui.row();
  customer.lookup(u"DBLookupComboBox2", u"Cliente", u"Comune", &sampleData().SourceComuni, u"Comune", u"Comune");
  customer.button(u"SpeedButton2", u"+");
  customer.sideButton(u"SpeedButton4", u"...", u"Apri il cliente");
  auto total = ui.row();
  total.edit(u"DBEdit6", u"Prezzo", u"Saldo");
  total.button(u"BitBtn1", u"Calcola");
  auto bank = ui.row();
  bank.edit(u"DBEdit2", u"Iban", u"Iban");
  bank.sideButton(u"SpeedButton5", u"?")->setFocusPolicy(Qt::StrongFocus);
  EXPECT_EQ(forms::testkit::focusFaults(window).join(u'\n').toStdString(),
            "frmPrimaNota/SpeedButton2 '+': a button beside DBLookupComboBox2 is a Tab stop\n"
            "frmPrimaNota/SpeedButton5 '?': a button beside DBEdit2 is a Tab stop");
}

}  // namespace
}  // namespace sample
