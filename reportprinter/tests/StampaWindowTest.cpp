// The program Stampa: its exit statuses as a waiting program sees them, the
// preview window with its page navigation, printing, and the pictures kept
// for review under the build tree's screenshots/stampa.

#include "platform/forms/testkit/TestKit.h"
#include "platform/reports/Painting.h"
#include "reportprinter/TForm1.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/print/PrivateSpooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace reportprinter;

namespace {

// The folder of the screenshots kept for review, made when missing.
QString shotsFolder() {
  return QFileInfo(forms::testkit::screenshotPath(QStringLiteral("stampa/preview"))).absolutePath();
}

// Stampa copied into the test's programs' folder, run there as the main
// program runs it: no arguments, the working folder its own; with the
// environment variables given added to the test's.
int runStampaProgram(const stampatest::StampaFolder& f, QString* errors = nullptr,
                     const QHash<QString, QString>& environment = {}) {
  const QString program = f.file(QStringLiteral("Stampa"));
  if (!QFile::exists(program)) QFile::copy(QDir(testsupport::programsDir()).filePath(QStringLiteral("Stampa")), program);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (auto it = environment.cbegin(); it != environment.cend(); ++it) env.insert(it.key(), it.value());
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(f.folder());
  p.start(program, {});
  if (!p.waitForFinished(60000)) {
    p.kill();
    return -1;
  }
  if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

QVariantMap exportRow(const QString& query, const QString& file) {
  return {{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
          {QStringLiteral("NomeReportLandscape"), QStringLiteral("ElencoLan.rpt")},
          {QStringLiteral("Query"), query},
          {QStringLiteral("PresenzaTestata"), true},
          {QStringLiteral("Esportazione"), true},
          {QStringLiteral("FileEsportazione"), file},
          {QStringLiteral("TipoEsportazione"), 3}};
}

}  // namespace

TEST(StampaProgram, ExitStatusTellsAWaitingProgramWhatHappened) {
  if (!QFile::exists(QDir(testsupport::programsDir()).filePath(QStringLiteral("Stampa")))) GTEST_SKIP() << "Stampa not built";
  stampatest::StampaFolder f;
  f.addListRows();
  const QString pdf = f.exportFile(QStringLiteral("esportato.pdf"));

  f.postJob(exportRow(stampatest::kListQuery, pdf));
  EXPECT_EQ(runStampaProgram(f), kExitDone);
  EXPECT_GT(QFileInfo(pdf).size(), 0);

  QString errors;
  QFile::remove(pdf);
  f.postJob(exportRow(QStringLiteral("SELECT Manca FROM ProvaMovimenti"), pdf));
  EXPECT_EQ(runStampaProgram(f, &errors), kExitFailed);
  // The message in Italian, the archive's own words after it, for the hand-off to show.
  EXPECT_TRUE(errors.trimmed().section(u'\n', -1).startsWith(u"L'archivio ha rifiutato un'istruzione della stampa ("))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(u"Manca")) << errors.toStdString();

  f.postJob(exportRow(stampatest::kListQuery, QStringLiteral("/non/esiste/esportato.pdf")));
  EXPECT_EQ(runStampaProgram(f), kExitFailed);

  // No job: the program says so, and ends with its status once told.
  f.archive.connection().execute(QStringLiteral("DELETE FROM TempStampa"));
  {
    forms::testkit::ScriptedPrompter prompter;
    TForm1 form;
    EXPECT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitNoJob);
  }

  QFile::remove(f.file(QStringLiteral("percorso.txt")));
  EXPECT_EQ(runStampaProgram(f), kExitNoArchiveLocation);
}

