/*
 * Loads, adds, edits and deletes the order references and attachments of a sales document, each
 * kind in its own shared query with its own record form. A Load function fills the query for one
 * document, and the edit and delete functions then act on its current row. Adding appends a row
 * that stays pending until the form saves it; when the form returns with the row still pending, it
 * is cancelled. Adds, deletes and edits of existing rows pass through
 * ConfirmChangeOfExportedDocument, the edits by way of the forms' checkRecord.
 */
#include "sales/DocumentAnnexes.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentEditing.h"

#include <QFileInfo>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// The filter is dropped as well as the SQL replaced, since one left from the previous document
// would go on hiding rows of the new one.
void loadRows(archive::Query& q, const QString& sql) {
  q.setFilter(QString());
  q.close();
  q.setSql(sql);
  q.open();
}

// Before the record form stores a change of its row (the document by
// `documentField`) that the document's file carries: asked when the
// document is marked exported. A row just added was asked about at its
// add; the note is not in the file. No: the user may leave without saving.
bool annexChangeConfirmed(MasterRecordForm& form, const QString& documentField) {
  archive::Query& row = form.query();
  // Three cases need no question: nothing was modified, the cancel button is showing because the
  // row is a new one, or the query is not in an edit.
  if (!form.modified || !form.spdAnnulla->isHidden() || row.state() == archive::DataSetState::Browse) return true;
  bool carried = false;
  // Looks for at least one writable field, other than Note, whose value changed. Editing only Note
  // leaves carried false and saves without a question; changing CodiceCig as well sets it and
  // leads to the question.
  for (int i = 0; i < row.fieldCount(); ++i)
    if (const archive::Field f = row.field(i);
        !f.readOnly() && f.isChanged() && f.name().compare(u"Note"_s, Qt::CaseInsensitive) != 0)
      carried = true;
  if (!carried || ConfirmChangeOfExportedDocument(*row.connection(), row.fieldByName(documentField).asInteger()))
    return true;
  // The refusal is recorded as a failed save before the user is offered to leave, and the false
  // result makes checkRecord fail, so the change is not stored.
  form.saveFailed = true;
  core::OfferToLeaveWithoutSaving(row);
  return false;
}

}  // namespace

TfrmModificaOrdiniClienti::TfrmModificaOrdiniClienti() : MasterRecordForm(form_DB->TableOrdiniClienti, u"ID"_s) {
  setObjectName(u"frmModificaOrdiniClienti"_s);
  setCaption(u"Ordini Clienti"_s);
  setHelpContext(11400);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  forms::Builder ui(this, form_DB->SourceOrdiniClienti);
  declareToolBar(ui);
  DBEdit1 = ui.edit("DBEdit1", "Numero", "Numero");
  DBEdit2 = ui.edit("DBEdit2", "Data", "Data");
  DBEdit3 = ui.edit("DBEdit3", "Codice Cig", "CodiceCig");
  DBEdit4 = ui.edit("DBEdit4", "Codice Cup", "CodiceCup");
  DBEdit5 = ui.edit("DBEdit5", "Codice Commessa Convenzione", "CodiceCommessaConvenzione");
  DBEdit6 = ui.edit("DBEdit6", "Note", "Note");
  ui.stretch();
  // Number and date must be filled; the other four boxes may stay empty.
  setRequired({{DBEdit1, u"E' necessario salvare il numero di Ordine!!!"_s},
               {DBEdit2, u"E' necessario salvare la data di Ordine!!!"_s}},
              u"Messaggio di Avviso!!"_s);
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6});
}

TfrmModifica_Fattura_Allegati::TfrmModifica_Fattura_Allegati()
    : MasterRecordForm(form_DB->TableFatturaAllegati, u"ID"_s) {
  setObjectName(u"frmModifica_Fattura_Allegati"_s);
  setCaption(u"Allegati"_s);
  setHelpContext(500);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  forms::Builder ui(this, form_DB->SourceFatturaAllegati);
  declareToolBar(ui);
  DBEdit1 = ui.edit("DBEdit1", "Nome allegato", "NomeAttachment");
  DBEdit2 = ui.edit("DBEdit2", "Algoritmo compressione", "AlgoritmoCompressione");
  DBEdit3 = ui.edit("DBEdit3", "Formato", "FormatoAttachment");
  DBEdit4 = ui.edit("DBEdit4", "Descrizione", "DescrizioneAttachment");
  auto path = ui.row();
  DBEdit5 = path.edit("DBEdit5", "Percorso", "PercorsoCompleto");
  Cerca = path.add<QToolButton>(u"Cerca"_s, QString());
  Cerca->setText(u"Cerca"_s);
  Cerca->setToolTip(u"Cerca"_s);
  // Clicking the button does not take the keyboard focus away from the box being edited.
  Cerca->setFocusPolicy(Qt::NoFocus);
  ui.stretch();
  setRequired({{DBEdit1, u"Attenzione manca il nome dell'allegato"_s},
               {DBEdit5, u"Attenzione manca il Percorso dell'allegato"_s}});
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5});
  forms::on(Cerca, &QToolButton::clicked, this, [this] { CercaClick(); });
}

