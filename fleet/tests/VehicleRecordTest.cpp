// The fleet list, the vehicle record, its tab forms and the refuelling form
// as a user works them: the plate warning, the save check and the hidden
// tabs, the make narrowing the kinds, the small forms' checks, the totals,
// the refuelling calculators and the tank choice, "Annulla" of a new vehicle,
// the PIN kept out of the archive file, screenshots.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/Deployment.h"
#include "fleet/Refuelling.h"
#include "fleet/VehicleList.h"
#include "fleet/VehicleRecord.h"
#include "fleet/VehicleRowForms.h"
#include "fleet/tests/FleetFixture.h"
#include "testsupport/TestSupport.h"
#include "masterdata/tests/SaveWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

using forms::testkit::Driver;

namespace fleettest {
namespace {

// Each test starts from one vehicle, one tank and two makes with one kind each. A window opened by
// a click runs modally, so its script is queued with modals.then before the click that opens it,
// and nested windows are queued from inside the outer script. Expectations read the archive with
// SQL where the stored result matters, and the form_DB queries where the question is what the open
// windows hold.
class VehicleRecordTest : public FleetTest {
 protected:
  // The fuel goes in first because the vehicle and the tank both store its id. All rows are
  // written by SQL behind the backs of the open queries, so the requeries at the end are what
  // makes them visible to the list and the lookups.
  void SetUp() override {
    FleetTest::SetUp();
    // The setting is made through a free function and outlives the fixture object, which is why
    // TearDown has to replace it.
    core::SetProgramsFolder(archive_->folder());
    fuel = insert(QStringLiteral("INSERT INTO Carburanti (Descrizione, Prezzo) VALUES ('Gasolio', 1.789)"));
    for (const char* make : {"Iveco", "Fiat"})
      exec(QStringLiteral("INSERT INTO Modelli (Descrizione) VALUES ('%1')").arg(QLatin1String(make)));
    exec(QStringLiteral("INSERT INTO Veicoli (Descrizione, Modello) VALUES ('Daily', 'Iveco')"));
    exec(QStringLiteral("INSERT INTO Veicoli (Descrizione, Modello) VALUES ('Ducato', 'Fiat')"));
    // Plate, registration date and fuel are filled in, so this vehicle passes the save check and
    // its tabs open at once. The kind is left out; the test of makes and kinds chooses it.
    vehicle = insert(QStringLiteral("INSERT INTO Vetture (Targa, Modello, DataImmatricolazione, Carburante_id) VALUES "
                                    "('AB123CD', 'Iveco', #3/1/2020#, %1)")
                         .arg(fuel));
    // The half litre runs through the expected stocks: 1000.5 less 27.95 is 972.55, and 1000.5
    // less 20 is 980.5.
    tank = insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Nord', 1000.5, %1)")
                      .arg(fuel));
    for (archive::Query* q : {form_DB->TableCarburanti, form_DB->TableModelli, form_DB->TableVeicoli,
                              form_DB->TableVetture, form_DB->TableCisterne})
      q->requery();
    list = fleet::frmVetture.get();
  }
  // The base class tears down first, while the programs folder is still the one the test ran with;
  // the folder is reset after that.
  void TearDown() override {
    FleetTest::TearDown();
    core::SetProgramsFolder(QString());
  }
  // Opens row 0 of the list, which is the fixture's vehicle as long as it is the one vehicle
  // stored. A test that adds vehicles positions TableVetture by Id itself and opens the record
  // another way.
  template <typename Script>
  void openVehicle(Script script) {
    openRecord<fleet::TfrmVettureDettaglio>(list, 0, script);
  }
  // Index 1 holds the deadlines, 2 the cards, 3 the costs and 4 the refuellings. The change goes
  // through the record's own check, which may put the index back to 0, so a test of a vehicle with
  // missing data must look at the index afterwards.
  static void toTab(fleet::TfrmVettureDettaglio& r, int index) { r.PageControl1->setCurrentIndex(index); }
  // The vehicle record on its refuellings tab, tanks in use; the script works it.
  template <typename Script>
  void onRefuellings(Script script) {
    // Tanks are switched on before the record opens. With them in use a new refuelling opens two
    // windows one after the other, the tank choice and then the refuelling form, so a script
    // queues chooseTank first and the form's script second.
    useTanks(true);
    openVehicle([script](fleet::TfrmVettureDettaglio& r, Driver& d) {
      toTab(r, 4);
      script(r, d);
    });
  }
  // The tank choice of a new refuelling, when it opens: the tank named, "Avanti".
  void chooseTank(const QString& name) {
    // The name is captured by value because the script runs after chooseTank has returned; a
    // reference could point to a temporary string that is gone by then.
    modals.then([name](forms::Form& choice) {
      Driver c(&choice);
      c.choose(QStringLiteral("DBLookupComboBox1"), name);
      c.click(QStringLiteral("spdAvanti"));
    });
  }
  // Read from the archive on every call, not from TableCisterne, so it shows what was really
  // stored and not what a query still holds.
  double stock() { return number(QStringLiteral("select Litri from Cisterne where Id = %1").arg(tank)); }
  int fuel = 0;
  int vehicle = 0;
  int tank = 0;
  // Borrowed from the global form pointer; the fixture does not delete it.
  fleet::TfrmVetture* list = nullptr;
};

// Three rows carry the plate in the end, and the warning must say 2, since the vehicle being
// edited is not counted among the others.
TEST_F(VehicleRecordTest, APlateUsedByOthersWarnsWithTheirNumber) {
  exec(QStringLiteral("INSERT INTO Vetture (Targa) VALUES ('AB123CD')"));
  exec(QStringLiteral("INSERT INTO Vetture (Targa) VALUES ('AB123CD')"));
  form_DB->TableVetture->requery();
  Driver(list).type(QStringLiteral("Edit4"), QStringLiteral("AB"));
  // The three rows share one plate, so the Id is what tells the fixture's vehicle from the two
  // added ones. "Avanti" then opens the current row.
  ASSERT_TRUE(form_DB->TableVetture->locate(QStringLiteral("Id"), vehicle));
  modals.then([&](forms::Form& f) {
    auto& r = static_cast<fleet::TfrmVettureDettaglio&>(f);
    // The exit handler is called directly, so the check runs without depending on where the focus
    // goes.
    r.DBEdit1Exit();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione la targa AB123CD è già presente in altri 2 Record."));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Attenzione si è caricato una Targa già presente in archivio"));
    // Cleared so that the empty message list below proves something about the second call alone:
    // an empty plate is not looked up, although other checks may refuse it at save.
    prompts.clear();
    qobject_cast<QLineEdit*>(r.DBEdit1)->clear();
    r.DBEdit1Exit();
    EXPECT_TRUE(prompts.messages().empty());
    // The plate is now empty and a save would be refused for it; with modified off the record can
    // close without one.
    r.modified = false;
    r.close();
  });
  Driver(list).click(QStringLiteral("spdAvanti"));
}

