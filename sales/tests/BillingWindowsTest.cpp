// The billing of the invoice editor driven as a user drives it: the
// bordereau box on "Dettaglio", the dialog by date with its bounds and its
// question, "Elimina" of a line, the holds by code, and the two fee rows of
// "Righe".
#include "accounting/AccountingWindows.h"
#include "sales/BillingWindows.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "masterdata/Launcher.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "platform/forms/testkit/ScreenFit.h"
#include "testsupport/TestSupport.h"

#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using forms::testkit::Driver;
using namespace sales;

namespace {

// Bills shipments, bordereaux, holds and fees into one seeded invoice through the real editor, and
// checks the outcome both in the open form_DB queries and in the stored tables. SetUp leaves
// Table3 on that invoice, and the tests then open the editor from the list with "spdAvanti". The
// editor is modal, so the script for it is queued with modals.then before the click that opens it,
// and answers to questions are queued on prompts before the click that asks. Intakes and removals
// are stored as they happen, so the counts made after the editor is left still see them, even
// though "modified" was cleared.
class BillingWindowsTest : public shelltest::MasterFormsTest {
 protected:
  // Rows are inserted before the queries are opened, so the open record sets already contain them.
  // A test that changes opzioni or fattura afterwards with plain SQL has to requery the open query
  // concerned.
  void SetUp() override {
    MasterFormsTest::SetUp();
    // One instalment at 30 days, the payment terms of the seeded invoice.
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('30', 1, 30)"));
    // lastIdentity() reports the latest insert, so each id is taken before the next INSERT runs.
    const int term = int(archive_->connection().lastIdentity());
    // The fee amounts include VAT at 22%: 12.2 is 10.00 net and 3.05 is 2.50 net, which the fee
    // test relies on. Iva_Id = 0 leaves the plain rate as the only VAT setting made here.
    exec(QStringLiteral("UPDATE opzioni SET AliquotaIva = 22, Iva_Id = 0, IncrementaNumeroRigaArticoli = true, "
                        "Spese_di_Trasporto = 12.2, Spese_di_Incasso = 3.05, "
                        "conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto = 7, "
                        "conto_ID_Predefinito_su_FattureVendita_SpeseIncasso = 8"));
    // The accounts the options name for the fee rows.
    for (const int account : {7, 8})
      exec(QStringLiteral("INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (%1, 'Conto %1')").arg(account));
    // The code 'ROSSI' matters besides the name: the external-customer intake finds shipments that
    // carry it in CodiceClienteEsterno.
    exec(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato) "
                        "VALUES ('ROSSI', 'Rossi', 'Rossi Srl', 'Rossi Srl', false)"));
    customer = int(archive_->connection().lastIdentity());
    // Date literals between # are month first, so the invoice is of 10 March 2025. The shipments
    // and pick-up orders seeded by the tests are dated before it.
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, NonNumerare, Num, Data, Cliente_ID, Cliente, "
                        "ModPagamento_Id) VALUES (false, false, false, false, 5, #03/10/2025#, %1, 'Rossi Srl', %2)")
             .arg(customer)
             .arg(term));
    invoiceId = int(archive_->connection().lastIdentity());
    for (archive::Query* q : {form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->TableSerieFatturazione,
                              form_DB->TableOpzioni, form_DB->Table12, form_DB->TablePorto, form_DB->TableAspetto,
                              form_DB->TableVettore, form_DB->TablePersonale, form_DB->TableUnitaMisura,
                              form_DB->TableContabilitaCercaConti})
      q->open();
    // "spdAvanti" on the list works on the current record of Table3, so the cursor has to stand on
    // the seeded invoice.
    form_DB->Table3->locate(QStringLiteral("Id"), invoiceId);
  }
  // Stores an unbilled bordereau of the seeded customer and returns its Id for shipment(). The
  // date goes into a # literal and is therefore month first: "3/4/2025" is 4 March.
  int bordereau(const QString& code, const QString& date) {
    exec(QStringLiteral("INSERT INTO Borderau (Codice, Data, Cliente_id, Fatturato) VALUES ('%1', #%2#, %3, false)")
             .arg(code, date)
             .arg(customer));
    return int(archive_->connection().lastIdentity());
  }
  // Stores a closed, unbilled shipment that is not a pick-up order, delivered on 5 March 2025.
  // Passing 0 as onBordereau makes a loose shipment that belongs to no bordereau.
  void shipment(const QString& code, int onBordereau, double amount) {
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Chiusa, Fatturato, OrdineRitiro, "
                        "ImportoCompetenze, DataConsegna) VALUES ('%1', %2, %3, true, false, false, %4, #3/5/2025#)")
             .arg(code)
             .arg(customer)
             .arg(onBordereau)
             .arg(amount));
  }
  // "Avanti" on the invoice, the script working the editor on "Dettaglio".
  void onDetail(const std::function<void(TForm7&, Driver&)>& script) {
    // The script is queued first because the click on "spdAvanti" returns only once the modal
    // editor has been left. A failing ASSERT inside the script returns from the script alone, so
    // the steps that leave the editor still run.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      auto& editor = static_cast<TForm7&>(f);
      editor.PageControl1->setCurrentIndex(2);
      script(editor, d);
      // With "modified" cleared, "spdIndietro" leaves without a save of the header, so what the
      // test finds stored afterwards was written by the billing itself.
      editor.modified = false;
      d.click(QStringLiteral("spdIndietro"));
    });
    Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
    EXPECT_EQ(modals.leftOpen(), 0);
  }
  // Counts the detail lines of the seeded invoice only; tests that must notice lines on no matter
  // which invoice count the whole table instead.
  int lines() { return count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(invoiceId)); }
  int customer = 0, invoiceId = 0;
};

