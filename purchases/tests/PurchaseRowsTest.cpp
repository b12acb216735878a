// The rows tab of the purchase invoice and its row editor: a new row and the
// fixed charge rows with their amounts, the live recalculation with the rate
// as stored, the unit price back from the total, the missing quantity,
// "Annulla" leaving the totals, the deletion with the totals following.
#include "core/Commercial.h"
#include "core/DataModule.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseRowEditor.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "masterdata/tests/RefusedDiscount.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace purchases;

namespace {

// Fixture that stores one purchase invoice with no rows and points the shared queries at it. A
// test drives the real forms through scripts queued before showInvoice runs, then compares two
// views of the data: rowValue reads the open row query, unsaved edits included, while invoiceValue
// and stored read what reached the database.
class PurchaseRowsTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 5,5', 5.5)"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 33', 33)"));
    // The option below needs the Id of a 22 rate as well as its percentage. The lowest Id is
    // taken, so the query gives one answer even if several rates are 22.
    const int iva = stored(QStringLiteral("select min(Id) from Iva where Iva = 22")).toInt();
    // The two charges are amounts with VAT included: at 22 % they give net prices of 10 and 4.0984
    // in the fixed rows test. Account 7 must also exist in ContabilitaConti, which the loop below
    // sees to.
    exec(QStringLiteral("UPDATE opzioni SET AliquotaIva = 22, Iva_ID = %1, Spese_di_Trasporto = 12.2, "
                        "Spese_di_Incasso = 5, conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto = 7")
             .arg(iva));
    // The accounts the options name for the fee rows.
    for (const int account : {7})
      exec(QStringLiteral("INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (%1, 'Conto %1')").arg(account));
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale,
                              form_DB->TableVetture, form_DB->TableContabilitaCercaConti})
      q->open();
    // Read again so that the rates inserted above can be chosen in the row editor's combo box.
    form_DB->TableIva->requery();
    // The withholding is 0, so a total here is simply taxable plus VAT; the deletion test sets its
    // own. The date literals are month first.
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, "
                        "DataRegistrazione, RitenutaAcconto) VALUES (true, false, false, 1, 'A/1', #01/15/2023#, "
                        "#01/16/2023#, 0)"));
    id = stored(QStringLiteral("select max(Id) from fattura")).toInt();
    form_DB->TableMovimentiCaricoTestata->open();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with the
    // header query standing on another invoice.
    ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id));
    rows = form_DB->TableMovimentiCarico;
    // The invoice's Id is written into the SQL text, so this query does not follow a later change
    // of id: the text has to be set again, as the last test does.
    rows->setSql(QStringLiteral("select * from Movimenti where Fattura_ID = %1 order by NumeroRiga").arg(id));
    rows->open();
    form_DB->TableFatturaScadenze->setSql(
        QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id));
    form_DB->TableFatturaScadenze->open();
  }
  // The invoice on its rows tab; the row editor's script runs inside the
  // editor's modal loop when the step opens it.
  template <typename Step, typename Editor>
  void onRows(Step step, Editor editor) {
    // Both scripts are queued before showInvoice, in the order in which the forms appear: first
    // the invoice, then the row editor. The casts are unchecked, so the step must open the row
    // editor and no other form before it. The click that opens the editor returns once the editor
    // is done, and only then is the invoice closed.
    modals.then([step](forms::Form& f) {
      auto& form = static_cast<TfrmCarico&>(f);
      form.PageControl1->setCurrentIndex(1);
      Driver d(&f);
      step(form, d);
      form.close();
    });
    modals.then([editor](forms::Form& f) {
      Driver d(&f);
      editor(static_cast<TfrmModificaCaricoRighe&>(f), d);
    });
    frmCarico->showInvoice();
  }
  // Reads from the database, not from the form, so it shows a total only once it has been written.
  // The field name goes into the SQL as it stands and must be a column of fattura.
  double invoiceValue(const char* field) {
    return stored(QStringLiteral("select %1 from fattura where Id = %2").arg(QString::fromLatin1(field)).arg(id)).toDouble();
  }
  // Reads the current row of the query the editor works on, so an amount can be checked before the
  // row is saved.
  double rowValue(const char* field) { return rows->fieldByName(QString::fromLatin1(field)).asFloat(); }
  // Types a value into a box as the user does and leaves it.
  static void enter(Driver& d, const char* box, const QString& text) {
    auto* edit = d.find<QLineEdit>(QString::fromLatin1(box));
    edit->setFocus();
    // Selecting the old content makes the typed text replace it instead of being added to it.
    edit->selectAll();
    d.type(QString::fromLatin1(box), text);
    // Return ends the entry; the tests read the recalculated amounts straight after it, with no
    // save between.
    d.key(QString::fromLatin1(box), Qt::Key_Return);
  }
  // Borrowed from form_DB and set in SetUp; the fixture does not own it.
  archive::Query* rows = nullptr;
  // Id of the invoice under test. The last test replaces it when it stores the invoice anew.
  int id = 0;
};

