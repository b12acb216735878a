/*
 * Checks the chart of accounts, a tree of classes, groupings and accounts, by clicking through its
 * list and record forms and then counting the rows left in the archive. The fixture seeds one
 * small chart, and the expected counts follow from it. Deletes act on the row a list's query
 * stands on, so tests locate a row first, then queue the answer to the question, then click. Forms
 * that open modally are driven by scripts queued with modals.then before the click that opens
 * them.
 */
#include "AccountingFixture.h"

#include "accounting/ChartCascades.h"
#include "accounting/ChartOfAccounts.h"
#include "core/ProgramState.h"
#include "masterdata/AccountsPick.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using accountingtest::AccountingTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

// The seeded chart has 2 classes, 3 groupings and 8 accounts. A count in a test is one of these
// totals less or plus what the test removed or added, so a new seed row shifts them all.
class ChartTest : public AccountingTest {
 protected:
  // Class "Costi" with groupings "Servizi" and "Merci", three accounts each,
  // and a cash-book movement booked to the first account.
  void SetUp() override {
    AccountingTest::SetUp();
    exec(u"insert into ContabilitaClassi (Id, Descrizione) values (1, 'Costi')"_s);
    exec(u"insert into ContabilitaClassi (Id, Descrizione) values (2, 'Ricavi')"_s);
    exec(u"insert into ContabilitaRaggruppamenti (Id, Classe_ID, Descrizione) values (10, 1, 'Servizi')"_s);
    exec(u"insert into ContabilitaRaggruppamenti (Id, Classe_ID, Descrizione) values (11, 1, 'Merci')"_s);
    exec(u"insert into ContabilitaRaggruppamenti (Id, Classe_ID, Descrizione) values (12, 2, 'Vendite')"_s);
    // The id runs on across both groupings: 100 to 102 fall under 10, and 103 to 105 under 11.
    // Tests name 100 and 102 directly.
    int id = 100;
    for (int grouping : {10, 11})
      for (int n = 0; n < 3; ++n, ++id)
        exec(u"insert into ContabilitaConti (Id, Raggruppamento_ID, Descrizione) values (%1, %2, 'Conto %1')"_s.arg(id).arg(
            grouping));
    exec(u"insert into ContabilitaConti (Id, Raggruppamento_ID, Descrizione) values (200, 12, 'Trasporti')"_s);
    // No grouping has Id 0, so this account hangs outside the tree and survives every cascade.
    exec(u"insert into ContabilitaConti (Id, Raggruppamento_ID, Descrizione) values (201, 0, 'Senza gruppo')"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, ContabilitaConti_ID, Storico) values (1, #01/15/2026#, 'x', 100, false)"_s);
    // The rows went in by SQL, so the queries behind the forms are read again before a test
    // locates a row in them.
    requeryAll();
  }
};

TEST_F(ChartTest, AClassGroupingOrAccountThatTheCashBookUsesStays) {
  // Account 100, of grouping "Servizi" of class "Costi", has a movement.
  const auto refused = [&](forms::Form& list) {
    // Clearing first ensures that the text checked below comes from this click and not from the
    // previous list's refusal.
    prompts.clear();
    // With yes as the answer, rows that stay were kept by the refusal and not by a declined
    // question.
    prompts.answerYes();
    Driver(&list).click(u"spdElimina"_s);
    EXPECT_TRUE(prompts.lastText().startsWith(u"Impossibile eliminare "_s)) << prompts.lastText().toStdString();
    // The single movement on account 100 must be found from each level: directly for the account,
    // through grouping 10, and through class 1.
    EXPECT_TRUE(prompts.lastText().contains(u"movimenti di prima nota (1)"_s)) << prompts.lastText().toStdString();
    EXPECT_EQ(count(u"ContabilitaClassi"_s), 2);
    EXPECT_EQ(count(u"ContabilitaRaggruppamenti"_s), 3);
    EXPECT_EQ(count(u"ContabilitaConti"_s), 8);
  };
  frmGrigliaContabilitaClassi->showModeless();
  ASSERT_TRUE(form_DB->TableContabilitaClassi->locate(u"Id"_s, 1));
  refused(*frmGrigliaContabilitaClassi);
  frmGrigliaContabilitaRaggruppamenti->showModeless();
  ASSERT_TRUE(form_DB->TableContabilitaCercaRaggruppamenti->locate(u"Id"_s, 10));
  refused(*frmGrigliaContabilitaRaggruppamenti);
  frmGrigliaContabilitaConti->showModeless();
  ASSERT_TRUE(form_DB->TableContabilitaCercaConti->locate(u"ID"_s, 100));
  refused(*frmGrigliaContabilitaConti);
  // An unused grouping of the same class goes with its accounts.
  ASSERT_TRUE(form_DB->TableContabilitaCercaRaggruppamenti->locate(u"Id"_s, 11));
  prompts.answerYes();
  Driver(frmGrigliaContabilitaRaggruppamenti.get()).click(u"spdElimina"_s);
  // Grouping 11 takes accounts 103 to 105 with it: 3 - 1 = 2 groupings and 8 - 3 = 5 accounts.
  EXPECT_EQ(count(u"ContabilitaRaggruppamenti"_s), 2);
  EXPECT_EQ(count(u"ContabilitaConti"_s), 5);
}

TEST_F(ChartTest, DeletingAClassTakesItsGroupingsAndTheirAccounts) {
  TfrmGrigliaContabilitaClassi& list = *frmGrigliaContabilitaClassi;
  list.showModeless();
  ASSERT_TRUE(form_DB->TableContabilitaClassi->locate(u"Id"_s, 2));
  prompts.answerYes();
  Driver(&list).click(u"spdElimina"_s);
  EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler eliminare la Classe ?"_s);
  // Class 2 holds grouping 12, which holds account 200, so one row goes from each table: 2 to 1, 3
  // to 2 and 8 to 7.
  EXPECT_EQ(count(u"ContabilitaClassi"_s), 1);
  EXPECT_EQ(count(u"ContabilitaRaggruppamenti"_s), 2);
  EXPECT_EQ(count(u"ContabilitaConti"_s), 7);
  // The lists that join the chart show what is left.
  EXPECT_EQ(form_DB->TableContabilitaCercaConti->recordCount(), 7);
  EXPECT_EQ(form_DB->TableContabilitaCercaRaggruppamenti->recordCount(), 2);
}

TEST_F(ChartTest, ARefusedAccountDeleteLeavesTheWholeClassAsItWas) {
  form_DB->Connessione->close();
  // Without the movement the cash book no longer blocks class 1, so the delete gets as far as the
  // accounts.
  exec(u"delete from finanzia"_s);
  // Account 102 sits among the six accounts of class 1, so the refusal comes in the middle of the
  // cascade. The full counts at the end hold only if everything deleted before it is restored.
  testsupport::AddRefusingTrigger(archive_->path(), u"no_third"_s, u"BEFORE DELETE ON ContabilitaConti WHEN OLD.Id = 102"_s);
  closeAll();
  open();
  TfrmGrigliaContabilitaClassi& list = *frmGrigliaContabilitaClassi;
  list.showModeless();
  ASSERT_TRUE(form_DB->TableContabilitaClassi->locate(u"Id"_s, 1));
  prompts.answerYes();
  Driver(&list).click(u"spdElimina"_s);
  EXPECT_EQ(count(u"ContabilitaClassi"_s), 2);
  EXPECT_EQ(count(u"ContabilitaRaggruppamenti"_s), 3);
  EXPECT_EQ(count(u"ContabilitaConti"_s), 8);
}

TEST_F(ChartTest, DeletingAGroupingTakesItsAccounts) {
  // Account 100 of this grouping still has its movement, yet the delete is expected to go through:
  // the cascade itself doesn't look at the cash book, so a caller has to check for movements
  // first.
  accounting::DeleteGroupingWithAccounts(*form_DB->Connessione, 10);
  EXPECT_EQ(count(u"ContabilitaRaggruppamenti"_s), 2);
  EXPECT_EQ(count(u"ContabilitaConti"_s, u"Raggruppamento_ID = 10"_s), 0);
  EXPECT_EQ(count(u"ContabilitaConti"_s), 5);
}

TEST_F(ChartTest, AnAccountWithoutGroupingShowsWithEmptyClassAndGrouping) {
  archive::Query& accounts = *form_DB->TableContabilitaCercaConti;
  // Account 201 is found only if the list's join keeps accounts that match no grouping; an inner
  // join would drop it.
  ASSERT_TRUE(accounts.locate(u"ID"_s, 201));
  EXPECT_TRUE(accounts.fieldByName(u"Classe"_s).isNull());
  EXPECT_TRUE(accounts.fieldByName(u"Raggruppamento"_s).isNull());
}

TEST_F(ChartTest, TheAccountListAddsAnAccountThatAnnullaRemoves) {
  TfrmGrigliaContabilitaConti& list = *frmGrigliaContabilitaConti;
  list.showModeless();
  // The script is queued before the click on "spdInserisci", because it has to run while the
  // record form is open.
  modals.then([&](forms::Form& f) {
    EXPECT_EQ(f.objectName(), u"frmContabilitaConti"_s);
    Driver d(&f);
    EXPECT_TRUE(d.find<QToolButton>(u"spdAnnulla"_s)->isVisible());
    // An empty description keeps the record open.
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca la Descrizione del Conto"_s);
    EXPECT_TRUE(f.isVisible());
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  Driver(&list).click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  // The new record is gone again, which leaves the 8 seeded accounts.
  EXPECT_EQ(count(u"ContabilitaConti"_s), 8);
}

TEST_F(ChartTest, TheAccountRecordPicksItsGroupingFromTheGroupingList) {
  TfrmGrigliaContabilitaConti& list = *frmGrigliaContabilitaConti;
  list.showModeless();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.type(u"DBEdit2"_s, u"Pedaggi"_s);
    // Queued from inside the record's script, since the grouping list opens on top of the record
    // when "SpeedButton14" is clicked.
    modals.then([](forms::Form& groupings) {
      EXPECT_EQ(groupings.objectName(), u"frmGrigliaContabilitaRaggruppamenti"_s);
      EXPECT_TRUE(core::GroupingPickMode);
      Driver g(&groupings);
      // "Vend" matches "Vendite", grouping 12, whose Id must end up in the stored account.
      g.type(u"Edit2"_s, u"Vend"_s);
      g.click(u"spdAvanti"_s);
    });
    d.click(u"SpeedButton14"_s);
    EXPECT_EQ(d.text(u"DBLookupComboBox1"_s), u"Vendite"_s);
    d.click(u"spdIndietro"_s);
  });
  Driver(&list).click(u"spdInserisci"_s);
  EXPECT_EQ(stored(u"select Raggruppamento_ID from ContabilitaConti where Descrizione = 'Pedaggi'"_s).toInt(), 12);
  // The pick mode is a global and the filter belongs to a shared query, so either one left behind
  // would carry over to the next opening of the grouping list.
  EXPECT_FALSE(core::GroupingPickMode);
  EXPECT_EQ(form_DB->TableContabilitaCercaRaggruppamenti->filter(), QString());
}

TEST_F(ChartTest, TheAccountListDeletesAnAccountAfterItsQuestion) {
  TfrmGrigliaContabilitaConti& list = *frmGrigliaContabilitaConti;
  list.showModeless();
  ASSERT_TRUE(form_DB->TableContabilitaCercaConti->locate(u"ID"_s, 200));
  prompts.answerNo();
  Driver(&list).click(u"spdElimina"_s);
  EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler eliminare il Conto ?"_s);
  EXPECT_EQ(count(u"ContabilitaConti"_s), 8);
  // The row isn't located again: after a "no" the list must still stand on account 200.
  prompts.answerYes();
  Driver(&list).click(u"spdElimina"_s);
  EXPECT_EQ(count(u"ContabilitaConti"_s, u"Id = 200"_s), 0);
  EXPECT_EQ(form_DB->TableContabilitaCercaConti->recordCount(), 7);
}

TEST_F(ChartTest, ANewClassInsistsOnADescriptionAndAnnullaDeletesIt) {
  TfrmGrigliaContabilitaClassi& list = *frmGrigliaContabilitaClassi;
  list.showModeless();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(u"DBEdit2"_s), QString());
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca la Descrizione"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di Errore"_s);
    d.type(u"DBEdit2"_s, u"Patrimonio"_s);
    d.click(u"spdIndietro"_s);
  });
  Driver(&list).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"ContabilitaClassi"_s, u"Descrizione = 'Patrimonio'"_s), 1);

  // The second record is cancelled, so the final count is the 2 seeded classes plus "Patrimonio".
  modals.then([&](forms::Form& f) {
    prompts.answerYes();
    Driver(&f).click(u"spdAnnulla"_s);
  });
  Driver(&list).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"ContabilitaClassi"_s), 3);
}

