// Delivery zones as the user keeps them: a new zone with postcode rows
// picked from the towns or typed, the checks of both records, "Annulla" on
// a new zone and on a new row, the small buttons of the postcode grid, the
// delete of a zone with its rows, screenshots.

#include "masterdata/Zones.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include "core/ProgramState.h"

#include <QDir>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// The tests queue one handler per window with modals.then, before the click that opens it, because
// a click on the list returns only once the windows it opened have closed. Handlers are used up in
// the order the windows appear, including windows opened from inside another handler.
class ZonesTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    // Two towns sharing a postcode and one without a postcode.
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Aaaborgo', '99901', 'BO')"));
    // The same postcode as Aaaborgo, so a lookup by postcode alone cannot tell which of the two
    // towns was picked.
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Aaacastello', '99901', 'BO')"));
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Aaadimora', Null, 'BO')"));
    // The towns went in by plain SQL, behind the back of this query, so it is read again before a
    // form uses it.
    form_DB->Table8->requery();
    for (archive::Query* q : {form_DB->TableZone, form_DB->TableZoneCap}) q->open();
    list = frmGrigliaZone.get();
  }
  // The name goes between quotes as it is, so it must not hold an apostrophe.
  int zoneId(const QString& name) {
    return stored(QStringLiteral("select Id from Zoner where Descrizione = '%1'").arg(name)).toInt();
  }
  // The postcode rows of a zone as "Cap/Comune" by Id.
  QStringList rowsOf(int zone) {
    // A query of its own reads what is stored and leaves the cursor of form_DB->TableZoneCap where
    // the form put it. Ordering by Id gives the order of entry, and a row without a postcode reads
    // "/Sant'Agata".
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select Cap, Comune from ZoneCap where Zona_Id = %1 order by Id").arg(zone));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
      rows << q.field(0).asString() + QStringLiteral("/") + q.field(1).asString();
    return rows;
  }
  // Writes the zone by SQL, without the forms and their checks. The placeholder for the postcode
  // occurs twice and both are filled by one arg call: zone 7 with "40100" gives (7, '40100',
  // 'Paese 40100'). The final requery makes the zone known to the list.
  void addZoneWithRows(const QString& name, const QStringList& caps) {
    exec(QStringLiteral("INSERT INTO Zoner (Descrizione) VALUES ('%1')").arg(name));
    const int id = zoneId(name);
    for (const QString& cap : caps)
      exec(QStringLiteral("INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, '%2', 'Paese %2')").arg(id).arg(cap));
    form_DB->TableZone->requery();
  }
  TfrmGrigliaZone* list = nullptr;
};

