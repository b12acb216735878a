#include "core/ComputerName.h"
#include "core/Deployment.h"
#include "masterdata/SingleInstance.h"
#include "monthlycheck/CheckWindow.h"
#include "monthlycheck/MonthlyCheck.h"
#include "platform/forms/testkit/TestKit.h"
#include "reportprinter/PrintRunner.h"
#include "reportprinter/tests/StampaFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace monthlycheck;
using namespace Qt::StringLiterals;
using forms::testkit::Driver;

namespace {

class CheckWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetProgramsFolder(programs.path());
    stampatest::useBuiltTemplates(archive.path(), programs.path());
    // A stand-in for the report printer: a line for each start.
    const QString printer = programs.write(u"Stampa"_s, "#!/bin/sh\necho avviato >> \"$(dirname \"$0\")/avvii.txt\"\n");
    // The script is started as a program, so it needs the execute permission that writing a file
    // does not give. It finds its log through its own path, so the working directory does not
    // matter.
    QFile::setPermissions(printer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto& c = archive.connection();
    archive::Execute(c, u"INSERT INTO Clienti (Id, Cliente, NominativoVisualizzato) VALUES (7, 'Rossi', 'Rossi Trasporti')"_s);
    // The amounts are chosen for the statement test: SP1 (20.00) equals its three statement lines,
    // SP2 (12.50) is ten cents above its line, and SP3 (9.00) has no line at all.
    for (const auto& [code, amount, day] : {std::tuple{u"SP1"_s, 20.0, 2}, {u"SP2"_s, 12.5, 3}, {u"SP3"_s, 9.0, 4}})
      archive::Execute(c,
                       u"INSERT INTO Spedizioni (Codice, Cliente_id, ImportoCompetenze, Data_Bolla_Fattura, OrdineRitiro, "
                       u"DestinatarioNominativo, DestinatarioProvincia) VALUES (?, 7, ?, ?, False, 'Bianchi', 'TO')"_s,
                       {code, amount, QDateTime(QDate(2023, 3, day), QTime(9, 0))});
  }
  // Runs before the fixture's members are destroyed, so the forms and their connection are gone
  // while the temporary archive and folders still exist.
  void TearDown() override {
    forms::destroyAllForms();
    form_DB().close();
    core::SetProgramsFolder({});
  }
  // The arguments are set before the window is shown, because showing it is what checks them. The
  // returned driver belongs to the fixture and is replaced by the next start().
  Driver& start(const QStringList& arguments) {
    Form1->setArguments(arguments);
    Form1->showModeless();
    driver = std::make_unique<Driver>(Form1);
    return *driver;
  }
  // Reads one column of this workstation's print job. The column name is pasted into the SQL,
  // since a name cannot be a bound parameter, so pass fixed names only.
  QVariant job(const QString& column) {
    return testsupport::StoredValue(archive.connection(), u"select "_s + column +
                                                              u" from TempStampa where NomeComputer = '"_s +
                                                              core::ReadComputerName() + u"'"_s);
  }
  // The statement workbook: a title row, then code (E) and amount (Q) per line.
  QString statement(const std::vector<std::pair<QString, QString>>& items) {
    // Seventeen cells reach from column A to Q. The title row must be there, as reading starts at
    // the second row and would otherwise lose the first item.
    std::vector<QStringList> rows = {QStringList(17, u"Intestazione"_s)};
    for (const auto& [code, amount] : items) {
      QStringList r(17);
      r[4] = code;
      r[9] = u"Bianchi"_s;
      r[16] = amount;
      rows.push_back(r);
    }
    const QString path = programs.file(u"marzo.xlsx"_s);
    testsupport::WriteWorkbook(path, {}, rows);
    return path;
  }

