/*
 * Runs the print job that the archive holds for one computer and hands back a report to preview or
 * an exported file. run() wraps runSteps() and turns its exceptions into an exit status and a
 * message. runSteps() opens the archive, reads the job row into settings_, checks its paths and
 * statements, lets the user filter, loads the rows in one snapshot and only then fills the report.
 * state_ is what the filter dialog and the runner share: the query, the clause and whether the
 * user confirmed. The order matters: the connection turns read-only before the job row is read,
 * and the checks come before any statement of that row runs.
 */
#include "reportprinter/PrintRunner.h"

#include "core/ArchiveNotOpened.h"
#include "core/Deployment.h"
#include "core/PrintHandoff.h"
#include "core/SqlText.h"
#include "core/TextUtils.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/reports/Spooler.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>

namespace reportprinter {

// The single set of firm data of a job, given to each header sub-report the template contains.
const QString kCompanyStatement = QStringLiteral(
    "SELECT ditta.RagSoc, ditta.Via, ditta.Numero, ditta.Comune, ditta.Cap, ditta.Tel, ditta.Fax, ditta.PIva, "
    "ditta.CodFisc, ditta.Provincia, ditta.Email, ditta.Cell, ditta.Internet, ditta.ResponsabileDati, ditta.Logo, "
    "ditta.Pec, ditta.AltriDati, ditta.CodiceSdi FROM ditta");

namespace {

constexpr char16_t kDataParameter[] = u"{?Data}";
// Ten characters long, which is the length runSteps() cuts from an object's name to compare with
// it; change both together.
constexpr char16_t kHeaderSubreportPrefix[] = u"Subreportx";

// A missing column and a null value are treated alike: both leave the caller's default in place.
QString textOf(archive::Query& q, const char* column, const QString& fallback) {
  archive::Field f = q.findField(QString::fromLatin1(column));
  return f.isValid() && !f.isNull() ? f.value().toString() : fallback;
}

bool flagOf(archive::Query& q, const char* column, bool fallback) {
  archive::Field f = q.findField(QString::fromLatin1(column));
  return f.isValid() && !f.isNull() ? f.asBoolean() : fallback;
}

}  // namespace

// Called at the start of each job, also one that only shows a preview, so a folder that cannot be
// used must not stop it here. An export asks for the folder again in runSteps(), where the error
// does come through.
QString DefaultExportFile() {
  try {
    return QDir(core::ExportFolder()).filePath(QStringLiteral("prova"));
  } catch (const core::PrintHandoffError&) {
    return QStringLiteral("prova");  // refused when the job is run
  }
}

// The first word decides: "(SELECT ..." passes, "DELETE FROM ..." is refused and the message names
// DELETE.
void RequireReadingStatement(const QString& statement, const QString& what) {
  // Leading blanks and brackets, then the first word.
  static const QRegularExpression head(QStringLiteral(R"(^[\s(]*([A-Za-z]+))"));
  // Without a match the word is empty and the statement is refused too, the message then quoting
  // its first 20 characters. An empty text would also be refused, so callers leave out queries
  // that are not set.
  const QString word = head.match(statement).captured(1);
  if (word.compare(u"select", Qt::CaseInsensitive) != 0)
    throw reports::ReportError(
        QStringLiteral("La stampa esegue solo istruzioni di lettura (SELECT): %1 inizia con \"%2\" ed è rifiutata.")
            .arg(what, word.isEmpty() ? statement.left(20) : word));
}

namespace {

// The canonical folder of a path, "" when it does not exist.
QString canonicalFolder(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

// The slash added before the comparison keeps a neighbour such as /app/programs2 from counting as
// inside /app/programs. An empty folder, one that does not exist, contains nothing; without that
// test each path starting with a slash would match.
bool isInside(const QString& canonicalPath, const QString& canonicalFolder) {
  return !canonicalFolder.isEmpty() &&
         (canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + u'/'));
}

}  // namespace

// The path is resolved through its links before its folder is compared, so a link in the programs
// folder that leads elsewhere is refused. The file must lie directly in the folder, not in a
// subfolder. Callers should open the returned path, which is the one that was checked.
QString CheckedTemplatePath(const QString& path, const QString& programsFolder) {
  const QFileInfo info(path);
  const QString programs = canonicalFolder(programsFolder);
  const QString file = info.canonicalFilePath();
  if (info.suffix().compare(u"rpt", Qt::CaseInsensitive) != 0 || file.isEmpty() || !info.isFile() ||
      QFileInfo(file).absolutePath() != programs)
    throw reports::ReportError(
        QStringLiteral("Il modello di stampa %1 non è un file .rpt della cartella dei programmi %2: la stampa è rifiutata.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(programsFolder)));
  return file;
}

// The file does not exist yet and so has no canonical path of its own. Its folder is resolved
// instead, compared with the export folder and joined again with the bare name.
QString CheckedExportPath(const QString& path, const QString& exportFolder, const QString& programsFolder) {
  const QFileInfo info(path);
  const QString folder = canonicalFolder(exportFolder);
  const QString programs = canonicalFolder(programsFolder);
  const QString name = info.fileName();
  const bool inFolder = !folder.isEmpty() && canonicalFolder(info.absolutePath()) == folder && !name.isEmpty() &&
                        name != u"." && name != u".." && !core::HoldsControlCharacters(name);
  // The two folders may not contain one another in either direction, so that an export cannot land
  // among the programs.
  if (!inFolder || isInside(folder, programs) || isInside(programs, folder))
    throw reports::ReportError(
        QStringLiteral("Il file da esportare %1 non è nella cartella delle esportazioni %2: l'esportazione è rifiutata.")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(exportFolder)));
  const QString file = QDir(folder).filePath(name);
  // exists() follows a link and answers false when its target is missing; isSymLink() catches that
  // case.
  if (QFileInfo(file).exists() || QFileInfo(file).isSymLink())
    throw reports::ReportError(
        QStringLiteral("Il file da esportare %1 esiste già: la stampa non scrive sopra un file che non ha creato.")
            .arg(QDir::toNativeSeparators(file)));
  return file;
}

// Starts from the defaults of JobSettings and replaces a value only where the row has one. The
// export file gets its default first, because textOf() falls back on what is already there.
JobSettings ReadJobSettings(archive::Query& job) {
  JobSettings s;
  s.FileEsportazione = DefaultExportFile();
  s.Esportazione = flagOf(job, "Esportazione", s.Esportazione);
  s.FileEsportazione = textOf(job, "FileEsportazione", s.FileEsportazione);
  if (archive::Field f = job.findField(QStringLiteral("TipoEsportazione")); f.isValid() && !f.isNull())
    s.TipoEsportazione = f.asLargeInt();
  s.PresenzaTestata = flagOf(job, "PresenzaTestata", s.PresenzaTestata);
  s.NomeProgramma = textOf(job, "NomeProgramma", s.NomeProgramma);
  s.NomeReport = textOf(job, "NomeReport", s.NomeReport);
  s.Query = textOf(job, "Query", s.Query);
  s.Filtro = flagOf(job, "Filtro", s.Filtro);
  s.Setup = flagOf(job, "Setup", s.Setup);
  s.NomeReportLandscape = textOf(job, "NomeReportLandscape", s.NomeReportLandscape);
  s.Parametro = textOf(job, "Parametro", s.Parametro);
  // Columns QuerySottoreport1 to QuerySottoreport7 go to places 0 to 6; one that is missing or
  // null becomes an empty text, which means no query.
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

// The outcome of a failure is built anew, so nothing half made by runSteps() reaches the caller.
// exportMode comes from settings_, which still holds the defaults if the failure came before the
// job row was read.
RunOutcome PrintRunner::run(const FilterDialog& filterDialog) {
  try {
    return runSteps(filterDialog);
  } catch (const std::exception& e) {
    RunOutcome out;
    out.exitStatus = kExitFailed;
    out.exportMode = settings_.Esportazione;
    if (const auto* archiveError = dynamic_cast<const archive::ArchiveError*>(&e))
      out.error = QStringLiteral("L'archivio ha rifiutato un'istruzione della stampa (%1)").arg(archiveError->message());
    else if (const auto* reportError = dynamic_cast<const reports::ReportError*>(&e))
      out.error = reportError->message();
    else if (const auto* handoffError = dynamic_cast<const core::PrintHandoffError*>(&e))
      out.error = handoffError->message();
    else
      out.error = QStringLiteral("Errore imprevisto della stampa (%1)").arg(forms::errorMessage(std::current_exception()));
    return out;
  }
}

RunOutcome PrintRunner::runSteps(const FilterDialog& filterDialog) {
  RunOutcome out;
  // Clears the job of an earlier run: run() reads settings_ when it reports a failure and would
  // otherwise describe the wrong job.
  settings_ = JobSettings();
  settings_.FileEsportazione = DefaultExportFile();

  const core::ArchiveLocation location = core::ReadArchiveLocation(programsFolder_);
  if (!location.present()) {
    out.exitStatus = kExitNoArchiveLocation;
    return out;
  }
  connection_ = std::make_unique<archive::Connection>();
  try {
    const QString connectionString =
        core::BuildConnectionString(location.archivePath, core::ReadWorkgroupLogin(programsFolder_));
    connection_->open(connectionString);
    // Must come before setQueryOnly(true), after which a change of layout could no longer be
    // written.
    schema::bringLayoutUpToDate(*connection_, connectionString);
  } catch (const archive::ArchiveError& e) {
    // Thrown again as a ReportError so that run() shows this message as it is, not as an
    // instruction the archive refused.
    throw reports::ReportError(core::ArchiveNotOpenedMessage(location.archivePath, e.message(), programsFolder_));
  }
  // Nothing that runs on this connection can write the archive, whatever
  // the job row's statements say.
  connection_->setQueryOnly(true);
  state_.ArchiveConnection = connection_.get();

  {
    // The query lives only in this block, so it is gone before the dialog opens and the job's own
    // statements run.
    archive::Query job(connection_.get());
    job.setSql(JobStatement(computerName_));
    job.open();
    if (job.isEmpty()) {
      out.exitStatus = kExitNoJob;
      return out;
    }
    // If the computer has several rows, the first one is the job.
    job.first();
    settings_ = ReadJobSettings(job);
  }
  out.exportMode = settings_.Esportazione;
  state_.JobQuery = settings_.Query;

  // Every path and statement of the row is checked before anything runs.
  const QString portrait = CheckedTemplatePath(settings_.NomeReport, programsFolder_);
  QString exportFile;
  if (settings_.Esportazione) exportFile = CheckedExportPath(settings_.FileEsportazione, core::ExportFolder(), programsFolder_);
  if (!settings_.Query.trimmed().isEmpty()) RequireReadingStatement(settings_.Query, QStringLiteral("la query del report"));
  for (size_t n = 0; n < settings_.QuerySottoreport.size(); ++n)
    if (!settings_.QuerySottoreport[n].isEmpty())
      RequireReadingStatement(settings_.QuerySottoreport[n], QStringLiteral("la query del sottoreport %1").arg(n + 1));

  // Set before the dialog, which reports a cancel by turning it to false; a job without a filter
  // goes on with true.
  state_.FilterConfirmed = true;

  if (settings_.Filtro) {
    state_.FilterClause.clear();
    filterDialog(state_);
    if (!state_.FilterConfirmed) {
      out.exitStatus = kExitCancelled;
      return out;
    }
  }

  // The firm, the sub-reports and the main rows of one saved state, read
  // once the filter is chosen (no snapshot is held while a dialog is open).
  std::optional<reports::DataTable> company;
  // A place stays empty when its query is not set, and keeps its number so that the later ones do
  // not move up.
  std::array<std::optional<reports::DataTable>, 7> subreportRows;
  std::optional<reports::DataTable> mainRows;
  {
    const archive::ReadSnapshot snapshot(*connection_);
    company = reports::DataTable::fromStatement(*connection_, kCompanyStatement);
    for (size_t n = 0; n < subreportRows.size(); ++n)
      if (!settings_.QuerySottoreport[n].isEmpty())
        subreportRows[n] = reports::DataTable::fromStatement(*connection_, settings_.QuerySottoreport[n]);
    // The job's query becomes a subquery because the clause begins with its own " Where ": "Select
    // * from (select ... where ...) Where [Campo] >= 12.5". Appended directly, it would give a
    // query that already has a condition a second Where.
    mainRows = reports::DataTable::fromStatement(
        *connection_, QStringLiteral("Select * from (") + state_.JobQuery + QStringLiteral(")") + state_.FilterClause);
  }

  auto report = std::shared_ptr<reports::Report>(reports::Report::open(portrait));
  choosePrinter(*report);
  // Copied out because the report may be replaced just below, and the new one has to receive the
  // same printer and paper.
  const reports::PrinterSelection keptPrinter = report->printerSelection();
  const QString keptPaper = report->paperSize();

  // Landscape comes either from the template or from the user's choice in the printer set-up, so
  // it can be asked only after choosePrinter(). The landscape template is checked here, as jobs
  // that stay portrait need not name one.
  if (report->paperOrientation() == reports::Orientation::Landscape) {
    report = std::shared_ptr<reports::Report>(
        reports::Report::open(CheckedTemplatePath(settings_.NomeReportLandscape, programsFolder_)));
    report->setPrinterSelection(keptPrinter);
    report->setPaperOrientation(reports::Orientation::Landscape);
    report->setPaperSize(keptPaper);
  }

  // Parameters are numbered from 1; only the first one with this name gets the value.
  for (int p = 1; p <= report->parameterCount(); ++p)
    if (report->parameterName(p) == QString::fromUtf16(kDataParameter)) {
      report->setParameterValue(p, settings_.Parametro);
      break;
    }

  report->setDataSource(std::move(*mainRows));

  // Sub-reports are filled when the first query is set or the job asks for the header.
  if (!settings_.QuerySottoreport[0].isEmpty() || settings_.PresenzaTestata) {
    size_t counter = 0;
    for (const auto& object : report->subreportObjects()) {
      if (object.item->sourceRows) continue;  // prints the report's own rows, takes no query
      if (object.name.left(10) == QString::fromUtf16(kHeaderSubreportPrefix)) {
        report->setSubreportDataSource(object.item, *company);
      } else if (counter < subreportRows.size()) {
        // The counter moves on even when the query is empty, so a sub-report's place decides its
        // query. With objects header, A and B, A takes QuerySottoreport1 and B QuerySottoreport2;
        // the header uses up no number.
        if (subreportRows[counter]) report->setSubreportDataSource(object.item, *subreportRows[counter]);
        ++counter;
      }
    }
  }

  out.report = report;
  if (settings_.Esportazione) {
    exportReport(*report, exportFile);
    out.exportedFile = exportFile;
    out.exitStatus = kExitDone;
  } else {
    // The viewer shows the report on the chosen printer and prints it only
    // on its own "Stampa".
    out.preview = true;
  }
  connection_.reset();
  // The pointer would otherwise outlive the connection closed on the line before.
  state_.ArchiveConnection = nullptr;
  return out;
}

// The report goes to a new file of the export folder, which then takes the
// export's name only if no file has that name meanwhile.
void PrintRunner::exportReport(const reports::Report& report, const QString& file) const {
  const reports::ExportFormat format = reports::exportFormatOf(settings_.TipoEsportazione);
  // Made in the export folder itself so that the final step is a rename within one folder, not a
  // copy that others could see half written.
  QTemporaryFile partial(QFileInfo(file).absolutePath() + QStringLiteral("/.esportazione-XXXXXX"));
  if (!partial.open())
    throw reports::ReportError(QStringLiteral("Impossibile scrivere nella cartella delle esportazioni %1 (%2)")
                                   .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()), partial.errorString()));
  // Closing keeps the file and its name; the export then writes to it by that name.
  partial.close();
  report.exportTo(partial.fileName(), format);
  const QFileInfo written(partial.fileName());
  // An export that left nothing behind, or an empty file, must not take the final name.
  if (!written.isFile() || written.size() == 0)
    throw reports::ReportError(QStringLiteral("Il file %1 non è stato scritto").arg(QDir::toNativeSeparators(file)));
  // QFile::rename() returns false when the target exists and does not overwrite it. This covers a
  // file that appeared after CheckedExportPath() had looked.
  if (!QFile::rename(partial.fileName(), file))
    throw reports::ReportError(
        QStringLiteral("Il file da esportare %1 esiste già: la stampa non scrive sopra un file che non ha creato.")
            .arg(QDir::toNativeSeparators(file)));
  // Switched off only once the rename has succeeded. On each throw above, the temporary file is
  // still removed when partial goes out of scope.
  partial.setAutoRemove(false);
}

void PrintRunner::choosePrinter(reports::Report& report) {
  // The spooler's default printer, on which the set-up opens too; a machine
  // without printers keeps none: the report still shows and exports.
  report.selectPrinter(reports::defaultPrinter());
  if (settings_.Setup) {
    // The dialog opens with the report's present values; if it is cancelled, the default printer
    // selected above stays.
    const forms::PrinterChoice choice = forms::printerSetupDialog(PrinterChoiceOf(report));
    if (choice.accepted) ApplyPrinterChoice(choice, report);
  }
}

// The counterpart of ApplyPrinterChoice(): a setting added to one must be added to the other, or
// it is lost on the way through the set-up dialog.
forms::PrinterChoice PrinterChoiceOf(const reports::Report& report) {
  const reports::PrinterSelection& selection = report.printerSelection();
  forms::PrinterChoice choice;
  choice.printerName = selection.printerName;
  choice.outputFile = selection.outputFile;
  choice.copies = selection.copies;
  choice.collate = selection.collate;
  choice.landscape = report.paperOrientation() == reports::Orientation::Landscape;
  choice.paperSize = report.paperSize();
  choice.paperSource = selection.paperSource;
  choice.duplex = selection.duplex;
  choice.colour = selection.colour;
  choice.printerOptions = selection.printerOptions;
  return choice;
}

// The selection is built from nothing and replaces the old one whole, so a field not copied here
// falls back to its default.
void ApplyPrinterChoice(const forms::PrinterChoice& choice, reports::Report& report) {
  reports::PrinterSelection selection;
  selection.printerName = choice.printerName;
  selection.outputFile = choice.outputFile;
  selection.paperSource = choice.paperSource;
  // At least one copy: a choice of 0 becomes 1.
  selection.copies = std::max(1, choice.copies);
  selection.collate = choice.collate;
  selection.duplex = choice.duplex;
  selection.colour = choice.colour;
  selection.printerOptions = choice.printerOptions;
  report.setPrinterSelection(selection);
  // Landscape chosen here turns the job to the landscape twin.
  if (choice.landscape)
    report.setPaperOrientation(*choice.landscape ? reports::Orientation::Landscape : reports::Orientation::Portrait);
  // An empty paper size means that none was chosen, and the report keeps its own.
  if (!choice.paperSize.isEmpty()) report.setPaperSize(choice.paperSize);
}

}  // namespace reportprinter
