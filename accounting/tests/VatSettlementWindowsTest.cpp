/*
 * Drives the quarterly and monthly VAT settlement forms as a user would and checks both what they
 * show and what the archive holds afterwards. Each test first writes rows with SQL, then clicks in
 * the list form. What happens inside the settlement form is scripted beforehand with modals.then,
 * and the answers to its questions are queued in prompts before the click that asks them.
 * Expectations after the opening click therefore see the state once the settlement form has been
 * dealt with. The forms work on the shared queries of form_DB, so rows written behind their back
 * need a requery, and the current record decides which settlement is opened.
 */
#include "AccountingFixture.h"

#include "accounting/VatSettlement.h"
#include "accounting/VatSettlementForms.h"
#include "platform/regional/Regional.h"
#include "masterdata/tests/SaveWhileHeld.h"
#include "testsupport/TestSupport.h"
#include "testsupport/HoldingReader.h"

#include <QDate>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <optional>
#include <tuple>

using accountingtest::AccountingTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

// Replaces the VAT rates with two known ones and offers helpers to write settlements and
// documents. The totals expected throughout the tests follow from the amounts in addDocuments.
class VatSettlementWindows : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    // The rates are written with fixed Ids because addDocuments refers to them by number: 1 is
    // taxable at 22, 3 is the zero rate with a nature code.
    exec(u"DELETE FROM Iva"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva) VALUES (1, 'Iva 22%', 22)"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (3, 'Esente', 0, 'N2.1')"_s);
    for (archive::Query* q : {form_DB->TableContabilitaChiusuraIvaTrimestre, form_DB->TableContabilitaChiusuraIvaMensile,
                              form_DB->TableContabilitaTrimestri, form_DB->TableMesi})
      q->open();
    requeryAll();
  }
  // Counts the stored rows straight from the archive, so a filter on the list or an unsaved record
  // in a form does not change the result. The quarterly table is the default.
  int settlements(const char* table = "ContabilitaChiusuraIvaTrimestre") { return count(QString::fromLatin1(table)); }
  // Stores only the settlement's own totals, without detail rows. The next period's carried credit
  // comes from them: debit 400 and credit 1000 leave 600.
  void addQuarter(int year, int quarter, double debit, double credit) {
    exec(u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Anno, Trimestre, TotaleIvaDebito, TotaleIvaCredito) "
         u"VALUES (%1, %2, %3, %4)"_s.arg(year).arg(quarter).arg(debit).arg(credit));
    // The insert went past the open query, which has to be read again before the list can show or
    // locate the new row.
    form_DB->TableContabilitaChiusuraIvaTrimestre->requery();
  }
  // A quarter of documents: sales 1000 and takings 122 at 22, a purchase 300 at 22, a non-taxable sale 50.
  void addDocuments() {
    // The sale carries 220 of VAT on 1000. Its second line, 50 at rate 3, adds no VAT and ends up
    // among the non-taxable rows.
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num) VALUES (1, False, False, #2/10/2025#, 4)"_s);
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, TotaleImponibile, AliquotaIva, Iva_Id) VALUES (1, 1, 1000, 1000, 22, 1)"_s);
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, TotaleImponibile, AliquotaIva, Iva_Id) VALUES (1, 1, 50, 50, 0, 3)"_s);
    // Dated and registered in February, so it counts in the first quarter and in month 2. Its 300
    // at 22 gives 66 of deductible VAT.
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico) VALUES (2, True, False, #2/1/2025#, #2/3/2025#, 'F/7')"_s);
    exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID) VALUES (2, 300, 22, 1)"_s);
    // Takings are entered with VAT included: 122 at 22 is 100 plus 22. The March date keeps them
    // in the first quarter but out of the February settlement.
    exec(u"INSERT INTO finanzia (Data, Operazione, Entrata, AliquotaIva, Iva_Id, Corrispettivi) VALUES (#3/1/2025#, 'Cassa', 122, 22, 1, True)"_s);
  }
  TfrmGrigliaContabilitaChiusuraIva& list() { return *frmGrigliaContabilitaChiusuraIva; }
};

