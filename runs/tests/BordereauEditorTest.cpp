// The bordereau editor reached from the customer record's "Borderò": the
// save checks, "Annulla" of a new bordereau, the shipment filters, sort and
// colours, a shipment added and cancelled, the re-pricing under a filter,
// the anomaly, the unloading report; screenshots of both tabs.

#include "runs/BordereauEditor.h"
#include "runs/CustomerDocuments.h"
#include "runs/DeliveryRunRules.h"
#include "runs/tests/DocumentsFixture.h"
#include "shipments/AnomalyForms.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/tests/IndietroWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;
using runs::TfrmModificaBorderau;

namespace runstest {
namespace {

// Works the editor through the customer page that opens it. The script for a modal window is
// queued with modals.then before the click that opens the window, because that click returns only
// once the window is closed; checks placed after the click therefore see the state the closed
// editor left behind.
class BordereauEditorTest : public DocumentsTest {
 protected:
  void TearDown() override {
    // The hook is static and outlives the test that set it; left in place, it would price the
    // shipments of the tests that follow.
    shipments::TfrmModificaSpedizioni::PricingHook = nullptr;
    DocumentsTest::TearDown();
  }
  // The record on the bordereau page, the bordereau current, "Modifica";
  // the script works the editor.
  template <typename Script>
  void editBordereau(int id, Script script) {
    onBordereauPage([&](TfrmClientiDett&, Driver& d) {
      // "Modifica" works on the current record, so the bordereau is made current first. A failed
      // ASSERT leaves only this lambda, before the button is clicked.
      ASSERT_TRUE(form_DB->TableBorderau->locate(QStringLiteral("Id"), id));
      modals.then([&](forms::Form& f) {
        Driver e(&f);
        script(static_cast<TfrmModificaBorderau&>(f), e);
        // A script may leave the editor open; closing it here ends the modal window, without which
        // the click below would not return.
        if (f.isVisible()) f.close();
      });
      d.click(QStringLiteral("SpeedButton15"));
    });
  }
  // Counts the records of the query behind the grid, so a filter typed in the editor shows up here
  // at once.
  int shown() { return form_DB->TableSpedizioni->recordCount(); }
  // "Indietro" on a new record while another workstation holds the archive
  // past the busy wait, then Yes (leave) or No to "Uscire senza salvare?";
  // after No, "Indietro" again once the archive is free.
  void leaveWhileHeld(forms::Form& f, bool leave) {
    shipmentstest::IndietroWhileHeld(f, prompts, archive_->path(), leave);
  }
};

TEST_F(BordereauEditorTest, AggiungiThenIndietroWithoutCodiceStaysOpenUntilTheCodeIsTyped) {
  onBordereauPage([&](TfrmClientiDett&, Driver& d) {
    modals.then([&](forms::Form& f) {
      auto& editor = static_cast<TfrmModificaBorderau&>(f);
      Driver e(&f);
      EXPECT_TRUE(editor.spdAnnulla->isVisible());
      EXPECT_TRUE(editor.BordereauFormChanged);
      // Moved to the second tab on purpose: the refused save has to bring back the first one,
      // where the code is typed, and put the focus in its box.
      editor.PageControl1->setCurrentIndex(1);
      e.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice"));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
      EXPECT_EQ(e.focused(), QStringLiteral("DBEdit1"));
      // With the code typed, the same button that was refused now saves and closes.
      e.type(QStringLiteral("DBEdit1"), QStringLiteral("B-77"));
      e.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    d.click(QStringLiteral("SpeedButton14"));
  });
  EXPECT_EQ(stored(QStringLiteral("select Codice from Borderau where Cliente_id = %1").arg(customer)).toString(),
            QStringLiteral("B-77"));
  // The form is closed by now, so isVisible would be false for the button in any case; isVisibleTo
  // tells whether the button itself has been hidden again.
  EXPECT_FALSE(runs::frmModificaBorderau->spdAnnulla->isVisibleTo(runs::frmModificaBorderau.get()));
}

// A date the field cannot take, then the "Spedizioni" tab: the refusal is
// told once, and the tab strip and the page stay on "Generale" together.
TEST_F(BordereauEditorTest, ARefusedDateKeepsGeneraleWithOneMessage) {
  const int b = addBordereau(QStringLiteral("B1"));
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    e.focus(QStringLiteral("DBEdit3"));
    // Selected whole so that the typed word replaces the date instead of being added to it.
    e.find<QLineEdit>(QStringLiteral("DBEdit3"))->selectAll();
    e.type(QStringLiteral("DBEdit3"), QStringLiteral("Padova"));
    // Cleared just before the tab change, so that the count below holds only the messages this
    // change causes.
    prompts.clear();
    editor.PageControl1->setCurrentIndex(1);
    // Events still queued are worked off first; a second message or a late change of page would
    // otherwise come after the checks and go unseen.
    forms::testkit::settle();
    ASSERT_EQ(prompts.messages().size(), 1u) << prompts.lastText().toStdString();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("'Padova' non è un valore valido"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(editor.PageControl1->widget(0)->isVisible());
    EXPECT_EQ(e.text(QStringLiteral("DBEdit3")), QStringLiteral("Padova"));
    // The refused text is dropped and the editor marked unchanged, so that the close in
    // editBordereau has no pending edit to save or ask about.
    form_DB->TableBorderau->cancel();
    editor.modified = false;
  });
}

TEST_F(BordereauEditorTest, AnnullaOfANewBordereauLeavesNoneAndAsksOnce) {
  onBordereauPage([&](TfrmClientiDett&, Driver& d) {
    modals.then([&](forms::Form& f) {
      Driver e(&f);
      EXPECT_EQ(count(QStringLiteral("Borderau")), 0);  // only its save stores it
      // The answer is prepared before the click, because the question is asked and answered while
      // the click is still running.
      prompts.answerYes();
      e.click(QStringLiteral("spdAnnulla"));
      EXPECT_FALSE(f.isVisible());
    });
    d.click(QStringLiteral("SpeedButton14"));
  });
  EXPECT_EQ(count(QStringLiteral("Borderau")), 0);
  // Exactly one message: leaving after the confirmed "Annulla" must not bring a second question
  // about unsaved data.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
}

// A new bordereau, its code typed, and its save refused while another
// workstation holds the archive past the busy wait: Yes to "Uscire senza
// salvare?" closes the editor with no bordereau stored; No, and
// "Indietro" once the archive is free, stores it once.
TEST_F(BordereauEditorTest, ANewBordereauLeftWhileTheArchiveIsHeldIsNeverStored) {
  // The order matters: the pass that leaves stores nothing, so the second starts from an empty
  // table and ends with 1. The other way round, the stored bordereau would still be there when 0
  // is expected.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    onBordereauPage([&](TfrmClientiDett&, Driver& d) {
      modals.then([&](forms::Form& f) {
        Driver e(&f);
        e.type(QStringLiteral("DBEdit1"), QStringLiteral("B-9"));
        leaveWhileHeld(f, leave);
      });
      d.click(QStringLiteral("SpeedButton14"));
      // Checks the page's own list after the editor has closed; the count further down checks the
      // archive, so a row lingering only in memory is noticed too.
      EXPECT_EQ(form_DB->TableBorderau->recordCount(), leave ? 0 : 1);
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(QStringLiteral("Borderau")), leave ? 0 : 1);
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Four shipments of the bordereau differ in code, number, closed and billed, so that each filter
// and colour picks out a known set. A12 belongs to a second bordereau and must stay out of every
// count, although its code also begins with A1.
TEST_F(BordereauEditorTest, FiltersSortAndColoursOfTheShipments) {
  const int b = addBordereau(QStringLiteral("B1"));
  addShipment(b, QStringLiteral("A10"), QStringLiteral("800"), false, false);
  addShipment(b, QStringLiteral("A11"), QStringLiteral("900"), true, false);
  addShipment(b, QStringLiteral("B1"), QStringLiteral("801"), true, true);
  addShipment(b, QStringLiteral("D'A"), QString(), true, true);
  addShipment(addBordereau(QStringLiteral("B2")), QStringLiteral("A12"));
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    // Clears the box before typing, so each call replaces the filter. With an empty text nothing
    // is typed, and clearing alone has to refresh the rows.
    const auto set = [&e](const char* box, const char* text) {
      e.find<QLineEdit>(QString::fromLatin1(box))->clear();
      e.type(QString::fromLatin1(box), QString::fromUtf8(text));
    };
    // Filters in turn: A1 leaves A10 and A11; adding 8 leaves A10, whose number is 800; * in the
    // first box lets every code through, so 800 and 801 remain.
    EXPECT_EQ(shown(), 4);
    set("Edit1", "A1");
    EXPECT_EQ(shown(), 2);
    set("Edit2", "8");
    EXPECT_EQ(shown(), 1);
    set("Edit1", "*");
    EXPECT_EQ(shown(), 2);
    set("Edit2", "");
    set("Edit1", "D'");
    // The apostrophe must reach the filter as plain text and not end a quoted string. D'A has no
    // number, so finding it also shows that the 8 in the second box is gone.
    EXPECT_EQ(shown(), 1);
    set("Edit1", "");
    EXPECT_EQ(shown(), 4);

    // The direction turns with each click, whichever column is clicked: ascending, descending,
    // ascending. The last click also puts the rows in code order, which the colour checks by row
    // number depend on.
    e.clickTitle(QStringLiteral("DBGrid3"), 1);
    EXPECT_EQ(form_DB->TableSpedizioni->sort(), QStringLiteral("Codice ASC"));
    e.clickTitle(QStringLiteral("DBGrid3"), 2);
    EXPECT_EQ(form_DB->TableSpedizioni->sort(), QStringLiteral("DestinatarioComune DESC"));
    e.clickTitle(QStringLiteral("DBGrid3"), 1);
    EXPECT_EQ(form_DB->TableSpedizioni->sort(), QStringLiteral("Codice ASC"));

    // A10 open, A11 closed unbilled, B1 closed and billed.
    forms::GridModel* model = editor.DBGrid3->gridModel();
    // Asks the model for the background of the row's first cell, so the colour is tested without
    // reading pixels from the screen.
    const auto colour = [model](int row) { return model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(colour(0), QColor(Qt::red));
    EXPECT_EQ(colour(1), QColor(Qt::magenta));
    EXPECT_EQ(colour(2), QColor(Qt::white));
    EXPECT_EQ(editor.DBGrid3->toolTip(),
              QStringLiteral("Le righe rosse indicano le spedizioni ancora Aperte, le Fucsia quelle non ancora fatturate"));
    EXPECT_TRUE(e.screenshot(forms::testkit::screenshotPath(QStringLiteral("runs/frmModificaBorderau_Spedizioni"))));
    editor.PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(e.screenshot(forms::testkit::screenshotPath(QStringLiteral("runs/frmModificaBorderau_Generale"))));
  });
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The cash on delivery in the "Spedizioni" grid in the Italian form,
// whatever path stored it: a number as SQL writes it, a text typed the
// Italian way, a copy from another table that reached the archive as a text
// (as the partners' files are copied in).
TEST_F(BordereauEditorTest, TheCashOnDeliveryShowsInTheItalianFormWhateverStoredIt) {
  const int b = addBordereau(QStringLiteral("B1"));
  // Each value serves both as the SQL literal to store and as the shipment's code, quotes
  // included, so that a grid row can be traced to the way its amount was written.
  for (const char* value : {"80", "'80,00'", "80.5"})
    exec(QStringLiteral("UPDATE Spedizioni SET ImportoContrassegno = %1 WHERE Id = %2")
             .arg(QString::fromLatin1(value))
             .arg(addShipment(b, QString::fromLatin1(value))));
  // Note carries the amount as a text, so the insert that follows copies a text into
  // ImportoContrassegno and not a number.
  exec(QStringLiteral("UPDATE Borderau SET Note = '80,00' WHERE Id = %1").arg(b));
  exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, ImportoContrassegno, Chiusa, Fatturato, "
                      "Data_Bolla_Fattura) SELECT Cliente_id, Id, 'copia', Note, false, false, Date() FROM Borderau "
                      "WHERE Id = %1")
           .arg(b));
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver&) {
    editor.PageControl1->setCurrentIndex(1);
    forms::GridModel* model = editor.DBGrid3->gridModel();
    // Three shipments from the loop and the copied one.
    ASSERT_EQ(model->rowCount(), 4);
    // Makes sure that column 4 is the amount before the loop reads it by position.
    ASSERT_EQ(editor.DBGrid3->column(4).fieldName, QStringLiteral("ImportoContrassegno"));
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
      shown << model->index(row, 1).data().toString() + QStringLiteral(" ") + model->index(row, 4).data().toString();
    // Sorted so that the order of the grid plays no part. The apostrophe comes before the digits,
    // and "80 " before "80.5" because a space sorts before a point.
    shown.sort();
    EXPECT_EQ(shown.join(QStringLiteral(" | ")), QStringLiteral("'80,00' 80,00 | 80 80,00 | 80.5 80,50 | copia 80,00"));
  });
}