  testsupport::TempUserData user;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompter;
  // How many times the report printer was started, once that many starts
  // have written their line (none expected: after a moment).
  int printerStarts(int expected) const {
    // One newline is one start; a log that does not exist yet counts as none.
    const auto starts = [this] {
      QFile file(programs.file(u"avvii.txt"_s));
      return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    // Waiting ends at the expected number or at the time limit, and the count is then read afresh,
    // so both a missing start and a surplus one already logged show up in the caller's comparison.
    // No event marks "none", hence the fixed pause of 300 ms.
    if (expected > 0) testsupport::WaitUntil([&] { return starts() >= expected; });
    else QThread::msleep(300);
    return starts();
  }
  std::unique_ptr<Driver> driver;
};

TEST_F(CheckWindowFixture, WithoutTheCustomerFromVelmoraTheProgramSaysSoAndEnds) {
  // First no argument at all, then one that is not a number; both must end the program with a
  // message.
  for (const QStringList& arguments : {QStringList{}, QStringList{u"abc"_s}}) {
    start(arguments);
    EXPECT_TRUE(Form1->programEnded());
    EXPECT_TRUE(prompter.lastText().startsWith(u"Attenzione il programma deve essere lanciato da"_s) ||
                prompter.lastText().contains(u"non è valido"_s))
        << prompter.lastText().toStdString();
    EXPECT_EQ(prompter.lastCaption(), u"Messaggio di avviso"_s);
    // The ended window must go, so that the next round starts with a new one.
    forms::destroyAllForms();
  }
  // The loop accepts either wording for either case; this pins the exact text for the missing
  // argument, whose message came first.
  EXPECT_EQ(prompter.messages().front().text, u"Attenzione il programma deve essere lanciato da Velmora"_s);
}

TEST_F(CheckWindowFixture, AMissingArchiveIsNamedWithWhatToDoAndTheProgramEnds) {
  const QString missing = programs.file(u"altrove/archivio.mdb"_s);
  // Points the program at a file in a folder that was never created, in place of the fixture's
  // archive.
  core::WriteArchiveLocation(missing, programs.path());
  start({u"7"_s});
  EXPECT_TRUE(Form1->programEnded());
  ASSERT_FALSE(prompter.messages().empty());
  EXPECT_TRUE(prompter.lastText().startsWith(u"Impossibile aprire l'archivio "_s + missing)) << prompter.lastText().toStdString();
  EXPECT_TRUE(prompter.lastText().contains(u"percorso.txt"_s));
  EXPECT_EQ(prompter.lastCaption(), u"Calvessa"_s);
}

TEST(CalvessaCopies, ASecondCopyOfTheUserSaysSoAndGoesNoFurther) {
  // A runtime folder of its own keeps the guards apart from a copy of the program that may be
  // running on the same machine.
  testsupport::TempDir runtime;
  forms::testkit::ScriptedPrompter prompter;
  const shell::SingleInstanceGuard first(QString::fromUtf16(kProgramName), runtime.path());
  // Both guards are alive together, and the one made first counts as the running copy. Were the
  // first destroyed before this line, there would be no second copy to refuse.
  const shell::SingleInstanceGuard second(QString::fromUtf16(kProgramName), runtime.path());
  EXPECT_TRUE(shell::CheckSingleInstance(first));
  EXPECT_FALSE(shell::CheckSingleInstance(second));
  EXPECT_EQ(prompter.lastText(), u"Calvessa e' già in esecuzione"_s);
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di Avviso !"_s);
}

TEST_F(CheckWindowFixture, MonthAndYearAreAskedForAndACancelledChoiceChangesNothing) {
  Driver& d = start({u"7"_s});
  EXPECT_EQ(d.text(u"txtAnno"_s), QString::number(QDate::currentDate().year()));
  ASSERT_TRUE(d.click(u"Button1"_s));
  // Only the month is missing here, as the year is prefilled with the current one.
  EXPECT_EQ(prompter.lastText(), u"Attenzione manca il mese !"_s);
  ASSERT_TRUE(d.choose(u"ComboBox1"_s, u"Marzo"_s));
  // The Delete key takes the choice back to none (index -1), so a month chosen by mistake can be
  // cleared.
  d.key(u"ComboBox1"_s, Qt::Key_Delete);
  EXPECT_EQ(Form1->ComboBox1->currentIndex(), -1);
  ASSERT_TRUE(d.choose(u"ComboBox1"_s, u"Marzo"_s));
  // A year of two digits is treated like a missing one, so "23" is refused and not taken for 2023.
  Form1->txtAnno->setText(u"23"_s);
  ASSERT_TRUE(d.click(u"Button1"_s));
  EXPECT_EQ(prompter.lastText(), u"Attenzione manca l'anno !"_s);
  Form1->txtAnno->setText(u"2023"_s);
  // An empty answer stands for a file dialog that was cancelled.
  prompter.answerFile({});
  ASSERT_TRUE(d.click(u"Button1"_s));
  // Exactly one request: the two refused clicks before it never got as far as the file dialog.
  ASSERT_EQ(prompter.fileRequests().size(), 1u);
  EXPECT_EQ(prompter.fileRequests().back().filter, u"Tracciato Mensile |*.xlsx"_s);
  EXPECT_EQ(printerStarts(0), 0);
}

TEST_F(CheckWindowFixture, StampaReplacesThisWorkstationsJobAndStartsTheReportPrinter) {
  Driver& d = start({u"7"_s});
  ASSERT_TRUE(d.click(u"btnStampa"_s));
  // The second click shows that the job is replaced: two starts are logged, yet the table, counted
  // without a filter on the computer, holds one row.
  ASSERT_TRUE(d.click(u"btnStampa"_s));
  EXPECT_EQ(printerStarts(2), 2);
  EXPECT_EQ(testsupport::StoredValue(archive.connection(), u"select count(*) from TempStampa"_s).toInt(), 1);
  EXPECT_EQ(job(u"NomeReport"_s).toString(), programs.path() + u"/Calvessa.rpt"_s);
  EXPECT_EQ(job(u"NomeReportLandscape"_s).toString(), programs.path() + u"/CalvessaLan.rpt"_s);
  EXPECT_TRUE(job(u"Filtro"_s).toBool());
  EXPECT_FALSE(job(u"Setup"_s).toBool());
  EXPECT_TRUE(job(u"PresenzaTestata"_s).toBool());
  EXPECT_EQ(job(u"NomeProgramma"_s).toString(), u"Velmora"_s);
}

TEST_F(CheckWindowFixture, AStatementIsCheckedPrintedAndTheReportReadBack) {
  // Writing and reading the workbook needs outside tools; without them the test is skipped, not
  // failed.
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  Driver& d = start({u"7"_s});
  ASSERT_TRUE(d.choose(u"ComboBox1"_s, u"Marzo"_s));
  Form1->txtAnno->setText(u"2023"_s);
  // SP1 adds up to 10.10 + 5.20 + 4.70 = 20.00 and agrees. SP2 is lower than the archive's 12.50,
  // SP9 is unknown there, and SP3 is absent here, which makes the three anomalies the report must
  // count.
  prompter.answerFile(statement({{u"SP1"_s, u"10,10"_s}, {u"SP1"_s, u"5,20"_s}, {u"SP1"_s, u"4,70"_s},
                                 {u"SP2"_s, u"12,40"_s}, {u"SP9"_s, u"3,00"_s}}));
  // The success box comes before the report printer, whose filter dialog
  // would otherwise open on top of it.
  int startsAtTheBox = -1;
  // The starts are counted while the box is still up. The initial -1 would remain if no box ever
  // came, so the expected 0 proves the box as well as the order.
  prompter.onMessage([&](const forms::MessageRequest&) { startsAtTheBox = printerStarts(0); });
  ASSERT_TRUE(d.click(u"Button1"_s));
  // The handler refers to a local variable and must not outlive its use.
  prompter.onMessage({});
  EXPECT_EQ(prompter.lastText(), u"Importazione avvenuta con successo !"_s);
  EXPECT_EQ(startsAtTheBox, 0);
  EXPECT_EQ(printerStarts(1), 1);
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di avviso"_s);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"monthlycheck/calvessa"_s)));

  // The job printed to PDF, as Stampa does it.
  const QString pdf = QDir(core::ExportFolder()).filePath(u"controllo.pdf"_s);
  // Without this a PDF of an earlier run could be read in place of a failed export.
  QFile::remove(pdf);
  // Turns the job the window stored into an export, with Filtro off so that the run does not stop
  // at the filter dialog. No WHERE is needed, as the fresh archive holds only this job.
  archive::Execute(archive.connection(),
                   u"UPDATE TempStampa SET Esportazione = True, FileEsportazione = ?, TipoEsportazione = 3, Filtro = False"_s,
                   {pdf});
  reportprinter::PrintRunner runner(programs.path() + u'/', core::ReadComputerName());
  const reportprinter::RunOutcome out = runner.run([](reportprinter::PrintState&) {});
  ASSERT_EQ(out.exitStatus, reportprinter::kExitDone) << out.error.toStdString();
  const QString text = stampatest::pdfText(pdf);
  // The rendering kept for review beside the screenshots.
  const QString kept = forms::testkit::screenshotPath(u"monthlycheck/anomalie"_s).replace(u".png"_s, u".pdf"_s);
  // QFile::copy refuses to overwrite, so the last run's copy has to go first.
  QFile::remove(kept);
  QFile::copy(pdf, kept);
  EXPECT_TRUE(stampatest::hasLine(text, {u"Cliente: Rossi Trasporti"_s, u"Marzo 2023"_s, u"Anomalie: 3"_s})) << text.toStdString();
  // The last figure is the difference, 12.50 - 12.40 = 0.10.
  EXPECT_TRUE(stampatest::hasLine(text, {u"SP2"_s, u"Bianchi"_s, u"12,40"_s, u"12,50"_s, u"0,10"_s})) << text.toStdString();
  EXPECT_TRUE(stampatest::hasLine(text, {u"SP9"_s, u"3,00"_s})) << text.toStdString();
  EXPECT_TRUE(stampatest::hasLine(text, {u"SP3"_s, u"04/03/2023"_s, u"9,00"_s})) << text.toStdString();
  EXPECT_FALSE(text.contains(u"SP1"_s)) << text.toStdString();

  // Both layouts, the landscape twin too, hold every text in its box.
  for (const QString& layout : {u"Calvessa.rpt"_s, u"CalvessaLan.rpt"_s}) {
    const QString again = QDir(core::ExportFolder()).filePath(u"controllo-"_s + layout + u".pdf"_s);
    QFile::remove(again);
    // Only the layout and the target change; the export settings made above still hold for this
    // job.
    archive::Execute(archive.connection(), u"UPDATE TempStampa SET NomeReport = ?, FileEsportazione = ?"_s,
                     {programs.file(layout), again});
    const reportprinter::RunOutcome printed = runner.run([](reportprinter::PrintState&) {});
    ASSERT_EQ(printed.exitStatus, reportprinter::kExitDone) << printed.error.toStdString();
    ASSERT_TRUE(printed.report);
    // Each overflow is reported without stopping, so one run lists the texts of both layouts that
    // do not fit.
    for (const reports::Overflow& o : printed.report->render().overflows)
      ADD_FAILURE() << layout.toStdString() << ": " << o.text.toStdString();
  }
}

// A consignee of 250 characters in one word stays inside its column in both
// layouts, read back from the PDF: its pieces wrap within the column, whole,
// and nothing reaches past the page's margin.
TEST_F(CheckWindowFixture, ALongConsigneeStaysInsideItsColumnOfTheReport) {
  StatementLine line;
  line.Codice = u"SPX"_s;
  // 125 times two letters gives 250 characters, the limit of the work table. The line does not
  // pass through ReadStatement, so nothing would cut a longer text here.
  line.Destinatario = u"Qu"_s.repeated(125);
  line.Servizio = u"Servizio "_s.repeated(20);
  line.ImpCal = 4.5;
  // Calling the check directly does without a workbook and its tools. The computer name must be
  // the one the window uses, or the report would find no rows.
  RunMonthlyCheck(archive.connection(), 7, core::ReadComputerName(), 3, 2023, {line});
  Driver& d = start({u"7"_s});
  // The click creates the job row that the updates below change; without it they would touch
  // nothing.
  ASSERT_TRUE(d.click(u"btnStampa"_s));
  reportprinter::PrintRunner runner(programs.path() + u'/', core::ReadComputerName());
  struct Layout {
    QString file;
    double pageWidth, left, right;  // mm: the paper, the consignee column's edges
  };
  for (const Layout& layout : {Layout{u"Calvessa.rpt"_s, 210, 52, 81}, Layout{u"CalvessaLan.rpt"_s, 297, 52, 138}}) {
    SCOPED_TRACE(layout.file.toStdString());
    const QString pdf = QDir(core::ExportFolder()).filePath(u"lungo-"_s + layout.file + u".pdf"_s);
    QFile::remove(pdf);
    archive::Execute(archive.connection(),
                     u"UPDATE TempStampa SET NomeReport = ?, Esportazione = True, FileEsportazione = ?, "
                     u"TipoEsportazione = 3, Filtro = False"_s,
                     {programs.file(layout.file), pdf});
    const reportprinter::RunOutcome out = runner.run([](reportprinter::PrintState&) {});
    ASSERT_EQ(out.exitStatus, reportprinter::kExitDone) << out.error.toStdString();
    const QString boxes = stampatest::runTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    ASSERT_FALSE(boxes.isEmpty()) << "pdftotext gave nothing";
    // Captures the left edge, the right edge and the text of each word; the vertical positions are
    // matched but not kept.
    const QRegularExpression word(uR"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"_s);
    // pdftotext gives points, 72 to the inch of 25.4 mm: a right edge at 567 points is 200 mm.
    constexpr double kMm = 25.4 / 72;
    QString consignee;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
      const auto w = m.next();
      const double left = w.captured(1).toDouble() * kMm, right = w.captured(2).toDouble() * kMm;
      // Holds for every word on the page: with a margin of 10 mm and half a millimetre of
      // tolerance, the limit is 200.5 mm upright and 287.5 mm landscape.
      EXPECT_LE(right, layout.pageWidth - 10 + 0.5) << w.captured(3).toStdString();
      // Only the consignee's pieces go on to the column check. A piece broken off inside a pair
      // would start with "u" and be left out, and the comparison after the loop would then fail.
      if (!w.captured(3).startsWith(u"Qu"_s)) continue;
      consignee += w.captured(3);
      EXPECT_GE(left, layout.left - 0.5) << w.captured(3).toStdString();
      EXPECT_LE(right, layout.right + 0.5) << w.captured(3).toStdString();
    }
    // Joined in reading order, the pieces must give back all 250 characters, so a text cut to fit
    // its box fails too.
    EXPECT_EQ(consignee, line.Destinatario);
  }
}

