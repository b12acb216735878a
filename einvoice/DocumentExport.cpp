/*
 * Takes a saved invoice or credit note from the archive to an XML file and leaves the document
 * marked as exported. ExportDocument runs the checks and questions on the stored data, then hands
 * WriteRecordedExport the PaExport and a FileRecording whose callbacks draw the progressive, raise
 * the counter and set the mark. The PaExport is shared by reference and changes on the way: a
 * re-export replaces its progressive, and the attachments gain their coded content just before the
 * bytes are made. The order matters: the user answers everything before the transaction opens, and
 * the file takes its final name only after the commit.
 */
#include "einvoice/DocumentExport.h"

#include "core/Base64Coder.h"
#include "core/Errors.h"
#include "core/RecordOperations.h"
#include "core/ProgramState.h"
#include "core/StagedFiles.h"
#include "core/TextFiles.h"
#include "core/TransmissionCounter.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoice/FatturaPaReader.h"
#include "einvoice/FatturaPaText.h"
#include "einvoice/FatturaPaWriter.h"
#include "platform/forms/Prompts.h"
#include "sales/Numbering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace einvoice {

namespace {

const QString kError = u"Messaggio di errore"_s;
const QString kNotice = u"Messaggio di avviso"_s;

// A public administration needs its office code and nothing else here. Any other customer is
// stopped only when domestic, with a VAT number, and with neither SDI code nor PEC; one of the two
// is enough.
bool customerChecks(const PaCustomer& c) {
  if (c.publicAdministration) {
    if (!c.officeCode.isEmpty()) return true;
    forms::showMessage(u"Attenzione ! Nella scheda anagrafica del Cliente della fattura non è impostato il Codice "
                       u"Univoco Ufficio, necessario per le fatture elettroniche ! Prego impostarlo nella scheda "
                       u"anagrafica !"_s,
                       kError);
    return false;
  }
  // A customer abroad is reached by the code "XXXXXXX".
  const QString country = c.seat.country.toUpper();
  // An empty country counts as Italy, so a customer whose country was not filled in still goes
  // through the domestic check; "de" becomes "DE" and counts as abroad.
  const bool abroad = !country.isEmpty() && country != u"IT"_s;
  // A domestic customer without a VAT number passes with no delivery address at all: the demand is
  // made only of VAT holders.
  if (abroad || c.vatNumber.isEmpty() || !c.sdiCode.isEmpty() || !c.pec.isEmpty()) return true;
  forms::showMessage(u"Attenzione ! Nella scheda anagrafica del Cliente della fattura non è impostato la pec o il "
                     u"codice sdi. Necessarii per le fatture elettroniche verso i privati! Prego impostarlo nella "
                     u"scheda anagrafica !"_s,
                     kError);
  return false;
}

// The attachments' content, coded in memory; false (told) when a file is gone.
bool codeAttachments(PaDocument& doc) {
  // Stops at the first missing file. Those before it are already coded in `doc`, which does no
  // harm because the caller gives the export up.
  for (PaAttachment& a : doc.attachments) {
    if (a.path.isEmpty()) continue;
    if (!QFile::exists(a.path)) {
      forms::showMessage(u"Attenzione non è più presente il file allegato : "_s + a.path, kNotice);
      return false;
    }
    a.base64 = core::EncodeFileBase64(a.path);
  }
  return true;
}

}  // namespace

namespace {

// "TD01 n. 7 del 2026-01-31": the kind, number and date of the first
// document of an electronic invoice; "" when the text holds none.
QString documentOf(const QByteArray& xml) {
  // Reads only as far as needed: the loop ends at the close of the first DatiGeneraliDocumento, so
  // a second document in the same file, or a later element called Data, cannot replace the values
  // found. Text that is not well-formed XML ends the loop too, with whatever was read before the
  // error.
  QXmlStreamReader r(xml);
  QString kind, number, date;
  bool inGeneral = false;
  while (!r.atEnd() && r.readNext() != QXmlStreamReader::Invalid) {
    if (r.isEndElement() && r.name() == u"DatiGeneraliDocumento") break;
    if (!r.isStartElement()) continue;
    // Numero and Data count only once this block has opened; elements of the same name earlier in
    // the file are passed over. name() is the local name, so a namespace prefix makes no
    // difference.
    if (r.name() == u"DatiGeneraliDocumento") inGeneral = true;
    else if (inGeneral && r.name() == u"TipoDocumento") kind = r.readElementText();
    else if (inGeneral && r.name() == u"Numero") number = r.readElementText();
    else if (inGeneral && r.name() == u"Data") date = r.readElementText();
  }
  // A date alone does not identify a document, so the result is empty unless a kind or a number
  // was found.
  if (kind.isEmpty() && number.isEmpty()) return {};
  return kind + u" n. "_s + number + u" del "_s + date;
}

}  // namespace

