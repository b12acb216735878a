// The returns-run editor from the customer's "Dist. Resi": the save checks
// in order with the first tab brought back, the print after a failed save,
// "Annulla" of a new run, the shipments the search offers and the two ways
// of adding that never give a shipment a second row, the removal; and the
// rules under a refusing trigger, which leave the archive as before.

#include "runs/ReturnsRunEditor.h"
#include "runs/ReturnsRunRules.h"
#include "runs/tests/DocumentsFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <QLineEdit>
#include <utility>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;
using runs::TfrmModificaDistintaResi;

namespace runstest {
namespace {

// Each test opens the customer's record, goes to its returns-run page and opens the editor from
// there, so the editor works on the same shared tables as in the program. The shipments cover the
// cases the rules tell apart: an open return, an open pick-up order, a closed return and another
// customer's return.
class ReturnsRunEditorTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    form_DB->TablePersonale->open();
    // Dates in the SQL are month first: #3/5/2026# is 5 March, which the run's description shows
    // as 05/03/2026.
    exec(QStringLiteral("INSERT INTO DistinteResi (Cliente_id, Codice, Data, DataConsegna, Chiusa, Storico) VALUES "
                        "(%1, 'R1', #3/5/2026#, #3/6/2026#, false, false)")
             .arg(customer));
    run = lastId("DistinteResi");
    const int b = addBordereau(QStringLiteral("B1"));
    returned = addShipment(b, QStringLiteral("S1"));
    // There is no WHERE because S1 is the only shipment so far. Moved below the later inserts,
    // this would turn the pick-up order and the others into returns with the same amounts.
    exec(QStringLiteral("UPDATE Spedizioni SET Reso = true, Colli = 2, Peso = 10.5, ImportoContrassegno = 30"));
    // A pick-up order without bordereau, a closed return, another customer's.
    pickup = addShipment(0, QStringLiteral("P1"));
    // P1 is offered because it is a pick-up order, not a return. It adds one parcel to a run's
    // totals.
    exec(QStringLiteral("UPDATE Spedizioni SET OrdineRitiro = true, Colli = 1 WHERE Id = %1").arg(pickup));
    closed = addShipment(b, QStringLiteral("S2"), {}, true);
    exec(QStringLiteral("UPDATE Spedizioni SET Reso = true WHERE Id = %1").arg(closed));
    const int stranger = addCustomer({}, QStringLiteral("Altro Srl"));
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, Reso, Chiusa) VALUES (%1, 'S3', true, false)")
             .arg(stranger));
    // Kept to check that the other customer's shipment gets no row on the run.
    foreign = lastId("Spedizioni");
  }
  // Runs the script inside the editor. The default button opens the stored run, while
  // "SpeedButton23" starts a new one. The record is closed afterwards, so checks made after this
  // call see what was left in the archive.
  template <typename Script>
  void editRun(Script script, const char* button = "SpeedButton24") {
    openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
      record.PageControl1->setCurrentIndex(contacts::kPageDistinteResi);
      // The handler has to be queued before the click, because the click is what opens the editor
      // that the handler drives.
      modals.then([&](forms::Form& f) {
        Driver e(&f);
        script(static_cast<TfrmModificaDistintaResi&>(f), e);
        // A script may end with the editor still open; it is then abandoned, so only what was
        // already stored remains.
        if (f.isVisible()) f.abandon();
      });
      d.click(QString::fromLatin1(button));
      record.close();
    });
  }
  // Counts instead of testing for presence, so that a second row for the same shipment shows up as
  // 2.
  int rowsOf(int shipment) {
    return count(QStringLiteral("DistinteResi_Righe where Distinta_id = %1 and Spedizione_id = %2").arg(run).arg(shipment));
  }
  // The search dialog: the codes it offers, then every row chosen.
  QStringList chooseAll(TfrmModificaDistintaResi& editor) {
    QStringList offered;
    modals.then([&offered](forms::Form& f) {
      archive::Query& q = *form_DB->TableCercaSpedizioni;
      // The loop reads the dialog's own query before anything is chosen, so it lists what was
      // offered, not what was added.
      for (q.first(); !q.eof(); q.next()) offered << q.fieldByName(QStringLiteral("CodiceSpedizione")).asString();
      Driver d(&f);
      d.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("Selezionatuttiirecord1"));
      d.click(QStringLiteral("spdAvanti"));
    });
    editor.SpeedButton14->click();
    // Sorted so that the expected lists don't depend on the order of the search. An empty offer
    // comes back as an empty list.
    offered.sort();
    return offered;
  }
  int run = 0, returned = 0, pickup = 0, closed = 0, foreign = 0;
};