void TfrmModifica_Fattura_Allegati::CercaClick() {
  const QString file = forms::openFileDialog(u"Tutti i file|*.*"_s);
  if (file.isEmpty()) return;
  archive::Query& q = query();
  // A field can be written only while the row is being edited or inserted. A new row is already in
  // Insert, so only a browsed one is switched to editing.
  if (q.state() == archive::DataSetState::Browse) q.edit();
  q.fieldByName(u"PercorsoCompleto"_s).setAsString(file);
  // The path is written to the field, not typed into the box, so the change is flagged here;
  // annexChangeConfirmed skips its question when the flag is not set.
  modified = true;
}

bool TfrmModifica_Fattura_Allegati::checkRecord() {
  // The checks run from cheap to intrusive: required boxes, then the file on disk, and last the
  // question about an exported document, so the user is not asked about a record that would be
  // refused anyway.
  if (!MasterRecordForm::checkRecord()) return false;
  // A folder is no file to attach.
  if (!QFileInfo(DBEdit5->text()).isFile())
    return failCheck(DBEdit5, u"Attenzione il File non risulta esistere nel percorso definito !"_s);
  return annexChangeConfirmed(*this, u"Fattura_Id"_s);
}

bool TfrmModificaOrdiniClienti::checkRecord() {
  // The question comes only after the required boxes have passed.
  return MasterRecordForm::checkRecord() && annexChangeConfirmed(*this, u"Fattura_ID"_s);
}

namespace {

// A new annex appended, unstored: only its form's save stores it, and a
// form closed without saving leaves nothing pending.
void showNewAnnex(MasterRecordForm& form, archive::Query& q) {
  form.showForInsert();
  // A saved row has left the Insert state and is not touched; a row still in Insert was abandoned.
  // The active test comes first because the query may have been closed meanwhile.
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
}

}  // namespace

void LoadOrderReferences(int invoiceId) {
  loadRows(*form_DB->TableOrdiniClienti,
           u"select * from OrdiniClienti where Fattura_ID = "_s + QString::number(invoiceId) + u" order by Data"_s);
}

void LoadAttachments(int documentId) {
  loadRows(*form_DB->TableFatturaAllegati, u"select * from Fattura_Allegati where Fattura_Id = "_s +
                                               QString::number(documentId) + u" order by NomeAttachment"_s);
}

void AddOrderReference(int invoiceId, const QDate& invoiceDate) {
  // Asked before the append, so a refusal leaves the query as it was. The invoice id comes from
  // the caller because the list may have no row to read it from.
  if (!ConfirmChangeOfExportedDocument(*form_DB->Connessione, invoiceId)) return;
  archive::Query& q = *form_DB->TableOrdiniClienti;
  q.append();
  // The form has no box for the invoice, so the link has to be set here.
  q.fieldByName(u"Fattura_ID"_s).setAsInteger(invoiceId);
  q.fieldByName(u"Data"_s).setAsDateTime(QDateTime(invoiceDate.isValid() ? invoiceDate : QDate::currentDate(), QTime(0, 0)));
  showNewAnnex(*frmModificaOrdiniClienti, q);
}

void EditOrderReference() {
  if (form_DB->TableOrdiniClienti->isEmpty()) return;
  // Clears the flag that annexChangeConfirmed tests first, so a value left from an earlier use of
  // the shared form does not count as a change of this row.
  frmModificaOrdiniClienti->modified = false;
  frmModificaOrdiniClienti->showForEdit();
}

void DeleteOrderReference() {
  archive::Query& q = *form_DB->TableOrdiniClienti;
  if (q.isEmpty()) return;
  // The second question appears only after a yes to the first, and either refusal keeps the row.
  // The invoice is taken from the row itself.
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare il record ?"_s, u"Messaggio di avviso"_s) ||
      !ConfirmChangeOfExportedDocument(*q.connection(), q.fieldByName(u"Fattura_ID"_s).asInteger()))
    return;
  core::DeleteRecord(q, u"ID"_s);
}

void AddAttachment(int documentId) {
  if (!ConfirmChangeOfExportedDocument(*form_DB->Connessione, documentId)) return;
  archive::Query& q = *form_DB->TableFatturaAllegati;
  q.append();
  // As with order references, the owning document has no box on the form and must be set before it
  // is shown.
  q.fieldByName(u"Fattura_Id"_s).setAsInteger(documentId);
  showNewAnnex(*frmModifica_Fattura_Allegati, q);
}

void EditAttachment() {
  if (form_DB->TableFatturaAllegati->isEmpty()) return;
  frmModifica_Fattura_Allegati->showForEdit();
}

void DeleteAttachment() {
  archive::Query& q = *form_DB->TableFatturaAllegati;
  if (q.isEmpty()) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare il Record dell'Allegato ?"_s, u"Messaggio di avviso"_s) ||
      !ConfirmChangeOfExportedDocument(*q.connection(), q.fieldByName(u"Fattura_Id"_s).asInteger()))
    return;
  // Reached only with a current row and both confirmations given; it deletes the record by its ID
  // and does not touch the file that PercorsoCompleto names.
  core::DeleteRecord(q, u"ID"_s);
}

}  // namespace sales
