/*
 * Checks how a report request is handed to the separate printer program: RunPrintHandoff stores
 * the job as a row of TempStampa under the computer's name, starts the program and, for an export,
 * waits for the file it makes. The tests run on a temporary archive with a shell script in the
 * printer's place, and the lines or files the script leaves show whether and when it ran. A plain
 * print does not wait for the script's work, so the tests poll for its output before they rely on
 * it. Export tests set up temporary user data before they ask for the export folder.
 */
#include "core/PrintHandoff.h"

#include "core/ComputerName.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QThread>
#include <gtest/gtest.h>

using namespace core;

namespace {

// The values are ones the tests look for again in the stored row: the balance 100 in Parametro,
// the type 31 in TipoEsportazione, and StampanteDefault, which is stored inverted as Setup. The
// three current rows get different numbers, so they can be told apart.
ReportInputs inputsFor(const QString& computer) {
  ReportInputs in;
  in.ComputerName = computer;
  in.opzioni.StampanteDefault = true;
  in.opzioni.TipoEsportazione = 31;
  in.opzioni.SaldoInizialePrimaNota = 100;
  in.Table3 = CurrentRow::at(5);
  in.TableNotaCredito = CurrentRow::at(6);
  in.TableRimesseTestata = CurrentRow::at(7);
  return in;
}

// A stand-in for Stampa: a shell script in the programs' folder.
class StandInPrinter {
 public:
  // The owner's execute right has to be set after the file is written, because the handoff starts
  // it as a program and not through a shell command.
  explicit StandInPrinter(const QString& script) {
    path_ = folder_.write(QStringLiteral("Stampa"), ("#!/bin/sh\n" + script + "\n").toUtf8());
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Takes out the launch's default pause of 150 ms, so that a test with several handoffs does not
  // add it up.
  ReportPrinterLaunch launch() const {
    ReportPrinterLaunch l = ReportPrinterLaunch::inFolder(folder_.path());
    l.pauseMs = 0;
    return l;
  }
  QString file(const QString& name) const { return folder_.file(name); }

 private:
  testsupport::TempDir folder_;
  QString path_;
};

// The count tells a missing or doubled job from a single one; the values are those of the first
// row found and stay empty when there is none.
struct JobRow {
  int count = 0;
  QVariantMap values;
};

// The name goes into the SQL as it is given, so a caller whose name has a quote must pass it
// doubled.
JobRow jobsOf(archive::Connection& connection, const QString& computer) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select * from TempStampa where NomeComputer = '") + computer + QStringLiteral("'"));
  q.open();
  JobRow row;
  row.count = q.recordCount();
  if (row.count > 0)
    for (const QString& name : q.fieldNames()) row.values.insert(name, q.fieldByName(name).value());
  return row;
}

// Waits until the stand-in printers have appended their lines to the file.
bool waitForLines(const QString& path, int lines) {
  // The file is opened anew at each try. Until the first script has created it the open fails,
  // which counts as not ready yet rather than as an error.
  return testsupport::WaitUntil([&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && int(f.readAll().count('\n')) >= lines;
  });
}

}  // namespace