TEST_F(BordereauEditorTest, AShipmentAddedAndCancelledInTheShipmentEditorLeavesNoRow) {
  const int b = addBordereau(QStringLiteral("B1"));
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      auto& shipment = static_cast<shipments::TfrmModificaSpedizioni&>(f);
      EXPECT_TRUE(shipment.spdAnnulla->isVisible());
      EXPECT_EQ(count(QStringLiteral("Spedizioni")), 0);  // only its save stores it
      // The new record exists only in memory here, yet it already points to the bordereau it was
      // opened from.
      EXPECT_EQ(form_DB->TableSpedizioni->fieldByName(QStringLiteral("Borderau_id")).asInteger(), b);
      EXPECT_EQ(form_DB->TableSpedizioni->fieldByName(QStringLiteral("TipoDestinazione_codice")).asString(),
                QStringLiteral("C"));
      // Answers the confirmation that "Annulla" asks for, the one message counted at the end.
      prompts.answerYes();
      Driver(&f).click(QStringLiteral("spdAnnulla"));
    });
    e.click(QStringLiteral("SpeedButton14"));
  });
  EXPECT_EQ(count(QStringLiteral("Spedizioni")), 0);
  EXPECT_EQ(prompts.messages().size(), 1u);
}

// A new shipment of the bordereau, its values typed, and its save refused
// while another workstation holds the archive past the busy wait: Yes to
// "Uscire senza salvare?" closes the editor and the bordereau lists its
// two shipments alone, read again too; No, and "Indietro" once the archive
// is free, stores the new one once.
TEST_F(BordereauEditorTest, ANewShipmentLeftWhileTheArchiveIsHeldLeavesTheBordereauAsBefore) {
  exec(QStringLiteral("INSERT INTO FatturaPorto (Descrizione) VALUES ('Franco')"));
  exec(QStringLiteral("INSERT INTO TipologiaDestinazione (Codice, Descrizione) VALUES ('C', 'Capoluogo')"));
  // The requery makes a lookup that was already open read the rows inserted just above; open alone
  // might leave it with its earlier contents.
  for (archive::Query* q : {form_DB->TablePorto, form_DB->TableTipologiaDestinazione}) {
    q->open();
    q->requery();
  }
  const int porto = stored(QStringLiteral("select max(Id) from FatturaPorto")).toInt();
  const int b = addBordereau(QStringLiteral("B1"));
  addShipment(b, QStringLiteral("S-1"));
  addShipment(b, QStringLiteral("S-2"));
  // Reads the codes from the query behind the grid, not from the archive, and moves its current
  // record to the end on the way. Sorting makes the comparison independent of the grid's order.
  const auto listed = [] {
    QStringList codes;
    archive::Query& rows = *form_DB->TableSpedizioni;
    for (rows.first(); !rows.eof(); rows.next()) codes << rows.fieldByName(QStringLiteral("Codice")).asString();
    codes.sort();
    return codes;
  };
  // Leaving comes first here as well: it must end with the two shipments, so that the second pass
  // can end with three.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
      editor.PageControl1->setCurrentIndex(1);
      modals.then([&](forms::Form& f) {
        // The values are set directly on the record being inserted. They are enough for the save
        // to pass its checks, as the second pass shows, so the held archive is the one thing that
        // stops it.
        archive::Query& q = *form_DB->TableSpedizioni;
        q.fieldByName(QStringLiteral("Codice")).setAsString(QStringLiteral("S-3"));
        q.fieldByName(QStringLiteral("Numero_Bolla_Fattura")).setAsString(QStringLiteral("5"));
        q.fieldByName(QStringLiteral("Bancali")).setAsInteger(1);
        q.fieldByName(QStringLiteral("Colli")).setAsInteger(1);
        q.fieldByName(QStringLiteral("Peso")).setAsFloat(3);
        q.fieldByName(QStringLiteral("TipoPorto_id")).setAsInteger(porto);
        q.fieldByName(QStringLiteral("TipoPorto")).setAsString(QStringLiteral("Franco"));
        leaveWhileHeld(f, leave);
      });
      e.click(QStringLiteral("SpeedButton14"));
      const QStringList expected = leave ? QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}
                                         : QStringList{QStringLiteral("S-1"), QStringLiteral("S-2"), QStringLiteral("S-3")};
      EXPECT_EQ(listed(), expected);
      // Loads the list from the archive again: a row removed only from memory would come back
      // here, and one shown but never stored would vanish.
      runs::LoadBordereauShipments();
      EXPECT_EQ(listed(), expected);
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    // The text given to count continues the SQL after the table's name, so a condition can follow
    // it.
    EXPECT_EQ(count(QStringLiteral("Spedizioni where Borderau_id = %1").arg(b)), leave ? 2 : 3);
  }
  // Over both passes the shipment is stored once: the refused save of the first left nothing
  // behind, and the retry of the second added no duplicate.
  EXPECT_EQ(count(QStringLiteral("Spedizioni where Codice = 'S-3'")), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A shipment entered by hand with "Aggiungi" starts "Da Consegnare", as an
// imported one does, so that a delivery run's zone add of its postcode
// brings it.
TEST_F(BordereauEditorTest, AShipmentEnteredByHandIsToDeliverAndAZoneAddOfItsPostcodeBringsIt) {
  const int b = addBordereau(QStringLiteral("B1"));
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      archive::Query& q = *form_DB->TableSpedizioni;
      // Checked before anything is typed, so the state comes from the new record's defaults. Id
      // and description are both tested because the record holds them side by side.
      EXPECT_EQ(q.fieldByName(QStringLiteral("StatoConsegna_id")).asInteger(), 3);
      EXPECT_EQ(q.fieldByName(QStringLiteral("StatoConsegna")).asString(), QStringLiteral("Da Consegnare"));
      q.edit();
      q.fieldByName(QStringLiteral("Codice")).setAsString(QStringLiteral("MANO1"));
      // The postcode is what links the shipment to the zone made below; ZoneCap gets the same one.
      q.fieldByName(QStringLiteral("DestinatarioCap")).setAsString(QStringLiteral("24121"));
      q.post();
      Driver(&f).click(QStringLiteral("spdSalva"));
      // "Salva" may store the record and leave the editor open; "Indietro" then closes it so that
      // the outer click can return.
      if (f.isVisible()) Driver(&f).click(QStringLiteral("spdIndietro"));
    });
    e.click(QStringLiteral("SpeedButton14"));
  });
  const int shipment = stored(QStringLiteral("select Id from Spedizioni where Codice = 'MANO1'")).toInt();
  // A shipment that was not stored reads as 0, and the test stops here instead of looking for a
  // row that cannot exist.
  ASSERT_GT(shipment, 0);
  EXPECT_EQ(stored(QStringLiteral("select StatoConsegna_id from Spedizioni where Id = %1").arg(shipment)).toInt(), 3);
  exec(QStringLiteral("INSERT INTO Zoner (Descrizione) VALUES ('Bergamasca')"));
  const int zone = stored(QStringLiteral("select max(Id) from Zoner")).toInt();
  exec(QStringLiteral("INSERT INTO ZoneCap (Zona_Id, Cap) VALUES (%1, '24121')").arg(zone));
  exec(QStringLiteral("INSERT INTO DistinteUscita (Codice, Data) VALUES ('NORD', #3/2/2026#)"));
  const int run = stored(QStringLiteral("select max(Id) from DistinteUscita")).toInt();
  // The result is the number of shipments added: the one entered by hand, recognised by its state
  // and postcode. The row's Spedizione_id then confirms which one it is.
  EXPECT_EQ(runs::AddZoneToRun(*form_DB->Connessione, run, zone), 1);
  EXPECT_EQ(stored(QStringLiteral("select Spedizione_id from DistinteUscita_Righe where Distinta_id = %1").arg(run))
                .toInt(),
            shipment);
}