// Covers the proposal of the next period, the rows stored by the computation, and their removal
// when the new settlement is cancelled.
TEST_F(VatSettlementWindows, AggiungiContinuesAfterTheLatestEvenWhenFilteredAndAnnullaRemovesIt) {
  addQuarter(2024, 4, 400, 1000);
  // Written after the fourth quarter on purpose: the latest settlement must be found by year and
  // quarter, not by insertion order. Otherwise 5000 would be carried instead of 600.
  addQuarter(2024, 1, 0, 5000);
  addDocuments();
  list().showModeless();
  Driver l(&list());
  // No settlement belongs to 2023, so the list is empty. The proposal must still start from the
  // fourth quarter of 2024, which the filter hides.
  l.type(u"Edit1"_s, u"2023"_s);
  EXPECT_EQ(form_DB->TableContabilitaChiusuraIvaTrimestre->recordCount(), 0);
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    // After quarter 4 of 2024 the period rolls over to quarter 1 of 2025, carrying 1000 - 400 =
    // 600.
    EXPECT_EQ(d.text(u"DBEdit2"_s), u"2025"_s);
    EXPECT_EQ(d.text(u"DBLookupComboBox10"_s), u"Primo Trimestre"_s);
    EXPECT_EQ(d.text(u"DBEdit11"_s), u"600,00"_s);
    EXPECT_TRUE(frmContabilitaChiusuraIva->spdAnnulla->isVisible());
    EXPECT_EQ(settlements(), 2);  // stored by its save alone
    prompts.answerYes();
    d.click(u"SpeedButton3"_s);
    // The computation's rows hang from it: stored first.
    EXPECT_EQ(settlements(), 3);
    // One row each for the purchase, the sale and the takings at 22. The non-taxable sale goes to
    // the other detail table.
    EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 3);
    EXPECT_EQ(d.text(u"DBEdit11"_s), u"600,00"_s);  // 1000 - 400 carried again by the computation
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  l.click(u"spdInserisci"_s);
  // Cancelling has to undo the save made by the computation as well, details included, so the
  // count returns from 3 to the 2 settlements written at the start.
  EXPECT_EQ(settlements(), 2);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 0);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"_s), 0);
  // Adding drops the filter while the year box keeps its text, so the two differ from here on.
  EXPECT_EQ(form_DB->TableContabilitaChiusuraIvaTrimestre->filter(), QString());
  EXPECT_EQ(l.text(u"Edit1"_s), u"2023"_s);

  // Kept through "Indietro".
  modals.then([](forms::Form& f) { Driver(&f).click(u"spdIndietro"_s); });
  // Nothing is typed this time, yet leaving through spdIndietro stores the proposed period as it
  // stands.
  l.click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestre"_s, u"Anno = 2025 and Trimestre = 1"_s), 1);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A new settlement of either kind, a value typed, while another
// workstation holds the archive past the busy wait: its save is refused;
// Yes to "Uscire senza salvare?" closes the form and the archive is as
// before "Aggiungi"; No keeps it, and its save once the archive is free
// stores one settlement.
TEST_F(VatSettlementWindows, ANewSettlementLeftWhileTheArchiveIsHeldLeavesNoRow) {
  // Pairs each list with the table behind it, so that the same steps run for quarters and months.
  struct Kind {
    MasterListForm* list;
    const char* table;
  };
  for (const Kind& k : {Kind{&list(), "ContabilitaChiusuraIvaTrimestre"},
                        Kind{frmGrigliaContabilitaChiusuraIvaMensile.get(), "ContabilitaChiusuraIvaMensile"}}) {
    k.list->showModeless();
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(k.table) + (leave ? " left" : " saved later"));
      prompts.clear();
      // Read again on each pass, because the pass that saves later leaves one more settlement
      // behind.
      const int before = settlements(k.table);
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        retype(d, u"DBEdit11"_s, u"15"_s);
        shelltest::SaveWhileHeld(f, prompts, archive_->path(), leave);
      });
      Driver(k.list).click(u"spdInserisci"_s);
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(settlements(k.table), before + (leave ? 0 : 1));
      // Must equal the full count above: a row stored without its year would be counted there but
      // not here.
      EXPECT_EQ(count(QString::fromLatin1(k.table), u"Anno > 0"_s), before + (leave ? 0 : 1));
    }
    k.list->close();
  }
}