// Three handoffs give three starts but only two rows: the one for report 8 replaces the one for
// report 9 of the same computer, while UFFICIO2 keeps its own.
TEST(PrintHandoff, WritesOneRowForThisWorkstationAndStartsThePrinter) {
  testsupport::TempArchive archive;
  // The script writes to a relative path and the test looks for the file in the programs' folder,
  // so the printer has to be started with that folder as its working directory.
  StandInPrinter printer(QStringLiteral("echo x >> started"));
  const ReportPrinterLaunch launch = printer.launch();
  const ReportInputs in = inputsFor(QStringLiteral("UFFICIO1"));
  // Another workstation's job stays untouched.
  RunPrintHandoff(archive.connection(), {1}, inputsFor(QStringLiteral("UFFICIO2")), launch);

  EXPECT_EQ(RunPrintHandoff(archive.connection(), {9}, in, launch).outcome, HandoffOutcome::PrinterStarted);
  EXPECT_EQ(RunPrintHandoff(archive.connection(), {8}, in, launch).outcome, HandoffOutcome::PrinterStarted);
  EXPECT_TRUE(waitForLines(printer.file(QStringLiteral("started")), 3));

  const JobRow job = jobsOf(archive.connection(), QStringLiteral("UFFICIO1"));
  ASSERT_EQ(job.count, 1);
  const QVariantMap& v = job.values;
  // The expected queries come from BuildReportRow with the same number and inputs. The test
  // therefore proves that the row carries them unchanged, not that their SQL is right.
  const ReportRow expected = *BuildReportRow(8, in);
  EXPECT_EQ(v["NomeProgramma"], "Velmora");
  EXPECT_EQ(v["NomeComputer"], "UFFICIO1");
  EXPECT_EQ(v["NomeReport"].toString(), launch.programsFolder + "Fatture.rpt");
  EXPECT_EQ(v["NomeReportLandscape"].toString(), launch.programsFolder + "FattureLan.rpt");
  EXPECT_EQ(v["Query"].toString(), expected.Query);
  EXPECT_EQ(v["QuerySottoreport1"].toString(), *expected.QuerySottoreport[0]);
  // Report 8 has one subreport query; the columns of the other six must be null, not empty text.
  for (int n = 2; n <= 7; ++n) EXPECT_TRUE(v[QStringLiteral("QuerySottoreport%1").arg(n)].isNull()) << n;
  EXPECT_FALSE(v["Filtro"].toBool());
  EXPECT_FALSE(v["Setup"].toBool());  // StampanteDefault
  EXPECT_TRUE(v["PresenzaTestata"].toBool());
  EXPECT_TRUE(v["Parametro"].isNull());
  // Without the export flag the file and the type stay null, although the inputs do carry the type
  // 31.
  EXPECT_FALSE(v["Esportazione"].toBool());
  EXPECT_TRUE(v["FileEsportazione"].isNull());
  EXPECT_TRUE(v["TipoEsportazione"].isNull());

  EXPECT_EQ(jobsOf(archive.connection(), QStringLiteral("UFFICIO2")).count, 1);
}

// Two workstations whose host names differ only past the 15th character
// each hand off and find their own job: neither prints nor deletes the
// other's.
TEST(PrintHandoff, WorkstationsWithLongSimilarHostNamesKeepTheirOwnJobs) {
  testsupport::TempArchive archive;
  StandInPrinter printer(QStringLiteral("echo x >> started"));
  // Both names begin with the same 15 characters, "spedizioni-uffi", so a name cut there would
  // give the two workstations one job between them.
  const QString first = ComputerNameFromHostName(QStringLiteral("spedizioni-ufficio-1"));
  const QString second = ComputerNameFromHostName(QStringLiteral("spedizioni-ufficio-2"));
  // Stops the test here if the names are equal, since the counts below would then tell nothing
  // about two workstations.
  ASSERT_NE(first, second);
  EXPECT_EQ(RunPrintHandoff(archive.connection(), {9}, inputsFor(first), printer.launch()).outcome,
            HandoffOutcome::PrinterStarted);
  EXPECT_EQ(RunPrintHandoff(archive.connection(), {8}, inputsFor(second), printer.launch()).outcome,
            HandoffOutcome::PrinterStarted);
  // The first prints again: its new job replaces its own row only.
  EXPECT_EQ(RunPrintHandoff(archive.connection(), {1}, inputsFor(first), printer.launch()).outcome,
            HandoffOutcome::PrinterStarted);
  EXPECT_TRUE(waitForLines(printer.file(QStringLiteral("started")), 3));
  const JobRow mine = jobsOf(archive.connection(), first);
  const JobRow theirs = jobsOf(archive.connection(), second);
  ASSERT_EQ(mine.count, 1);
  ASSERT_EQ(theirs.count, 1);
  EXPECT_EQ(mine.values["NomeComputer"].toString(), QStringLiteral("SPEDIZIONI-UFFICIO-1"));
  EXPECT_EQ(theirs.values["NomeComputer"].toString(), QStringLiteral("SPEDIZIONI-UFFICIO-2"));
  // The second workstation's report 8 is still there after the first has printed twice, so
  // replacing a job goes by the whole name.
  EXPECT_EQ(theirs.values["NomeReport"].toString(), printer.launch().programsFolder + "Fatture.rpt");
  EXPECT_NE(mine.values["NomeReport"], theirs.values["NomeReport"]);
}

