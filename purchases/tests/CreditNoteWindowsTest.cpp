// The supplier credit notes driven as a user drives them: the list's add
// with number, dates and defaults, "Annulla", the historic add, the delete;
// the editor's save checks, terms, progressive warning, rows tab; rows with
// the row editor and the totals; the credited invoice and its rows copied.
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "purchases/PurchaseInvoicePick.h"
#include "purchases/tests/CreditNoteFixture.h"
#include "masterdata/tests/RefusedDiscount.h"
#include "testsupport/TestSupport.h"
#include "testsupport/HoldingReader.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

using forms::testkit::Driver;
using namespace purchases;

namespace purchasestest {
namespace {

// Adds a note from the list while one is already stored, reads the defaults inside the editor's
// modal loop, then leaves by "Annulla". The stored count is 1 with the editor open and 1 again
// afterwards, so until a save the new note lives in the query alone.
TEST_F(CreditNoteTest, ANewNoteTakesNumberDatesAndDefaultsAndAnnullaDropsIt) {
  addNote(complete(), 3);
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('fatturaNotaCreditoFornitore', 'Note', 't', 'reso merce')"));
  // The default was inserted by SQL, past this query, so the query is closed and opened again to
  // read it before the add looks for defaults.
  form_DB->TablePersonalizzazioni->close();
  form_DB->TablePersonalizzazioni->open();
  // The script is queued before the add is clicked: spdInserisciClick() returns when the modal
  // editor has closed, so nothing after it could still drive the window.
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<TfrmNotaCreditoFornitore&>(f);
    archive::Query& q = *form_DB->TableNotaCreditoFornitore;
    // One above the highest progressive of this year's notes: the stored one has 3, so the new one
    // gets 4.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProgressivoCarico")).asInteger(), 4);
    EXPECT_FALSE(q.fieldByName(QStringLiteral("Storico")).asBoolean());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName(QStringLiteral("DataRegistrazione")).asDateTime().date(), QDate::currentDate());
    // Bank and terms come from the opzioni row that the fixture's SetUp() fills; the note's text
    // comes from the Personalizzazioni row above.
    EXPECT_EQ(q.fieldByName(QStringLiteral("Banca_ID")).asInteger(), bank);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ModPagamento_Id")).asInteger(), terms);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("reso merce"));
    // Shown, not stored: only its save stores it, with its instalments.
    EXPECT_EQ(count(QStringLiteral("fattura")), 1);
    EXPECT_EQ(form_DB->TableFatturaScadenze->recordCount(), 0);
    EXPECT_TRUE(editor.spdAnnulla->isVisible());
    EXPECT_TRUE(Driver(&f).screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/frmNotaCreditoFornitore"))));
    // The answer is queued first because the question is asked and answered inside the click.
    prompts.answerYes();
    Driver(&f).click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  frmGrigliaNoteCreditoFornitori->spdInserisciClick();
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
  // The single message is the question of "Annulla"; building the new note with its defaults
  // raised no prompt.
  EXPECT_EQ(prompts.messages().size(), 1u);
  // The editor object outlives its modal run, so the button shown for a new note must be hidden
  // again, or it would still be there when a stored note is opened next.
  EXPECT_FALSE(frmNotaCreditoFornitore->spdAnnulla->isVisible());
}

// The list is narrowed to 2020 and shows historic notes, while the note being added is dated today
// and so falls outside that range. The editor must still stand on the new note, and the list must
// get its own query back afterwards.
TEST_F(CreditNoteTest, AHistoricAddIsHistoricAndWorksOnTheNewNoteOutsideTheRange) {
  // Date literals are month first, so this is 4 March 2020. Its progressive, 9, is higher than any
  // of this year's, to show that it does not push up the new number.
  const int old = addNote(complete() + QStringLiteral(", Storico = true, DataRegistrazione = #3/4/2020#"), 9);
  addNote(complete(), 2);
  // With the supplier given as a default and the terms taken from the options, the document number
  // is the one thing left to type before the save can pass.
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('fatturaNotaCreditoFornitore', 'Fornitore_ID', 'n', '%1')")
           .arg(supplier));
  form_DB->TablePersonalizzazioni->close();
  form_DB->TablePersonalizzazioni->open();
  archive::Query& q = *form_DB->TableNotaCreditoFornitore;
  // The upper bound carries a time of day so that a note registered during 31 December is still
  // inside the range.
  const QString range = QStringLiteral(
      "select * from Fattura WHERE DataRegistrazione >= #1/1/2020# AND DataRegistrazione <= #12/31/2020 23.59.59# and "
      "FattNota = true and Carico = true order by ProgressivoCarico, data");
  core::ReopenQuery(q, range);
  // HistoricView is shared program state; the rollback restores it when the test is left, even
  // early, so later tests do not start in the historic view.
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  modals.then([&](forms::Form& f) {
    // An empty Id tells the new note from the 2020 one, which is the record the narrowed list
    // would otherwise stand on.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Id")).isNull()) << "the new note, not stored yet";
    Driver d(&f);
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("NC/9"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible()) << prompts.lastText().toStdString();
  });
  // The script types the number and leaves by spdIndietro, which here saves and closes; by the
  // time this returns, the note is stored and has an Id.
  frmGrigliaNoteCreditoFornitori->spdInserisciClick();
  const int added = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  EXPECT_NE(added, old);
  EXPECT_TRUE(noteValue(added, "Storico").toBool());
  EXPECT_EQ(noteValue(added, "NumeroCarico").toString(), QStringLiteral("NC/9"));
  // This year's highest is 2, so the new note gets 3. Had the 9 of 2020 counted, it would be 10.
  EXPECT_EQ(noteValue(added, "ProgressivoCarico").toInt(), 3);
  // The text is compared as a whole: the add may work on another query meanwhile, but the user's
  // range has to come back unchanged. The one record in it is the 2020 note, as today's lies
  // outside.
  EXPECT_EQ(q.sqlText(), range);
  EXPECT_EQ(q.recordCount(), 1);
}

// The note starts with every checked field empty. Each round presses save, expects the first check
// still failing, then cures just that field, so the next press reaches the next check and the
// order itself is tested.
TEST_F(CreditNoteTest, SixSaveChecksInOrderThenTermsStoredByTheSave) {
  const int id =
      addNote(QStringLiteral("Data = Null, DataRegistrazione = Null, ProgressivoCarico = Null, TotFattura = 100"));
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    archive::Query& q = *form_DB->TableNotaCreditoFornitore;
    const struct {
      const char* message;
      const char* box;
      // Runs after the round's expectations, so it supplies the value whose absence was just
      // reported. The last one does nothing, as the terms are chosen after the loop.
      std::function<void()> fill;
    } steps[] = {
        {"Attenzione manca la data", "DBEdit3", [&] { d.type(QStringLiteral("DBEdit3"), QStringLiteral("01/03/2024")); }},
        {"Attenzione manca la data di Registrazione", "DBEdit10",
         [&] { d.type(QStringLiteral("DBEdit10"), QStringLiteral("04/03/2024")); }},
        {"Attenzione manca il numero Progressivo", "DBEdit9", [&] { d.type(QStringLiteral("DBEdit9"), QStringLiteral("5")); }},
        {"Attenzione manca il numero di Nota di Credito", "DBEdit2",
         [&] { d.type(QStringLiteral("DBEdit2"), QStringLiteral("NC/5")); }},
        {"Attenzione manca il Fornitore della fattura", "DBLookupComboBox2",
         [&] { q.fieldByName(QStringLiteral("Fornitore_ID")).setValue(supplier); }},
        {"Attenzione manca la Modalità di pagamento", "DBLookupComboBox6", [&] {
           // The supplier's terms were not taken: clear them to see the last check.
         }},
    };
    // The query goes into edit first, since the terms are cleared on its current record.
    q.edit();
    q.fieldByName(QStringLiteral("ModPagamento_Id")).clear();
    // The change was made through the query and not typed in a box, so the flag is raised by hand
    // for spdIndietro to attempt a save.
    editor.changed = true;
    for (const auto& s : steps) {
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(s.message));
      // A failed check must bring the user to the first page with the focus in the box to fill,
      // and leave the window open.
      EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
      EXPECT_EQ(d.focused(), QString::fromLatin1(s.box));
      EXPECT_TRUE(editor.isVisible());
      s.fill();
    }
    // Six presses gave six messages: a save stops at its first failing check instead of listing
    // them all.
    EXPECT_EQ(prompts.messages().size(), 6u);
    // Terms chosen store nothing: the note's save stores them with their
    // instalments.
    d.choose(QStringLiteral("DBLookupComboBox6"), QStringLiteral("30 60"));
    EXPECT_EQ(prompts.messages().size(), 6u);
    EXPECT_TRUE(editor.changed);
    // Read from the archive, not from the window: the choice is visible in the box but the stored
    // note still has no terms.
    EXPECT_TRUE(noteValue(id, "ModPagamento_Id").isNull());
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Tipo = 'B'")), 0);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(noteValue(id, "ModPagamento_Id").toInt(), terms);
  EXPECT_EQ(noteValue(id, "NumeroCarico").toString(), QStringLiteral("NC/5"));
  // The terms "30 60" have NumeroScadenze = 2, so the save that stores them also writes two
  // instalments.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Tipo = 'B'")), 2);
}

