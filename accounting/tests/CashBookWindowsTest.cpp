/*
 * Works the cash book's list and its entry window as a user would, then checks the archive, the
 * list's dataset and the labels with the totals. The entry runs modally, so a test queues its
 * steps with modals.then before the click or call that opens it; that call returns once the window
 * has closed, and leftOpen tells whether one was left behind. Answers to prompts are likewise set
 * ahead of the click that raises them. Later parts make the archive refuse a save, measure the
 * grid on a small screen, and let two child processes enter movements into one archive.
 */
#include "AccountingFixture.h"

#include "accounting/CashBook.h"
#include "core/ProgramState.h"
#include "accounting/CashBookEntry.h"
#include "accounting/CashBookList.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/testkit/GridCheck.h"
#include "platform/forms/testkit/ScreenFit.h"
#include "accounting/CashBookPrints.h"
#include "accounting/ChartOfAccounts.h"
#include "masterdata/AccountsPick.h"
#include "sales/tests/TwoWorkstations.h"
#include "masterdata/tests/SaveWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"


#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTest>
#include <QToolButton>
#include <QApplication>

using accountingtest::AccountingTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

class CashBookWindows : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    exec(u"insert into Clienti (Id, NominativoVisualizzato, Annullato) values (1, 'D''Amico Srl', false)"_s);
    exec(u"insert into ContabilitaConti (Id, Raggruppamento_ID, Descrizione) values (1, 0, 'Trasporti')"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, Entrata, Tipologia_ID, Cliente_id, Storico, Tipo) values "
         u"(1, #03/02/2026#, 'Incasso', 100, 1, 1, false, 'A')"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, Uscita, Tipologia_ID, Storico, Tipo, Fattura_ID) values "
         u"(2, #03/05/2026#, 'Fattura 12', 40, 2, false, '1', 12)"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, Uscita, Tipologia_ID, Storico, Tipo) values "
         u"(3, #04/20/2026#, 'Carburante', 25.5, 1, false, 'A')"_s);
    requeryAll();
    form_DB->Table7->requery();
    list().showModeless();
    // The reset button clears the filter boxes, so a test starts with the three rows listed.
    list().BitBtn3Click();
  }
  TForm5& list() { return *Form5; }
  void setMirrorOption(bool on) {
    exec(u"update opzioni set DuplicaFatturazioneInPrimaNota = %1"_s.arg(on ? u"true"_s : u"false"_s));
    form_DB->TableOpzioni->requery();
  }
  QString label(const char* name) { return Driver(&list()).text(QString::fromLatin1(name)); }
};

TEST_F(CashBookWindows, FilterBoxesAndResetDriveTheListAndItsTotals) {
  Driver l(&list());
  EXPECT_EQ(label("lblEntrate"), u"100,00"_s);
  EXPECT_EQ(label("lblUscite"), u"65,50"_s);
  EXPECT_EQ(label("lblTotale"), u"34,50"_s);
  l.type(u"Edit1"_s, u"D'Am"_s);
  l.click(u"BitBtn2"_s);
  // The apostrophe is doubled for the SQL text and a star closes the pattern, so D'Am finds
  // D'Amico Srl, whose one movement has no outflow.
  EXPECT_EQ(form_DB->TableCercaPrimaNota->filter(), u"Cliente like 'D''Am*'"_s);
  EXPECT_EQ(form_DB->TableCercaPrimaNota->recordCount(), 1);
  EXPECT_EQ(label("lblUscite"), u"0,00"_s);
  l.click(u"BitBtn3"_s);
  // The kind buttons filter at once, with no click on BitBtn2: cash leaves rows 1 and 3.
  l.click(u"flagCassa"_s);
  EXPECT_EQ(form_DB->TableCercaPrimaNota->recordCount(), 2);
  // Home puts the cursor on the mask's first place, so the eight digits fill day, month and year
  // around the fixed slashes.
  for (const QString& box : {u"maskDaData"_s, u"maskAData"_s}) {
    l.focus(box);
    l.key(box, Qt::Key_Home);
    l.type(box, u"05032026"_s);
  }
  EXPECT_EQ(l.text(u"maskAData"_s), u"05/03/2026"_s);
  l.click(u"FlagTutti"_s);
  // From and to are the same day, and the upper bound takes in that whole day: row 2 of 5 March
  // remains, 40 out, hence -40,00.
  EXPECT_EQ(form_DB->TableCercaPrimaNota->recordCount(), 1);
  EXPECT_EQ(label("lblTotale"), u"-40,00"_s);
  l.type(u"txtOperazione"_s, u"Carb"_s);
  l.click(u"flagCassa"_s);
  l.click(u"BitBtn3"_s);
  EXPECT_EQ(form_DB->TableCercaPrimaNota->recordCount(), 3);
  EXPECT_TRUE(list().FlagTutti->isChecked());
  EXPECT_EQ(list().txtOperazione->text(), QString());
  EXPECT_EQ(label("lblTotale"), u"34,50"_s);
}

