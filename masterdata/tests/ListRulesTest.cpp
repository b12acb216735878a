// The rules every master-table list follows, worked on the bank list: live
// filter boxes, title-click sort, the grid layout menu, "Avanti" and
// "Elimina".

#include "masterdata/Banks.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include "core/ProgramState.h"

#include <QLineEdit>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Conditions come out in the order of the box list, joined by "and". A box that is empty or holds
// just "*" adds nothing; other text gets its apostrophes doubled and a "*" put after it. So "**"
// is not skipped: it counts as text and becomes '***'.
TEST(ListFilterTextTest, BoxesInTheirOrderSkippingEmptyAndStar) {
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    const char* filter;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"*", "", "*", ""},
      {"Uni", "", "Roma", "Banca like 'Uni*' and Comune like 'Roma*'"},
      {"", "IT60", "", "Iban like 'IT60*'"},
      {"D'Amico", "", "", "Banca like 'D''Amico*'"},
      {"*sella", "I", "l'Aq", "Banca like '*sella*' and Iban like 'I*' and Comune like 'l''Aq*'"},
      {"**", "", "", "Banca like '***'"},
  };
  // The same three boxes serve every case, so each pass sets all of them; a box left alone would
  // carry its text into the next case.
  QLineEdit a, b, c;
  const std::vector<FilterBox> boxes = {{&a, QStringLiteral("Banca")}, {&b, QStringLiteral("Iban")},
                                        {&c, QStringLiteral("Comune")}};
  for (const Case& k : cases) {
    a.setText(QString::fromUtf8(k.a));
    b.setText(QString::fromUtf8(k.b));
    c.setText(QString::fromUtf8(k.c));
    EXPECT_EQ(ListFilterText(boxes), QString::fromUtf8(k.filter)) << k.a << "|" << k.b << "|" << k.c;
  }
}

// Five banks are stored but only four are listed: the one with Annullato true never shows. Checks
// through shownBanks() therefore count up to 4, while count("Bank") reads the table itself and
// starts from 5.
class ListRulesTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral(
        "INSERT INTO Bank (Banca, Comune, Cap, Provincia, Iban, Annullato) VALUES "
        "('Unicredit', 'Roma', '00118', 'RM', 'IT60X0542811101000000123456', false)"));
    exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban, Annullato) VALUES "
                        "('Unipol Banca', 'Milano', 'IT02A0306909606100000063419', false)"));
    exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban, Annullato) VALUES "
                        "('D''Amico Credito', 'Roma', 'IT11B0200805364000104554555', false)"));
    exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban, Annullato) VALUES "
                        "('Banca Sella', 'Torino', 'IT45R0326822300052849400440', false)"));
    // Its name and town fit the "Uni" and "Roma" filters used below, so it would appear if a typed
    // filter replaced the rule that hides such banks instead of adding to it.
    exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban, Annullato) VALUES "
                        "('Unione Nascosta', 'Roma', 'IT00', true)"));
    // The rows went in by SQL and not through the query, so it is read again before the list is
    // used.
    form_DB->Table5->requery();
    list = frmGrigliaBanche.get();
    driver = std::make_unique<Driver>(list);
  }
  void TearDown() override {
    // The driver was built on the list, so it goes before the base fixture takes its own things
    // down.
    driver.reset();
    MasterFormsTest::TearDown();
  }
  // Reads the rows by number in the order the query holds them, filter and sort applied, instead
  // of stepping through with first() and next(). Tests can thus compare both which banks show and
  // their order.
  QStringList shownBanks() {
    QStringList out;
    archive::Query& q = *form_DB->Table5;
    for (int row = 0; row < q.recordCount(); ++row)
      out << q.displayTextAt(row, q.fieldIndex(QStringLiteral("Banca")));
    return out;
  }
  TfrmGrigliaBanche* list = nullptr;
  std::unique_ptr<Driver> driver;
};

