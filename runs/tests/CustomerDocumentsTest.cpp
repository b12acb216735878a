// The customer record's document pages: the bordereau filters and deletes
// (with a question, refused while an invoice holds it, all-or-nothing), the
// pick-up orders' codes, the remittances' numbers and delete, the returns
// runs' code, delete and closing; screenshots of the four pages.

#include "runs/tests/DocumentsFixture.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/tests/IndietroWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QLineEdit>
#include <functional>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;

namespace runstest {
namespace {

// Each scenario plays inside the open customer record, and most checks on the stored rows wait
// until it has closed. The starting rows are inserted directly by SQL, so an editor's own save is
// exercised only where a script clicks through it.
class CustomerDocumentsTest : public DocumentsTest {
 protected:
  // The script finds its page already in front and leaves closing the record to this helper. A
  // failed ASSERT inside the script's lambda returns from that lambda only, so the close below
  // still runs and the checks after `onPage` are still made.
  template <typename Script>
  void onPage(int page, Script script) {
    openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
      record.PageControl1->setCurrentIndex(page);
      script(record, d);
      record.close();
    });
  }
  // A bordereau of three shipments, each with a hold, an anomaly, a payment
  // and a file row.
  int bordereauOfThree() {
    // Together the bordereau adds 1 + 3 + 3 × 4 = 16 rows to the tables that `everyRow` counts.
    // The rows of the four inner tables hold only their link to the shipment, which is enough for
    // deletes checked by counting.
    const int b = addBordereau(QStringLiteral("B3"));
    for (int i = 0; i < 3; ++i) {
      const int s = addShipment(b, QStringLiteral("S%1").arg(i));
      for (const char* table : {"Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles"})
        exec(QStringLiteral("INSERT INTO %1 (Spedizione_id) VALUES (%2)").arg(QString::fromLatin1(table)).arg(s));
    }
    return b;
  }
  // One sum over ten tables, compared before and after a refused delete. It shows a lost or an
  // added row but not a changed field, so a test whose delete also rewrites fields has to read
  // those separately. The invoice tables are not part of it.
  int everyRow() {
    int n = 0;
    for (const char* table : {"Borderau", "Spedizioni", "Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles",
                              "Rimesse", "RimesseRighe", "DistinteResi", "DistinteResi_Righe"})
      n += count(QString::fromLatin1(table));
    return n;
  }
};