TEST_F(CashBookWindows, TheEntryChecksInOrderAndAnnullaDeletesTheNewMovementAlsoWhenTheFilterHidesIt) {
  Driver l(&list());
  // No operation starts with zzz, so the list is empty and the filter hides the new movement as
  // well. Annulla therefore has to delete the entry's own row and cannot lean on the list's
  // current one.
  l.type(u"txtOperazione"_s, u"zzz"_s);
  l.click(u"BitBtn2"_s);
  ASSERT_EQ(form_DB->TableCercaPrimaNota->recordCount(), 0);
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_TRUE(d.find<QToolButton>(u"spdAnnulla"_s)->isVisible());
    EXPECT_EQ(d.text(u"DBEdit1"_s), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    // The date is preset to today and has to be emptied to reach the first check. The checks run
    // date, operation, then rate; a refusal leaves the window open, so the next value can be typed
    // into it.
    retype(d, u"DBEdit1"_s, QString());
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca la data"_s);
    retype(d, u"DBEdit1"_s, u"01/06/2026"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca l'Operazione"_s);
    d.type(u"DBEdit2"_s, u"Corrispettivi"_s);
    // Ticking this box makes the VAT rate required; without the tick the entry could close here.
    d.click(u"DBCheckBox16"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca l'Aliquota Iva"_s);
    EXPECT_EQ(d.focused(), u"DBLookupComboBox21"_s);
    EXPECT_TRUE(f.isVisible());
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
    EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler annullare l'inserimento ?"_s);
  });
  l.click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"finanzia"_s), 3);
  EXPECT_FALSE(CassaDettaglio->spdAnnulla->isVisible());
}

// "Storico" on 2019: "Aggiungi" opens the new movement, not the 2019 one the
// list stands on, and "Annulla" drops only the new one.
TEST_F(CashBookWindows, AHistoricAddWorksOnTheNewMovementAndAnnullaKeepsTheOldOne) {
  exec(u"insert into finanzia (Id, Data, Operazione, Entrata, Tipologia_ID, Storico, Tipo) values "
       u"(4, #03/15/2019#, 'Incasso 2019', 80, 1, true, 'A')"_s);
  // The list is given a query for 2019 by hand, and must still hold that text after the entry has
  // closed. Its own SQL is kept in current and put back at the end, with the query closed around
  // each change.
  archive::Query& rows = *form_DB->TableCercaPrimaNota;
  const QStringList current = rows.sql();
  const QString historic = u"SELECT finanzia.Data, finanzia.Operazione, finanzia.Entrata, finanzia.Uscita, "
                           u"finanzia.ID, finanzia.Tipo, finanzia.Fattura_ID FROM finanzia Where finanzia.Data >= "
                           u"#1/1/2019# AND finanzia.Data <= #12/31/2019 23.59.59# order by finanzia.Data desc"_s;
  rows.close();
  rows.setSql(historic);
  rows.open();
  // Turns the historic view on for this test and restores the old value when the scope ends, also
  // after a failed assertion.
  const QScopedValueRollback<bool> view(core::HistoricView, true);
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(u"DBEdit1"_s), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    // The box would read "Incasso 2019" if the entry had opened on the row the list stands on.
    EXPECT_NE(d.text(u"DBEdit2"_s), u"Incasso 2019"_s);
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  Driver(&list()).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"finanzia where Id = 4"_s), 1);
  EXPECT_EQ(count(u"finanzia"_s), 4);
  EXPECT_EQ(rows.sqlText(), historic);
  rows.close();
  rows.setSql(current);
  rows.open();
}

