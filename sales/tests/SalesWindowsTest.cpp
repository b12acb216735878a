// The small sales windows driven as a user drives them: the row editors of
// the documents, the payment terms, the invoicing series, the freight terms
// and the invoice picker.
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "sales/FreightTerms.h"
#include "sales/PaymentTerms.h"
#include "sales/RowEditors.h"
#include "sales/SeriesEditor.h"
#include "masterdata/AccountsPick.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "masterdata/tests/RefusedDiscount.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;

namespace {

// Gives the row editor tests an invoice with Id 1, a 22 % VAT rate and a query over that invoice's
// rows. A test queues a handler with modals.then before it opens the editor, because showRow and
// showNewRow return only once the window is done with. The handler acts as the user while the
// window is up, and afterwards the test reads the archive itself to see what was really stored.
class RowEditorTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"));
    exec(QStringLiteral("INSERT INTO ContabilitaConti (Descrizione) VALUES ('Ricavi trasporti')"));
    // The invoice the rows belong to.
    exec(QStringLiteral("INSERT INTO fattura (Id, FattNota, Carico) VALUES (1, false, false)"));
    for (archive::Query* q : {form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti}) q->open();
    // The rate was inserted by plain SQL, so TableIva has to be read again before the editor can
    // find it.
    form_DB->TableIva->requery();
    rows = form_DB->Table4;
    // The filter matches the invoice inserted above. The order by NumeroRiga makes first() land on
    // the row added first, which the refused-save test relies on.
    rows->setSql(QStringLiteral("select * from fattdett where NumFatt = 1 order by NumeroRiga"));
    rows->open();
  }
  // A new row as the invoice editor appends it, unstored, before the editor
  // opens.
  void appendRow(const QVariant& vat = QVariant(22), const QString& description = QStringLiteral("Articolo da inserire")) {
    rows->append();
    rows->fieldByName(QStringLiteral("NumFatt")).setValue(1);
    // The number follows the record count, so rows stored one after the other keep the order they
    // were added in.
    rows->fieldByName(QStringLiteral("NumeroRiga")).setValue(rows->recordCount());
    rows->fieldByName(QStringLiteral("Descrizione")).setValue(description);
    // Um holds the quantity. With these values the row is worth 3 x 10 = 30, less 10 % = 27
    // taxable, plus 22 % VAT (5.94) = 32.94 in total; the tests expect these amounts.
    rows->fieldByName(QStringLiteral("Um")).setValue(3);
    rows->fieldByName(QStringLiteral("ValoreUnitario")).setValue(10);
    rows->fieldByName(QStringLiteral("Sconto")).setValue(10);
    rows->fieldByName(QStringLiteral("AliquotaIva")).setValue(vat);
    // Without a rate the link to Iva stays null too, so the row carries neither the percentage nor
    // the reference.
    rows->fieldByName(QStringLiteral("Iva_Id")).setValue(
        vat.isNull() ? QVariant() : stored(QStringLiteral("select Id from Iva where Iva = 22")));
  }
  // The same row stored: a row of the invoice.
  void addRow(const QVariant& vat = QVariant(22), const QString& description = QStringLiteral("Articolo da inserire")) {
    appendRow(vat, description);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on without the row.
    ASSERT_TRUE(core::PostNewRecord(*rows, QStringLiteral("Idx")));
  }
  // Points at form_DB->Table4, which the fixture borrows and does not own. It is set in SetUp, and
  // the editor works on the same query, so moving or reading it again here acts on the editor's
  // record.
  archive::Query* rows = nullptr;
  // Counts the calls to recomputeTotals in the tests that install a callback raising it; zero
  // means the editor never asked for the document's totals again.
  int totals = 0;
};

// The pending row goes in through showNewRow and is stored by spdIndietro. The cancel button
// spdAnnulla shows only while the row is new and is hidden again afterwards, and the document's
// totals are recomputed exactly once.
TEST_F(RowEditorTest, SavingStoresTheRowTotalAndTaxableAndRecomputesTheDocument) {
  appendRow();
  TfrmModificaFatture* editor = frmModificaFatture;
  editor->recomputeTotals = [this] { ++totals; };
  modals.then([](forms::Form& f) {
    Driver d(&f);
    EXPECT_TRUE(static_cast<TfrmModificaFatture&>(f).spdAnnulla->isVisible());
    d.click(QStringLiteral("spdIndietro"));
  });
  editor->showNewRow();
  EXPECT_FALSE(editor->spdAnnulla->isVisible());
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale from fattdett")).toDouble(), 32.94);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleImponibile from fattdett")).toDouble(), 27);
  EXPECT_EQ(totals, 1);
  EXPECT_FALSE(editor->changed);
}