// Follows one new row from its defaults through each recalculation to the save, and checks the
// invoice's totals only after the editor has closed.
TEST_F(PurchaseRowsTest, ANewRowKeepsItsAmountsInStepAndTheTotalsFollowTheSave) {
  onRows([](TfrmCarico&, Driver& d) { d.click(QStringLiteral("spdInserisciDett")); },
         [this](TfrmModificaCaricoRighe& e, Driver& d) {
           EXPECT_TRUE(e.spdAnnulla->isVisible());
           EXPECT_EQ(rows->fieldByName(QStringLiteral("NumeroRiga")).asInteger(), 1);
           EXPECT_EQ(rows->fieldByName(QStringLiteral("Codice")).asString(), QStringLiteral("Codice Art"));
           d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Iva 22"));
           enter(d, "DBEdit4", QStringLiteral("2"));
           enter(d, "DBEdit5", QStringLiteral("50"));
           enter(d, "DBEdit6", QStringLiteral("10"));
           enter(d, "DBEdit11", QStringLiteral("5"));
           // The discounts apply one after the other, not as a sum: 2 x 50 = 100, less 10 % is 90,
           // less 5 % is 85.5. A single 15 % would give 85. With 22 % VAT the total is 104.31.
           EXPECT_DOUBLE_EQ(rowValue("TotaleImponibile"), 85.5);
           EXPECT_DOUBLE_EQ(rowValue("PrezzoCompleto"), 104.31);
           // 2 x 1 less both discounts is 1.71, and 1.71 x 1.22 = 2.0862, rounded to 2.09. The
           // price also has to move away from 50 here, so that the 50 found below can only come
           // from the calculation back from the total.
           enter(d, "DBEdit5", QStringLiteral("1"));
           EXPECT_DOUBLE_EQ(rowValue("PrezzoCompleto"), 2.09);
           // The reverse way: 104.31 / 1.22 = 85.5, divided by 0.9 and 0.95 gives 100, and by the
           // quantity 2 gives 50. The total is typed first because the button works from it.
           enter(d, "DBEdit7", QStringLiteral("104,31"));
           d.click(QStringLiteral("BitBtn1"));
           EXPECT_DOUBLE_EQ(rowValue("ValoreUnitario"), 50);
           d.click(QStringLiteral("spdIndietro"));
           EXPECT_FALSE(e.isVisible());
         });
  EXPECT_DOUBLE_EQ(invoiceValue("TotImponibile"), 85.5);
  EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), 104.31);
  EXPECT_FALSE(frmModificaCaricoRighe->spdAnnulla->isVisible());
}