TEST(PrintHandoff, RowColumnsFollowTheKindAndTheOptions) {
  testsupport::TempArchive archive;
  StandInPrinter printer(QStringLiteral("exit 0"));
  // The quote in the name would end the SQL text early if the handoff did not escape it when it
  // deletes and writes the row.
  ReportInputs in = inputsFor(QStringLiteral("PC'1"));
  in.opzioni.StampanteDefault = false;

  RunPrintHandoff(archive.connection(), {9}, in, printer.launch());
  // In SQL the doubled quote stands for one, so this finds the row only if the name was stored as
  // PC'1.
  JobRow job = jobsOf(archive.connection(), QStringLiteral("PC''1"));
  ASSERT_EQ(job.count, 1);
  // Setup is the opposite of StampanteDefault, switched off above. Report 9 also uses the filter
  // and passes the starting balance as the text 100, without decimals.
  EXPECT_TRUE(job.values["Setup"].toBool());
  EXPECT_TRUE(job.values["Filtro"].toBool());
  EXPECT_EQ(job.values["Parametro"], "100");

  RunPrintHandoff(archive.connection(), {66}, in, printer.launch());
  job = jobsOf(archive.connection(), QStringLiteral("PC''1"));
  ASSERT_EQ(job.count, 1);
  // Report 66 has two subreport queries, so the third column is the first null one.
  EXPECT_FALSE(job.values["QuerySottoreport1"].toString().isEmpty());
  EXPECT_FALSE(job.values["QuerySottoreport2"].toString().isEmpty());
  EXPECT_TRUE(job.values["QuerySottoreport3"].isNull());

  RunPrintHandoff(archive.connection(), {38}, in, printer.launch());
  job = jobsOf(archive.connection(), QStringLiteral("PC''1"));
  // Report 38 has no header and uses the same report file for both orientations.
  EXPECT_FALSE(job.values["PresenzaTestata"].toBool());
  EXPECT_EQ(job.values["NomeReport"], job.values["NomeReportLandscape"]);
}

TEST(PrintHandoff, NoDocumentLeavesNoJobAndStartsNothing) {
  testsupport::TempArchive archive;
  StandInPrinter printer(QStringLiteral("echo x >> started"));
  ReportInputs in = inputsFor(QStringLiteral("UFFICIO1"));
  RunPrintHandoff(archive.connection(), {1}, in, printer.launch());
  // The first printer must have written before its file is removed; if it were still running it
  // could create the file again afterwards and look like a second start.
  ASSERT_TRUE(waitForLines(printer.file(QStringLiteral("started")), 1));
  QFile::remove(printer.file(QStringLiteral("started")));

  // Report 32 depends on this row, and a default CurrentRow is one without a document.
  in.TableRimesseTestata = CurrentRow{};
  EXPECT_EQ(RunPrintHandoff(archive.connection(), {32}, in, printer.launch()).outcome, HandoffOutcome::NothingToPrint);
  // The job left by the first handoff must be gone too, or a printer started later would find the
  // old report under this name.
  EXPECT_EQ(jobsOf(archive.connection(), QStringLiteral("UFFICIO1")).count, 0);
  // There is no event to wait for when nothing should start, so a fixed pause gives a script
  // started by mistake the time to write its line.
  QThread::msleep(300);
  EXPECT_FALSE(QFile::exists(printer.file(QStringLiteral("started"))));
}

