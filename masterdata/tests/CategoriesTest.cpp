// Customer and supplier categories: the colour of a customer category kept
// across saves (black included), a new category's checks and "Annulla",
// the delete of a customer category and its customers' colour, and a
// category added on the spot from another form.

#include "masterdata/Categories.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QLineEdit>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Drives the category forms through simulated clicks and typing, then checks what reached the
// tables with plain SQL. A test hands modals.then a script for the next record form, and only then
// triggers the click that opens it; the script runs while that form is up, so the lines after the
// click see the finished save or cancel. Answers to questions are likewise given to prompts before
// the click that asks. List, record form and test work on the same form_DB query, so its current
// row decides what is opened or deleted and shows what was added.
class CategoriesTest : public MasterFormsTest {
 protected:
  // The rows go in by SQL before open(), so that reading includes them. Grossisti gets 255, which
  // the colour box names "Rosso"; Privati gets Null, the case of a category without a colour.
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("INSERT INTO ClientiCategoria (Descrizione, ColoreCategoria) VALUES ('Grossisti', 255)"));
    exec(QStringLiteral("INSERT INTO ClientiCategoria (Descrizione, ColoreCategoria) VALUES ('Privati', Null)"));
    exec(QStringLiteral("INSERT INTO FornitorCategoria (Descrizione) VALUES ('Carburanti')"));
    for (archive::Query* q : {form_DB->TableCategoriaClienti, form_DB->TableCategorieFornitori}) q->open();
  }
  // Returns the QVariant instead of a number so a caller can tell Null from a stored 0, which is
  // black. The name is pasted into the SQL text as it is, so it must hold no apostrophe.
  QVariant colourOf(const QString& category) {
    return stored(QStringLiteral("select ColoreCategoria from ClientiCategoria where Descrizione = '%1'").arg(category));
  }
  // "Avanti" on a row of the customer-category list, with a script.
  void openCustomerCategory(int row, std::function<void(TfrmCategorieClienti&, Driver&)> script) {
    // Queued before the click below, which opens the form. The script is captured by value because
    // the queue holds it after this call's argument is out of reach, and the cast is unchecked: it
    // relies on this list opening a TfrmCategorieClienti.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TfrmCategorieClienti&>(f), d);
    });
    Driver l(frmCategorieClienti_Griglia);
    l.clickCell(QStringLiteral("DBGrid1"), row, 0);
    l.click(QStringLiteral("spdAvanti"));
  }
};

// Null and 0 must stay apart: a plain toInt() gives 0 for both and would paint a category without
// a colour black. 8421504 is 0x808080, a value with all three colour bytes in use, and passes
// through unchanged.
TEST(CategoryColourShownTest, NoColourShowsWhiteAndBlackStaysBlack) {
  EXPECT_EQ(CategoryColourShown(QVariant()), kNewCategoryColour);
  EXPECT_EQ(CategoryColourShown(QVariant(0)), 0);
  EXPECT_EQ(CategoryColourShown(QVariant(255)), 255);
  EXPECT_EQ(CategoryColourShown(QVariant(8421504)), 8421504);
}