// Sets the same number on the open note under both values of the option and looks for a prompt.
// Three records matter: a purchase invoice of this year with 5, a credit note of 2001 with 6, and
// the note itself, stored with 5.
TEST_F(CreditNoteTest, TheProgressiveWarningFollowsTheSequenceOptionAndSkipsTheNoteItself) {
  exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione) VALUES (true, false, "
                      "5, Date())"));
  exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione) VALUES (true, true, "
                      "6, #1/1/2001#)"));
  const int id = addNote(complete(), 5);
  const struct {
    bool shared;
    int progressive;
    // 5 with separate numbering meets just the note itself, so no warning; with shared numbering
    // it meets the invoice, so there is one. 6 is used by the 2001 note alone, and another year
    // does not count under either option.
    bool warned;
  } cases[] = {{false, 5, false}, {true, 5, true}, {false, 6, false}, {true, 6, false}};
  // Each call opens the note afresh and openNote() abandons it afterwards, so the number tried is
  // not stored and the note keeps its 5 for the next case.
  const auto check = [&](int progressive) {
    prompts.clear();
    openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver&) {
      archive::Query& q = *form_DB->TableNotaCreditoFornitore;
      q.edit();
      q.fieldByName(QStringLiteral("ProgressivoCarico")).setValue(progressive);
      // The number was set on the field, so the box was not left by the user; the handler that
      // looks for duplicates is called directly.
      editor.DBEdit9Exit();
    });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progressive);
    exec(QStringLiteral("UPDATE opzioni SET NumerazioneUnicaNoteCredito = %1")
             .arg(QString::fromLatin1(c.shared ? "true" : "false")));
    // The option was changed by SQL; without reopening, the query would go on giving the previous
    // case's value.
    form_DB->TableOpzioni->close();
    form_DB->TableOpzioni->open();
    check(c.progressive);
    EXPECT_EQ(!prompts.messages().empty(), c.warned);
  }
  // A second credit note of this year with 7. The open note is left out of the count, so the
  // message speaks of 1 other record. The option stays as the last case set it, shared.
  addNote(complete(), 7);
  check(7);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione il Numero Progressivo (Numero:7) è già presente in altri 1 Record."));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Attenzione si è caricato un articolo già presente in archivio"));
}

