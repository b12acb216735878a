// The print job end to end on a fixture archive: the job row, the report
// exported to PDF and read back with poppler, the spreadsheet and the
// delimited text, the sub-reports, the landscape twin and the defaults.

#include "reportprinter/PrintRunner.h"
#include "reportprinter/tests/StampaFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace reportprinter;
using stampatest::StampaFolder;

namespace {

// Builds a fresh PrintRunner for each call, so the job row in the fixture's archive is what
// differs between two runs in one test. The runner gets this machine's computer name, and a row
// posted under another name leaves it without a job. The default dialog does nothing, which is
// enough for jobs whose Filtro is false; a job with Filtro true needs a dialog that sets
// FilterConfirmed.
RunOutcome runJob(StampaFolder& f, const PrintRunner::FilterDialog& dialog = [](PrintState&) {}) {
  PrintRunner runner(f.folder(), core::ReadComputerName());
  return runner.run(dialog);
}

// Gives the columns of a job row that exports without asking for filter or setup. The landscape
// name comes from the template name, so "Largo.rpt" yields "LargoLan.rpt". The tests pass format 3
// for PDF, 5 for the spreadsheet and 8 for delimited text. Parametro and the sub-report queries
// are left out, so a test that needs them inserts them before posting the job.
QVariantMap exportJob(const QString& tpl, const QString& query, const QString& file, int format) {
  return {{QStringLiteral("NomeProgramma"), QStringLiteral("Velmora")},
          {QStringLiteral("NomeReport"), tpl},
          {QStringLiteral("NomeReportLandscape"), QString(tpl).replace(QStringLiteral(".rpt"), QStringLiteral("Lan.rpt"))},
          {QStringLiteral("Query"), query},
          {QStringLiteral("Filtro"), false},
          {QStringLiteral("Setup"), false},
          {QStringLiteral("PresenzaTestata"), true},
          {QStringLiteral("Esportazione"), true},
          {QStringLiteral("FileEsportazione"), file},
          {QStringLiteral("TipoEsportazione"), format}};
}

using stampatest::hasLine;

}  // namespace

// Runs the fixture's six rows through the whole path, from job row to PDF, and reads the text
// back. The expected strings use Italian formats, so 1234.56 must come out as "1.234,56" and a
// true flag as "Sì".
TEST(PrintRunner, ListReportToPdfHoldsRowsGroupTotalsGrandTotalParameterAndCompanyHeader) {
  StampaFolder f;
  f.addListRows();
  const QString pdf = f.exportFile(QStringLiteral("elenco.pdf"));
  QVariantMap job = exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, pdf, 3);
  // The parameter is text that the template prints in its title, which is why the same date is
  // looked for after "Elenco movimenti al" below.
  job.insert(QStringLiteral("Parametro"), QStringLiteral("31/12/2024"));
  f.postJob(job);

  const RunOutcome out = runJob(f);
  // An ASSERT rather than an EXPECT, because without a finished print there is no PDF to read and
  // the later checks would only add noise. The runner's own error text is shown on failure.
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  EXPECT_EQ(out.exportedFile, pdf);
  const QString text = stampatest::pdfText(pdf);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(stampatest::pdfPages(pdf), 1);

  EXPECT_TRUE(text.contains(QStringLiteral("Trasporti Esempio S.r.l."))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Via Roma, 10 - 20100 Milano (MI)")));
  EXPECT_TRUE(text.contains(QStringLiteral("Elenco movimenti al 31/12/2024")));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("A001"), QStringLiteral("15/01/2024"), QStringLiteral("12,50"), QStringLiteral("Sì")}));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("B001"), QStringLiteral("01/03/2024"), QStringLiteral("1.234,56")}));
  // Groups in the order of the rows, each with its count and sum.
  EXPECT_LT(text.indexOf(QStringLiteral("Cliente: Bianchi")), text.indexOf(QStringLiteral("Cliente: Rossi")));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Totale cliente"), QStringLiteral("1 righe"), QStringLiteral("1.234,56")}));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Totale cliente"), QStringLiteral("2 righe"), QStringLiteral("112,50")}));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Totale cliente"), QStringLiteral("3 righe"), QStringLiteral("30,00")}));
  // The grand total must agree with the three groups: 1 + 2 + 3 rows make 6, and 1.234,56 + 112,50
  // + 30,00 make 1.377,06.
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Totale generale"), QStringLiteral("6 righe"), QStringLiteral("1.377,06")}));
  EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di 1")));
}

