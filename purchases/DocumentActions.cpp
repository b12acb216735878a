/*
 * Carries out the actions on a document's image, instalments, cash-book row and supplier. The
 * document is the query the editor passes in, while instalments, cash book and suppliers are
 * shared queries of the data module, so a caller must have them on the right record first. Image
 * actions only set a field and leave the saving to the editor. The other windows are modal, and
 * their outcome is read afterwards from the query's state or from shared flags.
 */
#include "purchases/DocumentActions.h"

#include "contacts/PickMode.h"
#include "contacts/SupplierList.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "purchases/PurchaseChecks.h"
#include "masterdata/Launcher.h"
#include "masterdata/Scanner.h"
#include "masterdata/StoredDocument.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

const QString kError = u"Messaggio di errore"_s;

archive::Query& instalments() { return *form_DB->TableFatturaScadenze; }
bool cashBookMirror() {
  return core::CurrentOption(u"DuplicaFatturazioneInPrimaNota"_s).toBool();
}

// Only the path is kept, not the picture. Edit is called from Browse alone, so an insert or edit
// under way goes on with its values, and nothing is posted here.
void storeImage(archive::Query& document, const QString& path) {
  if (document.state() == archive::DataSetState::Browse) document.edit();
  document.fieldByName(u"Immagine"_s).setValue(path);
}

}  // namespace

bool ChooseDocumentImage(archive::Query& document) {
  const QString path = forms::openPictureDialog({}, QString::fromUtf16(kImageDialogFilter));
  if (path.isEmpty()) return false;
  storeImage(document, path);
  return true;
}

// The page is acquired before a file name is asked for, so a cancelled scan asks nothing more.
// Every way out with false comes before storeImage, so Immagine keeps its earlier path.
bool ScanDocumentImage(archive::Query& document) {
  if (!shell::Scanner::LoadSourceManager()) return false;
  const QImage picture = shell::Scanner::AcquireNative();
  if (picture.isNull()) return false;
  const QString path = forms::savePictureDialog({}, {}, QString::fromUtf16(kImageDialogFilter));
  if (path.isEmpty()) return false;
  switch (SaveScannedImage(picture, path)) {
    case ScanSave::Saved: break;
    case ScanSave::OtherKind:
      forms::showMessage(u"Attenzione l'immagine si può salvare solo come jpg, jpeg, png o bmp: %1"_s.arg(path), kError);
      return false;
    case ScanSave::NotWritten:
      forms::showMessage(u"Attenzione l'immagine non è stata salvata: impossibile scrivere il file %1"_s.arg(path),
                         kError);
      return false;
  }
  storeImage(document, path);
  return true;
}

void ViewDocumentImage(archive::Query& document) {
  const archive::Field& image = document.fieldByName(u"Immagine"_s);
  if (image.isNull() || image.asString().isEmpty()) {
    forms::showMessage(u"Attenzione manca il percorso dell'immagine"_s, kError);
    return;
  }
  const QString path = image.asString();
  // Prepared once for two uses: the check just below and OpenStoredDocument, which thus reports a
  // missing file in the same words.
  const shell::MissingFileMessage missing{u"Il file: %1 non esiste più!!!"_s.arg(path), kError};
  if (shell::ClassifyStoredPath(path) == shell::StoredPathKind::Missing) {
    forms::showMessage(missing.text, missing.caption);
    return;
  }
  // Only a document of the dialog's types goes to the desktop's viewer;
  // the stored-path check then keeps programs out whatever their name.
  if (!IsViewableDocument(path)) {
    forms::showMessage(u"Attenzione il file: %1 non è un'immagine o un documento pdf"_s.arg(path), kError);
    return;
  }
  shell::OpenStoredDocument(path, missing);
}

bool AddDocumentInstalment(archive::Query& document, const QString& type) {
  archive::Query& q = instalments();
  // Taken before the append, so a count of 2 makes the new instalment Numero 3.
  const int before = q.recordCount();
  q.setFilter(QString());
  q.append();
  q.fieldByName(u"Numero"_s).setValue(before + 1);
  q.fieldByName(u"Fattura_ID"_s).setValue(document.fieldByName(u"Id"_s).value());
  q.fieldByName(u"DataScadenza"_s).setValue(QDate::currentDate());
  q.fieldByName(u"Tipo"_s).setValue(type);
  q.fieldByName(u"Pagato"_s).setValue(false);
  for (const char16_t* f : {u"ModPagamento_Id", u"Banca_ID"})
    q.fieldByName(QString::fromUtf16(f)).setValue(document.fieldByName(QString::fromUtf16(f)).value());
  q.fieldByName(u"Fornitore_id"_s).setValue(document.fieldByName(u"Fornitore_ID"_s).value());
  q.fieldByName(u"Importo"_s).setValue(0);
  // The record opens on the row just begun, with "Annulla": only its save
  // stores it, and a window left without it leaves no row.
  shell::OpenWindow(shell::window::frmScadenziarioDettaglio_Aggiungi, shell::ShowMode::Modal);
  // A query still in Insert means the window was closed without saving. Any other state, or a
  // closed query, counts as stored.
  if (!q.active() || q.state() != archive::DataSetState::Insert) return true;
  q.cancel();
  return false;
}

void OpenDocumentInstalment() {
  if (instalments().recordCount() < 1) return;
  shell::OpenWindow(shell::window::frmScadenziarioDettaglio, shell::ShowMode::Modal);
}

void DeleteDocumentInstalment() {
  archive::Query& q = instalments();
  if (q.isEmpty()) return;
  // Asked before the transaction begins, so none is held open while the user makes up their mind.
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare il Record?"_s, u"Messaggio di avviso"_s)) return;
  // Read while the row is still there, since the cash-book rows are found by this Id.
  const int id = q.fieldByName(u"Id"_s).asInteger();
  archive::Connection& c = *form_DB->Connessione;
  // The instalment and its cash-book rows go together.
  archive::TransactionGuard guard(c);
  // Cash-book rows are touched only while the mirror option is on. They go before the instalment
  // they refer to.
  if (cashBookMirror()) c.execute(u"delete from finanzia where FatturaScadenze_Id = %1"_s.arg(id));
  core::DeleteRecord(q, u"ID"_s);
  guard.commit();
}

// Finanzia_id serves only as the sign that a row exists. The row itself is found by type and
// document Id, so the type passed must match the kind of document.
void OpenCashBookRow(archive::Query& document, const QString& type) {
  if (!cashBookMirror() || document.fieldByName(u"Finanzia_id"_s).asInteger() <= 0) return;
  archive::Query& cash = *form_DB->Table2;
  cash.close();
  cash.setSql(u"Select * from finanzia where Tipo='%1' and Fattura_Id = %2"_s.arg(type).arg(
      document.fieldByName(u"Id"_s).asInteger()));
  cash.open();
  shell::OpenWindow(shell::window::CassaDettaglio, shell::ShowMode::Modal);
}

// Pick mode is a shared flag that must be on only while the list is open. The pick is copied to a
// local before both flags are cleared, so `chosen` already runs outside pick mode. It runs before
// the closing BitBtn3Click because it relies on the current row of Table9.
void PickSupplier(const std::function<void()>& chosen) {
  contacts::SupplierPickMode = true;
  contacts::SupplierPicked = false;
  Fornitori->BitBtn3Click();
  form_DB->Table9->setFilter(u"Annullato = 0"_s);
  Fornitori->showModal();
  const bool picked = contacts::SupplierPicked;
  contacts::SupplierPickMode = false;
  contacts::SupplierPicked = false;
  if (picked) chosen();
  Fornitori->BitBtn3Click();
}

}  // namespace purchases