// The zone's handler starts first and is still running while the three row handlers run inside its
// clicks, so the record count and the stored rows cover the four windows together.
TEST_F(ZonesTest, NewZoneWithPostcodesPickedFromTheTownsAndTyped) {
  // The postcode of Milano is read from the form rather than fixed here. It is declared outside
  // the handlers because one of them fills it and the check of the stored rows needs it later.
  QString milan;
  modals.then([&](forms::Form& f) {
    auto& zone = static_cast<TfrmZoneDettaglio&>(f);
    Driver d(&f);
    EXPECT_TRUE(zone.spdAnnulla->isVisible());
    EXPECT_FALSE(zone.spdSalva->isVisible());
    // A new zone counts as modified before anything has been typed.
    EXPECT_TRUE(zone.modified);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit9")), QString());
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit9"));
    EXPECT_EQ(form_DB->TableZoneCap->recordCount(), 0);
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("Zona Nord"));
    // Each click opens a row window and comes back when its handler has closed it, so the count of
    // 3 also proves that the three rows were kept.
    for (int i = 0; i < 3; ++i) d.click(QStringLiteral("spdInserisciPiccolo"));
    EXPECT_EQ(form_DB->TableZoneCap->recordCount(), 3);
    d.click(QStringLiteral("spdIndietro"));
  });
  // First row: a town picked fills postcode and town.
  modals.then([&](forms::Form& f) {
    auto& row = static_cast<TfrmModificaZoneCap&>(f);
    Driver d(&f);
    EXPECT_TRUE(row.spdAnnulla->isVisible());
    EXPECT_EQ(row.DBLookupComboBox1->text(), QString());
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));
    // A failed ASSERT leaves only this handler, not the whole test.
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Milano")));
    milan = d.text(QStringLiteral("DBEdit2"));
    EXPECT_FALSE(milan.isEmpty());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Milano"));
    // Backspace empties the picker only.
    d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Backspace);
    EXPECT_EQ(row.DBLookupComboBox1->text(), QString());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Milano"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  // Second row: of two towns sharing a postcode, the one chosen is copied;
  // a town without a postcode changes nothing.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aaacastello")));
    EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox1")), QStringLiteral("Aaacastello"));
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aaadimora")));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("99901"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Aaacastello"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // Third row: a town typed without a postcode is accepted.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    // The apostrophe is deliberate: the name must come through the save unchanged, as the stored
    // rows are compared with it below.
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Sant'Agata"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  // This one click runs the four handlers queued above; what follows looks at the state after the
  // last window has closed.
  ASSERT_TRUE(Driver(list).click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.shown(), (QStringList{"frmZoneDettaglio", "frmModificaZoneCap", "frmModificaZoneCap",
                                          "frmModificaZoneCap"}));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
  const int id = zoneId(QStringLiteral("Zona Nord"));
  // Without a stored zone the comparison of its rows would mean nothing, so the test stops here.
  ASSERT_GT(id, 0);
  EXPECT_EQ(rowsOf(id), (QStringList{milan + QStringLiteral("/Milano"), QStringLiteral("99901/Aaacastello"),
                                      QStringLiteral("/Sant'Agata")}));
  // The windows are closed by now, and isVisible would be false for any child of a hidden window.
  // isVisibleTo tells whether the button itself was hidden again.
  EXPECT_FALSE(frmZoneDettaglio->spdAnnulla->isVisibleTo(frmZoneDettaglio));
  EXPECT_FALSE(frmModificaZoneCap->spdAnnulla->isVisibleTo(frmModificaZoneCap));

  // Reopened: the rows by postcode; a double click edits one, the small
  // delete button removes the current one at once.
  modals.then([&](forms::Form& f) {
    auto& zone = static_cast<TfrmZoneDettaglio&>(f);
    Driver d(&f);
    EXPECT_FALSE(zone.spdAnnulla->isVisible());
    EXPECT_EQ(form_DB->TableZoneCap->sqlText(), ZonePostcodesSql(id));
    ASSERT_EQ(form_DB->TableZoneCap->recordCount(), 3);
    EXPECT_EQ(form_DB->TableZoneCap->fieldByName(QStringLiteral("Comune")).asString(), QStringLiteral("Sant'Agata"));
    // By postcode: the row without one first.
    d.doubleClickCell(QStringLiteral("DBGrid1"), 2, 0);
    // Rows count from 0: the empty postcode is row 0, Milano's row 1 and 99901 row 2. The edit
    // changes the town and not the postcode, so the edited row is still row 2 and is the one
    // deleted.
    d.clickCell(QStringLiteral("DBGrid1"), 2, 0);
    d.click(QStringLiteral("spdEliminaPiccolo"));
    EXPECT_EQ(form_DB->TableZoneCap->recordCount(), 2);
    d.click(QStringLiteral("spdIndietro"));
  });
  // Queued second but run in the middle of the handler above, when its double click opens the row.
  modals.then([&](forms::Form& f) {
    auto& row = static_cast<TfrmModificaZoneCap&>(f);
    Driver d(&f);
    EXPECT_FALSE(row.spdAnnulla->isVisible());
    EXPECT_FALSE(row.modified);
    // The picker starts empty even for a town that was once chosen with it; the stored values show
    // in the two edit boxes.
    EXPECT_EQ(row.DBLookupComboBox1->text(), QString());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Aaacastello"));
    // With the whole text selected, typing replaces the old town instead of adding to it.
    row.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Aaaborgo"));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver l(list);
  l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
  ASSERT_TRUE(l.click(QStringLiteral("spdAvanti")));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
  // The row edited, then deleted (the grid stood on it again).
  EXPECT_EQ(rowsOf(id), (QStringList{milan + QStringLiteral("/Milano"), QStringLiteral("/Sant'Agata")}));
}

// Two row windows are opened from the new zone: the first is cancelled, the second saved, and then
// the zone itself is cancelled. The saved row must go with its zone.
TEST_F(ZonesTest, ChecksKeepTheRecordsOpenAndAnnullaDropsTheNewZoneWithItsRows) {
  // A zone that was there before shows that the cancel touches nothing but the new zone.
  addZoneWithRows(QStringLiteral("Zona Sud"), {QStringLiteral("80100")});
  const int before = count(QStringLiteral("ZoneCap"));
  modals.then([&](forms::Form& f) {
    auto& zone = static_cast<TfrmZoneDettaglio&>(f);
    Driver d(&f);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(zone.saveFailed);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit9"));
    // A postcode hangs from a stored zone: the zone is saved first.
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("Zona Nord"));
    d.click(QStringLiteral("spdInserisciPiccolo"));
    d.click(QStringLiteral("spdInserisciPiccolo"));
    // Two clicks, one row: the first window ended with "Annulla", the second was saved with a
    // postcode.
    EXPECT_EQ(form_DB->TableZoneCap->recordCount(), 1);
    // The new zone, its row and the list's question-free delete.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  modals.then([&](forms::Form& f) {
    auto& row = static_cast<TfrmModificaZoneCap&>(f);
    Driver d(&f);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Cap o il Comune"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(row.saveFailed);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));
    // Answers are queued before the click that asks, since the question is answered while the
    // click is still running. "No" keeps the row open, "Yes" drops it.
    prompts.answerNo();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_TRUE(f.isVisible());
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    // A postcode without a town is enough, just as a town without a postcode is in the test above;
    // the check refuses a row that has neither.
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("40100"));
    d.click(QStringLiteral("spdIndietro"));
  });
  ASSERT_TRUE(Driver(list).click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  // Three answers were queued: a "No" and a "Yes" for the row, a "Yes" for the zone. Both counts
  // at zero mean that questions and answers matched.
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(prompts.unused(), 0);
  EXPECT_EQ(count(QStringLiteral("Zoner")), 1);
  EXPECT_EQ(count(QStringLiteral("ZoneCap")), before);
  // The flag lives outside the forms, so it would outlast the cancelled zone if it were left on.
  EXPECT_FALSE(core::CancellingInsert);
  EXPECT_FALSE(frmZoneDettaglio->modified);
  EXPECT_EQ(form_DB->TableZone->fieldByName(QStringLiteral("Descrizione")).asString(), QStringLiteral("Zona Sud"));
  // Only the two "Annulla" questions were asked, not the delete one.
  for (const auto& m : prompts.messages())
    EXPECT_NE(m.text, QStringLiteral("Sei sicuro di voler eliminare il Record?"));
}

