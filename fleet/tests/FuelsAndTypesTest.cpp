// The fuel, refuelling-point and vehicle type lists and records as a user
// works them: checks of a new row and "Annulla", the municipality of a
// refuelling point, the filters, the text copies carried into vehicles and
// costs, the entries of the main window and of the menu of type tables.

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "fleet/FleetWindows.h"
#include "fleet/Fuels.h"
#include "fleet/TankStock.h"
#include "fleet/VehicleTypes.h"
#include "fleet/tests/FleetFixture.h"
#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"

using forms::testkit::Driver;

namespace fleettest {
namespace {

// Works the code-table windows with scripted typing and clicks, then reads the archive by SQL to
// see what was stored. A record opens modally from within a click on its list, so a test first
// hands its steps to modals.then() or openRecord and the steps run while that click is still
// waiting. FuelsAndTypesTest starts from the fixture's archive as it is. VehicleTypesTest adds a
// make, a kind, vehicles and a cost whose copied descriptions are stale on purpose, so that a save
// which carries the text shows. The check of leftOpen() at the end of most tests catches a script
// that left its window open.
class FuelsAndTypesTest : public FleetTest {};

// Opens a new record in five lists and tries to leave it empty. spdIndietro must refuse with the
// record's own message and keep the window open; spdAnnulla must then close it once the question
// is answered with yes.
TEST_F(FuelsAndTypesTest, ANewRowNeedsItsDescriptionAndAnnullaLeavesNoRow) {
  struct Case {
    MasterListForm* (*list)();
    const char* table;
    const char* message;
    const char* caption;
  };
  // Messages and captions are compared exactly: the last caption has a capital E in "Errore",
  // unlike the other four.
  const Case cases[] = {
      {[]() -> MasterListForm* { return fleet::frmGrigliaCarburanti.get(); }, "Carburanti", "Attenzione la descrizione",
       "Messaggio di errore"},
      {[]() -> MasterListForm* { return fleet::frmGrigliaRifornimenti.get(); }, "Rifornimenti",
       "Attenzione la denominazione del rifornimento", "Messaggio di errore"},
      {[]() -> MasterListForm* { return fleet::frmModelli.get(); }, "Modelli", "Attenzione manca la Descrizione",
       "Messaggio di errore"},
      {[]() -> MasterListForm* { return fleet::frmVeicoli.get(); }, "Veicoli", "Attenzione manca la Descrizione",
       "Messaggio di errore"},
      {[]() -> MasterListForm* { return fleet::frmGrigliaTipologiaCostiVetture.get(); }, "TipologiaCostiVetture",
       "Attenzione manca la Descrizione", "Messaggio di Errore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    prompts.clear();
    // The rows the archive comes with (the usual fuels) stay as they are.
    const int before = count(QString::fromLatin1(c.table));
    // Handed over before the click on spdInserisci below, since that click does not return until
    // the record has closed.
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      // Nothing is stored before the save.
      EXPECT_EQ(count(QString::fromLatin1(c.table)), before);
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.message));
      EXPECT_EQ(prompts.lastCaption(), QString::fromLatin1(c.caption));
      EXPECT_TRUE(f.isVisible());
      // Cancelling a new row asks first; without this yes the record would have no answer to close
      // on.
      prompts.answerYes();
      d.click(QStringLiteral("spdAnnulla"));
      EXPECT_FALSE(f.isVisible());
    });
    Driver(c.list()).click(QStringLiteral("spdInserisci"));
    // Compared with the count taken before the record opened, so neither the refused save nor the
    // cancel may leave a row behind.
    EXPECT_EQ(count(QString::fromLatin1(c.table)), before);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// With the description filled in, the price is the next thing asked for. An empty price is
// refused, while 0 would pass.
TEST_F(FuelsAndTypesTest, AFuelNeedsItsPriceAfterItsDescription) {
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    // A new fuel starts at price 0, which passes.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("0,00"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Biodiesel"));
    // Qt sends no textEdited for a change made by code, so the next line sets modified by hand
    // instead of relying on the box to do it.
    qobject_cast<QLineEdit*>(d.find(QStringLiteral("DBEdit2")))->clear();
    static_cast<MasterRecordForm&>(f).modified = true;
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Prezzo"));
    // The comma is the decimal sign in the box. The value must reach the table as 1.789, third
    // decimal included, although a new price is shown with two.
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("1,789"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver(fleet::frmGrigliaCarburanti.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_DOUBLE_EQ(number(QStringLiteral("select Prezzo from Carburanti where Descrizione = 'Biodiesel'")), 1.789);
}

// Follows one station through choosing a town, filtering the list by it and clearing it. The town
// has an apostrophe in its name so that the quoting in the filter is put to the test as well.
TEST_F(FuelsAndTypesTest, AStationTakesTheTownsNameAndIdAndDeleteClearsBoth) {
  exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Borgo d''Aria', '67100', 'AQ')"));
  const int town = int(archive_->connection().lastIdentity());
  // Read again so that the town just inserted by SQL is there to be chosen in the record.
  form_DB->Table8->requery();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Q8 Statale"));
    d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Borgo d'Aria"));
    // The choice sets the id in the current row at once, before anything is saved.
    EXPECT_EQ(form_DB->TableRifornimenti->fieldByName(QStringLiteral("Comune_ID")).asInteger(), town);
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver l(fleet::frmGrigliaRifornimenti.get());
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(stored(QStringLiteral("select Comune from Rifornimenti")).toString(), QStringLiteral("Borgo d'Aria"));
  EXPECT_EQ(stored(QStringLiteral("select Comune_ID from Rifornimenti")).toInt(), town);
  // Two rows for the filter to drop: Q8 Nord fits by name but not by town, Eni by town but not by
  // name.
  exec(QStringLiteral("INSERT INTO Rifornimenti (Descrizione, Comune) VALUES ('Q8 Nord', 'Roma')"));
  exec(QStringLiteral("INSERT INTO Rifornimenti (Descrizione, Comune) VALUES ('Eni', 'Borgo d''Aria')"));
  form_DB->TableRifornimenti->requery();
  // Name and town together, apostrophes doubled; "*" alone adds nothing.
  l.type(QStringLiteral("Edit1"), QStringLiteral("Q8"));
  l.type(QStringLiteral("Edit2"), QStringLiteral("Borgo d'"));
  EXPECT_EQ(form_DB->TableRifornimenti->filter(),
            QStringLiteral("Descrizione like 'Q8*' and Comune like 'Borgo d''*'"));
  // Of the three stations only Q8 Statale meets both conditions.
  EXPECT_EQ(form_DB->TableRifornimenti->recordCount(), 1);
  // type() would add to the "Q8" already in the box, so the whole text is replaced with setText().
  qobject_cast<QLineEdit*>(l.find(QStringLiteral("Edit1")))->setText(QStringLiteral("*"));
  // Only the town still filters, which leaves Q8 Statale and Eni.
  EXPECT_EQ(form_DB->TableRifornimenti->recordCount(), 2);
  // The first station's town cleared with Delete: name and id go.
  qobject_cast<QLineEdit*>(l.find(QStringLiteral("Edit1")))->setText(QStringLiteral("Q8 S"));
  // With "Q8 S" as the name and the town filter still on, Q8 Statale is the one row left, so
  // spdAvanti opens that record.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Delete);
    d.click(QStringLiteral("spdIndietro"));
  });
  l.click(QStringLiteral("spdAvanti"));
  // Both columns must be NULL, not an empty text or a zero id.
  EXPECT_TRUE(stored(QStringLiteral("select Comune from Rifornimenti where Descrizione = 'Q8 Statale'")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("select Comune_ID from Rifornimenti where Descrizione = 'Q8 Statale'")).isNull());
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Adds one kind of the make Iveco, two vehicles of that kind and one cost. The copies in
// VeicoloDesc and TipologiaCosto say 'vecchio', which matches no description, so a test can tell a
// copy that was rewritten from one left alone.
class VehicleTypesTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    make = insert(QStringLiteral("INSERT INTO Modelli (Descrizione) VALUES ('Iveco')"));
    insert(QStringLiteral("INSERT INTO Modelli (Descrizione) VALUES ('Fiat')"));
    // The kind holds its make as text, not as an id, so renaming the make has to change this row
    // too.
    kind = insert(QStringLiteral("INSERT INTO Veicoli (Descrizione, Modello) VALUES ('Daily', 'Iveco')"));
    costType = insert(
        QStringLiteral("INSERT INTO TipologiaCostiVetture (Descrizione, Straordinaria) VALUES ('Tagliando', false)"));
    for (const char* plate : {"AB123CD", "EF456GH"})
      insert(QStringLiteral(
                 "INSERT INTO Vetture (Targa, Modello, Veicolo_ID, VeicoloDesc) VALUES ('%1', 'Iveco', %2, 'vecchio')")
                 .arg(QLatin1String(plate))
                 .arg(kind));
    insert(QStringLiteral("INSERT INTO VettureCosti (Vettura_ID, TipologiaCosto_id, TipologiaCosto, Importo) VALUES "
                          "(1, %1, 'vecchio', 90)")
               .arg(costType));
    // FleetTest::SetUp() opened these queries before the rows above existed.
    for (archive::Query* q :
         {form_DB->TableModelli, form_DB->TableVeicoli, form_DB->TableTipologiaCostiVetture, form_DB->TableVetture})
      q->requery();
  }
  // The description copies of the vehicles in Id order, so first() is AB123CD. A query of its own
  // reads them from the archive, which shows what was stored whatever the shared TableVetture
  // holds at the time.
  QStringList vehicleKinds() {
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select VeicoloDesc from Vetture order by Id"));
    q.open();
    QStringList texts;
    for (; !q.eof(); q.next()) texts << q.field(0).asString();
    return texts;
  }
  int make = 0;
  int kind = 0;
  int costType = 0;
};

