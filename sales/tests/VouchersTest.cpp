// Transport vouchers driven as a user drives them: numbering, the record's
// checks, "Annulla", the list's filter boxes.
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "sales/QuoteWindows.h"
#include "sales/VoucherWindows.h"
#include "sales/tests/SalesFixture.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;
using salestest::retype;

namespace {

class VoucherWindowsTest : public salestest::SalesFormsTest {
 protected:
  // The date stands in a # literal, month first: "02/10/2026" is 10 February. Every voucher gets
  // the fixture's customerId, whatever name is given, and the name goes between quotes as it is,
  // so it must hold no apostrophe.
  void addVoucher(int number, const QString& date, const QString& customer, bool historic = false) {
    exec(QStringLiteral("INSERT INTO Buoni (Numero, Data, Cliente, Cliente_ID, Storico) VALUES (%1, #%2#, '%3', %4, %5)")
             .arg(number)
             .arg(date, customer)
             .arg(customerId)
             .arg(historic ? u"true"_s : u"false"_s));
  }
  // Walks the list's own query, so the order is the one on screen and the cursor is left at the
  // end.
  QStringList shownNumbers() {
    QStringList numbers;
    archive::Query& q = *form_DB->TableBuoni;
    for (q.first(); !q.eof(); q.next()) numbers << q.fieldByName(u"Numero"_s).asString();
    return numbers;
  }
};

TEST_F(VoucherWindowsTest, IndietroAsksForTheCustomerAndAnnullaRemovesTheNewVoucher) {
  addVoucher(7, u"05/10/2025"_s, u"Rossi"_s, true);
  form_DB->TableBuoni->requery();
  modals.then([this](forms::Form& f) {
    Driver r(&f);
    EXPECT_EQ(r.text(u"DBEdit1"_s), u"1"_s);  // last year's vouchers count for nothing
    r.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il cliente del buono"_s);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count(u"Buoni"_s), 1);  // only its save stores it
    // The answer has to be waiting before the click, since the question is asked while the click
    // runs.
    prompts.answerYes();
    r.click(u"spdAnnulla"_s);
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaBuoni.get()).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"Buoni"_s), 1);
}