TEST_F(CustomerDocumentsTest, BordereauFilterKeepsCodesAndBarcodesThatBeginWithTheTypedText) {
  // The four codes are chosen so that each filter has its own count: A1-1 has barcode 81 and the
  // other three 91. The quote of D'Oro is doubled because it stands inside an SQL literal here.
  for (const char* code : {"A1-1", "A1-2", "A2", "D'Oro"})
    exec(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, CodiceBarre, Storico) VALUES (%1, '%2', '%3', "
                        "false)")
             .arg(customer)
             .arg(QString::fromUtf8(code).replace(u'\'', QStringLiteral("''")))
             .arg(QString::fromUtf8(code).startsWith(QStringLiteral("A1-1")) ? QStringLiteral("81") : QStringLiteral("91")));
  onPage(contacts::kPageBordero, [&](TfrmClientiDett&, Driver& d) {
    archive::Query& q = *form_DB->TableBorderau;
    EXPECT_EQ(q.recordCount(), 4);
    // Emptying the box first makes the typed text the whole filter, not an addition to what the
    // step before left there.
    const auto set = [&d](const char* box, const char* text) {
      d.find<QLineEdit>(QString::fromLatin1(box))->clear();
      d.type(QString::fromLatin1(box), QString::fromUtf8(text));
    };
    set("Edit1", "A1");
    // A1-1 and A1-2 begin with A1; A2 shares only the first letter and is left out.
    EXPECT_EQ(q.recordCount(), 2);
    set("Edit2", "8");
    // The two boxes narrow the list together: of the two A1 codes only A1-1 has a barcode
    // beginning with 8.
    EXPECT_EQ(q.recordCount(), 1);
    set("Edit1", "*");
    set("Edit2", "*");
    // An asterisk in a box lets every row through, so with one in both the four are back.
    EXPECT_EQ(q.recordCount(), 4);
    set("Edit2", "");
    set("Edit1", "D'");
    // The quote typed by the user must be matched as text and not end the condition's literal;
    // only D'Oro begins with it.
    EXPECT_EQ(q.recordCount(), 1);
  });
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CustomerDocumentsTest, DeletingABordereauTakesItsShipmentsAndTheirRowsAfterTheQuestion) {
  bordereauOfThree();
  // A second bordereau with one shipment shows that the delete stays within the chosen one: 3 + 1
  // = 4 shipments before, one after.
  const int keep = addShipment(addBordereau(QStringLiteral("Altro")), QStringLiteral("K"));
  onPage(contacts::kPageBordero, [&](TfrmClientiDett&, Driver& d) {
    // The button deletes the bordereau on the table's current row, so B3 has to be made current
    // first.
    ASSERT_TRUE(form_DB->TableBorderau->locate(QStringLiteral("Codice"), QStringLiteral("B3")));
    prompts.answerNo();
    d.click(QStringLiteral("SpeedButton13"));
    // After a No nothing may be gone, so all four shipments are still counted before the second
    // click.
    EXPECT_EQ(count(QStringLiteral("Spedizioni")), 4);
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton13"));
  });
  EXPECT_EQ(count(QStringLiteral("Borderau")), 1);
  EXPECT_EQ(stored(QStringLiteral("select Id from Spedizioni")).toInt(), keep);
  // Zero is right for the whole table, since only the shipments of B3 were given such rows.
  for (const char* table : {"Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles"})
    EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
  // One question for each of the two clicks, and no further message from the delete that went
  // through.
  EXPECT_EQ(prompts.messages().size(), 2u);
}

TEST_F(CustomerDocumentsTest, ABordereauAnInvoiceHoldsOrWhoseLastDeleteIsRefusedStaysWhole) {
  const int b = bordereauOfThree();
  const int before = everyRow();
  // The refusal is set on the bordereau's own table, so whatever the delete has already removed
  // from the shipments and their rows must come back with it.
  archive_->refuseDeletes(QStringLiteral("Borderau"), QStringLiteral("rifiutato dal test"));
  onPage(contacts::kPageBordero, [&](TfrmClientiDett&, Driver& d) {
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton13"));
    EXPECT_EQ(everyRow(), before);
    // The list must also still stand on the bordereau after the refusal, because the second half
    // clicks the same button without locating it again.
    EXPECT_EQ(form_DB->TableBorderau->fieldByName(QStringLiteral("Id")).asInteger(), b);
    // The archive still refuses the delete by itself at this point, so the row count alone would
    // not show that the invoice was noticed; the message checked below does. The literal has the
    // month first, and the message gives the same day as 15/01/2026.
    exec(QStringLiteral("INSERT INTO fattura (Num, Data) VALUES (7, #1/15/2026#)"));
    exec(QStringLiteral("INSERT INTO FatturaBorderau_righe (Fattura_ID, Borderau_ID) VALUES (%1, %2)")
             .arg(lastId("fattura"))
             .arg(b));
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton13"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Impossibile eliminare il borderau B3: è nella fattura n. 7 del 15/01/2026"));
  });
  // The invoice and its row were added after `before` was taken, but `everyRow` leaves their
  // tables out, so the two sums can still be compared.
  EXPECT_EQ(everyRow(), before);
}

