// The print of one export batch from the pending window: the print job of
// report 73 for the batch selected in the grid, printed by the report
// printer to PDF and read back.
#include "partnerexport/tests/ExportFixture.h"

#include "reportprinter/PrintRunner.h"
#include "reportprinter/tests/StampaFixture.h"

#include <QToolButton>

namespace partnerexporttest {
namespace {

using partnerexport::frmEsportaSpedizioni;

class BatchPrintTest : public ExportFixture {
 public:
  // The base SetUp runs first because the steps after it use archive_ and form_DB, which are not
  // created here.
  void SetUp() override {
    ExportFixture::SetUp();
    const QString stampa = programs_.file(u"Stampa"_s);
    // The script ends at once with status 0 and needs the execute permission set next to be
    // launched.
    programs_.write(u"Stampa"_s, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(programs_.path());
    form_DB->PrinterLaunch.pauseMs = 0;
    stampatest::useBuiltTemplates(archive_->path(), programs_.path());
  }
  void TearDown() override {
    // The report number is global, so it is reset to keep it from reaching the next test.
    core::ReportNumber = 0;
    ExportFixture::TearDown();
  }
  // The field name goes into the SQL as it is, so pass column names only. The computer name must
  // match core::ComputerName, which the runner is given later.
  QVariant job(const char* field) {
    return stored(u"SELECT %1 FROM TempStampa WHERE NomeComputer = 'PC-UFFICIO'"_s.arg(QLatin1String(field)));
  }
  testsupport::TempDir programs_;
};

TEST_F(BatchPrintTest, TheSelectedBatchPrintsItsShipments) {
  const int customer = addCustomer(u"Halvento Trasporti"_s);
  linkPartner(u"Halvento"_s, customer);
  const qint64 bordereau = addBordereau(u"B77"_s, customer);
  for (const char* code : {"SP0001", "SP0002"})
    insert(u"Spedizioni"_s, {{u"Codice"_s, QString::fromLatin1(code)},
                             {u"Cliente_id"_s, customer},
                             {u"Borderau_id"_s, bordereau},
                             {u"Chiusa"_s, true},
                             {u"DestinatarioNominativo"_s, u"Bianchi Mario"_s}});
  refresh();

  // No batch yet: the print button does nothing.
  QStringList shownWith;
  // The handler is queued before showModal, which returns only once the window closes; the handler
  // therefore has to close it. Collecting into a list tells a handler that never ran (no entry)
  // from one that found no query (one empty entry).
  modals.then([&](forms::Form& f) {
    forms::testkit::Driver p(&f);
    EXPECT_TRUE(p.click(u"SpeedButton6"_s));
    shownWith << job("Query").toString();
    f.close();
  });
  frmEsportaSpedizioni->showModal();
  EXPECT_EQ(shownWith, QStringList{QString()});

  // Right after an export it prints the batch just written.
  EXPECT_EQ(exportPending(1, file(u"esiti.txt"_s)), QStringList{partnerexport::kSuccessMessage});
  // The highest id is the batch the export has just added, and the job's query must end with it.
  const qint64 batch = stored(u"SELECT Max(Id) FROM Esportazioni"_s).toLongLong();
  modals.then([&](forms::Form& f) {
    EXPECT_TRUE(forms::testkit::Driver(&f).click(u"SpeedButton6"_s));
    f.close();
  });
  frmEsportaSpedizioni->showModal();
  EXPECT_TRUE(job("Query").toString().endsWith(u"where Esportazioni.Id = %1"_s.arg(batch)));
  EXPECT_TRUE(job("NomeReport").toString().endsWith(u"Esportazioni.rpt"_s));

  // The job printed to PDF by the report printer.
  const QString pdf = QDir(core::ExportFolder()).filePath(u"esportazione.pdf"_s);
  // Only the output settings of the job change; its query and report name stay as the button wrote
  // them, so the PDF shows what the click asked for.
  exec(u"UPDATE TempStampa SET Esportazione = True, TipoEsportazione = 3, FileEsportazione = '%1'"_s.arg(pdf));
  reportprinter::PrintRunner runner(programs_.path() + u'/', core::ComputerName);
  const reportprinter::RunOutcome out = runner.run([](reportprinter::PrintState&) {});
  ASSERT_EQ(out.exitStatus, reportprinter::kExitDone) << out.error.toStdString();
  const QString text = stampatest::pdfText(pdf);
  // Without pdftotext only the checks of the page text are skipped; the job and the exit status
  // have been checked by now.
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  for (const char* code : {"SP0001", "SP0002"})
    EXPECT_TRUE(stampatest::hasLine(text, {QString::fromLatin1(code), u"Bianchi Mario"_s})) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Halvento Trasporti"_s)) << text.toStdString();
}

}  // namespace
}  // namespace partnerexporttest
