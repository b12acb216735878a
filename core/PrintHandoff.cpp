/*
 * Hands a report to the printer program through a database row, then starts the process either
 * detached or under watch. RunPrintHandoff goes from a request to a finished result, while
 * HandOffPrintJob takes a job that is already built; both delete the computer's rows before
 * posting, so the newest job is the one left to find. A failed export is thrown as
 * PrintHandoffError, whereas a failed detached start comes back only as an outcome. Export paths
 * pass through ExportFilePath before they reach a job.
 */
#include "core/PrintHandoff.h"

#include "core/SqlText.h"
#include "core/TextUtils.h"
#include "platform/archive/Archive.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace core {

namespace {

#ifdef Q_OS_WIN
constexpr char16_t kPrinterFileName[] = u"Stampa.exe";
#else
constexpr char16_t kPrinterFileName[] = u"Stampa";
#endif

// A file that cannot be removed stops the hand-off, since runExport later takes the existence of
// the file as proof that the export wrote it.
void removeStaleExport(const QString& file) {
  if (file.isEmpty() || !QFile::exists(file)) return;
  if (!QFile::remove(file))
    throw PrintHandoffError(
        QStringLiteral("Impossibile eliminare il file %1 di un'esportazione precedente.").arg(QDir::toNativeSeparators(file)));
}

constexpr int kWaitStepMs = 100;
// Allowed twice when a wait is left: once after terminate, once more after kill.
constexpr int kStopMs = 3000;
// The wait window shows after this long: a quick export shows nothing.
constexpr int kWaitWindowAfterMs = 500;

HandoffResult startDetached(const ReportPrinterLaunch& launch) {
  const bool started = QProcess::startDetached(launch.printerPath(), {}, launch.programsFolder);
  return {started ? HandoffOutcome::PrinterStarted : HandoffOutcome::PrinterNotStarted, {}};
}

HandoffResult runExport(const ReportPrinterLaunch& launch, const QString& file) {
  const QString program = launch.printerPath();
  QProcess printer;
  printer.setProgram(program);
  printer.setWorkingDirectory(launch.programsFolder);
  // Stampa writes the message of a failed export on its error output.
  printer.setProcessChannelMode(QProcess::SeparateChannels);
  // Discarded because nothing here reads it; only the error output is kept for the message.
  printer.setStandardOutputFile(QProcess::nullDevice());
  printer.start();
  // -1 waits without a time limit, so false means the start failed, not that it was slow.
  if (!printer.waitForStarted(-1))
    throw PrintHandoffError(QStringLiteral("Impossibile avviare il programma di stampa %1.")
                                .arg(QDir::toNativeSeparators(program)));
  // Made only after the start succeeded, so a failed start shows no wait window. An empty
  // exportWait gives an empty step.
  const ExportWaitStep step = launch.exportWait ? launch.exportWait() : ExportWaitStep();
  QElapsedTimer waited;
  waited.start();
  // waitForFinished also returns false for a process that has already ended, so the state is
  // checked too; otherwise the loop could go on after the end.
  while (!printer.waitForFinished(kWaitStepMs) && printer.state() != QProcess::NotRunning) {
    if (!step || step(waited.elapsed())) continue;
    // Asked to close first, and killed only if it is still running after kStopMs. The exception
    // leaves only after these waits.
    printer.terminate();
    if (!printer.waitForFinished(kStopMs)) {
      printer.kill();
      printer.waitForFinished(kStopMs);
    }
    throw PrintHandoffError(
        QStringLiteral("L'esportazione del documento è stata interrotta: il programma di stampa è stato fermato."));
  }
  // Its message is the last line (the toolkit may warn on lines before it).
  const QString told = QString::fromUtf8(printer.readAllStandardError()).trimmed().section(u'\n', -1).trimmed();
  // Tested before the exit code, which means nothing after a crash.
  if (printer.exitStatus() != QProcess::NormalExit)
    throw PrintHandoffError(
        QStringLiteral("L'esportazione del documento non è riuscita: il programma di stampa si è interrotto."));
  if (printer.exitCode() != 0)
    throw PrintHandoffError(
        told.isEmpty()
            ? QStringLiteral("L'esportazione del documento non è riuscita: il programma di stampa è terminato con il codice %1.")
                  .arg(printer.exitCode())
            : QStringLiteral("L'esportazione del documento non è riuscita: %1").arg(told));
  // A normal end with code 0 is not enough: the file must be there too.
  if (file.isEmpty() || !QFile::exists(file))
    throw PrintHandoffError(QStringLiteral("L'esportazione del documento non è riuscita: il file %1 non è stato creato.")
                                .arg(QDir::toNativeSeparators(file)));
  return {HandoffOutcome::Exported, file};
}

}  // namespace