// "Calcola" on a new settlement stores it first, once, with its rows;
// refused (another workstation holding the archive), nothing of either is
// stored and "Annulla" leaves nothing.
TEST_F(VatSettlementWindows, CalcolaOnANewSettlementStoresItFirstOnceAndARefusalStoresNothing) {
  addQuarter(2024, 4, 400, 1000);
  addDocuments();
  list().showModeless();
  // The held pass comes first and must leave nothing behind. Only then does the free pass get the
  // same proposal, quarter 1 of 2025; a leftover row would push it to quarter 2.
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "free");
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      {
        // The hold lasts only to the end of this block, so the archive is free again when the
        // results are counted and the form is cancelled.
        std::optional<testsupport::HoldingReader> reader;
        if (held) {
          reader.emplace(archive_->path());
          // A failed ASSERT returns from this lambda only, not from the test, which then goes on
          // after the click that opened the form.
          ASSERT_TRUE(reader->holding());
        }
        prompts.answerYes();
        d.click(u"SpeedButton3"_s);
      }
      EXPECT_TRUE(f.isVisible());
      if (held) {
        EXPECT_TRUE(prompts.lastText().contains(u"Un'altra postazione sta scrivendo"_s)) << prompts.lastText().toStdString();
        // Just the 2024 settlement remains: the refused save must not leave a settlement without
        // its rows.
        EXPECT_EQ(settlements(), 1);
        EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 0);
        prompts.answerYes();
        d.click(u"spdAnnulla"_s);
      } else {
        EXPECT_EQ(settlements(), 2);
        // 220 on the sale plus 22 within the takings.
        EXPECT_EQ(d.text(u"DBEdit8"_s), u"242,00"_s);
        d.click(u"spdIndietro"_s);
      }
      EXPECT_FALSE(f.isVisible());
    });
    Driver(&list()).click(u"spdInserisci"_s);
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(settlements(), held ? 1 : 2);
    EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestre"_s, u"Anno = 2025 and Trimestre = 1"_s), held ? 0 : 1);
    EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), held ? 0 : 3);
    EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"_s), held ? 0 : 1);
  }
}

// The period a new settlement proposes, stored meanwhile by another
// workstation: the new one's save is refused and told, the form stays with
// the input, and the archive never holds the period twice; another period
// is then stored once.
TEST_F(VatSettlementWindows, ANewSettlementOfAPeriodStoredElsewhereMeanwhileIsRefused) {
  // With nothing due or deductible the carried credit starts at zero, so the 15 found at the end
  // can only be the typed value.
  addQuarter(2024, 4, 0, 0);
  list().showModeless();
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    ASSERT_EQ(d.text(u"DBLookupComboBox10"_s), u"Primo Trimestre"_s);
    retype(d, u"DBEdit11"_s, u"15"_s);
    // Inserted after the form made its proposal, so the clash can only be noticed when saving.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Anno, Trimestre) VALUES (2025, 1)"_s}));
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione esiste già la chiusura Iva di questo trimestre"_s);
    EXPECT_TRUE(f.isVisible());
    // The one row is the other workstation's. The refused save neither added a second nor replaced
    // it.
    EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestre"_s, u"Anno = 2025 and Trimestre = 1"_s), 1);
    EXPECT_EQ(d.text(u"DBEdit11"_s), u"15,00"_s);
    // Choices count from 0, so 1 is the second quarter, which is still free.
    d.choose(u"DBLookupComboBox10"_s, 1);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible()) << prompts.lastText().toStdString();
  });
  Driver(&list()).click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  // The quarter from 2024, the one stored elsewhere, and the one saved here after the change of
  // period.
  EXPECT_EQ(settlements(), 3);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestre"_s, u"Anno = 2025 and Trimestre = 1"_s), 1);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestre"_s,
                  u"Anno = 2025 and Trimestre = 2 and CreditoResiduoTrimestrePassato = 15"_s),
            1);
}

// With no earlier settlement to continue from, the form proposes the first month of the current
// year and carries nothing over.
TEST_F(VatSettlementWindows, AnEmptyMonthlyListAddsJanuaryOfThisYear) {
  TfrmGrigliaContabilitaChiusuraIvaMensile& monthly = *frmGrigliaContabilitaChiusuraIvaMensile;
  monthly.showModeless();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(u"DBEdit2"_s), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(d.text(u"DBLookupComboBox10"_s), u"Gennaio"_s);
    EXPECT_EQ(d.text(u"DBEdit11"_s), u"0,00"_s);
    d.click(u"spdIndietro"_s);
  });
  Driver(&monthly).click(u"spdInserisci"_s);
  // The month's name is stored beside its number, so the proposal has to fill both.
  EXPECT_EQ(stored(u"select DescrizioneMese from ContabilitaChiusuraIvaMensile where Mese = 1"_s).toString(),
            u"Gennaio"_s);
}

