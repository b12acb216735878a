#include "partnerexport/OutcomeExport.h"

#include "core/Errors.h"
#include "core/PartnerOptions.h"
#include "core/TextFiles.h"
#include "core/StagedFiles.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

constexpr int kExportFileNameOption = 5;  // OpzioniClientiSpeciali.NomeFileEsportazione

// Each id once, in ascending order.
std::vector<qint64> distinct(std::vector<qint64> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Marks the rows of a table by id with the batch; with keepEarlier, a row
// that an earlier batch marked keeps it.
void mark(archive::Connection& connection, const QString& table, const std::vector<qint64>& ids, qint64 batch,
          bool keepEarlier) {
  archive::Command update(connection);
  update.setCommandText(u"UPDATE "_s + table + u" SET Esportato = True, Esportazione_ID = ? WHERE Id = ?"_s +
                        (keepEarlier ? u" AND (Esportato = False OR Esportato IS NULL)"_s : QString()));
  for (qint64 id : distinct(ids)) {
    update.clearParameters();
    update.addParameter(batch);
    update.addParameter(id);
    update.execute();
  }
}

}  // namespace

OutcomeExport::OutcomeExport(archive::Connection& connection, const OutcomeLayout& layout, PartnerCustomer customer,
                             ExportScope scope)
    : connection_(connection), layout_(layout), customer_(std::move(customer)), scope_(std::move(scope)) {}

QString OutcomeExport::option() const {
  if (options == nullptr) return {};
  return core::GetPartnerOptionText(layout_.partnerKey, *options, kExportFileNameOption);
}

QString OutcomeExport::defaultFileName() const {
  return layout_.fileName(FileNameInputs{customer_.name, DatePart(today), option()});
}

QString OutcomeExport::dialogFilter() const {
  QString pattern = layout_.pattern;
  if (layout_.patternFromOption) {
    const QString own = option();
    if (!own.isEmpty()) pattern = own;
  }
  return u"Files esportazione "_s + customer_.name + u" |"_s + pattern;
}

bool OutcomeExport::hasRows(const ExportContext& context) const {
  if (layout_.hasRows) return layout_.hasRows(context);
  return context.selectionCount() > 0 && !context.selection(0).isEmpty();
}

void OutcomeExport::checkWidths(const QStringList& lines) const {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The line as the file holds it: its bytes, and no line break inside.
    const QByteArray bytes = core::EncodeText(lines[i], core::TextEncoding::Windows1252);
    if (bytes.contains('\n') || bytes.contains('\r'))
      throw OutcomeError(u"Attenzione la riga %1 del file contiene un a capo ! Nessun file è stato scritto."_s.arg(i + 1));
    if (layout_.lineWidth > 0 && bytes.size() != layout_.lineWidth)
      throw OutcomeError(u"Attenzione la riga %1 del file ha %2 caratteri invece di %3 ! Nessun file è stato scritto."_s
                             .arg(i + 1)
                             .arg(bytes.size())
                             .arg(layout_.lineWidth));
  }
}

int OutcomeExport::rowCount(const ExportContext& context) const {
  int rows = 0;
  for (std::size_t i = 0; i < context.selectionCount(); ++i) rows += context.selection(i).recordCount();
  return rows;
}

std::unique_ptr<ExportContext> OutcomeExport::select(const QString& path) const {
  auto context = std::make_unique<ExportContext>(connection_, scope_, customer_.id, customer_.name, path, today);
  context->partnerKey = layout_.partnerKey;
  context->options = options;
  context->open(layout_.selections(scope_, customer_.id));
  return context;
}