ExportWaitStep ExportWaitWindow() {
  // A std::function must be copyable and a unique_ptr is not, so the copies of the step share one
  // holder. The window goes with the last copy, also when runExport throws.
  auto window = std::make_shared<std::unique_ptr<QProgressDialog>>();
  return [window](qint64 waitedMs) {
    // Built at the first step, not when the step is made. The 0, 0 range shows a busy bar, as the
    // progress is unknown.
    if (!*window) {
      auto bar = std::make_unique<QProgressDialog>(
          QStringLiteral("Esportazione del documento in corso: il programma di stampa sta lavorando..."),
          QStringLiteral("Annulla"), 0, 0, QApplication::activeWindow());
      bar->setObjectName(QStringLiteral("ExportWait"));
      bar->setWindowTitle(QStringLiteral("Esportazione"));
      bar->setWindowModality(Qt::ApplicationModal);
      bar->setMinimumDuration(kWaitWindowAfterMs);
      bar->setValue(0);
      *window = std::move(bar);
    }
    QProgressDialog& bar = **window;
    if (waitedMs >= kWaitWindowAfterMs && !bar.isVisible()) bar.show();
    // runExport blocks between steps, so the window is painted and "Annulla" is noticed only here.
    // The limit of half a step keeps the polling regular.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitStepMs / 2);
    return !bar.wasCanceled();
  };
}

PrintHandoffError::PrintHandoffError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString ExportFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // With an empty base this path would be relative to the working directory; the test on base
  // comes before mkpath so that no folder is made there.
  const QString folder = QDir(base).filePath(QStringLiteral("Velmora/Esportazioni"));
  if (base.isEmpty() || !QDir().mkpath(folder))
    throw PrintHandoffError(
        QStringLiteral("Impossibile creare la cartella delle esportazioni %1.").arg(QDir::toNativeSeparators(folder)));
  // Applied at each call, so to a folder that was already there as well.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Links are resolved so that ExportFilePath can compare folders as plain text. The folder must
  // exist by now, or the result would be empty.
  return QFileInfo(folder).canonicalFilePath();
}

QString ExportFilePath(const QString& requested) {
  const QFileInfo info(requested);
  const QString name = info.fileName();
  if (name.isEmpty() || name == u"." || name == u"..")
    throw PrintHandoffError(QStringLiteral("Manca il nome del file da esportare."));
  if (HoldsControlCharacters(name))
    throw PrintHandoffError(QStringLiteral("Il nome del file da esportare \"%1\" contiene caratteri di controllo (a capo, "
                                           "tabulazioni): non è un nome di file valido.")
                                .arg(WithoutControlCharacters(name)));
  const QString folder = ExportFolder();
  // A bare name would resolve against the working directory, so it skips the folder test: "a.pdf"
  // is accepted and placed in the export folder, "/tmp/a.pdf" is refused.
  const bool bare = !requested.contains(u'/') && !requested.contains(u'\\');
  if (!bare && QFileInfo(info.absolutePath()).canonicalFilePath() != folder)
    throw PrintHandoffError(QStringLiteral("Il file da esportare %1 deve stare nella cartella delle esportazioni %2.")
                                .arg(QDir::toNativeSeparators(requested), QDir::toNativeSeparators(folder)));
  // Built from the checked folder and name, not from the requested text.
  return QDir(folder).filePath(name);
}

ReportPrinterLaunch ReportPrinterLaunch::forRunningProgram() {
  return inFolder(QCoreApplication::applicationDirPath());
}

ReportPrinterLaunch ReportPrinterLaunch::inFolder(const QString& folder) {
  ReportPrinterLaunch launch;
  launch.programsFolder = folder;
  // printerPath and PostPrintJob join names to the folder by plain concatenation, so the separator
  // must be there: "C:/App" becomes "C:/App/".
  if (!launch.programsFolder.endsWith(u'/') && !launch.programsFolder.endsWith(u'\\')) launch.programsFolder += u'/';
  return launch;
}

QString ReportPrinterLaunch::printerPath() const {
  return printerProgram.isEmpty() ? programsFolder + QString::fromUtf16(kPrinterFileName) : printerProgram;
}