// Writes bytes to a file of the export folder and returns its path.
QString writeExport(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(ExportFolder()).filePath(name);
  QFile f(path);
  // ADD_FAILURE is used because googletest's ASSERT macros return without a value and do not
  // compile in a function that returns a path.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << path.toStdString();
  f.write(bytes);
  return path;
}

TEST(PrintHandoff, ExportWaitsForThePrinterAndReturnsTheNewFile) {
  testsupport::TempArchive archive;
  // Has to exist before the export folder is asked for, so that the files written below land under
  // the temporary user data and not in the real user's folder.
  testsupport::TempUserData user;
  const QString file = writeExport(QStringLiteral("Fattura.pdf"), "vecchio");
  EXPECT_TRUE(file.startsWith(user.path()));
  // The stand-in fails when it finds the old file, and writes the new one late.
  StandInPrinter printer(QStringLiteral("[ -e '%1' ] && exit 3\nsleep 0.3\nprintf nuovo > '%1'").arg(file));
  // The old file must be deleted before the script starts, otherwise the script exits with 3. The
  // new one appears only after 0.3 seconds, so a handoff that returned at once would find no file.
  const HandoffResult result =
      RunPrintHandoff(archive.connection(), {8, true, file}, inputsFor(QStringLiteral("UFFICIO1")), printer.launch());
  EXPECT_EQ(result.outcome, HandoffOutcome::Exported);
  EXPECT_EQ(result.exportedFile, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "nuovo");

  // The job row is still in the archive after the export has ended, with the full path and the
  // type taken from the options.
  const JobRow job = jobsOf(archive.connection(), QStringLiteral("UFFICIO1"));
  ASSERT_EQ(job.count, 1);
  EXPECT_TRUE(job.values["Esportazione"].toBool());
  EXPECT_EQ(job.values["FileEsportazione"], file);
  EXPECT_EQ(job.values["TipoEsportazione"].toInt(), 31);
  EXPECT_FALSE(job.values["Setup"].toBool());
}