// Another workstation puts the pick-up order on the run, this one works
// its totals out (a code not found), the other takes it off again, and this
// one saves a note: the run is stored with the totals of its rows as the
// save finds them, not those the window worked out in between.
TEST_F(ReturnsRunEditorTest, TheTotalsSavedAreThoseOfTheRowsAsTheSaveFindsThem) {
  // The row is inserted directly, without the rules, so the totals checked later can only come
  // from the editor.
  exec(QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (%1, %2)").arg(run).arg(returned));
  const QString other = archive_->connectionString();
  editRun(
      [&](TfrmModificaDistintaResi& editor, Driver& e) {
        ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
            other, {QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (%1, %2)")
                        .arg(run)
                        .arg(pickup)}));
        editor.PageControl1->setCurrentIndex(1);
        // A code that matches no shipment adds no row but still makes the window work out its
        // totals again, which now include the other workstation's row.
        e.type(QStringLiteral("Edit1"), QStringLiteral("NESSUNA"));
        e.key(QStringLiteral("Edit1"), Qt::Key_Return);
        // S1 has 2 parcels and P1 has 1, so the window now shows 3.
        EXPECT_EQ(form_DB->TableDistinteResiTestata->fieldByName(QStringLiteral("TotaleColli")).asInteger(), 3);
        // Only the row goes; nothing tells this window, whose 3 parcels are now out of date.
        ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
            other, {QStringLiteral("DELETE FROM DistinteResi_Righe WHERE Spedizione_id = %1").arg(pickup)}));
        editor.PageControl1->setCurrentIndex(0);
        e.type(QStringLiteral("DBEdit9"), QStringLiteral("nota"));
        e.click(QStringLiteral("spdIndietro"));
        EXPECT_FALSE(editor.isVisible());
      });
  EXPECT_EQ(stored(QStringLiteral("select Note from DistinteResi where Id = %1").arg(run)).toString(), QStringLiteral("nota"));
  // Only S1 is left on the run, so 2 parcels are stored and not the 3 the window still had when
  // the note was typed.
  EXPECT_EQ(stored(QStringLiteral("select TotaleColli from DistinteResi where Id = %1").arg(run)).toInt(), 2);
}

// Three returns put on the stored run by code and by the search,
// "Indietro"; the run opened again, the pick-up order removed by "Elimina",
// "Indietro"; the run's shipments closed: each time the archive holds the
// run's totals of its rows as they now stand.
TEST_F(ReturnsRunEditorTest, TheRowsAddedAndRemovedInTheEditorStoreTheRunsTotals) {
  // S4 is a return without a bordereau. Its 12.40 gives the totals a decimal part, so rounding to
  // whole amounts would show.
  const int third = addShipment(0, QStringLiteral("S4"));
  exec(QStringLiteral("UPDATE Spedizioni SET Reso = true, Colli = 1, Peso = 1, ImportoContrassegno = 12.40 WHERE Id = %1")
           .arg(third));
  // Reads the stored run, not the editor's query, and joins parcels, weight and cash on delivery
  // with bars.
  const auto totals = [this] {
    return testsupport::StoredFields(*form_DB->Connessione, QStringLiteral("DistinteResi"), run,
                                     {QStringLiteral("TotaleColli"), QStringLiteral("TotaleChili"),
                                      QStringLiteral("TotaleContrassegni")});
  };
  // Both ways of adding must end in the same stored totals, so one body checks them in turn.
  for (const bool bySearch : {false, true}) {
    SCOPED_TRACE(bySearch ? "by the search" : "by code");
    editRun([&](TfrmModificaDistintaResi& editor, Driver& e) {
      editor.PageControl1->setCurrentIndex(1);
      if (bySearch) {
        // S2 is closed and S3 belongs to another customer, so neither is offered.
        EXPECT_EQ(chooseAll(editor), (QStringList{QStringLiteral("P1"), QStringLiteral("S1"), QStringLiteral("S4")}));
      } else {
        for (const char* code : {"S1", "P1", "S4"}) {
          e.type(QStringLiteral("Edit1"), QString::fromLatin1(code));
          e.key(QStringLiteral("Edit1"), Qt::Key_Return);
        }
      }
      EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 3);
      e.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(editor.isVisible());
    });
    // Parcels 2 + 1 + 1 = 4, weight 10.5 + 1 = 11.5, cash 30 + 12.40 = 42.4; P1 adds only its
    // parcel.
    EXPECT_EQ(totals(), "4|11.5|42.4");
    editRun([&](TfrmModificaDistintaResi& editor, Driver& e) {
      editor.PageControl1->setCurrentIndex(1);
      // "Elimina" works on the current row, so the cursor has to be put on the pick-up order
      // first.
      ASSERT_TRUE(form_DB->TableSpedizioni->locate(QStringLiteral("Id"), pickup));
      prompts.answerYes();
      e.click(QStringLiteral("SpeedButton13"));
      e.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(editor.isVisible());
    });
    // Taking P1 off lowers the parcels from 4 to 3 and leaves weight and cash as they were.
    EXPECT_EQ(totals(), "3|11.5|42.4");
    // The closing of the run's shipments keeps them.
    openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
      record.PageControl1->setCurrentIndex(contacts::kPageDistinteResi);
      prompts.answerYes();
      d.triggerMenu(QStringLiteral("PopupMenu6"), QStringLiteral("ChiudilespedizioniperlaDistinta1"));
      record.close();
    });
    // The three are S1 and S4, closed with the run, and S2, closed from the start. P1 is no longer
    // on the run and stays open.
    EXPECT_EQ(count(QStringLiteral("Spedizioni where Chiusa = true")), 3);
    EXPECT_EQ(totals(), "3|11.5|42.4");
    // The second pass needs the same start: no rows on the run, no last-run mark and the shipments
    // open again, or the search would not offer them. S2 stays closed so that it is still left
    // out.
    exec(QStringLiteral("DELETE FROM DistinteResi_Righe"));
    exec(QStringLiteral("UPDATE Spedizioni SET DistintaReso_Id = Null, Chiusa = false WHERE Id <> %1").arg(closed));
  }
}