TEST_F(PurchaseRowsTest, TheRateCountsAsStoredAndThePriceComesBackToFourDecimals) {
  // 5.5 % must not be cut to a whole number, which would give 105 instead of 105.5. In the second
  // case 19.99 less 33 % is 13.3933, kept to four decimals, and 13.3933 x 1.33 = 17.813 is rounded
  // to 17.81 only in the total.
  const struct {
    const char* rate;
    double quantity, price, discount;
    double taxable, total;
  } cases[] = {
      {"Iva 5,5", 1, 100, 0, 100, 105.5},
      {"Iva 33", 1, 19.99, 33, 13.3933, 17.81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    // The row of the previous case would otherwise still count in the invoice's total, which is
    // compared with a single row. The query is read again so that it drops the row too.
    exec(QStringLiteral("DELETE FROM Movimenti"));
    rows->requery();
    onRows([](TfrmCarico&, Driver& d) { d.click(QStringLiteral("spdInserisciDett")); },
           [&](TfrmModificaCaricoRighe&, Driver& d) {
             d.choose(QStringLiteral("DBLookupComboBox1"), QString::fromUtf8(c.rate));
             enter(d, "DBEdit4", QString::number(c.quantity));
             enter(d, "DBEdit6", QString::number(c.discount));
             // QString::number writes a decimal point, while the box is typed into with a comma.
             enter(d, "DBEdit5", QString::number(c.price).replace(u'.', u','));
             EXPECT_NEAR(rowValue("TotaleImponibile"), c.taxable, 1e-9);
             EXPECT_DOUBLE_EQ(rowValue("PrezzoCompleto"), c.total);
             d.click(QStringLiteral("spdIndietro"));
           });
    EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), c.total);
  }
}

// The net price is the setting divided by 1.22 and kept to four decimals: 12.2 gives 10, and 5
// gives 4.0984. Four decimals are enough to come back to the setting, since 4.0984 x 1.22 =
// 5.000048, which rounds to 5.
TEST_F(PurchaseRowsTest, TheFixedRowsTakeTheNetPriceOfTheirSetting) {
  const struct {
    const char* button;
    const char* code;
    double price;
    double gross;
  } cases[] = {{"SpeedButton8", "spsTrasp", 10.0, 12.2}, {"SpeedButton25", "spsIncasso", 4.0984, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    onRows([&](TfrmCarico&, Driver& d) { d.click(QString::fromLatin1(c.button)); },
           [&](TfrmModificaCaricoRighe&, Driver& d) {
             EXPECT_EQ(rows->fieldByName(QStringLiteral("Codice")).asString(), QString::fromLatin1(c.code));
             EXPECT_DOUBLE_EQ(rowValue("ValoreUnitario"), c.price);
             EXPECT_DOUBLE_EQ(rowValue("TotaleImponibile"), c.price);
             EXPECT_DOUBLE_EQ(rowValue("PrezzoCompleto"), c.gross);
             d.click(QStringLiteral("spdIndietro"));
           });
  }
  // The account comes from the options row written in SetUp, not from anything entered in the
  // editor.
  EXPECT_EQ(stored(QStringLiteral("select ContabilitaConti_ID from Movimenti where Codice = 'spsTrasp'")).toInt(), 7);
  // The rows of both cases stay on the invoice, so the second charge is numbered after the first.
  EXPECT_EQ(stored(QStringLiteral("select max(NumeroRiga) from Movimenti")).toInt(), 2);
}

// A stored row keeps the line total it was stored with (a received file's
// 1.234,57 for 1.000 x 1,23456789) through an edit of its description or
// its rate; a changed quantity prices it again.
TEST_F(PurchaseRowsTest, AStoredRowKeepsItsTaxableUntilItsPriceChanges) {
  const int rate = stored(QStringLiteral("select min(Id) from Iva where Iva = 22")).toInt();
  // 1000 x 1.23456789 is 1234.56789, so the stored 1234.57 differs from what a recalculation would
  // give. That difference is what shows whether the taxable was kept or worked out again.
  exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Descrizione, Um, ValoreUnitario, AliquotaIva, "
                      "Iva_ID, TotaleImponibile, PrezzoCompleto) VALUES (%1, 1, 'Gasolio', 1000, 1.23456789, 22, %2, "
                      "1234.57, 1506.18)")
           .arg(id)
           .arg(rate));
  rows->requery();
  // The cases build on each other, since the row is not reset between them. At 22 % the VAT on
  // 1234.57 is 271.61; at 5.5 % it is 67.90. The quantity case still has the 5.5 % rate: 2000 x
  // 1.23456789 = 2469.13578, which gives 2604.94 with VAT.
  const struct {
    const char* name;
    std::function<void(Driver&)> edit;
    double taxable, gross, vat;
  } cases[] = {
      {"the description", [](Driver& d) { enter(d, "DBEdit3", QStringLiteral("Gasolio autotrazione")); }, 1234.57,
       1506.18, 271.61},
      {"the rate", [](Driver& d) { d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Iva 5,5")); },
       1234.57, 1302.47, 67.9},
      {"the quantity", [](Driver& d) { enter(d, "DBEdit4", QStringLiteral("2000")); }, 2469.13578, 2604.94, 135.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    onRows([](TfrmCarico&, Driver& d) { d.click(QStringLiteral("spdAvantiDett")); },
           [&](TfrmModificaCaricoRighe&, Driver& d) {
             c.edit(d);
             d.click(QStringLiteral("spdIndietro"));
           });
    EXPECT_NEAR(stored(QStringLiteral("select TotaleImponibile from Movimenti")).toDouble(), c.taxable, 1e-9);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select PrezzoCompleto from Movimenti")).toDouble(), c.gross);
    EXPECT_DOUBLE_EQ(invoiceValue("TotImposta"), c.vat);
    // The taxable may carry more than two decimals, so the sum is rounded: 2469.13578 + 135.8 =
    // 2604.93578 becomes 2604.94.
    EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), core::RoundTo2Decimals(c.taxable + c.vat));
  }
}