TEST_F(CashBookWindows, ANewMovementIsStoredWithItsKindAndTheAccountPickedOrNot) {
  Driver l(&list());
  // The account list opens on top of the entry, so its steps are queued from inside the entry's
  // own steps.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.type(u"DBEdit2"_s, u"Pedaggio"_s);
    d.type(u"DBEdit4"_s, u"12,5"_s);
    // Left without a choice: nothing is taken.
    modals.then([](forms::Form& accounts) { Driver(&accounts).click(u"spdIndietro"_s); });
    d.click(u"SpeedButton14"_s);
    EXPECT_EQ(d.text(u"DBLookupComboBox5"_s), QString());
    modals.then([](forms::Form& accounts) {
      Driver a(&accounts);
      a.clickCell(u"DBGrid1"_s, 0, 0);
      a.click(u"spdAvanti"_s);
    });
    d.click(u"SpeedButton14"_s);
    EXPECT_EQ(d.text(u"DBLookupComboBox5"_s), u"Trasporti"_s);
    d.click(u"spdIndietro"_s);
  });
  l.click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select Tipo from finanzia where Operazione = 'Pedaggio'"_s).toString(), u"A"_s);
  EXPECT_EQ(stored(u"select ContabilitaConti_ID from finanzia where Operazione = 'Pedaggio'"_s).toInt(), 1);
  EXPECT_TRUE(stored(u"select Cliente_id from finanzia where Operazione = 'Pedaggio'"_s).isNull());
  // 65,50 from the fixture plus the 12,50 typed here; the list has been read again and stands on
  // the new row.
  EXPECT_EQ(label("lblUscite"), u"78,00"_s);
  EXPECT_EQ(form_DB->TableCercaPrimaNota->fieldByName(u"Operazione"_s).asString(), u"Pedaggio"_s);
}

// Each "Aggiungi" after "Indietro" works on a row of its own, and "Annulla"
// on a new entry drops that row alone.
TEST_F(CashBookWindows, MovementsAddedOneAfterAnotherAreEachARowAsTypedAndAnnullaDropsOnlyTheNewOne) {
  Driver l(&list());
  const QStringList typed = {u"Incasso A 1"_s, u"Incasso A 2"_s, u"Incasso A 3"_s};
  for (const QString& operation : typed) {
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      // Empty boxes show that the entry opened on a fresh row and not on the one just saved.
      EXPECT_EQ(d.text(u"DBEdit2"_s), QString()) << operation.toStdString();
      EXPECT_EQ(d.text(u"DBEdit3"_s), QString()) << operation.toStdString();
      d.type(u"DBEdit2"_s, operation);
      d.type(u"DBEdit3"_s, u"10"_s);
      d.click(u"spdIndietro"_s);
    });
    l.click(u"spdInserisci"_s);
    ASSERT_EQ(modals.leftOpen(), 0);
  }
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(u"DBEdit2"_s), QString());
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  l.click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  // Three from the fixture and the three typed; the fourth, annulled, leaves neither its row nor a
  // blank one. Income is 100 + 3 × 10 = 130, and less 65,50 the total is 64,50.
  EXPECT_EQ(count(u"finanzia"_s), 6);
  EXPECT_EQ(count(u"finanzia"_s, u"Operazione is null or Operazione = ''"_s), 0);
  for (const QString& operation : typed)
    EXPECT_EQ(count(u"finanzia"_s, u"Operazione = '%1' and Entrata = 10"_s.arg(operation)), 1) << operation.toStdString();
  EXPECT_EQ(label("lblEntrate"), u"130,00"_s);
  EXPECT_EQ(label("lblTotale"), u"64,50"_s);
}

