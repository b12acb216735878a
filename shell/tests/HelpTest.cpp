/*
 * Checks how the main window answers requests for help, plays its tutorial videos and shows its
 * about box. A request, whether F1, a help button or a direct call of ApplicationEvents1Help,
 * carries a context number; HelpPagePath turns that number into a page under Velmora.chm, and the
 * help window of Form1 shows it. The tests read the result back from that window's context, page
 * path and text, or from the prompter when a message is expected. Pages and video files are
 * written into the test's own programs folder before the action that looks for them.
 */
#include "MainWindowTestSupport.h"

#include "shell/AboutBox.h"
#include "masterdata/Help.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using mainwindowtest::MainWindowFixture;
using namespace shell;

namespace {

// Every help context number that a window of the main program carries.
const int kContexts[] = {
    100,  200,  500,  800,  900,  1000, 1100, 1300, 1400, 1500, 1600, 1700, 1900, 2000, 2100, 2200,
    2400, 2600, 2700, 2730, 2740, 2800, 2900, 3000, 3100, 3200, 3300, 3400, 3500, 3700, 4100, 4200,
    4300, 4400, 4500, 4600, 4700, 4800, 4900, 5000, 5100, 5200, 5300, 5400, 5500, 5600, 5700, 5800,
    5900, 6000, 6100, 6300, 6400, 6500, 6600, 6700, 6900, 7200, 7300, 7400, 7500, 7600, 7700, 7800,
    8100, 8200, 8300, 8400, 8600, 8700, 9100, 9300, 9400, 9500, 9600, 9700, 9800, 9900, 10000, 10100,
    10200, 10300, 10400, 10500, 10600, 10700, 10800, 10900, 11000, 11100, 11200, 11300, 11400, 11500, 11600, 18100,
};

// A help file of the test's programs' folder with pages for some contexts.
QString makeHelpFile(const testsupport::TempDir& programs, std::initializer_list<int> contexts) {
  // Velmora.chm is a folder here, not a single compiled file: mkpath creates it, and it must exist
  // before the pages are opened, since QFile creates no missing folders.
  const QString helpFile = programs.file(QStringLiteral("Velmora.chm"));
  QDir().mkpath(helpFile);
  // Each page holds its own number, so context 100 gives "Pagina 100" and a test can tell from the
  // text which page was loaded. The QFile closes at the end of each turn, so the page is fully
  // written before a help window reads it.
  for (int context : contexts) {
    QFile page(HelpPagePath(helpFile, context));
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QStringLiteral("<html><body><h2>Pagina %1</h2></body></html>").arg(context).toUtf8());
  }
  // The path goes back to the caller, who can build the expected page path from it with the same
  // HelpPagePath.
  return helpFile;
}

// A window of the program with a context of its own and a control with
// another one, like the file-category list and its grid.
class SampleList : public forms::Form {
 public:
  SampleList() {
    setObjectName(QStringLiteral("frmGrigliaCategorieFiles"));
    // This is the fallback number: Edit1 gets no context of its own, so F1 there has to end at
    // 7300.
    setHelpContext(7300);
    auto* layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    DBGrid1 = new QLineEdit(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A number different from the form's is needed here; with 7300 on both, a test could not tell
    // whose context was used.
    forms::setHelpContext(DBGrid1, 500);
    layout->addWidget(DBGrid1);
  }
  // Both boxes are children of the form, which deletes them; these pointers are not to be deleted
  // by hand.
  QLineEdit* Edit1;
  QLineEdit* DBGrid1;
};

}  // namespace

// Both commands must lead to the same page in the same kind of window. The handler's answer comes
// back through callHelp, passed by reference: it starts true and has to be false once the request
// is served.
TEST_F(MainWindowFixture, ContextCommandsOpenThePageOfTheNumberAsPageOrPopUp) {
  const QString helpFile = makeHelpFile(programs, {100});
  for (const int command : {kHelpContextCommand, kHelpContextPopupCommand}) {
    SCOPED_TRACE(command);
    // The window is closed before each round, so that being visible afterwards is due to this
    // round's command and not left over from the one before.
    if (Form1->helpWindow()) Form1->helpWindow()->close();
    bool callHelp = true;
    EXPECT_TRUE(Form1->ApplicationEvents1Help(command, 100, callHelp));
    EXPECT_FALSE(callHelp);
    ASSERT_NE(Form1->helpWindow(), nullptr);
    EXPECT_TRUE(Form1->helpWindow()->isVisible());
    EXPECT_EQ(Form1->helpWindow()->pagePath(), HelpPagePath(helpFile, 100));
    EXPECT_TRUE(Form1->helpWindow()->Browser->toPlainText().contains(QStringLiteral("Pagina 100")));
  }
  // Another command opens nothing and leaves the flag.
  Form1->helpWindow()->close();
  // Command 2 is neither of the two context commands. The window was closed showing 100, so a
  // context still at 100 after asking for 200 proves that the request was not even recorded.
  bool callHelp = true;
  EXPECT_TRUE(Form1->ApplicationEvents1Help(2, 200, callHelp));
  EXPECT_TRUE(callHelp);
  EXPECT_FALSE(Form1->helpWindow()->isVisible());
  EXPECT_EQ(Form1->helpWindow()->context(), 100);
}