// Deleting a zone removes its postcode rows first and then the zone, so a refusal at the second
// step must also bring back what the first one removed.
TEST_F(ZonesTest, ADeleteTheArchiveRefusesKeepsTheZoneWithAllItsRows) {
  addZoneWithRows(QStringLiteral("Zona Est"), {QStringLiteral("40100"), QStringLiteral("40121")});
  const int east = zoneId(QStringLiteral("Zona Est"));
  // Set after the inserts and for Zoner alone: the delete of the postcode rows goes through and
  // the zone's own delete fails.
  archive_->refuseDeletes(QStringLiteral("Zoner"), QStringLiteral("zona bloccata"));
  Driver l(list);
  l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  // The row's own delete failed after its postcode rows went: both stay.
  EXPECT_EQ(count(QStringLiteral("Zoner")), 1);
  EXPECT_EQ(rowsOf(east).size(), 2);
  // A transaction left open would take in whatever is written next.
  EXPECT_FALSE(form_DB->Connessione->inTransaction());
  // Two messages: the question before the delete and the report of its failure, which carries the
  // archive's own text.
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("zona bloccata"))) << prompts.lastText().toStdString();
  EXPECT_EQ(form_DB->TableZone->fieldByName(QStringLiteral("Id")).asInteger(), east);
}