// By keyboard alone: "Aggiungi" by its Alt key, the movement open on its
// date, each value typed after a Tab in its box, Escape saving as
// "Indietro" does; Enter on the list's row opens the movement again.
TEST_F(CashBookWindows, AMovementTypedByKeyboardAloneIsStoredAsTypedAndEnterOpensItsRow) {
  Driver l(&list());
  // The key is read from the button itself, so the test still holds if the button's letter
  // changes.
  auto* add = list().findChild<QToolButton*>(u"spdInserisci"_s);
  ASSERT_NE(add, nullptr);
  ASSERT_FALSE(add->shortcut().isEmpty()) << "no key reaches \"Aggiungi\"";
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.focused(), u"DBEdit1"_s) << "opens on its date";
    // The preset date is selected whole and typed over, through whatever widget has the focus; the
    // short 31/3/26 must be stored as 31 March 2026.
    d.key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"31/3/26"_s);
    d.tabAndType({});  // "Tipologia" left empty
    d.tabAndType(u"Incasso da tastiera"_s);
    d.tabAndType(u"1234,5"_s);
    EXPECT_EQ(d.focused(), u"DBEdit3"_s);
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
  });
  l.key(add->shortcut()[0].key(), Qt::AltModifier);
  QTest::qWait(300);  // the click's animation and the movement's modal loop
  EXPECT_EQ(modals.leftOpen(), 0);
  const QString row = u"Operazione = 'Incasso da tastiera' and Entrata = 1234.5 and Data = #03/31/2026#"_s;
  EXPECT_EQ(count(u"finanzia"_s, row), 1);

  // Enter opens the row the list stands on, so the new movement is looked up first. If no window
  // opens, opened stays empty and the comparison fails.
  ASSERT_TRUE(list().DBGrid1->dataSource()->dataSet()->locate(u"Operazione"_s, u"Incasso da tastiera"_s));
  QString opened;
  modals.then([&](forms::Form& f) {
    opened = Driver(&f).text(u"DBEdit2"_s);
    Driver(&f).click(u"spdIndietro"_s);
  });
  l.key(u"DBGrid1"_s, Qt::Key_Return);
  EXPECT_EQ(opened, u"Incasso da tastiera"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Two workstations entering movements one after another through the list
// at the same time: every movement is a row of its own, as typed.
TEST_F(CashBookWindows, TwoWorkstationsEnteringMovementsAtOnceLeaveEachAsARowOfItsOwn) {
  constexpr int kEach = 15;
  // The string names the test, further down, that the children run, and the two variables carry
  // the archive and the count to it; these names must match on both sides. With 15 movements from
  // each child the archive ends with 3 + 30 = 33 rows.
  salestest::RunTwoWorkstations(u"CashBookWorkstation.EntersMovements"_s,
                                {{u"VELMORA_CASH_BOOK_ARCHIVE"_s, archive_->connectionString()},
                                 {u"VELMORA_CASH_BOOK_COUNT"_s, QString::number(kEach)}});
  EXPECT_EQ(count(u"finanzia"_s), 3 + 2 * kEach);
  // The half-open range catches the texts that start with "Incasso P", which the children write,
  // and passes over the fixture's plain "Incasso".
  EXPECT_EQ(count(u"finanzia"_s, u"Operazione >= 'Incasso P' and Operazione < 'Incasso Q' and Entrata = 10"_s), 2 * kEach);
  archive::Query typed(&archive_->connection());
  typed.setSql(u"select Operazione from finanzia where Operazione >= 'Incasso P' and Operazione < 'Incasso Q'"_s);
  typed.open();
  // A set drops repeats, so 30 distinct texts show that no movement was stored twice in place of
  // another.
  QSet<QString> distinct;
  for (typed.first(); !typed.eof(); typed.next()) distinct.insert(typed.field(0).asString());
  EXPECT_EQ(distinct.size(), 2 * kEach);
}

TEST_F(CashBookWindows, DeleteInTheVatBoxClearsRateAndPercentage) {
  // Row 3 gets a rate and the tick that demands one, so that there is something to clear.
  exec(u"update finanzia set Iva_Id = (select min(Id) from Iva), AliquotaIva = 22, Corrispettivi = true where Id = 3"_s);
  form_DB->TableIva->requery();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    ASSERT_NE(d.text(u"DBLookupComboBox21"_s), QString());
    d.key(u"DBLookupComboBox21"_s, Qt::Key_Delete);
    EXPECT_TRUE(CassaDettaglio->modified);
    // The tick has to come off again: with it on, Indietro would refuse to close for want of the
    // rate just deleted.
    d.click(u"DBCheckBox16"_s);
    d.click(u"spdIndietro"_s);
  });
  accounting::OpenCashBookEntry(accounting::MovementByIdSql(3), true);
  EXPECT_TRUE(stored(u"select Iva_Id from finanzia where Id = 3"_s).isNull());
  EXPECT_TRUE(stored(u"select AliquotaIva from finanzia where Id = 3"_s).isNull());
}

