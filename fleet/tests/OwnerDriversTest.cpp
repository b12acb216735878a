// The owner-driver list, record, instalment calculation and instalment
// record as a user works them: the checks, the filter, e-mail, DURC colour,
// the balance kept in step with the payments, all or nothing, screenshots.

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

#include "fleet/EmailHandoff.h"
#include "fleet/OwnerDriverInstalments.h"
#include "fleet/OwnerDrivers.h"
#include "fleet/tests/FleetFixture.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbGrid.h"
#include "testsupport/TestSupport.h"

using forms::testkit::Driver;

namespace fleettest {
namespace {

// Three owner-drivers chosen to differ in what the tests look at: quote in the name, e-mail,
// phone, DURC date. Only Rossi has an opening balance, and the payment tests work on him.
class OwnerDriversTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    // The balance of 1000 is the starting point for the sums in the tests below. The DURC date is
    // long past, so the row must show as expired on whatever day the tests run.
    owner =
        insert(QStringLiteral("INSERT INTO Padroncini (RagioneSociale, Cell, Email, SaldoInizioAnno, ScadenzaDurc) "
                              "VALUES ('Rossi Trasporti', '333111', 'rossi@example.it', 1000, #1/1/2020#)"));
    // The apostrophe in the name tests the quoting in the filter. This row has neither e-mail nor
    // DURC date, so it must be left out of the mailing and stay uncoloured.
    insert(
        QStringLiteral("INSERT INTO Padroncini (RagioneSociale, Cell, Indirizzo, Tel) VALUES "
                       "('D''Amico', '333222', 'Via Roma', '06123')"));
    insert(
        QStringLiteral("INSERT INTO Padroncini (RagioneSociale, Cell, Email, ScadenzaDurc) VALUES "
                       "('Verdi', '347000', 'verdi@example.it', #1/1/2099#)"));
    // Three instalments with a day field each. Sums that do not divide by three show where the odd
    // cent goes.
    threeInstalments = insert(QStringLiteral(
        "INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) VALUES "
        "('Tre rate', 3, 30, 60, 90)"));
    // A mode with 0 instalments stands for payment on the spot: the calculation writes one row
    // that is already paid.
    cash = insert(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze) VALUES ('Contanti', 0)"));
    // The rows above were written by SQL, past the queries the forms share, so those queries are
    // run again before a form reads them.
    for (archive::Query* q : {form_DB->TablePadroncini, form_DB->TableModPaga}) q->requery();
    list = fleet::frmGrigliaPadroncini.get();
  }
  void TearDown() override {
    // Tests install a composer that holds a reference to a local list of theirs. It is taken out
    // here so that no later test can call it after that list is gone.
    fleet::SetEmailComposer({});
    FleetTest::TearDown();
  }
  // Read from the table with its own select, not from a form, so the tests see what was really
  // stored.
  double balance() { return number(QStringLiteral("select SaldoInizioAnno from Padroncini where Id = %1").arg(owner)); }
  // Writes the row alone and leaves the balance as it is, even when the instalment is paid. A paid
  // instalment of 300 therefore starts beside a balance of 1000, not 700.
  int addInstalment(double amount, bool paid) {
    return insert(
        QStringLiteral("INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, DataScadenza, DataRiferimento, "
                       "Importo, Pagato, DataPagamento, ModPagamento_Id) VALUES (%1, 1, #3/1/2026#, #2/1/2026#, "
                       "%2, %3, %4, %5)")
            .arg(owner)
            .arg(amount)
            .arg(paid ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(paid ? QStringLiteral("#3/1/2026#") : QStringLiteral("Null"))
            .arg(cash));
  }
  // The record of the first owner-driver ("D'Amico" sorts first; Rossi is
  // row 1) on its instalments tab.
  template <typename Script>
  void onInstalments(Script script) {
    // The script runs while the record is open, and the closing click on "spdIndietro" is made
    // here. A script must therefore leave the record in a state that can be left, with its own
    // dialogs closed.
    openRecord<fleet::TfrmPadronciniDettaglio>(list, 1, [script](fleet::TfrmPadronciniDettaglio& r, Driver& d) {
      r.PageControl1->setCurrentIndex(1);
      script(r, d);
      d.click(QStringLiteral("spdIndietro"));
    });
  }
  // Ids of the rows made in SetUp, new for each test; SQL in the tests must use these and not
  // fixed numbers.
  int owner = 0;
  int threeInstalments = 0;
  int cash = 0;
  // Borrowed from the global form, which keeps ownership.
  fleet::TfrmGrigliaPadroncini* list = nullptr;
};

TEST_F(OwnerDriversTest, TheFourBoxesFilterInTheirOrderAndTheDurcIsRedWhenPast) {
  Driver l(list);
  // The boxes are filled in a mixed order on purpose: the filter must list its conditions in a
  // fixed order, name, cell, address, telephone, and not in the order of typing. The quote in "D'"
  // must arrive doubled, or the filter text would end early.
  l.type(QStringLiteral("Edit4"), QStringLiteral("06"));
  l.type(QStringLiteral("Edit2"), QStringLiteral("D'"));
  l.type(QStringLiteral("Edit1"), QStringLiteral("Via"));
  l.type(QStringLiteral("Edit3"), QStringLiteral("333"));
  EXPECT_EQ(
      form_DB->TablePadroncini->filter(),
      QStringLiteral("RagioneSociale like 'D''*' and Cell like '333*' and Indirizzo like 'Via*' and Tel like '06*'"));
  // D'Amico alone is left: Rossi's cell number starts with 333 too, but his name does not match.
  EXPECT_EQ(form_DB->TablePadroncini->recordCount(), 1);
  list->clearFilterBoxes();
  EXPECT_EQ(form_DB->TablePadroncini->recordCount(), 3);
  // Rows: D'Amico (no DURC), Rossi (expired), Verdi (valid).
  forms::GridModel* model = list->DBGrid1->gridModel();
  // The colour belongs to the whole row, so every column is checked. The other two rows must
  // return no background at all, rather than white, which leaves the grid its own colours.
  for (int column = 0; column < model->columnCount(); ++column) {
    EXPECT_EQ(model->data(model->index(1, column), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red)) << column;
    EXPECT_FALSE(model->data(model->index(0, column), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->data(model->index(2, column), Qt::BackgroundRole).isValid());
  }
  forms::testkit::settle();
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/owner-drivers"))));
}

TEST_F(OwnerDriversTest, EmailGoesToTheSelectedWithAnAddress) {
  QStringList sent;
  fleet::SetEmailComposer([&sent](const QStringList& recipients) { sent = recipients; });
  Driver l(list);
  // Nothing is selected yet, so the button only shows its message.
  l.click(QStringLiteral("spdEmail"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"));
  ASSERT_TRUE(l.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("Selezionatutti1")));
  l.click(QStringLiteral("spdEmail"));
  // All three are selected, but D'Amico has no address and is passed over without an empty entry.
  // The addresses keep the order of the list.
  EXPECT_EQ(sent, QStringList({QStringLiteral("rossi@example.it"), QStringLiteral("verdi@example.it")}));
}

TEST_F(OwnerDriversTest, TheRecordChecksItsNameAndAnnullaRemovesANewOneSilently) {
  // The script for the record is queued before the click on "spdInserisci" further down, because
  // that click opens the form and the script has to be waiting by then.
  modals.then([&](forms::Form& f) {
    auto& r = static_cast<fleet::TfrmPadronciniDettaglio&>(f);
    Driver d(&f);
    EXPECT_TRUE(r.spdAnnulla->isVisible());
    // Leaving the first tab without a name is refused: the message appears and the page goes back
    // to 0.
    r.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Ragione Sociale !"));
    EXPECT_EQ(r.PageControl1->currentIndex(), 0);
    // The daily rate shows "0,00" with its cents: typed over.
    qobject_cast<QLineEdit*>(d.find(QStringLiteral("DBEdit3")))->clear();
    d.type(QStringLiteral("DBEdit3"), QStringLiteral("100"));
    d.click(QStringLiteral("Button2"));
    // The hourly figure comes from the daily one just typed, 100 / 8, shown with a decimal comma.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit16")), QStringLiteral("12,50"));
    // The answer is queued before the click, since the question comes up while the click is still
    // being handled.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
  });
  Driver(list).click(QStringLiteral("spdInserisci"));
  // The three of SetUp: the cancelled record left no row behind. No unexpected prompt shows that
  // one Yes was enough.
  EXPECT_EQ(count(QStringLiteral("Padroncini")), 3);
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(OwnerDriversTest, TheListDeletesWithInstalmentsButNotOneThatRunsName) {
  // One unpaid and one paid instalment, to show that neither kind keeps the owner-driver from
  // being deleted and that both go with him.
  addInstalment(300, false);
  addInstalment(200, true);
  Driver l(list);
  l.clickCell(QStringLiteral("DBGrid1"), 1, 0);
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("Padroncini")), 2);
  EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 0);
  const int verdi = stored(QStringLiteral("select Id from Padroncini where RagioneSociale = 'Verdi'")).toInt();
  // A run without a date is enough to block the deletion: what counts is that the run names the
  // owner-driver.
  exec(QStringLiteral("INSERT INTO DistinteUscita (Padroncino_ID, CostoPadroncino) VALUES (%1, 10)").arg(verdi));
  // The deletion works on the current row, which has changed since Rossi was removed, so Verdi is
  // sought by id.
  ASSERT_TRUE(form_DB->TablePadroncini->locate(QStringLiteral("Id"), verdi));
  // No answer is queued for this click. The refusal has to come in place of the question, and the
  // check on unused answers below confirms that the earlier Yes was consumed.
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Impossibile eliminare il padroncino: è ancora in uso in distinte di consegna (1)."));
  EXPECT_EQ(count(QStringLiteral("Padroncini")), 2);
  EXPECT_EQ(prompts.unused(), 0);
}

TEST_F(OwnerDriversTest, TheInstalmentRecordKeepsTheBalanceInStep) {
  addInstalment(500, false);
  onInstalments([&](fleet::TfrmPadronciniDettaglio&, Driver& d) {
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/owner-driver-scadenze"))));
    // Opens the current instalment, runs one step on it and leaves it with "spdIndietro", which
    // saves. When it returns the form is closed, so the table can be read at once. Each step
    // starts from the balance the one before left.
    const auto work = [&](const std::function<void(Driver&)> step) {
      modals.then([step](forms::Form& f) {
        Driver s(&f);
        step(s);
        s.click(QStringLiteral("spdIndietro"));
      });
      d.click(QStringLiteral("spdAvantiDett"));
    };
    // An unpaid 500 becomes paid: 1000 - 500 = 500.
    work([](Driver& s) { s.click(QStringLiteral("Button1")); });  // "Oggi": paid
    EXPECT_DOUBLE_EQ(balance(), 500);
    EXPECT_TRUE(stored(QStringLiteral("select Pagato from PadronciniScadenze")).toBool());
    // The record form behind must show the new figure without being opened again.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit28")), QStringLiteral("500,00"));
    // Still paid, lowered from 500 to 450: the difference of 50 comes back, 500 + 50 = 550.
    work([](Driver& s) {
      clearBox(s, QStringLiteral("DBEdit4"));
      s.type(QStringLiteral("DBEdit4"), QStringLiteral("450"));
    });
    EXPECT_DOUBLE_EQ(balance(), 550);
    // Raised from 450 to 600, so another 150 goes out: 550 - 150 = 400. The comparison is with the
    // last saved amount, not with the first 500.
    work([](Driver& s) {
      clearBox(s, QStringLiteral("DBEdit4"));
      s.type(QStringLiteral("DBEdit4"), QStringLiteral("600"));
    });
    EXPECT_DOUBLE_EQ(balance(), 400);
    // The row is saved with the same paid amount on both sides, so a note must not take the 600 a
    // second time.
    work([](Driver& s) { s.type(QStringLiteral("DBEdit5"), QStringLiteral("nota")); });
    EXPECT_DOUBLE_EQ(balance(), 400);
    // Emptying the payment date is what un-pays the instalment. The whole 600 returns, 400 + 600 =
    // 1000, and the paid flag must follow the date.
    work([](Driver& s) { clearBox(s, QStringLiteral("DBEdit6")); });  // un-paid
    EXPECT_DOUBLE_EQ(balance(), 1000);
    EXPECT_FALSE(stored(QStringLiteral("select Pagato from PadronciniScadenze")).toBool());
    // From 600 to 10 while unpaid: an amount that was never taken from the balance cannot move it.
    work([](Driver& s) {
      clearBox(s, QStringLiteral("DBEdit4"));
      s.type(QStringLiteral("DBEdit4"), QStringLiteral("10"));
    });
    EXPECT_DOUBLE_EQ(balance(), 1000);
    // A new instalment checks the payment mode last.
    modals.then([&](forms::Form& f) {
      Driver s(&f);
      // The refused save leaves the form open, which is why "spdAnnulla" can still be clicked on
      // it. The count after it shows that the cancelled instalment left no row.
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la modalità di pagamento !!"));
      prompts.answerYes();
      s.click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 1);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Another workstation pays or un-pays the instalment (moving the balance)
// while this one has it open; this one then saves its stale copy with a
// note or a new amount. The balance ends as the start less what is stored
// as paid, never moved by a payment that did not happen.
TEST_F(OwnerDriversTest, AStaleInstalmentSavedAfterAnotherWorkstationsPaymentMovesTheBalanceByWhatIsStored) {
  // Each case starts from a balance of 1000 and one instalment of 100, whose state the other
  // workstation then turns round.
  struct Case {
    const char* name;
    bool paidAtStart;
    const char* typedAmount;  // nullptr: a note only
    double balance;
  };
  // Worked through for 130: paid elsewhere gives 1000 - 100 = 900, then the stored paid amount
  // grows by 30 and leaves 870. For 150: un-paid elsewhere gives 1100, and a new amount on an
  // unpaid instalment changes nothing.
  const Case cases[] = {
      {"paid elsewhere, a note here", false, nullptr, 900},
      {"paid elsewhere, 130 here", false, "130", 870},
      {"un-paid elsewhere, a note here", true, nullptr, 1100},
      {"un-paid elsewhere, 150 here", true, "150", 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs the same start, so the row and the balance left by the one before are
    // reset.
    exec(QStringLiteral("DELETE FROM PadronciniScadenze"));
    exec(QStringLiteral("UPDATE Padroncini SET SaldoInizioAnno = 1000 WHERE Id = %1").arg(owner));
    const int due = addInstalment(100, c.paidAtStart);
    // The two updates together do what a payment or its withdrawal does: the flag and date on the
    // instalment, and the 100 on the balance. Leaving out the second would make the expected
    // balances wrong.
    const QStringList elsewhere = {
        c.paidAtStart
            ? QStringLiteral("UPDATE PadronciniScadenze SET Pagato = false, DataPagamento = Null WHERE Id = %1").arg(due)
            : QStringLiteral("UPDATE PadronciniScadenze SET Pagato = true, DataPagamento = #3/2/2026# WHERE Id = %1")
                  .arg(due),
        QStringLiteral("UPDATE Padroncini SET SaldoInizioAnno = SaldoInizioAnno %1 100 WHERE Id = %2")
            .arg(c.paidAtStart ? QStringLiteral("+") : QStringLiteral("-"))
            .arg(owner)};
    onInstalments([&](fleet::TfrmPadronciniDettaglio&, Driver& d) {
      modals.then([&](forms::Form& f) {
        Driver s(&f);
        testsupport::OtherWorkstation other;
        // Run from inside the open form, after it has loaded its row, so that the form's copy is
        // out of date by the time it saves. An ASSERT here ends this script alone, not the whole
        // test.
        ASSERT_TRUE(other.start(archive_->connectionString(), elsewhere)) << other.output().toStdString();
        if (c.typedAmount) {
          clearBox(s, QStringLiteral("DBEdit4"));
          s.type(QStringLiteral("DBEdit4"), QString::fromLatin1(c.typedAmount));
        } else {
          s.type(QStringLiteral("DBEdit5"), QStringLiteral("nota"));
        }
        s.click(QStringLiteral("spdIndietro"));
        // Both outcomes are allowed: saved, with the form closed, or refused with a message. The
        // case with 130 passes only if the save goes through, since a refusal would leave 900 and
        // not 870.
        if (f.isVisible()) {
          // Refused as a conflict: the user was told, nothing more stored.
          EXPECT_FALSE(prompts.messages().empty());
          // The flag is cleared so that the form can be closed without its unsaved change getting
          // in the way.
          static_cast<MasterRecordForm&>(f).modified = false;
          f.close();
        }
      });
      d.click(QStringLiteral("spdAvantiDett"));
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    const bool paid = stored(QStringLiteral("select Pagato from PadronciniScadenze where Id = %1").arg(due)).toBool();
    const double amount = number(QStringLiteral("select Importo from PadronciniScadenze where Id = %1").arg(due));
    // The start of 1000 already had a paid 100 taken off, so that is added back first and what is
    // now stored as paid is taken away. For "130 here": 1000 + 0 - 130 = 870.
    EXPECT_DOUBLE_EQ(balance(), 1000 + (c.paidAtStart ? 100 : 0) - (paid ? amount : 0));
    // The fixed figure is checked beside the rule, because the rule alone would also accept a row
    // whose payment had been lost together with its effect on the balance.
    EXPECT_DOUBLE_EQ(balance(), c.balance);
  }
}

TEST_F(OwnerDriversTest, DeletingAPaidInstalmentPutsItBackAndARefusedBalanceLeavesItAsItWas) {
  addInstalment(300, true);
  addInstalment(200, false);
  onInstalments([&](fleet::TfrmPadronciniDettaglio&, Driver& d) {
    // The delete button takes the current row, so the paid instalment is found first by its
    // amount.
    ASSERT_TRUE(form_DB->TableScadenzePadroncini->locate(QStringLiteral("Importo"), 300.0));
    prompts.answerYes();
    d.click(QStringLiteral("spdEliminaDett"));
    // 1000 + 300: deleting gives back what was paid. The unpaid 200 deleted next must leave the
    // 1300 alone.
    EXPECT_DOUBLE_EQ(balance(), 1300);
    prompts.answerYes();
    d.click(QStringLiteral("spdEliminaDett"));
    EXPECT_DOUBLE_EQ(balance(), 1300);
    EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 0);
  });
  const int due = addInstalment(500, false);
  // With the column gone the update of the balance must fail, which forces an error in the second
  // half of the save. The payment on the instalment has to be undone with it.
  exec(QStringLiteral("ALTER TABLE Padroncini DROP COLUMN SaldoInizioAnno"));
  // This time the instalment form is opened directly and not through the record, so its rows and
  // the current owner-driver are put in place by hand.
  fleet::ShowInstalmentsOf(owner);
  ASSERT_TRUE(form_DB->TablePadroncini->locate(QStringLiteral("Id"), owner));
  modals.then([&](forms::Form& f) {
    auto& r = static_cast<MasterRecordForm&>(f);
    Driver s(&f);
    s.click(QStringLiteral("Button1"));
    s.click(QStringLiteral("spdIndietro"));
    // The form must report the failure and stay open; its change is then dropped so that it can
    // close.
    EXPECT_TRUE(r.saveFailed);
    r.modified = false;
    f.close();
  });
  fleet::frmModificaPadronciniScadenze->showForEdit();
  // Neither flag nor date was stored: payment and balance are saved together or not at all.
  EXPECT_FALSE(stored(QStringLiteral("select Pagato from PadronciniScadenze where Id = %1").arg(due)).toBool());
  EXPECT_TRUE(stored(QStringLiteral("select DataPagamento from PadronciniScadenze where Id = %1").arg(due)).isNull());
}

// Adds one more dialog on top of the record: list, record, calculation. It inherits the three
// owner-drivers and the payment modes.
class InstalmentCalculationTest : public OwnerDriversTest {
 protected:
  // The calculation opened from the record's instalments tab.
  template <typename Script>
  void calculate(Script script) {
    onInstalments([&](fleet::TfrmPadronciniDettaglio&, Driver& d) {
      // Queued before "spdCalcola" is clicked, because that click opens the calculation. The
      // script must leave it ready to close, as "spdIndietro" follows at once. The cast is
      // unchecked, so the form opened here has to be the calculation.
      modals.then([script](forms::Form& f) {
        Driver c(&f);
        script(static_cast<fleet::TfrmCalcolaScadenzePadroncino&>(f), c);
        c.click(QStringLiteral("spdIndietro"));
      });
      d.click(QStringLiteral("spdCalcola"));
    });
  }
};

TEST_F(InstalmentCalculationTest, RunCostsWithVatSplitIntoInstalments) {
  // The run is dated today by the database's own Date(), and the calculation proposes a period
  // that includes today, so no dates are typed.
  exec(QStringLiteral("INSERT INTO DistinteUscita (Padroncino_ID, Data, CostoPadroncino) VALUES (%1, Date(), 1000)")
           .arg(owner));
  exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Aliquota di prova', 22)"));
  // The new rate was added by SQL and would not be in the drop-down without this.
  form_DB->TableIva->requery();
  calculate([&](fleet::TfrmCalcolaScadenzePadroncino& f, Driver& c) {
    EXPECT_EQ(f.maskDa->date(), QDate::currentDate());
    c.click(QStringLiteral("Button2"));
    EXPECT_EQ(c.text(QStringLiteral("txtImponibile")), QStringLiteral("1000,00"));
    c.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Aliquota di prova"));
    // The drop-down's key is the rate itself and not the row's id, and the total is worked out
    // from it: 1000 + 22% = 1220.
    EXPECT_EQ(f.DBLookupComboBox2->keyValue().toDouble(), 22);
    EXPECT_EQ(c.text(QStringLiteral("txtTotale")), QStringLiteral("1220,00"));
    // A total typed over the calculated one is the one that gets split. 100 is chosen because it
    // does not divide by three.
    qobject_cast<QLineEdit*>(c.find(QStringLiteral("txtTotale")))->setText(QStringLiteral("100"));
    // The payment mode alone missing: its message, nothing written.
    c.click(QStringLiteral("SpeedButton1"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione E' necessario definire la modalità di pagamento..."));
    EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 0);
    c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tre rate"));
    c.click(QStringLiteral("SpeedButton1"));
    forms::testkit::settle();
  });
  archive::Query rows(&archive_->connection());
  rows.setSql(QStringLiteral("select Importo, Numero, Pagato from PadronciniScadenze order by Numero"));
  rows.open();
  QStringList amounts;
  for (; !rows.eof(); rows.next()) amounts << rows.field(0).asString();
  // Each share is rounded to 33.33 and the last takes what is left, 100 - 66.66 = 33.34, so the
  // rows add up to the total exactly.
  EXPECT_EQ(amounts, QStringList({QStringLiteral("33,33"), QStringLiteral("33,33"), QStringLiteral("33,34")}));
  // The instalments are still to be paid, so the balance has not moved.
  EXPECT_DOUBLE_EQ(balance(), 1000);
}

// Each instalment keeps the period whose runs it settles: the days typed in
// "Dalla data" and "Alla data", the runs of both ends counted.
TEST_F(InstalmentCalculationTest, EachInstalmentKeepsThePeriodOfTheRunsItSettles) {
  // Runs on the day before, the first day, the last day and the day after. Each cost is double the
  // one before, so a wrong total tells which runs were counted: 20 + 40 = 60 is right, 70 would
  // include 31 March.
  for (const auto& [day, cost] : {std::pair{"3/31/2026", 10}, {"4/1/2026", 20}, {"4/30/2026", 40}, {"5/1/2026", 80}})
    exec(QStringLiteral("INSERT INTO DistinteUscita (Padroncino_ID, Data, CostoPadroncino) VALUES (%1, #%2#, %3)")
             .arg(owner)
             .arg(QString::fromLatin1(day))
             .arg(cost));
  calculate([&](fleet::TfrmCalcolaScadenzePadroncino& f, Driver& c) {
    f.maskDa->setDate(QDate(2026, 4, 1));
    f.maskA->setDate(QDate(2026, 4, 30));
    c.click(QStringLiteral("Button2"));
    EXPECT_EQ(c.text(QStringLiteral("txtImponibile")), QStringLiteral("60,00"));
    qobject_cast<QLineEdit*>(c.find(QStringLiteral("txtTotale")))->setText(QStringLiteral("60"));
    c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tre rate"));
    c.click(QStringLiteral("SpeedButton1"));
  });
  EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 3);
  // The text goes in as the table name, condition included, so this counts the rows that carry
  // both dates. All three must have them, not just the first.
  EXPECT_EQ(count(QStringLiteral("PadronciniScadenze where PeriodoDal = #4/1/2026# and PeriodoAl = #4/30/2026#")), 3);
}

// Another workstation moves one of the period's runs to Verdi after
// "Calcola": "Calcola Scadenze" writes nothing and says so, since the
// instalments would settle a run that is no longer the owner-driver's;
// "Calcola" again, and they are written.
TEST_F(InstalmentCalculationTest, RunsMovedAfterCalcolaWriteNoInstalmentUntilCalcolaAgain) {
  // 60 stays and 40 is moved, so the total falls from 100 to 60 and the two calculations cannot be
  // confused.
  const int kept = insert(
      QStringLiteral("INSERT INTO DistinteUscita (Padroncino_ID, Data, CostoPadroncino) VALUES (%1, Date(), 60)").arg(owner));
  const int moved = insert(
      QStringLiteral("INSERT INTO DistinteUscita (Padroncino_ID, Data, CostoPadroncino) VALUES (%1, Date(), 40)").arg(owner));
  const int verdi = stored(QStringLiteral("select Id from Padroncini where RagioneSociale = 'Verdi'")).toInt();
  calculate([&](fleet::TfrmCalcolaScadenzePadroncino&, Driver& c) {
    c.click(QStringLiteral("Button2"));
    EXPECT_EQ(c.text(QStringLiteral("txtImponibile")), QStringLiteral("100,00"));
    qobject_cast<QLineEdit*>(c.find(QStringLiteral("txtTotale")))->setText(QStringLiteral("100"));
    c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tre rate"));
    // Done between "Calcola" and the writing, while the form still shows 100.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("UPDATE DistinteUscita SET Padroncino_ID = %1 WHERE Id = %2").arg(verdi).arg(moved)}));
    c.click(QStringLiteral("SpeedButton1"));
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("le distinte del periodo sono cambiate dopo il calcolo")))
        << prompts.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 0);
    // A new calculation picks up the change and lifts the refusal. The total has to be typed
    // again, while the payment mode chosen before still holds.
    c.click(QStringLiteral("Button2"));
    EXPECT_EQ(c.text(QStringLiteral("txtImponibile")), QStringLiteral("60,00"));
    qobject_cast<QLineEdit*>(c.find(QStringLiteral("txtTotale")))->setText(QStringLiteral("60"));
    c.click(QStringLiteral("SpeedButton1"));
  });
  EXPECT_EQ(count(QStringLiteral("PadronciniScadenze where Padroncino_ID = %1").arg(owner)), 3);
  EXPECT_EQ(stored(QStringLiteral("select Padroncino_ID from DistinteUscita where Id = %1").arg(kept)).toInt(), owner);
}

TEST_F(InstalmentCalculationTest, AnImmediatePaymentIsPaidAndLowersTheBalanceAndANoRunPeriodGivesZero) {
  calculate([&](fleet::TfrmCalcolaScadenzePadroncino&, Driver& c) {
    c.click(QStringLiteral("Button2"));
    EXPECT_EQ(c.text(QStringLiteral("txtImponibile")), QStringLiteral("0,00"));
    // With no runs the total is typed by hand, which shows that an amount can be settled without
    // any run behind it.
    qobject_cast<QLineEdit*>(c.find(QStringLiteral("txtTotale")))->setText(QStringLiteral("250"));
    c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Contanti"));
    c.click(QStringLiteral("SpeedButton1"));
  });
  EXPECT_TRUE(stored(QStringLiteral("select Pagato from PadronciniScadenze")).toBool());
  // 1000 - 250: a row written as paid must move the balance just as a payment made on the
  // instalment form does.
  EXPECT_DOUBLE_EQ(balance(), 750);
}

TEST_F(InstalmentCalculationTest, ARefusedThirdInstalmentLeavesNoneOfTheCalculation) {
  // An instalment 3 of this owner-driver exists; a key refuses a second one.
  insert(
      QStringLiteral("INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, Importo) VALUES (%1, 3, 5)").arg(owner));
  // Numbers 1 and 2 can be written, and number 3 meets the row already there. The failure thus
  // comes after two good inserts, which must be undone.
  exec(QStringLiteral("CREATE UNIQUE INDEX Unica ON PadronciniScadenze (Padroncino_ID, Numero)"));
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze) VALUES ('Troppe', 13)"));
  form_DB->TableModPaga->requery();
  calculate([&](fleet::TfrmCalcolaScadenzePadroncino&, Driver& c) {
    qobject_cast<QLineEdit*>(c.find(QStringLiteral("txtTotale")))->setText(QStringLiteral("300"));
    c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tre rate"));
    c.click(QStringLiteral("SpeedButton1"));
    // The row left is the one inserted by hand. The open query is checked as well, so that the
    // grid does not show rows that were undone.
    EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 1);
    EXPECT_EQ(form_DB->TableScadenzePadroncini->recordCount(), 1);
    // A mode with more instalments than day fields is refused up front.
    c.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Troppe"));
    c.click(QStringLiteral("SpeedButton1"));
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("più di 12 scadenze")));
    EXPECT_EQ(count(QStringLiteral("PadronciniScadenze")), 1);
  });
}

TEST_F(OwnerDriversTest, ScreenshotOfTheGeneralTab) {
  openRecord<fleet::TfrmPadronciniDettaglio>(list, 1, [](fleet::TfrmPadronciniDettaglio&, Driver& d) {
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/owner-driver-generale"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

}  // namespace
}  // namespace fleettest
