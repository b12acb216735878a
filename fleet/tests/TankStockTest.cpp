// The stock of a tank moved by its loads through the tank record and the
// load form as a user works them: by difference on save, at once on delete,
// all or nothing when the archive refuses part of it; the tank list's
// delete with its loads, the invoice of a load, screenshots.

#include <QDate>
#include <QTabWidget>

#include "fleet/Fuels.h"
#include "fleet/TankStock.h"
#include "fleet/Tanks.h"
#include "fleet/tests/FleetFixture.h"
#include "testsupport/TestSupport.h"

using forms::testkit::Driver;

namespace fleettest {
namespace {

class TankStockTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    fuel = insert(QStringLiteral("INSERT INTO Carburanti (Descrizione, Prezzo) VALUES ('Gasolio', 1.789)"));
    tank = insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID, Note) VALUES "
                                 "('Cisterna Nord', 1000, %1, 'piazzale')")
                      .arg(fuel));
    form_DB->TableCarburanti->requery();
    form_DB->TableCisterne->requery();
    list = frmGrigliaCisterne();
  }
  static fleet::TfrmGrigliaCisterne* frmGrigliaCisterne() { return fleet::frmGrigliaCisterne.get(); }
  double stock() { return number(QStringLiteral("select Litri from Cisterne where Id = %1").arg(tank)); }
  double loadLitres(int id) { return number(QStringLiteral("select Litri from CisterneCarico where ID = %1").arg(id)); }
  int addLoad(double litres) {
    return insert(
        QStringLiteral("INSERT INTO CisterneCarico (Cisterna_ID, Data, Litri, Importo) VALUES (%1, #3/5/2026#, %2, 0)")
            .arg(tank)
            .arg(litres));
  }
  // The tank record opened from the list on its "Carichi" tab; the script
  // works it inside its modal loop.
  template <typename Script>
  void onLoadsTab(Script script) {
    modals.then([this, script](forms::Form& f) {
      auto& record = static_cast<fleet::TfrmCisterneDettaglio&>(f);
      Driver d(&f);
      record.PageControl1->setCurrentIndex(1);
      script(record, d);
      d.click(QStringLiteral("spdIndietro"));
    });
    Driver l(list);
    l.clickCell(QStringLiteral("DBGrid1"), 0, 0);
    l.click(QStringLiteral("spdAvanti"));
  }
  // The load form's script: type the litres and leave with "Indietro".
  static std::function<void(forms::Form&)> typeLitres(const QString& litres) {
    return [litres](forms::Form& f) {
      Driver d(&f);
      d.find<QWidget>(QStringLiteral("DBEdit2"))->setFocus();
      qobject_cast<QLineEdit*>(d.find(QStringLiteral("DBEdit2")))->selectAll();
      d.type(QStringLiteral("DBEdit2"), litres);
      d.click(QStringLiteral("spdIndietro"));
    };
  }
  int fuel = 0;
  int tank = 0;
  fleet::TfrmGrigliaCisterne* list = nullptr;
};

