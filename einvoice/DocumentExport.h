#pragma once
// "Esporta xml" of the sales invoice and customer credit-note editors: the
// checks, the save the editor runs first, the coherence report, the checks
// of the customer, the validity check, the file name and the save dialog,
// then the file recorded (WriteRecordedExport): staged, the mark "Esp. Xml"
// on the document committed, the file in place, and the success message. A
// document that cannot make a valid file is refused with the list of what
// to fix: nothing is written or marked.
//
// The export reads the saved document from the archive; what it needs of the
// editor on screen comes through ExportEditor.

#include "einvoice/FatturaPaData.h"
#include "platform/archive/Archive.h"

#include <QLineEdit>
#include <QTabWidget>
#include <functional>

namespace einvoice {

// The editor that shows the document. Every member may be left empty: the
// progressive is then the stored one, and the document is taken as saved.
struct ExportEditor {
  std::function<QString()> progressiveText;  // the box of DatiTrasmissione_ProgressivoInvio
  std::function<void()> focusProgressive;    // first page shown, focus on that box
  std::function<bool()> modified;            // unsaved changes
  std::function<void()> save;                // the editor's "Salva"
  std::function<bool()> saveFailed;          // read after a save this export ran
  std::function<int()> documentId;
  std::function<void()> reload;              // the document row read again after the mark
};

// Runs the export of the document the editor shows. True when the file was
// written and the document marked. A document already marked exported is
// asked about (ExportAgainQuestion) and goes out under the firm's next
// progressive, so under a new file name: the exchange system refuses a
// name it has received, and the earlier file stays as it was.
bool ExportDocument(archive::Connection& connection, DocumentKind kind, const ExportEditor& editor);

// The export of the customer credit note with that Id.
bool ExportCreditNote(archive::Connection& connection, int creditNoteId, ExportEditor editor = {});

// How the file of an export is recorded by the program whose document it
// is. Every step but the draw and the mark may be left empty.
struct FileRecording {
  // The archive that records the file: its staging row (core/StagedFiles.h)
  // and the document's mark commit in one transaction of it.
  archive::Connection* archive = nullptr;
  // The upgrade script named when the archive has no staging table.
  QString upgradeScript;
  // A re-export's progressive, drawn inside that transaction.
  std::function<int()> drawProgressive;
  // The firm's counter raised to the file's progressive, before the commit.
  std::function<void(const QString& progressive)> raiseCounter;
  // The document marked exported with the file's progressive (stored too
  // when `again`), inside the transaction; false: stop, the user was told.
  std::function<bool(const QString& progressive, bool again)> mark;
  // After the dialog, before the file is made: false stops (told).
  std::function<bool()> beforeFile;
};

// The file of `data` (its progressive the document's, or for a re-export
// the one a draw would give now) recorded in the folder the user chooses:
// the workstation's files of earlier exports finished first; the save dialog
// proposing the file name in `folder`, the size check and the question
// before a file is replaced; then, after the user's last answer, in one
// transaction of the recording archive, a re-export's progressive drawn
// (the proposed name following it), the file whole on disk under a staged
// name, the counter raised and the document marked; after the commit the
// file takes its name. A stop before the commit leaves no file and no mark,
// one after it a file the next export or start puts in place: the folder
// holds exactly the files the archive records. True when the file is in
// place and the document marked; false when the export stopped (told, or
// cancelled). Throws core::FileError when the staged file cannot be
// written: nothing is marked.
bool WriteRecordedExport(PaExport& data, bool again, const QString& folder, const FileRecording& recording);

// Whether the file about to be written with `bytes` may take `path`: yes
// when no file is there; when the file there holds the same document (its
// kind, number and date) or no document at all, after "Il file e' gia'
// presente ! Sovrascriverlo ?"; never when it holds another document: the
// user is told which, and nothing is to be written or marked.
bool MayWriteExportFile(const QString& path, const QByteArray& bytes);

// The question before a document already exported in the file of that name
// is exported again, under a new progressive.
QString ExportAgainQuestion(const QString& sentFileName);

// The name of the file the invoice or credit note with that Id is exported
// under: ExportFileName of the company and its stored progressive.
QString SentFileNameOf(archive::Connection& connection, int documentId);

// The document row requeried and current again.
void RefreshDocument(archive::Query& document);

// An editor on the record form `form` (a MasterRecordForm with `modified`
// and `saveFailed`) that edits the current row of `document` in place, with
// its progressive box on the first page of `pages` and its save routine.
template <class Form>
ExportEditor EditorOf(Form& form, QLineEdit* progressive, QTabWidget* pages, archive::Query& document,
                      std::function<void()> save) {
  ExportEditor e;
  e.progressiveText = [progressive] { return progressive->text(); };
  e.focusProgressive = [progressive, pages] {
    pages->setCurrentIndex(0);
    progressive->setFocus();
  };
  e.modified = [&form] { return form.modified; };
  e.save = std::move(save);
  e.saveFailed = [&form] { return form.saveFailed; };
  e.documentId = [&document] {
    return document.isEmpty() ? 0 : document.fieldByName(QStringLiteral("Id")).asInteger();
  };
  e.reload = [&document] { RefreshDocument(document); };
  return e;
}

}  // namespace einvoice
