// Screenshots under a real X server with a window manager (scripts/screenshots
// runs these with the xcb platform on a 1366×768 screen): the main window,
// a list sorted by a column, an Italian file dialog. Headless runs skip them.
#include "core/Deployment.h"
#include "platform/forms/Application.h"
#include "masterdata/Help.h"
#include "shell/MainWindow.h"
#include "shell/StartupSequence.h"
#include "masterdata/Banks.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/TestSupport.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

namespace shelltest {
namespace {

class RealScreen : public MasterFormsTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs a real X server";
    MasterFormsTest::SetUp();
    forms::prepareApplication(QStringLiteral("Velmora"));
    wasStarted_ = shell::StartupDone;
    shell::StartupDone = true;
  }
  void TearDown() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    MasterFormsTest::TearDown();
    shell::StartupDone = wasStarted_;
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    QLocale::setDefault(QLocale::c());
  }
  static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static void waitShown(QWidget* w) {
    (void)QTest::qWaitForWindowExposed(w, 3000);
    QTest::qWait(400);  // the window manager's frame
  }
  bool wasStarted_ = false;
};

TEST_F(RealScreen, TheMainWindowFitsTheScreenWithItsBottomStrip) {
  Form1->show();
  waitShown(Form1);
  const QRect area = screenArea();
  EXPECT_TRUE(area.contains(Form1->frameGeometry())) << "frame past the screen";
  for (QWidget* w : {static_cast<QWidget*>(Form1->btnEsci), static_cast<QWidget*>(Form1->btnHelp),
                     static_cast<QWidget*>(Form1->SpeedButton10)}) {
    const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_TRUE(area.contains(onScreen)) << w->objectName().toStdString();
  }
  EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/main-window-1366x768"))));
  Form1->hide();
}

TEST_F(RealScreen, TheHelpOpensOnTheScreenClearOfAiutoAndEsci) {
  testsupport::TempDir programs;
  core::SetProgramsFolder(programs.path());
  const QString helpFile = programs.file(QStringLiteral("Velmora.chm"));
  QDir().mkpath(helpFile);
  programs.write(QStringLiteral("Velmora.chm/100.html"), "<html><body><h2>Velmora</h2><p>Guida</p></body></html>");
  Form1->show();
  waitShown(Form1);
  forms::testkit::Driver main(Form1.get());
  ASSERT_TRUE(main.click(QStringLiteral("btnHelp")));
  shell::THelpWindow* help = Form1->helpWindow();
  ASSERT_NE(help, nullptr);
  waitShown(help);
  EXPECT_TRUE(screenArea().contains(help->frameGeometry())) << "past the edge of the screen";
  for (QWidget* w : {static_cast<QWidget*>(Form1->btnEsci), static_cast<QWidget*>(Form1->btnHelp)}) {
    const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_FALSE(help->frameGeometry().intersects(onScreen)) << w->objectName().toStdString();
  }
  EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/help-window"))));
  help->close();
  Form1->hide();
  core::SetProgramsFolder({});
}

TEST_F(RealScreen, AListSortedByAColumnShowsTheArrow) {
  exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban) VALUES ('Unicredit', 'Roma', 'IT60X0542811101000000123456')"));
  exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban) VALUES ('Banca Sella', 'Torino', 'IT45R0326822300052849400440')"));
  form_DB->Table5->requery();
  forms::testkit::Driver list(frmGrigliaBanche.get());
  waitShown(frmGrigliaBanche);
  ASSERT_TRUE(list.clickTitle(QStringLiteral("DBGrid1"), 1));
  ASSERT_TRUE(list.clickTitle(QStringLiteral("DBGrid1"), 1));
  EXPECT_EQ(frmGrigliaBanche->DBGrid1->horizontalHeader()->sortIndicatorSection(), 1);
  EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/list-sort-arrow"))));
  frmGrigliaBanche->hide();
}

TEST_F(RealScreen, TheFileDialogSpeaksItalian) {
  testsupport::TempDir folder;
  QDir(folder.path()).mkdir(QStringLiteral("Ufficio"));
  folder.write(QStringLiteral("archivio.mdb"), QByteArray());
  QFileDialog dialog(nullptr, QStringLiteral("Lavora in rete"), folder.path(), QStringLiteral("Database (archivio.mdb)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.show();
  waitShown(&dialog);
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
  EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/file-dialog-it"))));
  dialog.close();
}

}  // namespace
}  // namespace shelltest