// Checks page breaking with 150 rows in three groups of 50, since i / 50 gives Cliente0 to
// Cliente2. Codes are padded to three digits, R000 to R149, and each amount is 1, so the grand
// total is 150,00 only if no row is lost or repeated at a page break.
TEST(PrintRunner, LongListBreaksIntoNumberedPages) {
  StampaFolder f;
  {
    // Puts the 150 inserts in one transaction. It has to be committed before the job runs, so that
    // the print finds the rows.
    archive::TransactionGuard t(f.archive.connection());
    for (int i = 0; i < 150; ++i)
      f.addMovement(QStringLiteral("Cliente%1").arg(i / 50), QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0')),
                    QStringLiteral("1/2/2024"), QStringLiteral("1"), false);
    t.commit();
  }
  const QString pdf = f.exportFile(QStringLiteral("lungo.pdf"));
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, pdf, 3));
  const RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  const int pages = stampatest::pdfPages(pdf);
  // The exact page count depends on the layout, so the test sets only a lower bound and then uses
  // the real count for the "Pagina x di y" checks. Three pages guarantee at least one page that is
  // neither first nor last.
  ASSERT_GE(pages, 3);
  const QString text = stampatest::pdfText(pdf);
  for (int p = 1; p <= pages; ++p)
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %2").arg(p).arg(pages))) << p;
  EXPECT_TRUE(text.contains(QStringLiteral("R000")));
  EXPECT_TRUE(text.contains(QStringLiteral("R149")));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Totale generale"), QStringLiteral("150 righe"), QStringLiteral("150,00")}));
  // The page header repeats on every page.
  EXPECT_EQ(text.count(QStringLiteral("Elenco movimenti al")), pages);
}

// Binds two sub-report queries with different columns. If they were swapped, the row descriptions
// and the due date would not appear in their own sections, so the line checks below also prove the
// order of binding.
TEST(PrintRunner, SubReportsTakeTheirQueriesInTheOrderTheWalkMeetsThem) {
  StampaFolder f;
  auto& c = f.archive.connection();
  // The child rows below refer to Documento_ID 1, so this must be the first document in the table.
  // The sub-report queries have no WHERE clause, so the fixture must hold just this one document's
  // rows. Date literals put the month first: #5/31/2024# prints as 31/05/2024.
  c.execute(QStringLiteral("INSERT INTO ProvaDocumenti (Numero, Cliente, Data, Note) VALUES (7, 'Rossi S.p.A.', #4/2/2024#, 'Consegna al piano')"));
  c.execute(QStringLiteral("INSERT INTO ProvaRighe (Documento_ID, Descrizione, Importo) VALUES (1, 'Trasporto Milano-Roma', 250)"));
  c.execute(QStringLiteral("INSERT INTO ProvaRighe (Documento_ID, Descrizione, Importo) VALUES (1, 'Diritto fisso', 15.5)"));
  c.execute(QStringLiteral("INSERT INTO ProvaScadenze (Documento_ID, Numero, DataScadenza, Importo) VALUES (1, 1, #5/31/2024#, 265.5)"));
  const QString pdf = f.exportFile(QStringLiteral("documento.pdf"));
  QVariantMap job = exportJob(QStringLiteral("Documento.rpt"), QStringLiteral("SELECT Numero, Cliente, Data, Note FROM ProvaDocumenti"), pdf, 3);
  job.insert(QStringLiteral("QuerySottoreport1"), QStringLiteral("SELECT Descrizione, Importo FROM ProvaRighe ORDER BY Id"));
  job.insert(QStringLiteral("QuerySottoreport2"), QStringLiteral("SELECT Numero, DataScadenza, Importo FROM ProvaScadenze"));
  f.postJob(job);

  const RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  const QString text = stampatest::pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Trasporti Esempio S.r.l.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Documento n. 7")));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Trasporto Milano-Roma"), QStringLiteral("250,00")}));
  // The taxable total is summed from the rows sub-report, 250 + 15,50 = 265,50. The instalment
  // holds the same amount, but is told apart by its date and the euro sign.
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Imponibile"), QStringLiteral("265,50")}));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("1"), QStringLiteral("31/05/2024"), QStringLiteral("€ 265,50")}));
  EXPECT_LT(text.indexOf(QStringLiteral("Righe del documento")), text.indexOf(QStringLiteral("Scadenze")));
}