TEST_F(ChartTest, ANewGroupingClosedWithoutDescriptionStaysOpenAndAnnullaDeletesIt) {
  TfrmGrigliaContabilitaRaggruppamenti& list = *frmGrigliaContabilitaRaggruppamenti;
  list.showModeless();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca la Descrizione"_s);
    EXPECT_TRUE(f.isVisible());
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  Driver(&list).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"ContabilitaRaggruppamenti"_s), 3);
}

TEST_F(ChartTest, TheMenuOpensTheThreeListsWithTheirFiltersEmptied) {
  TfrmArchivioContabilita& menu = *frmArchivioContabilita;
  menu.showModeless();
  // Leftovers of an earlier use, a search text and the pick mode, are planted here; opening from
  // the menu must show the full list with inserting enabled.
  frmGrigliaContabilitaConti->Edit3->setText(u"Tras"_s);
  core::AccountPickMode = true;
  modals.then([](forms::Form& f) {
    EXPECT_EQ(f.objectName(), u"frmGrigliaContabilitaConti"_s);
    EXPECT_EQ(form_DB->TableContabilitaCercaConti->filter(), QString());
    EXPECT_TRUE(static_cast<TfrmGrigliaContabilitaConti&>(f).spdInserisci->isEnabled());
    f.close();
  });
  modals.then([](forms::Form& f) {
    EXPECT_EQ(f.objectName(), u"frmGrigliaContabilitaRaggruppamenti"_s);
    f.close();
  });
  modals.then([](forms::Form& f) {
    EXPECT_EQ(f.objectName(), u"frmGrigliaContabilitaClassi"_s);
    f.close();
  });
  Driver m(&menu);
  // The clicks follow the order in which the scripts were queued, as each script checks the name
  // of the form it receives.
  m.click(u"btnConti"_s);
  m.click(u"btnRaggruppamenti"_s);
  m.click(u"btnClassi"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(frmGrigliaContabilitaConti->Edit3->text(), QString());
}

}  // namespace