// F1 looks first at the control with the focus and then at its form: Edit1 gives 7300, DBGrid1
// gives 500. The help is still open at the second key, so it also has to move from one page to the
// other.
TEST_F(MainWindowFixture, F1OnAFormOpensItsContextAndAControlsOwnContextComesFirst) {
  makeHelpFile(programs, {500, 7300});
  SampleList list;
  forms::testkit::Driver form(&list);
  form.key(QStringLiteral("Edit1"), Qt::Key_F1);
  ASSERT_NE(Form1->helpWindow(), nullptr);
  EXPECT_EQ(Form1->helpWindow()->context(), 7300);
  form.key(QStringLiteral("DBGrid1"), Qt::Key_F1);
  EXPECT_EQ(Form1->helpWindow()->context(), 500);
  Form1->helpWindow()->close();
}

// F1 on a modal window: the help opens inside the screen, clear of its
// bottom, above that window and usable while it is modal, and its own
// button closes it.
TEST_F(MainWindowFixture, TheHelpOpensOnTheScreenAboveAModalWindowAndClosesWithItsButton) {
  makeHelpFile(programs, {7300});
  SampleList list;
  forms::testkit::ModalScript modals;
  bool closed = false;
  // The script must be queued before showModal, which does not return until the form is closed;
  // everything to be checked while the form is modal happens in here.
  modals.then([&](forms::Form& form) {
    forms::testkit::Driver d(&form);
    d.key(QStringLiteral("Edit1"), Qt::Key_F1);
    THelpWindow* help = Form1->helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    const QRect area = help->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(help->geometry())) << "past the edge of the screen";
    // The help has to end within the upper three fifths of the usable screen: with a top of 0 and
    // a height of 1000, its bottom may be at most 600.
    EXPECT_LE(help->geometry().bottom(), area.top() + area.height() * 3 / 5);
    ASSERT_NE(help->windowHandle(), nullptr);
    // Being transient for the modal form keeps the help above it and lets it take input, as Qt
    // blocks the other windows of the program while a form is modal.
    EXPECT_EQ(help->windowHandle()->transientParent(), form.windowHandle());
    // The help must not become modal itself, or the form below would be blocked until the help is
    // closed.
    EXPECT_EQ(QApplication::activeModalWidget(), &form);
    forms::testkit::Driver h(help);
    ASSERT_TRUE(h.click(QStringLiteral("btnChiudi")));
    // The outcome is kept in a variable of the test, because the form is closed next and the check
    // comes after showModal has returned.
    closed = !help->isVisible();
    form.close();
  });
  list.showModal();
  EXPECT_TRUE(closed);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The about box is shown modeless so that the test goes on and can press its button. The help then
// has to change from the main window's 100 to the box's 200.
TEST_F(MainWindowFixture, AiutoOfTheMainWindowAndOfTheAboutBoxOpenTheirPages) {
  makeHelpFile(programs, {100, 200});
  ASSERT_TRUE(driver->click(QStringLiteral("btnHelp")));
  ASSERT_NE(Form1->helpWindow(), nullptr);
  EXPECT_EQ(Form1->helpWindow()->context(), 100);

  frmRealizzazione->showModeless();
  forms::testkit::Driver about(frmRealizzazione.get());
  ASSERT_TRUE(about.click(QStringLiteral("spdHelp")));
  EXPECT_EQ(Form1->helpWindow()->context(), 200);
  frmRealizzazione->hide();
  Form1->helpWindow()->close();
}