// Another workstation saves the document's note, rows and instalment while
// the filter is being chosen: the print holds one saved state, its main
// rows, sub-reports and company header all read after the filter.
TEST(PrintRunner, APrintReadsOneSavedStateWhileAnotherWorkstationRewritesTheDocument) {
  StampaFolder f;
  auto& c = f.archive.connection();
  c.execute(QStringLiteral("INSERT INTO ProvaDocumenti (Numero, Cliente, Data, Note) VALUES (7, 'Rossi S.p.A.', #4/2/2024#, 'Prima stesura')"));
  c.execute(QStringLiteral("INSERT INTO ProvaRighe (Documento_ID, Descrizione, Importo) VALUES (1, 'Trasporto Milano-Roma', 250)"));
  c.execute(QStringLiteral("INSERT INTO ProvaScadenze (Documento_ID, Numero, DataScadenza, Importo) VALUES (1, 1, #5/31/2024#, 250)"));
  const QString pdf = f.exportFile(QStringLiteral("documento.pdf"));
  QVariantMap job = exportJob(QStringLiteral("Documento.rpt"), QStringLiteral("SELECT Numero, Cliente, Data, Note FROM ProvaDocumenti"), pdf, 3);
  // With Filtro true the runner calls the dialog, which gives the test a moment inside the run at
  // which to change the archive.
  job.insert(QStringLiteral("Filtro"), true);
  job.insert(QStringLiteral("QuerySottoreport1"), QStringLiteral("SELECT Descrizione, Importo FROM ProvaRighe ORDER BY Id"));
  job.insert(QStringLiteral("QuerySottoreport2"), QStringLiteral("SELECT Numero, DataScadenza, Importo FROM ProvaScadenze"));
  f.postJob(job);

  // Set from inside the dialog and checked first, so that a dialog that was never called, or an
  // update that failed, is reported as such and not as a wrong print.
  bool rewritten = false;
  const RunOutcome out = runJob(f, [&](PrintState& state) {
    // The change goes through the connection string, not the fixture's open connection, and covers
    // the main table and both sub-report tables. A read of any of the three made before the filter
    // would therefore leave an old value in the PDF.
    rewritten = testsupport::RunOnOtherWorkstation(
        f.archive.connectionString(),
        {QStringLiteral("UPDATE ProvaDocumenti SET Note = 'Seconda stesura'"), QStringLiteral("UPDATE ProvaRighe SET Importo = 300"),
         QStringLiteral("UPDATE ProvaScadenze SET Importo = 300")});
    // Confirms the filter, so that the run goes on to print after the update.
    state.FilterConfirmed = true;
  });
  ASSERT_TRUE(rewritten);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  const QString text = stampatest::pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Seconda stesura"))) << text.toStdString();
  EXPECT_TRUE(hasLine(text, {QStringLiteral("Trasporto Milano-Roma"), QStringLiteral("300,00")})) << text.toStdString();
  EXPECT_TRUE(hasLine(text, {QStringLiteral("31/05/2024"), QStringLiteral("€ 300,00")})) << text.toStdString();
  // Both amounts were 250 before the update and 300 after it, so a single "250,00" anywhere would
  // mean that one sub-report was read from the earlier state.
  EXPECT_FALSE(text.contains(QStringLiteral("250,00"))) << text.toStdString();
}

