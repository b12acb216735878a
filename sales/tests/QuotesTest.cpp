// Quotes: the totals from the rows, the typed filter conditions, and the
// list and editor driven as a user drives them.
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "core/FilterConditions.h"
#include "sales/QuoteWindows.h"
#include "sales/Quotes.h"
#include "sales/RowEditors.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;
using salestest::retype;

namespace {

// ---- the totals ----

struct TotalsCase {
  const char* name;
  // Each row is quantity, unit price, discount in percent and VAT rate. The quantity is optional,
  // and {3.0, 10, 10, 22} means 3 x 10 less 10 %, which is 27.
  std::vector<QuoteRow> rows;
  QuoteTotals expected;
};

TEST(QuoteTotalsTest, EachRateIsRoundedAndTheTotalsAreTheirSums) {
  const TotalsCase cases[] = {
      {"one row with discount", {{3.0, 10, 10, 22}}, {27, 5.94, 32.94}},
      // Half a cent at two rates: 10,13 and 20,13 of taxable are 30,26,
      // not the 30,25 of the whole sum rounded once.
      {"half cents at 22 and 10", {{1.0, 10.125, 0, 22}, {1.0, 20.125, 0, 10}}, {30.26, 4.24, 34.5}},
      {"two rows of 0.004", {{1.0, 0.004, 0, 0}, {1.0, 0.004, 0, 0}}, {0.01, 0, 0.01}},
      {"a row without quantity adds nothing", {{std::nullopt, 100, 0, 22}, {1.0, 10, 0, 0}}, {10, 0, 10}},
      {"a fractional rate as stored", {{1.0, 100, 0, 7.3}}, {100, 7.3, 107.3}},
      {"no rows", {}, {0, 0, 0}},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QuoteTotals t = SumQuoteRows(c.rows);
    EXPECT_DOUBLE_EQ(t.taxable, c.expected.taxable);
    EXPECT_DOUBLE_EQ(t.vat, c.expected.vat);
    EXPECT_DOUBLE_EQ(t.total, c.expected.total);
  }
}

// ---- the typed conditions ----

TEST(DocumentFilterTest, TypedValuesBecomeConditionsThatCannotChangeTheFilter) {
  // Three outcomes are told apart. Blank or "*" gives no condition. Text that is no whole number
  // gives a condition no row can meet, so the list goes empty instead of showing everything. An
  // unfinished or impossible date gives no condition, so the list stays as it is while a date is
  // being typed. Quotes inside text are doubled, and JoinConditions leaves out empty parts.
  const struct {
    QString built;
    const char* expected;
  } cases[] = {
      {core::WholeNumberCondition(u"Numero"_s, u"12"_s), "Numero = 12"},
      {core::WholeNumberCondition(u"Numero"_s, u" 7 "_s), "Numero = 7"},
      {core::WholeNumberCondition(u"Numero"_s, u"*"_s), ""},
      {core::WholeNumberCondition(u"Numero"_s, u""_s), ""},
      {core::WholeNumberCondition(u"Numero"_s, u"1 or 1=1"_s), "(Numero < 0 and Numero > 0)"},
      {core::WholeNumberCondition(u"Numero"_s, u"1,5"_s), "(Numero < 0 and Numero > 0)"},
      {core::DateCondition(u"Data"_s, u">="_s, u"15/01/2024"_s), "Data >= #15/01/2024#"},
      {core::DateCondition(u"Data"_s, u"<="_s, u"15/01/2   "_s), ""},
      {core::DateCondition(u"Data"_s, u"<="_s, u"31/02/2024"_s), ""},
      {core::DateCondition(u"Data"_s, u"<="_s, u"  /  /    "_s), ""},
      {core::PrefixCondition(u"Cliente"_s, u"O'Neill"_s), "Cliente like 'O''Neill*'"},
      {core::PrefixCondition(u"Cliente"_s, u"*"_s), ""},
      {core::TextCondition(u"SerieFatturazione"_s, u"A' or '1'='1"_s), "SerieFatturazione = 'A'' or ''1''=''1'"},
      {core::JoinConditions({u"a = 1"_s, QString(), u"b = 2"_s}), "a = 1 and b = 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, QString::fromUtf8(c.expected));
}

// ---- the windows ----

class QuoteWindowsTest : public salestest::SalesFormsTest {
 protected:
  // The date is month first, as the archive's # literals take it, unlike the day-first dates typed
  // in the windows. The name is free text: whatever it says, the quote points to the fixture's
  // customerId.
  void addQuote(int number, const QString& date, const QString& customer, bool historic = false) {
    exec(QStringLiteral("INSERT INTO PreventiTestata (Numero, Data, Cliente, Cliente_ID, Storico) VALUES (%1, #%2#, "
                        "'%3', %4, %5)")
             .arg(number)
             .arg(date, QString(customer).replace(u'\'', u"''"_s))
             .arg(customerId)
             .arg(historic ? u"true"_s : u"false"_s));
  }
  // Needed after addQuote(), which inserts through SQL and not through the query the list shows.
  void reloadQuotes() { form_DB->Table16->requery(); }
  // Walks the list's own query and leaves it past the last row, so a test that needs a current
  // record must place it again.
  QStringList shownNumbers() {
    QStringList numbers;
    archive::Query& q = *form_DB->Table16;
    for (q.first(); !q.eof(); q.next()) numbers << q.fieldByName(u"Numero"_s).asString();
    return numbers;
  }
  // A new row added in the editor, its quantity, price and discount typed in
  // the row editor and saved with "Indietro".
  void addRowInEditor(Driver& editor, const char* qty, const char* price, const char* discount) {
    // Queued before the click that opens the row editor. The capture is by value, so the script
    // keeps its own copies of the arguments.
    modals.then([=](forms::Form& f) {
      Driver r(&f);
      retype(r, u"DBEdit3"_s, QString::fromLatin1(qty));
      retype(r, u"DBEdit4"_s, QString::fromLatin1(price));
      retype(r, u"DBEdit5"_s, QString::fromLatin1(discount));
      r.click(u"spdIndietro"_s);
    });
    editor.click(u"spdInserisciDett"_s);
  }
};

TEST_F(QuoteWindowsTest, ANewQuoteTakesTheNextNumberOfTheYearAlsoInTheHistoricView) {
  // Both quotes are historic and of 2023, so neither 40 nor 41 may influence the number of a new
  // quote.
  addQuote(40, u"03/15/2023"_s, u"Rossi"_s, true);
  addQuote(41, u"03/16/2023"_s, u"Rossi"_s, true);
  reloadQuotes();
  // After the roll-over every earlier quote is historic: the first is 1.
  modals.then([](forms::Form& f) { EXPECT_EQ(Driver(&f).text(u"DBEdit1"_s), u"1"_s); f.abandon(); });
  frmGrigliaPreventivi->spdInserisciClick();
  // Left untouched, nothing of it was stored. Shown from "Storico" on last
  // year's range: still this year's number, current and dated today.
  EXPECT_EQ(stored(u"select count(*) from PreventiTestata where Storico = false"_s).toInt(), 0);
  // The view is a global flag. The rollback object restores it however the test ends, so later
  // tests do not start in the historic view.
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  form_DB->Table16->setSql(u"select * from PreventiTestata where Storico = true Order By Numero"_s);
  form_DB->Table16->open();
  // The query selects historic quotes, yet the current record must be the new one, which is not
  // historic. The fields are read while the editor is open, as abandon() drops the record.
  modals.then([this](forms::Form& f) {
    EXPECT_EQ(Driver(&f).text(u"DBEdit1"_s), u"1"_s);
    archive::Query& q = *form_DB->Table16;
    EXPECT_FALSE(q.fieldByName(u"Storico"_s).asBoolean());
    EXPECT_EQ(q.fieldByName(u"Data"_s).asDateTime().date(), QDate::currentDate());
    f.abandon();
  });
  frmGrigliaPreventivi->spdInserisciClick();
  // 42 is what counting on from 41 would have given. Two quotes in all means that neither
  // abandoned add was stored.
  EXPECT_EQ(stored(u"select count(*) from PreventiTestata where Numero = 42"_s).toInt(), 0);
  EXPECT_EQ(stored(u"select count(*) from PreventiTestata"_s).toInt(), 2);
}

// "Storico" on last year's quotes: "Aggiungi" shows the new quote, not the
// historic one the list stood on, and "Annulla" drops only the new one.
TEST_F(QuoteWindowsTest, AHistoricAddWorksOnTheNewQuoteAndAnnullaKeepsTheOldOne) {
  // The historic quote is the record the list stands on when "Aggiungi" is clicked, so it is the
  // one at risk if the editor or "Annulla" works on the wrong record.
  addQuote(40, u"03/15/2023"_s, u"Rossi"_s, true);
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  const QString range = u"select * from PreventiTestata where Storico = true Order By Numero"_s;
  form_DB->Table16->setSql(range);
  form_DB->Table16->open();
  modals.then([this](forms::Form& f) {
    archive::Query& q = *form_DB->Table16;
    // Checked before "Annulla" is clicked, because that button deletes the current record: Storico
    // false and number 1 show that it is the new quote and not number 40.
    EXPECT_FALSE(q.fieldByName(u"Storico"_s).asBoolean());
    EXPECT_EQ(q.fieldByName(u"Numero"_s).asInteger(), 1);
    prompts.answerYes();
    Driver(&f).click(u"spdAnnulla"_s);
  });
  frmGrigliaPreventivi->spdInserisciClick();
  EXPECT_EQ(stored(u"select count(*) from PreventiTestata where Numero = 40"_s).toInt(), 1);
  EXPECT_EQ(count(u"PreventiTestata"_s), 1);
  // The add must also hand the list its own query back, or the historic range would be lost after
  // the editor closes.
  EXPECT_EQ(form_DB->Table16->sqlText(), range);
}

TEST_F(QuoteWindowsTest, RowsSetTheHeaderTotalsAndAnnullaRemovesTheQuoteWithItsRows) {
  modals.then([this](forms::Form& f) {
    Driver e(&f);
    auto& editor = static_cast<TfrmPreventivi&>(f);
    // The customer comes first: without one the rows tab refuses to open its panel.
    e.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(editor.Panel2->isVisibleTo(&editor));
    // 3 x 10 less 10 % is 27. The VAT rate is not typed, and the expected 5.94 shows that the new
    // row starts at 22 %. The totals are read from the archive while the editor is still open, so
    // saving the row must have stored them.
    addRowInEditor(e, "3", "10", "10");
    EXPECT_DOUBLE_EQ(stored(u"select TotImponibile from PreventiTestata"_s).toDouble(), 27);
    EXPECT_DOUBLE_EQ(stored(u"select TotImposta from PreventiTestata"_s).toDouble(), 5.94);
    EXPECT_DOUBLE_EQ(stored(u"select TotalePreventivo from PreventiTestata"_s).toDouble(), 32.94);
    // The second row brings the taxable amount to 32 and VAT to 7.04, so the total is 39.04.
    addRowInEditor(e, "1", "5", "0");
    EXPECT_EQ(count(u"PreventiRighe"_s), 2);
    EXPECT_EQ(stored(u"select max(NumeroRiga) from PreventiRighe"_s).toInt(), 2);
    EXPECT_DOUBLE_EQ(stored(u"select TotalePreventivo from PreventiTestata"_s).toDouble(), 39.04);
    EXPECT_TRUE(e.screenshot(forms::testkit::screenshotPath(u"sales/preventivo-righe"_s)));
    prompts.answerYes();
    e.click(u"spdAnnulla"_s);
  });
  frmGrigliaPreventivi->spdInserisciClick();
  // The header and both rows were already stored, as the counts above show, so "Annulla" has to
  // delete them and cannot merely discard an edit.
  EXPECT_EQ(count(u"PreventiTestata"_s), 0);
  EXPECT_EQ(count(u"PreventiRighe"_s), 0);
  EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler annullare l'inserimento ?"_s);
}

TEST_F(QuoteWindowsTest, TheRowsTabAsksForTheHeaderTheCustomerAndTheNumberInThisOrder) {
  // No quote at all: no header.
  form_DB->Table16->requery();
  // The tab widget signals a change only when the index really changes. The form is kept between
  // showings, so it is put on the first tab before the second one is selected.
  frmPreventivi->PageControl1->setCurrentIndex(0);
  modals.then([](forms::Form& f) {
    auto& editor = static_cast<TfrmPreventivi&>(f);
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(editor.Panel2->isVisibleTo(&editor));
    f.abandon();
  });
  // Opened with no quote in the table, so there is no header record to attach rows to.
  frmPreventivi->showForEdit();
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), u"Attenzione: Prima di inserire le righe è necessario salvare la Testata!!!"_s);
  EXPECT_EQ(prompts.lastCaption(), u"Messaggio di Avviso!!"_s);

  // Now a header exists, and the checks come one at a time: the customer is asked for while the
  // number is still filled in, then the number once it is emptied. Between attempts the first tab
  // is selected again, or the next switch would signal nothing.
  modals.then([this](forms::Form& f) {
    Driver e(&f);
    auto& editor = static_cast<TfrmPreventivi&>(f);
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), u"Attenzione: Prima di inserire le righe è necessario salvare il Cliente!!!"_s);
    editor.PageControl1->setCurrentIndex(0);
    e.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    retype(e, u"DBEdit1"_s, QString());
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(),
              u"Attenzione: Prima di inserire le righe è necessario salvare il numero di Preventivo!!!"_s);
    EXPECT_FALSE(editor.Panel2->isVisibleTo(&editor));
    editor.PageControl1->setCurrentIndex(0);
    retype(e, u"DBEdit1"_s, u"5"_s);
    // lastText() would still return the earlier warning, so silence is proved by the number of
    // messages staying the same.
    const auto before = prompts.messages().size();
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.messages().size(), before);
    EXPECT_TRUE(editor.Panel2->isVisibleTo(&editor));
    f.abandon();
  });
  frmGrigliaPreventivi->spdInserisciClick();
}