void DeletePrintJobs(archive::Connection& connection, const QString& computerName) {
  connection.execute(QStringLiteral("delete from TempStampa where NomeComputer = '") + QuoteSql(computerName) +
                     QStringLiteral("'"));
}

void PostPrintJob(archive::Connection& connection, const PrintJob& job, const QString& programsFolder) {
  archive::Query table(&connection);
  // Opened for its columns; the row it may return is left alone, since append starts a new one.
  table.setSql(QStringLiteral("select top 1 * from TempStampa"));
  table.open();
  table.append();
  try {
    const auto set = [&table](const char* name, const QVariant& value) {
      table.fieldByName(QString::fromLatin1(name)).setValue(value);
    };
    const ReportRow& r = job.report;
    set("NomeProgramma", job.NomeProgramma);
    set("NomeReport", programsFolder + r.NomeReport);
    set("NomeReportLandscape", programsFolder + r.NomeReportLandscape);
    set("Query", r.Query);
    // Index 0 goes to QuerySottoreport1. An absent sub-report query is skipped, not written as an
    // empty text.
    for (int n = 0; n < kSubReportCount; ++n)
      if (r.QuerySottoreport[n])
        table.fieldByName(QStringLiteral("QuerySottoreport%1").arg(n + 1)).setValue(*r.QuerySottoreport[n]);
    set("Filtro", r.Filtro);
    if (r.Parametro) set("Parametro", *r.Parametro);
    set("Setup", job.Setup);
    set("PresenzaTestata", r.PresenzaTestata);
    set("NomeComputer", job.NomeComputer);
    if (job.Esportazione) {
      set("Esportazione", true);
      set("FileEsportazione", job.FileEsportazione);
      set("TipoEsportazione", job.TipoEsportazione);
    }
    table.post();
  } catch (...) {
    // Drops the half-filled row, so the query is not left in the middle of an append, and passes
    // the error on.
    table.cancel();
    throw;
  }
}

// The file name is copied as it stands, so the request must already carry the full path, as
// RunPrintHandoff's does.
PrintJob MakePrintJob(const ReportRow& report, const PrintRequest& request, const ReportInputs& inputs) {
  PrintJob job;
  job.NomeComputer = inputs.ComputerName;
  job.report = report;
  job.Setup = !inputs.opzioni.StampanteDefault;
  if (request.ExportMode) {
    job.Esportazione = true;
    job.FileEsportazione = request.ExportFileName;
    job.TipoEsportazione = inputs.opzioni.TipoEsportazione;
    job.Setup = false;
  }
  return job;
}

HandoffResult HandOffPrintJob(archive::Connection& connection, const PrintJob& job, const ReportPrinterLaunch& launch) {
  DeletePrintJobs(connection, job.NomeComputer);
  PostPrintJob(connection, job, launch.programsFolder);
  // The test also keeps a negative pause away from the unsigned cast, which would turn it into a
  // very long sleep.
  if (launch.pauseMs > 0) QThread::msleep(static_cast<unsigned long>(launch.pauseMs));
  return startDetached(launch);
}

HandoffResult RunPrintHandoff(archive::Connection& connection, const PrintRequest& request,
                              const ReportInputs& inputs, const ReportPrinterLaunch& launch) {
  // A copy, so that the job row and the check after the export use the same full path.
  PrintRequest placed = request;
  if (request.ExportMode) {
    placed.ExportFileName = ExportFilePath(request.ExportFileName);
    // An export must never leave the caller an older file of the same name,
    // and Stampa writes no file over one that is there.
    removeStaleExport(placed.ExportFileName);
  }

  // Deleted before the report is built, so a request with nothing to print, or one that throws,
  // leaves no earlier job to be printed by mistake.
  DeletePrintJobs(connection, inputs.ComputerName);
  const std::optional<ReportRow> report = BuildReportRow(request.ReportNumber, inputs);
  if (!report) return {HandoffOutcome::NothingToPrint, {}};

  PostPrintJob(connection, MakePrintJob(*report, placed, inputs), launch.programsFolder);
  if (launch.pauseMs > 0) QThread::msleep(static_cast<unsigned long>(launch.pauseMs));

  // A failure from here on does not take the posted row back; the next hand-off from this computer
  // deletes it.
  if (request.ExportMode) return runExport(launch, placed.ExportFileName);
  return startDetached(launch);
}

}  // namespace core
