// Transport vouchers driven as a user drives them: numbering, the record's
// checks, "Annulla", the list's filter boxes.
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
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
  void addVoucher(int number, const QString& date, const QString& customer, bool historic = false) {
    exec(QStringLiteral("INSERT INTO Buoni (Numero, Data, Cliente, Cliente_ID, Storico) VALUES (%1, #%2#, '%3', %4, %5)")
             .arg(number)
             .arg(date, customer)
             .arg(customerId)
             .arg(historic ? u"true"_s : u"false"_s));
  }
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
    EXPECT_EQ(count(u"Buoni"_s), 2);
    prompts.answerYes();
    r.click(u"spdAnnulla"_s);
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaBuoni.get()).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"Buoni"_s), 1);
}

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
  EXPECT_EQ(stored(u"select Cliente from Buoni"_s).toString(), u"Rossi Trasporti S.r.l."_s);
  EXPECT_EQ(stored(u"select TipoPorto from Buoni"_s).toString(), u"Franco"_s);
  EXPECT_DOUBLE_EQ(stored(u"select Peso from Buoni"_s).toDouble(), 12.5);
  EXPECT_EQ(stored(u"select Colli from Buoni"_s).toInt(), 4);
}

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
    ASSERT_EQ(stored(u"select count(*) from TempStampa"_s).toInt(), 1);
    exec(u"DELETE FROM TempStampa"_s);
    retype(r, u"DBEdit4"_s, u"12,5 kg"_s);
    r.click(u"spdStampa"_s);
    EXPECT_EQ(stored(u"select count(*) from TempStampa"_s).toInt(), 0);
    EXPECT_NE(stored(u"select Peso from Buoni"_s).toDouble(), 12.5);
    f.abandon();
  });
  frmGrigliaBuoni->spdInserisciClick();
}

TEST_F(VoucherWindowsTest, TheHistoricViewNumbersAndStoresAsTheNormalView) {
  addVoucher(1, u"01/10/2026"_s, u"Rossi"_s);
  addVoucher(30, u"11/10/2025"_s, u"Rossi"_s, true);
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  form_DB->TableBuoni->setSql(u"select * from Buoni where Storico = true order by Data, Numero"_s);
  form_DB->TableBuoni->open();
  modals.then([this](forms::Form& f) {
    EXPECT_EQ(stored(u"select count(*) from Buoni where Numero = 2 and Storico = false and Data = Date()"_s).toInt(), 1);
    f.abandon();
  });
  frmGrigliaBuoni->spdInserisciClick();
  EXPECT_EQ(stored(u"select count(*) from Buoni where Numero = 31"_s).toInt(), 0);
  // Left untouched, the new voucher is gone; one with a customer stays.
  EXPECT_EQ(count(u"Buoni"_s), 2);
  modals.then([this](forms::Form& f) {
    exec(u"UPDATE Buoni SET Cliente_ID = 1, Cliente = 'Rossi' WHERE Numero = 2"_s);
    f.abandon();
  });
  frmGrigliaBuoni->spdInserisciClick();
  EXPECT_EQ(count(u"Buoni"_s), 3);
}

// "Storico" on last year's vouchers: "Aggiungi" shows the new voucher, not
// the historic one the list stood on, and "Annulla" drops only the new one.
TEST_F(VoucherWindowsTest, AHistoricAddWorksOnTheNewVoucherAndAnnullaKeepsTheOldOne) {
  addVoucher(30, u"11/10/2025"_s, u"Rossi"_s, true);
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  const QString range = u"select * from Buoni where Storico = true order by Data, Numero"_s;
  form_DB->TableBuoni->setSql(range);
  form_DB->TableBuoni->open();
  modals.then([this](forms::Form& f) {
    archive::Query& q = *form_DB->TableBuoni;
    EXPECT_FALSE(q.fieldByName(u"Storico"_s).asBoolean());
    EXPECT_NE(q.fieldByName(u"Numero"_s).asInteger(), 30);
    prompts.answerYes();
    Driver(&f).click(u"spdAnnulla"_s);
  });
  frmGrigliaBuoni->spdInserisciClick();
  EXPECT_EQ(stored(u"select count(*) from Buoni where Numero = 30"_s).toInt(), 1);
  EXPECT_EQ(count(u"Buoni"_s), 1);
  EXPECT_EQ(form_DB->TableBuoni->sqlText(), range);
}

TEST_F(VoucherWindowsTest, TheFilterAndEscapeInTheFromDateBox) {
  addVoucher(1, u"01/10/2026"_s, u"Rossi"_s);
  addVoucher(2, u"02/10/2026"_s, u"Bianchi"_s);
  form_DB->TableBuoni->requery();
  TfrmGrigliaBuoni* list = frmGrigliaBuoni;
  Driver l(list);
  retype(l, u"Edit1"_s, u"bi"_s);
  EXPECT_EQ(shownNumbers(), QStringList{u"2"_s});
  retype(l, u"Edit1"_s, u"*"_s);
  retype(l, u"Edit2"_s, u"due"_s);
  EXPECT_EQ(shownNumbers(), QStringList{});
  list->Edit2->clear();
  retype(l, u"maskDaData"_s, u"01/02/2026"_s);
  retype(l, u"maskAData"_s, u"15/02/2026"_s);
  EXPECT_EQ(shownNumbers(), QStringList{u"2"_s});
  l.key(u"maskDaData"_s, Qt::Key_Escape);
  EXPECT_TRUE(list->maskAData->isEmpty());
  EXPECT_FALSE(list->maskDaData->isEmpty());
  EXPECT_EQ(l.focused(), u"Edit1"_s);
  EXPECT_EQ(shownNumbers(), QStringList{u"2"_s});
}

}  // namespace
