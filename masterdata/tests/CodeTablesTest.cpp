// The simple code tables: a code added on the spot from another form
// through "Aggiungi", the description check of each record with its own
// texts, the filter box text kept across "Aggiungi", the delete questions,
// the file categories' grid menu, and the goods-appearance editor.

#include "masterdata/CodeTables.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Another form that adds a code while it edits: its button runs the
// entry point and reads the current row of the shared query.
class AddingForm : public forms::Form {
 public:
  // Both arguments are copied into the click handler, but the query is only a pointer and must
  // outlive this form. The entry point runs to its end before the row is read: with a list's
  // "Aggiungi" that means after the record form has closed, so picked receives the description
  // just saved.
  AddingForm(std::function<void()> entry, archive::Query* query) {
    setObjectName(QStringLiteral("frmCaller"));
    forms::Builder ui(this);
    auto* button = ui.button(QStringLiteral("btnAggiungi"), QStringLiteral("+"));
    forms::on(button, &QPushButton::clicked, this, [this, entry, query] {
      entry();
      picked = query->fieldByName(QStringLiteral("Descrizione")).asString();
    });
  }
  // Stays empty until the button is clicked, and is overwritten by each click.
  QString picked;
};

// Seeds the code tables with the same two rows, so the tests can count from a known start: two
// rows per table, "Alfa" and "Beta".
class CodeTablesTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    // FatturaAspetto is filled too although kLists leaves it out; the delete test uses it as the
    // table that must not change.
    for (const char* table : {"Colori", "UnitaMisura", "CategoriaFiles", "FatturaAspetto"})
      for (const char* code : {"Alfa", "Beta"})
        exec(QStringLiteral("INSERT INTO %1 (Descrizione) VALUES ('%2')").arg(QLatin1String(table), QLatin1String(code)));
    for (archive::Query* q : {form_DB->TableColori, form_DB->TableUnitaMisura, form_DB->TableCategoriaFiles,
                              form_DB->TableAspetto})
      q->open();
  }
};

// One code table with its forms and expected texts, so a single test body can run over several
// tables. Query, list and box are functions, not pointers, because the array is built at program
// start, before a test's SetUp has run; they are called inside the tests, when the forms exist.
struct CodeList {
  const char* table;
  archive::Query* (*query)();
  MasterListForm* (*list)();
  QLineEdit* (*box)();
  const char* record;
  const char* missing;
  const char* caption;
  const char* deleteQuestion;
};

// The list lambdas spell out their return type because get() gives the derived form's pointer, and
// a lambda converts to a function pointer only with the exact type. Texts are compared whole: the
// colours' message ends in a space and its caption has a small "errore", so neither may be tidied
// to match the others.
const CodeList kLists[] = {
    {"Colori", [] { return form_DB->TableColori; }, []() -> MasterListForm* { return frmGrigliaColori.get(); },
     [] { return frmGrigliaColori->Edit1; }, "frmColoriDett", "Attenzione manca la Descrizione ",
     "Messaggio di errore", "Sei sicuro di voler eliminare il Colore?"},
    {"UnitaMisura", [] { return form_DB->TableUnitaMisura; },
     []() -> MasterListForm* { return frmGrigliaUnitaMisura.get(); }, [] { return frmGrigliaUnitaMisura->Edit1; },
     "frmUnitaMisura", "Attenzione manca la Descrizione", "Messaggio di Errore",
     "Sei sicuro di voler eliminare l' Unità di misura?"},
    {"CategoriaFiles", [] { return form_DB->TableCategoriaFiles; },
     []() -> MasterListForm* { return frmGrigliaCategorieFiles.get(); },
     [] { return frmGrigliaCategorieFiles->Edit1; }, "frmCategorieFilesDettaglio",
     "Attenzione manca la Descrizione", "Messaggio di Errore", "Sei sicuro di voler eliminare la Categoria ?"},
};