TEST_F(CashBookWindows, AMirrorRowOfADocumentIsLockedAndKeptWhileTheOptionMirrorsDocuments) {
  Driver l(&list());
  setMirrorOption(true);
  // Row 2 carries the document's number. With the option on, its operation and one lookup are
  // locked while DBEdit5 stays open to change, and deletion is refused although a Yes is ready.
  ASSERT_TRUE(form_DB->TableCercaPrimaNota->locate(u"ID"_s, 2));
  modals.then([](forms::Form& f) {
    Driver d(&f);
    EXPECT_FALSE(d.find(u"DBEdit2"_s)->isEnabled());
    EXPECT_FALSE(d.find(u"DBLookupComboBox2"_s)->isEnabled());
    EXPECT_TRUE(d.find(u"DBEdit5"_s)->isEnabled());
    d.click(u"spdIndietro"_s);
  });
  l.click(u"spdAvanti"_s);
  prompts.answerYes();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(prompts.lastText(), u"Attenzione questo record è legato ad una fattura. Per eliminarlo si deve modificare "
                                u"o cancellare il pagamento della fattura!!"_s);
  EXPECT_EQ(count(u"finanzia"_s), 3);

  // With the option off the same row can be deleted like an ordinary one. The list is placed on it
  // again so that the click strikes row 2.
  setMirrorOption(false);
  ASSERT_TRUE(form_DB->TableCercaPrimaNota->locate(u"ID"_s, 2));
  prompts.answerYes();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(count(u"finanzia"_s), 2);
  EXPECT_EQ(count(u"finanzia"_s, u"Id = 2"_s), 0);
  EXPECT_EQ(form_DB->TableCercaPrimaNota->recordCount(), 2);
}

}  // namespace

namespace {

// Same windows and rows, under a suite name of its own for the saves the archive refuses.
class CashBookRefusals : public CashBookWindows {};

TEST_F(CashBookRefusals, ARefusedPostKeepsTheEntryOpenWithTheInput) {
  closeAll();
  // The trigger has no condition, so an update of any movement is refused, while reading goes on
  // working.
  testsupport::AddRefusingTrigger(archive_->path(), u"no_update"_s, u"BEFORE UPDATE ON finanzia"_s);
  open();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    // The typed text is added to the stored one, giving "Carburante bis", and that must survive in
    // the box after the refusal.
    d.type(u"DBEdit2"_s, u" bis"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(d.text(u"DBEdit2"_s), u"Carburante bis"_s);
    EXPECT_TRUE(CassaDettaglio->saveFailed);
    // Indietro keeps the entry open after a refusal, so the test closes it itself to let the call
    // that opened it return.
    f.close();
  });
  accounting::OpenCashBookEntry(accounting::MovementByIdSql(3), true);
  EXPECT_FALSE(prompts.messages().empty());
  EXPECT_EQ(stored(u"select Operazione from finanzia where Id = 3"_s).toString(), u"Carburante"_s);
}

// A new movement typed while another workstation holds the archive past
// the busy wait: its save is refused; Yes to "Uscire senza salvare?"
// closes the entry at once and the archive and the list are as before
// "Aggiungi"; No keeps it, and its save once the archive is free stores the
// movement once.
TEST_F(CashBookRefusals, ANewMovementLeftWhileTheArchiveIsHeldLeavesNoRow) {
  const int before = count(u"finanzia"_s);
  const int listed = list().query().recordCount();
  // Leaving comes first: it adds no row, so the counts taken before the loop still hold for the
  // second pass, which adds one.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(u"DBEdit2"_s, u"Corrispettivi"_s);
      shelltest::SaveWhileHeld(f, prompts, archive_->path(), leave);
    });
    Driver(&list()).click(u"spdInserisci"_s);
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(u"finanzia"_s), leave ? before : before + 1);
    EXPECT_EQ(list().query().recordCount(), leave ? listed : listed + 1);
  }
  EXPECT_EQ(count(u"finanzia"_s, u"Operazione = 'Corrispettivi'"_s), 1);
}