TEST_F(TankStockTest, LoadsMoveTheStockByTheirChangeAndTheirDeleteAtOnce) {
  onLoadsTab([&](fleet::TfrmCisterneDettaglio&, Driver& d) {
    // A new load of 500: stored with 0 litres while its form is open.
    modals.then([&](forms::Form& f) {
      EXPECT_EQ(stock(), 1000);
      EXPECT_TRUE(Driver(&f).find<QWidget>(QStringLiteral("spdAnnulla"))->isVisible());
      typeLitres(QStringLiteral("500"))(f);
    });
    d.click(QStringLiteral("spdInserisciDett"));
    EXPECT_EQ(stock(), 1500);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit5")), QStringLiteral("1500"));
    // Changed to 300.
    modals.then(typeLitres(QStringLiteral("300")));
    d.click(QStringLiteral("spdModificaDett"));
    EXPECT_EQ(stock(), 1300);
    // Deleted: the stock is lowered at once, before any save of the tank.
    d.click(QStringLiteral("spdEliminaDett"));
    EXPECT_EQ(stock(), 1000);
    EXPECT_EQ(count(QStringLiteral("CisterneCarico")), 0);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit5")), QStringLiteral("1000"));
  });
  EXPECT_EQ(stock(), 1000);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(TankStockTest, AnUnchangedLoadLeavesTheTankRowAndAStockMayGoBelowZero) {
  addLoad(300);
  exec(QStringLiteral("UPDATE Cisterne SET Litri = 100 WHERE Id = %1").arg(tank));
  form_DB->TableCisterne->requery();
  fleet::ShowLoadsOf(tank);
  // Lowered past zero: nothing prevents it.
  fleet::DeleteTankLoad(*form_DB->TableCisterneCarico, *form_DB->TableCisterne);
  EXPECT_EQ(stock(), -200);
  EXPECT_EQ(form_DB->TableCisterne->fieldByName(QStringLiteral("Litri")).asFloat(), -200);
  // A load saved with its litres as stored does not touch the tank: the
  // tank's stock cannot even be written any more.
  const int load = addLoad(50);
  fleet::ShowLoadsOf(tank);
  exec(QStringLiteral("ALTER TABLE Cisterne DROP COLUMN Litri"));
  form_DB->TableCisterneCarico->edit();
  form_DB->TableCisterneCarico->fieldByName(QStringLiteral("Importo")).setAsFloat(120);
  EXPECT_TRUE(fleet::SaveTankLoad(*form_DB->TableCisterneCarico, *form_DB->TableCisterne));
  EXPECT_EQ(number(QStringLiteral("select Importo from CisterneCarico where ID = %1").arg(load)), 120);
  EXPECT_TRUE(prompts.messages().empty());
}

// Another workstation changes the load's litres (and the stock with them)
// while this one shows the load as it was; this one's save of another field
// leaves the stock as the stored litres say.
TEST_F(TankStockTest, AStaleLoadSavedAfterAnotherWorkstationsChangeMovesTheStockByWhatIsStored) {
  const int load = addLoad(300);
  fleet::ShowLoadsOf(tank);
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
      archive_->connectionString(),
      {QStringLiteral("UPDATE CisterneCarico SET Litri = 400 WHERE ID = %1").arg(load),
       QStringLiteral("UPDATE Cisterne SET Litri = Litri + 100 WHERE Id = %1").arg(tank)}));
  form_DB->TableCisterneCarico->edit();
  form_DB->TableCisterneCarico->fieldByName(QStringLiteral("Importo")).setAsFloat(120);
  EXPECT_TRUE(fleet::SaveTankLoad(*form_DB->TableCisterneCarico, *form_DB->TableCisterne));
  EXPECT_EQ(loadLitres(load), 400);
  EXPECT_EQ(stock(), 1100);
  fleet::DeleteTankLoad(*form_DB->TableCisterneCarico, *form_DB->TableCisterne);
  EXPECT_EQ(stock(), 700);
}

TEST_F(TankStockTest, ARefusedStockUpdateLeavesTheLoadAsStoredBefore) {
  const int load = addLoad(200);
  fleet::ShowLoadsOf(tank);
  // The stock cannot be written: the tank's litres are gone from its table.
  exec(QStringLiteral("ALTER TABLE Cisterne DROP COLUMN Litri"));
  modals.then([&](forms::Form& f) {
    auto& form = static_cast<fleet::TfrmModificaCisterneRighe&>(f);
    typeLitres(QStringLiteral("500"))(f);
    // Told why, kept open with the user's input.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(form.saveFailed);
    EXPECT_EQ(Driver(&f).text(QStringLiteral("DBEdit2")), QStringLiteral("500"));
    form.modified = false;
    f.close();
  });
  // The refused save on the way out offers to leave without it: No stays.
  prompts.answerNo();
  fleet::frmModificaCisterneRighe->showForEdit();
  EXPECT_EQ(loadLitres(load), 200);
  ASSERT_GE(prompts.messages().size(), 2u);
  EXPECT_TRUE(prompts.messages()[0].text.startsWith(QStringLiteral("Il record non è stato salvato")))
      << prompts.messages()[0].text.toStdString();
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?")));
}

TEST_F(TankStockTest, TheListDeletesATankWithItsLoadsOrNothing) {
  addLoad(100);
  addLoad(200);
  const int other =
      insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Zeta', 5, 1)"));
  insert(QStringLiteral("INSERT INTO CisterneCarico (Cisterna_ID, Litri) VALUES (%1, 7)").arg(other));
  insert(QStringLiteral("INSERT INTO VettureCarburante (Cisterna_ID, Cisterna, Litri) VALUES (%1, 'Cisterna Nord', 30)")
             .arg(tank));
  form_DB->TableCisterne->requery();
  Driver l(list);
  // A refuelling drawn from it keeps it, naming the use, with no question.
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Impossibile eliminare la cisterna: è ancora in uso in rifornimenti dei veicoli (1)."));
  EXPECT_EQ(count(QStringLiteral("Cisterne")), 2);
  EXPECT_EQ(count(QStringLiteral("CisterneCarico")), 3);
  exec(QStringLiteral("UPDATE VettureCarburante SET Cisterna_ID = Null"));
  // "No" keeps everything.
  prompts.answerNo();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la cisterna?"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(count(QStringLiteral("Cisterne")), 2);
  // Yes: the tank and its loads go; the other tank and the refuelling's text stay.
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("Cisterne")), 1);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from CisterneCarico where Cisterna_ID = %1").arg(tank)).toInt(), 0);
  EXPECT_EQ(count(QStringLiteral("CisterneCarico")), 1);
  EXPECT_EQ(stored(QStringLiteral("select Cisterna from VettureCarburante")).toString(),
            QStringLiteral("Cisterna Nord"));
  // The loads of the other cannot be deleted: that tank stays whole.
  exec(QStringLiteral("DROP TABLE CisterneCarico"));
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from Cisterne")).toString(), QStringLiteral("Zeta"));
  EXPECT_EQ(form_DB->TableCisterne->recordCount(), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
}  // namespace fleettest