TEST_F(ReturnsRunEditorTest, SaveChecksInOrderBringTheFirstTabBack) {
  editRun([&](TfrmModificaDistintaResi& editor, Driver& e) {
    // Opening the editor must not count as a change by itself.
    EXPECT_FALSE(editor.modified);
    editor.DBEdit1->clear();
    // The code was cleared from the test and not typed, so the change is flagged by hand to make
    // the tab switch try to save.
    editor.modified = true;
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(e.focused(), QStringLiteral("DBEdit1"));
    // With the code filled in, the first check passes and the next missing field is reached.
    e.type(QStringLiteral("DBEdit1"), QStringLiteral("R9"));
    editor.DBEdit4->clear();
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Data consegna"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(e.focused(), QStringLiteral("DBEdit4"));
    // "Indietro" after a failed save keeps the form open.
    e.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(editor.isVisible());
    // Typed day first, as the editor shows dates, unlike the month-first dates in the SQL.
    e.type(QStringLiteral("DBEdit4"), QStringLiteral("07/03/2026"));
    e.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(editor.isVisible());
  });
  // No WHERE is needed: the archive holds a single run.
  EXPECT_EQ(stored(QStringLiteral("select Codice from DistinteResi")).toString(), QStringLiteral("R9"));
}

TEST_F(ReturnsRunEditorTest, StampaWithTheDateMissingTellsAndPrintsNothing) {
  std::vector<int> printed;
  editRun([&](TfrmModificaDistintaResi& editor, Driver& e) {
    // Stands in for the printing and notes the report number, so an empty list means the print
    // step was not reached.
    editor.PrintHandoff = [&] { printed.push_back(core::ReportNumber); };
    editor.DBEdit3->clear();
    editor.modified = true;
    e.click(QStringLiteral("spdStampa"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Data"));
  });
  EXPECT_TRUE(printed.empty());
}

TEST_F(ReturnsRunEditorTest, AnnullaOfANewRunAsksOnceAndLeavesNothing) {
  // The stored run is removed first, so the count of 0 at the end proves that the new run itself
  // is gone.
  exec(QStringLiteral("DELETE FROM DistinteResi"));
  editRun(
      [&](TfrmModificaDistintaResi& editor, Driver& e) {
        EXPECT_TRUE(editor.spdAnnulla->isVisible());
        editor.PageControl1->setCurrentIndex(1);
        e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
        e.key(QStringLiteral("Edit1"), Qt::Key_Return);
        // The new run has a row before it is cancelled, so "Annulla" has both a row and a
        // shipment's mark to undo.
        EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 1);
        prompts.answerYes();
        e.click(QStringLiteral("spdAnnulla"));
        EXPECT_FALSE(editor.isVisible());
      },
      "SpeedButton23");
  EXPECT_EQ(count(QStringLiteral("DistinteResi")), 0);
  EXPECT_EQ(count(QStringLiteral("DistinteResi_Righe")), 0);
  // The shipment must not keep pointing to a run that no longer exists.
  EXPECT_TRUE(stored(QStringLiteral("select DistintaReso_Id from Spedizioni where Id = %1").arg(returned)).isNull());
  // The one message is the question itself: adding the code gave no message and leaving asked
  // nothing more.
  EXPECT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
}

TEST_F(ReturnsRunEditorTest, TheSearchOffersOnlyTheCustomersOpenReturnsAndNeitherWayAddsASecondRow) {
  editRun([&](TfrmModificaDistintaResi& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    // The text in this box does not narrow the search, which still offers S1. It would hide S1 in
    // the run's list if it were still applied after the addition.
    e.type(QStringLiteral("Edit2"), QStringLiteral("P"));
    EXPECT_EQ(chooseAll(editor), (QStringList{QStringLiteral("P1"), QStringLiteral("S1")}));
    // Shown unfiltered after the addition.
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 2);
    // 2 parcels of S1 and 1 of P1, with the totals already in the editor before any save.
    EXPECT_EQ(editor.query().fieldByName(QStringLiteral("TotaleColli")).asInteger(), 3);
    EXPECT_DOUBLE_EQ(editor.query().fieldByName(QStringLiteral("TotaleContrassegni")).asFloat(), 30.0);
    // The run's own shipments are offered no more, by code neither: one
    // stays one row. A code the search does not offer says why.
    EXPECT_EQ(chooseAll(editor), QStringList());
    // Each code is refused for a different reason, and only X9 matches no shipment at all.
    for (const auto& [code, refusal] :
         {std::pair{"S1", "Attenzione la spedizione S1 è già nella distinta"},
          std::pair{"S2", "Attenzione la spedizione S2 è chiusa"},
          std::pair{"S3", "Attenzione la spedizione S3 è di un altro cliente"},
          std::pair{"X9", "Attenzione il codice non risulta in archivio!!!"}}) {
      e.type(QStringLiteral("Edit1"), QString::fromLatin1(code));
      e.key(QStringLiteral("Edit1"), Qt::Key_Return);
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(refusal)) << code;
      // The box is emptied after a refusal too, so the next code does not join the refused one.
      EXPECT_EQ(editor.Edit1->text(), QString());
    }
    EXPECT_EQ(rowsOf(returned), 1);
    EXPECT_TRUE(e.screenshot(forms::testkit::screenshotPath(QStringLiteral("runs/frmModificaDistintaResi_Spedizioni"))));
    prompts.answerYes();
    form_DB->TableSpedizioni->locate(QStringLiteral("Id"), returned);
    e.click(QStringLiteral("SpeedButton13"));
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 1);
    // Only the pick-up order's parcel is left after S1 is removed.
    EXPECT_EQ(editor.query().fieldByName(QStringLiteral("TotaleColli")).asInteger(), 1);
    editor.PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(e.screenshot(forms::testkit::screenshotPath(QStringLiteral("runs/frmModificaDistintaResi"))));
  });
  // The script leaves the editor open, so it is abandoned without a save. The removal is in the
  // archive all the same, because row changes are stored at once.
  EXPECT_EQ(rowsOf(returned), 0);
  EXPECT_EQ(rowsOf(closed) + rowsOf(foreign), 0);
  EXPECT_TRUE(stored(QStringLiteral("select DistintaReso_Id from Spedizioni where Id = %1").arg(returned)).isNull());
  // P1 stays on the run, and its mark carries the run's date, day first, and its code.
  EXPECT_EQ(stored(QStringLiteral("select DescrizioneUltimaDistintaReso from Spedizioni where Id = %1").arg(pickup))
                .toString(),
            QStringLiteral("05/03/2026 - Codice:R1"));
  // Removing a shipment from the run deletes its row, not the shipment: S1, P1, S2 and S3 are all
  // still there.
  EXPECT_EQ(count(QStringLiteral("Spedizioni")), 4);
}