TEST(PrintRunner, SubReportsAndCompanyHeaderStayUnboundWithoutFirstQueryOrHeaderFlag) {
  StampaFolder f;
  f.addListRows();
  const QString pdf = f.exportFile(QStringLiteral("senza.pdf"));
  QVariantMap job = exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, pdf, 3);
  // Overrides the true value that exportJob sets, so the company name must be missing from a
  // template that prints it in the first test.
  job.insert(QStringLiteral("PresenzaTestata"), false);
  // A second query without the first binds nothing.
  job.insert(QStringLiteral("QuerySottoreport2"), QStringLiteral("SELECT * FROM ProvaRighe"));
  f.postJob(job);
  const RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  const QString text = stampatest::pdfText(pdf);
  EXPECT_FALSE(text.contains(QStringLiteral("Trasporti Esempio")));
  // Shows that leaving out the header and the second query does not stop the main rows from
  // printing.
  EXPECT_TRUE(text.contains(QStringLiteral("A001")));
}

// Tells the two templates apart by a text that each one prints, then checks the page itself. The
// second half shows that the landscape name is not opened for a portrait template, since a missing
// twin does no harm there.
TEST(PrintRunner, LandscapeTemplateSwitchesToItsTwinAndPortraitNeverOpensIt) {
  StampaFolder f;
  f.addListRows();
  const QString pdf = f.exportFile(QStringLiteral("largo.pdf"));
  f.postJob(exportJob(QStringLiteral("Largo.rpt"), stampatest::kListQuery, pdf, 3));
  RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  QString text = stampatest::pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Modello orizzontale")));
  EXPECT_FALSE(text.contains(QStringLiteral("MODELLO VERTICALE")));
  EXPECT_TRUE(hasLine(text, {QStringLiteral("A001"), QStringLiteral("Rossi")}));
  // The page size reads like "842 x 595 pts", so after the split the width is item 0, the "x" item
  // 1 and the height item 2. The size check below keeps the indexes in range.
  const QStringList size = stampatest::pdfInfo(pdf, QStringLiteral("Page size")).split(u' ');
  ASSERT_GE(size.size(), 3);
  EXPECT_GT(size[0].toDouble(), size[2].toDouble());  // wider than high

  // A portrait template with a twin that does not even exist.
  QVariantMap job = exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, pdf, 3);
  job.insert(QStringLiteral("NomeReportLandscape"), QStringLiteral("NonEsiste.rpt"));
  f.postJob(job);
  // The second job exports to the same path, and a print refuses to write over an existing file.
  // Without this removal the second run would fail for the wrong reason.
  QFile::remove(pdf);
  out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  EXPECT_TRUE(stampatest::pdfText(pdf).contains(QStringLiteral("Elenco movimenti al")));
}

// Reads the job row straight through JobStatement and ReadJobSettings, with no print, so each
// default can be seen on its own. Only the template name is posted: flags become false, texts
// become empty, the format becomes 3 and the file becomes "prova" in the export folder.
TEST(PrintRunner, NullColumnsTakeTheirDefaults) {
  StampaFolder f;
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")}});
  archive::Query job(&f.archive.connection());
  job.setSql(JobStatement(core::ReadComputerName()));
  job.open();
  const JobSettings s = ReadJobSettings(job);
  EXPECT_FALSE(s.Esportazione);
  EXPECT_EQ(s.FileEsportazione, QDir(core::ExportFolder()).filePath(QStringLiteral("prova")));
  EXPECT_EQ(s.TipoEsportazione, 3);
  EXPECT_FALSE(s.PresenzaTestata);
  EXPECT_FALSE(s.Filtro);
  EXPECT_FALSE(s.Setup);
  EXPECT_TRUE(s.Query.isEmpty());
  EXPECT_TRUE(s.Parametro.isEmpty());
  EXPECT_TRUE(s.NomeReportLandscape.isEmpty());
  for (const QString& q : s.QuerySottoreport) EXPECT_TRUE(q.isEmpty());
  // The setting holds the full path in the programs' folder, although the job was posted with the
  // bare file name.
  EXPECT_EQ(s.NomeReport, f.templatePath(QStringLiteral("Elenco.rpt")));
}