// Turning to the rows page saves the note first, because rows need a stored note to belong to. The
// test goes there once with the number missing and once with it typed.
TEST_F(CreditNoteTest, TheRowsAreHiddenAfterAFailedSaveAndShownAfterAGoodOne) {
  const int id = addNote(complete() + QStringLiteral(", NumeroCarico = Null"));
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    // Raised by hand, as nothing was typed yet: the turn to the rows page has to find something to
    // save.
    editor.changed = true;
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il numero di Nota di Credito"));
    EXPECT_FALSE(editor.GroupBox2->isVisibleTo(&editor));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("NC/2"));
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(editor.GroupBox2->isVisible());
    // The successful turn of the page has already saved, so nothing is pending.
    EXPECT_FALSE(editor.changed);
  });
  // openNote() abandons the editor, which is still visible when the script ends. The number is
  // stored all the same, which shows that the page turn stored it and not the closing.
  EXPECT_EQ(noteValue(id, "NumeroCarico").toString(), QStringLiteral("NC/2"));
}

// Two visits to the same note: the first adds a row and checks its arithmetic both ways, the
// second deletes one row and drops a new one. After each the header is read from the archive.
TEST_F(CreditNoteTest, RowsTotalTheNoteWithTheWithholdingAndANewRowFollowsTheCount) {
  // The withholding is taken off the total as an amount, not as a percentage: 10 here lowers
  // TotFattura by exactly 10.
  const int id = addNote(complete() + QStringLiteral(", RitenutaAcconto = 10"));
  // Opens the note and turns to the rows page before the step runs, since the row buttons work on
  // the rows shown there.
  const auto onRows = [&](const std::function<void(TfrmNotaCreditoFornitore&, Driver&)>& step) {
    openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
      editor.PageControl1->setCurrentIndex(1);
      step(editor, d);
    });
  };
  onRows([&](TfrmNotaCreditoFornitore&, Driver& d) {
    // Queued inside the note's own script and before the click that opens the row editor: the two
    // modal loops are nested, and this script belongs to the inner one.
    modals.then([&](forms::Form& f) {
      auto& row = static_cast<TfrmModificaNotaCreditoFornitoreRighe&>(f);
      Driver r(&f);
      EXPECT_TRUE(row.spdAnnulla->isVisible());
      EXPECT_EQ(form_DB->TableNotaCreditoRigheFornitori->fieldByName(QStringLiteral("Descrizione")).asString(),
                QStringLiteral("Articolo da inserire"));
      enter(r, "DBEdit4", QStringLiteral("2"));
      enter(r, "DBEdit5", QStringLiteral("50"));
      enter(r, "DBEdit6", QStringLiteral("10"));
      enter(r, "DBEdit11", QStringLiteral("5"));
      // The discounts are applied one after the other, not added: 2 x 50 = 100, less 10 % = 90,
      // less 5 % = 85.50, plus 22 % VAT (18.81) = 104.31. A single discount of 15 % would give
      // 103.70.
      EXPECT_DOUBLE_EQ(form_DB->TableNotaCreditoRigheFornitori->fieldByName(QStringLiteral("ValoreTotale")).asFloat(),
                       104.31);
      // The price back from the taxable amount: 85.50 at 10 + 5 % for 2.
      enter(r, "DBEdit5", QStringLiteral("1"));
      // Typed with a decimal comma, as the user's locale writes it.
      enter(r, "DBEdit8", QStringLiteral("85,5"));
      r.click(QStringLiteral("BitBtn2"));
      // 85.50 / (2 x 0.90 x 0.95) = 85.50 / 1.71 = 50. The price was set to 1 beforehand so that
      // the 50 has to come from this calculation and not from the earlier input.
      EXPECT_DOUBLE_EQ(form_DB->TableNotaCreditoRigheFornitori->fieldByName(QStringLiteral("ValoreUnitario")).asFloat(),
                       50.0);
      EXPECT_TRUE(r.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/frmModificaNotaCreditoFornitoreRighe"))));
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    d.click(QStringLiteral("spdInserisciDett"));
  });
  // Taxable amount and tax are those of the one row, 85.50 and 18.81; the withholding touches the
  // total alone: 104.31 - 10 = 94.31. The editor was abandoned, so these were stored when the row
  // was saved.
  EXPECT_DOUBLE_EQ(noteValue(id, "TotImponibile").toDouble(), 85.5);
  EXPECT_DOUBLE_EQ(noteValue(id, "TotImposta").toDouble(), 18.81);
  EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 94.31);

  // Two more rows; the second of three deleted; a new one numbered 3 again,
  // dropped by "Annulla" with the totals recomputed.
  for (int i = 0; i < 2; ++i)
    exec(QStringLiteral("INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, NumeroRiga, Um, ValoreUnitario, "
                        "AliquotaIva) VALUES (%1, %2, 1, 100, 22)")
             .arg(id)
             .arg(i + 2));
  onRows([&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    archive::Query& rows = *form_DB->TableNotaCreditoRigheFornitori;
    ASSERT_EQ(rows.recordCount(), 3);
    // The delete works on the current row, so the query is moved to row 2 first.
    ASSERT_TRUE(rows.locate(QStringLiteral("NumeroRiga"), 2));
    prompts.answerYes();
    d.click(QStringLiteral("spdEliminaDett"));
    EXPECT_EQ(rows.recordCount(), 2);
    modals.then([&](forms::Form& f) {
      // The number is the count of rows plus one, not the highest number plus one: rows 1 and 3
      // are left, so the new row is 3 as well. Row numbers can therefore repeat within a note and
      // must not be used as a key.
      EXPECT_EQ(rows.fieldByName(QStringLiteral("NumeroRiga")).asInteger(), 3);
      prompts.answerYes();
      Driver(&f).click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    // The dropped row is gone from the query as well, leaving rows 1 and 3.
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/frmNotaCreditoFornitore_Righe"))));
    (void)editor;
  });
  // Over the whole test two questions were asked, one for the delete and one for "Annulla"; adding
  // and saving the first row asked nothing.
  EXPECT_EQ(prompts.messages().size(), 2u) << prompts.messages().front().text.toStdString();
  // 104.31 + 122 - 10 = 216.31. The rows inserted by SQL have no stored total, so the 122 is
  // worked out from quantity 1, price 100 and rate 22.
  EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 94.31 + 122);
}

// A discount above 100 % or below 0 typed into any of the four boxes of a
// credit-note row is refused where it is typed and by the save; left
// without saving, the row and the note's totals are as stored.
TEST_F(CreditNoteTest, ADiscountOutsideZeroToAHundredIsRefusedInEveryBoxAndNothingIsStored) {
  // The header agrees with the row inserted next: 2 x 50 less 10 % and 5 % is 85.50, plus 18.81
  // tax. Recounting the stored row gives the same header, so another figure at the end would point
  // to a discount that got through.
  const int id = addNote(complete() + QStringLiteral(", TotImponibile = 85.5, TotImposta = 18.81, TotFattura = 104.31"));
  exec(QStringLiteral("INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, NumeroRiga, Um, ValoreUnitario, Sconto, "
                      "Sconto2, AliquotaIva, Iva_ID, TotaleImponibile, ValoreTotale) VALUES (%1, 1, 2, 50, 10, 5, 22, 1, "
                      "85.5, 104.31)")
           .arg(id));
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      Driver r(&f);
      // Each pair holds a box and the name its discount goes by. The literals decay to const char*
      // when the pairs are deduced, so the four share one type although the names differ in
      // length.
      for (auto [box, name] : {std::pair{"DBEdit6", "Sconto"}, std::pair{"DBEdit11", "Sconto 2"},
                               std::pair{"DBEdit12", "Sconto 3"}, std::pair{"DBEdit13", "Sconto 4"}})
        shelltest::ExpectDiscountRefused(r, prompts, QString::fromLatin1(box), QString::fromLatin1(name));
      shelltest::LeaveRefusingDiscount(r, prompts, QStringLiteral("DBEdit6"));
    });
    d.click(QStringLiteral("spdAvantiDett"));
  });
  // Reads the archive; the note has a single row, so the note's Id is enough to find it.
  const auto row = [&](const char* field) {
    return stored(QStringLiteral("select %1 from NotaCreditoCaricoRighe where NotaCredito_ID = %2")
                      .arg(QString::fromLatin1(field))
                      .arg(id));
  };
  EXPECT_DOUBLE_EQ(row("Sconto").toDouble(), 10);
  EXPECT_DOUBLE_EQ(row("Sconto2").toDouble(), 5);
  // The third and fourth discounts were not given at the start and must still be null, not 0.
  for (const char* field : {"Sconto3", "Sconto4"}) EXPECT_TRUE(row(field).isNull()) << field;
  EXPECT_DOUBLE_EQ(row("ValoreTotale").toDouble(), 104.31);
  EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 104.31);
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The supplier chosen for a note whose terms the user chose: one with terms
// of its own replaces them with a word naming both, one without keeps them;
// the archive holds what the window showed. On a new note the default typed
// by the user is the user's too.
TEST_F(CreditNoteTest, TheSuppliersOwnTermsReplaceTheChosenOnesWithAWordAndNoneKeepsThem) {
  exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato) VALUES ('Senza Termini', false)"));
  // The supplier was inserted by SQL, so the lookup's query is read again before the name can be
  // chosen.
  form_DB->Table9->requery();
  const int chosen =
      stored(QStringLiteral("select Id from ModPagamento where Descrizione = 'Bonifico bancario 30 gg'")).toInt();
  // The mode is expected among the data the archive starts with. If it were absent, the null
  // result would turn into 0, and the test stops here instead of comparing against 0.
  ASSERT_GT(chosen, 0);
  const QString notice = QStringLiteral(
      "Attenzione il fornitore Gomme Roma ha una sua modalità di pagamento: \"30 60\" prende il posto di "
      "\"Bonifico bancario 30 gg\"");
  const struct {
    const char* supplier;
    int stored;
    bool told;
  } cases[] = {{"Senza Termini", chosen, false}, {"Gomme Roma", terms, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.supplier);
    prompts.clear();
    const int id = addNote(QStringLiteral("NumeroCarico = 'NC/1', ModPagamento_Id = %1").arg(terms));
    openNote(id, [&](TfrmNotaCreditoFornitore&, Driver& d) {
      // The order matters: the terms are chosen first so that they are the user's own when the
      // supplier arrives.
      d.choose(QStringLiteral("DBLookupComboBox6"), QStringLiteral("Bonifico bancario 30 gg"));
      d.choose(QStringLiteral("DBLookupComboBox2"), QString::fromLatin1(c.supplier));
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(noteValue(id, "ModPagamento_Id").toInt(), c.stored);
    // In the second case the terms expected are those the note began with, so they alone would not
    // show that anything was saved; the supplier's name does, since the note had none.
    EXPECT_EQ(noteValue(id, "Fornitore").toString(), QString::fromLatin1(c.supplier));
    int told = 0;
    // Counts exact matches of the notice, so that another message neither hides a missing notice
    // nor passes for one, and a notice given twice fails.
    for (const auto& m : prompts.messages()) told += m.text == notice ? 1 : 0;
    EXPECT_EQ(told, c.told ? 1 : 0);
  }
  // A new note begun with the options' "Bonifico bancario 30 gg": typed in
  // its box, the mode is the user's all the same and its replacement told;
  // left as it was, it gives way without a word.
  exec(QStringLiteral("UPDATE opzioni SET Carico_ModPagamento_Id = %1").arg(chosen));
  // The add takes its default from this query, so it must see the mode just written by SQL.
  form_DB->TableOpzioni->requery();
  const forms::testkit::OneSearchPerFocus oneSearch;
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "left");
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox6")), QStringLiteral("Bonifico bancario 30 gg"));
      // The text typed equals the one already in the box. Comparing values could not tell the two
      // rounds apart: what counts is that the user typed it.
      if (typed) {
        d.focus(QStringLiteral("DBLookupComboBox6"));
        d.typeAsKeyboard(QStringLiteral("Bonifico bancario 30 gg"));
      }
      d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
      EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox6")), QStringLiteral("30 60"));
      // Neither round stores its note; the check is on what the window shows and says.
      f.abandon();
    });
    frmGrigliaNoteCreditoFornitori->spdInserisciClick();
    EXPECT_EQ(modals.leftOpen(), 0);
    int told = 0;
    for (const auto& m : prompts.messages()) told += m.text == notice ? 1 : 0;
    EXPECT_EQ(told, typed ? 1 : 0);
  }
}