// Checks the filter built from the year box: a year narrows the list, an asterisk or an empty box
// shows all rows, and other text is refused with one message and never reaches the filter.
TEST_F(VatSettlementWindows, TheYearBoxFiltersOnAWholeYearOnly) {
  addQuarter(2024, 1, 0, 0);
  addQuarter(2025, 1, 0, 0);
  list().showModeless();
  Driver l(&list());
  archive::Query& q = *form_DB->TableContabilitaChiusuraIvaTrimestre;
  struct Step {
    const char* text;
    const char* filter;
    int rows;
    bool refused;
  };
  for (const Step& s : {Step{"2024", "Anno = 2024", 1, false}, Step{"*", "", 2, false}, Step{"", "", 2, false},
                        Step{"2024 or 1=1", "", 2, true}}) {
    SCOPED_TRACE(s.text);
    prompts.clear();
    // setText replaces the text in a single change, so the messages counted below belong to the
    // whole text and not to each key.
    list().Edit1->setText(QString::fromLatin1(s.text));
    EXPECT_EQ(q.filter(), QString::fromLatin1(s.filter));
    EXPECT_EQ(q.recordCount(), s.rows);
    EXPECT_EQ(prompts.messages().size(), s.refused ? 1u : 0u);
  }
}

TEST_F(VatSettlementWindows, CalcolaFillsTheTabsAndASecondPeriodOfTheSameYearIsRefused) {
  addDocuments();
  addQuarter(2024, 4, 100, 300);
  addQuarter(2025, 1, 0, 0);
  addQuarter(2025, 2, 0, 0);
  list().showModeless();
  Driver l(&list());
  // Makes quarter 1 the current record, which is the one spdAvanti opens below. Three settlements
  // are stored, so the position matters.
  ASSERT_TRUE(form_DB->TableContabilitaChiusuraIvaTrimestre->locate(u"Anno;Trimestre"_s, {2025, 1}));
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    TfrmContabilitaChiusuraIva& form = *frmContabilitaChiusuraIva;
    EXPECT_FALSE(form.modified);
    prompts.answerYes();
    d.click(u"SpeedButton3"_s);
    EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler ricalcolare questo Trimestre ?"_s);
    // Computing counts as an edit even though nothing was typed, so the new totals are there to be
    // saved on leaving.
    EXPECT_TRUE(form.modified);
    // Carried from the fourth quarter of 2024: 300 - 100.
    EXPECT_EQ(d.text(u"DBEdit11"_s), u"200,00"_s);
    EXPECT_EQ(d.text(u"DBEdit8"_s), u"242,00"_s);  // 220 of sales + 22 of takings
    EXPECT_EQ(d.text(u"DBEdit9"_s), u"66,00"_s);
    const QString shots[] = {u"generale"_s, u"acquisti"_s, u"vendite"_s, u"acquisti-non-soggetti"_s,
                             u"vendite-non-soggette"_s};
    // The rows each tab shows: purchases 1, sales and takings 2, non-taxable purchases 0 and sales 1.
    const int rows[] = {-1, 1, 2, 0, 1};
    for (int page = 0; page < 5; ++page) {
      form.PageControl1->setCurrentIndex(page);
      // Purchases and sales share one query and the two non-taxable tabs share another. Switching
      // tabs changes which rows the query holds: of the 3 taxable rows, tab 1 shows 1 and tab 2
      // shows 2.
      archive::Query* shown = page < 3 ? form_DB->TableContabilitaChiusuraIvaTrimestreRighe
                                       : form_DB->TableContabilitaChiusuraIvaTrimestreRigheNonSoggetta;
      // -1 marks the general tab, which has no row count to check.
      if (rows[page] >= 0) {
        EXPECT_EQ(shown->recordCount(), rows[page]) << page;
      }
      EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"accounting/chiusura-iva-"_s + shots[page])));
    }
    // Moved onto the second quarter, which has its own settlement.
    form.PageControl1->setCurrentIndex(0);
    d.choose(u"DBLookupComboBox10"_s, 1);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione esiste già la chiusura Iva di questo trimestre"_s);
    EXPECT_TRUE(form.isVisible());
    // Back on its own quarter the save must pass: the check for an existing period must not take
    // the settlement for a duplicate of itself.
    d.choose(u"DBLookupComboBox10"_s, 0);
    d.click(u"spdIndietro"_s);
  });
  l.click(u"spdAvanti"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 3);
  // The 50 sold at rate 3 is stored as a total on the settlement itself, apart from the taxable
  // amounts.
  EXPECT_DOUBLE_EQ(stored(u"select VenditaImponibileNonSoggetta from ContabilitaChiusuraIvaTrimestre where Anno = 2025 "
                          u"and Trimestre = 1"_s).toDouble(), 50);
}

