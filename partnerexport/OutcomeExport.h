#pragma once
// The one export flow of every partner button of both export windows, apart
// from the windows: the question, what an earlier export of this
// workstation left midway finished (core/StagedFiles.h), the default file name
// and filter, the selections, the save dialog (asking before replacing a
// file), then in one write transaction of the archive the selections again,
// the batch row of Esportazioni, the lines, the file on disk under its
// staged name, the marks on exactly the written shipments and storage holds
// by id and the commit, and then the file put in place. Any failure before
// the commit leaves no batch row, no mark and no file, and is shown; a stop
// after it leaves the file for the next export or start to put in place. A
// shipment that another workstation exported or closed meanwhile is neither
// written nor marked: the write transaction waits for the other's to end
// and selects again.
//
//   OutcomeExport flow(*form_DB->Connessione, *layout, customer, scope);
//   flow.options = form_DB->TableOpzioniClientiSpeciali;
//   flow.batches = form_DB->TableEsportazioni;
//   flow.run();

#include "core/ProgramState.h"
#include "partnerexport/OutcomeLayout.h"

#include <QString>
#include <functional>
#include <memory>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace partnerexport {

// The partner's linked customer, as the partner slot holds it.
struct PartnerCustomer {
  int id = 0;
  QString name;
};

// How an export ended.
enum class ExportOutcome {
  Declined,    // No to the question
  NoRows,      // nothing to write
  Cancelled,   // the save dialog cancelled or the replacement declined
  Stopped,     // a row the layout cannot write, or the file not saved: told
  Written,     // the file is there, the batch row and the marks committed
};

class OutcomeExport {
 public:
  OutcomeExport(archive::Connection& connection, const OutcomeLayout& layout, PartnerCustomer customer,
                ExportScope scope);

  // The partners' options (TableOpzioniClientiSpeciali) for the export file
  // name; none: no partner has one.
  archive::Query* options = nullptr;
  // The batches' shared query (TableEsportazioni): requeried after a
  // written export, with the new batch as its current row.
  archive::Query* batches = nullptr;
  // The save dialog's starting folder.
  QString startFolder;
  QDate today = QDate::currentDate();
  // The window asked the layout's question already.
  bool questionAnswered = false;
  // The workstation whose staged files the export records and finishes.
  QString computerName = core::ComputerName;

  // The window's part: the chosen path shown, the progress bar's range (the
  // rows and one) set, the written lines kept.
  std::function<void(const QString& path)> fileChosen;
  std::function<void(int maximum)> progressRange;
  std::function<void(const QStringList& lines)> linesWritten;
  // Called once the batch and its marks are committed, before the files
  // are put in place.
  std::function<void()> committed;

  ExportOutcome run();
  // The batch row of a written export.
  qint64 batchId() const { return batchId_; }

  // The default file name and the save dialog's filter.
  QString defaultFileName() const;
  QString dialogFilter() const;

 private:
  QString option() const;
  // The layout's selections opened for the chosen file ("" before it is
  // chosen).
  std::unique_ptr<ExportContext> select(const QString& path) const;
  int rowCount(const ExportContext& context) const;
  // A line of a fixed-width layout that is not of the layout's length stops
  // the export: the partner could not read the file.
  void checkWidths(const QStringList& lines) const;
  bool hasRows(const ExportContext& context) const;
  ExportOutcome write(const QString& path);

  archive::Connection& connection_;
  const OutcomeLayout& layout_;
  PartnerCustomer customer_;
  ExportScope scope_;
  qint64 batchId_ = 0;
};

// The messages of the flow.
inline const QString kNoRowsMessage = QStringLiteral("Attenzione non ci sono record da aggiornare ! ");
inline const QString kSaveFailedMessage = QStringLiteral(
    "Attenzione è avvenuto un errore nel salvataggio del file ! Prego correggere l'errore e riprovare !");
inline const QString kSuccessMessage = QStringLiteral("Esportazione Avvenuta con successo !");
inline const QString kExportCaption = QStringLiteral("Messaggio di avviso");
inline const QString kPlacedLaterMessage = QStringLiteral(
    "L'esportazione è registrata e le spedizioni sono segnate: il file prende il suo nome alla prossima "
    "esportazione o al prossimo avvio del programma.");

}  // namespace partnerexport