// The row has a total of 122 and nothing else: no quantity, discount or rate. The reverse
// calculation has to fill the gaps itself, while the save must still insist on a quantity.
TEST_F(CreditNoteTest, TheReversePriceWithEmptyBoxesTakesOneAndTheOptionsRate) {
  const int id = addNote(complete());
  exec(QStringLiteral("INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, NumeroRiga, ValoreTotale) VALUES (%1, 1, "
                      "122)")
           .arg(id));
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      auto& row = static_cast<TfrmModificaNotaCreditoFornitoreRighe&>(f);
      Driver r(&f);
      // Opening the row must not count as a change, or the check after the button would prove
      // nothing.
      EXPECT_FALSE(row.changed);
      r.click(QStringLiteral("BitBtn1"));
      // The empty quantity counts as 1 and the empty rate as the options' 22 %: 122 / 1.22 / 1 =
      // 100. Taking the quantity as 0 would divide by zero.
      EXPECT_DOUBLE_EQ(form_DB->TableNotaCreditoRigheFornitori->fieldByName(QStringLiteral("ValoreUnitario")).asFloat(),
                       100.0);
      EXPECT_TRUE(row.changed);
      // Without a quantity the save stops and keeps the window open.
      r.click(QStringLiteral("spdIndietro"));
      // The 1 served the calculation only and was not written into the row, so the quantity is
      // still missing at the save.
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la quantità"));
      EXPECT_TRUE(f.isVisible());
      f.abandon();
    });
    d.click(QStringLiteral("spdAvantiDett"));
  });
}