// One bordereau with two shipments gives two lines but a single billed bordereau, and the totals
// follow from the lines: 10 + 15.50 = 25.50, VAT 25.50 x 0.22 = 5.61, together 31.11.
TEST_F(BillingWindowsTest, ThePickedBordereauComesInAndLeavesTheBoxWithTheDetailTotals) {
  const int b = bordereau(QStringLiteral("B-15"), QStringLiteral("3/4/2025"));
  shipment(QStringLiteral("SP1"), b, 10);
  shipment(QStringLiteral("SP2"), b, 15.5);
  onDetail([&](TForm7& editor, Driver& d) {
    // Has to hold before the choice: the box offers the one unbilled bordereau, and choosing entry
    // 0 needs it there.
    ASSERT_EQ(form_DB->TableBorderauFattura->recordCount(), 1);
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), 0));
    EXPECT_EQ(form_DB->TableFatturaDettaglio_Righe->recordCount(), 2);
    EXPECT_EQ(form_DB->TableFatturaBorderau->recordCount(), 1);
    // A billed bordereau is no longer offered, which keeps it from being brought in twice.
    EXPECT_EQ(form_DB->TableBorderauFattura->recordCount(), 0);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QStringLiteral("25,50"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit9")), QStringLiteral("5,61"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit10")), QStringLiteral("31,11"));
    editor.resize(1100, forms::testkit::kScreenHeight - forms::testkit::kTitleBar);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("sales/Form7_Dettaglio"))));

    // "Elimina" of a line frees its shipment; "Elimina Riga" the bordereau.
    prompts.answerYes();
    // Deletes only the current line. Its shipment becomes billable again while the other one, and
    // the bordereau itself, stay on the invoice.
    d.click(QStringLiteral("SpeedButton12"));
    EXPECT_EQ(form_DB->TableFatturaDettaglio_Righe->recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("Spedizioni where Fatturato = false")), 1);
    // Removes the bordereau together with the line it still had, so the box offers it again and
    // the totals fall back to zero.
    d.click(QStringLiteral("BitBtn1"));
    EXPECT_EQ(form_DB->TableFatturaDettaglio_Righe->recordCount(), 0);
    EXPECT_EQ(form_DB->TableBorderauFattura->recordCount(), 1);
    EXPECT_TRUE(editor.modified);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit10")), QStringLiteral("0,00"));
  });
  EXPECT_EQ(count(QStringLiteral("Spedizioni where Fatturato = true")), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The upper bound of 31 March takes MARZO (4 March) and leaves APRILE (4 April). L1 is on no
// bordereau but was delivered on 5 March, so it comes in as well.
TEST_F(BillingWindowsTest, TheDialogTakesTheBordereauxWithinItsBoundsAndNoLeavesItOpen) {
  shipment(QStringLiteral("M1"), bordereau(QStringLiteral("MARZO"), QStringLiteral("3/4/2025")), 10);
  shipment(QStringLiteral("A1"), bordereau(QStringLiteral("APRILE"), QStringLiteral("4/4/2025")), 20);
  shipment(QStringLiteral("L1"), 0, 5);
  onDetail([&](TForm7&, Driver& d) {
    // Queued inside the editor's script because the dialog opens from "BitBtn5" while the editor
    // is still open; the answers are queued inside it in turn, just before each "Filtra".
    modals.then([&](forms::Form& dialog) {
      Driver g(&dialog);
      EXPECT_EQ(dialog.objectName(), QStringLiteral("frmImportaBorderauPerData"));
      // The mask takes the day first, unlike the SQL literals used for seeding.
      g.type(QStringLiteral("maskAData"), QStringLiteral("31/03/2025"));
      prompts.answerNo();
      g.click(QStringLiteral("Filtra"));
      // "No" must cost the user nothing: the dialog stays, the typed bound is kept and no line is
      // written, so the same "Filtra" can be pressed again.
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(g.text(QStringLiteral("maskAData")), QStringLiteral("31/03/2025"));
      EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe")), 0);
      prompts.answerYes();
      g.click(QStringLiteral("Filtra"));
    });
    d.click(QStringLiteral("BitBtn5"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Importazione terminata"));
    // A filter by date left on this shared query would hide APRILE from the bordereau box, hence
    // the check on both the filter and the count.
    EXPECT_TRUE(form_DB->TableBorderauFattura->filter().isEmpty());
    EXPECT_EQ(form_DB->TableBorderauFattura->recordCount(), 1);  // "APRILE" is offered still
  });
  // M1 comes in through its bordereau and L1 on its own, hence two lines.
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where Codice in ('M1', 'L1')")), 2);
  EXPECT_EQ(count(QStringLiteral("Spedizioni where Codice = 'A1' and Fatturato = false")), 1);
}

// Neither text may find the hold with code 4. The second one begins with that code, so it shows
// that the whole text has to match and not just its leading number.
TEST_F(BillingWindowsTest, AHoldCodeThatFindsNothingSaysSoAndKeepsTheText) {
  // Comes before the hold, whose INSERT ... SELECT takes Spedizione_id from the shipments; with
  // one shipment stored it makes exactly one hold.
  shipment(QStringLiteral("SP1"), 0, 10);
  // Closed: an open hold is charged to the invoice's date first.
  exec(QStringLiteral("INSERT INTO Giacenze (Spedizione_id, Codice, Chiusa, Fatturato, Totale) SELECT Id, 4, true, "
                      "false, 42 FROM Spedizioni"));
  onDetail([&](TForm7&, Driver& d) {
    for (const char* typed : {"5", "4 or 1=1"}) {
      // The box keeps a refused text, as checked below, so it is emptied before the next code is
      // typed.
      static_cast<QLineEdit*>(d.find(QStringLiteral("Edit1")))->clear();
      d.type(QStringLiteral("Edit1"), QString::fromUtf8(typed));
      // Return in the box starts the same search as "Button1", which the successful case below
      // uses.
      d.key(QStringLiteral("Edit1"), Qt::Key_Return);
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Codice non trovato"));
      EXPECT_EQ(d.text(QStringLiteral("Edit1")), QString::fromUtf8(typed));
    }
    static_cast<QLineEdit*>(d.find(QStringLiteral("Edit1")))->clear();
    d.type(QStringLiteral("Edit1"), QStringLiteral("4"));
    d.click(QStringLiteral("Button1"));
    // The box is emptied only when the hold was billed; the total is then the hold's own 42, not
    // the 10 of its shipment.
    EXPECT_EQ(d.text(QStringLiteral("Edit1")), QString());
    EXPECT_EQ(form_DB->TableFatturaDettaglio_Righe->recordCount(), 1);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QStringLiteral("42,00"));
  });
  // The two refusals account for both messages, so a hold that is found is billed without one.
  EXPECT_EQ(prompts.messages().size(), 2u);
}

// An open hold whose days cannot be charged (no tariff for its destination)
// is named and left out; the box keeps the code.
TEST_F(BillingWindowsTest, AnOpenHoldThatCannotBeChargedIsNamedAndLeftOut) {
  shipment(QStringLiteral("SP1"), 0, 10);
  // Open since 10 January 2025 with a total of 0, so it has days to charge up to the invoice's
  // date before it can be billed.
  exec(QStringLiteral("INSERT INTO Giacenze (Spedizione_id, Cliente_id, Codice, Chiusa, Fatturato, Totale, DataInizio) "
                      "SELECT Id, Cliente_id, 4, false, false, 0, #1/10/2025# FROM Spedizioni"));
  onDetail([&](TForm7&, Driver& d) {
    d.type(QStringLiteral("Edit1"), QStringLiteral("4"));
    d.click(QStringLiteral("Button1"));
    // The message has to identify the hold by its code and by its shipment, so that the user can
    // find which one is still open.
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Giacenza Codice : 4 Spedizione n° SP1")))
        << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("aperte"))) << prompts.lastText().toStdString();
    EXPECT_EQ(d.text(QStringLiteral("Edit1")), QStringLiteral("4"));
    EXPECT_EQ(form_DB->TableFatturaDettaglio_Righe->recordCount(), 0);
  });
  // The failed charge leaves the hold as it was, still open and unbilled, so it can be billed
  // later.
  EXPECT_EQ(count(QStringLiteral("Giacenze where Fatturato = false and Chiusa = false")), 1);
}