// No help file is made here, so even a context that has a page in the real help ends in a message.
// The path is made absolute because the message gives it in full, on the line after the text.
TEST_F(MainWindowFixture, AMissingHelpFileGivesTheMessageWithItsPath) {
  bool callHelp = true;
  if (Form1->helpWindow()) Form1->helpWindow()->close();
  Form1->ApplicationEvents1Help(kHelpContextCommand, 2600, callHelp);
  ASSERT_EQ(prompter.messages().size(), 1u);
  const QString path = QFileInfo(programs.file(QStringLiteral("Velmora.chm"))).absoluteFilePath();
  EXPECT_EQ(prompter.lastText(), QStringLiteral("File di Help non Trovato\n") + path);
  EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Velmora_Spedizioni"));
  EXPECT_FALSE(Form1->helpWindow()->isVisible());
}

// Unlike a missing help file, a missing page is no reason for a message: the window opens with an
// empty page path and a note naming the number, here 4242, which is not among the pages made.
TEST_F(MainWindowFixture, AContextWithoutAPageShowsANoteInTheHelpWindow) {
  makeHelpFile(programs, {100});
  bool callHelp = true;
  Form1->ApplicationEvents1Help(kHelpContextCommand, 4242, callHelp);
  ASSERT_NE(Form1->helpWindow(), nullptr);
  EXPECT_TRUE(Form1->helpWindow()->isVisible());
  EXPECT_TRUE(Form1->helpWindow()->pagePath().isEmpty());
  EXPECT_TRUE(Form1->helpWindow()->Browser->toPlainText().contains(QStringLiteral("4242")));
  EXPECT_TRUE(prompter.messages().empty());
  Form1->helpWindow()->close();
}

TEST_F(MainWindowFixture, ClosingTheMainWindowClosesTheHelpWindow) {
  makeHelpFile(programs, {100});
  bool callHelp = true;
  Form1->ApplicationEvents1Help(kHelpContextCommand, 100, callHelp);
  ASSERT_TRUE(Form1->helpWindow()->isVisible());
  Form1->close();
  EXPECT_FALSE(Form1->helpWindow()->isVisible());
}

// This one needs no main window, as it reads the files directly. The source pages are checked for
// language and heading, the copies beside the programs only for being there; a source page that
// cannot be opened ends the test at that context.
TEST(HelpPages, EveryContextOfTheProgramHasAnItalianPageInTheSourceAndBesideThePrograms) {
  const QString source = testsupport::sourceDir() + QStringLiteral("/shell/help/Velmora.chm");
  const QString built = testsupport::programsDir() + QStringLiteral("/Velmora.chm");
  for (int context : kContexts) {
    SCOPED_TRACE(context);
    QFile page(HelpPagePath(source, context));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("lang=\"it\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>")));
    EXPECT_TRUE(QFileInfo(HelpPagePath(built, context)).isFile());
  }
}