// Follows the whole path: both buttons refused while their input is missing, a pick, a cancelled
// pick, then the import pressed twice.
TEST_F(CreditNoteTest, TheCreditedInvoiceIsPickedNewestFirstAndItsRowsCopiedOnce) {
  for (const char* row : {"'A/1', #1/10/2024#, #1/11/2024#", "'A/2', #2/10/2024#, #2/12/2024#"})
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Fornitore_ID, Fornitore, NumeroCarico, Data, "
                        "DataRegistrazione) VALUES (true, false, %1, 'Gomme Roma', %2)")
             .arg(supplier)
             .arg(QString::fromLatin1(row)));
  // Read before the credit note is added: notes and invoices share the table, and afterwards the
  // highest Id would be the note's.
  const int newest = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  for (int i = 1; i <= 2; ++i)
    exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, "
                        "PrezzoCompleto, Codice) VALUES (%1, %2, 1, 100, 22, 122, 'G%2')")
             .arg(newest)
             .arg(i));
  const int id = addNote(complete());
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    archive::Query& q = *form_DB->TableNotaCreditoFornitore;
    q.edit();
    // complete() gave the note a supplier; it is taken away on the open record to meet the first
    // refusal. No script is queued, as no picker should open.
    q.fieldByName(QStringLiteral("Fornitore_ID")).clear();
    d.click(QStringLiteral("Button1"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione E' necessario scegliere il Fornitore prima di poter proseguire"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBLookupComboBox2"));
    d.click(QStringLiteral("btnImporta"));
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe"));
    q.fieldByName(QStringLiteral("Fornitore_ID")).setValue(supplier);
    modals.then([&](forms::Form& f) {
      // A/2 was registered on 12 February and A/1 on 11 January, so A/2 stands in the first row,
      // the one double-clicked.
      EXPECT_EQ(form_DB->TableCercaFattureAcquisto->fieldByName(QStringLiteral("NumeroCarico")).asString(),
                QStringLiteral("A/2"));
      EXPECT_TRUE(Driver(&f).doubleClickCell(QStringLiteral("DBGrid1"), 0, 0));
    });
    d.click(QStringLiteral("Button1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NCFattIDRif")).asInteger(), newest);
    // A cancelled picker keeps the reference and still marks the note changed.
    editor.changed = false;
    modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
    d.click(QStringLiteral("Button1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NCFattNumRifCarico")).asString(), QStringLiteral("A/2"));
    EXPECT_TRUE(editor.changed);
    // The second press must recognise the rows already copied: the count stays at 2 instead of 4,
    // and the user is still left with the success message.
    for (int i = 0; i < 2; ++i) d.click(QStringLiteral("btnImporta"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Importazione avvenuta con successo !"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Conferma"));
    EXPECT_EQ(form_DB->TableNotaCreditoRigheFornitori->recordCount(), 2);
  });
  // The script did not press the note's save and openNote() abandons the editor, so the reference
  // was stored in the course of the import.
  EXPECT_EQ(noteValue(id, "NCFattNumRifCarico").toString(), QStringLiteral("A/2"));
  EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 2);
  // Two rows of 100 plus 22 % are 122 each, 244 together.
  EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 244);
}