// A1 is open and unbilled, A2 billed, C1 unbilled but outside the filter "A". Each starts with a
// charge of 5 and only A1 may change to 99, while the totals have to count all three.
TEST_F(BordereauEditorTest, RepricingUnderAFilterRepricesOnlyShownUnbilledRowsAndTotalsCoverAll) {
  const int b = addBordereau(QStringLiteral("B1"));
  const int a1 = addShipment(b, QStringLiteral("A1"));
  const int a2 = addShipment(b, QStringLiteral("A2"), {}, true, true);
  const int c1 = addShipment(b, QStringLiteral("C1"));
  exec(QStringLiteral("INSERT INTO DistinteUscita (Codice, Data) VALUES ('U', #3/2/2026#)"));
  const int run = lastId("DistinteUscita");
  // The run gets A1 and C1, one shipment that is re-priced and one that is not, so its total shows
  // that both are summed again.
  runs::AddSelectionToRun(*form_DB->Connessione, run, {a1, c1});
  // Stands in for the price calculation: every call must come from Button1 with the batch flag up.
  // It puts 99 in the record and leaves it unposted, so storing the value is up to the re-pricing.
  shipments::TfrmModificaSpedizioni::PricingHook = [](shipments::TfrmModificaSpedizioni&, const QString& button) {
    EXPECT_EQ(button, QStringLiteral("Button1"));
    EXPECT_TRUE(shipments::ShipmentBatchCalculation);
    archive::Query& q = *form_DB->TableSpedizioni;
    q.edit();
    q.fieldByName(QStringLiteral("ImportoCompetenze")).setAsFloat(99);
  };
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    e.type(QStringLiteral("Edit1"), QStringLiteral("A"));
    // Only the tab changes; the text in Edit1 stays, so the re-pricing starts with the filter in
    // force.
    editor.PageControl1->setCurrentIndex(0);
    e.click(QStringLiteral("btnRicalcolaCompetenzeSpedizioni"));
    // The flag is down again after the batch; left up, the next single calculation would pass for
    // part of one.
    EXPECT_FALSE(shipments::ShipmentBatchCalculation);
  });
  const auto charge = [this](int id) {
    return stored(QStringLiteral("select ImportoCompetenze from Spedizioni where Id = %1").arg(id)).toDouble();
  };
  EXPECT_DOUBLE_EQ(charge(a1), 99);
  EXPECT_DOUBLE_EQ(charge(a2), 5);
  EXPECT_DOUBLE_EQ(charge(c1), 5);
  // 99 for A1 and 5 each for A2 and C1 make 109, with the billed and the filtered-out shipment
  // included.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleCompetenze from Borderau where Id = %1").arg(b)).toDouble(), 109);
  EXPECT_EQ(stored(QStringLiteral("select TotaleSpedizioni from Borderau where Id = %1").arg(b)).toInt(), 3);
  // The run that carries a re-priced shipment has its charges' total too.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleCompetenze from DistinteUscita where Id = %1").arg(run)).toDouble(),
                   104);
}

