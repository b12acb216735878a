// The tank list, record and load form as a user works them: the checks of a
// new tank, "Annulla" of a new tank with loads, the rename carried into the
// refuellings, the invoice of a load, the list's filter, screenshots.

#include <QDate>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>

#include "fleet/Tanks.h"
#include "purchases/PurchasesWindows.h"
#include "fleet/tests/FleetFixture.h"

using forms::testkit::Driver;

namespace fleettest {
namespace {

// Sets up two fuels, three tanks and one refuelling from the tank Nord. The names are chosen for
// the filter: two start alike and one holds an apostrophe.
class TankFormsTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    fuel = insert(QStringLiteral("INSERT INTO Carburanti (Descrizione, Prezzo) VALUES ('Gasolio', 1.789)"));
    insert(QStringLiteral("INSERT INTO Carburanti (Descrizione, Prezzo) VALUES ('Benzina', 1.9)"));
    tank = insert(
        QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Nord', 1000, %1)").arg(fuel));
    insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Nord''Est', 10, %1)")
               .arg(fuel));
    insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Sud', 20, %1)").arg(fuel));
    // The refuelling keeps the tank's name as text beside its Id, so renaming a tank leaves this
    // copy behind unless it is rewritten too.
    insert(QStringLiteral("INSERT INTO VettureCarburante (Cisterna_ID, Cisterna, Litri) VALUES (%1, 'Nord', 30)")
               .arg(tank));
    // The open tables do not follow rows added by plain SQL, so they are queried again before the
    // list form shows them.
    form_DB->TableCarburanti->requery();
    form_DB->TableCisterne->requery();
    list = fleet::frmGrigliaCisterne.get();
  }
  // Has no condition because the fixture makes a single refuelling; a test that adds another would
  // need one.
  QString refuelledFrom() { return stored(QStringLiteral("select Cisterna from VettureCarburante")).toString(); }
  // Opens the record in the first row of the list, the tank Nord, and runs the script while the
  // form is up. The script has to close the form itself, which the tests do with spdIndietro.
  template <typename Script>
  void openFirst(Script script) {
    openRecord<fleet::TfrmCisterneDettaglio>(list, 0, script);
  }
  int fuel = 0;
  int tank = 0;
  fleet::TfrmGrigliaCisterne* list = nullptr;
};

TEST_F(TankFormsTest, TheFilterMatchesThePrefixApostropheIncludedAndStarShowsAll) {
  Driver l(list);
  // The apostrophe is doubled inside the filter, so Nord' becomes 'Nord''*' and finds Nord'Est
  // alone; the plain prefix Nord would find two tanks.
  l.type(QStringLiteral("Edit1"), QStringLiteral("Nord'"));
  EXPECT_EQ(form_DB->TableCisterne->filter(), QStringLiteral("Descrizione like 'Nord''*'"));
  EXPECT_EQ(form_DB->TableCisterne->recordCount(), 1);
  // The text is set from code and not typed, so the filter has to follow the content of the box
  // and not its key presses. A lone star lists all three tanks.
  qobject_cast<QLineEdit*>(l.find(QStringLiteral("Edit1")))->setText(QStringLiteral("*"));
  EXPECT_EQ(form_DB->TableCisterne->recordCount(), 3);
}