// A discount above 100 % or below 0 typed into any of the four boxes of a
// stored row is refused where it is typed and by the save: the row and the
// invoice's totals stay as stored. 100 itself is a discount.
TEST_F(PurchaseRowsTest, ADiscountOutsideZeroToAHundredIsRefusedInEveryBoxAndNothingIsStored) {
  const int rate = stored(QStringLiteral("select min(Id) from Iva where Iva = 22")).toInt();
  exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, "
                      "Sconto2, AliquotaIva, Iva_ID, TotaleImponibile, PrezzoCompleto) VALUES (%1, 1, 'Gomme', 2, 50, "
                      "10, 5, 22, %2, 85.5, 104.31)")
           .arg(id)
           .arg(rate));
  // The row was inserted by SQL, which leaves the invoice's totals alone. They are set here to
  // match it, 85.5 + 18.81 = 104.31, so that a total changed by a refused discount would show.
  exec(QStringLiteral("UPDATE fattura SET TotImponibile = 85.5, TotImposta = 18.81, TotFattura = 104.31 WHERE Id = %1")
           .arg(id));
  rows->requery();
  onRows([](TfrmCarico&, Driver& d) { d.click(QStringLiteral("spdAvantiDett")); },
         [this](TfrmModificaCaricoRighe&, Driver& d) {
           for (auto [box, name] : {std::pair{"DBEdit6", "Sconto"}, std::pair{"DBEdit11", "Sconto 2"},
                                    std::pair{"DBEdit12", "Sconto 3"}, std::pair{"DBEdit13", "Sconto 4"}})
             shelltest::ExpectDiscountRefused(d, prompts, QString::fromLatin1(box), QString::fromLatin1(name));
           shelltest::LeaveRefusingDiscount(d, prompts, QStringLiteral("DBEdit12"));
         });
  const auto row = [this](const char* field) {
    return stored(QStringLiteral("select %1 from Movimenti where Fattura_ID = %2").arg(QString::fromLatin1(field)).arg(id));
  };
  EXPECT_DOUBLE_EQ(row("Sconto").toDouble(), 10);
  EXPECT_DOUBLE_EQ(row("Sconto2").toDouble(), 5);
  // The stored row never had these two discounts, so they must still be null; a 0 written in their
  // place would count as a change.
  for (const char* field : {"Sconto3", "Sconto4"}) EXPECT_TRUE(row(field).isNull()) << field;
  EXPECT_DOUBLE_EQ(row("PrezzoCompleto").toDouble(), 104.31);
  EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), 104.31);
  EXPECT_EQ(prompts.unexpected(), 0);

  // The upper limit itself, on the same row: the fourth discount of 100 % takes what the first two
  // left, 85.5, down to 0, and the invoice's total follows.
  onRows([](TfrmCarico&, Driver& d) { d.click(QStringLiteral("spdAvantiDett")); },
         [](TfrmModificaCaricoRighe& e, Driver& d) {
           enter(d, "DBEdit13", QStringLiteral("100"));
           d.click(QStringLiteral("spdIndietro"));
           EXPECT_FALSE(e.isVisible());
         });
  EXPECT_DOUBLE_EQ(row("Sconto4").toDouble(), 100);
  EXPECT_DOUBLE_EQ(row("PrezzoCompleto").toDouble(), 0);
  EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), 0);
}

