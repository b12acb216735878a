#include "reportprinter/PrintRunner.h"

#include "core/Deployment.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

namespace reportprinter {

const QString kCompanyStatement = QStringLiteral(
    "SELECT ditta.RagSoc, ditta.Via, ditta.Numero, ditta.Comune, ditta.Cap, ditta.Tel, ditta.Fax, ditta.PIva, "
    "ditta.CodFisc, ditta.Provincia, ditta.Email, ditta.Cell, ditta.Internet, ditta.ResponsabileDati, ditta.Logo, "
    "ditta.Pec, ditta.AltriDati, ditta.CodiceSdi FROM ditta");

namespace {

constexpr char16_t kDataParameter[] = u"{?Data}";
constexpr char16_t kHeaderSubreportPrefix[] = u"Subreportx";

QString textOf(archive::Query& q, const char* column, const QString& fallback) {
  archive::Field f = q.findField(QString::fromLatin1(column));
  return f.isValid() && !f.isNull() ? f.value().toString() : fallback;
}

bool flagOf(archive::Query& q, const char* column, bool fallback) {
  archive::Field f = q.findField(QString::fromLatin1(column));
  return f.isValid() && !f.isNull() ? f.asBoolean() : fallback;
}

}  // namespace

QString DefaultExportFile() {
#ifdef Q_OS_WIN
  return QStringLiteral("c:\\prova");
#else
  return QDir(QDir::tempPath()).filePath(QStringLiteral("prova"));
#endif
}

JobSettings ReadJobSettings(archive::Query& job) {
  JobSettings s;
  s.FileEsportazione = DefaultExportFile();
  s.Esportazione = flagOf(job, "Esportazione", s.Esportazione);
  s.FileEsportazione = textOf(job, "FileEsportazione", s.FileEsportazione);
  if (archive::Field f = job.findField(QStringLiteral("TipoEsportazione")); f.isValid() && !f.isNull())
    s.TipoEsportazione = f.asInteger();
  s.PresenzaTestata = flagOf(job, "PresenzaTestata", s.PresenzaTestata);
  s.NomeProgramma = textOf(job, "NomeProgramma", s.NomeProgramma);
  s.NomeReport = textOf(job, "NomeReport", s.NomeReport);
  s.Query = textOf(job, "Query", s.Query);
  s.Filtro = flagOf(job, "Filtro", s.Filtro);
  s.Setup = flagOf(job, "Setup", s.Setup);
  s.NomeReportLandscape = textOf(job, "NomeReportLandscape", s.NomeReportLandscape);
  s.Parametro = textOf(job, "Parametro", s.Parametro);
  for (int n = 0; n < 7; ++n) {
    const QByteArray column = QStringLiteral("QuerySottoreport%1").arg(n + 1).toLatin1();
    s.QuerySottoreport[static_cast<size_t>(n)] = textOf(job, column.constData(), QString());
  }
  return s;
}

QString JobStatement(const QString& computerName) {
  return QStringLiteral("SELECT * FROM TempStampa where NomeComputer = '") + core::QuoteSql(computerName) +
         QStringLiteral("'");
}

PrintRunner::PrintRunner(QString programsFolder, QString computerName)
    : programsFolder_(std::move(programsFolder)), computerName_(std::move(computerName)) {}

PrintRunner::~PrintRunner() = default;

RunOutcome PrintRunner::run(const FilterDialog& filterDialog) {
  try {
    return runSteps(filterDialog);
  } catch (const std::exception& e) {
    RunOutcome out;
    out.exitStatus = kExitFailed;
    out.exportMode = settings_.Esportazione;
    const auto* archiveError = dynamic_cast<const archive::ArchiveError*>(&e);
    out.error = archiveError ? archiveError->message() : QString::fromStdString(e.what());
    return out;
  }
}

RunOutcome PrintRunner::runSteps(const FilterDialog& filterDialog) {
  RunOutcome out;
  settings_ = JobSettings();
  settings_.FileEsportazione = DefaultExportFile();

  const core::ArchiveLocation location = core::ReadArchiveLocation(programsFolder_);
  if (!location.present()) {
    out.exitStatus = kExitNoArchiveLocation;
    return out;
  }
  connection_ = std::make_unique<archive::Connection>();
  connection_->open(core::BuildConnectionString(location.archivePath, core::ReadWorkgroupLogin(programsFolder_)));
  state_.ArchiveConnection = connection_.get();

  const reports::DataTable company = reports::DataTable::fromStatement(*connection_, kCompanyStatement);

  {
    archive::Query job(connection_.get());
    job.setSql(JobStatement(computerName_));
    job.open();
    if (job.isEmpty()) {
      out.exitStatus = kExitNoJob;
      return out;
    }
    job.first();
    settings_ = ReadJobSettings(job);
  }
  out.exportMode = settings_.Esportazione;
  state_.JobQuery = settings_.Query;

  std::array<std::optional<reports::DataTable>, 7> subreportRows;
  for (size_t n = 0; n < subreportRows.size(); ++n)
    if (!settings_.QuerySottoreport[n].isEmpty())
      subreportRows[n] = reports::DataTable::fromStatement(*connection_, settings_.QuerySottoreport[n]);
  state_.FilterConfirmed = true;

  if (settings_.Filtro) {
    state_.FilterClause.clear();
    filterDialog(state_);
    if (!state_.FilterConfirmed) {
      out.exitStatus = kExitCancelled;
      return out;
    }
  }

  reports::DataTable mainRows = reports::DataTable::fromStatement(
      *connection_, QStringLiteral("Select * from (") + state_.JobQuery + QStringLiteral(")") + state_.FilterClause);

  auto report = std::shared_ptr<reports::Report>(reports::Report::open(settings_.NomeReport));
  choosePrinter(*report);
  const QString keptPrinter = report->printerName();
  const QString keptPaper = report->paperSize();
  const int keptSource = report->paperSource();

  if (report->paperOrientation() == reports::Orientation::Landscape) {
    report = std::shared_ptr<reports::Report>(reports::Report::open(settings_.NomeReportLandscape));
    report->selectPrinter(keptPrinter);
    report->setPaperOrientation(reports::Orientation::Landscape);
    report->setPaperSource(keptSource);
    report->setPaperSize(keptPaper);
  }

  for (int p = 1; p <= report->parameterCount(); ++p)
    if (report->parameterName(p) == QString::fromUtf16(kDataParameter)) {
      report->setParameterValue(p, settings_.Parametro);
      break;
    }

  report->setDataSource(std::move(mainRows));

  if (!settings_.QuerySottoreport[0].isEmpty() || settings_.PresenzaTestata) {
    size_t counter = 0;
    for (const auto& object : report->subreportObjects()) {
      if (object.name.left(10) == QString::fromUtf16(kHeaderSubreportPrefix)) {
        report->setSubreportDataSource(object.item, company);
      } else if (counter < subreportRows.size()) {
        if (subreportRows[counter]) report->setSubreportDataSource(object.item, *subreportRows[counter]);
        ++counter;
      }
    }
  }

  out.report = report;
  if (settings_.Esportazione) {
    const reports::ExportFormat format = reports::exportFormatOf(settings_.TipoEsportazione);
    const QString file = settings_.FileEsportazione;
    report->exportTo(file, format);
    const QFileInfo written(file);
    if (!written.isFile() || written.size() == 0)
      throw reports::ReportError(QStringLiteral("Il file %1 non è stato scritto").arg(QDir::toNativeSeparators(file)));
    out.exportedFile = file;
    out.exitStatus = kExitDone;
  } else {
    out.preview = true;
  }
  connection_.reset();
  state_.ArchiveConnection = nullptr;
  return out;
}

void PrintRunner::choosePrinter(reports::Report& report) {
  if (settings_.Setup) {
    const forms::PrinterChoice choice = forms::printerSetupDialog(report.printerName());
    if (choice.accepted) report.selectPrinter(choice.printerName);
  } else {
    // A machine without printers keeps no printer: the report still shows
    // and exports.
    report.selectPrinter(QPrinterInfo::defaultPrinterName());
  }
}

}  // namespace reportprinter
