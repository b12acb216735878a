// Under a real X server with a window manager (scripts/with-xvfb runs these
// with the xcb platform on a private 1366×768 screen): the main window, a
// list sorted by a column, an Italian file dialog, and the window manager's
// close of every record form. Headless runs skip them.
#include "core/Deployment.h"
#include "platform/forms/Application.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/testkit/ScreenFit.h"
#include "masterdata/Help.h"
#include "shell/MainWindow.h"
#include "shell/StartupSequence.h"
#include "masterdata/Banks.h"
#include "masterdata/MasterRecord.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/TestSupport.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <cstdlib>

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
  // Every tab of the launcher at a glance, at the window's own size.
  EXPECT_EQ(Form1->size(), QSize(1000, 700));
  QTabBar* bar = Form1->pgcBarra->tabBar();
  for (int t = 0; t < Form1->pgcBarra->count(); ++t)
    EXPECT_TRUE(bar->rect().contains(bar->tabRect(t))) << "tab " << t << " out of view";
  EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/main-window-1366x768"))));
  Form1->hide();
}

// Every window, shown on the screen it is run on (1366×768, and 1024×600 by
// the test shell_real_screen_small), lies with its frame inside the
// screen's free area, however wide or tall it was designed, and each
// control its Tab cycle reaches shows whole.
TEST_F(RealScreen, EveryWindowOpensWithItsFrameInsideTheScreenAndItsTabStopsInSight) {
  std::vector<forms::Form*> windows = forms::createEveryForm();
  std::erase(windows, static_cast<forms::Form*>(form_DB.get()));  // the data module is never shown
  ASSERT_GT(windows.size(), 100u);
  const QStringList faults = forms::testkit::windowsOutOfSight(windows);
  EXPECT_EQ(faults.join(u'\n').toStdString(), "") << "screen " << screenArea().width() << "x" << screenArea().height();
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
  forms::speakItalian(dialog);
  dialog.show();
  waitShown(&dialog);
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
  EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/file-dialog-it"))));
  dialog.close();
}

// The window manager's close (its title bar's ✕, Alt+F4) of every form that
// edits a record, the ones that save through their hidden "Salva", takes
// the form's "Indietro" course with its checks.
TEST_F(RealScreen, TheWindowManagersCloseOfEveryRecordFormTakesIndietro) {
  int recordForms = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* salva = form->findChild<QAbstractButton*>(QStringLiteral("spdSalva"));
    auto* indietro = form->findChild<QAbstractButton*>(QStringLiteral("spdIndietro"));
    if (salva == nullptr || indietro == nullptr || form == Form1.get()) continue;
    ++recordForms;
    SCOPED_TRACE(form->objectName().toStdString());
    QSignalSpy pressed(indietro, &QAbstractButton::clicked);
    bool reached = false;
    modals.then([&](forms::Form& f) {
      waitShown(&f);
      forms::testkit::Driver d(&f);
      reached = d.closeThroughWindowManager();
    });
    form->showModal();
    EXPECT_TRUE(reached) << "the window manager's close never reached the form";
    EXPECT_EQ(pressed.count(), 1) << "closed past its Indietro";
  }
  EXPECT_GT(recordForms, 20);
}

// A new bank left blank and a changed one with its name erased, closed from
// the title bar: the check's message, the form open, nothing stored; after
// "Annulla" (new) or the name typed again (changed) it closes.
TEST_F(RealScreen, ARecordFormClosedFromItsTitleBarKeepsItsChecks) {
  exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban) VALUES ('Unicredit', 'Roma', 'IT60X0542811101000000123456')"));
  form_DB->Table5->requery();
  forms::testkit::Driver list(frmGrigliaBanche.get());
  waitShown(frmGrigliaBanche);

  prompts.answerYes();  // "Sei sicuro di voler annullare l'inserimento ?"
  modals.then([this](forms::Form& f) {
    waitShown(&f);
    forms::testkit::Driver d(&f);
    ASSERT_TRUE(d.closeThroughWindowManager());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione della banca"));
    EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/record-closed-new-blank"))));
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(list.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(count(QStringLiteral("Bank")), 1) << "a blank bank left behind";

  modals.then([this](forms::Form& f) {
    waitShown(&f);
    forms::testkit::Driver d(&f);
    d.key(QStringLiteral("DBEdit1"), Qt::Key_A, Qt::ControlModifier);
    d.key(QString(), Qt::Key_Backspace);
    ASSERT_TRUE(d.closeThroughWindowManager());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione della banca"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca Sella"));
    ASSERT_TRUE(d.closeThroughWindowManager());
    EXPECT_FALSE(f.isVisible());
  });
  list.clickCell(QStringLiteral("DBGrid1"), 0, 0);
  ASSERT_TRUE(list.click(QStringLiteral("spdAvanti")));
  EXPECT_EQ(stored(QStringLiteral("SELECT Banca FROM Bank")).toString(), QStringLiteral("Banca Sella"));
  EXPECT_EQ(modals.leftOpen(), 0);
  frmGrigliaBanche->hide();
}

// A centred window opens where it opened the first time, its frame whole on
// the screen, however often it is shown again.
TEST_F(RealScreen, ADetailWindowOpensWhereItOpenedFirst) {
  QList<QRect> frames;
  for (int opening = 0; opening < 3; ++opening) {
    AnaBanca->show();
    waitShown(AnaBanca);
    frames << AnaBanca->frameGeometry();
    AnaBanca->hide();
    QTest::qWait(100);
  }
  EXPECT_EQ(frames[1].topLeft(), frames[0].topLeft());
  EXPECT_EQ(frames[2].topLeft(), frames[0].topLeft());
  EXPECT_TRUE(screenArea().contains(frames[0]));
  // Centred: the frame's middle near the screen's (before its first framing
  // the title bar's height is guessed, not known).
  EXPECT_LE(std::abs(frames[0].center().y() - screenArea().center().y()), 8);
  EXPECT_LE(std::abs(frames[0].center().x() - screenArea().center().x()), 2);
}

// A message box of the program under the window manager: its caption whole
// in the title bar beside the buttons the window manager adds.
TEST_F(RealScreen, AMessageBoxShowsItsWholeCaption) {
  forms::setPrompter(nullptr);
  QRect frame;
  int captionWidth = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    waitShown(box);
    frame = box->frameGeometry();
    QFont bold = box->font();
    bold.setBold(true);
    captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(QStringLiteral("real/message-box-caption"))));
    box->buttons().front()->click();
  });
  forms::showMessage(QStringLiteral("Ok"), QStringLiteral("Messaggio di errore"));
  forms::setPrompter(&prompts);
  // The caption, openbox's icon and its three buttons.
  EXPECT_GE(frame.width(), captionWidth + 4 * 20);
}

}  // namespace
}  // namespace shelltest