// Two saves in one window: the first is refused for "12,5 kg", names the field in its prompt and
// puts the focus there; the second, with the weight corrected, stores the record and closes.
TEST_F(VoucherWindowsTest, TheRecordStoresItsLookupsAndRefusesTextThatIsNoNumber) {
  modals.then([this](forms::Form& f) {
    Driver r(&f);
    r.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    r.choose(u"DBLookupComboBox7"_s, u"Franco"_s);
    retype(r, u"DBEdit3"_s, u"4"_s);
    retype(r, u"DBEdit4"_s, u"12,5 kg"_s);
    r.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione il valore di Peso deve essere un numero"_s);
    EXPECT_EQ(r.focused(), u"DBEdit4"_s);
    EXPECT_TRUE(f.isVisible());
    retype(r, u"DBEdit4"_s, u"12,5"_s);
    retype(r, u"DBEdit6"_s, u"Ord. 4471"_s);
    retype(r, u"DBEdit8"_s, u"Pallet alimentari"_s);
    EXPECT_TRUE(r.screenshot(forms::testkit::screenshotPath(u"sales/buono"_s)));
    r.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaBuoni.get()).click(u"spdInserisci"_s);
  // The lookup is chosen by the text "Rossi Trasporti", but the row takes the customer's full
  // name.
  EXPECT_EQ(stored(u"select Cliente from Buoni"_s).toString(), u"Rossi Trasporti S.r.l."_s);
  EXPECT_EQ(stored(u"select TipoPorto from Buoni"_s).toString(), u"Franco"_s);
  // The comma typed in the box is the decimal sign: "12,5" is stored as 12.5.
  EXPECT_DOUBLE_EQ(stored(u"select Peso from Buoni"_s).toDouble(), 12.5);
  EXPECT_EQ(stored(u"select Colli from Buoni"_s).toInt(), 4);
}

// The print needs a stored row, because its job selects the voucher by id; so the row is in the
// table while the window is still open. Being stored does not excuse the missing customer: the
// save button still asks for it and keeps the window open, which is why the script ends with
// abandon.
TEST_F(VoucherWindowsTest, StampaPostsAVoucherWithoutCustomerAndIndietroStillAsksForIt) {
  modals.then([this](forms::Form& f) {
    Driver r(&f);
    retype(r, u"DBEdit8"_s, u"Mobili"_s);
    r.click(u"spdStampa"_s);
    EXPECT_EQ(stored(u"select Natura from Buoni"_s).toString(), u"Mobili"_s);
    const QString id = stored(u"select Id from Buoni"_s).toString();
    EXPECT_TRUE(stored(u"select Query from TempStampa"_s).toString().contains(u"Buoni.ID = "_s + id));
    EXPECT_TRUE(stored(u"select NomeReport from TempStampa"_s).toString().endsWith(u"Buono.rpt"_s));
    r.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il cliente del buono"_s);
    EXPECT_TRUE(f.isVisible());
    f.abandon();
  });
  frmGrigliaBuoni->spdInserisciClick();
}

// A weight the field cannot take refuses the post before the print: no job
// is posted and the stored weight stays.
TEST_F(VoucherWindowsTest, StampaAfterARefusedValuePrintsNothing) {
  modals.then([this](forms::Form& f) {
    Driver r(&f);
    retype(r, u"DBEdit8"_s, u"Mobili"_s);
    r.click(u"spdStampa"_s);
    // The first print must have posted its job; without that, the zero counted after the second
    // click would prove nothing.
    ASSERT_EQ(stored(u"select count(*) from TempStampa"_s).toInt(), 1);
    exec(u"DELETE FROM TempStampa"_s);
    retype(r, u"DBEdit4"_s, u"12,5 kg"_s);
    r.click(u"spdStampa"_s);
    EXPECT_EQ(stored(u"select count(*) from TempStampa"_s).toInt(), 0);
    // The text must not be cut down to its leading number: "12,5 kg" may not end up as 12.5.
    EXPECT_NE(stored(u"select Peso from Buoni"_s).toDouble(), 12.5);
    f.abandon();
  });
  frmGrigliaBuoni->spdInserisciClick();
}

// With number 1 in this year and 30 in the last, a voucher added from the historic view must be
// number 2: the view decides what the list shows, not which sequence the number comes from.
TEST_F(VoucherWindowsTest, TheHistoricViewNumbersAndStoresAsTheNormalView) {
  addVoucher(1, u"01/10/2026"_s, u"Rossi"_s);
  addVoucher(30, u"11/10/2025"_s, u"Rossi"_s, true);
  // Sets the program-wide flag for this test and puts the old value back at the end of the scope,
  // also when the test is left early.
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  form_DB->TableBuoni->setSql(u"select * from Buoni where Storico = true order by Data, Numero"_s);
  form_DB->TableBuoni->open();
  modals.then([](forms::Form& f) {
    archive::Query& q = *form_DB->TableBuoni;
    EXPECT_EQ(Driver(&f).text(u"DBEdit1"_s), u"2"_s);
    EXPECT_FALSE(q.fieldByName(u"Storico"_s).asBoolean());
    EXPECT_EQ(q.fieldByName(u"Data"_s).asDateTime().date(), QDate::currentDate());
    f.abandon();
  });
  frmGrigliaBuoni->spdInserisciClick();
  // Left untouched, nothing of it was stored; saved with a customer, it
  // is stored numbered among this year's and current.
  EXPECT_EQ(count(u"Buoni"_s), 2);
  modals.then([](forms::Form& f) {
    Driver r(&f);
    r.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    r.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  frmGrigliaBuoni->spdInserisciClick();
  EXPECT_EQ(count(u"Buoni"_s), 3);
  // Number, flag and date are asked of one row together; 31, looked for below, is what counting on
  // from last year's 30 would give.
  EXPECT_EQ(stored(u"select count(*) from Buoni where Numero = 2 and Storico = false and Data = Date()"_s).toInt(), 1);
  EXPECT_EQ(stored(u"select count(*) from Buoni where Numero = 31"_s).toInt(), 0);
}

// "Storico" on last year's vouchers: "Aggiungi" shows the new voucher, not
// the historic one the list stood on, and "Annulla" drops only the new one.
TEST_F(VoucherWindowsTest, AHistoricAddWorksOnTheNewVoucherAndAnnullaKeepsTheOldOne) {
  addVoucher(30, u"11/10/2025"_s, u"Rossi"_s, true);
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  // Kept for the last check: after the add and its cancelling the list must be back on exactly
  // this statement.
  const QString range = u"select * from Buoni where Storico = true order by Data, Numero"_s;
  form_DB->TableBuoni->setSql(range);
  form_DB->TableBuoni->open();
  modals.then([this](forms::Form& f) {
    archive::Query& q = *form_DB->TableBuoni;
    EXPECT_FALSE(q.fieldByName(u"Storico"_s).asBoolean());
    EXPECT_NE(q.fieldByName(u"Numero"_s).asInteger(), 30);
    // The new voucher is removed through the same query that holds voucher 30, so the counts below
    // tell whether the right one went.
    prompts.answerYes();
    Driver(&f).click(u"spdAnnulla"_s);
  });
  frmGrigliaBuoni->spdInserisciClick();
  EXPECT_EQ(stored(u"select count(*) from Buoni where Numero = 30"_s).toInt(), 1);
  EXPECT_EQ(count(u"Buoni"_s), 1);
  EXPECT_EQ(form_DB->TableBuoni->sqlText(), range);
}

// Voucher 1 is of 10 January and voucher 2 of 10 February, so each filter step shows number 2
// alone or nothing.
TEST_F(VoucherWindowsTest, TheFilterAndEscapeInTheFromDateBox) {
  addVoucher(1, u"01/10/2026"_s, u"Rossi"_s);
  addVoucher(2, u"02/10/2026"_s, u"Bianchi"_s);
  form_DB->TableBuoni->requery();
  TfrmGrigliaBuoni* list = frmGrigliaBuoni;
  Driver l(list);
  retype(l, u"Edit1"_s, u"bi"_s);
  EXPECT_EQ(shownNumbers(), QStringList{u"2"_s});
  // The star stays in Edit1 for the rest of the test, and voucher 2 still shows under the dates,
  // so it does not shut Bianchi out.
  retype(l, u"Edit1"_s, u"*"_s);
  retype(l, u"Edit2"_s, u"due"_s);
  EXPECT_EQ(shownNumbers(), QStringList{});
  list->Edit2->clear();
  // The boxes take the day first, unlike the literals in addVoucher: 1 to 15 February, which holds
  // 10 February but not 10 January.
  retype(l, u"maskDaData"_s, u"01/02/2026"_s);
  retype(l, u"maskAData"_s, u"15/02/2026"_s);
  EXPECT_EQ(shownNumbers(), QStringList{u"2"_s});
  // Escape here empties the other date box and keeps this one. From 1 February onwards still
  // leaves only voucher 2.
  l.key(u"maskDaData"_s, Qt::Key_Escape);
  EXPECT_TRUE(list->maskAData->isEmpty());
  EXPECT_FALSE(list->maskDaData->isEmpty());
  EXPECT_EQ(l.focused(), u"Edit1"_s);
  EXPECT_EQ(shownNumbers(), QStringList{u"2"_s});
}

// A quote or a voucher made from the historic view of last year (numbered
// and dated in this one) and dated back into last year at its save: last
// year's next number and the historic flag, this year's number given back.
class HistoricDatingTest : public salestest::SalesFormsTest {};

// Last year holds 1 to 3 and this year 1 and 2. The window opens with 3, this year's next; dated
// back to December, the document finds 3 taken there and gets 4. The same steps run for quotes and
// for vouchers, each in its own table.
TEST_F(HistoricDatingTest, AQuoteOrVoucherDatedIntoLastYearTakesItsNextNumberAndFlag) {
  const int year = QDate::currentDate().year();
  const struct {
    const char* table;
    archive::Query* query;
    std::function<void()> add;
  } kinds[] = {
      {"PreventiTestata", form_DB->Table16, [] { frmGrigliaPreventivi->spdInserisciClick(); }},
      {"Buoni", form_DB->TableBuoni, [] { frmGrigliaBuoni->spdInserisciClick(); }},
  };
  for (const auto& k : kinds) {
    const QString table = QString::fromLatin1(k.table);
    SCOPED_TRACE(k.table);
    // The marker %2 is filled in twice, as number and as day: 1 on 1 June, 2 on 2 June, 3 on 3
    // June.
    for (int n = 1; n <= 3; ++n)
      exec(u"INSERT INTO %1 (Numero, Data, Storico) VALUES (%2, #06/%2/%3#, true)"_s.arg(table).arg(n).arg(year - 1));
    for (int n = 1; n <= 2; ++n)
      exec(u"INSERT INTO %1 (Numero, Data, Storico) VALUES (%2, #01/01/%3#, false)"_s.arg(table).arg(n).arg(year));
    const QScopedValueRollback<bool> historic(core::HistoricView, true);
    k.query->close();
    k.query->setSql(u"select * from %1 where Storico = true order by Numero"_s.arg(table));
    k.query->open();
    modals.then([&](forms::Form& f) {
      Driver r(&f);
      EXPECT_EQ(r.text(u"DBEdit1"_s), u"3"_s);
      r.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
      retype(r, u"DBEdit2"_s, u"15/12/%1"_s.arg(year - 1));
      r.click(u"spdIndietro"_s);
      EXPECT_FALSE(f.isVisible());
    });
    k.add();
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(prompts.lastText(),
              u"Attenzione il numero 3 è già di un altro documento del %1: il documento prende il numero 4"_s.arg(year - 1));
    // The seeded rows set no Cliente_ID, so the customer picks out the new document alone.
    EXPECT_EQ(stored(u"select Numero from %1 where Cliente_ID = %2"_s.arg(table).arg(customerId)).toInt(), 4);
    EXPECT_TRUE(stored(u"select Storico from %1 where Cliente_ID = %2"_s.arg(table).arg(customerId)).toBool());
    // Four rows with a highest number of 4 show that the document went on after 3 and left no
    // hole.
    EXPECT_EQ(stored(u"select count(*) from %1 where Year(Data) = %2"_s.arg(table).arg(year - 1)).toInt(), 4);
    EXPECT_EQ(stored(u"select max(Numero) from %1 where Year(Data) = %2"_s.arg(table).arg(year - 1)).toInt(), 4);
    // Back to 2: the 3 drawn at the opening is free for this year's next document.
    EXPECT_EQ(stored(u"select max(Numero) from %1 where Year(Data) = %2"_s.arg(table).arg(year)).toInt(), 2);
  }
}

}  // namespace