TEST_F(CategoriesTest, ACategoryColourIsKeptAcrossSavesBlackIncluded) {
  // A new category starts white; black is chosen.
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmCategorieClienti&>(f);
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("ColorBox1")), QStringLiteral("Bianco"));
    EXPECT_EQ(record.ColorBox1->count(), 16);
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Corrieri"));
    // An ASSERT inside a script leaves only the script; the test itself carries on after the click
    // that opened the form.
    ASSERT_TRUE(d.choose(QStringLiteral("ColorBox1"), QStringLiteral("Nero")));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(Driver(frmCategorieClienti_Griglia).click(QStringLiteral("spdInserisci")));
  // Checked before the value, since a Null would also convert to 0 and pass for black.
  ASSERT_FALSE(colourOf(QStringLiteral("Corrieri")).isNull());
  EXPECT_EQ(colourOf(QStringLiteral("Corrieri")).toInt(), 0);

  // Reopened it shows black, and a save of another change keeps it black.
  openCustomerCategory(0, [&](TfrmCategorieClienti& record, Driver& d) {
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("Corrieri"));
    EXPECT_EQ(d.text(QStringLiteral("ColorBox1")), QStringLiteral("Nero"));
    EXPECT_FALSE(record.modified);
    // Typing adds to the text already there, giving "Corrieri espressi".
    d.type(QStringLiteral("DBEdit2"), QStringLiteral(" espressi"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(colourOf(QStringLiteral("Corrieri espressi")).toInt(), 0);
  openCustomerCategory(0, [&](TfrmCategorieClienti&, Driver& d) {
    EXPECT_EQ(d.text(QStringLiteral("ColorBox1")), QStringLiteral("Nero"));
    d.click(QStringLiteral("spdIndietro"));
  });

  // A colour chosen alone counts as a change and is stored.
  openCustomerCategory(1, [&](TfrmCategorieClienti& record, Driver& d) {
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("Grossisti"));
    EXPECT_EQ(d.text(QStringLiteral("ColorBox1")), QStringLiteral("Rosso"));
    // Chosen by position because two entries carry the name "Verde acqua", so the name cannot
    // single out the second.
    ASSERT_TRUE(d.choose(QStringLiteral("ColorBox1"), 14));
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  // Red sits in the lowest byte (255 is "Rosso"), so 0xFFFF00 is full blue and green with no red.
  EXPECT_EQ(colourOf(QStringLiteral("Grossisti")).toInt(), 0xFFFF00);  // the second "Verde acqua"

  // A category without a colour shows white and keeps it when saved.
  openCustomerCategory(2, [&](TfrmCategorieClienti&, Driver& d) {
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("Privati"));
    EXPECT_EQ(d.text(QStringLiteral("ColorBox1")), QStringLiteral("Bianco"));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral(" cittadini"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // Saving the changed description also replaces the Null with the white that was on screen.
  EXPECT_EQ(colourOf(QStringLiteral("Privati cittadini")).toInt(), kNewCategoryColour);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(CategoriesTest, NewCustomerCategoryNeedsADescriptionOrAnnulla) {
  const int before = count(QStringLiteral("ClientiCategoria"));
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmCategorieClienti&>(f);
    Driver d(&f);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Errore"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(record.saveFailed);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));
    // "Annulla" asks for confirmation, so the Yes has to be waiting before the click.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmCategorieClienti_Griglia).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria")), before);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CategoriesTest, ACategoryCustomersUseIsKeptAndAnUnusedOneGoes) {
  // The Id is looked up because SetUp lets the database assign it.
  const int wholesale = stored(QStringLiteral("select Id from ClientiCategoria where Descrizione = 'Grossisti'")).toInt();
  for (int i = 0; i < 3; ++i)
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, Categoria_ID, ColoreCategoria) VALUES ('G%1', %2, 255)")
             .arg(i)
             .arg(wholesale));
  Driver l(frmCategorieClienti_Griglia);
  ASSERT_TRUE(form_DB->TableCategoriaClienti->locate(QStringLiteral("Id"), wholesale));
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Impossibile eliminare la categoria: è ancora in uso in clienti (3)."));
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria")), 2);
  // The refused delete must also leave the three customers untouched, both their category and
  // their copy of its colour.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Clienti where ColoreCategoria = 255 and Categoria_ID = %1")
                       .arg(wholesale))
                .toInt(),
            3);
  // "Privati" has no customer: the question, then the delete.
  ASSERT_TRUE(form_DB->TableCategoriaClienti->locate(QStringLiteral("Descrizione"), QStringLiteral("Privati")));
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la Categoria?"));
  EXPECT_EQ(count(QStringLiteral("ClientiCategoria")), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CategoriesTest, SupplierCategoryAddedFromAnotherFormKeepsTheBoxText) {
  TfrmCategorieFornitori_Griglia* list = frmCategorieFornitori_Griglia.get();
  Driver l(list);
  l.type(QStringLiteral("Edit1"), QStringLiteral("Zzz"));
  EXPECT_EQ(form_DB->TableCategorieFornitori->recordCount(), 0);
  list->hide();
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmCategorieFornitori&>(f);
    Driver d(&f);
    EXPECT_EQ(f.caption(), QStringLiteral("Categorie"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QString());
    // A new row counts as modified from the start, unlike a reopened one, so leaving it empty runs
    // the description check instead of closing quietly.
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Ricambi"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // The handler is called directly, as another form would do while the list is hidden.
  frmCategorieFornitori_Griglia->spdInserisciClick();
  // The filter has to go, or "Zzz" would hide the new "Ricambi" row from the caller; the box keeps
  // its text all the same.
  EXPECT_EQ(form_DB->TableCategorieFornitori->filter(), QString());
  EXPECT_EQ(list->Edit1->text(), QStringLiteral("Zzz"));
  EXPECT_EQ(form_DB->TableCategorieFornitori->fieldByName(QStringLiteral("Descrizione")).asString(),
            QStringLiteral("Ricambi"));
  EXPECT_EQ(count(QStringLiteral("FornitorCategoria")), 2);
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shelltest