TEST_F(PurchaseRowsTest, AMissingQuantityOrARefusedPostKeepsTheEditorOpenAndTheTotals) {
  onRows([](TfrmCarico&, Driver& d) { d.click(QStringLiteral("spdInserisciDett")); },
         [this](TfrmModificaCaricoRighe& e, Driver& d) {
           // Cleared in the query itself rather than through the box, so the save meets a null
           // quantity and not a 0.
           rows->fieldByName(QStringLiteral("Um")).clear();
           d.click(QStringLiteral("spdIndietro"));
           EXPECT_TRUE(e.isVisible());
           EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la quantità"));
           EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
           // Makes the database refuse the insert. The save then fails on the post itself, after
           // the quantity typed below has satisfied the editor's own check.
           testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("no_rows"),
                                           QStringLiteral("BEFORE INSERT ON Movimenti"));
           enter(d, "DBEdit4", QStringLiteral("3"));
           d.click(QStringLiteral("spdIndietro"));
           EXPECT_TRUE(e.isVisible());
           // The refused post must not cost the user what was typed: the row stays in edit with
           // its quantity of 3.
           EXPECT_EQ(d.text(QStringLiteral("DBEdit4")), QStringLiteral("3"));
           EXPECT_TRUE(e.saveFailed);
           // The answer is queued before the click, because the question comes up while the click
           // is still being handled.
           prompts.answerYes();
           d.click(QStringLiteral("spdAnnulla"));
         });
  // Nothing of the new row was ever stored: the invoice's totals are those of no row.
  EXPECT_EQ(count(QStringLiteral("Movimenti")), 0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble(), 0);
}

// Withholding is taken off the total but does not depend on the rows: with one row of 100 at 22 %
// the total is 122 - 20 = 102, and with no rows 0 - 20 = -20.
TEST_F(PurchaseRowsTest, DeletingTheOnlyRowLeavesMinusTheWithholding) {
  exec(QStringLiteral("UPDATE fattura SET RitenutaAcconto = 20 WHERE Id = %1").arg(id));
  exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva) VALUES (%1, 1, 1, 100, 22)").arg(id));
  // The header query was opened in SetUp with a withholding of 0. It has to be read again to see
  // the 20, and then placed on the invoice once more.
  form_DB->TableMovimentiCaricoTestata->requery();
  form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id);
  rows->requery();
  // Queued directly instead of through onRows, because no row editor opens here and its script
  // would be left waiting.
  modals.then([this](forms::Form& f) {
    auto& form = static_cast<TfrmCarico&>(f);
    Driver d(&f);
    // Leaving the box without a change must not recalculate: the stored 122 stays, although it
    // leaves out the withholding. Once changed is set, the same call gives 102.
    form.DBEdit7Exit();
    EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), 122);
    form.changed = true;
    form.DBEdit7Exit();
    EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), 102);
    form.PageControl1->setCurrentIndex(1);
    prompts.answerYes();
    d.click(QStringLiteral("spdEliminaDett"));
    form.close();
  });
  // This runs before the script above, which waits for showInvoice. The 122 is stored without the
  // withholding on purpose, so that a recalculation can be told from an untouched total.
  exec(QStringLiteral("UPDATE fattura SET TotFattura = 122 WHERE Id = %1").arg(id));
  form_DB->TableMovimentiCaricoTestata->requery();
  form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id);
  frmCarico->showInvoice();
  EXPECT_DOUBLE_EQ(invoiceValue("TotImponibile"), 0);
  EXPECT_DOUBLE_EQ(invoiceValue("TotFattura"), -20);
}