TEST(PrintRunner, ExportWithoutFileOrFormatWritesPdfToProvaInTheExportFolder) {
  StampaFolder f;
  f.addListRows();
  const QString prova = DefaultExportFile();
  // A "prova" left by an earlier run would be refused as an existing file, so it is removed here
  // and again at the end of the test.
  QFile::remove(prova);
  f.postJob({{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
             {QStringLiteral("Query"), stampatest::kListQuery},
             {QStringLiteral("Esportazione"), true}});
  const RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  EXPECT_EQ(out.exportedFile, prova);
  QFile file(prova);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The default name has no extension, so the file's first bytes are what shows that the default
  // format is PDF.
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  file.close();
  QFile::remove(prova);
}

// Opens the workbook with an independent reader, so that a fault shared by writer and reader
// cannot hide. The cells must hold raw values, 1234.56 and not "1.234,56", so that a spreadsheet
// can calculate with them.
TEST(PrintRunner, SpreadsheetExportHoldsTheDetailColumnsAsValues) {
  StampaFolder f;
  f.addListRows();
  const QString xlsx = f.exportFile(QStringLiteral("elenco.xlsx"));
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, xlsx, 5));
  const RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();

  // Python's zipfile checks the archive's CRCs and reads the sheet.
  const QString script = QStringLiteral(
      "import sys, zipfile, re\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "names = set(z.namelist())\n"
      "assert {'[Content_Types].xml', 'xl/workbook.xml', 'xl/worksheets/sheet1.xml'} <= names\n"
      "s = z.read('xl/worksheets/sheet1.xml').decode('utf-8')\n"
      "rows = re.findall(r'<row r=\"(\\d+)\">(.*?)</row>', s)\n"
      "print(len(rows))\n"
      "for r, body in rows:\n"
      "    print('|'.join(re.findall(r'<(?:v|t xml:space=\"preserve\")>([^<]*)<', body)))\n");
  // The script prints the number of rows first, then one line for each row with its values joined
  // by bars. Its asserts come before the first print, so a damaged archive or a missing part gives
  // no output, which the next check catches.
  const QString lines = stampatest::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xlsx});
  ASSERT_FALSE(lines.isEmpty()) << "python could not read the workbook";
  const QStringList l = lines.split(u'\n', Qt::SkipEmptyParts);
  // Eight lines are the row count, the column titles and six detail rows. Group headings and
  // totals are not exported, which is why the count on the first line is 7 and not higher.
  ASSERT_EQ(l.size(), 8);
  EXPECT_EQ(l[0], QStringLiteral("7"));
  EXPECT_EQ(l[1], QStringLiteral("Codice|Data|Importo|Pagato"));
  EXPECT_EQ(l[2], QStringLiteral("B001|45352|1234.56|1"));  // 1 March 2024 as a date serial
  EXPECT_EQ(l[3], QStringLiteral("A001|45306|12.5|1"));
}

TEST(PrintRunner, DelimitedTextExportSeparatesTheColumnsWithBars) {
  StampaFolder f;
  f.addListRows();
  // This code contains the separator itself, to test quoting. The date is given month first, so
  // 4/1/2024 must come out as 01/04/2024.
  f.addMovement(QStringLiteral("Zeta"), QStringLiteral("Z|1"), QStringLiteral("4/1/2024"), QStringLiteral("0.5"), true);
  const QString txt = f.exportFile(QStringLiteral("elenco.txt"));
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, txt, 8));
  const RunOutcome out = runJob(f);
  ASSERT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  QFile file(txt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines end in CR LF. Skipping empty parts drops the piece after the last line end, which leaves
  // the titles and seven rows.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("Codice|Data|Importo|Pagato"));
  // Unlike the spreadsheet, the text export writes values as the report shows them, with Italian
  // dates, decimal commas and "Sì".
  EXPECT_EQ(lines[1], QStringLiteral("B001|01/03/2024|1.234,56|Sì"));
  // The field that holds a bar is put in quotes so that it still reads as one column; the other
  // fields stay bare.
  EXPECT_EQ(lines[7], QStringLiteral("\"Z|1\"|01/04/2024|0,50|Sì"));
}

