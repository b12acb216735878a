/*
 * Clicks the report buttons of the schedule-printing window one after another and checks what each
 * leaves in TempStampa for this computer. The fixture writes a stub program named Stampa into a
 * temporary folder and points the printer launch at it, so no real printing program is needed. The
 * computer name must be set before the clicks, because the test finds its row by it.
 */
#include "AccountingFixture.h"

#include "accounting/SchedulePrints.h"
#include "core/ProgramState.h"
#include "masterdata/Launcher.h"

#include <QFile>
#include <QTemporaryDir>

using accountingtest::AccountingTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

class SchedulePrints : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    core::ComputerName = u"PC1"_s;
    const QString stampa = programs_.filePath(u"Stampa"_s);
    QFile f(stampa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // A newly written file is not executable; without the owner's execute bit the stub could not
    // be started.
    QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(programs_.path());
    form_DB->PrinterLaunch.pauseMs = 0;
  }
  void TearDown() override {
    // These globals outlive the fixture, so they are reset for later tests in the same process.
    core::ComputerName.clear();
    core::ReportNumber = 0;
    AccountingTest::TearDown();
  }
  QTemporaryDir programs_;
};

TEST_F(SchedulePrints, EachButtonHandsItsReportToThePrinterWithTheFilterDialog) {
  shell::OpenWindow(shell::window::frmStampaScadenziario, shell::ShowMode::Modeless);
  ASSERT_TRUE(frmStampaScadenziario->isVisible());
  Driver d(frmStampaScadenziario.get());
  const std::pair<const char*, const char*> buttons[] = {
      {"SpeedButton2", "Scadenziario.rpt"},       {"SpeedButton1", "Pagamenti.rpt"},
      {"SpeedButton3", "ScadenziarioFornitori.rpt"}, {"SpeedButton4", "PagamentiFornitori.rpt"},
      {"SpeedButton5", "SituazioneClienti.rpt"},  {"SpeedButton6", "SituazioneFornitori.rpt"},
      {"SpeedButton7", "VettureScadenzeElenco.rpt"}, {"btnPersonale", "PersonaleScadenze.rpt"},
      {"SpeedButton9", "ScadenziarioPadroncini.rpt"}, {"SpeedButton8", "PagamentiPadroncini.rpt"}};
  for (const auto& [button, report] : buttons) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(d.click(QString::fromLatin1(button)));
    // The slash makes the whole file name match, while the folder before it may vary.
    EXPECT_TRUE(stored(u"select NomeReport from TempStampa where NomeComputer = 'PC1'"_s)
                    .toString()
                    .endsWith(u"/"_s + QString::fromLatin1(report)));
    EXPECT_TRUE(stored(u"select Filtro from TempStampa where NomeComputer = 'PC1'"_s).toBool());
  }
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"duedates/schedule-prints"_s)));
  d.click(u"spdIndietro"_s);
  EXPECT_FALSE(frmStampaScadenziario->isVisible());
}

}  // namespace