TEST(PrintHandoff, FailedExportIsReportedAndLeavesNoOldFile) {
  struct Case {
    const char* name;
    const char* script;
  };
  // The first script leaves a file but exits with 2, the second exits with 0 but leaves none, so
  // an export counts as done only with both a clean exit and a file. The third writes to its error
  // output, and that text must close the message.
  const Case cases[] = {
      {"printer ends with an error", "printf parziale > '%1'\nexit 2"},
      {"printer writes no file", "[ -n '%1' ] && exit 0"},
      {"printer tells why", "echo \"Il modello di stampa manca (No such file)\" >&2\nexit 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempArchive archive;
    testsupport::TempUserData user;
    const QString file = writeExport(QStringLiteral("Fattura.pdf"), "vecchio");
    StandInPrinter printer(QString::fromUtf8(c.script).arg(file));
    try {
      RunPrintHandoff(archive.connection(), {8, true, file}, inputsFor(QStringLiteral("UFFICIO1")), printer.launch());
      ADD_FAILURE() << "the failed export was not reported";
    } catch (const PrintHandoffError& e) {
      EXPECT_TRUE(e.message().startsWith(u"L'esportazione del documento non è riuscita")) << e.what();
      if (QString::fromUtf8(c.name) == u"printer tells why") {
        EXPECT_TRUE(e.message().endsWith(u"Il modello di stampa manca (No such file)")) << e.what();
      }
    }
    QFile f(file);
    // A missing file and the partial one of the first case are both accepted; only the old
    // contents must not remain, since they could be taken for the new document.
    if (f.open(QIODevice::ReadOnly)) {
      EXPECT_NE(f.readAll(), "vecchio");
    }
  }
}

TEST(PrintHandoff, ExportGoesOnlyIntoTheUsersExportFolder) {
  testsupport::TempArchive archive;
  testsupport::TempUserData user;
  testsupport::TempDir elsewhere;
  // The script writes to the export folder whatever the request says, so the bare name leads to a
  // result only if the handoff looks for it in that folder.
  StandInPrinter printer(QStringLiteral("printf nuovo > '%1/Fattura.pdf'").arg(ExportFolder()));
  // A bare name lands in the export folder, which is the user's own.
  const HandoffResult result = RunPrintHandoff(archive.connection(), {8, true, QStringLiteral("Fattura.pdf")},
                                               inputsFor(QStringLiteral("UFFICIO1")), printer.launch());
  EXPECT_EQ(result.exportedFile, QDir(ExportFolder()).filePath(QStringLiteral("Fattura.pdf")));
  EXPECT_TRUE(result.exportedFile.startsWith(user.path()));
  EXPECT_EQ(jobsOf(archive.connection(), QStringLiteral("UFFICIO1")).values["FileEsportazione"], result.exportedFile);
  // Any other folder is refused before a row is written or a file touched.
  const QString outside = elsewhere.write(QStringLiteral("Fattura.pdf"), "altro");
  // Besides another folder, these are a path that climbs out of the export folder, an empty name,
  // and names with a newline, tab, carriage return or character 1. The script would still write
  // its file, so the refusal has to come from the check of the name.
  for (const QString& requested :
       {outside, ExportFolder() + QStringLiteral("/../Fattura.pdf"), QString(), QStringLiteral("Fattura\n.pdf"),
        QStringLiteral("Fat\ttura.pdf"), QStringLiteral("Fattura\r.pdf"), QStringLiteral("Fat") + QChar(1) + QStringLiteral("tura.pdf")}) {
    SCOPED_TRACE(requested.toStdString());
    EXPECT_THROW(RunPrintHandoff(archive.connection(), {8, true, requested}, inputsFor(QStringLiteral("UFFICIO1")),
                                 printer.launch()),
                 PrintHandoffError);
  }
  // An accepted export deletes the old file first; the unchanged contents show that the refusal
  // comes before that deletion.
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "altro");
}

// The wait on Stampa steps while it works and can be left: Stampa is
// stopped, nothing is written and the export is reported as interrupted.
TEST(PrintHandoff, TheWaitOnAnExportStepsAndCanBeLeft) {
  testsupport::TempArchive archive;
  testsupport::TempUserData user;
  const QString file = QDir(ExportFolder()).filePath(QStringLiteral("Lenta.pdf"));
  StandInPrinter printer(QStringLiteral("sleep 30\nprintf tardi > '%1'").arg(file));
  ReportPrinterLaunch launch = printer.launch();
  int steps = 0;
  // exportWait is called to make the step for one export. The step then gets the milliseconds
  // waited so far and answers whether to go on, here until 300.
  launch.exportWait = [&steps] {
    return [&steps](qint64 waitedMs) {
      ++steps;
      return waitedMs < 300;
    };
  };
  QElapsedTimer timer;
  timer.start();
  try {
    RunPrintHandoff(archive.connection(), {8, true, file}, inputsFor(QStringLiteral("UFFICIO1")), launch);
    ADD_FAILURE() << "the wait was not left";
  } catch (const PrintHandoffError& e) {
    EXPECT_TRUE(e.message().startsWith(u"L'esportazione del documento è stata interrotta")) << e.what();
  }
  // The script sleeps for 30 seconds, so staying under 25 is possible only if the handoff leaves
  // the script instead of waiting for its end.
  EXPECT_LT(timer.elapsed(), 25'000);
  // At least one step lets the wait go on before another ends it, so the step is called repeatedly
  // and not just once.
  EXPECT_GE(steps, 2);
  EXPECT_FALSE(QFile::exists(file));
}

// The main program's window: shown once Stampa has worked a moment, its
// "Annulla" leaves the wait.
TEST(PrintHandoff, TheWaitWindowShowsAndItsCancelLeaves) {
  const ExportWaitStep step = ExportWaitWindow();
  // The step is told the waited time rather than measuring it, so 0, 800 and 900 ms pass here
  // without any real wait. By 800 the window has to be visible.
  EXPECT_TRUE(step(0));
  EXPECT_TRUE(step(800));
  QProgressDialog* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"ExportWait") window = qobject_cast<QProgressDialog*>(w);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->labelText().contains(u"il programma di stampa sta lavorando"));
  // Cancelling does not itself end the wait: the dialog remembers it, and the next step answers
  // false.
  window->cancel();
  EXPECT_FALSE(step(900));
}