// "Annulla" on a new row: the row was never stored, and nothing is written,
// not even the document's totals.
TEST_F(RowEditorTest, AnnullaStoresNothingOfTheNewRowAndIndietroWithoutChangesPostsNothing) {
  // One row is stored and the second is only pending, so a count of 1 after the cancel shows that
  // just the pending one went.
  addRow();
  appendRow();
  TfrmModificaFatture* editor = frmModificaFatture;
  editor->recomputeTotals = [this] { ++totals; };
  // The answer is set before the window opens because the question comes up inside the handler's
  // click, while this function is still waiting in showNewRow.
  prompts.answerYes();
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdAnnulla")); });
  editor->showNewRow();
  EXPECT_EQ(count(QStringLiteral("fattdett")), 1);
  EXPECT_EQ(rows->recordCount(), 1);
  EXPECT_EQ(totals, 0);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  // An existing row, nothing typed: closed at once, nothing stored.
  exec(QStringLiteral("UPDATE fattdett SET ValoreTotale = 1"));
  // The update went past the query, so the rows are read again to bring the new total to the
  // editor.
  rows->requery();
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
  editor->showRow();
  // The 1 is deliberately not the total the row's values give (32.94). A save would have
  // recomputed it, so finding it unchanged shows that nothing was posted.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale from fattdett")).toDouble(), 1);
  EXPECT_EQ(totals, 0);
}

// Each pass empties one column and leaves the other three filled, so the message can only come
// from the check on that column.
TEST_F(RowEditorTest, TheChecksStopTheSaveInTheirOrder) {
  const struct {
    const char* clear;
    const char* message;
  } cases[] = {
      {"Um", "Attenzione manca la quantità"},
      {"ValoreUnitario", "Attenzione manca il Valore Unitario"},
      {"AliquotaIva", "Attenzione manca l'Aliquota Iva"},
      {"Descrizione", "Attenzione manca la descrizione"},
  };
  addRow();
  TfrmModificaFatture* editor = frmModificaFatture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clear);
    // All four columns are filled again first, otherwise the null of the previous pass would still
    // be there and its check could answer instead.
    exec(QStringLiteral("UPDATE fattdett SET Um = 3, ValoreUnitario = 10, AliquotaIva = 22, Descrizione = 'Trasporto'"));
    exec(QStringLiteral("UPDATE fattdett SET %1 = Null").arg(QString::fromUtf8(c.clear)));
    rows->requery();
    prompts.clear();
    bool open = false;
    modals.then([&](forms::Form& f) {
      // Nothing is typed here, and an unchanged row closes at once without checks. Setting the
      // flag by hand makes spdIndietro try to save.
      static_cast<TfrmModificaFatture&>(f).changed = true;
      Driver(&f).click(QStringLiteral("spdIndietro"));
      open = f.isVisible();
      // With the flag taken back the second click closes without saving. Left set, the same check
      // would refuse again and the window would stay open.
      static_cast<TfrmModificaFatture&>(f).changed = false;
      Driver(&f).click(QStringLiteral("spdIndietro"));
    });
    editor->showRow();
    EXPECT_TRUE(open);
    EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  }
}