TEST_F(ListRulesTest, FilterBoxesCombineInTheirFixedOrderAsTheUserTypes) {
  // Before anything is typed the banks stand in name order. Later tests count on this when they
  // click row 2 for Unicredit and row 3 for Unipol Banca.
  EXPECT_EQ(shownBanks(), (QStringList{"Banca Sella", "D'Amico Credito", "Unicredit", "Unipol Banca"}));

  ASSERT_TRUE(driver->type(QStringLiteral("Edit2"), QStringLiteral("Uni")));
  EXPECT_EQ(form_DB->Table5->filter(), QStringLiteral("Banca like 'Uni*'"));
  EXPECT_EQ(shownBanks(), (QStringList{"Unicredit", "Unipol Banca"}));  // the hidden bank stays hidden

  // The Comune box comes after the Iban box in the tab order, but its
  // condition after Banca's.
  ASSERT_TRUE(driver->type(QStringLiteral("Edit4"), QStringLiteral("Roma")));
  EXPECT_EQ(form_DB->Table5->filter(), QStringLiteral("Banca like 'Uni*' and Comune like 'Roma*'"));
  EXPECT_EQ(shownBanks(), QStringList{"Unicredit"});

  // The third condition goes between the two already there, so the filter is composed anew from
  // all the boxes and not extended at its end. Unicredit's Iban starts with IT60 and still
  // matches.
  ASSERT_TRUE(driver->type(QStringLiteral("Edit3"), QStringLiteral("IT6")));
  EXPECT_EQ(form_DB->Table5->filter(),
            QStringLiteral("Banca like 'Uni*' and Iban like 'IT6*' and Comune like 'Roma*'"));
  EXPECT_TRUE(form_DB->Table5->filtered());

  // Emptying every box shows all the banks that are not hidden.
  list->Edit2->clear();
  // A lone "*" must count as empty here too, or the filter checked below would not be the empty
  // string.
  list->Edit3->setText(QStringLiteral("*"));
  list->Edit4->clear();
  EXPECT_EQ(form_DB->Table5->filter(), QString());
  EXPECT_EQ(shownBanks().size(), 4);

  // An apostrophe is doubled; a leading "*" matches anywhere.
  list->Edit3->clear();
  ASSERT_TRUE(driver->type(QStringLiteral("Edit2"), QStringLiteral("D'Amico")));
  EXPECT_EQ(form_DB->Table5->filter(), QStringLiteral("Banca like 'D''Amico*'"));
  EXPECT_EQ(shownBanks(), QStringList{"D'Amico Credito"});
  // The closing "*" is still added, giving '*Banca*': it matches at the start of "Banca Sella" and
  // at the end of "Unipol Banca".
  list->Edit2->setText(QStringLiteral("*Banca"));
  EXPECT_EQ(shownBanks(), (QStringList{"Banca Sella", "Unipol Banca"}));
  EXPECT_TRUE(prompts.messages().empty());
}

// Each keystroke changes the list's rows once: one view of the rows, not
// an emptied filter first.
TEST_F(ListRulesTest, EachKeystrokeRebuildsTheListOnce) {
  int changes = 0;
  QObject::connect(form_DB->Table5, &archive::Query::dataSetChanged, list, [&changes] { ++changes; });
  // The texts grow, shrink from "Uni" to "Un" and end empty, so adding, widening and dropping the
  // filter are each held to one change.
  for (const char* text : {"U", "Un", "Uni", "Un", ""}) {
    SCOPED_TRACE(text);
    // Reset for each text, so that two changes on one step cannot be hidden by none on another.
    changes = 0;
    list->Edit2->setText(QString::fromUtf8(text));
    EXPECT_EQ(changes, 1);
  }
  EXPECT_EQ(shownBanks().size(), 4);
}

// The steps run on from one another, each click starting from the sort the last one left. Both
// moves to a new column come after a DESC and give ASC. The first bank proves the rows really
// moved: by Comune, Milano puts Unipol Banca first and Torino, descending, Banca Sella.
TEST_F(ListRulesTest, TitleClicksToggleByTheCurrentSortWhateverItsColumn) {
  const struct {
    int column;
    const char* sort;
    const char* first;
  } steps[] = {{0, "Banca ASC", "Banca Sella"}, {0, "Banca DESC", "Unipol Banca"}, {1, "Comune ASC", "Unipol Banca"},
               {1, "Comune DESC", "Banca Sella"}, {2, "Iban ASC", "Unipol Banca"}};
  for (const auto& step : steps) {
    ASSERT_TRUE(driver->clickTitle(QStringLiteral("DBGrid1"), step.column));
    EXPECT_EQ(form_DB->Table5->sort(), QString::fromLatin1(step.sort));
    EXPECT_EQ(shownBanks().value(0), QString::fromLatin1(step.first)) << step.sort;
  }
}