namespace fleettest {
namespace {

// Another workstation deletes the tank (with its loads, as its list does)
// while this one has it open: the load typed for it is refused and told,
// and what is typed in the tank record next is refused too; no other tank
// takes the input, no stock moves.
class DeletedTankTest : public TankStockTest {
 protected:
  void deleteElsewhere(int id) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("DELETE FROM CisterneCarico WHERE Cisterna_ID = %1").arg(id),
         QStringLiteral("DELETE FROM Cisterne WHERE Id = %1").arg(id)}));
  }
  void SetUp() override {
    TankStockTest::SetUp();
    // "Sud", read first by the list; "Nord" the tank the list lands on after it.
    other = tank;
    tank = insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Cisterna Est', "
                                 "50, %1)")
                      .arg(fuel));
    form_DB->TableCisterne->requery();
  }
  int other = 0;
};

TEST_F(DeletedTankTest, ALoadTypedForATankDeletedElsewhereIsToldAndNothingLandsOnAnotherTank) {
  for (const bool loadAddedBefore : {true, false}) {
    SCOPED_TRACE(loadAddedBefore ? "load added, then the tank deleted" : "tank deleted, then a load added");
    onLoadsTab([&](fleet::TfrmCisterneDettaglio& record, Driver& d) {
      ASSERT_EQ(d.text(QStringLiteral("DBEdit9")), QStringLiteral("Cisterna Est"));
      // The new load is stored by its save alone, which finds the tank gone.
      if (!loadAddedBefore) deleteElsewhere(tank);
      modals.then([&](forms::Form& load) {
        Driver ld(&load);
        ld.type(QStringLiteral("DBEdit2"), QStringLiteral("70"));
        if (loadAddedBefore) deleteElsewhere(tank);
        ld.click(QStringLiteral("spdIndietro"));
        EXPECT_FALSE(load.isVisible());
      });
      d.click(QStringLiteral("spdInserisciDett"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
      // The record is not moved onto another tank: it is told and closed, or
      // its next save is.
      if (record.isVisible()) {
        record.PageControl1->setCurrentIndex(0);
        d.type(QStringLiteral("DBEdit6"), QStringLiteral("per Est"));
      }
    });
    EXPECT_EQ(count(QStringLiteral("CisterneCarico")), 0);
    EXPECT_EQ(count(QStringLiteral("Cisterne")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select Litri from Cisterne where Id = %1").arg(other)), 1000);
    EXPECT_EQ(stored(QStringLiteral("select Note from Cisterne where Id = %1").arg(other)).toString(),
              QStringLiteral("piazzale"));
    EXPECT_EQ(modals.leftOpen(), 0);
    tank = insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Cisterna Est', "
                                 "50, %1)")
                      .arg(fuel));
    form_DB->TableCisterne->requery();
  }
}

// The shared routine that shows a re-read row: a row deleted elsewhere is
// told and its record window closed, and the query never put in edit on
// another row for it.
TEST_F(DeletedTankTest, ReadingAgainATankDeletedElsewhereNeverStandsOnAnotherTank) {
  archive::Query& tanks = *form_DB->TableCisterne;
  onLoadsTab([&](fleet::TfrmCisterneDettaglio& record, Driver&) {
    ASSERT_EQ(tanks.fieldByName(QStringLiteral("Id")).asInteger(), tank);
    tanks.edit();
    deleteElsewhere(tank);
    fleet::ShowStoredStock(tanks, tank);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    EXPECT_FALSE(record.isVisible());
    EXPECT_EQ(tanks.state(), archive::DataSetState::Browse);
  });
  EXPECT_EQ(tanks.recordCount(), 1);
  EXPECT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(stored(QStringLiteral("select Note from Cisterne where Id = %1").arg(other)).toString(),
            QStringLiteral("piazzale"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace fleettest