// The bordereau's totals refused by the archive: the re-pricing is refused
// whole, every charge as it was.
TEST_F(BordereauEditorTest, RepricingWhoseTotalsAreRefusedChangesNoCharge) {
  const int b = addBordereau(QStringLiteral("B1"));
  const int a1 = addShipment(b, QStringLiteral("A1"));
  shipments::TfrmModificaSpedizioni::PricingHook = [](shipments::TfrmModificaSpedizioni&, const QString&) {
    archive::Query& q = *form_DB->TableSpedizioni;
    q.edit();
    q.fieldByName(QStringLiteral("ImportoCompetenze")).setAsFloat(99);
  };
  // Added after the bordereau is set up, and limited to updates of TotaleCompetenze, so that it is
  // the write of the totals that fails and not the write of the shipment's charge.
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("totali"),
                                  QStringLiteral("BEFORE UPDATE OF TotaleCompetenze ON Borderau"));
  editBordereau(b, [&](TfrmModificaBorderau&, Driver& e) { e.click(QStringLiteral("btnRicalcolaCompetenzeSpedizioni")); });
  // Still the 5 it started with; 99 would mean that the charge was stored although its totals were
  // not.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ImportoCompetenze from Spedizioni where Id = %1").arg(a1)).toDouble(), 5);
}