// The settlement deleted on another workstation (its rows with it) while
// it is open here: "Calcola" is refused and told, the form closes, and no
// row is stored for the missing settlement.
TEST_F(VatSettlementWindows, CalcolaOnASettlementDeletedElsewhereIsToldAndStoresNoRow) {
  addDocuments();
  addQuarter(2025, 1, 0, 0);
  list().showModeless();
  Driver l(&list());
  ASSERT_TRUE(form_DB->TableContabilitaChiusuraIvaTrimestre->locate(u"Anno;Trimestre"_s, {2025, 1}));
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    // Runs while the form is already open on the settlement, so the form still shows a record that
    // no longer exists in the archive.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {u"DELETE FROM ContabilitaChiusuraIvaTrimestreRighe"_s, u"DELETE FROM ContabilitaChiusuraIvaTrimestre"_s}));
    prompts.answerYes();
    d.click(u"SpeedButton3"_s);
    EXPECT_EQ(prompts.lastText(), u"La scheda è stata eliminata da un'altra postazione"_s);
    EXPECT_FALSE(f.isVisible());
    // Reached only if the expectation above failed: the form is then given up so that the test
    // does not stay inside it.
    if (f.isVisible()) f.abandon();
  });
  l.click(u"spdAvanti"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 0);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"_s), 0);
  list().close();
}

// Checks the order of the questions: the confirmation comes first, then the year, then the
// quarter, and a failure at any of them computes nothing.
TEST_F(VatSettlementWindows, CalcolaChecksYearAndPeriodAfterTheQuestion) {
  addQuarter(2025, 1, 0, 0);
  list().showModeless();
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    prompts.answerNo();
    d.click(u"SpeedButton3"_s);
    // After No there is just the confirmation itself and no further message.
    EXPECT_EQ(prompts.messages().size(), 1u);
    // A two-digit year is not accepted as a year of calculation, and the focus is put back on the
    // field to correct.
    retype(d, u"DBEdit2"_s, u"25"_s);
    prompts.answerYes();
    d.click(u"SpeedButton3"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione E' necessario definire correttamente l'anno di calcolo..."_s);
    EXPECT_EQ(d.focused(), u"DBEdit2"_s);
    // The year is checked before the quarter, so it has to be valid again before the missing
    // quarter can be reported.
    retype(d, u"DBEdit2"_s, u"2025"_s);
    d.focus(u"DBLookupComboBox10"_s);
    // Backspace empties the choice, leaving the settlement without a quarter.
    d.key(u"DBLookupComboBox10"_s, Qt::Key_Backspace);
    prompts.answerYes();
    d.click(u"SpeedButton3"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione E' necessario definire il trimestre di calcolo..."_s);
    // Saving has its own check for the missing quarter, with a different message from the
    // computation's.
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il trimestre"_s);
    d.choose(u"DBLookupComboBox10"_s, 0);
    d.click(u"spdIndietro"_s);
  });
  Driver(&list()).click(u"spdAvanti"_s);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 0);
}