// Both rows are priced from the options, and the row editor is left untouched, so the stored
// values are those the buttons set.
TEST_F(BillingWindowsTest, FeeButtonsAddAPricedRowAndOpenTheRowEditor) {
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    auto& editor = static_cast<TForm7&>(f);
    editor.PageControl1->setCurrentIndex(1);
    for (const char* button : {"SpeedButton21", "SpeedButton25"}) {
      // A new script is queued for each click, since each fee button opens the row editor on top
      // of the invoice.
      modals.then([](forms::Form& row) {
        EXPECT_EQ(row.objectName(), QStringLiteral("frmModificaFatture"));
        Driver(&row).click(QStringLiteral("spdIndietro"));
      });
      d.click(QString::fromUtf8(button));
    }
    editor.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
  // Expected rows, with the net price derived from the options: 12.2 / 1.22 = 10 and 3.05 / 1.22 =
  // 2.5. The row numbers 1 and 2 follow the order in which the buttons are clicked.
  const struct {
    const char* type;
    const char* description;
    double unit, total;
    int account, row;
  } fees[] = {{"T", "Spese di Trasporto", 10.0, 12.2, 7, 1}, {"S", "Spese di Incasso", 2.5, 3.05, 8, 2}};
  for (const auto& f : fees) {
    SCOPED_TRACE(f.type);
    // TipoRiga alone picks out the row because each fee is added once to an invoice that had no
    // rows.
    const QString where = QStringLiteral(" from fattdett where TipoRiga = '%1'").arg(QString::fromUtf8(f.type));
    EXPECT_EQ(stored(QStringLiteral("select Descrizione") + where).toString(), QString::fromUtf8(f.description));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreUnitario") + where).toDouble(), f.unit);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleImponibile") + where).toDouble(), f.unit);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale") + where).toDouble(), f.total);
    EXPECT_EQ(stored(QStringLiteral("select ContabilitaConti_ID") + where).toInt(), f.account);
    EXPECT_EQ(stored(QStringLiteral("select NumeroRiga") + where).toInt(), f.row);
    EXPECT_EQ(stored(QStringLiteral("select Um") + where).toInt(), 1);
  }
  // The header totals are the sums of the two rows, 10 + 2.5 net and 12.2 + 3.05 with VAT. They
  // are stored although "modified" was cleared before leaving.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotImponibile from fattura")).toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 15.25);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Two further intakes: pick-up orders of the customer with "BitBtn6", and with "BitBtn4" shipments