// "Copia" copies the shipment the user stands on, on the whole grid and on a
// filtered one; after each copy and after "Elimina" the bordereau's stored
// totals equal its shipments, with no "Ricalcola i Totali".
TEST_F(BordereauEditorTest, CopiaTakesTheRowStoodOnAndCopyAndDeleteKeepTheTotalsEqualToTheShipments) {
  const int b = addBordereau(QStringLiteral("B1"));
  // The figures differ from row to row, so a copy of the wrong shipment would give other totals.
  // Together they make 2 pallets, 5 parcels, 15.75 kg and 13 in charges.
  const struct {
    const char* code;
    int pallets, parcels;
    double weight, charge;
  } rows[] = {{"S5", 1, 1, 3.0, 3.50}, {"S6", 0, 2, 5.0, 4.40}, {"S7", 1, 2, 7.75, 5.10}};
  for (const auto& r : rows)
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, Bancali, Colli, Peso, Volume, "
                        "ImportoCompetenze, Chiusa, Fatturato, Data_Bolla_Fattura) VALUES (%1, %2, '%3', %4, %5, %6, "
                        "0.1, %7, false, false, Date())")
             .arg(customer)
             .arg(b)
             .arg(QString::fromLatin1(r.code))
             .arg(r.pallets)
             .arg(r.parcels)
             .arg(r.weight)
             .arg(r.charge));
  // The starting totals are written to match the three rows, because the inserts above go straight
  // to the archive and do not update the bordereau.
  exec(QStringLiteral("UPDATE Borderau SET TotaleSpedizioni = 3, TotaleBancali = 2, TotaleColli = 5, TotalePeso = "
                      "15.75, TotaleVolume = 0.3, TotaleCompetenze = 13 WHERE Id = %1")
           .arg(b));
  // Shipments / pallets / parcels / kg / charges as stored.
  const auto totals = [&] {
    // Joined into one text such as 3/2/5/15.75/13. QString::number keeps six significant digits by
    // default, which hides the tiny remainders of adding decimals.
    QStringList out;
    for (const char* f : {"TotaleSpedizioni", "TotaleBancali", "TotaleColli", "TotalePeso", "TotaleCompetenze"})
      out << QString::number(
          stored(QStringLiteral("select %1 from Borderau where Id = %2").arg(QString::fromLatin1(f)).arg(b)).toDouble());
    return out.join(u'/');
  };
  const auto charge = [&](const char* code) {
    return stored(QStringLiteral("select ImportoCompetenze from Spedizioni where Codice = '%1'").arg(QString::fromLatin1(code)))
        .toDouble();
  };
  // The copy's editor saved by "Indietro", the boxes its checks ask for filled
  // in (only its save stores it).
  for (archive::Query* q : {form_DB->TablePorto, form_DB->TableTipologiaDestinazione}) q->open();
  // Counts the copies saved so far. The script compares it with the archive while the editor is
  // still open, which shows that pressing "Copia" has stored nothing yet: 0 at the first copy, 1
  // at the second.
  int copies = 0;
  const auto saveCopy = [&] {
    modals.then([&](forms::Form& f) {
      Driver c(&f);
      EXPECT_EQ(count(QStringLiteral("Spedizioni where Codice like '%(COPIA)'")), copies);
      c.type(QStringLiteral("DBEdit3"), QStringLiteral("77"));
      c.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Porto Franco"));
      c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Capoluogo"));
      c.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
      ++copies;
    });
  };
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    archive::Query& grid = *form_DB->TableSpedizioni;
    // S6 is neither the first nor the last shipment entered, so a copy that ignored the current
    // row would be found out.
    ASSERT_TRUE(grid.locate(QStringLiteral("Codice"), QStringLiteral("S6")));
    saveCopy();
    e.click(QStringLiteral("spdCopia"));
    EXPECT_DOUBLE_EQ(charge("S6(COPIA)"), 4.40);
    // S6 adds 0 pallets, 2 parcels, 5 kg and 4.40 to the starting figures: 3/2/5/15.75/13 becomes
    // 4/2/7/20.75/17.4.
    EXPECT_EQ(totals(), QStringLiteral("4/2/7/20.75/17.4"));
    // The record open in the editor must show the new total as well, not only the archive.
    EXPECT_EQ(form_DB->TableBorderau->fieldByName(QStringLiteral("TotaleSpedizioni")).asInteger(), 4);

    e.type(QStringLiteral("Edit1"), QStringLiteral("S7"));
    ASSERT_EQ(grid.recordCount(), 1);
    saveCopy();
    e.click(QStringLiteral("spdCopia"));
    EXPECT_DOUBLE_EQ(charge("S7(COPIA)"), 5.10);
    // Under the filter, S7 is the only row of the grid but not of the bordereau; a copy of S5
    // would mean that the position was taken from the unfiltered rows.
    EXPECT_EQ(count(QStringLiteral("Spedizioni where Codice = 'S5(COPIA)'")), 0);
    EXPECT_EQ(totals(), QStringLiteral("5/3/9/28.5/22.5"));

    // S5 does not pass the filter "S7", so the box is emptied before the row can be located and
    // deleted.
    e.find<QLineEdit>(QStringLiteral("Edit1"))->clear();
    ASSERT_TRUE(grid.locate(QStringLiteral("Codice"), QStringLiteral("S5")));
    prompts.answerYes();
    e.click(QStringLiteral("SpeedButton13"));
    EXPECT_EQ(count(QStringLiteral("Spedizioni where Codice = 'S5'")), 0);
    // Without S5 the totals lose 1 pallet, 1 parcel, 3 kg and 3.50: 5/3/9/28.5/22.5 becomes
    // 4/2/8/25.5/19. Both copies stay counted.
    EXPECT_EQ(totals(), QStringLiteral("4/2/8/25.5/19"));
    // "Ricalcola i Totali" afterwards finds nothing to change and no conflict.
    e.click(QStringLiteral("btnTotaliBorderau"));
    EXPECT_EQ(totals(), QStringLiteral("4/2/8/25.5/19"));
  });
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(BordereauEditorTest, TheAnomalyMarksTheShipmentAndOpensItsEditorAndTheReportIsKind14) {
  const int b = addBordereau(QStringLiteral("B1"));
  const int s = addShipment(b, QStringLiteral("A1"));
  std::vector<std::pair<int, int>> printed;
  editBordereau(b, [&](TfrmModificaBorderau& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& f) {
      EXPECT_EQ(f.objectName(), QStringLiteral("frmModificaAnomalie"));
      // The anomaly is tied to the shipment before it is saved, through the row that was current
      // when the menu was used.
      EXPECT_EQ(form_DB->TableAnomalie->fieldByName(QStringLiteral("Spedizione_id")).asInteger(), s);
      // The anomaly and the shipment's mark are stored by its save.
      Driver a(&f);
      a.type(QStringLiteral("DBEdit1"), QStringLiteral("Collo aperto"));
      a.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    // The anomaly command is taken by its place at the end of the menu; an entry added after it
    // would be triggered instead.
    editor.PopupMenu1->actions().last()->trigger();
    // Takes the place of the printing and notes the report number and the current bordereau at the
    // moment of the handoff.
    editor.PrintHandoff = [&] {
      printed.emplace_back(core::ReportNumber, form_DB->TableBorderau->fieldByName(QStringLiteral("Id")).asInteger());
    };
    e.click(QStringLiteral("spdStampa"));
  });
  EXPECT_EQ(stored(QStringLiteral("select DescrizioneAnomalie from Spedizioni where Id = %1").arg(s)).toString(),
            QStringLiteral("Presenza Anomalie"));
  EXPECT_EQ(count(QStringLiteral("Anomalie")), 1);
  // One handoff, with report 14 and this bordereau; comparing the whole list also rules out a
  // second one.
  EXPECT_EQ(printed, (std::vector<std::pair<int, int>>{{14, b}}));
}

}  // namespace
}  // namespace runstest