ExportOutcome OutcomeExport::run() {
  batchId_ = 0;
  if (!questionAnswered && !forms::askYesNo(QuestionText(layout_.question), kExportCaption))
    return ExportOutcome::Declined;
  if (!core::HasStagedFilesTable(connection_)) {
    forms::showMessage(core::MissingStagedFilesTableMessage(u"SQLAggio.sql"_s), kExportCaption);
    return ExportOutcome::Stopped;
  }
  // What an earlier export of this workstation left midway is finished
  // first: a file whose batch committed is put in place before anything is
  // selected, so its shipments are not sent again.
  try {
    core::FinishStagedFiles(connection_, computerName);
  } catch (const core::FileError& e) {
    forms::showMessage(kSaveFailedMessage + u"\n"_s + e.message(), kExportCaption);
    return ExportOutcome::Stopped;
  }
  const QString fileName = defaultFileName();
  const QString filter = dialogFilter();
  if (!hasRows(*select({}))) {
    forms::showMessage(kNoRowsMessage, kExportCaption);
    return ExportOutcome::NoRows;
  }
  const QString path = forms::saveFileDialogAskingToReplace(filter, startFolder, fileName, kExportCaption);
  if (path.isEmpty()) return ExportOutcome::Cancelled;
  if (fileChosen) fileChosen(path);
  return write(path);
}

ExportOutcome OutcomeExport::write(const QString& path) {
  // The files' folder and tag, committed before anything is written there.
  core::StagingRecord staging(connection_, computerName, QFileInfo(path).absolutePath());
  // The write lock first: what another workstation exports meanwhile is
  // committed before this selection reads.
  archive::TransactionGuard transaction(connection_);
  const std::unique_ptr<ExportContext> selected = select(path);
  ExportContext& context = *selected;
  if (!hasRows(context)) {
    forms::showMessage(kNoRowsMessage, kExportCaption);
    return ExportOutcome::NoRows;
  }
  if (progressRange) progressRange(rowCount(context) + 1);

  archive::Execute(connection_, u"INSERT INTO Esportazioni (Cliente, Data) VALUES (?, ?)"_s,
                   {customer_.name, QDateTime(today, QTime(0, 0))});
  const qint64 batch = connection_.lastIdentity();

  try {
    layout_.build(context);
    checkWidths(context.lines);
  } catch (const OutcomeError& e) {
    forms::showMessage(e.message(), kExportCaption);
    return ExportOutcome::Stopped;
  }

  // A further file of the export replaces one of its name only on Yes.
  for (const CompanionFile& companion : context.companions) {
    if (QFileInfo::exists(companion.path) && !forms::askToReplaceFile(companion.path, kExportCaption))
      return ExportOutcome::Cancelled;
  }
  // The files whole on disk under their staged names; a file they replace
  // stays as it is until the commit.
  std::vector<std::unique_ptr<core::StagedTextFile>> files;
  try {
    files.push_back(std::make_unique<core::StagedTextFile>(path, staging.stagedName(path), context.lines));
    for (const CompanionFile& companion : context.companions)
      files.push_back(std::make_unique<core::StagedTextFile>(companion.path, staging.stagedName(companion.path),
                                                             companion.lines));
  } catch (const core::FileError& e) {
    forms::showMessage(kSaveFailedMessage + u"\n"_s + e.message(), kExportCaption);
    return ExportOutcome::Stopped;
  }

  mark(connection_, u"Spedizioni"_s, context.shipments, batch, layout_.shipmentsKeepEarlierBatch);
  mark(connection_, u"Giacenze"_s, context.holds, batch, layout_.holdsKeepEarlierBatch);
  staging.belongsTo(batch);
  transaction.commit();
  batchId_ = batch;
  if (committed) committed();

  // The batch and its marks stand: the files follow them, now or, after a
  // stop, at the next export or start.
  try {
    for (auto& file : files) file->place();
  } catch (const core::FileError& e) {
    for (auto& file : files) file->release();
    staging.keepForNextTime();
    forms::showMessage(kSaveFailedMessage + u"\n"_s + e.message() + u"\n"_s + kPlacedLaterMessage, kExportCaption);
    return ExportOutcome::Stopped;
  }
  staging.finished();

  if (linesWritten) linesWritten(context.lines);
  if (batches != nullptr) {
    if (batches->active())
      batches->requery();
    else
      batches->open();
    batches->locate(u"Id"_s, batch);
  }
  forms::showMessage(kSuccessMessage, kExportCaption);
  return ExportOutcome::Written;
}

}  // namespace partnerexport