TEST_F(CustomerDocumentsTest, APickupOrderTakesTheHighestCodePlusOneAndAnnullaRemovesIt) {
  // Only code 5 belongs to this customer and the other eleven to another one. The next code must
  // therefore come from the highest of all customers, 12 + 1 = 13, and not from this customer's
  // own 5 + 1 = 6.
  for (int n = 1; n <= 12; ++n)
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, OrdineRitiro, Storico) VALUES (%1, '%2', true, "
                        "false)")
             .arg(n == 5 ? customer : customer + 100)
             .arg(n));
  // The gap at 6 tells the highest code from a count: eleven orders are left, so counting would
  // give 12, a code already taken. It also shows that a freed code is not filled again.
  exec(QStringLiteral("DELETE FROM Spedizioni WHERE Codice = '6'"));
  onPage(contacts::kPageOrdiniRitiro, [&](TfrmClientiDett&, Driver& d) {
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 1);
    modals.then([&](forms::Form& f) {
      EXPECT_EQ(form_DB->TableSpedizioni->fieldByName(QStringLiteral("Codice")).asString(), QStringLiteral("13"));
      EXPECT_TRUE(form_DB->TableSpedizioni->fieldByName(QStringLiteral("OrdineRitiro")).asBoolean());
      prompts.answerYes();
      Driver(&f).click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("SpeedButton17"));
  });
  // The eleven orders from before are left, so the new one is not stored after "Annulla".
  EXPECT_EQ(count(QStringLiteral("Spedizioni")), 11);
  EXPECT_EQ(prompts.messages().size(), 1u);
}

TEST_F(CustomerDocumentsTest, ANewRemittanceIsNumberedAfterTheCustomersAndItsDeleteFreesThePayments) {
  for (int n = 1; n <= 4; ++n)
    exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (%1, %2)").arg(customer).arg(n));
  // The literal keys 1 stand for the first remittance and the first payment inserted, and so rely
  // on an archive where these tables number from 1. The remittance located below by its number 1
  // must be the one with that key.
  exec(QStringLiteral("INSERT INTO Pagamenti (Rimessa, Rimessa_ID, Chiusa, DescrizioneRimessa) VALUES (true, 1, "
                      "true, 'x')"));
  exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (1, 1)"));
  onPage(contacts::kPageRimesse, [&](TfrmClientiDett&, Driver& d) {
    modals.then([&](forms::Form& f) {
      EXPECT_EQ(f.objectName(), QStringLiteral("frmModificaRimesse"));
      // The customer's numbers run from 1 to 4, so the new remittance is shown as 5 while the
      // editor is open.
      EXPECT_EQ(form_DB->TableRimesseTestata->fieldByName(QStringLiteral("Numero")).asInteger(), 5);
      EXPECT_EQ(stored(QStringLiteral("select max(Numero) from Rimesse")).toInt(), 4);  // only its save stores it
      prompts.answerYes();
      Driver(&f).click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("SpeedButton20"));
    EXPECT_EQ(stored(QStringLiteral("select max(Numero) from Rimesse")).toInt(), 4);
    EXPECT_EQ(prompts.messages().size(), 1u);
    // The cancelled remittance may have moved the current row, so the one to delete is located
    // again by its number.
    ASSERT_TRUE(form_DB->TableRimesseTestata->locate(QStringLiteral("Numero"), 1));
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton19"));
  });
  EXPECT_EQ(count(QStringLiteral("Rimesse")), 3);
  EXPECT_EQ(count(QStringLiteral("RimesseRighe")), 0);
  // The payment itself outlives its remittance: the row can still be read and only its marks are
  // taken off, which makes it free for another remittance.
  EXPECT_FALSE(stored(QStringLiteral("select Rimessa from Pagamenti")).toBool());
  EXPECT_FALSE(stored(QStringLiteral("select Chiusa from Pagamenti")).toBool());
}

TEST_F(CustomerDocumentsTest, RefusedRemittanceAndReturnsRunDeletesLeaveTheArchiveAsBefore) {
  exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (%1, 1)").arg(customer));
  exec(QStringLiteral("INSERT INTO Pagamenti (Rimessa, Rimessa_ID, Chiusa) VALUES (true, 1, true)"));
  exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (1, 1)"));
  exec(QStringLiteral("INSERT INTO DistinteResi (Cliente_id, Codice, Storico) VALUES (%1, '1', false)").arg(customer));
  exec(QStringLiteral("INSERT INTO Spedizioni (DistintaReso_Id) VALUES (1)"));
  exec(QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (1, 1)"));
  archive_->refuseDeletes(QStringLiteral("Rimesse"), QStringLiteral("rifiutato dal test"));
  archive_->refuseDeletes(QStringLiteral("DistinteResi"), QStringLiteral("rifiutato dal test"));
  // Taken after the inserts and before either delete, so that one sum serves both refusals.
  const int before = everyRow();
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(contacts::kPageRimesse);
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton19"));
    record.PageControl1->setCurrentIndex(contacts::kPageDistinteResi);
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton22"));
    record.close();
  });
  EXPECT_EQ(everyRow(), before);
  // The row sum would not notice an update that was kept after its delete was refused, so the
  // payment's mark and the shipment's link to the returns run are read here as well.
  EXPECT_TRUE(stored(QStringLiteral("select Rimessa from Pagamenti")).toBool());
  EXPECT_EQ(stored(QStringLiteral("select DistintaReso_Id from Spedizioni")).toInt(), 1);
}