// "Importa" while another workstation holds a read: the copied rows and the
// totals they give are refused together at the commit and told; pressed
// again, the archive holds the rows and a header equal to them.
TEST_F(CreditNoteTest, RowsImportedAgainAfterARefusedCommitStoreTheTotalsToo) {
  exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Fornitore_ID, Fornitore, NumeroCarico, Data, "
                      "DataRegistrazione) VALUES (true, false, %1, 'Gomme Roma', 'A/2', #2/10/2024#, #2/12/2024#)")
           .arg(supplier));
  const int invoice = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  for (int i = 1; i <= 2; ++i)
    exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva, "
                        "PrezzoCompleto, Codice) VALUES (%1, %2, 1, 100, 22, 122, 'G%2')")
             .arg(invoice)
             .arg(i));
  // The reference is written straight into the note, so no pick is needed. The total starts at 0
  // to make a header changed by the refused import visible.
  const int id = addNote(complete() + QStringLiteral(", NCFattIDRif = %1, NCFattNumRifCarico = 'A/2', "
                                                     "NCFattDataRif = #2/10/2024#, TotFattura = 0")
                                          .arg(invoice));
  openNote(id, [&](TfrmNotaCreditoFornitore&, Driver& d) {
    {
      // The reader lives for the inner block only: its read must be held during the first press
      // and released before the second.
      testsupport::HoldingReader reader(archive_->path());
      ASSERT_TRUE(reader.holding());
      d.click(QStringLiteral("btnImporta"));
    }
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Un'altra postazione sta scrivendo"))) << prompts.lastText().toStdString();
    // Rows and header are checked together: rows without their total, or a total without its rows,
    // would mean the import was stored by halves.
    EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 0);
    EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 0);

    // The refused press had already worked out the same total. The second one has to write the
    // header again all the same, and not take it as unchanged.
    d.click(QStringLiteral("btnImporta"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Importazione avvenuta con successo !"));
    EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 2);
    EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 244);
  });
  EXPECT_DOUBLE_EQ(noteValue(id, "TotFattura").toDouble(), 244);
}