// A row's save refused by its checks stores nothing afterwards, however the
// window goes and whatever the invoice's rows do next.
TEST_F(RowEditorTest, ARefusedRowSaveStoresNothingAfterwards) {
  // The first row has no VAT rate, so its save is refused. The second is complete and gives next()
  // a row to move to.
  addRow(QVariant());
  addRow();
  TfrmModificaFatture* editor = frmModificaFatture;
  editor->recomputeTotals = [this] { ++totals; };
  // closedByTheProgram says whether the handler closes the window itself after the refusal. next
  // is what then happens to the shared query, the moment when an edit left pending could still
  // reach the archive.
  const struct {
    const char* name;
    bool closedByTheProgram;
    void (*next)(archive::Query&);
  } cases[] = {
      {"closed, the rows read again", true, [](archive::Query& q) { q.requery(); }},
      {"closed, the next row", true, [](archive::Query& q) { q.next(); }},
      // Last: a window the kit closed without its close query is shown
      // again inactive.
      {"left open, the next row", false, [](archive::Query& q) { q.next(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous pass may have moved on, so each one goes back to the row without a rate.
    rows->first();
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      // The old price is selected so that the typed 99 replaces it instead of being added to its
      // digits.
      static_cast<TfrmModificaFatture&>(f).DBEdit4->selectAll();
      EXPECT_TRUE(d.type(QStringLiteral("DBEdit4"), QStringLiteral("99")));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca l'Aliquota Iva"));
      EXPECT_TRUE(f.isVisible());
      if (c.closedByTheProgram) f.close();
    });
    editor->showRow();
    c.next(*rows);
    // 99 is used nowhere else in the rows, so finding it as a unit price would mean the refused
    // edit was stored after all.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from fattdett where ValoreUnitario = 99")).toInt(), 0);
    EXPECT_EQ(totals, 0);
  }
}

// A total of 100 for 300 pieces with 22 % VAT gives 100 / 1.22 / 300 = 0.27322, kept as 0.2732.
// The save works the total out again from that rounded price: 300 x 0.2732 = 81.96, plus VAT =
// 99.99, so the typed 100 is not what ends up stored.
TEST_F(RowEditorTest, UnitPriceFromATypedTotalAndAHundredPercentDiscount) {
  addRow();
  exec(QStringLiteral("UPDATE fattdett SET Sconto = 0, Um = 300"));
  rows->requery();
  TfrmModificaFatture* editor = frmModificaFatture;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    rows->edit();
    rows->fieldByName(QStringLiteral("ValoreTotale")).setValue(100);
    d.click(QStringLiteral("BitBtn1"));
    EXPECT_DOUBLE_EQ(rows->fieldByName(QStringLiteral("ValoreUnitario")).asFloat(), 0.2732);
    EXPECT_TRUE(editor->changed);
    // At 100 % discount every price gives a total of zero, so none can be worked back from 100.
    // The button only shows its message and leaves the earlier price in place.
    rows->fieldByName(QStringLiteral("Sconto")).setValue(100);
    d.click(QStringLiteral("BitBtn1"));
    EXPECT_DOUBLE_EQ(rows->fieldByName(QStringLiteral("ValoreUnitario")).asFloat(), 0.2732);
    // The discount goes back to 0 before the save; with 100 the stored total would be 0 and not
    // 99.99.
    rows->fieldByName(QStringLiteral("Sconto")).setValue(0);
    f.resize(f.width(), 600);  // as wide as the window opens
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("sales/riga-fattura"))));
    d.click(QStringLiteral("spdIndietro"));
  });
  editor->showRow();
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione con uno sconto del 100% il Valore Unitario non si può calcolare"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale from fattdett")).toDouble(), 99.99);
}