bool MayWriteExportFile(const QString& path, const QByteArray& bytes) {
  QFile existing(path);
  if (!existing.exists()) return true;
  // A file that exists but cannot be opened gives an empty text, the same as one holding no
  // document: the user is asked rather than refused.
  const QString theirs = existing.open(QIODevice::ReadOnly) ? documentOf(existing.readAll()) : QString();
  const QString ours = documentOf(bytes);
  // Kind, number and date must all agree: "TD01 n. 7 del 2026-01-31" against "TD04 n. 7 del
  // 2026-01-31" is another document and is refused, while a re-run of the same invoice only asks.
  if (theirs.isEmpty() || theirs == ours)
    return forms::askYesNo(u"Il file e' gia' presente ! Sovrascriverlo ?"_s, kNotice);
  forms::showMessage(u"Il file "_s + QDir::toNativeSeparators(path) + u" contiene già il documento "_s + theirs +
                         u": non viene sovrascritto e nulla è segnato come esportato. Dare al documento un altro "
                         u"progressivo di invio."_s,
                     kError);
  return false;
}

namespace {

// The workstation's staged files of earlier exports finished; false (told)
// when the archive has no staging table or a file cannot take its name.
bool finishEarlierExports(const FileRecording& r) {
  if (!core::HasStagedFilesTable(*r.archive)) {
    forms::showMessage(core::MissingStagedFilesTableMessage(r.upgradeScript), kError);
    return false;
  }
  // Only core::FileError is turned into a message here; an exception of another type goes on to
  // the caller.
  try {
    core::FinishStagedFiles(*r.archive, core::ComputerName);
  } catch (const core::FileError& e) {
    forms::showMessage(e.message(), kError);
    return false;
  }
  return true;
}

// True means stop, the reverse of the other helpers here. The attachments are passed along so that
// the message can tell how much of the size is theirs.
bool sizeRefused(const QByteArray& bytes, const PaDocument& document) {
  const QString tooBig = FileSizeRefusal(bytes.size(), document.attachments);
  if (tooBig.isEmpty()) return false;
  forms::showMessage(tooBig, kError);
  return true;
}

}  // namespace

bool WriteRecordedExport(PaExport& data, bool again, const QString& folder, const FileRecording& r) {
  if (!finishEarlierExports(r)) return false;
  // Kept apart from `path` because it is compared again after a draw, to see whether the user
  // accepted the proposed name.
  const QString proposed = ExportFileName(data.company, data.document.progressive);
  QString path = forms::saveFileDialog(u"Archivi Xml|*.xml"_s, folder, proposed, u"xml"_s, u"Scegli il file xml"_s);
  if (path.isEmpty()) return false;
  // Must come before the bytes are made: ExportDocument codes the attachments in this step, and
  // the bytes and the size check both depend on that content.
  if (r.beforeFile && !r.beforeFile()) return false;
  QByteArray bytes = FatturaPaBytes(data);
  if (sizeRefused(bytes, data.document)) return false;
  if (!MayWriteExportFile(path, bytes)) return false;

  // The files' folder and tag, committed before anything is written there.
  core::StagingRecord staging(*r.archive, core::ComputerName, QFileInfo(path).absolutePath());
  // Opened only after the last question, so no transaction stays open while a dialog waits. A
  // return or exception from here to commit() leaves the draw, the raised counter and the mark
  // uncommitted.
  archive::TransactionGuard transaction(*r.archive);
  // A first export keeps the progressive already stored with the document; only a re-export draws
  // one.
  if (again) {
    // Drawn only now that the user has answered everything: a cancelled
    // dialog or a refused question leaves no gap among the progressives.
    const QString drawn = QString::number(r.drawProgressive());
    // With 57 proposed and 57 taken elsewhere during the dialog, the draw gives for example 58;
    // the bytes made above still carry 57, so they are built and measured again.
    if (drawn != data.document.progressive) {
      // Another workstation drew the one proposed meanwhile.
      data.document.progressive = drawn;
      bytes = FatturaPaBytes(data);
      if (sizeRefused(bytes, data.document)) return false;
      // Only an accepted proposal follows the new progressive. A name the user typed stays as
      // typed, and MayWriteExportFile has already judged it.
      if (QFileInfo(path).fileName() == proposed) {
        path = QFileInfo(path).dir().filePath(ExportFileName(data.company, drawn));
        // This name was never shown to the user, so no overwrite question was answered for it: a
        // file already there stops the export, and the draw is not committed.
        if (QFileInfo::exists(path)) {
          forms::showMessage(u"Il file "_s + QDir::toNativeSeparators(path) +
                                 u" è già presente: nulla è stato esportato né segnato come esportato."_s,
                             kError);
          return false;
        }
      }
    }
  }
  // Written before the mark, so a disk failure throws core::FileError while nothing is committed
  // yet.
  core::StagedTextFile file(path, staging.stagedName(path), bytes);
  if (r.raiseCounter) r.raiseCounter(data.document.progressive);
  // A refusal by the callback ends the export without the commit, so the counter raised just above
  // does not stand either.
  if (!r.mark(data.document.progressive, again)) return false;
  // Has to precede the commit: the staging row and the document's mark are meant to stand or fall
  // together.
  staging.recorded();
  transaction.commit();

  // The progressive and the mark stand: the file follows them, now or,
  // after a stop, at the next export or start.
  try {
    // The commit cannot be taken back here, so a failure to place the file is not an undo: the
    // staged file is released and its record kept, and finishEarlierExports picks it up on a later
    // run.
    file.place();
  } catch (const core::FileError& e) {
    file.release();
    staging.keepForNextTime();
    forms::showMessage(e.message() + u"\n"_s + core::kPlacedAtNextStartMessage, kError);
    return false;
  }
  staging.finished();
  return true;
}