// Saves the same kind four times and sets the copies back to 'vecchio' between the saves. The
// first three saves touch the description or the make and must rewrite the copies; the last
// touches neither and must leave them.
TEST_F(VehicleTypesTest, AKindsTypedDescriptionOrMakeReachesEveryVehicle) {
  fleet::TfrmVeicoli* list = fleet::frmVeicoli.get();
  // Typed in the description.
  openRecord<fleet::TfrmVeicoliDettaglio>(list, 0, [](fleet::TfrmVeicoliDettaglio&, Driver& d) {
    // type() appends, so "Daily" becomes "Daily Maxi".
    d.type(QStringLiteral("DBEdit2"), QStringLiteral(" Maxi"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(vehicleKinds(), QStringList({QStringLiteral("Daily Maxi"), QStringLiteral("Daily Maxi")}));
  // A right click in the description counts as typing in it.
  exec(QStringLiteral("UPDATE Vetture SET VeicoloDesc = 'vecchio'"));
  openRecord<fleet::TfrmVeicoliDettaglio>(list, 0, [](fleet::TfrmVeicoliDettaglio& r, Driver& d) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // sendEvent() delivers the press before it returns, so the flag can be checked on the next
    // line.
    QApplication::sendEvent(r.DBEdit2, &press);
    EXPECT_TRUE(r.descriptionTyped);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(vehicleKinds().first(), QStringLiteral("Daily Maxi"));
  // The make alone changed with the keyboard runs it too.
  exec(QStringLiteral("UPDATE Vetture SET VeicoloDesc = 'vecchio'"));
  openRecord<fleet::TfrmVeicoliDettaglio>(list, 0, [](fleet::TfrmVeicoliDettaglio&, Driver& d) {
    // Moves the box from Iveco to another make and leaves the description as it is.
    d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Down);
    d.click(QStringLiteral("spdIndietro"));
  });
  // The copy holds the description without the make, so the expected text is the same although the
  // make is what changed.
  EXPECT_EQ(vehicleKinds().first(), QStringLiteral("Daily Maxi"));
  // Nothing typed: nothing carried.
  exec(QStringLiteral("UPDATE Vetture SET VeicoloDesc = 'vecchio'"));
  openRecord<fleet::TfrmVeicoliDettaglio>(list, 0, [](fleet::TfrmVeicoliDettaglio& r, Driver& d) {
    // Gives spdIndietro a change to save while descriptionTyped stays false, which separates
    // saving the kind from carrying its text.
    r.modified = true;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(vehicleKinds().first(), QStringLiteral("vecchio"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Adds a kind with its make through the record, then narrows the list with both filter boxes.
TEST_F(VehicleTypesTest, KindsAreFilteredByDescriptionAndMakeAndAddedWithTheirMake) {
  fleet::TfrmVeicoli* list = fleet::frmVeicoli.get();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Ducato"));
    d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Fiat"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver l(list);
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(stored(QStringLiteral("select Modello from Veicoli where Descrizione = 'Ducato'")).toString(),
            QStringLiteral("Fiat"));
  l.type(QStringLiteral("Edit1"), QStringLiteral("D"));
  // "D" alone fits Daily and Ducato. The make decides: Daily belongs to Iveco, so only Ducato is
  // left.
  l.type(QStringLiteral("Edit4"), QStringLiteral("Fi"));
  EXPECT_EQ(list->query().filter(), QStringLiteral("Descrizione like 'D*' and Modello like 'Fi*'"));
  EXPECT_EQ(list->query().recordCount(), 1);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Only the tick is changed here, yet the cost's 'vecchio' must turn into 'Tagliando'. A cost type
// carries its description on such a save, where a kind does so only after its description or make
// was touched.
TEST_F(VehicleTypesTest, ACostTypesSaveAlwaysReachesTheCostsAndItsTickIsSaved) {
  openRecord<fleet::TfrmTipologiaCostiVettureDettaglio>(fleet::frmGrigliaTipologiaCostiVetture.get(), 0,
                                                        [](fleet::TfrmTipologiaCostiVettureDettaglio& r, Driver& d) {
                                                          // Opening the record must not count as a change;
                                                          // only the click on the tick box does.
                                                          EXPECT_FALSE(r.modified);
                                                          d.click(QStringLiteral("DBCheckBox2"));
                                                          EXPECT_TRUE(r.modified);
                                                          d.click(QStringLiteral("spdIndietro"));
                                                        });
  EXPECT_TRUE(stored(QStringLiteral("select Straordinaria from TipologiaCostiVetture")).toBool());
  EXPECT_EQ(stored(QStringLiteral("select TipologiaCosto from VettureCosti")).toString(), QStringLiteral("Tagliando"));
}

// The vehicles and the kind are found by the old text 'Iveco', the only link to the make they are
// given in SetUp().
TEST_F(VehicleTypesTest, AMakesRenameReachesVehiclesAndKinds) {
  // The makes list has no title sort: "Iveco" was stored first.
  openRecord<fleet::TfrmModelliDett>(fleet::frmModelli.get(), 0, [](fleet::TfrmModelliDett&, Driver& d) {
    d.type(QStringLiteral("DBEdit2"), QStringLiteral(" Trucks"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // Both vehicles of SetUp() must have the new text.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Vetture where Modello = 'Iveco Trucks'")).toInt(), 2);
  EXPECT_EQ(stored(QStringLiteral("select Modello from Veicoli")).toString(), QStringLiteral("Iveco Trucks"));
}

// Makes the update of the vehicles fail by dropping the column it writes, then checks that the
// kind's own new description was not stored either.
TEST_F(VehicleTypesTest, TheRenameStatementsRunInTheTransactionOfTheirPost) {
  // The kinds' copies cannot be written: the description stays as stored.
  exec(QStringLiteral("ALTER TABLE Vetture DROP COLUMN VeicoloDesc"));
  openRecord<fleet::TfrmVeicoliDettaglio>(fleet::frmVeicoli.get(), 0, [&](fleet::TfrmVeicoliDettaglio& r, Driver& d) {
    d.type(QStringLiteral("DBEdit2"), QStringLiteral(" Maxi"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(r.saveFailed);
    // Still set, because the vehicles do not have the new text; another save would try to carry it
    // again.
    EXPECT_TRUE(r.descriptionTyped);
    // The typed text stays in the box after the failed save, so the user does not lose it.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("Daily Maxi"));
    // The change is given up by hand, so that close() finds nothing left to save.
    r.modified = false;
    r.close();
  });
  // The archive still says "Daily" while the box said "Daily Maxi": the post was undone together
  // with the failed update.
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from Veicoli")).toString(), QStringLiteral("Daily"));
}

// Opens six windows by name and checks their captions, then reaches two of them again through the
// buttons of the type tables menu.
TEST_F(VehicleTypesTest, TheWindowsOpenFromTheirEntriesAndTheKindsListIsShown) {
  // Has to come before OpenWindow(), which is given only a name.
  fleet::RegisterWindows();
  struct Entry {
    const char* name;
    const char* caption;
  };
  const Entry entries[] = {{"frmGrigliaCisterne", "Cisterne"},
                           {"frmGrigliaCarburanti", "Carburanti"},
                           {"frmGrigliaRifornimenti", "Rifornimenti"},
                           {"frmModelli", "Marche"},
                           {"frmVeicoli", "Tipo Veicoli"},
                           {"frmGrigliaTipologiaCostiVetture", "Tipo Costi per Vetture"}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    // Each window needs its own script, queued before it opens. Without the click on spdIndietro
    // the modal call below would not come back.
    modals.then([&](forms::Form& f) {
      EXPECT_EQ(f.caption(), QString::fromLatin1(e.caption));
      if (f.objectName() == u"frmVeicoli") {
        forms::testkit::settle();
        EXPECT_TRUE(Driver(&f).screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/vehicle-kinds"))));
      }
      Driver(&f).click(QStringLiteral("spdIndietro"));
    });
    shell::OpenWindow(shell::WindowName(e.name), shell::ShowMode::Modal);
    // back() on an empty list is undefined in Qt, so the test stops here if no window was shown.
    ASSERT_FALSE(modals.shown().isEmpty());
    EXPECT_EQ(modals.shown().back(), QString::fromLatin1(e.name));
  }
  // The menu of type tables reaches the two lists kept here.
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
  frmArchivioTipologie->btnVeicoliClick();
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
  frmArchivioTipologie->btnTipoCostiVettureClick();
  // The six windows of the loop come first, so shown() holds eight names here and mid(6) gives the
  // two opened from the menu, in click order.
  EXPECT_EQ(modals.shown().mid(modals.shown().size() - 2),
            QStringList({QStringLiteral("frmVeicoli"), QStringLiteral("frmGrigliaTipologiaCostiVetture")}));
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace fleettest