// A discount above 100 % or below 0 typed into "Sconto" of an invoice, a
// credit-note and a quote row is refused where it is typed and by the
// save; left without saving, the row stays as stored and the document's
// totals are not recomputed.
TEST_F(RowEditorTest, ADiscountOutsideZeroToAHundredIsRefusedInEachRowEditorAndNothingIsStored) {
  exec(QStringLiteral("INSERT INTO PreventiTestata (Id, Numero) VALUES (1, 1)"));
  // Each editor is paired with the query it edits, the table behind it and the column that ties a
  // row to its document, so the same steps run for all three.
  const struct {
    DocumentRowEditor* editor;
    archive::Query* rows;
    const char* table;
    const char* document;
  } editors[] = {
      {frmModificaFatture, form_DB->Table4, "fattdett", "NumFatt"},
      {frmModificaNotaCreditoRighe, form_DB->TableNCRighe, "NotaCreditoRighe", "NotaCredito_ID"},
      {frmModificaPreventiviRighe, form_DB->Table11, "PreventiRighe", "Prev_ID"},
  };
  for (const auto& e : editors) {
    const QString table = QString::fromLatin1(e.table);
    SCOPED_TRACE(e.table);
    exec(QStringLiteral("INSERT INTO %1 (%2, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                        "Iva_Id, ValoreTotale) VALUES (1, 1, 'Trasporti', 3, 10, 10, 22, %3, 32.94)")
             .arg(table, QString::fromLatin1(e.document))
             .arg(stored(QStringLiteral("select Id from Iva where Iva = 22")).toInt()));
    // The query may already be open on other rows, as Table4 is from SetUp, so it is closed before
    // it is given the SQL for this table.
    e.rows->close();
    e.rows->setSql(QStringLiteral("select * from %1 where %2 = 1").arg(table, QString::fromLatin1(e.document)));
    e.rows->open();
    int recomputed = 0;
    e.editor->recomputeTotals = [&recomputed] { ++recomputed; };
    modals.then([this](forms::Form& f) {
      Driver d(&f);
      shelltest::ExpectDiscountRefused(d, prompts, QStringLiteral("DBEdit5"), QStringLiteral("Sconto"));
      shelltest::LeaveRefusingDiscount(d, prompts, QStringLiteral("DBEdit5"));
    });
    e.editor->showRow();
    // The callback refers to recomputed, a local of this pass, so it is taken off before that
    // variable goes out of scope.
    e.editor->recomputeTotals = {};
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Sconto from %1").arg(table)).toDouble(), 10);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale from %1").arg(table)).toDouble(), 32.94);
    EXPECT_EQ(recomputed, 0);
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(RowEditorTest, ACancelledAccountPickKeepsTheAccount) {
  addRow();
  exec(QStringLiteral("UPDATE fattdett SET ContabilitaConti_ID = 77"));
  rows->requery();
  // Two windows open one inside the other, so two handlers are queued in the order of opening:
  // this one for the editor, the next for the account list. The click on SpeedButton14 returns
  // only when the list has closed, and the second click then leaves the editor.
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.click(QStringLiteral("SpeedButton14"));
    d.click(QStringLiteral("spdIndietro"));
  });
  modals.then([](forms::Form& list) { Driver(&list).click(QStringLiteral("spdIndietro")); });
  frmModificaFatture->showRow();
  EXPECT_EQ(stored(QStringLiteral("select ContabilitaConti_ID from fattdett")).toInt(), 77);
  // The pick mode is a global flag, so a cancelled pick has to clear it as well, or it would still
  // be on for whatever opens the accounts next.
  EXPECT_FALSE(core::AccountPickMode);
}

class PaymentTermsTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->TableModPaga, form_DB->TablePa_ModPagamento}) q->open();
  }
};

// One window is taken through each refusal in turn: no type, no description, then a missing due
// day. The messages are collected along the way because lastText keeps only the latest one, and
// they are compared together once the window has closed.
TEST_F(PaymentTermsTest, AddChecksClampsAndSaves) {
  TfrmModPagam* list = frmModPagam;
  list->show();
  QStringList messages;
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmModPagamDett&>(f);
    Driver d(&f);
    d.click(QStringLiteral("spdIndietro"));
    messages << prompts.lastText();
    d.choose(QStringLiteral("DBLookupComboBox1"), 0);
    d.click(QStringLiteral("spdIndietro"));
    messages << prompts.lastText();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("30/60/90"));
    d.type(QStringLiteral("DBEdit7"), QStringLiteral("15"));
    // Moving to another box makes DBEdit7 check its value: the 15 typed there becomes 12.
    d.focus(QStringLiteral("DBEdit1"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit7")), QStringLiteral("12"));
    // The box is emptied first, otherwise the 3 would be typed next to the 12 already there.
    record.DBEdit7->clear();
    d.type(QStringLiteral("DBEdit7"), QStringLiteral("3"));
    d.type(QStringLiteral("DBEditGG1"), QStringLiteral("30"));
    // Three instalments need three due days. Only the first and third are filled here, so the save
    // is refused until DBEditGG2 gets its 60.
    d.type(QStringLiteral("DBEditGG3"), QStringLiteral("400"));
    d.click(QStringLiteral("spdIndietro"));
    messages << prompts.lastText();
    EXPECT_TRUE(d.focused() == QStringLiteral("DBEditGG3"));
    d.type(QStringLiteral("DBEditGG2"), QStringLiteral("60"));
    f.resize(640, 520);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("sales/modalita-pagamento"))));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  list->spdInserisciClick();
  EXPECT_EQ(messages, (QStringList{"Attenzione manca la Tipologia", "Attenzione manca la Descrizione",
                                   "Attenzione manca un numero dei Giorni di scadenza Pagamento"}));
  // The 400 days typed for the third instalment are stored as 360, the upper limit.
  EXPECT_EQ(stored(QStringLiteral("select GG3Scadenza from ModPagamento where Descrizione = '30/60/90'")).toInt(), 360);
  EXPECT_FALSE(stored(QStringLiteral("select FatturaFineMese from ModPagamento")).toBool());
  list->hide();
}

