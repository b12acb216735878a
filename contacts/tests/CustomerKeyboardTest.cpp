// The customer typed by keyboard alone: on "Dati Economici" from its tab
// strip each value lands in its box; on "Generale" Tab leaves "Destinazione
// merce" for "Saldo iniziale"; Escape saves as "Indietro" does and the
// archive holds every value where it was typed.

#include "contacts/tests/CustomerFixture.h"

#include <QApplication>
#include <QTabBar>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace contactstest {
namespace {

using CustomerKeyboardTest = CustomerTest;

TEST_F(CustomerKeyboardTest, ValuesTypedByTabAloneLandInTheirFieldsAndEscapeStoresThem) {
  const int id = addCustomer();
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    EXPECT_EQ(d.focused(), u"DBEdit1"_s) << "opens on its first field";
    // "Generale": from "Note" through the memo to the boxes after it.
    ASSERT_TRUE(d.focus(u"DBEdit16"_s));
    d.tabAndType(u"Magazzino"_s);
    EXPECT_EQ(d.focused(), u"DBMemo1"_s);
    d.tabAndType(u"1500"_s);
    EXPECT_EQ(d.focused(), u"DBEdit28"_s) << "Tab kept in the memo";

    // "Dati Economici" from its tab strip.
    d.key(u"DBEdit1"_s, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(page(record), 1);
    d.key(Qt::Key_Backtab, Qt::ShiftModifier);
    while (qobject_cast<QTabBar*>(QApplication::focusWidget()) == nullptr) d.key(Qt::Key_Backtab, Qt::ShiftModifier);
    d.tabAndType(u"IT60X0542811101000000123456"_s);
    d.tabAndType(u"Banca Prova"_s);
    d.tabAndType(u"12,5"_s);
    EXPECT_EQ(d.focused(), u"DBEdit19"_s);
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(record.isVisible());
  });
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(customerValue(id, u"DestinazioneMerce"_s).toString(), u"Magazzino"_s);
  EXPECT_EQ(customerValue(id, u"SaldoInizioAnno"_s).toDouble(), 1500.0);
  EXPECT_EQ(customerValue(id, u"Iban"_s).toString(), u"IT60X0542811101000000123456"_s);
  EXPECT_EQ(customerValue(id, u"DescBanca"_s).toString(), u"Banca Prova"_s);
  EXPECT_EQ(customerValue(id, u"Sconto"_s).toDouble(), 12.5);
}

}  // namespace
}  // namespace contactstest