TEST_F(ListRulesTest, GridMenuStoresAndResetsTheLayoutOfThisWorkstation) {
  // The cell is row 0, column 1, which makes Comune the current column and so the one the menu
  // removes.
  ASSERT_TRUE(driver->clickCell(QStringLiteral("DBGrid1"), 0, 1));
  ASSERT_TRUE(driver->triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("EliminaColonna1")));
  EXPECT_EQ(list->DBGrid1->columnCount(), 2);
  // The list's first opening on this workstation stored its designed
  // columns; the removal is on the screen only.
  EXPECT_EQ(count(QStringLiteral("griglie")), 1);
  // Each field name is followed by "|", the last one included, so the stored text ends with a
  // separator.
  EXPECT_EQ(stored(QStringLiteral("select CampiPredefiniti from griglie where NomeGriglia = "
                                  "'frmGrigliaBanche_Griglia'"))
                .toString(),
            QStringLiteral("Banca|Comune|Iban|"));

  ASSERT_TRUE(driver->triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SalvaGriglia1")));
  // Saving writes the columns now on screen to CampiUtente, under the grid's name and this
  // computer's. Comune, removed above, is missing here.
  EXPECT_EQ(stored(QStringLiteral("select CampiUtente from griglie where NomeGriglia = "
                                  "'frmGrigliaBanche_Griglia' and NomeComputer = '") +
                   core::ComputerName + QStringLiteral("'"))
                .toString(),
            QStringLiteral("Banca|Iban|"));

  ASSERT_TRUE(driver->triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("ResetGriglia1")));
  EXPECT_EQ(list->DBGrid1->columnCount(), 3);  // the designed columns
  // The reset brings the three columns back without dropping or adding a row in griglie.
  EXPECT_EQ(count(QStringLiteral("griglie")), 1);
}

// With no row to act on, both buttons must end quietly: no record form, no question, no delete.
// The filter "zzz" matches none of the banks, yet all five remain stored.
TEST_F(ListRulesTest, AvantiAndEliminaDoNothingOnAnEmptyList) {
  ASSERT_TRUE(driver->type(QStringLiteral("Edit2"), QStringLiteral("zzz")));
  ASSERT_TRUE(form_DB->Table5->isEmpty());
  ASSERT_TRUE(driver->click(QStringLiteral("spdAvanti")));
  ASSERT_TRUE(driver->click(QStringLiteral("spdElimina")));
  EXPECT_TRUE(modals.shown().isEmpty());
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(count(QStringLiteral("Bank")), 5);
}