// A new movement whose save the archive refuses: Yes to "Uscire senza
// salvare?" drops it as "Annulla" does; No, the input mended and "Indietro"
// store it once.
TEST_F(CashBookRefusals, ANewMovementLeftAfterARefusedSaveIsGoneAndOneSavedAgainIsStoredOnce) {
  // Both events are covered because a new movement's text may reach the table by an insert or by
  // an update. The condition refuses only the text "Rifiutata", so the mended one passes.
  for (const QString& event : {u"UPDATE"_s, u"INSERT"_s})
    testsupport::AddRefusingTrigger(archive_->path(), u"no_refused_"_s + event,
                                    u"BEFORE %1 ON finanzia WHEN NEW.Operazione = 'Rifiutata'"_s.arg(event));
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(u"DBEdit2"_s, u"Rifiutata"_s);
      // The question comes up within the click, so the answer has to be ready before it.
      if (leave) prompts.answerYes();
      else prompts.answerNo();
      d.click(u"spdIndietro"_s);
      EXPECT_TRUE(prompts.lastText().startsWith(u"Uscire senza salvare?"_s)) << prompts.lastText().toStdString();
      if (leave) return;
      retype(d, u"DBEdit2"_s, u"Corrispettivi"_s);
      d.click(u"spdIndietro"_s);
      EXPECT_FALSE(f.isVisible());
    });
    Driver(&list()).click(u"spdInserisci"_s);
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(u"finanzia"_s), leave ? 3 : 4);
  }
  EXPECT_EQ(count(u"finanzia"_s, u"Operazione = 'Corrispettivi'"_s), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// On a 1366×768 screen, with a page of movements and so the grid's scroll
// bar: the texts the documents and their instalments write in the
// operation, the dates, kinds, amounts and IBANs whole, every column in
// view without scrolling sideways, and the window within the screen.
TEST_F(CashBookWindows, OnALaptopScreenTheOperationTextsShowWholeWithNoSidewaysScroll) {
  const QString operations[] = {
      u"Emessa Nota di credito n° 128 A  Data: 31/12/2026 "_s,
      u"12° Rata Fattura  N° 1234 A  Data: 31/12/2026 "_s,
      u"Pagamento Fattura  N° 1234 A  Data: 31/12/2026 "_s,
      u"Ricevuta fattura n° 2026/00418  Data: 15/01/2026 "_s,
      u"1° Rata Fattura di acquisto  N° 118  Data: 15/01/2026 "_s,
  };
  exec(u"insert into Fornitor (Id, Fornitore, Annullato) values (1, 'Gasolio Nord Spa', false)"_s);
  exec(u"insert into Bank (Id, Banca, Iban, Annullato) values (7, 'Banca del Borgo', "
       u"'IT60X0542811101000000123456', false)"_s);
  // Forty rows make a page that needs the vertical scroll bar, which takes width from the columns.
  // The days run from 1 to 28 and start again, while the five texts and the three kinds take
  // turns.
  for (int i = 0; i < 40; ++i)
    exec(u"insert into finanzia (Data, Operazione, Entrata, Tipologia_ID, Cliente_id, Fornitore_id, "
         u"ModPagamento_Id, Banca_ID, Storico, Tipo) values (#05/%1/2026#, '%2', 12345.67, %3, 1, 1, 3, 7, false, "
         u"'A')"_s.arg(i % 28 + 1).arg(operations[i % std::size(operations)]).arg(i % 3 + 1));
  form_DB->TableCercaPrimaNota->requery();
  list().showNormal();
  list().resize(forms::testkit::kScreenWidth, forms::testkit::kScreenHeight - forms::testkit::kTitleBar);
  forms::testkit::settle();

  EXPECT_TRUE(forms::testkit::fitsLaptopScreen(list()));
  forms::DbGrid& grid = *list().DBGrid1;
  ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
  EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0) << "the columns pass the window's width";
  // Widths are measured from these sample texts, not from the cells: the added rows have no
  // outflow, yet that column must have room for 12.345,67 too.
  struct Case {
    QString field;
    QStringList texts;
  };
  const Case cases[] = {
      {u"Operazione"_s, {std::begin(operations), std::end(operations)}},
      {u"Data"_s, {u"28/05/2026"_s}},
      {u"Tipologia"_s, {u"Fuori Cassa"_s}},
      {u"Entrata"_s, {u"12.345,67"_s}},
      {u"Uscita"_s, {u"12.345,67"_s}},
      {u"Iban"_s, {u"IT60X0542811101000000123456"_s}},
  };
  // A cell draws its text within a few pixels of margin on either side.
  constexpr int kCellMargins = 8;
  for (const Case& c : cases) {
    const int column = grid.columnOfField(c.field);
    ASSERT_GE(column, 0) << c.field.toStdString();
    for (const QString& text : c.texts) {
      SCOPED_TRACE(text.toStdString());
      EXPECT_GE(grid.columnWidth(column), grid.fontMetrics().horizontalAdvance(text) + kCellMargins);
      EXPECT_GE(grid.columnWidth(column), grid.horizontalHeader()->sectionSizeHint(column));
    }
  }
  const QStringList cramped = forms::testkit::crampedColumns(list());
  EXPECT_TRUE(cramped.isEmpty()) << cramped.join(u"; ").toStdString();
  EXPECT_TRUE(Driver(&list()).screenshot(forms::testkit::screenshotPath(u"accounting/cashbook-list-1366"_s)));
}