TEST_F(TankFormsTest, ANewTankIsCheckedInOrderAndAnnullaRemovesItWithItsLoads) {
  // The script is queued before the click that opens the form, because that click returns only
  // once the modal form has closed. The same order holds for each nested form.
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<fleet::TfrmCisterneDettaglio&>(f);
    Driver d(&f);
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit5")), QStringLiteral("0"));
    // Leaving runs the checks, and the first one that fails keeps the form open. Description and
    // fuel are both missing here, but only the description is reported.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("Ovest"));
    // The loads tab saves first: the fuel is missing, "Testata" comes back.
    record.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il tipo di carburante"));
    EXPECT_EQ(record.PageControl1->currentIndex(), 0);
    d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Gasolio"));
    // With description and fuel filled in the save succeeds and the tab stays. From here on the
    // tank is a stored row, so a cancel has to delete it.
    record.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(record.PageControl1->currentIndex(), 1);
    // Two loads left as they are (0 litres each).
    for (int i = 0; i < 2; ++i) {
      // Each load opens a form of its own, so each click needs its own script queued just before
      // it.
      modals.then([](forms::Form& load) { Driver(&load).click(QStringLiteral("spdIndietro")); });
      d.click(QStringLiteral("spdInserisciDett"));
    }
    EXPECT_EQ(form_DB->TableCisterneCarico->recordCount(), 2);
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver(list).click(QStringLiteral("spdInserisci"));
  // Only the three tanks of the fixture remain: the one already saved was removed, and its two
  // loads went with it.
  EXPECT_EQ(count(QStringLiteral("Cisterne")), 3);
  EXPECT_EQ(count(QStringLiteral("CisterneCarico")), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// What sets off the rename is typing in the description box, not a comparison of old and new text.
// The marker 'vecchio' differs from the tank's name, so any rewriting of the refuelling shows.
TEST_F(TankFormsTest, TypingTheDescriptionRenamesTheRefuellingsAndNothingElseDoes) {
  // Litres and fuel changed: the refuellings keep their text.
  exec(QStringLiteral("UPDATE VettureCarburante SET Cisterna = 'vecchio'"));
  openFirst([&](fleet::TfrmCisterneDettaglio&, Driver& d) {
    d.type(QStringLiteral("DBEdit5"), QStringLiteral("5"));
    d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Benzina"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(refuelledFrom(), QStringLiteral("vecchio"));
  // A key in the description, even leaving the text as it was.
  openFirst([&](fleet::TfrmCisterneDettaglio&, Driver& d) {
    // The added letter is taken away again, so the tank is still called Nord, yet the refuelling's
    // 'vecchio' is replaced by that name.
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("x"));
    d.key(QStringLiteral("DBEdit9"), Qt::Key_Backspace);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(refuelledFrom(), QStringLiteral("Nord"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The picker is the purchase library's, reached by name as the program
// registers it.
TEST_F(TankFormsTest, ALoadTakesItsInvoiceAndAHistoricOneCannotBeOpened) {
  purchases::RegisterWindows();
  // SQL date literals put the month first: #2/3/2026# is the third of February. This invoice is
  // historic, so it can be picked but not opened.
  const int invoice = insert(QStringLiteral(
      "INSERT INTO fattura (Carico, FattNota, Storico, Fornitore, ProgressivoCarico, NumeroCarico, Data, "
      "DataRegistrazione) VALUES (true, false, true, 'Petroli Srl', 17, 'A/55', #2/1/2026#, #2/3/2026#)"));
  // Carries the FattNota mark, which keeps it out of the picker: of the three rows inserted only
  // two are listed.
  insert(
      QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, Fornitore, ProgressivoCarico, "
                     "DataRegistrazione) VALUES (true, true, false, 'Nota Srl', 18, #2/4/2026#)"));
  insert(
      QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, Fornitore, ProgressivoCarico, "
                     "DataRegistrazione) VALUES (true, false, false, 'Altro Spa', 19, #2/5/2026#)"));
  openFirst([&](fleet::TfrmCisterneDettaglio& record, Driver& d) {
    record.PageControl1->setCurrentIndex(1);
    // Three modal forms are nested here, tank record, load and picker. Each script is queued
    // inside the one before it, right ahead of the click that opens its form.
    modals.then([&](forms::Form& load) {
      Driver ld(&load);
      // No invoice linked: the open button does nothing.
      ld.click(QStringLiteral("SpeedButton4"));
      EXPECT_TRUE(prompts.messages().empty());
      modals.then([&](forms::Form& picker) {
        Driver p(&picker);
        EXPECT_EQ(picker.caption(), QStringLiteral("Trova la Fattura di Acquisto"));
        // Purchase invoices only, historic ones too; narrowed by supplier.
        EXPECT_EQ(form_DB->TableCercaFattureAcquisto->recordCount(), 2);
        p.type(QStringLiteral("Edit1"), QStringLiteral("Pet"));
        EXPECT_EQ(form_DB->TableCercaFattureAcquisto->recordCount(), 1);
        // A double click takes the invoice and closes the picker, so the script needs no button to
        // leave it.
        p.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
      });
      ld.click(QStringLiteral("SpeedButton15"));
      // The text joins the supplier, the ProgressivoCarico 17 and the registration date, written
      // day first; the invoice's own number and date are not in it.
      EXPECT_EQ(ld.text(QStringLiteral("DBText1")), QStringLiteral("Petroli Srl    n° reg.:17    data reg:03/02/2026"));
      ld.click(QStringLiteral("SpeedButton4"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("La fattura non è visualizzabile, probabilmente è stata cancellata "
                                                   "oppure si trova nello Storico!"));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
      ld.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // The load stores the invoice's Id as well as showing its text, and the open button depends on
  // that link.
  EXPECT_EQ(stored(QStringLiteral("select Fattura_ID from CisterneCarico")).toInt(), invoice);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The invoice button of a load opens the purchase editor on the invoice.
TEST_F(TankFormsTest, TheInvoiceButtonOfALoadOpensThePurchaseInvoiceEditor) {
  purchases::RegisterWindows();
  // This invoice is not historic, unlike the one in the test above, and that is what lets the
  // editor open.
  const int invoice = insert(QStringLiteral(
      "INSERT INTO fattura (Carico, FattNota, Storico, Fornitore, ProgressivoCarico, NumeroCarico, Data, "
      "DataRegistrazione) VALUES (true, false, false, 'Petroli Srl', 17, 'A/55', #2/1/2026#, #2/3/2026#)"));
  insert(QStringLiteral("INSERT INTO CisterneCarico (Cisterna_ID, Data, Litri, Importo, Fattura_ID) VALUES "
                        "(%1, #3/5/2026#, 500, 890.5, %2)")
             .arg(tank)
             .arg(invoice));
  // The invoice was inserted by SQL after this table was opened, so it is queried again before the
  // editor has to find the row.
  form_DB->TableMovimentiCaricoTestata->requery();
  openFirst([&](fleet::TfrmCisterneDettaglio& record, Driver& d) {
    record.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& load) {
      Driver ld(&load);
      modals.then([&](forms::Form& editor) {
        // Checked while the editor is open, since this is when its table must stand on the invoice
        // of the load.
        EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->fieldByName(QStringLiteral("Id")).asInteger(), invoice);
        Driver(&editor).click(QStringLiteral("spdIndietro"));
      });
      ld.click(QStringLiteral("SpeedButton4"));
      ld.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdModificaDett"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // The check inside the editor's script proves nothing if that form never opens, so the list of
  // forms shown is checked as well.
  EXPECT_TRUE(modals.shown().contains(QStringLiteral("frmCarico"))) << modals.shown().join(u',').toStdString();
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Checks only that each image could be written; what the tabs look like is left to whoever views
// the files.
TEST_F(TankFormsTest, ScreenshotsOfTheTankRecordTabs) {
  insert(QStringLiteral("INSERT INTO CisterneCarico (Cisterna_ID, Data, Litri, Importo, FatturaDescrizione) VALUES "
                        "(%1, #3/5/2026#, 500, 890.5, 'Petroli Srl    n° reg.:17    data reg:03/02/2026')")
             .arg(tank));
  openFirst([&](fleet::TfrmCisterneDettaglio& record, Driver& d) {
    // Pending events are worked off first, so the picture is not taken of a form still being laid
    // out or painted.
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/tank-testata"))));
    record.PageControl1->setCurrentIndex(1);
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/tank-carichi"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

}  // namespace
}  // namespace fleettest