// Makes the archive itself refuse an update, first of the note and then of a row, and checks that
// the windows keep what was typed so that the user can correct it.
TEST_F(CreditNoteTest, ARefusedPostKeepsTheEditorsOpenWithTheInput) {
  const int id = addNote(complete());
  exec(QStringLiteral("INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, NumeroRiga, Um, ValoreUnitario) VALUES "
                      "(%1, 1, 1, 10)")
           .arg(id));
  // The triggers act on updates that carry one given value, so other saves pass. Both records
  // exist already, which makes the editors' saves updates.
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("nota"),
                                  QStringLiteral("BEFORE UPDATE ON fattura WHEN NEW.NumeroCarico = 'RIFIUTO'"));
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("riga"),
                                  QStringLiteral("BEFORE UPDATE ON NotaCreditoCaricoRighe WHEN NEW.Codice = 'RIFIUTO'"));
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    enter(d, "DBEdit2", QStringLiteral("RIFIUTO"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(editor.isVisible());
    // This flag tells a save refused by the archive from a window simply left open.
    EXPECT_TRUE(editor.saveFailed);
    EXPECT_EQ(editor.DBEdit2->text(), QStringLiteral("RIFIUTO"));
    // An accepted number is typed back, since turning to the rows page saves the note and would be
    // refused again.
    enter(d, "DBEdit2", QStringLiteral("NC/1"));
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      Driver r(&f);
      enter(r, "DBEdit1", QStringLiteral("RIFIUTO"));
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(frmModificaNotaCreditoFornitoreRighe->DBEdit1->text(), QStringLiteral("RIFIUTO"));
      f.abandon();
    });
    d.click(QStringLiteral("spdAvantiDett"));
  });
  EXPECT_EQ(noteValue(id, "NumeroCarico").toString(), QStringLiteral("NC/1"));
  // The row was not saved, so the note's totals were not written either: the header still has no
  // total.
  EXPECT_TRUE(noteValue(id, "TotFattura").isNull());
  EXPECT_TRUE(stored(QStringLiteral("select Codice from NotaCreditoCaricoRighe")).isNull());
}

// Tries each filter of the list alone, then sorting, then the delete answered with no and with
// yes.
TEST_F(CreditNoteTest, TheListFiltersLiveDeletesAfterTheQuestionAndSortsByTitle) {
  const int first = addNote(complete() + QStringLiteral(", NumeroCarico = 'D''A1'"), 1);
  // complete() already sets both columns; the values added at the end are the ones that must hold.
  // The note keeps the supplier name "Gomme Roma" but has another supplier Id.
  addNote(complete() + QStringLiteral(", NumeroCarico = 'B2', Fornitore_ID = 99"), 2);
  exec(QStringLiteral("INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, NumeroRiga) VALUES (%1, 1)").arg(first));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(first));
  TfrmGrigliaNoteCreditoFornitori& list = *frmGrigliaNoteCreditoFornitori;
  archive::Query& q = *form_DB->TableNotaCreditoFornitore;
  q.requery();
  // Shown without a modal loop, so the test drives the list directly and needs no queued script.
  list.showModeless();
  Driver d(&list);
  // The apostrophe is part of the search text; put unquoted into the filter it would end the
  // string early.
  d.type(QStringLiteral("Edit1"), QStringLiteral("D'A"));
  EXPECT_EQ(q.recordCount(), 1);
  list.Edit1->clear();
  d.type(QStringLiteral("Edit2"), QStringLiteral("2x"));
  // The box keeps digits and drops the letter, so the filter works on 2 and leaves one note.
  EXPECT_EQ(list.Edit2->text(), QStringLiteral("2"));
  EXPECT_EQ(q.recordCount(), 1);
  list.Edit2->clear();
  d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Gomme Roma"));
  // Both notes carry the same supplier name, so a single match shows that the filter goes by the
  // Id.
  EXPECT_EQ(q.recordCount(), 1);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/frmGrigliaNoteCreditoFornitori"))));
  // The first click on a title sorts upwards, the second on the same title turns the order round.
  d.clickTitle(QStringLiteral("DBGrid1"), 0);
  d.clickTitle(QStringLiteral("DBGrid1"), 0);
  EXPECT_TRUE(q.sort().endsWith(QStringLiteral("DESC")));
  prompts.answerNo();
  d.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("fattura")), 2);
  prompts.answerYes();
  // The supplier filter is still on, so the current note is the first one, which has a row and an
  // instalment.
  d.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la nota di credito?"));
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  // Counts cannot be negative, so a sum of 0 means both tables are empty: the delete took the
  // note's rows and instalments with it.
  EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")) + count(QStringLiteral("FatturaScadenze")), 0);
  list.close();
}