TEST_F(CodeTablesTest, ACodeAddedOnTheSpotFromAnotherFormIsCurrentOnReturn) {
  for (const CodeList& k : kLists) {
    SCOPED_TRACE(k.table);
    // All tables run in one test, so texts left by the previous pass are dropped before lastText()
    // is checked again.
    prompts.clear();
    archive::Query* q = k.query();
    MasterListForm* list = k.list();
    // The list was left filtered by its box.
    Driver(list).type(k.box()->objectName(), QStringLiteral("Al"));
    list->hide();
    // Of "Alfa" and "Beta" only the first matches "Al", which proves the filter is on before the
    // add.
    ASSERT_EQ(q->recordCount(), 1);
    AddingForm caller([list] { list->spdInserisciClick(); }, q);
    modals.then([&](forms::Form& f) {
      // The cast to the common base is unchecked; the object name compared below tells which
      // record form really opened.
      auto& record = static_cast<MasterRecordForm&>(f);
      Driver d(&f);
      EXPECT_EQ(f.objectName(), QString::fromLatin1(k.record));
      EXPECT_TRUE(record.spdAnnulla->isVisible());
      EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QString());
      // Leaving at once reports the missing description and stays.
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(k.missing));
      EXPECT_EQ(prompts.lastCaption(), QString::fromUtf8(k.caption));
      EXPECT_TRUE(f.isVisible());
      d.type(QStringLiteral("DBEdit2"), QStringLiteral("Gamma l'ultima"));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    ASSERT_TRUE(Driver(&caller).click(QStringLiteral("btnAggiungi")));
    EXPECT_EQ(caller.picked, QStringLiteral("Gamma l'ultima"));
    // "Gamma l'ultima" does not match "Al", so with the filter still on the new row would be
    // missing and could not be the current one. Hence three rows here, while the box goes on
    // showing "Al".
    EXPECT_EQ(q->filter(), QString());
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_EQ(k.box()->text(), QStringLiteral("Al"));
    // The apostrophe is doubled for SQL only; the stored text has a single one, exactly as typed.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from %1 where Descrizione = 'Gamma l''ultima'")
                         .arg(QLatin1String(k.table)))
                  .toInt(),
              1);

    // Cancelled: nothing stays behind.
    modals.then([&](forms::Form& f) {
      prompts.answerYes();
      Driver(&f).click(QStringLiteral("spdAnnulla"));
    });
    // The same caller is used again, this time with a script that cancels, so the count stays at
    // the three rows of the first pass.
    Driver(&caller).click(QStringLiteral("btnAggiungi"));
    EXPECT_EQ(count(QLatin1String(k.table)), 3);
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(prompts.unexpected(), 0);
  }
}

TEST_F(CodeTablesTest, EliminaAsksItsOwnQuestionAndLeavesOtherTablesAlone) {
  for (const CodeList& k : kLists) {
    SCOPED_TRACE(k.table);
    Driver l(k.list());
    // Row 1 is "Beta". Answering No must keep both rows, and answering Yes must then leave "Alfa"
    // as the one read back.
    l.clickCell(QStringLiteral("DBGrid1"), 1, 0);
    prompts.answerNo();
    l.click(QStringLiteral("spdElimina"));
    EXPECT_EQ(prompts.lastText(), QString::fromUtf8(k.deleteQuestion));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
    EXPECT_EQ(count(QLatin1String(k.table)), 2);
    prompts.answerYes();
    l.click(QStringLiteral("spdElimina"));
    EXPECT_EQ(stored(QStringLiteral("select Descrizione from %1").arg(QLatin1String(k.table))).toString(),
              QStringLiteral("Alfa"));
    // A click on a title sorts nothing.
    l.clickTitle(QStringLiteral("DBGrid1"), 0);
    EXPECT_EQ(k.query()->sort(), QString());
  }
  // No entry of kLists names this table, so its two rows show that the deletes stayed within their
  // own tables.
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 2);
}

TEST_F(CodeTablesTest, ColoursAggiungiSeesColoursStoredMeanwhile) {
  Driver l(frmGrigliaColori);
  // Inserted behind the back of the already open query, which does not know the row until it reads
  // the table again.
  exec(QStringLiteral("INSERT INTO Colori (Descrizione) VALUES ('Aggiunto da un altro posto')"));
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Zafferano"));
    d.click(QStringLiteral("spdIndietro"));
  });
  l.click(QStringLiteral("spdInserisci"));
  // Four rows are Alfa, Beta, the one inserted by SQL and Zafferano. Without a fresh reading
  // during "Aggiungi" the count would be three.
  EXPECT_EQ(form_DB->TableColori->recordCount(), 4);
  EXPECT_TRUE(form_DB->TableColori->locate(QStringLiteral("Descrizione"), QStringLiteral("Aggiunto da un altro posto")));
}

TEST_F(CodeTablesTest, FileCategoriesGridMenuOnlySavesTheLayout) {
  TfrmGrigliaCategorieFiles* list = frmGrigliaCategorieFiles.get();
  // An ASSERT, since the loop below goes through this pointer.
  ASSERT_NE(list->PopupMenu1, nullptr);
  QStringList items;
  for (QAction* a : list->PopupMenu1->actions()) items << a->text();
  EXPECT_EQ(items, QStringList{"Salva Griglia"});
  EXPECT_EQ(forms::helpContext(list->DBGrid1), 500);
  EXPECT_EQ(forms::helpContext(list->Edit1), 7300);
  EXPECT_EQ(frmGrigliaColori->PopupMenu1, nullptr);
}

class AppearanceTest : public CodeTablesTest {
 protected:
  // Reads the query's current row, not the table, so it also tells where the cursor stands after a
  // save.
  QString description() { return form_DB->TableAspetto->fieldByName(QStringLiteral("Descrizione")).asString(); }
};