TEST_F(MainWindowFixture, EveryVideoButtonPlaysItsFileOrItsPageOnTheVideoSite) {
  const struct {
    const char* button;
    const char* caption;
    const char* file;
  } videos[] = {
      {"BitBtn2", "Introduzione", "Velmora_Spedizionieri_Introduzione.mp4"},
      {"BitBtn6", "Griglie", "Griglie.mp4"},
      {"BitBtn7", "Archivio clienti", "Velmora_Spedizionieri_Archivio_Clienti.mp4"},
      {"BitBtn8", "Importazione tracciati", "Velmora_Spedizionieri_Importazione_tracciati_record.mp4"},
      {"BitBtn16", "Scadenziario", "Scadenziario.mp4"},
      {"BitBtn17", "Stampe", "Stampe.mp4"},
      {"BitBtn18", "Storico", "Storico.mp4"},
      {"BitBtn19", "Utility", "Utility.mp4"},
      {"BitBtn27", "Utilizzo reports", "Stampe_Reports.mp4"},
      {"BitBtn3", "Gestione spedizioni", "Velmora_Spedizionieri_Spedizioni.mp4"},
      {"BitBtn28", "Rondavo", "Velmora_Rondavo.mp4"},
      {"BitBtn29", "Verifiche mensili", "Velmora_Spedizioni_Calvessa.mp4"},
      {"BitBtn9", "Avvisi clienti", "Attivita_Avvisi_clienti.mp4"},
      {"BitBtn10", "Calendario", "Attivita_Calendario.mp4"},
      {"BitBtn11", "Chiusura iva", "Attivita_Chiusura_Iva.mp4"},
      {"BitBtn12", "Esportazioni", "Attivita_Esportazioni.mp4"},
      {"BitBtn13", "Fatturazione elettronica estesa", "Attivita_Fatturazione_Elettronica_Estesa.mp4"},
      {"BitBtn14", "Prima nota", "Attivita_PrimaNota.mp4"},
      {"BitBtn15", "Opzioni", "Velmora_Spedizionieri_Opzioni.mp4"},
      {"BitBtn1", "Calcolo competenze spedizioni", "Velmora_Spedizionieri_Spedizioni_calcolo_competenze.mp4"},
      {"BitBtn5", "Competenze giacenze", "Velmora_Spedizionieri_Giacenze_calcolo_competenze.mp4"},
      {"BitBtn22", "Competenze contrassegni", "Velmora_Spedizionieri_Contrassegni_calcolo_competenze.mp4"},
      {"BitBtn4", "Distinte di uscita", "Velmora_Spedizionieri_Distinte_Uscita.mp4"},
      {"BitBtn23", "Mappa spedizioni", "Velmora_Spedizionieri_Mappe.mp4"},
      {"BitBtn30", "Zone di consegna", "Velmora_ZoneConsegna.mp4"},
      {"BitBtn20", "Fatture", "Velmora_Spedizionieri_Documenti_Clienti_Fatture.mp4"},
      {"BitBtn21", "Note credito", "Documenti_Clienti_Note_Credito.mp4"},
      {"BitBtn24", "Fatture", "Documenti_Fornitori_Fatture.mp4"},
      {"BitBtn25", "Importazione automatica xml", "Documenti_Fornitori_Importa_fattura_elettronica_xml.mp4"},
      {"BitBtn26", "Note credito", "Documenti_Fornitori_NoteCredito.mp4"},
  };
  // Half the videos lie beside the program.
  bool local = false;
  // The flag is flipped before use, so the first button plays a local file, the second opens the
  // page, and so on: 15 of each among the 30. Buttons are found by name, since captions such as
  // "Fatture" occur twice.
  for (const auto& v : videos) {
    SCOPED_TRACE(v.button);
    local = !local;
    const QString file = QString::fromUtf8(v.file);
    if (local) programs.write(file, "video");
    // Emptied for each button, so that a size of 1 means this click opened exactly one address.
    opened.clear();
    EXPECT_EQ(driver->text(QString::fromUtf8(v.button)), QString::fromUtf8(v.caption));
    ASSERT_TRUE(click(tabVideo, QString::fromUtf8(v.button)));
    ASSERT_EQ(opened.size(), 1u);
    if (local)
      EXPECT_EQ(opened[0], QUrl::fromLocalFile(programs.file(file)));
    else
      EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.example.com/?Video=/Video/") + file);
  }
  EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(MainWindowFixture, TheVideoPageAddressIsASettingOfTheDeployment) {
  // The setting replaces only the part before the query; "?Video=/Video/" and the file name are
  // still added to it.
  programs.write(QStringLiteral("velmora.ini"), "[Aiuto]\nIndirizzoVideo=https://video.example.org/guida\n");
  ASSERT_TRUE(click(tabVideo, QStringLiteral("BitBtn6")));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("https://video.example.org/guida?Video=/Video/Griglie.mp4"));
  // Found beside the program, the file wins over the page.
  programs.write(QStringLiteral("Griglie.mp4"), "video");
  ASSERT_TRUE(click(tabVideo, QStringLiteral("BitBtn6")));
  // The list is not cleared between the two clicks, so the last entry is the one to look at.
  EXPECT_EQ(opened.back(), QUrl::fromLocalFile(programs.file(QStringLiteral("Griglie.mp4"))));
}

TEST_F(MainWindowFixture, TheAboutBoxHasNoTitleBarButtonsAndIndietroHidesIt) {
  TfrmRealizzazione* about = frmRealizzazione;
  EXPECT_EQ(about->caption(), QStringLiteral("Realizzazione"));
  EXPECT_EQ(forms::helpContext(about), 200);
  EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(about->Label1->text(), QStringLiteral("Programma Velmora - Spedizioni"));
  EXPECT_TRUE(about->Label1->font().bold());
  // Two rounds show that "Indietro" only hides the box: the same object has to open again from the
  // button of the utility tab.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(click(tabUtility, QStringLiteral("btnUtilityRealizzazione")));
    ASSERT_TRUE(about->isVisible());
    forms::testkit::Driver box(about);
    ASSERT_TRUE(box.click(QStringLiteral("spdIndietro")));
    EXPECT_FALSE(about->isVisible());
  }
  about->showModeless();
  forms::testkit::Driver box(about);
  EXPECT_TRUE(box.screenshot(forms::testkit::screenshotPath(QStringLiteral("main/realizzazione"))));
  about->hide();
}