// Checks that the settlement and its rows all stay, both when the question is answered No and when
// the archive refuses the deletion.
TEST_F(VatSettlementWindows, ElimanaDeletesTheSettlementWithItsRows) {
  addDocuments();
  addQuarter(2025, 1, 0, 0);
  const int id = stored(u"select Id from ContabilitaChiusuraIvaTrimestre"_s).toInt();
  // Computes and stores without going through the form, to have a settlement with detail rows: 3
  // taxable and 1 non-taxable.
  accounting::StoreSettlement(archive_->connection(), accounting::SettlementPeriod::Quarter, id,
                              accounting::ComputeSettlement(archive_->connection(),
                                                            accounting::SettlementPeriod::Quarter, 2025, 1, false));
  ASSERT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 3);
  list().showModeless();
  Driver l(&list());
  prompts.answerNo();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler eliminare questo Trimestre ?"_s);
  EXPECT_EQ(settlements(), 1);
  // Only the settlement's own table refuses. The detail rows must survive too, since a settlement
  // stripped of its rows would be worse than a failed deletion.
  archive_->refuseDeletes(u"ContabilitaChiusuraIvaTrimestre"_s, u"rifiutato"_s);
  prompts.answerYes();
  l.click(u"spdElimina"_s);
  EXPECT_EQ(settlements(), 1);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRighe"_s), 3);
  EXPECT_EQ(count(u"ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"_s), 1);
}

TEST_F(VatSettlementWindows, TheMonthlyFormMarksEveryEditAndTheMonthCarriesItsName) {
  exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Anno, Mese, DescrizioneMese) VALUES (2025, 3, 'Marzo')"_s);
  form_DB->TableContabilitaChiusuraIvaMensile->requery();
  TfrmGrigliaContabilitaChiusuraIvaMensile& monthly = *frmGrigliaContabilitaChiusuraIvaMensile;
  monthly.showModeless();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    TfrmContabilitaChiusuraIvaMensile& form = *frmContabilitaChiusuraIvaMensile;
    EXPECT_EQ(form.windowTitle(), u"Chiusura Iva Mensile"_s);
    EXPECT_FALSE(form.modified);
    form.PageControl1->setCurrentIndex(2);
    d.type(u"DBEdit3"_s, u"1"_s);
    EXPECT_TRUE(form.modified);
    // Reset by hand so that the next check proves the month box marks the form by itself,
    // independently of the edit above.
    form.modified = false;
    form.PageControl1->setCurrentIndex(0);
    d.focus(u"DBLookupComboBox10"_s);
    d.key(u"DBLookupComboBox10"_s, Qt::Key_Backspace);
    EXPECT_TRUE(form.modified);
    // The name must not outlive the month it belongs to. Either null or an empty text is accepted
    // as cleared.
    EXPECT_TRUE(form.query().fieldByName(u"DescrizioneMese"_s).isNull() ||
                form.query().fieldByName(u"DescrizioneMese"_s).asString().isEmpty());
    // Counted from 0, so 4 is the fifth month, stored below as Mese 5 with its name.
    d.choose(u"DBLookupComboBox10"_s, 4);
    EXPECT_EQ(form.query().fieldByName(u"DescrizioneMese"_s).asString(), u"Maggio"_s);
    d.click(u"spdIndietro"_s);
  });
  Driver(&monthly).click(u"spdAvanti"_s);
  EXPECT_EQ(stored(u"select Mese from ContabilitaChiusuraIvaMensile"_s).toInt(), 5);
  EXPECT_EQ(stored(u"select DescrizioneMese from ContabilitaChiusuraIvaMensile"_s).toString(), u"Maggio"_s);
}