// "Stampa" prints the record as the window shows it: an unsaved plate is
// saved first; when that save is refused (no plate) nothing is printed.
TEST_F(VehicleRecordTest, StampaPrintsThePlateShownAndNothingAfterARefusedSave) {
  // The rows of TempStampa stand for the print: one row after a successful "Stampa", none after a
  // refused one.
  const auto jobs = [this] { return number(QStringLiteral("select count(*) from TempStampa")); };
  openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
    // Ctrl+A selects the old plate, so the typed one replaces it instead of being added to it.
    d.key(QStringLiteral("DBEdit1"), Qt::Key_A, Qt::ControlModifier);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("ZZ999ZZ"));
    d.click(QStringLiteral("spdStampa"));
    EXPECT_EQ(stored(QStringLiteral("select Targa from Vetture where Id = %1").arg(vehicle)).toString(),
              QStringLiteral("ZZ999ZZ"));
    EXPECT_EQ(jobs(), 1);
    // Removes the row of the first print; otherwise the count after the refused save would be 1
    // whether or not a second print had started.
    exec(QStringLiteral("DELETE FROM TempStampa"));
    // Emptying the box from code is not typing by a user, so the record is marked as modified by
    // hand a few lines below. That makes "Stampa" try the save which has to fail.
    qobject_cast<QLineEdit*>(r.DBEdit1)->clear();
    d.type(QStringLiteral("DBEdit1"), QString());
    r.modified = true;
    d.click(QStringLiteral("spdStampa"));
    EXPECT_TRUE(r.saveFailed);
    EXPECT_EQ(jobs(), 0);
    r.modified = false;
    r.close();
  });
}