TEST_F(AppearanceTest, TypedApostropheBecomesAnAccentAndPlusStoresTheEditFirst) {
  TfrmAspetto* editor = frmAspetto.get();
  Driver d(editor);
  form_DB->TableAspetto->first();
  // "+" stores the edit on screen, then shows a new empty row.
  editor->DBEdit2->selectAll();
  d.type(QStringLiteral("DBEdit2"), QStringLiteral("Cartoni"));
  d.click(QStringLiteral("Button4"));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from FatturaAspetto where Descrizione = 'Cartoni'")).toInt(), 1);
  // The edit is already in the table while the query now holds a second, still unstored row. That
  // order matters: starting the new row first would lose the typed text.
  EXPECT_EQ(form_DB->TableAspetto->state(), archive::DataSetState::Insert);
  EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QString());

  // Saving it empty is refused; typed text is stored with its new Id.
  d.click(QStringLiteral("bitSalva"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione dei tipo di Aspetto merce"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Errore"));
  EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));
  d.type(QStringLiteral("DBEdit2"), QStringLiteral("O'Neil"));
  // The accent replaces the apostrophe while typing, before any save, so the screen and the table
  // hold the same text.
  EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("O\u00B4Neil"));
  d.click(QStringLiteral("bitSalva"));
  // The highest Id comes first, which picks the row stored last.
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from FatturaAspetto order by Id desc")).toString(),
            QStringLiteral("O\u00B4Neil"));
  // After the save the current row carries the Id the database gave it, so a caller can refer to
  // the row without searching for it.
  EXPECT_GT(form_DB->TableAspetto->fieldByName(QStringLiteral("Id")).asInteger(), 0);
  EXPECT_EQ(description(), QStringLiteral("O\u00B4Neil"));
  // "Cartoni" overwrote a seeded row and only "O´Neil" was added: 2 + 1 = 3.
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 3);
}

// A save refused for its empty description, then "Indietro": nothing of the
// row is stored, by the list's next move or its next reading.
TEST_F(AppearanceTest, ARefusedSaveLeftByIndietroStoresNothingLater) {
  TfrmAspetto* editor = frmAspetto.get();
  archive::Query& rows = *form_DB->TableAspetto;
  // The helper takes the text after "from", so a where clause can ride along with the table name.
  const int before = count(QStringLiteral("FatturaAspetto where Descrizione is null or Descrizione = ''"));
  for (const bool newRow : {false, true}) {
    SCOPED_TRACE(newRow ? "a new row" : "a stored row");
    Driver d(editor);
    rows.first();
    if (newRow) d.click(QStringLiteral("Button4"));
    editor->DBEdit2->selectAll();
    // Backspace on the selected text empties a stored description; on a new row the box is empty
    // already and only the refusal matters.
    d.key(QStringLiteral("DBEdit2"), Qt::Key_Backspace);
    d.click(QStringLiteral("bitSalva"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione dei tipo di Aspetto merce"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(editor->isVisible());
    // Moving off a row or reading again is where an edit still pending could be written. Both are
    // forced here, so a row that "Indietro" failed to drop would show up in the counts below.
    rows.first();
    rows.next();
    rows.requery();
    EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 2);
    EXPECT_EQ(count(QStringLiteral("FatturaAspetto where Descrizione is null or Descrizione = ''")), before);
  }
}

TEST_F(AppearanceTest, MinusDeletesTheStoredRowOrDropsAnUnstoredOne) {
  TfrmAspetto* editor = frmAspetto.get();
  Driver d(editor);
  // "+" twice without typing leaves no blank rows.
  d.click(QStringLiteral("Button4"));
  d.click(QStringLiteral("Button4"));
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 2);
  // "-" on the new row drops it and keeps the stored ones.
  prompts.answerYes();
  // The question comes for an unstored row as well, and afterwards the query must be back in
  // Browse, with no new row pending.
  d.click(QStringLiteral("Button3"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la tipologia di Aspetto merce?"));
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 2);
  EXPECT_EQ(form_DB->TableAspetto->state(), archive::DataSetState::Browse);

  // On a stored row, No keeps it and Yes deletes it.
  form_DB->TableAspetto->first();
  prompts.answerNo();
  d.click(QStringLiteral("Button3"));
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 2);
  prompts.answerYes();
  d.click(QStringLiteral("Button3"));
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 1);
  EXPECT_EQ(prompts.unexpected(), 0);

  // Run by an invoice form: a new row to type in, stored by "Salva".
  editor->hide();
  // Unlike the lists' "Aggiungi", this entry point returns while the row is still waiting for its
  // text. The query is therefore still in Insert after the click, and picked is not checked.
  AddingForm caller([] { frmAspetto->Button4Click(); }, form_DB->TableAspetto);
  Driver(&caller).click(QStringLiteral("btnAggiungi"));
  EXPECT_EQ(form_DB->TableAspetto->state(), archive::DataSetState::Insert);
  Driver shown(editor);
  shown.type(QStringLiteral("DBEdit2"), QStringLiteral("Sacchi"));
  shown.click(QStringLiteral("bitSalva"));
  EXPECT_EQ(description(), QStringLiteral("Sacchi"));
  // One row was left after the delete above, and "Sacchi" makes two.
  EXPECT_EQ(count(QStringLiteral("FatturaAspetto")), 2);
  shown.click(QStringLiteral("spdIndietro"));
  EXPECT_FALSE(editor->isVisible());
}

}  // namespace
}  // namespace shelltest