TEST_F(QuoteWindowsTest, IndietroStopsAtTheFirstMissingFieldAndKeepsTheEditorOpen) {
  modals.then([this](forms::Form& f) {
    Driver e(&f);
    e.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    // Emptying the number with a customer chosen isolates the first check. Further down the number
    // is back and the customer is cleared, which isolates the second.
    retype(e, u"DBEdit1"_s, QString());
    e.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il numero di preventivo"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
    EXPECT_TRUE(f.isVisible());
    retype(e, u"DBEdit1"_s, u"9"_s);
    e.key(u"DBLookupComboBox2"_s, Qt::Key_Backspace);
    e.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il cliente del preventivo"_s);
    EXPECT_TRUE(f.isVisible());
    e.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    // With both fields filled the same button closes the editor, so the refusals above came from
    // the missing fields.
    e.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  frmGrigliaPreventivi->spdInserisciClick();
  // The 9 typed by hand replaces the number proposed for the new quote.
  EXPECT_EQ(stored(u"select Numero from PreventiTestata"_s).toInt(), 9);
  // The list is searched by the short name, but the quote stores the customer's full name.
  EXPECT_EQ(stored(u"select Cliente from PreventiTestata"_s).toString(), u"Rossi Trasporti S.r.l."_s);
}

TEST_F(QuoteWindowsTest, StampaPostsTheChangedHeaderWithoutTheChecks) {
  addQuote(3, u"03/15/2026"_s, u"Rossi"_s);
  reloadQuotes();
  modals.then([this](forms::Form& f) {
    Driver e(&f);
    retype(e, u"DBEdit6"_s, u"Consegna al piano"_s);
    // "Indietro" refuses an empty number, as the test before this one shows. Emptying it here
    // proves that "Stampa" posts the header without that check.
    retype(e, u"DBEdit1"_s, QString());
    e.click(u"spdStampa"_s);
    // Abandoning stores nothing more, so what is read below was posted by "Stampa".
    f.abandon();
  });
  frmPreventivi->showForEdit();
  EXPECT_EQ(stored(u"select Note from PreventiTestata"_s).toString(), u"Consegna al piano"_s);
  EXPECT_TRUE(stored(u"select Numero from PreventiTestata"_s).isNull());
  EXPECT_EQ(core::ReportNumber, 5);
  // The job hands over the quote on screen, in the template of the options.
  const QString id = stored(u"select Id from PreventiTestata"_s).toString();
  // The print job is a row in TempStampa. Its query must name this quote's Id, or the report would
  // print another one.
  EXPECT_TRUE(stored(u"select Query from TempStampa"_s).toString().contains(u"PreventiTestata.ID = "_s + id));
  EXPECT_TRUE(stored(u"select NomeReport from TempStampa"_s).toString().endsWith(u"Preventivi2.rpt"_s));
}

TEST_F(QuoteWindowsTest, TheFilterTakesNumbersDatesAndACustomerPrefix) {
  // Month first: 10 January, 10 February and 10 March 2026. The filter boxes below take the day
  // first.
  addQuote(1, u"01/10/2026"_s, u"Rossi Trasporti S.r.l."_s);
  addQuote(10, u"02/10/2026"_s, u"Bianchi Logistica"_s);
  addQuote(11, u"03/10/2026"_s, u"O'Neill Cargo"_s);
  reloadQuotes();
  TfrmGrigliaPreventivi* list = frmGrigliaPreventivi;
  Driver l(list);
  // The steps build on each other: a box keeps its text until it is typed in again, and all boxes
  // apply together. From 10/02/2026 shows 10 and 11, adding up to 28/02/2026 leaves 10, and
  // clearing the start date brings 1 back. The number must match whole, so "1" does not show 10 or
  // 11, while the customer matches by prefix, whatever the case, and accepts "*" inside the text.
  const struct {
    const char* box;
    QString text;
    QStringList shown;
  } steps[] = {
      {"Edit2", u"*"_s, {u"1"_s, u"10"_s, u"11"_s}},
      {"Edit2", u"1"_s, {u"1"_s}},
      {"Edit2", u"1x"_s, {}},
      {"Edit2", QString(), {u"1"_s, u"10"_s, u"11"_s}},
      {"maskDaData", u"10/02/2"_s, {u"1"_s, u"10"_s, u"11"_s}},
      {"maskDaData", u"10/02/2026"_s, {u"10"_s, u"11"_s}},
      {"maskAData", u"28/02/2026"_s, {u"10"_s}},
      {"maskDaData", QString(), {u"1"_s, u"10"_s}},
      {"maskAData", QString(), {u"1"_s, u"10"_s, u"11"_s}},
      {"Edit1", u"ros"_s, {u"1"_s}},
      {"Edit1", u"O'N"_s, {u"11"_s}},
      {"Edit1", u"*"_s, {u"1"_s, u"10"_s, u"11"_s}},
      {"Edit1", u"B*ca"_s, {u"10"_s}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.box) + " " + s.text.toStdString());
    retype(l, QString::fromLatin1(s.box), s.text);
    EXPECT_EQ(shownNumbers(), s.shown);
  }
  // Even "1x" and the unfinished date are handled without a message, since the filter runs while
  // the user is typing.
  EXPECT_EQ(prompts.messages().size(), 0u);
}

// Another workstation adds a row of 1 x 100 at 22 % and saves while this one
// asks about deleting a row: the deletion goes through, the other row stays
// and the header's totals are those of the rows as stored, with no conflict.
TEST_F(QuoteWindowsTest, ARowDeletedWhileAnotherWorkstationAddsOneLeavesTotalsEqualToTheRows) {
  modals.then([this](forms::Form& f) {
    Driver e(&f);
    auto& editor = static_cast<TfrmPreventivi&>(f);
    e.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    editor.PageControl1->setCurrentIndex(1);
    addRowInEditor(e, "3", "10", "10");
    addRowInEditor(e, "1", "5", "0");
    const int quote = stored(u"select Id from PreventiTestata"_s).toInt();
    // The hook runs when the question appears, after the click on delete but before the answer
    // takes effect. That is the moment at which the other workstation's save has to slip in.
    prompts.onMessage([&](const forms::MessageRequest& m) {
      // Other messages must not trigger the insert, or the extra row could be added twice or too
      // early.
      if (m.text != u"Sei sicuro di voler eliminare la riga?"_s) return;
      exec(QStringLiteral("INSERT INTO PreventiRighe (Prev_ID, NumeroRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
                          "Descrizione) VALUES (%1, 3, 1, 100, 0, 22, 'Altra postazione')")
               .arg(quote));
      // The other workstation still counts the row of 5: 27 + 5 + 100 is 132, VAT at 22 % is 29.04
      // and the total 161.04.
      exec(QStringLiteral("UPDATE PreventiTestata SET TotImponibile = 132, TotImposta = 29.04, TotalePreventivo = "
                          "161.04 WHERE Id = %1")
               .arg(quote));
    });
    // "Elimina" works on the current row, so the row of 5 must really be found; going on without
    // it could delete a different one.
    ASSERT_TRUE(form_DB->Table11->locate(u"ValoreUnitario"_s, 5));
    prompts.answerYes();
    e.click(u"spdEliminaDett"_s);
    // Takes the hook off before the locals it captured by reference go out of scope.
    prompts.onMessage({});
    EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler eliminare la riga?"_s);
    EXPECT_EQ(count(u"PreventiRighe where ValoreUnitario = 5"_s), 0);
    EXPECT_EQ(count(u"PreventiRighe"_s), 2);
    // 27 + 100 is 127, with VAT of 27.94 and a total of 154.94. Summing just the rows this editor
    // had loaded would give 27, and leaving the header as the other workstation saved it would
    // give 132.
    EXPECT_DOUBLE_EQ(stored(u"select TotImponibile from PreventiTestata"_s).toDouble(), 127);
    EXPECT_DOUBLE_EQ(stored(u"select TotImposta from PreventiTestata"_s).toDouble(), 27.94);
    EXPECT_DOUBLE_EQ(stored(u"select TotalePreventivo from PreventiTestata"_s).toDouble(), 154.94);
    // The record on screen must carry the new totals too, not just the stored header.
    EXPECT_DOUBLE_EQ(form_DB->Table16->fieldByName(u"TotalePreventivo"_s).asFloat(), 154.94);
    editor.modified = false;
    f.abandon();
  });
  frmGrigliaPreventivi->spdInserisciClick();
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(QuoteWindowsTest, ARefusedRowDeletionLeavesTheQuoteWhole) {
  addQuote(1, u"01/10/2026"_s, u"Rossi"_s);
  const int quote = stored(u"select Id from PreventiTestata"_s).toInt();
  for (int n = 1; n <= 2; ++n)
    exec(QStringLiteral("INSERT INTO PreventiRighe (Prev_ID, NumeroRiga, Um, ValoreUnitario) VALUES (%1, %2, 1, 10)")
             .arg(quote)
             .arg(n));
  // The trigger refuses row 2 and lets row 1 go, so a deletion can fail halfway. The counts below
  // then prove that the rows and the header are deleted together or not at all.
  testsupport::AddRefusingTrigger(archive_->path(), u"no_last_row"_s,
                                  u"BEFORE DELETE ON PreventiRighe WHEN OLD.NumeroRiga = 2"_s);
  reloadQuotes();
  prompts.answerYes();
  Driver(frmGrigliaPreventivi.get()).click(u"spdElimina"_s);
  EXPECT_EQ(count(u"PreventiTestata"_s), 1);
  EXPECT_EQ(count(u"PreventiRighe"_s), 2);
  // The list must still show the quote, so that the screen agrees with the archive after the
  // refusal.
  EXPECT_EQ(form_DB->Table16->recordCount(), 1);

  // A quote the trigger does not touch goes.
  addQuote(2, u"01/11/2026"_s, u"Bianchi"_s);
  reloadQuotes();
  // "Elimina" acts on the current record, so the list is moved to the new quote. It has no rows,
  // and the trigger, still in place, does not fire for it.
  form_DB->Table16->last();
  prompts.answerYes();
  Driver(frmGrigliaPreventivi.get()).click(u"spdElimina"_s);
  EXPECT_EQ(count(u"PreventiTestata"_s), 1);
  // Number 1 is the one left, so the second deletion took quote 2 and not the one refused before.
  EXPECT_EQ(stored(u"select Numero from PreventiTestata"_s).toInt(), 1);
}

}  // namespace