// The windows as the user sees them, into the build tree.
TEST_F(CashBookWindows, Screenshots) {
  using forms::testkit::screenshotPath;
  EXPECT_TRUE(Driver(&list()).screenshot(screenshotPath(u"accounting/cashbook-list"_s)));
  // The entry is modal, so its picture is taken from inside the queued steps, which then close it.
  modals.then([&](forms::Form& f) {
    EXPECT_TRUE(Driver(&f).screenshot(screenshotPath(u"accounting/cashbook-entry"_s)));
    Driver(&f).click(u"spdIndietro"_s);
  });
  accounting::OpenCashBookEntry(accounting::MovementByIdSql(1), true);
  frmArchivioContabilita->showModeless();
  EXPECT_TRUE(Driver(frmArchivioContabilita.get()).screenshot(screenshotPath(u"accounting/chart-menu"_s)));
  frmStampaPrimNota->showModeless();
  EXPECT_TRUE(Driver(frmStampaPrimNota.get()).screenshot(screenshotPath(u"accounting/cashbook-print-menu"_s)));
}

// One workstation of the test above, in a child process: the movements
// entered through "Aggiungi", each with a text of this process.
class CashBookWorkstation : public AccountingTest {
 protected:
  // The base SetUp is not called: the child must work on the archive named by the parent, not on
  // one of its own. Without the variable the test is skipped, so an ordinary run of the suite
  // passes over it.
  void SetUp() override {
    const QString connection = qEnvironmentVariable("VELMORA_CASH_BOOK_ARCHIVE");
    if (connection.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoWorkstationsEnteringMovementsAtOnce";
    open(connection);
    accounting::RegisterWindows();
  }
};

TEST_F(CashBookWorkstation, EntersMovements) {
  Form5->showModeless();
  Form5->BitBtn3Click();
  Driver l(Form5);
  // The process number keeps the two children's texts apart, and the P before it is what the
  // parent's range looks for: process 4711 writes "Incasso P4711 1", "Incasso P4711 2" and so on.
  const QString process = QString::number(QCoreApplication::applicationPid());
  for (int i = 1; i <= qEnvironmentVariableIntValue("VELMORA_CASH_BOOK_COUNT"); ++i) {
    const QString operation = u"Incasso P%1 %2"_s.arg(process).arg(i);
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      ASSERT_EQ(d.text(u"DBEdit2"_s), QString());
      d.type(u"DBEdit2"_s, operation);
      d.type(u"DBEdit3"_s, u"10"_s);
      d.click(u"spdIndietro"_s);
    });
    l.click(u"spdInserisci"_s);
    ASSERT_EQ(modals.leftOpen(), 0);
  }
}

}  // namespace