TEST(ReturnsRunRules, ARefusedLastStatementLeavesTheArchiveAsBefore) {
  testsupport::TempArchive db;
  archive::Connection& c = db.connection();
  c.execute(QStringLiteral("INSERT INTO DistinteResi (Cliente_id, Codice, Data) VALUES (1, 'R1', #3/5/2026#)"));
  c.execute(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, Reso, Chiusa) VALUES (1, 'S1', true, false)"));
  c.execute(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice, Reso, Chiusa) VALUES (1, 'S2', true, false)"));
  // Gives "rows|marked shipments". count(DistintaReso_Id) skips nulls, so a row without its mark,
  // or a mark without its row, changes one of the two numbers.
  const auto state = [&c] {
    return testsupport::StoredValue(c, QStringLiteral("select count(*) from DistinteResi_Righe")).toString() + u'|' +
           testsupport::StoredValue(c, QStringLiteral("select count(DistintaReso_Id) from Spedizioni")).toString();
  };
  // A run without rows has null totals, not zeros.
  EXPECT_TRUE(runs::ComputeReturnsRunTotals(c, 1).colli.isNull());
  // Only updates of S2 are refused, so in a selection of both shipments S1 can be written before
  // the failure, and that part has to be undone too.
  testsupport::AddRefusingTrigger(db.path(), QStringLiteral("marca"),
                                  QStringLiteral("BEFORE UPDATE ON Spedizioni WHEN NEW.Codice = 'S2'"));
  const QString before = state();
  EXPECT_ANY_THROW(runs::AddSelectionToReturnsRun(c, 1, {1, 2}));
  EXPECT_EQ(state(), before);
  EXPECT_ANY_THROW(runs::AddCodeToReturnsRun(c, 1, QStringLiteral("S2")));
  EXPECT_EQ(state(), before);
  // S1 alone passes under the same trigger, which shows that the failures above came from S2.
  EXPECT_EQ(runs::AddCodeToReturnsRun(c, 1, QStringLiteral("S1")).id, 1);
  EXPECT_EQ(state(), QStringLiteral("1|1"));
  // This one refuses clearing the mark, so the removal fails when it tries to free the shipment,
  // and the row has to come back.
  testsupport::AddRefusingTrigger(db.path(), QStringLiteral("libera"),
                                  QStringLiteral("BEFORE UPDATE ON Spedizioni WHEN NEW.DistintaReso_Id IS NULL"));
  EXPECT_ANY_THROW(runs::RemoveReturnsRunRow(c, 1, 1));
  EXPECT_EQ(state(), QStringLiteral("1|1"));
}