TEST_F(VehicleRecordTest, ANewVehicleReportsOnlyThePlateAndKeepsItsTabsHiddenUntilItPasses) {
  // This one script carries the new vehicle from its first refused save to its cancellation. The
  // windows of its cost, deadline and card are queued from inside it, each before its own button
  // is clicked.
  modals.then([&](forms::Form& f) {
    auto& r = static_cast<fleet::TfrmVettureDettaglio&>(f);
    Driver d(&f);
    EXPECT_TRUE(r.spdAnnulla->isVisible());
    // With the date emptied too, both plate and date are missing. The single message expected
    // below shows that the check stops at the first thing it finds; the date is reported once the
    // plate is there.
    clearBox(d, QStringLiteral("DBEdit6"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Targa"));
    EXPECT_EQ(prompts.messages().size(), 1u);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("CC111CC"));
    prompts.clear();
    toTab(r, 3);
    // A change of tab runs the same kind of check as leaving the record. The refusal puts the page
    // back to 0 and keeps the frame that goes with tab 3 hidden, so no cost can be added to a
    // vehicle that has not passed.
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Data di immatricolazione"));
    EXPECT_EQ(r.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(r.frames[2]->isHidden());
    d.type(QStringLiteral("DBEdit6"), QStringLiteral("01/02/2024"));
    d.choose(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Gasolio"));
    // The same move as before, now with date and fuel given: the page stays on 3 and its frame is
    // shown.
    toTab(r, 3);
    EXPECT_EQ(r.PageControl1->currentIndex(), 3);
    EXPECT_FALSE(r.frames[2]->isHidden());
    // A cost added and deleted again leaves an empty total.
    modals.then([&](forms::Form& cost) {
      Driver c(&cost);
      c.type(QStringLiteral("DBEdit1"), QStringLiteral("90"));
      c.click(QStringLiteral("spdIndietro"));
      // The amount alone is not enough. The refused cost form stays open, and "Annulla" then has
      // to remove the cost without leaving an amount in the vehicle's total.
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Tipologia"));
      EXPECT_TRUE(cost.isVisible());
      // The answer is queued before the click, because the question is asked and answered inside
      // it.
      prompts.answerYes();
      c.click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("SpeedButton19"));
    EXPECT_EQ(form_DB->TableVettureCosti->recordCount(), 0);
    // With no cost left the total is null, not 0.
    EXPECT_TRUE(form_DB->TableVetture->fieldByName(QStringLiteral("TotaleCostoManutenzione")).isNull());
    // A deadline and a card, then "Annulla" removes the vehicle with them.
    modals.then([&](forms::Form& deadline) {
      Driver s(&deadline);
      // Description and date are both missing here, and the description is reported first; the
      // date follows at the next try.
      clearBox(s, QStringLiteral("DBEdit4"));
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
      s.type(QStringLiteral("DBEdit2"), QStringLiteral("Revisione"));
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Data di avviso della scadenza"));
      // A warning date in the past is accepted; the check asks for a date, not for a future one.
      s.type(QStringLiteral("DBEdit4"), QStringLiteral("01/01/2020"));
      s.click(QStringLiteral("spdIndietro"));
    });
    toTab(r, 1);
    d.click(QStringLiteral("spdInserisciDett"));
    modals.then([&](forms::Form& card) {
      Driver s(&card);
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Scheda"));
      s.type(QStringLiteral("DBEdit2"), QStringLiteral("Carta Q8"));
      s.click(QStringLiteral("spdIndietro"));
    });
    toTab(r, 2);
    d.click(QStringLiteral("SpeedButton4"));
    // Both rows are already stored while the new vehicle is still open, so "Annulla" has to delete
    // them from the archive along with the vehicle and cannot just drop unsaved input.
    EXPECT_EQ(count(QStringLiteral("VettureScadenze")), 1);
    EXPECT_EQ(count(QStringLiteral("VettureSchede")), 1);
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
  });
  Driver(list).click(QStringLiteral("spdInserisci"));
  // The one vehicle left is the fixture's.
  EXPECT_EQ(count(QStringLiteral("Vetture")), 1);
  EXPECT_EQ(count(QStringLiteral("VettureScadenze")), 0);
  EXPECT_EQ(count(QStringLiteral("VettureSchede")), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A cost's save stores its vehicle's totals with it: after a new cost left
// without saving once its save was refused, a cost saved, a change of it
// refused and left, and its delete, the vehicle's total is the sum of its
// cost rows, and the vehicle record asks nothing of a total on its way out.
// A vehicle's new cost typed while another workstation holds the archive
// past the busy wait: "Indietro" is refused; Yes to "Uscire senza
// salvare?" closes the cost form at once and the archive is as before
// "Aggiungi" (no cost, the vehicle's total as it was); No keeps it, and
// its save once the archive is free stores the cost once.
TEST_F(VehicleRecordTest, ANewCostLeftWhileTheArchiveIsHeldLeavesNoRowAndOneSavedLaterIsStoredOnce) {
  // The cost form refuses a cost without a type, so one must exist, and the requery brings it into
  // the form's choice.
  exec(QStringLiteral("INSERT INTO TipologiaCostiVetture (Descrizione) VALUES ('Tagliando')"));
  form_DB->TableTipologiaCostiVetture->requery();
  // The order of the passes matters. The first leaves nothing behind, so the second starts from
  // the same archive and can expect exactly one cost and a total of 70. The other way round, the
  // stored cost would still be there when the left one is counted.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
      toTab(r, 3);
      modals.then([&](forms::Form& cost) {
        Driver c(&cost);
        clearBox(c, QStringLiteral("DBEdit1"));
        c.type(QStringLiteral("DBEdit1"), QStringLiteral("70"));
        c.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Tagliando"));
        shelltest::SaveWhileHeld(cost, prompts, archive_->path(), leave);
      });
      d.click(QStringLiteral("SpeedButton19"));
      // Checked inside the record as well as in the archive afterwards: the grid's query must not
      // keep a row that was never stored, nor show the saved one twice.
      EXPECT_EQ(form_DB->TableVettureCosti->recordCount(), leave ? 0 : 1);
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(QStringLiteral("VettureCosti")), leave ? 0 : 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select TotaleCostoManutenzione from Vetture where Id = %1").arg(vehicle)),
                     leave ? 0 : 70);
  }
}

TEST_F(VehicleRecordTest, AVehiclesCostTotalFollowsItsRowsWhicheverWayTheCostIsLeft) {
  exec(QStringLiteral("INSERT INTO TipologiaCostiVetture (Descrizione) VALUES ('Tagliando')"));
  form_DB->TableTipologiaCostiVetture->requery();
  // One trigger for each event, because an amount of 90 arrives in two ways: as a new row and as a
  // change of the stored 70. Other amounts pass, so the same form can be refused and accepted in
  // one test.
  for (const char* event : {"UPDATE", "INSERT"})
    testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("nessun_costo_90_") + QString::fromLatin1(event),
                                    QStringLiteral("BEFORE %1 ON VettureCosti WHEN NEW.Importo = 90").arg(QString::fromLatin1(event)));
  // The tolerance is half a cent, enough for sums of floating-point amounts and too small to hide
  // a wrong cent.
  const auto totalMatchesRows = [&] {
    EXPECT_NEAR(number(QStringLiteral("select TotaleCostoManutenzione from Vetture where Id = %1").arg(vehicle)),
                number(QStringLiteral("select sum(Importo) from VettureCosti where Vettura_ID = %1").arg(vehicle)), 0.005);
  };
  // The cost form with an amount typed, its "Indietro" (refused for 90) and
  // Yes to leaving without saving.
  const auto costForm = [&](const char* amount) {
    // The amount is captured by value since it is a parameter of costForm, which returns before
    // the window opens. The rest are locals of the test and live until its end, so references to
    // them hold.
    modals.then([&, amount](forms::Form& cost) {
      Driver c(&cost);
      clearBox(c, QStringLiteral("DBEdit1"));
      c.type(QStringLiteral("DBEdit1"), QString::fromLatin1(amount));
      c.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Tagliando"));
      // Meant for 90, where the refused save asks whether to leave. An amount of 70 is stored and
      // the form closes without that question.
      prompts.answerYes();
      c.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(cost.isVisible());
    });
  };
  openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
    toTab(r, 3);
    // costForm only queues the script; the button clicked next opens the window. SpeedButton19
    // adds a cost, SpeedButton21 changes the current one and SpeedButton18 deletes it.
    costForm("90");  // refused, left: no row
    d.click(QStringLiteral("SpeedButton19"));
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("VettureCosti")), 0);
    EXPECT_EQ(form_DB->TableVettureCosti->recordCount(), 0);
    totalMatchesRows();
    costForm("70");  // stored with the total
    d.click(QStringLiteral("SpeedButton19"));
    EXPECT_EQ(count(QStringLiteral("VettureCosti")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select TotaleCostoManutenzione from Vetture")), 70);
    // The open record must hold the new total too, not just the stored row. If it kept the old
    // value, a later save of the record could write that back over the 70.
    EXPECT_DOUBLE_EQ(form_DB->TableVetture->fieldByName(QStringLiteral("TotaleCostoManutenzione")).asFloat(), 70);
    totalMatchesRows();
    costForm("90");  // a change refused and left: the stored cost stays
    d.click(QStringLiteral("SpeedButton21"));
    EXPECT_EQ(count(QStringLiteral("VettureCosti")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select Importo from VettureCosti")), 70);
    totalMatchesRows();
    // Earlier refusals have left messages. Without clearing them, the check after "Indietro" could
    // not show that leaving the record asks nothing.
    prompts.clear();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  });
  totalMatchesRows();
  // The record is opened again, so the delete starts from a cost and a total read from the
  // archive, not from what the first session held.
  openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
    toTab(r, 3);
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton18"));
    EXPECT_EQ(count(QStringLiteral("VettureCosti")), 0);
    totalMatchesRows();
    d.click(QStringLiteral("spdIndietro"));
  });
  totalMatchesRows();
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(VehicleRecordTest, AMakeNarrowsTheKindsAndDeleteClearsTheKindAndItsText) {
  openVehicle([&](fleet::TfrmVettureDettaglio&, Driver& d) {
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Fiat"));
    // Of the two kinds, Daily belongs to Iveco and Ducato to Fiat, so one is left.
    EXPECT_EQ(form_DB->TableVeicoli->recordCount(), 1);
    d.choose(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Ducato"));
    EXPECT_EQ(form_DB->TableVetture->fieldByName(QStringLiteral("VeicoloDesc")).asString(), QStringLiteral("Ducato"));
    // The kind is held in two fields, its id and a copy of its text. Delete must empty both, or
    // the vehicle would go on showing a kind it no longer refers to.
    d.key(QStringLiteral("DBLookupComboBox3"), Qt::Key_Delete);
    EXPECT_TRUE(form_DB->TableVetture->fieldByName(QStringLiteral("VeicoloDesc")).isNull());
    EXPECT_TRUE(form_DB->TableVetture->fieldByName(QStringLiteral("Veicolo_ID")).isNull());
    d.click(QStringLiteral("spdIndietro"));
  });
  // The filter sits on the shared query and not on the window, so it is taken off before the
  // second record is opened.
  form_DB->TableVeicoli->setFilter(QString());
  exec(QStringLiteral("INSERT INTO Modelli (Descrizione) VALUES ('D''Amico')"));
  form_DB->TableModelli->requery();
  openVehicle([&](fleet::TfrmVettureDettaglio&, Driver& d) {
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("D'Amico"));
    // The make goes into the filter as a quoted text, so its apostrophe must be doubled.
    // Undoubled, the text would end after the D and the rest would make the filter invalid.
    EXPECT_EQ(form_DB->TableVeicoli->filter(), QStringLiteral("Modello = 'D''Amico'"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(VehicleRecordTest, ARefuellingIsCalculatedDrawnFromItsTankAndCancelledWithoutATrace) {
  onRefuellings([&](fleet::TfrmVettureDettaglio&, Driver& d) {
    // "Annulla" of a new refuelling: no row, the tank as it was.
    chooseTank(QStringLiteral("Nord"));
    // Queued second because it opens second, after the tank choice.
    modals.then([&](forms::Form& fill) {
      Driver c(&fill);
      c.type(QStringLiteral("DBEdit4"), QStringLiteral("40"));
      prompts.answerYes();
      c.click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("SpeedButton15"));
    EXPECT_EQ(count(QStringLiteral("VettureCarburante")), 0);
    // The litres had been typed but not saved, so the tank must still hold 1000.5.
    EXPECT_DOUBLE_EQ(stock(), 1000.5);
    // A refuelling of 50 euro: 27.95 litres drawn from the tank.
    chooseTank(QStringLiteral("Nord"));
    modals.then([&](forms::Form& fill) {
      Driver c(&fill);
      // An empty amount gives the calculator nothing to divide by the price: it says so and fills
      // in no litres.
      clearBox(c, QStringLiteral("DBEdit1"));
      c.click(QStringLiteral("Button2"));
      EXPECT_EQ(prompts.lastText(),
                QStringLiteral("Attenzione Inserire l'importo prima di poter calcolare la quantità di litri!!! "));
      c.type(QStringLiteral("DBEdit1"), QStringLiteral("50"));
      c.click(QStringLiteral("Button2"));
      // 50 divided by the price of 1.789 is 27.9486, rounded to two decimals and shown with a
      // decimal comma.
      EXPECT_EQ(c.text(QStringLiteral("DBEdit4")), QStringLiteral("27,95"));
      c.type(QStringLiteral("DBEdit6"), QStringLiteral("120500"));
      forms::testkit::settle();
      EXPECT_TRUE(c.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/refuelling"))));
      c.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("SpeedButton15"));
    // 1000.5 less the 27.95 litres as rounded, not the 27.9486 of the division.
    EXPECT_DOUBLE_EQ(stock(), 972.55);
    EXPECT_EQ(stored(QStringLiteral("select Cisterna from VettureCarburante")).toString(), QStringLiteral("Nord"));
    // There is no earlier refuelling to subtract, so the difference is the whole reading of
    // 120500.
    EXPECT_EQ(number(QStringLiteral("select KmDifferenza from VettureCarburante")), 120500);
    EXPECT_EQ(d.text(QStringLiteral("DBText2")), QStringLiteral("50,00"));
    // The vehicle's fuel totals are stored with the refuelling.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select TotaleCarburante from Vetture where Id = %1").arg(vehicle)), 50);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select TotaleLitriCarburante from Vetture where Id = %1").arg(vehicle)),
                     27.95);
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/vehicle-carburante"))));
    // Deleted: the litres go back.
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton14"));
    EXPECT_DOUBLE_EQ(stock(), 1000.5);
    // As with the costs, a vehicle without refuellings has a null total and not 0.
    EXPECT_TRUE(stored(QStringLiteral("select TotaleCarburante from Vetture where Id = %1").arg(vehicle)).isNull());
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A price of 0 cannot be divided by, so the calculator must stop with its message and leave the
// litres already entered.
TEST_F(VehicleRecordTest, APriceOfZeroCalculatesNothing) {
  exec(QStringLiteral("UPDATE Carburanti SET Prezzo = 0"));
  exec(QStringLiteral("INSERT INTO VettureCarburante (Vettura_ID, Litri, Importo) VALUES (%1, 5, 50)").arg(vehicle));
  openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
    toTab(r, 4);
    modals.then([&](forms::Form& fill) {
      Driver c(&fill);
      c.click(QStringLiteral("Button2"));
      EXPECT_EQ(prompts.lastText(),
                QStringLiteral("Attenzione non è possibile calcolare il prezzo del carburante per il veicolo!!! "));
      // The stored 5 litres are still there; 50 divided by 0 has not replaced them.
      EXPECT_EQ(c.text(QStringLiteral("DBEdit4")), QStringLiteral("5"));
      c.click(QStringLiteral("spdIndietro"));
    });
    // Opens the stored refuelling for a change. Tanks have not been switched on in this test, and
    // one script is enough because no tank choice comes first.
    d.click(QStringLiteral("SpeedButton17"));
    d.click(QStringLiteral("spdIndietro"));
  });
}

TEST_F(VehicleRecordTest, TheRecordShowsItsOwnVehiclesRowsWhoeverPositionedIt) {
  const int other = insert(QStringLiteral("INSERT INTO Vetture (Targa, Modello) VALUES ('ZZ999ZZ', 'Zeta')"));
  exec(QStringLiteral(
           "INSERT INTO VettureScadenze (Vettura_ID, Descrizione, DataAvviso) VALUES (%1, 'Bollo', #1/1/2020#)")
           .arg(vehicle));
  exec(QStringLiteral("INSERT INTO VettureScadenze (Vettura_ID, Descrizione) VALUES (%1, 'Altro')").arg(other));
  form_DB->TableVetture->requery();
  // Puts the detail queries on the other vehicle's rows, as an earlier window might have left
  // them. The locate that follows moves TableVetture alone, so the record has to read its own rows
  // when it opens.
  fleet::ShowVehicleRows(other);
  // An opener that positions only TableVetture.
  ASSERT_TRUE(form_DB->TableVetture->locate(QStringLiteral("Id"), vehicle));
  modals.then([&](forms::Form& f) {
    auto& r = static_cast<fleet::TfrmVettureDettaglio&>(f);
    toTab(r, 1);
    EXPECT_EQ(form_DB->TableVettureScadenze->recordCount(), 1);
    // Each vehicle has exactly one deadline, so the count of 1 would be right for the wrong
    // vehicle too. The description tells them apart: "Bollo" here, "Altro" for the other.
    EXPECT_EQ(form_DB->TableVettureScadenze->fieldByName(QStringLiteral("Descrizione")).asString(),
              QStringLiteral("Bollo"));
    forms::testkit::settle();
    EXPECT_TRUE(Driver(&f).screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/vehicle-scadenze"))));
    r.close();
  });
  // Opened directly and not through the list, so nothing the list does on opening can put the
  // detail rows right.
  fleet::frmVettureDettaglio->showForEdit();
  modals.then([&](forms::Form& f) {
    forms::testkit::settle();
    EXPECT_TRUE(Driver(&f).screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/vehicle-generale"))));
    f.close();
  });
  fleet::frmVettureDettaglio->showForEdit();
}

TEST_F(VehicleRecordTest, ThePinIsStoredEncryptedAndShownMaskedUntilAsked) {
  openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
    toTab(r, 2);
    modals.then([&](forms::Form& card) {
      Driver c(&card);
      c.type(QStringLiteral("DBEdit2"), QStringLiteral("Carta Q8"));
      c.type(QStringLiteral("DBEdit4"), QStringLiteral("97531"));
      c.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("SpeedButton4"));
    // Four stars for a PIN of five digits: the grid does not give away its length.
    EXPECT_EQ(
        form_DB->TableVettureSchede->displayTextAt(0, form_DB->TableVettureSchede->fieldIndex(QStringLiteral("Pin"))),
        QStringLiteral("****"));
    modals.then([&](forms::Form& card) {
      auto* pin = Driver(&card).find<QLineEdit>(QStringLiteral("DBEdit4"));
      // The box holds the real PIN and hides it by its echo mode alone. The button changes that
      // mode and leaves the text as it is, so saving the masked card does not store stars.
      EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
      EXPECT_EQ(pin->text(), QStringLiteral("97531"));
      Driver(&card).click(QStringLiteral("btnMostraPin"));
      EXPECT_EQ(pin->echoMode(), QLineEdit::Normal);
      Driver(&card).click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("SpeedButton6"));
    d.click(QStringLiteral("spdIndietro"));
  });
  const QString kept = stored(QStringLiteral("select Pin from VettureSchede")).toString();
  EXPECT_TRUE(kept.startsWith(QStringLiteral("v1:")));
  // Closed before the file is read as raw bytes, since an open connection may still hold it or
  // have content not yet written there.
  archive_->connection().close();
  QFile file(archive_->path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains("97531"));
  EXPECT_FALSE(bytes.contains(QStringLiteral("97531").toUtf8()));
  // Looks for the PIN in two-byte characters, each digit followed by a zero byte. The length of 10
  // is given because the text would otherwise end at the first zero, after the 9. The literal is
  // split after every \0 because a digit such as 7 directly behind it would be read as part of the
  // octal escape.
  EXPECT_FALSE(
      bytes.contains(QByteArray("9\0"
                                "7\0"
                                "5\0"
                                "3\0"
                                "1\0",
                                10)));
}

}  // namespace
}  // namespace fleettest

namespace fleettest {
namespace {

// A refuelling added on a vehicle another workstation deleted while its
// record was open: refused at its post and told, no refuelling stored, the
// tank's stock as it was; and a tank renamed and another deleted elsewhere
// are offered as the archive holds them.
TEST_F(VehicleRecordTest, ARefuellingOfAVehicleDeletedElsewhereIsRefusedAndTheTankChoiceReadsTheArchive) {
  // The steps of onRefuellings are written out here because the second tank must be stored and
  // read before the record opens.
  useTanks(true);
  const int gone = insert(
      QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Ovest', 10, %1)").arg(fuel));
  form_DB->TableCisterne->requery();
  openVehicle([&](fleet::TfrmVettureDettaglio& r, Driver& d) {
    toTab(r, 4);
    // Runs after the record has opened, so this workstation's queries still hold the old tank
    // name, the deleted tank and the deleted vehicle. What the next windows show must come from
    // reading again.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("UPDATE Cisterne SET Descrizione = 'Nord Piazzale' WHERE Id = %1").arg(tank),
         QStringLiteral("DELETE FROM Cisterne WHERE Id = %1").arg(gone),
         QStringLiteral("DELETE FROM Vetture WHERE Id = %1").arg(vehicle)}));
    modals.then([&](forms::Form& choice) {
      Driver c(&choice);
      EXPECT_EQ(form_DB->TableCisterne->recordCount(), 1) << "the deleted tank is not offered";
      c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Nord Piazzale"));
      // The choice writes the tank's name into the new refuelling at once, before "Avanti" is
      // clicked.
      EXPECT_EQ(form_DB->TableVettureCarburante->fieldByName(QStringLiteral("Cisterna")).asString(),
                QStringLiteral("Nord Piazzale"));
      c.click(QStringLiteral("spdAvanti"));
    });
    // The new refuelling is stored by its save alone, which finds the
    // vehicle gone.
    modals.then([&](forms::Form& refuelling) {
      Driver(&refuelling).click(QStringLiteral("spdIndietro"));
      // The form closes although nothing was stored: with the vehicle gone, no correction by the
      // user could make the save succeed.
      EXPECT_FALSE(refuelling.isVisible());
    });
    d.click(QStringLiteral("SpeedButton15"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    // The record may have been closed together with the message; a click is made only if it is
    // still there.
    if (r.isVisible()) d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(count(QStringLiteral("VettureCarburante")), 0);
  EXPECT_DOUBLE_EQ(stock(), 1000.5);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A tank renamed on another workstation after it was chosen: the
// refuelling stores the name the archive holds when it is saved.
TEST_F(VehicleRecordTest, ARefuellingStoresTheTanksNameAsStoredWhenItIsSaved) {
  onRefuellings([&](fleet::TfrmVettureDettaglio&, Driver& d) {
    chooseTank(QStringLiteral("Nord"));
    modals.then([&](forms::Form& fill) {
      Driver c(&fill);
      c.type(QStringLiteral("DBEdit4"), QStringLiteral("20"));
      // By now the form already holds the name "Nord" from the choice. The save must therefore
      // look the tank up again by its id and not store the text it was given.
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
          archive_->connectionString(),
          {QStringLiteral("UPDATE Cisterne SET Descrizione = 'Nord Piazzale' WHERE Id = %1").arg(tank)}));
      c.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("SpeedButton15"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(stored(QStringLiteral("select Cisterna from VettureCarburante")).toString(), QStringLiteral("Nord Piazzale"));
  // The rename does not disturb the draw, which follows the tank's id: 1000.5 less 20.
  EXPECT_DOUBLE_EQ(stock(), 980.5);
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace fleettest