// Works through one fixture, posting a new job before each run. Callers can tell a missing job and
// a missing archive location from other failures by the status; the remaining cases share
// kExitFailed and differ only in their message.
TEST(PrintRunner, FailuresGiveTheirOwnStatuses) {
  StampaFolder f;
  f.addListRows();
  // No job row for this computer.
  f.postJob({{QStringLiteral("NomeComputer"), QStringLiteral("ALTRO-PC")},
             {QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")}});
  EXPECT_EQ(runJob(f).exitStatus, kExitNoJob);

  // A statement the archive rejects.
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), QStringLiteral("SELECT * FROM TabellaCheNonCe"), f.exportFile(QStringLiteral("x.pdf")), 3));
  RunOutcome out = runJob(f);
  EXPECT_EQ(out.exitStatus, kExitFailed);
  EXPECT_FALSE(out.error.isEmpty());

  // A format the engine lacks, and a file that cannot be written.
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, f.exportFile(QStringLiteral("x.doc")), 99));
  EXPECT_EQ(runJob(f).exitStatus, kExitFailed);
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, QStringLiteral("/cartella/che/non/esiste/x.pdf"), 3));
  out = runJob(f);
  EXPECT_EQ(out.exitStatus, kExitFailed);
  // The message has to name the file, so that the user can see which export failed.
  EXPECT_TRUE(out.error.contains(QStringLiteral("x.pdf"))) << out.error.toStdString();

  // A template that cannot be opened.
  f.postJob(exportJob(QStringLiteral("Manca.rpt"), stampatest::kListQuery, f.exportFile(QStringLiteral("x.pdf")), 3));
  EXPECT_EQ(runJob(f).exitStatus, kExitFailed);

  // No "percorso.txt".
  QFile::remove(f.file(QStringLiteral("percorso.txt")));
  EXPECT_EQ(runJob(f).exitStatus, kExitNoArchiveLocation);
}