TEST_F(PurchaseRowsTest, ScreenshotsOfBothTabsAndTheRowEditor) {
  onRows(
      [](TfrmCarico& f, Driver& d) {
        f.PageControl1->setCurrentIndex(0);
        EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/invoice-header"))));
        f.PageControl1->setCurrentIndex(1);
        EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/invoice-rows"))));
        // Comes last, since the row editor's script runs inside this click and the pictures of the
        // two tabs must be taken before it.
        d.click(QStringLiteral("spdInserisciDett"));
      },
      [](TfrmModificaCaricoRighe& e, Driver& d) {
        EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/invoice-row"))));
        e.close();
      });
}

// The invoice deleted on another workstation while it is open here: a row
// added to it (a plain one or a fixed charge) is refused and told, and no
// row is stored for it.
TEST_F(PurchaseRowsTest, ARowAddedToAnInvoiceDeletedElsewhereIsRefusedAndNothingIsStored) {
  // The two buttons reach the new row by different ways, a plain row and the transport charge, and
  // both must end in the same refusal.
  for (const char* button : {"spdInserisciDett", "SpeedButton8"}) {
    SCOPED_TRACE(button);
    modals.then([&](forms::Form& f) {
      auto& form = static_cast<TfrmCarico&>(f);
      form.PageControl1->setCurrentIndex(1);
      // Deleted only once the form is open, so the form still holds an invoice that no longer
      // exists. The rows and due dates go before the invoice they belong to.
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
          archive_->connectionString(), {QStringLiteral("DELETE FROM Movimenti WHERE Fattura_ID = %1").arg(id),
                                         QStringLiteral("DELETE FROM FatturaScadenze WHERE Fattura_ID = %1").arg(id),
                                         QStringLiteral("DELETE FROM fattura WHERE Id = %1").arg(id)}));
      // The row editor opens on the new row; its save is refused.
      modals.then([](forms::Form& row) {
        Driver(&row).click(QStringLiteral("spdIndietro"));
        // Unlike after a refused post, the editor closes here: there is no invoice left for which
        // the row could be corrected.
        EXPECT_FALSE(row.isVisible());
      });
      // The click returns after the row editor has closed, so the last prompt is the one about the
      // deleted invoice.
      Driver(&f).click(QString::fromLatin1(button));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
      // The invoice form may already have closed itself after the refusal.
      if (f.isVisible()) f.close();
    });
    frmCarico->showInvoice();
    EXPECT_EQ(count(QStringLiteral("Movimenti")), 0);
    EXPECT_EQ(count(QStringLiteral("fattura")), 0);
    EXPECT_EQ(modals.leftOpen(), 0);
    // The invoice again, for the next button.
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, "
                        "DataRegistrazione, RitenutaAcconto) VALUES (true, false, false, 1, 'A/1', #01/15/2023#, "
                        "#01/16/2023#, 0)"));
    // The invoice stored again has a new Id, so the header query and the SQL of the rows query
    // must both be moved to it before the next button is tried.
    id = stored(QStringLiteral("select max(Id) from fattura")).toInt();
    form_DB->TableMovimentiCaricoTestata->requery();
    ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id));
    rows->close();
    rows->setSql(QStringLiteral("select * from Movimenti where Fattura_ID = %1 order by NumeroRiga").arg(id));
    rows->open();
  }
}

}  // namespace