// The run deleted on another workstation (its rows with it) while its
// shipments are open here: a return added by the search or by code is
// refused and told, the editor closes, no row is stored for the run and no
// shipment names it as its last returns run.
TEST_F(ReturnsRunEditorTest, AReturnAddedToARunDeletedElsewhereIsToldAndNoRowIsStored) {
  for (const bool bySearch : {true, false}) {
    SCOPED_TRACE(bySearch ? "by the search" : "by code");
    editRun([&](TfrmModificaDistintaResi& editor, Driver& e) {
      editor.PageControl1->setCurrentIndex(1);
      // The deletion comes after the shipments' tab is open, so the editor still believes that its
      // run exists.
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
          archive_->connectionString(),
          {QStringLiteral("DELETE FROM DistinteResi_Righe WHERE Distinta_id = %1").arg(run),
           QStringLiteral("DELETE FROM DistinteResi WHERE Id = %1").arg(run)}));
      if (bySearch) {
        chooseAll(editor);
      } else {
        e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
        e.key(QStringLiteral("Edit1"), Qt::Key_Return);
      }
      EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
      EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(QStringLiteral("DistinteResi_Righe")), 0);
    // Null and 0 both count as no returns run.
    EXPECT_EQ(count(QStringLiteral("Spedizioni where DistintaReso_Id is not null and DistintaReso_Id <> 0")), 0);
    // The run is put back under its old Id, since the second pass opens it again and its SQL still
    // uses that number.
    exec(QStringLiteral("INSERT INTO DistinteResi (Id, Cliente_id, Codice, Data, DataConsegna, Chiusa, Storico) VALUES "
                        "(%1, %2, 'R1', #3/5/2026#, #3/6/2026#, false, false)")
             .arg(run)
             .arg(customer));
  }
}

}  // namespace
}  // namespace runstest