TEST(PrintHandoff, ExportWithoutAPrinterProgramIsReported) {
  testsupport::TempArchive archive;
  testsupport::TempUserData user;
  // Stays empty, so there is no Stampa to start. An export must fail then, as its caller expects a
  // file.
  testsupport::TempDir folder;
  ReportPrinterLaunch launch = ReportPrinterLaunch::inFolder(folder.path());
  launch.pauseMs = 0;
  EXPECT_THROW(RunPrintHandoff(archive.connection(), {8, true, QStringLiteral("x.pdf")},
                               inputsFor(QStringLiteral("UFFICIO1")), launch),
               PrintHandoffError);
  // Outside export mode a missing printer is not an error.
  EXPECT_EQ(RunPrintHandoff(archive.connection(), {8}, inputsFor(QStringLiteral("UFFICIO1")), launch).outcome,
            HandoffOutcome::PrinterNotStarted);
}

TEST(PrintHandoff, ProgramsFolderAndPrinterPath) {
  // The folder is given without its closing slash and gets one, because report names are appended
  // to it directly, as in "/opt/velmora/" + "Fatture.rpt".
  const ReportPrinterLaunch launch = ReportPrinterLaunch::inFolder(QStringLiteral("/opt/velmora"));
  EXPECT_EQ(launch.programsFolder, "/opt/velmora/");
  EXPECT_EQ(launch.printerPath(), "/opt/velmora/Stampa");
  EXPECT_EQ(launch.pauseMs, 150);
  EXPECT_TRUE(ReportPrinterLaunch::forRunningProgram().programsFolder.endsWith(u'/'));
}

TEST(PrintHandoff, RequestStateIsReadFromTheSharedQueries) {
  testsupport::TempArchive archive;
  archive::Connection& db = archive.connection();
  db.execute(QStringLiteral("update opzioni set DocumentiRigaIvato = false, PrezzoPreventivo = true, "
                            "SaldoInizialePrimaNota = 12.5, StampanteDefault = true, TipoEsportazione = 5"));
  archive::Query TableOpzioni(&db);
  TableOpzioni.setSql(QStringLiteral("select * from opzioni"));
  TableOpzioni.open();
  const Opzioni o = OpzioniOf(TableOpzioni);
  EXPECT_FALSE(o.DocumentiRigaIvato);
  EXPECT_TRUE(o.PrezzoPreventivo);
  EXPECT_DOUBLE_EQ(o.SaldoInizialePrimaNota, 12.5);
  EXPECT_TRUE(o.StampanteDefault);
  EXPECT_EQ(o.TipoEsportazione, 5);

  archive::Query Table16(&db);
  Table16.setSql(QStringLiteral("select * from PreventiTestata"));
  Table16.open();
  // Three states are told apart: no row at all is empty, a row being inserted is not empty but has
  // no Id, and a posted row has the Id the archive gave it.
  EXPECT_TRUE(CurrentRowOf(Table16).empty);
  Table16.append();
  EXPECT_FALSE(CurrentRowOf(Table16).empty);
  EXPECT_FALSE(CurrentRowOf(Table16).Id.has_value());  // a new row has no Id yet
  Table16.fieldByName(QStringLiteral("Numero")).setValue(1);
  Table16.post();
  const CurrentRow saved = CurrentRowOf(Table16);
  ASSERT_TRUE(saved.Id.has_value());
  EXPECT_GT(*saved.Id, 0);
}