TEST_F(CustomerDocumentsTest, AReturnsRunIsCodedByItsIdAtItsSaveAndItsShipmentsCloseOnItsDate) {
  onPage(contacts::kPageDistinteResi, [&](TfrmClientiDett& record, Driver& d) {
    modals.then([&](forms::Form& f) {
      Driver e(&f);
      EXPECT_EQ(e.text(QStringLiteral("DBEdit1")), QString());  // no code until its save
      // The new run exists only in the editor until "Indietro" saves it, so its key, and with it
      // the code, can't be known yet.
      EXPECT_EQ(count(QStringLiteral("DistinteResi")), 0);
      e.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("SpeedButton23"));
    // The code is the key as text: a run stored under key 1 has the code "1".
    const int run = lastId("DistinteResi");
    EXPECT_EQ(stored(QStringLiteral("select Codice from DistinteResi where Id = %1").arg(run)).toString(),
              QString::number(run));
    // The shipment is given no customer and is tied to the run only by the row inserted next, so
    // closing must find it through the run's rows.
    exec(QStringLiteral("INSERT INTO Spedizioni (Chiusa, StatoConsegna) VALUES (false, 'In Giacenza')"));
    exec(QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (%1, %2)")
             .arg(run)
             .arg(lastId("Spedizioni")));
    auto* grid = record.findChild<forms::DbGrid*>(QStringLiteral("DBGrid6"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->popupMenu()->actions().first()->text(), QStringLiteral("Chiudi le spedizioni per la Distinta"));
    prompts.answerYes();
    // The action is triggered directly, so no menu has to be opened and no menu loop waits for a
    // click.
    grid->popupMenu()->actions().first()->trigger();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler chiudere le spedizioni ?"));
  });
  EXPECT_TRUE(stored(QStringLiteral("select Chiusa from Spedizioni")).toBool());
  // No date was typed in the editor, so today is expected, and a test that runs across midnight
  // would see another day.
  EXPECT_EQ(stored(QStringLiteral("select DataConsegna from Spedizioni")).toDate(), QDate::currentDate());
  // Closing sets the flag and the date but keeps the delivery state as it was.
  EXPECT_EQ(stored(QStringLiteral("select StatoConsegna from Spedizioni")).toString(), QStringLiteral("In Giacenza"));
}

// A new pick-up order, remittance or returns run, values typed, and its
// save refused while another workstation holds the archive past the busy
// wait (the remittance and the run also by their rows' page, which goes
// back to the first): Yes to "Uscire senza salvare?" closes the editor with
// the archive as before "Aggiungi"; No, and "Indietro" once the archive is
// free, stores it once: the order and the remittance numbered again when
// another workstation took their number meanwhile, the returns run coded by
// its key.
TEST_F(CustomerDocumentsTest, ANewDocumentLeftWhileTheArchiveIsHeldIsNeverStored) {
  for (archive::Query* q : {form_DB->TableTipologiaPagamenti, form_DB->TablePorto, form_DB->TableTipologiaDestinazione})
    q->open();
  // These seeds fix the numbers that follow: the new remittance starts as 2 and the new order as
  // 6, which are the very numbers the `meanwhile` statements of the cases take.
  exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (%1, 1)").arg(customer));
  exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, OrdineRitiro, Storico) VALUES (%1, '5', true, false)")
           .arg(customer));
  // `rowsPage` tells whether the editor has a second page that is tried as well while the save
  // can't go through.
  struct Case {
    int page;
    bool rowsPage;
    const char* add;
    const char* table;
    std::function<void(Driver&)> type;
    std::function<void()> meanwhile;  // another workstation, once the archive is free
    const char* storedSql;            // what the save stored, against `expected`
    std::function<QString()> expected;
    const char* told;                 // a message of the save, "" none
  };
  // The order shows the renumbering: 5 is stored, the editor holds 6, the other workstation stores
  // 6, and the save moves on to 7. The returns run has no `meanwhile`, since its code comes from
  // its own key, and that is why its expected value is a function called after the save.
  const Case cases[] = {
      {contacts::kPageOrdiniRitiro, false, "SpeedButton17", "Spedizioni",
       [](Driver& e) {
         e.type(QStringLiteral("DBEdit5"), QStringLiteral("1"));
         e.type(QStringLiteral("DBEdit6"), QStringLiteral("2"));
         e.type(QStringLiteral("DBEdit4"), QStringLiteral("3"));
         e.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Porto Franco"));
         e.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Capoluogo"));
       },
       [this] {
         exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, OrdineRitiro, Storico) VALUES (%1, '6', true, "
                             "false)")
                  .arg(customer));
       },
       "select Codice from Spedizioni where Colli = 2", [] { return QStringLiteral("7"); },
       "Attenzione il codice 6 è già di un altro ordine di ritiro: l'ordine prende il codice 7"},
      {contacts::kPageRimesse, true, "SpeedButton20", "Rimesse",
       [](Driver& e) { e.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Assegno")); },
       [this] { exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (%1, 2)").arg(customer)); },
       "select Numero from Rimesse where TipologiaPagamento = 'Assegno'", [] { return QStringLiteral("3"); },
       "Attenzione il numero 2 è già di un'altra rimessa del cliente: la rimessa prende il numero 3"},
      {contacts::kPageDistinteResi, true, "SpeedButton23", "DistinteResi",
       [](Driver& e) { e.type(QStringLiteral("DBEdit2"), QStringLiteral("R-9")); }, {},
       "select Codice from DistinteResi where CodiceBarre = 'R-9'",
       [this] { return QString::number(lastId("DistinteResi")); }, ""},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    // Counted once for both passes: the first leaves without storing, so the second starts from
    // the same number.
    const int before = count(table);
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(c.table) + (leave ? ", left" : ", saved later"));
      // Cleared for each pass so that the last message read further down belongs to the save of
      // this case.
      prompts.clear();
      onPage(c.page, [&](TfrmClientiDett&, Driver& d) {
        modals.then([&](forms::Form& f) {
          Driver e(&f);
          c.type(e);
          const auto rowsPage = [&] {
            if (!c.rowsPage) return;
            auto* pages = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            pages->setCurrentIndex(1);
            // Index 0 again means that the rows' page was turned down, since rows can't hang on a
            // document that isn't stored.
            EXPECT_EQ(pages->currentIndex(), 0);
          };
          shipmentstest::IndietroWhileHeld(f, prompts, archive_->path(), leave, rowsPage, c.meanwhile);
        });
        d.click(QString::fromLatin1(c.add));
        EXPECT_EQ(modals.leftOpen(), 0);
      });
      // Left, the count is unchanged. Saved later, it grows by the document and by the other
      // workstation's row if the case has one: 2 for the order and the remittance, 1 for the
      // returns run.
      EXPECT_EQ(count(table), before + (leave ? 0 : 1) + (!leave && c.meanwhile ? 1 : 0));
    }
    EXPECT_EQ(stored(QString::fromLatin1(c.storedSql)).toString(), c.expected());
    if (*c.told) {
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.told));
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A new pick-up order whose save the archive refuses: Yes to "Uscire senza
// salvare?" leaves no order, as "Annulla" does; No, the weight mended and
// "Indietro" store the order once.
TEST_F(CustomerDocumentsTest, ANewPickupOrderLeftAfterARefusedSaveIsGoneAndOneSavedAgainIsStoredOnce) {
  for (archive::Query* q : {form_DB->TablePorto, form_DB->TableTipologiaDestinazione}) q->open();
  // The trigger looks at the weight of an insert only, so the same order goes in once 99 has been
  // changed to 10.
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("rifiuta_peso"),
                                  QStringLiteral("BEFORE INSERT ON Spedizioni WHEN NEW.Peso = 99"));
  // Leaving comes first because the expected counts build on it: 0 orders after it, then 1 after
  // the saved one.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    onPage(contacts::kPageOrdiniRitiro, [&](TfrmClientiDett&, Driver& d) {
      modals.then([&](forms::Form& f) {
        Driver e(&f);
        e.type(QStringLiteral("DBEdit5"), QStringLiteral("1"));
        e.type(QStringLiteral("DBEdit6"), QStringLiteral("2"));
        e.type(QStringLiteral("DBEdit4"), QStringLiteral("99"));
        e.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Porto Franco"));
        e.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Capoluogo"));
        // The answer is set before the click because the question is asked and answered within it.
        if (leave) prompts.answerYes();
        else prompts.answerNo();
        e.click(QStringLiteral("spdIndietro"));
        EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
        if (leave) return;
        EXPECT_TRUE(f.isVisible());
        // Selecting the old weight lets the typed 10 replace the 99 instead of being added to it.
        e.find<QLineEdit>(QStringLiteral("DBEdit4"))->selectAll();
        e.type(QStringLiteral("DBEdit4"), QStringLiteral("10"));
        e.click(QStringLiteral("spdIndietro"));
        EXPECT_FALSE(f.isVisible());
      });
      d.click(QStringLiteral("SpeedButton17"));
      EXPECT_EQ(modals.leftOpen(), 0);
    });
    EXPECT_EQ(count(QStringLiteral("Spedizioni")), leave ? 0 : 1);
  }
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Peso from Spedizioni")).toDouble(), 10);
}