QString ExportAgainQuestion(const QString& sentFileName) {
  return u"Attenzione il documento è già stato esportato nel file %1 e il Sistema di Interscambio scarta un file con un "
         u"nome già ricevuto: esportarlo di nuovo con un nuovo progressivo di invio ?"_s.arg(sentFileName);
}

// Gives an empty name when the document has no progressive, without reading the company at all.
QString SentFileNameOf(archive::Connection& connection, int documentId) {
  const QString progressive =
      archive::FirstValue(connection, u"select DatiTrasmissione_ProgressivoInvio from fattura where Id = ?"_s, {documentId})
          .toString();
  return progressive.isEmpty() ? QString() : ExportFileName(ReadCompany(connection), progressive);
}

void RefreshDocument(archive::Query& document) { core::RefreshRecord(document, u"Id"_s); }

// Checks in order of what the user can mend on screen: progressive, detail rows, unsaved changes;
// then, on the data read back from the archive, customer, coherence, delivery address and
// validity. Each refusal returns before WriteRecordedExport, so nothing has been marked by then.
bool ExportDocument(archive::Connection& db, DocumentKind kind, const ExportEditor& editor) {
  const bool invoice = kind == DocumentKind::Invoice;
  // Called afresh at each use instead of being read once, because the save below may change which
  // Id the editor reports. Without the callback the Id is 0, and the export ends below at the
  // latest.
  auto documentId = [&] { return editor.documentId ? editor.documentId() : 0; };
  const QString progressive =
      editor.progressiveText
          ? editor.progressiveText()
          : archive::FirstValue(db, u"select DatiTrasmissione_ProgressivoInvio from fattura where Id = "_s + QString::number(documentId()))
                .toString();
  // Looks at the editor's box when there is one, so a number just typed counts before it is saved.
  // The number that goes into the file is the stored one, read after the save.
  if (progressive.isEmpty()) {
    forms::showMessage(u"Attenzione manca il numero progressivo di trasmissione"_s, kError);
    if (editor.focusProgressive) editor.focusProgressive();
    return false;
  }
  // Both kinds have their head row in fattura; only the detail rows sit in different tables.
  const QString rowsSql = invoice ? u"select count(*) from fattdett where NumFatt = "_s
                                  : u"select count(*) from NotaCreditoRighe where NotaCredito_ID = "_s;
  if (archive::FirstValue(db, rowsSql + QString::number(documentId())).toInt() == 0) {
    forms::showMessage(invoice ? u"Attenzione mancano le Righe di dettaglio della fattura! Prego inserirle"_s
                               : u"Attenzione mancano le Righe di dettaglio della nota di credito! Prego inserirle"_s,
                       kNotice);
    return false;
  }
  if (editor.modified && editor.modified() && editor.save) {
    editor.save();
    // The editor's save returns nothing, so failure is read from this flag; going on would export
    // the old stored values.
    if (editor.saveFailed && editor.saveFailed()) {
      forms::showMessage(u"L'esportazione non è stata eseguita: le modifiche del documento non sono state salvate."_s,
                         kNotice);
      return false;
    }
  }

  // Taken after the save and fixed from here on, so that reading, marking and the re-export test
  // all concern one row.
  const int id = documentId();
  if (id <= 0 || archive::FirstValue(db, u"select count(*) from fattura where Id = "_s + QString::number(id)).toInt() == 0)
    return false;
  PaExport data = ReadExport(db, kind, id);
  if (!data.customer.found) {
    forms::showMessage(invoice ? u"Attenzione manca il cliente della fattura"_s : u"Attenzione manca il Cliente"_s,
                       kError);
    return false;
  }
  // The coherence report is advice, switched on by an option: the user may go on despite it. The
  // findings of CheckExport further down allow no such choice.
  if (archive::FirstValue(db, u"select top 1 VerificaCoerenza_FattureElett_PrimaEsportazione from opzioni"_s).toBool()) {
    const QString report = CoherenceReport(data.document.rows, data.document.taxableTotal, data.document.taxTotal,
                                           data.document.total.value_or(0));
    if (!report.isEmpty() && !forms::askYesNo(report, u"Messaggio di errore vuoi proseguire lo stesso ?"_s))
      return false;
  }
  if (!customerChecks(data.customer)) return false;
  const bool again =
      archive::FirstValue(db, u"select EsportatoXml from fattura where Id = ?"_s, {id}).toBool();
  if (again) {
    // The question must name the file already sent, so it is composed before the progressive is
    // replaced below.
    if (!forms::askYesNo(ExportAgainQuestion(ExportFileName(data.company, data.document.progressive)), kNotice))
      return false;
    // A proposal only, for the file name and the check: with the number still undrawn, cancelling
    // later uses up nothing.
    data.document.progressive = QString::number(sales::ProposedTransmissionNumber(db));
  }
  // Runs after the progressive was replaced, so the one checked is the one proposed for the file.
  // Attachment content is not coded yet at this point.
  const std::vector<PaFinding> findings = CheckExport(data, ReadCodeTables(db));
  if (!findings.empty()) {
    forms::showMessage(FindingsMessage(findings), kError);
    return false;
  }

  // The callbacks hold `db` and `data` by reference, which is sound only because
  // WriteRecordedExport runs them before it returns; they must not be stored for later.
  FileRecording recording;
  recording.archive = &db;
  recording.upgradeScript = u"SQLAggio.sql"_s;
  recording.drawProgressive = [&db] { return sales::NextTransmissionNumber(db); };
  recording.raiseCounter = [&db](const QString& progressive) { core::RaiseTransmissionCounter(db, progressive); };
  // The progressive column is written only on a re-export. The values follow the question marks in
  // order: format, 58 and the Id when a new progressive was drawn, format and Id otherwise; a
  // change to the statement needs the same change in the list.
  recording.mark = [&db, &data, id](const QString& progressive, bool newProgressive) {
    archive::Execute(db,
                     u"UPDATE fattura SET EsportatoXml = true, DatiTrasmissione_FormatoTrasmissione = ?"_s +
                         (newProgressive ? u", DatiTrasmissione_ProgressivoInvio = ?"_s : QString()) +
                         u" WHERE Id = ?"_s,
                     newProgressive ? QVariantList{data.document.format, progressive.toInt(), id}
                                    : QVariantList{data.document.format, id});
    return true;
  };
  recording.beforeFile = [&data] { return codeAttachments(data.document); };
  const QString folder = archive::FirstValue(db, u"select top 1 CartellaEsportazioneFattureElettroniche from opzioni"_s).toString();
  if (!WriteRecordedExport(data, again, folder, recording)) return false;
  // After the commit, so the editor picks up the mark and any new progressive instead of showing
  // the row as it was.
  if (editor.reload) editor.reload();
  forms::showMessage(invoice ? u"Fattura esportata con successo !"_s : u"Nota di credito esportata con successo !"_s,
                     kNotice);
  return true;
}

// The editor is taken by value: its documentId is replaced here without touching the caller's
// copy, and one given by the caller is ignored.
bool ExportCreditNote(archive::Connection& connection, int creditNoteId, ExportEditor editor) {
  editor.documentId = [creditNoteId] { return creditNoteId; };
  return ExportDocument(connection, DocumentKind::CreditNote, editor);
}

}  // namespace einvoice