TEST_F(CheckWindowFixture, AFileTheOfficeSuiteCannotReadKeepsThePreviousResults) {
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  // An empty statement makes each of the three shipments an anomaly of the fourth kind, which
  // gives the 3 rows that must survive.
  RunMonthlyCheck(archive.connection(), 7, core::ReadComputerName(), 3, 2023, {});
  const int before =
      testsupport::StoredValue(archive.connection(), u"select count(*) from TempControlloAd_Risultati"_s).toInt();
  ASSERT_EQ(before, 3);
  Driver& d = start({u"7"_s});
  ASSERT_TRUE(d.choose(u"ComboBox1"_s, u"Marzo"_s));
  Form1->txtAnno->setText(u"2023"_s);
  // The name ends in .xlsx but the content is plain text, so the failure comes from reading the
  // file and not from choosing it.
  prompter.answerFile(programs.write(u"rotto.xlsx"_s, "non sono un foglio di calcolo"));
  ASSERT_TRUE(d.click(u"Button1"_s));
  EXPECT_TRUE(prompter.lastText().startsWith(u"Attenzione il file excel non si può leggere"_s))
      << prompter.lastText().toStdString();
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di errore"_s);
  EXPECT_EQ(printerStarts(0), 0);
  EXPECT_EQ(testsupport::StoredValue(archive.connection(), u"select count(*) from TempControlloAd_Risultati"_s).toInt(),
            before);
}

}  // namespace