// The note deleted on another workstation (its rows, instalments and
// cash-book rows with it) while it is open here: a row added to it is
// refused and told, and nothing is stored for it.
TEST_F(CreditNoteTest, ARowAddedToANoteDeletedElsewhereIsRefusedAndNothingIsStored) {
  const int id = addNote(complete());
  openNote(id, [&](TfrmNotaCreditoFornitore& editor, Driver& d) {
    // The rows page is opened while the note still exists; the deletion comes after, so the window
    // goes on showing a note the archive no longer has.
    editor.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(), {QStringLiteral("DELETE FROM NotaCreditoCaricoRighe WHERE NotaCredito_ID = %1").arg(id),
                                       QStringLiteral("DELETE FROM FatturaScadenze WHERE Fattura_ID = %1").arg(id),
                                       QStringLiteral("DELETE FROM fattura WHERE Id = %1").arg(id)}));
    // The row editor opens on the new row; its save is refused.
    modals.then([](forms::Form& row) {
      Driver(&row).click(QStringLiteral("spdIndietro"));
      // Unlike a refusal the user can correct, this one closes the row editor: there is no note
      // left to which the row could belong.
      EXPECT_FALSE(row.isVisible());
    });
    d.click(QStringLiteral("spdInserisciDett"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    // The note's window may or may not have closed itself; both are accepted.
    if (editor.isVisible()) editor.close();
  });
  // Neither a row without a note nor the note itself, written back by the open editor, may turn up
  // in the archive.
  EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 0);
  EXPECT_EQ(count(QStringLiteral("fattura")), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The credited invoice deleted elsewhere while it is being picked: the pick
// says so and stores no reference; an invoice without rows imports nothing
// and never tells a success.
TEST_F(CreditNoteTest, AnInvoiceDeletedWhilePickedIsRefusedAndAnEmptyImportIsNoSuccess) {
  for (const char* number : {"A/1", "A/2"})
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Fornitore_ID, Fornitore, NumeroCarico, Data, "
                        "DataRegistrazione) VALUES (true, false, %1, 'Gomme Roma', '%2', #2/10/2024#, #2/12/2024#)")
             .arg(supplier)
             .arg(QLatin1String(number)));
  // Both Ids are read before the note is added to the same table, so the lowest and highest belong
  // to A/1 and A/2.
  const int kept = stored(QStringLiteral("select min(Id) from fattura")).toInt();
  const int gone = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  const int id = addNote(complete());
  openNote(id, [&](TfrmNotaCreditoFornitore&, Driver& d) {
    archive::Query& q = *form_DB->TableNotaCreditoFornitore;
    const auto pick = [&](int invoice) {
      modals.then([&, invoice](forms::Form& f) {
        archive::Query& found = *form_DB->TableCercaFattureAcquisto;
        ASSERT_TRUE(found.locate(QStringLiteral("ID"), invoice));
        // The deletion happens after the picker has loaded its list, so the invoice is still shown
        // and can be double-clicked although it is gone.
        if (invoice == gone) {
          ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                         {QStringLiteral("DELETE FROM fattura WHERE Id = %1").arg(gone)}));
        }
        // recNo() counts from 1 and the grid's rows from 0.
        Driver(&f).doubleClickCell(QStringLiteral("DBGrid1"), found.recNo() - 1, 0);
      });
      d.click(QStringLiteral("Button1"));
    };
    pick(gone);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La fattura scelta non è più in archivio: un'altra postazione l'ha eliminata."));
    // The refused pick must leave no reference behind, or a later import would look for the rows
    // of an invoice that no longer exists.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NCFattIDRif")).isNull());
    pick(kept);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NCFattIDRif")).asInteger(), kept);
    d.click(QStringLiteral("btnImporta"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Nessuna riga importata: la fattura scelta non ha righe."));
  });
  // An import that copied nothing may or may not have stored the note; both are accepted, as long
  // as the reference is not to the deleted invoice.
  EXPECT_TRUE(noteValue(id, "NCFattIDRif").toInt() == kept || noteValue(id, "NCFattIDRif").isNull());
  EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 0);
  // Goes through every message, because a success told earlier would be hidden behind the last
  // one.
  for (const auto& m : prompts.messages())
    EXPECT_NE(m.text, QStringLiteral("Importazione avvenuta con successo !"));
}

}  // namespace
}  // namespace purchasestest