// The saved printer defaults files that would hold the program (the
// machine's a named pipe no one writes, the user's a link to /dev/zero),
// which the toolkit's printer list reads through the spooler's library:
// Stampa leaves them out and exports as asked, well within the wait of the
// program waiting for it. Unguarded it hung for good.
TEST(StampaProgram, SavedDefaultsThatWouldHoldItAreLeftOut) {
  if (!QFile::exists(QDir(testsupport::programsDir()).filePath(QStringLiteral("Stampa")))) GTEST_SKIP() << "Stampa not built";
  printtest::PrivateSpooler spooler({{QStringLiteral("Ufficio"), true, true}});
  if (!spooler.skipReason().isEmpty()) GTEST_SKIP() << spooler.skipReason().toStdString();
  const printtest::SavedDefaultsFolders saved;
  ASSERT_EQ(::mkfifo(QFile::encodeName(saved.machineFile()).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), saved.userFile()));
  stampatest::StampaFolder f;
  f.addListRows();
  const QString pdf = f.exportFile(QStringLiteral("esportato.pdf"));
  f.postJob(exportRow(stampatest::kListQuery, pdf));
  QString errors;
  EXPECT_EQ(runStampaProgram(f, &errors, saved.environment()), kExitDone) << errors.toStdString();
  EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST(StampaWindow, PreviewShowsTheReportAtFullSizeWithPageNavigation) {
  stampatest::StampaFolder f;
  {
    archive::TransactionGuard t(f.archive.connection());
    f.addListRows();
    for (int i = 0; i < 90; ++i)
      f.addMovement(QStringLiteral("Zanardi"), QStringLiteral("Z%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("6/1/2024"),
                    QStringLiteral("2.25"), i % 2 == 0);
    t.commit();
  }
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
             {QStringLiteral("NomeReportLandscape"), QStringLiteral("ElencoLan.rpt")},
             {QStringLiteral("Query"), stampatest::kListQuery},
             {QStringLiteral("PresenzaTestata"), true},
             {QStringLiteral("Parametro"), QStringLiteral("30/06/2024")},
             {QStringLiteral("Setup"), false}});

  TForm1 form;
  ASSERT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  ASSERT_TRUE(form.staysOpen());
  EXPECT_EQ(form.caption(), QStringLiteral("Stampa"));
  reports::ReportViewer* viewer = form.CRViewer1;
  EXPECT_EQ(viewer->zoom(), 100);
  ASSERT_GE(viewer->pageCount(), 2);
  EXPECT_EQ(viewer->currentPage(), 1);

  form.resize(1280, 900);
  forms::testkit::Driver driver(&form);
  EXPECT_EQ(driver.text(QStringLiteral("lblPagina")), QStringLiteral("Pagina 1 di %1").arg(viewer->pageCount()));
  EXPECT_TRUE(driver.screenshot(forms::testkit::screenshotPath(QStringLiteral("stampa/preview"))));

  EXPECT_TRUE(driver.click(QStringLiteral("btnPaginaSuccessiva")));
  EXPECT_EQ(viewer->currentPage(), 2);
  EXPECT_TRUE(driver.click(QStringLiteral("btnUltimaPagina")));
  EXPECT_EQ(viewer->currentPage(), viewer->pageCount());
  EXPECT_FALSE(driver.find<QToolButton>(QStringLiteral("btnPaginaSuccessiva"))->isEnabled());
  EXPECT_TRUE(driver.click(QStringLiteral("btnPrimaPagina")));
  EXPECT_EQ(viewer->currentPage(), 1);

  // The page at 100 % is the paper's size on this screen.
  const auto* sheet = form.findChild<QLabel*>(QStringLiteral("ViewerSheet"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_NEAR(sheet->width(), 210.0 / 25.4 * viewer->logicalDpiX(), 2.0);

  // The viewer's print goes through QPrinter: here to a PDF file.
  const QString printed = f.file(QStringLiteral("stampato.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(printed);
  reports::printDocument(viewer->document(), printer);
  EXPECT_EQ(stampatest::pdfPages(printed), viewer->pageCount());
  EXPECT_TRUE(stampatest::pdfText(printed).contains(QStringLiteral("Elenco movimenti al 30/06/2024")));

  // The first page as poppler draws it, kept for review.
  stampatest::runTool(QStringLiteral("pdftoppm"),
                                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("1"), printed, shotsFolder() + QStringLiteral("/pagina")});
  EXPECT_TRUE(QDir(shotsFolder()).entryList({QStringLiteral("pagina*.png")}).size() >= 1);
  form.close();
}

// Started by hand with no print job for this workstation: one message says
// that no print is waiting, and no window stays open.
TEST(StampaWindow, WithNoJobItSaysThatNoPrintIsWaiting) {
  stampatest::StampaFolder f;
  forms::testkit::ScriptedPrompter prompter;
  TForm1 form;
  EXPECT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitNoJob);
  EXPECT_FALSE(form.staysOpen());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_FALSE(prompter.messages()[0].frameworkError);
  EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Nessuna stampa in attesa per questa postazione")))
      << prompter.lastText().toStdString();
  EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Stampa"));
}

// "percorso.txt" naming an archive that is not there: the error box names it
// and says what to do.
TEST(StampaWindow, AMissingArchiveIsNamedWithWhatToDo) {
  stampatest::StampaFolder f;
  const QString missing = f.file(QStringLiteral("altrove/archivio.mdb"));
  core::WriteArchiveLocation(missing, f.folder());
  forms::testkit::ScriptedPrompter prompter;
  TForm1 form;
  EXPECT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitFailed);
  EXPECT_FALSE(form.staysOpen());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_TRUE(prompter.messages()[0].frameworkError);
  EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Impossibile aprire l'archivio ") + missing))
      << prompter.lastText().toStdString();
  EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("percorso.txt")));
  EXPECT_FALSE(prompter.lastText().contains(QStringLiteral("ha rifiutato")));
}