TEST_F(CustomerDocumentsTest, ScreenshotsOfTheFourPages) {
  const int b = addBordereau(QStringLiteral("B-2026-01"));
  addShipment(b, QStringLiteral("S1"));
  // With a single bordereau in the archive the update needs no condition.
  exec(QStringLiteral("UPDATE Borderau SET Targa = 'AB123CD', Autista = 'Mario Rossi'"));
  exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, OrdineRitiro, Storico, Chiusa, Fatturato, "
                      "DestinatarioNominativo, Data_Bolla_Fattura) VALUES (%1, '1', true, false, true, false, "
                      "'Verdi Srl', Date())")
           .arg(customer));
  exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero, Data, TipologiaPagamento, TotaleRimessa) VALUES (%1, "
                      "1, Date(), 'Assegno', 120.5)")
           .arg(customer));
  exec(QStringLiteral("INSERT INTO DistinteResi (Cliente_id, Codice, Data, Storico, Chiusa) VALUES (%1, '1', Date(), "
                      "false, true)")
           .arg(customer));
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    // The pages are shown in one opening of the record, after all sample rows are stored, so that
    // each list has something to show.
    for (const auto& [page, name] : {std::pair{contacts::kPageBordero, "runs/frmClientiDett_Bordero"},
                                     std::pair{contacts::kPageOrdiniRitiro, "runs/frmClientiDett_OrdiniRitiro"},
                                     std::pair{contacts::kPageRimesse, "runs/frmClientiDett_Rimesse"},
                                     std::pair{contacts::kPageDistinteResi, "runs/frmClientiDett_DistResi"}}) {
      record.PageControl1->setCurrentIndex(page);
      EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QString::fromLatin1(name))));
    }
    record.close();
  });
}

}  // namespace
}  // namespace runstest