// A template nested past the engine's bounds, in a formula or in its
// elements, stops the print with a message naming the file; nothing is
// written.
TEST(PrintRunner, ATemplateNestedTooDeepStopsThePrintNamingTheFile) {
  StampaFolder f;
  f.addListRows();
  const QByteArray formula = "<report><detail height='5'><formula x='0' y='0' w='9' h='5' expr='" +
                             QByteArray("(").repeated(5000) + "1" + QByteArray(")").repeated(5000) +
                             "'/></detail></report>";
  const QByteArray elements =
      "<report>" + QByteArray("<fragment>").repeated(20000) + QByteArray("</fragment>").repeated(20000) + "</report>";
  for (const auto& [name, xml] : {std::pair{QStringLiteral("Formula.rpt"), formula},
                                  std::pair{QStringLiteral("Elementi.rpt"), elements}}) {
    SCOPED_TRACE(name.toStdString());
    QFile tpl(f.file(name));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write(xml);
    // Closing writes out the buffered text, which must be on disk before the runner opens the
    // template.
    tpl.close();
    // Both rounds can use the same path because neither may create the file; the check at the end
    // of each round confirms it.
    const QString pdf = f.exportFile(QStringLiteral("profondo.pdf"));
    f.postJob(exportJob(name, stampatest::kListQuery, pdf, 3));
    const RunOutcome out = runJob(f);
    EXPECT_EQ(out.exitStatus, kExitFailed);
    // The error is cut to 300 characters in the failure output, so that a message quoting the deep
    // template does not flood the log.
    EXPECT_TRUE(out.error.contains(name)) << out.error.left(300).toStdString();
    EXPECT_TRUE(out.error.contains(QStringLiteral("troppo in profondità"))) << out.error.left(300).toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

// Job rows another workstation could have written: each is refused with a
// message, no file is written or changed, and the archive stays as it was.
TEST(PrintRunner, HostileJobRowsAreRefusedAndChangeNothing) {
  StampaFolder f;
  f.addListRows();
  testsupport::TempDir elsewhere;
  const QString victim = elsewhere.write(QStringLiteral(".bashrc"), "alias ll='ls -l'\n");
  const QString percorso = f.file(QStringLiteral("percorso.txt"));
  const QString exported = f.exportFile(QStringLiteral("Fattura.pdf"));
  {
    QFile earlier(exported);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("fattura di ieri");
  }
  const QString link = QDir(core::ExportFolder()).filePath(QStringLiteral("collegamento.pdf"));
  // The link has an ordinary name inside the export folder but points to a file outside it, so the
  // folder check alone would not stop a write to that file.
  ASSERT_TRUE(QFile::link(victim, link));
  // A valid template copied elsewhere, so that its place is the only ground for refusing it.
  QFile::copy(f.templatePath(QStringLiteral("Elenco.rpt")), elsewhere.file(QStringLiteral("Elenco.rpt")));

  // Gives a marker text when a file cannot be opened, so a deleted file also differs from its
  // earlier contents.
  const auto contents = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(mancante)");
  };
  const QByteArray victimBefore = contents(victim), percorsoBefore = contents(percorso);
  const QString good = f.exportFile(QStringLiteral("buono.pdf"));

  // One altered column with its value, and a piece of the message expected. The message shows that
  // the right check refused the row, since the exit status is the same for all.
  struct Case {
    const char* name;
    QString column, value;
    const char* message;
  };
  // The folder message also covers names with control characters, even inside the export folder,
  // and a non-template inside the programs' folder. For the large join, nine copies of a six-row
  // table give 6^9 = 10,077,696 rows, well past the limit of 2,000,000. The format case has an
  // empty value because its number is written later, past the archive layer.
  const Case cases[] = {
      {"export into another folder", "FileEsportazione", victim, "cartella delle esportazioni"},
      {"export into the programs' folder", "FileEsportazione", percorso, "cartella delle esportazioni"},
      {"export climbing out of the export folder", "FileEsportazione",
       core::ExportFolder() + QStringLiteral("/../../.bashrc"), "cartella delle esportazioni"},
      {"export over an existing file", "FileEsportazione", exported, "esiste già"},
      {"export name with a line break", "FileEsportazione", f.exportFile(QStringLiteral("Fattura\n.pdf")),
       "cartella delle esportazioni"},
      {"export name with a tab", "FileEsportazione", f.exportFile(QStringLiteral("Fat\ttura.pdf")),
       "cartella delle esportazioni"},
      {"export name with a control character", "FileEsportazione",
       f.exportFile(QStringLiteral("Fat") + QChar(0x1b) + QStringLiteral("tura.pdf")), "cartella delle esportazioni"},
      {"export through a link", "FileEsportazione", link, "esiste già"},
      {"template outside the programs' folder", "NomeReport", elsewhere.file(QStringLiteral("Elenco.rpt")),
       "cartella dei programmi"},
      {"template that is no template", "NomeReport", percorso, "cartella dei programmi"},
      {"sub-report query that updates", "QuerySottoreport1",
       QStringLiteral("update ProvaMovimenti set Importo = 0 returning Id"), "solo istruzioni di lettura"},
      {"sub-report query that deletes", "QuerySottoreport1",
       QStringLiteral("delete from ProvaMovimenti returning Id"), "solo istruzioni di lettura"},
      {"sub-report query that inserts", "QuerySottoreport2",
       QStringLiteral("insert into ProvaMovimenti (Cliente) values ('X') returning Id"), "solo istruzioni di lettura"},
      {"main query that deletes", "Query", QStringLiteral(" (delete from ProvaMovimenti returning *)"),
       "solo istruzioni di lettura"},
      {"a format past a whole number, written around the archive layer", "TipoEsportazione", QString(),
       "Formato di esportazione 4294967299 non previsto"},
      // Statements that would crash, hang or swell: refused by their bounds.
      {"main query of 30,000 nested sub-selects", "Query",
       QStringLiteral("SELECT * FROM (").repeated(30'000) + QStringLiteral("ProvaMovimenti") + QStringLiteral(")").repeated(30'000),
       "annidata troppo in profondità"},
      {"sub-report query of 200,000 brackets", "QuerySottoreport1",
       QStringLiteral("SELECT ") + QStringLiteral("(").repeated(200'000) + QStringLiteral("1") +
           QStringLiteral(")").repeated(200'000),
       "annidata troppo in profondità"},
      {"main query of 5,000 nested IIf", "Query",
       QStringLiteral("SELECT ") + QStringLiteral("IIf(1=1, ").repeated(5'000) + QStringLiteral("Cliente") +
           QStringLiteral(", 0)").repeated(5'000) + QStringLiteral(" AS Cliente FROM ProvaMovimenti"),
       "annidata troppo in profondità"},
      {"main query of 100,000 additions", "Query",
       QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(100'000) + QStringLiteral(" AS n FROM ProvaMovimenti"),
       "espressione troppo lunga"},
      {"main query of ten million rows", "Query",
       QStringLiteral("SELECT A.* FROM ProvaMovimenti AS A, ProvaMovimenti AS B, ProvaMovimenti AS C, "
                      "ProvaMovimenti AS D, ProvaMovimenti AS E, ProvaMovimenti AS F, ProvaMovimenti AS G, "
                      "ProvaMovimenti AS H, ProvaMovimenti AS I"),
       "limite di 2.000.000 righe"},
      {"a text of 900 million blanks", "Query", QStringLiteral("SELECT Space(900000000) AS x, * FROM ProvaMovimenti"),
       "supera il limite di"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap job = exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, good, 3);
    // A second sub-report query is bound only when there is a first, so the case that alters
    // QuerySottoreport2 needs this one in place.
    job.insert(QStringLiteral("QuerySottoreport1"), QStringLiteral("SELECT * FROM ProvaRighe"));
    job.insert(c.column, c.value);
    f.postJob(job);
    if (c.column == u"NomeReport") {  // postJob puts template names in the programs' folder
      f.archive.connection().execute(QStringLiteral("UPDATE TempStampa SET NomeReport = '%1'").arg(c.value));
    }
    if (c.column == u"TipoEsportazione") {  // 3 + 2^32, which would wrap to 3 (a PDF)
      // A plain SQLite handle stores the 64-bit number as it is. It is closed again before the
      // print opens the archive.
      sqlite3* bare = f.archive.openBare();
      EXPECT_EQ(sqlite3_exec(bare, "UPDATE TempStampa SET TipoEsportazione = 4294967299", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(bare);
    }
    const RunOutcome out = runJob(f);
    EXPECT_EQ(out.exitStatus, kExitFailed);
    EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.message))) << out.error.toStdString();
    // No case may leave a file at the usual path, and a leftover would also make the next cases
    // fail as "already exists" instead of for their own reason.
    EXPECT_FALSE(QFile::exists(good));
  }
  // Looks for file names with control characters in the export folder, hidden files included, in
  // case a refused name was created anyway.
  EXPECT_EQ(QDir(core::ExportFolder()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("[\\x00-\\x1f]"))),
            QStringList());
  EXPECT_EQ(contents(victim), victimBefore);
  EXPECT_EQ(contents(percorso), percorsoBefore);
  EXPECT_EQ(contents(exported), "fattura di ieri");
  archive::Query rows(&f.archive.connection());
  rows.setSql(QStringLiteral("SELECT Count(*) AS n, Sum(Importo) AS s FROM ProvaMovimenti"));
  rows.open();
  // The count and the sum together reveal each kind of change: a delete would lower the count, an
  // insert would raise it to 7, and the update would bring the sum to 0.
  EXPECT_EQ(rows.fieldByName(QStringLiteral("n")).asInteger(), 6);
  EXPECT_DOUBLE_EQ(rows.fieldByName(QStringLiteral("s")).asFloat(), 1377.06);

  // The same row with its own paths and statements prints.
  f.postJob(exportJob(QStringLiteral("Elenco.rpt"), stampatest::kListQuery, good, 3));
  const RunOutcome out = runJob(f);
  EXPECT_EQ(out.exitStatus, kExitDone) << out.error.toStdString();
  EXPECT_TRUE(QFile::exists(good));
}