TEST_F(ZonesTest, DeletingAZoneTakesItsPostcodeRowsOnly) {
  // The postcode 40100 stands twice in this zone and once in the other, so a delete that went by
  // postcode instead of by zone would show.
  addZoneWithRows(QStringLiteral("Zona Est"), {QStringLiteral("40100"), QStringLiteral("40100"),
                                               QStringLiteral("40121"), QStringLiteral("40141")});
  addZoneWithRows(QStringLiteral("Zona Ovest"), {QStringLiteral("40100")});
  const int east = zoneId(QStringLiteral("Zona Est"));
  const int west = zoneId(QStringLiteral("Zona Ovest"));
  Driver l(list);
  l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
  prompts.answerNo();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il Record?"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  // After "No" the four rows are still there, the two equal ones included.
  EXPECT_EQ(rowsOf(east).size(), 4);

  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("Zoner")), 1);
  EXPECT_TRUE(rowsOf(east).isEmpty());
  // This row has the same postcode and town as two deleted ones; it differs from them by its zone.
  EXPECT_EQ(rowsOf(west), QStringList{"40100/Paese 40100"});
  EXPECT_EQ(form_DB->TableZone->fieldByName(QStringLiteral("Id")).asInteger(), west);

  // The list opens nothing on a double click, and the small buttons do
  // nothing on a zone without rows.
  l.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
  EXPECT_TRUE(modals.shown().isEmpty());
  // Removed by SQL while no zone window is open, so the next one opens on an empty grid.
  exec(QStringLiteral("DELETE FROM ZoneCap"));
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(form_DB->TableZoneCap->recordCount(), 0);
    // Without a current row both buttons must come back at once. No handler is queued for a row
    // window, and the list of windows shown below holds the zone alone.
    d.click(QStringLiteral("spdEliminaPiccolo"));
    d.click(QStringLiteral("spdModificaPiccolo"));
    d.click(QStringLiteral("spdIndietro"));
  });
  l.click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(modals.shown(), QStringList{"frmZoneDettaglio"});
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(ZonesTest, ScreenshotsOfTheZoneRecordAndThePostcodeRow) {
  addZoneWithRows(QStringLiteral("Centro storico"),
                  {QStringLiteral("40121"), QStringLiteral("40122"), QStringLiteral("40123"), QStringLiteral("40124")});
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    // Makes the second row current, 40122, which is the one the edit button opens after the
    // picture is taken.
    d.clickCell(QStringLiteral("DBGrid1"), 1, 1);
    d.focus(QStringLiteral("DBEdit9"));
    // Lets the click and the change of focus take effect before the window is captured.
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("zones/zone-record"))));
    d.click(QStringLiteral("spdModificaPiccolo"));
    d.click(QStringLiteral("spdIndietro"));
  });
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Bologna"));
    d.focus(QStringLiteral("DBEdit1"));
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("zones/zone-postcode"))));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver l(list);
  forms::testkit::settle();
  // The list is captured before the click below, which then runs both handlers and takes the other
  // two pictures.
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("zones/zone-list"))));
  l.click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shelltest