// that name the customer only through an external code.
TEST_F(BillingWindowsTest, PickupOrdersAndExternalCustomerEndWithTheirMessage) {
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, OrdineRitiro, Fatturato, Data_Bolla_Fattura, "
                      "ImportoCompetenze) VALUES ('OR1', %1, true, false, #3/2/2025#, 8)")
           .arg(customer));
  // Cliente_id is 0, so the only link to the invoice's customer is the external code, equal to the
  // Codice 'ROSSI' seeded in SetUp.
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Fatturato, CodiceClienteEsterno, ImportoCompetenze) "
                      "VALUES ('EX1', 0, false, 'ROSSI', 4)"));
  onDetail([&](TForm7&, Driver& d) {
    ASSERT_EQ(form_DB->TableOrdineRitiroFattura->recordCount(), 1);
    d.click(QStringLiteral("BitBtn6"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Importazione terminata"));
    EXPECT_EQ(form_DB->TableOrdineRitiroFattura->recordCount(), 0);
    d.click(QStringLiteral("BitBtn4"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Importazione terminata"));
    // 8 from the pick-up order plus 4 from the external shipment: the second intake adds to the
    // first.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QStringLiteral("12,00"));
    // Nothing to pick: the box's own message.
    form_DB->TableBorderauFattura->close();
    // No bordereau has Id 0, so the box is left with an empty list. The handler is then called
    // directly, as there is no entry to choose.
    form_DB->TableBorderauFattura->setSql(QStringLiteral("SELECT Id FROM Borderau WHERE Id = 0"));
    form_DB->TableBorderauFattura->open();
    Form7->DBLookupComboBox1Click();
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione è necessario salvare la fattura prima di inserirci i riferimenti al Borderau"));
  });
  // The two intakes are told apart by the line type: 'O' for the pick-up order, 'S' with no
  // bordereau for the external shipment.
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where TipoRiga = 'O'")), 1);
  EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe where TipoRiga = 'S' and Borderau_id = 0")), 1);
}

// The invoice deleted on another workstation (its rows with it) while its
// "Dettaglio" is open here: a bordereau, its shipments or a pick-up order
// billed into it is refused and told, the editor closes, and nothing is
// billed: no line, no bordereau or shipment marked as billed.
TEST_F(BillingWindowsTest, BillingIntoAnInvoiceDeletedElsewhereIsToldAndBillsNothing) {
  shipment(QStringLiteral("SP1"), bordereau(QStringLiteral("B-15"), QStringLiteral("3/4/2025")), 10);
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, OrdineRitiro, Fatturato, Data_Bolla_Fattura, "
                      "ImportoCompetenze) VALUES ('OR1', %1, true, false, #3/2/2025#, 8)")
           .arg(customer));
  // Read while the invoice still exists, because the row put back at the end of each pass needs
  // the same payment terms.
  const int term = stored(QStringLiteral("select ModPagamento_Id from fattura where Id = %1").arg(invoiceId)).toInt();
  for (const char* button : {"DBLookupComboBox1", "BitBtn3", "BitBtn6"}) {
    SCOPED_TRACE(button);
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      auto& editor = static_cast<TForm7&>(f);
      editor.PageControl1->setCurrentIndex(2);
      // Runs once the editor is open, so the editor holds an invoice that is gone from the archive
      // when the intake starts.
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
          archive_->connectionString(),
          {QStringLiteral("DELETE FROM FatturaScadenze WHERE Fattura_ID = %1").arg(invoiceId),
           QStringLiteral("DELETE FROM fattura WHERE Id = %1").arg(invoiceId)}));
      const QString name = QString::fromLatin1(button);
      // The box acts on the choice of an entry, the other two on a plain click.
      if (name == u"DBLookupComboBox1")
        ASSERT_TRUE(d.choose(name, 0));
      else
        d.click(name);
      EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
      EXPECT_FALSE(editor.isVisible());
      // Only reached with an open editor when the check above has failed; leaving it here lets the
      // click on "spdAvanti" return and the next pass run.
      if (editor.isVisible()) editor.abandon();
    });
    Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
    EXPECT_EQ(modals.leftOpen(), 0);
    // Counts whole tables and not lines(), so rows written for no matter which invoice would show.
    EXPECT_EQ(count(QStringLiteral("FatturaDettaglio_Righe")), 0);
    EXPECT_EQ(count(QStringLiteral("FatturaBorderau_righe")), 0);
    EXPECT_EQ(count(QStringLiteral("Spedizioni where Fatturato = true")), 0);
    EXPECT_EQ(count(QStringLiteral("Borderau where Fatturato = true")), 0);
    // Puts the invoice back under its old Id for the next pass. The bordereau, shipment and
    // pick-up order need no such step, since nothing may have been billed.
    exec(QStringLiteral("INSERT INTO fattura (Id, Carico, FattNota, Storico, NonNumerare, Num, Data, Cliente_ID, "
                        "Cliente, ModPagamento_Id) VALUES (%1, false, false, false, false, 5, #03/10/2025#, %2, "
                        "'Rossi Srl', %3)")
             .arg(invoiceId)
             .arg(customer)
             .arg(term));
    // Table3 still reflects the deletion, so it is read again and placed on the restored row
    // before the list is used once more.
    form_DB->Table3->requery();
    ASSERT_TRUE(form_DB->Table3->locate(QStringLiteral("Id"), invoiceId));
  }
}