TEST_F(ListRulesTest, AvantiAndDoubleClickOpenTheRecordOnTheCurrentRow) {
  QStringList seen;
  // One handler is queued for each opening, before the clicks, because the record form is shown
  // while the click is being handled. The first serves "Avanti" on row 2, the second the double
  // click on row 3.
  for (int i = 0; i < 2; ++i)
    modals.then([&](forms::Form& form) {
      Driver record(&form);
      seen << record.text(QStringLiteral("DBEdit1"));
      record.click(QStringLiteral("spdIndietro"));
    });
  ASSERT_TRUE(driver->clickCell(QStringLiteral("DBGrid1"), 2, 0));
  ASSERT_TRUE(driver->click(QStringLiteral("spdAvanti")));
  ASSERT_TRUE(driver->doubleClickCell(QStringLiteral("DBGrid1"), 3, 0));
  EXPECT_EQ(modals.shown(), (QStringList{"AnaBanca", "AnaBanca"}));
  EXPECT_EQ(seen, (QStringList{"Unicredit", "Unipol Banca"}));
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(ListRulesTest, EliminaDeletesAfterYesOnlyAndRestsOnThePrecedingRow) {
  ASSERT_TRUE(driver->clickCell(QStringLiteral("DBGrid1"), 2, 0));  // Unicredit
  prompts.answerNo();
  ASSERT_TRUE(driver->click(QStringLiteral("spdElimina")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  // The question is compared to the letter, and No must leave all five banks stored.
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la Banca?"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(prompts.messages().back().buttons, forms::MessageButtons::YesNo);
  EXPECT_EQ(count(QStringLiteral("Bank")), 5);

  prompts.answerYes();
  ASSERT_TRUE(driver->click(QStringLiteral("spdElimina")));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca = 'Unicredit'")).toInt(), 0);
  EXPECT_EQ(count(QStringLiteral("Bank")), 4);
  // Unicredit was row 2, so the list now rests on row 1, D'Amico Credito. That is also the row
  // deleteUnasked() removes next.
  EXPECT_EQ(form_DB->Table5->fieldByName(QStringLiteral("Banca")).asString(), QStringLiteral("D'Amico Credito"));

  // A record form dropping its new row deletes through the list unasked.
  list->deleteUnasked();
  // The flag is global, so it must be down again once the delete is over. The messages stay at the
  // two already asked, which shows that no third question came up.
  EXPECT_FALSE(core::CancellingInsert);
  EXPECT_EQ(count(QStringLiteral("Bank")), 3);
  EXPECT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Delete on the grid asks as "Elimina" does and deletes after Yes only; a
// list whose "Elimina" is off keeps its rows, and Delete in a filter box is
// the box's own key.
TEST_F(ListRulesTest, DeleteOnTheGridAsksAsEliminaDoes) {
  ASSERT_TRUE(driver->clickCell(QStringLiteral("DBGrid1"), 2, 0));  // Unicredit
  prompts.answerNo();
  driver->key(QStringLiteral("DBGrid1"), Qt::Key_Delete);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la Banca?"));
  EXPECT_EQ(prompts.messages().back().buttons, forms::MessageButtons::YesNo);
  EXPECT_EQ(count(QStringLiteral("Bank")), 5);

  prompts.answerYes();
  driver->key(QStringLiteral("DBGrid1"), Qt::Key_Delete);
  EXPECT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca = 'Unicredit'")).toInt(), 0);
  EXPECT_EQ(count(QStringLiteral("Bank")), 4);

  // The key must follow the button's state. The button is switched on again at once, so the filter
  // box check below does not pass merely because deleting is off.
  list->spdElimina->setEnabled(false);
  driver->key(QStringLiteral("DBGrid1"), Qt::Key_Delete);
  list->spdElimina->setEnabled(true);
  // "U" still leaves Unipol Banca in the list, so there is a row that a Delete wrongly passed on
  // to the grid could remove.
  driver->type(QStringLiteral("Edit2"), QStringLiteral("U"));
  driver->key(QStringLiteral("Edit2"), Qt::Key_Delete);
  EXPECT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(count(QStringLiteral("Bank")), 4);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A pair over the colours with the other choices of a list: the filter box
// kept by "Aggiungi", a new row posted with a blank description, no grid
// menu, no sorting, a record form without "Aiuto".
class ColourRecord : public MasterRecordForm {
 public:
  ColourRecord() : MasterRecordForm(form_DB->TableColori) {
    setObjectName(QStringLiteral("frmColoriDett"));
    forms::Builder ui(this);
    // The false leaves out the help button; the test finds spdHelp null.
    declareToolBar(ui, false);
    DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), form_DB->SourceColori,
                      QStringLiteral("Descrizione"));
    // The message is shown when the record is saved with the box empty, and the form stays open.
    // Its closing blank is part of the text the test compares.
    setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione ")}});
    watch({DBEdit2});
  }
  forms::DbEdit* DBEdit2 = nullptr;
};
forms::Global<ColourRecord> colourRecord;

// A function and not a constant, so form_DB is read when the list is constructed.
ListSetup colourSetup() {
  ListSetup s;
  s.query = form_DB->TableColori;
  s.source = form_DB->SourceColori;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il Colore?");
  s.titleSort = false;
  // "Aggiungi" leaves the typed text in the box, though the query's filter is still dropped; the
  // test checks the two separately.
  s.clearBoxesOnAdd = false;
  s.emptyTextField = QStringLiteral("Descrizione");
  return s;
}

class ColourList : public MasterListForm {
 public:
  ColourList() : MasterListForm(colourSetup()) {
    setObjectName(QStringLiteral("frmColori"));
    forms::Builder ui(this);
    declareToolBar(ui);
    Edit1 = ui.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Descrizione"));
    setFilterBoxes({{Edit1, QStringLiteral("Descrizione")}});
    declareGrid(ui, QStringLiteral("DBGrid1"), {{QStringLiteral("Descrizione"), 300}});
  }
  QLineEdit* Edit1 = nullptr;

 protected:
  // Ties the pair together: the form returned here is the one that "Aggiungi" opens in the test
  // below.
  MasterRecordForm& recordForm() override { return *colourRecord; }
};
forms::Global<ColourList> colourList;

TEST_F(ListRulesTest, AListMayKeepItsBoxOnAddAndStoresNothingBeforeTheSave) {
  form_DB->TableColori->open();
  exec(QStringLiteral("INSERT INTO Colori (Descrizione) VALUES ('Blu')"));
  exec(QStringLiteral("INSERT INTO Colori (Descrizione) VALUES ('Rosso')"));
  form_DB->TableColori->requery();
  Driver l(colourList.get());
  EXPECT_EQ(colourList->PopupMenu1, nullptr);
  ASSERT_TRUE(l.type(QStringLiteral("Edit1"), QStringLiteral("Ro")));
  // The click itself succeeds, but with titleSort off the query's sort stays empty.
  ASSERT_TRUE(l.clickTitle(QStringLiteral("DBGrid1"), 0));
  EXPECT_EQ(form_DB->TableColori->sort(), QString());

  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(colourRecord->spdHelp, nullptr);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QString());
    // Nothing is stored before the save.
    EXPECT_EQ(count(QStringLiteral("Colori")), 2);
    // Saving with the description still blank is refused, so the form must stay visible for the
    // cancel that follows.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione "));
    EXPECT_TRUE(f.isVisible());
    // Yes is set ahead for the cancel, which then closes the form and leaves the two colours as
    // they were.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
  });
  ASSERT_TRUE(l.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(colourList->Edit1->text(), QStringLiteral("Ro"));
  EXPECT_EQ(form_DB->TableColori->filter(), QString());
  EXPECT_EQ(count(QStringLiteral("Colori")), 2);
}

}  // namespace
}  // namespace shelltest