// A term that a customer refers to cannot be deleted, and the message names the table using it and
// how many records do. Once the customer is gone, the same click deletes the term after a yes.
TEST_F(PaymentTermsTest, ATermInUseIsNotDeleted) {
  exec(QStringLiteral("DELETE FROM ModPagamento"));  // one term in place of those a new archive comes with
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, PA_ModalitaPagamento_Codice) VALUES ('Bonifico', 'MP05')"));
  const int id = stored(QStringLiteral("select Id from ModPagamento")).toInt();
  exec(QStringLiteral("INSERT INTO Clienti (Cliente, Pagamento_ID) VALUES ('Rossi', %1)").arg(id));
  // The terms were replaced by plain SQL, so the list's query is read again before the window
  // shows it.
  form_DB->TableModPaga->requery();
  TfrmModPagam* list = frmModPagam;
  list->show();
  Driver(list).click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Impossibile eliminare la modalità di pagamento: è ancora in uso in clienti (1)."));
  EXPECT_EQ(count(QStringLiteral("ModPagamento")), 1);
  exec(QStringLiteral("DELETE FROM Clienti"));
  prompts.answerYes();
  Driver(list).click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("ModPagamento")), 0);
  list->hide();
}

class SeriesAndTermsTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->TableSerieFatturazione, form_DB->TablePorto}) q->open();
  }
};

// The description is typed first and the series left empty, so the first save is refused. The
// window stays open with the description kept, and adding the series is enough for the second
// save. The apostrophe of O'Neill is stored as an acute accent.
TEST_F(SeriesAndTermsTest, TheSeriesEditorTakesAnApostropheAsAnAccentAndChecksTheSeries) {
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.click(QStringLiteral("Button4"));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("O'Neill"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Serie"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("B"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  frmSerieFatturazione->showModal();
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from SerieFatturazione where Serie = 'B'")).toString(),
            QStringLiteral("O´Neill"));
}

TEST_F(SeriesAndTermsTest, FreightTermsReportTheFirstMissingBox) {
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.click(QStringLiteral("Button4"));
    // Here DBEdit2 is the code and DBEdit1 the description, while in the series editor DBEdit1 is
    // the series and DBEdit2 the description.
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("EXW"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_TRUE(f.isVisible());
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Franco fabbrica"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  frmPorto->showModal();
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from FatturaPorto where Codice = 'EXW'")).toString(),
            QStringLiteral("Franco fabbrica"));
}

TEST_F(SeriesAndTermsTest, TheInvoicePickerTellsWhetherAnInvoiceWasChosen) {
  // The picker reads whatever this query holds, so the test sets it up and opens it first. Num is
  // renamed Numero, the name the sort order checked at the end refers to.
  form_DB->TableTrovaFattura->setSql(QStringLiteral(
      "select ID, Data, Num as Numero, SerieFatturazione, TotFattura as TotaleFattura from fattura order by Data, Num"));
  form_DB->TableTrovaFattura->open();
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
  frmTrovaFattura->showModal();
  EXPECT_TRUE(InvoicePickerCancelled);
  // The second showing goes on with spdAvanti and must turn the flag back to false, since the
  // first left it true.
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdAvanti")); });
  frmTrovaFattura->showModal();
  EXPECT_FALSE(InvoicePickerCancelled);
  frmTrovaFattura->DBGrid1TitleClick(2);
  // The order is checked after the second click on the same title, when it is ascending by Numero.
  frmTrovaFattura->DBGrid1TitleClick(2);
  EXPECT_EQ(form_DB->TableTrovaFattura->sort(), QStringLiteral("Numero ASC"));
}

}  // namespace