// On an invoice already exported every intake and removal asks before it
// stores: "No" leaves the invoice's billing as it was, "Sì" goes on.
TEST_F(BillingWindowsTest, TheBillingOfAnExportedInvoiceAsksBeforeItStores) {
  // The seeding gives the intakes something to take: a bordereau with SP1, the loose L1, a pick-up
  // order and a closed hold on L1.
  const int b = bordereau(QStringLiteral("B-15"), QStringLiteral("3/4/2025"));
  shipment(QStringLiteral("SP1"), b, 10);
  shipment(QStringLiteral("L1"), 0, 5);
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, OrdineRitiro, Fatturato, Data_Bolla_Fattura, "
                      "ImportoCompetenze) VALUES ('OR1', %1, true, false, #3/2/2025#, 8)")
           .arg(customer));
  exec(QStringLiteral("INSERT INTO Giacenze (Spedizione_id, Codice, Chiusa, Fatturato, Totale) SELECT Id, 4, true, "
                      "false, 42 FROM Spedizioni WHERE Codice = 'L1'"));
  // Written past the open Table3, which therefore has to be requeried and placed again before the
  // editor sees the invoice as exported.
  exec(QStringLiteral("UPDATE fattura SET EsportatoXml = true"));
  form_DB->Table3->requery();
  form_DB->Table3->locate(QStringLiteral("Id"), invoiceId);
  const auto isQuestion = [](const QString& text) {
    return text.startsWith(QStringLiteral("Attenzione: la fattura è già stata esportata"));
  };
  // Adds up the billed flags of shipments, holds and bordereaux, so a single zero shows that no
  // intake marked anything.
  const auto billed = [this] {
    return count(QStringLiteral("Spedizioni where Fatturato = true")) +
           count(QStringLiteral("Giacenze where Fatturato = true")) +
           count(QStringLiteral("Borderau where Fatturato = true"));
  };
  onDetail([&](TForm7&, Driver& d) {
    // Pairs a name for the trace with the action. No shipment here has an external customer code,
    // so "BitBtn4" has to ask even when it has nothing to bring in.
    const std::vector<std::pair<QString, std::function<void()>>> intakes = {
        {QStringLiteral("bordereau box"), [&] { d.choose(QStringLiteral("DBLookupComboBox1"), 0); }},
        {QStringLiteral("BitBtn3"), [&] { d.click(QStringLiteral("BitBtn3")); }},
        {QStringLiteral("BitBtn2"), [&] { d.click(QStringLiteral("BitBtn2")); }},
        {QStringLiteral("BitBtn6"), [&] { d.click(QStringLiteral("BitBtn6")); }},
        {QStringLiteral("BitBtn4"), [&] { d.click(QStringLiteral("BitBtn4")); }},
        {QStringLiteral("Button1"), [&] {
           d.type(QStringLiteral("Edit1"), QStringLiteral("4"));
           d.click(QStringLiteral("Button1"));
           // A refused intake may leave the code in the box, so it is emptied for the steps that
           // follow.
           static_cast<QLineEdit*>(d.find(QStringLiteral("Edit1")))->clear();
         }}};
    for (const auto& [name, run] : intakes) {
      SCOPED_TRACE(name.toStdString());
      // Drops what the previous intake said, so that messages()[0] below is the first message of
      // this one.
      prompts.clear();
      prompts.answerNo();
      run();
      ASSERT_FALSE(prompts.messages().empty());
      // Looks at the first message, not the last: the question has to come before anything else
      // the intake says.
      EXPECT_TRUE(isQuestion(prompts.messages()[0].text)) << prompts.messages()[0].text.toStdString();
      EXPECT_EQ(lines(), 0);
      EXPECT_EQ(billed(), 0);
    }
    // "Sì": the bordereau comes in; its removals ask in turn.
    prompts.clear();
    prompts.answerYes();
    d.choose(QStringLiteral("DBLookupComboBox1"), 0);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    // B-15 holds SP1 alone, so one line comes in; the removals below need it.
    ASSERT_EQ(lines(), 1);
    prompts.clear();
    prompts.answerYes();  // "Sei sicuro di voler eliminare il record ?"
    // Answers are used in the order queued: "Sì" confirms the deletion, then "No" refuses to
    // change the exported invoice.
    prompts.answerNo();
    d.click(QStringLiteral("SpeedButton12"));
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    prompts.clear();
    // One answer is enough here, as the removal of the bordereau goes straight to the question on
    // the export.
    prompts.answerNo();
    d.click(QStringLiteral("BitBtn1"));
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    // Both removals were refused at that question, so the line and the billed bordereau are still
    // there.
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(count(QStringLiteral("Borderau where Fatturato = true")), 1);
  });
  EXPECT_EQ(prompts.unexpected(), 0);
  // Going on with "Sì" bills the bordereau but does not take the exported mark off the invoice.
  EXPECT_TRUE(stored(QStringLiteral("select EsportatoXml from fattura")).toBool());
}