// Settlements stored by an earlier rule, which counted every purchase's VAT
// as deductible: "Calcola" computes them again as the kinds of the received
// documents settle their VAT, a service bought abroad (TD17, 500 at 22) as
// due and deductible, goods the office gave away (TD27, 200 at 22) as due
// only, and the save stores that.
TEST_F(VatSettlementWindows, CalcolaComputesAgainASettlementStoredByTheEarlierRule) {
  addDocuments();
  exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, TipoDocumento) VALUES "
       u"(3, True, False, #2/5/2025#, #2/6/2025#, 'INV-1', 'TD17')"_s);
  exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID) VALUES (3, 500, 22, 1)"_s);
  exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, TipoDocumento) VALUES "
       u"(4, True, False, #2/20/2025#, #2/20/2025#, 'AUTO-1', 'TD27')"_s);
  exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID) VALUES (4, 200, 22, 1)"_s);
  addQuarter(2024, 4, 100, 300);
  // One case per kind of settlement: the totals stored beforehand, and the texts the form must
  // show after computing again.
  struct Kind {
    const char* name;
    MasterListForm* list;
    archive::Query* table;
    accounting::SettlementPeriod period;
    int number;
    double oldDebit, oldCredit;  // as the earlier rule stored them
    QString debit, credit, carried;
  };
  // The old credit of 220 is 66 + 110 + 44, all purchases at 22. The new one leaves out the 44,
  // giving 176. February lacks the March takings, so its debit is 396 - 22 = 374, and with no
  // earlier month stored it carries nothing.
  const Kind kinds[] = {
      // Sales 220, takings 22, the integration 110 and the self-supply 44
      // due; the purchase 66 and the integration 110 deductible.
      {"quarter", &list(), form_DB->TableContabilitaChiusuraIvaTrimestre, accounting::SettlementPeriod::Quarter, 1,
       242, 220, u"396,00"_s, u"176,00"_s, u"200,00"_s},
      {"month", frmGrigliaContabilitaChiusuraIvaMensile.get(), form_DB->TableContabilitaChiusuraIvaMensile,
       accounting::SettlementPeriod::Month, 2, 220, 220, u"374,00"_s, u"176,00"_s, u"0,00"_s},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // The table and field names come from here, so the same statements serve quarters and months.
    const accounting::SettlementTables& t = accounting::TablesOf(k.period);
    exec(u"INSERT INTO %1 (Anno, %2, TotaleIvaDebito, TotaleIvaCredito, AcquistiImposta, VenditaImposta) VALUES "
         u"(2025, %3, %4, %5, %5, 220)"_s.arg(t.settlement, t.periodField).arg(k.number).arg(k.oldDebit).arg(k.oldCredit));
    const int id = stored(u"select Id from %1 where Anno = 2025 and %2 = %3"_s.arg(t.settlement, t.periodField)
                              .arg(k.number)).toInt();
    // Writes the old detail rows, one for purchases and one for sales, each on 1000. Computing
    // again has to replace them, as the row count at the end verifies.
    for (const auto& [carico, taxable, vat] : {std::tuple{true, 1000.0, k.oldCredit}, std::tuple{false, 1000.0, 220.0}})
      exec(u"INSERT INTO %1 (%2, Iva_ID, IvaDescrizione, Carico, Corrispettivi, TotaleImponibile, TotaleIva) VALUES "
           u"(%3, 1, 'Iva 22%', %4, False, %5, %6)"_s.arg(t.rows, t.key).arg(id).arg(carico ? u"True"_s : u"False"_s)
               .arg(taxable).arg(vat));
    k.table->requery();
    k.list->showModeless();
    ASSERT_TRUE(k.table->locate(u"Anno;"_s + t.periodField, {2025, k.number}));
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      // Opening the form shows the stored figure. Nothing is recalculated until the button is
      // clicked.
      EXPECT_EQ(d.text(u"DBEdit8"_s), regional::formatNumber(k.oldDebit, 2));
      prompts.answerYes();
      d.click(u"SpeedButton3"_s);
      EXPECT_EQ(d.text(u"DBEdit8"_s), k.debit);
      EXPECT_EQ(d.text(u"DBEdit9"_s), k.credit);
      EXPECT_EQ(d.text(u"DBEdit11"_s), k.carried);
      d.click(u"spdIndietro"_s);
    });
    Driver(k.list).click(u"spdAvanti"_s);
    EXPECT_EQ(modals.leftOpen(), 0);
    // Formats the stored value as the form does, so archive and screen are compared against the
    // same expected text.
    const auto field = [&](const QString& name) {
      return regional::formatNumber(stored(u"select %1 from %2 where Id = %3"_s.arg(name, t.settlement).arg(id)).toDouble(), 2);
    };
    EXPECT_EQ(field(u"TotaleIvaDebito"_s), k.debit);
    EXPECT_EQ(field(u"TotaleIvaCredito"_s), k.credit);
    // One sales row of the rate: the sale, the integration and the self-supply.
    EXPECT_DOUBLE_EQ(stored(u"select TotaleIva from %1 where %2 = %3 and Iva_ID = 1 and Carico = False and "
                            u"Corrispettivi = False"_s.arg(t.rows, t.key).arg(id)).toDouble(), 374);
    // Exactly one row shows that the old sales row was replaced, not joined by a second one. Its
    // VAT is 220 + 110 + 44 = 374 for both kinds, because takings are kept in a row of their own.
    EXPECT_EQ(count(t.rows, u"%1 = %2 and Iva_ID = 1 and Carico = False and Corrispettivi = False"_s.arg(t.key).arg(id)), 1);
    k.list->close();
  }
}

}  // namespace