TEST(StampaWindow, PreviewFailureShowsTheErrorBox) {
  stampatest::StampaFolder f;
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
             {QStringLiteral("Query"), QStringLiteral("SELECT * FROM NienteTabella")}});
  forms::testkit::ScriptedPrompter prompter;
  TForm1 form;
  EXPECT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitFailed);
  EXPECT_FALSE(form.staysOpen());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_TRUE(prompter.messages()[0].frameworkError);
}

TEST(StampaWindow, PrinterSetupChoiceIsKept) {
  stampatest::StampaFolder f;
  f.addListRows();
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Largo.rpt")},
             {QStringLiteral("NomeReportLandscape"), QStringLiteral("LargoLan.rpt")},
             {QStringLiteral("Query"), stampatest::kListQuery},
             {QStringLiteral("Setup"), true}});
  forms::testkit::ScriptedPrompter prompter;
  // No printer is installed here: the job goes to a file, the printer's
  // name is still the report's.
  prompter.answerPrinter({true, QStringLiteral("Ufficio"), f.file(QStringLiteral("largo.pdf"))});
  TForm1 form;
  ASSERT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  ASSERT_TRUE(form.outcome().report);
  // The landscape twin carries the printer chosen for the portrait report.
  EXPECT_EQ(form.outcome().report->printerName(), QStringLiteral("Ufficio"));
  EXPECT_TRUE(form.outcome().report->path().endsWith(QStringLiteral("LargoLan.rpt")));
  EXPECT_EQ(prompter.unused(), 0);
}

// One print per request: "Stampa" in the printer dialog chooses where the
// job goes and the viewer opens on it; nothing is printed until the viewer's
// own "Stampa", neither on the printer nor into the PDF file typed there.
TEST(StampaWindow, ThePrinterDialogChoosesAndOnlyTheViewerPrints) {
  stampatest::StampaFolder f;
  f.addListRows();
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
             {QStringLiteral("Query"), stampatest::kListQuery},
             {QStringLiteral("PresenzaTestata"), true},
             {QStringLiteral("Setup"), true}});
  const QString pdf = f.file(QStringLiteral("stampato.pdf"));
  forms::testkit::ScriptedPrompter prompter;
  prompter.answerPrinter({true, QStringLiteral("Ufficio"), pdf});
  TForm1 form;
  ASSERT_EQ(form.FormLoad(f.folder(), core::ReadComputerName()), kExitDone) << form.outcome().error.toStdString();
  EXPECT_EQ(prompter.unused(), 0);
  EXPECT_TRUE(form.staysOpen());
  EXPECT_TRUE(form.outcome().preview);
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_TRUE(form.outcome().report);
  EXPECT_EQ(form.outcome().report->printerName(), QStringLiteral("Ufficio"));
  auto* viewer = form.findChild<reports::ReportViewer*>(QStringLiteral("CRViewer1"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_GT(viewer->pageCount(), 0);
  EXPECT_TRUE(prompter.messages().empty());
}
