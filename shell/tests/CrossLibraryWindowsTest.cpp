// Windows that one library opens in another by name, with every library's
// windows registered as the main program registers them: each button opens
// the real window, never the "not yet available" one.
#include "contacts/tests/CustomerFixture.h"
#include "masterdata/Launcher.h"
#include "masterdata/WindowNames.h"
#include "shell/SuiteWindows.h"

#include <QToolButton>
#include <map>
#include <string>

using forms::testkit::Driver;

namespace {

class CrossLibraryWindowsTest : public contactstest::CustomerTest {
 protected:
  void SetUp() override {
    CustomerTest::SetUp();
    shell::RegisterSuiteWindows();
    customer = addCustomer();
  }
  int customer = 0;
};

TEST_F(CrossLibraryWindowsTest, CercaPaOfTheCustomerRecordOpensTheOfficeFinder) {
  prompts.answerYes();
  openCustomer(customer, [this](TfrmClientiDett&, Driver& d) {
    modals.then([](forms::Form& finder) { Driver(&finder).click(QStringLiteral("spdIndietro")); });
    d.click(QStringLiteral("spdCercaPa"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("frmClientiDett"), QStringLiteral("frmTrovaPA")}));
  EXPECT_FALSE(form_DB->TablePA_fatturazioneElettronica->active());
}

TEST_F(CrossLibraryWindowsTest, ThePaymentTermsButtonsOfTheCustomerRecordOpenTheTermWindows) {
  const int terms = count(QStringLiteral("ModPagamento"));
  prompts.answerYes();
  openCustomer(customer, [this](TfrmClientiDett& record, Driver&) {
    modals.then([](forms::Form& term) { Driver(&term).click(QStringLiteral("spdAnnulla")); });
    record.SpeedButton9Click();
    record.close();
  });
  ASSERT_GE(modals.shown().size(), 2);
  EXPECT_EQ(modals.shown().at(1), QStringLiteral("frmModPagamDett"));
  EXPECT_EQ(count(QStringLiteral("ModPagamento")), terms) << "the term given up is still there";
}

// Every name a library opens another's window by is registered by exactly
// one library; the names of windows not built yet are registered by none.
TEST_F(CrossLibraryWindowsTest, EveryDeclaredWindowNameIsRegisteredOnceByTheSuite) {
  std::map<std::string, int> before;
  for (const shell::WindowName name : shell::BuiltWindowNames())
    before[std::string(name.view())] = shell::WindowRegistrations(name);
  shell::RegisterSuiteWindows();
  for (const shell::WindowName name : shell::BuiltWindowNames()) {
    EXPECT_TRUE(shell::IsWindowRegistered(name)) << name.view();
    EXPECT_EQ(shell::WindowRegistrations(name) - before[std::string(name.view())], 1) << name.view();
  }
  for (const shell::WindowName name : shell::WindowNamesNotBuilt())
    EXPECT_FALSE(shell::IsWindowRegistered(name)) << name.view() << " is built: move it to the built windows";
}

}  // namespace