// "Prima nota" opens the cash-book entry of the invoice, not a stand-in.
TEST_F(BillingWindowsTest, PrimaNotaOpensTheCashBookEntryOfTheInvoice) {
  // Has to run before "spdPrimaNota" is clicked, so that the accounting windows are registered
  // when the editor asks for one.
  accounting::RegisterWindows();
  exec(QStringLiteral("UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true"));
  exec(QStringLiteral("INSERT INTO finanzia (Tipo, Fattura_Id, Operazione, Entrata) VALUES ('1', %1, 'Fattura 5', 12)")
           .arg(invoiceId));
  // Uses the identity of the finanzia row just inserted, so no other INSERT may come between. The
  // two rows then point at each other.
  exec(QStringLiteral("UPDATE fattura SET Finanzia_id = %1").arg(archive_->connection().lastIdentity()));
  // SetUp opened both queries before these updates; without reading them again the editor would
  // work from the old options and an invoice with no entry.
  form_DB->TableOpzioni->requery();
  form_DB->Table3->requery();
  form_DB->Table3->locate(QStringLiteral("Id"), invoiceId);
  QString opened;
  modals.then([&](forms::Form& f) {
    // Queued before the click on "spdPrimaNota", because the entry opens as a modal form over the
    // editor.
    modals.then([&](forms::Form& entry) {
      opened = entry.objectName();
      // The right window is not enough: Table2 has to stand on the entry linked to this invoice.
      EXPECT_EQ(form_DB->Table2->fieldByName(QStringLiteral("Operazione")).asString(), QStringLiteral("Fattura 5"));
      entry.close();
    });
    Driver d(&f);
    d.click(QStringLiteral("spdPrimaNota"));
    static_cast<TForm7&>(f).modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
  // "opened" stays empty if no window came up, so this check covers that case too.
  EXPECT_EQ(opened, QStringLiteral("CassaDettaglio"));
}

}  // namespace
