// A customer typed by keyboard alone on a real X screen with a window
// manager (scripts/with-xvfb): it opens on its first field; on "Dati
// Economici" from its tab strip each value lands in its box; a check that
// fails on a change of page sends the focus back to its box on "Generale",
// where the next key lands; Escape saves. Headless runs skip it.
#include "contacts/tests/CustomerFixture.h"
#include "platform/forms/Application.h"
#include "shell/StartupSequence.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTabBar>
#include <QTest>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace shelltest {
namespace {

class RealScreenKeyboard : public contactstest::CustomerTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != u"xcb"_s) GTEST_SKIP() << "needs a real X server";
    CustomerTest::SetUp();
    wasStarted_ = shell::StartupDone;
    shell::StartupDone = true;
  }
  void TearDown() override {
    if (QGuiApplication::platformName() != u"xcb"_s) return;
    CustomerTest::TearDown();
    shell::StartupDone = wasStarted_;
  }
  // A key as the typist gives it to whatever has the focus, and the events
  // it leads to.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no control has the focus";
    QTest::keyClick(target, key, modifiers);
    QTest::qWait(100);
  }
  static void typeText(const QString& text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no control has the focus";
    QTest::keyClicks(target, text);
    QTest::qWait(100);
  }
  bool wasStarted_ = false;
};

TEST_F(RealScreenKeyboard, ACustomerTypedByKeyboardAloneIsStoredFieldByField) {
  const int id = addCustomer();
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    (void)QTest::qWaitForWindowActive(&record, 3000);
    QTest::qWait(300);
    EXPECT_EQ(d.focused(), u"DBEdit1"_s) << "opens on its first field";
    // The name erased: "Dati Economici" takes no check, the next page does.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(page(record), 1);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(prompts.messages().empty());
    EXPECT_EQ(page(record), 0);
    EXPECT_EQ(d.focused(), u"DBEdit1"_s) << "the failed check left the focus elsewhere";
    typeText(u"Trasporti Verdi"_s);
    EXPECT_EQ(d.text(u"DBEdit1"_s), u"Trasporti Verdi"_s);

    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(page(record), 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(qobject_cast<QTabBar*>(QApplication::focusWidget()), nullptr);
    for (const QString& value : {u"IT60X0542811101000000123456"_s, u"Banca Prova"_s, u"12,5"_s}) {
      press(Qt::Key_Tab);
      typeText(value);
    }
    EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(u"real/customer-by-keyboard"_s)));
    press(Qt::Key_Escape);
    EXPECT_FALSE(record.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(customerValue(id, u"Cliente"_s).toString(), u"Trasporti Verdi"_s);
  EXPECT_EQ(customerValue(id, u"Iban"_s).toString(), u"IT60X0542811101000000123456"_s);
  EXPECT_EQ(customerValue(id, u"DescBanca"_s).toString(), u"Banca Prova"_s);
  EXPECT_EQ(customerValue(id, u"Sconto"_s).toDouble(), 12.5);
}

}  // namespace
}  // namespace shelltest
