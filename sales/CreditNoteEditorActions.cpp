// The handlers of the credit-note editor: totals, save, picks, tab guard,
// the credited invoice and the copy of its rows, rows and fee rows,
// instalments, print, cash-book entry and the buttons beside the lookups.
#include "sales/CreditNoteEditor.h"

#include "core/AtomicPost.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/InstalmentRows.h"
#include "core/HeaderTotals.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "sales/CreditNoteList.h"
#include "sales/CreditNotes.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentEditorBlocks.h"
#include "sales/DocumentLists.h"
#include "sales/DocumentTotals.h"
#include "sales/FeeRows.h"
#include "sales/FreightTerms.h"
#include "sales/Instalments.h"
#include "sales/Numbering.h"
#include "sales/RowAmounts.h"
#include "sales/RowEditors.h"
#include "masterdata/Launcher.h"
#include "masterdata/RecordPrint.h"

#include <QDate>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

archive::Connection& db() { return *form_DB->Connessione; }
archive::Query& rows() { return *form_DB->TableNCRighe; }

}  // namespace

void TfrmNotaCredito::editNote() {
  // Acts in browse state alone. A note already being edited, or a new one in insert state, stays
  // as it is, so the pending values and the insert are not disturbed.
  if (note().state() == archive::DataSetState::Browse) note().edit();
}

void TfrmNotaCredito::connectHandlers() {
  // The row editor is a separate window that does not know this one; through these two callbacks
  // its save asks about a sent note and brings the header totals up to date.
  frmModificaNotaCreditoRighe->recomputeTotals = [this] { SpeedButton10Click(); };
  frmModificaNotaCreditoRighe->confirmSave = [this] { return ConfirmChangeOfExported(note(), true, &rows()); };
  // Date, number and series decide the sequence together, so leaving one of the three boxes
  // repeats the check.
  for (forms::DbEdit* box : {DBEdit1, DBEdit2, DBEdit15})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CheckCreditNoteSequence(); });

  // The two picks that have consequences, customer and payment mode, get handlers of their own;
  // the bank is handed over without one.
  ConnectHeaderLookups(*this, note(), {customer.customer, payments.bank, payments.mode,
                                       [this] { DBLookupComboBox2Click(); }, [this] { DBLookupComboBox6Click(); },
                                       /*creditNote=*/true});
  forms::setKeyNavigation(payments.mode, false);

  forms::on(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  forms::on(btnImporta, &QPushButton::clicked, this, [this] { btnImportaClick(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
  forms::on(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton25Click(); });
  // A new note is stored first, because an instalment needs the key of a stored note. The edit and
  // remove buttons work on instalments already listed and skip that step.
  forms::on(payments.add, &QToolButton::clicked, this, [this] {
    if (storedNew() && InstalmentsStored(*this, noteId())) AddInstalment(note(), u"N"_s);
  });
  // Shared by the button and the double click on the grid, so both pass the same check.
  const auto edit = [this] {
    if (InstalmentsStored(*this, noteId())) EditInstalment();
  };
  forms::on(payments.edit, &QToolButton::clicked, this, edit);
  forms::on(payments.grid, &forms::DbGrid::dblClick, this, edit);
  forms::on(payments.remove, &QToolButton::clicked, this, [this] {
    if (InstalmentsStored(*this, noteId())) DeleteInstalment(note(), true, /*askEvenWhenEmpty=*/true);
  });
  forms::on(customer.search, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });

  DocumentSideButtons side = SideButtonsOf(customer, payments, transport);
  // Has to be set before the structure is handed over on the next line.
  side.termOpensAlways = true;
  ConnectDocumentSideButtons(this, note(), side);
}

void TfrmNotaCredito::SpeedButton10Click() {
  // The warning comes after the totals are stored, and is kept out of storeTotals because that
  // method also runs inside transactions, where no message may wait for the user.
  storeTotals();
  WarnTotalBelowPaid(note());
  modified = true;
}

void TfrmNotaCredito::storeTotals() {
  // The key of the current row is kept because posting and reading may move the cursor; with no
  // rows the variant stays null and nothing is located afterwards.
  const QVariant current = rows().isEmpty() ? QVariant() : rows().fieldByName(u"IDX"_s).value();
  // A row still being edited is posted first: the totals below are computed from what the archive
  // holds, not from the grid, and would otherwise miss it.
  if (rows().state() != archive::DataSetState::Browse) rows().post();
  const DocumentTotals totals = ComputeDocumentTotals(ReadCreditNoteRows(db(), noteId()));
  if (!current.isNull()) rows().locate(u"IDX"_s, current);
  // The totals and the instalments they make go in together, with those
  // the header's pending choices asked for; a refusal has told the user and
  // undoes the row's save around it too.
  const int id = noteId();
  // Taxable amount, VAT and total are written together with the instalments, in the callback. When
  // this returns false the Abort thrown below leaves the caller's work too, so a row deleted or
  // copied around it is not kept without its totals.
  if (!core::StoreHeaderTotals(note(), u"Id"_s, u"fattura"_s,
                               {{u"TotImponibile"_s, totals.taxable},
                                {u"TotImposta"_s, totals.vat},
                                {u"TotFattura"_s, totals.total}},
                               [id] { StoreAskedInstalments(db(), SalesKind::CreditNote, id, true); }))
    throw forms::Abort();
  // Reached only after a successful store: the pending requests have been carried out and must not
  // be applied a second time by the next save.
  core::AskedOfInstalmentsStored(db(), id);
}

void TfrmNotaCredito::CheckCreditNoteSequence() {
  // A note nobody has changed is not checked, nor one whose date or number is still blank; spaces
  // alone count as blank.
  if (!modified || BoxText(DBEdit1).trimmed().isEmpty() || BoxText(DBEdit2).trimmed().isEmpty()) return;
  // While the note is unstored the check also gets the number it was given at the start; a stored
  // note passes null.
  if (CheckDocumentSequence(note(), SalesKind::CreditNote, noteId(), unstoredNew() ? &givenNumber : nullptr))
    modified = true;
}

bool TfrmNotaCredito::checkRecord() {
  // The boxes checked below all lie on the first page, so that page is brought forward before
  // failCheck points at one of them.
  const auto fail = [this](QWidget* box, const QString& message) {
    PageControl1->setCurrentIndex(0);
    return failCheck(box, message);
  };
  // Checked in the order date, payment mode, number, customer, and the first one missing ends the
  // check: a note without date and customer is told about the date alone.
  if (BoxText(DBEdit1).isEmpty()) return fail(DBEdit1, u"Attenzione manca la data"_s);
  if (BoxText(payments.mode).isEmpty())
    return fail(payments.mode, u"Attenzione manca la Modalità di pagamento"_s);
  if (BoxText(DBEdit2).isEmpty()) return fail(DBEdit2, u"Attenzione manca il numero di nota credito"_s);
  if (BoxText(customer.customer).isEmpty()) return fail(customer.customer, u"Attenzione manca il Cliente"_s);
  // Answered No, the change stays in the editor, unsaved.
  if (modified && !ConfirmChangeOfExported(note(), true)) {
    // Returning false alone would not tell the rest of the form that the save was refused; the
    // flag does.
    saveFailed = true;
    // Left without saving: nothing of the header is pending.
    if (!isVisible()) modified = false;
    return false;
  }
  return true;
}

void TfrmNotaCredito::beforePost(archive::Query& q) {
  if (!modified) return;
  // Fields can be set only in edit or insert state, so a query still browsing is switched first.
  if (q.state() == archive::DataSetState::Browse) q.edit();
  // Credit notes are stored in the table fattura along with the invoices. FattNota true and Carico
  // false mark the row as a credit note; the list in Button3Click asks for FattNota false and so
  // leaves it out.
  q.fieldByName(u"FattNota"_s).setValue(true);
  q.fieldByName(u"Carico"_s).setValue(false);
}

bool TfrmNotaCredito::storeRecord() {
  // Tested before the changed flag: a new note has to be stored even when the user has typed
  // nothing, for instance because another page needs its key.
  if (unstoredNew()) return StoreNewSalesDocument(note(), SalesKind::CreditNote, givenNumber);
  // Nothing is posted while nothing changed.
  if (!modified) return true;
  return StoreNumberedDocument(note(), NumberedKind::CreditNote);
}

void TfrmNotaCredito::newRowStored() {
  // The callback is optional. By now the row is stored, so noteId gives the key it was saved
  // under.
  if (NewNoteStored) NewNoteStored(noteId());
}

void TfrmNotaCredito::showNewNote() {
  // Taken before the window opens, because the user may then overwrite the number, and the checks
  // and the first save need to know what was given.
  givenNumber = GivenNumberOf(note());
  PageControl1->setCurrentIndex(0);
  // Not marked as changed, so CheckCreditNoteSequence stays quiet until the user really edits
  // something.
  showForInsert(/*markModified=*/false);
}

void TfrmNotaCredito::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, such as restoring a minimised window. They
  // must not count as opening the note, or the choices made so far would be forgotten.
  if (!event->spontaneous()) {
    terms_.shown(note());
    // A window opened on the note starts with no choice of its own.
    core::ForgetAsked(noteId());
  }
  MasterRecordForm::showEvent(event);
}

void TfrmNotaCredito::hideEvent(QHideEvent* event) {
  // Minimising also hides the window, but spontaneously, and keeps the pending choices. Hiding it
  // from the program ends the editing session and drops them.
  if (!event->spontaneous()) core::ForgetAsked(noteId());
  MasterRecordForm::hideEvent(event);
}

void TfrmNotaCredito::leaveWithoutSaving() {
  // Otherwise a payment mode chosen and then abandoned could still rebuild the instalments at a
  // later save of the same note.
  core::ForgetAsked(noteId());
  MasterRecordForm::leaveWithoutSaving();
}

void TfrmNotaCredito::dropNewRecord() {
  // Pending input is cancelled first, so that the list's deletion starts from a query that is no
  // longer inserting or editing.
  if (note().state() != archive::DataSetState::Browse) note().cancel();
  frmGrigliaNoteCredito->deleteUnasked();
}

void TfrmNotaCredito::DBLookupComboBox6Click() {
  // Refused on a sent note, the pick asks nothing of the instalments and does not mark the note as
  // changed.
  if (!ConfirmPickOnExported(note(), true, {u"ModPagamento_Id"_s})) return;
  // Made by the note's save, with it; a new one's first save makes them.
  AskRebuildOfInstalments(note());
  modified = true;
  terms_.chosen(note());
}

void TfrmNotaCredito::DBLookupComboBox2Click() {
  if (!ConfirmPickOnExported(note(), true, {u"Cliente_ID"_s, u"Cliente"_s})) return;
  // The customer can bring payment terms along, so they are taken over before the rebuild is asked
  // for and settled after it. All of this stays in the editor until the save.
  TakeInvoicingCustomer(note(), terms_);
  AskRebuildOfInstalments(note());
  terms_.settle(note());
  editNote();
  modified = true;
}

void TfrmNotaCredito::SpeedButton34Click() {
  // A customer found through the list goes through the same handler as one picked in the lookup,
  // with the same question and the same terms.
  PickCustomerFromList([this] { DBLookupComboBox2Click(); });
}

void TfrmNotaCredito::PageControl1Change() {
  // Everything is shown first and hidden again below if the check fails, so content hidden by an
  // earlier refusal comes back once the note is complete.
  for (QWidget* w : tabContents) w->show();
  if (PageControl1->currentIndex() == 0) return;
  // One message at most, for the first thing missing in the order number, date, customer.
  QString message;
  if (BoxText(DBEdit2).isEmpty())
    message = u"Attenzione: è necessario salvare il numero di Nota Credito!!!"_s;
  else if (BoxText(DBEdit1).isEmpty())
    message = u"Attenzione: è necessario salvare la data di Nota Credito!!!"_s;
  else if (BoxText(customer.customer).isEmpty())
    message = u"Attenzione: è necessario salvare la Fattura di riferimento!!!"_s;
  if (!message.isEmpty()) forms::showMessage(message, u"Messaggio di Avviso!!"_s);
  // The other pages hang from the stored note: a new one is saved first.
  if (message.isEmpty() && storedNew()) return;
  // Two cases end here. A stored note with, say, its number blanked stays on the chosen page with
  // the content hidden. A new note that is incomplete or could not be saved is sent back to the
  // first page.
  for (QWidget* w : tabContents) w->hide();
  if (!unstoredNew()) return;
  // Changing the page from code would emit currentChanged and enter this handler again, showing
  // the content that was just hidden.
  const QSignalBlocker quiet(PageControl1);
  PageControl1->setCurrentIndex(0);
}

void TfrmNotaCredito::Button3Click() {
  if (BoxText(customer.customer).isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario scegliere il Cliente prima di poter proseguire"_s,
                       u"Messaggio di errore"_s);
    customer.customer->setFocus();
    return;
  }
  archive::Query& invoices = *form_DB->TableTrovaFattura;
  // The query is shared and may still be open from an earlier search; it is closed before its text
  // is replaced.
  invoices.close();
  // Limits the list to invoices of the chosen customer, leaving out credit notes and rows with
  // Carico set. The key is converted to a number before it is joined in, so nothing but digits
  // reaches the statement.
  invoices.setSql(u"SELECT ID, Data, Num as Numero, SerieFatturazione,TotFattura as TotaleFattura  FROM fattura "
                  u"WHERE FattNota=False AND Carico=false AND fattura.Cliente_ID ="_s +
                  QString::number(customer.customer->keyValue().toLongLong()) + u" order by Data, Num"_s);
  invoices.open();
  // Assumed cancelled until the picker says otherwise, so closing its window in any other way does
  // not take the row the cursor happens to rest on.
  InvoicePickerCancelled = true;
  frmTrovaFattura->showModal();
  if (!InvoicePickerCancelled && !invoices.isEmpty()) {
    // The invoice as the archive holds it now, not as the list read it.
    if (archive::FirstValue(db(), u"select Id from fattura where Id = ? and Carico = false and FattNota = false"_s,
                            {invoices.fieldByName(u"ID"_s).value()})
            .isNull()) {
      forms::showMessage(u"La fattura scelta non è più in archivio: un'altra postazione l'ha eliminata."_s,
                         u"Messaggio di errore"_s);
      return;
    }
    // The credited invoice is in the file: a note already sent is asked
    // about before the pick is stored.
    if (!ConfirmWriteOnExported(note(), true)) return;
    editNote();
    // Number, date and series are copied into the note beside the key, so the header and the
    // import of rows read them from the note without opening the invoice again.
    note().fieldByName(u"NCFattNumRif"_s).setValue(invoices.fieldByName(u"Numero"_s).value());
    note().fieldByName(u"NCFattDataRif"_s).setValue(invoices.fieldByName(u"Data"_s).value());
    note().fieldByName(u"NCFattIDRif"_s).setValue(invoices.fieldByName(u"ID"_s).value());
    note().fieldByName(u"NCFatSerieRif"_s).setValue(invoices.fieldByName(u"SerieFatturazione"_s).value());
    // A new note not stored yet takes it with its own save.
    if (!unstoredNew()) StoreNumberedDocument(note(), NumberedKind::CreditNote);
  }
  modified = true;
}

void TfrmNotaCredito::btnImportaClick() {
  // Tests the key and not the number shown, since the key is what the rows are copied by.
  if (note().fieldByName(u"NCFattIDRif"_s).isNull()) {
    forms::showMessage(u"Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe"_s,
                       u"Messaggio di errore"_s);
    return;
  }
  // The copied rows need a stored note to belong to, and the question has to be answered here,
  // before the transaction opens.
  if (!storedNew() || !ConfirmWriteOnExported(note(), true)) return;
  CreditedInvoice invoice;
  invoice.noteId = noteId();
  invoice.noteDate = note().fieldByName(u"Data"_s).asDateTime().date();
  invoice.invoiceId = note().fieldByName(u"NCFattIDRif"_s).asInteger();
  invoice.number = note().fieldByName(u"NCFattNumRif"_s).value();
  invoice.series = note().fieldByName(u"NCFatSerieRif"_s).asString();
  invoice.date = note().fieldByName(u"NCFattDataRif"_s).value();
  // A row still being edited is posted before its key is noted, so that a row just added has been
  // stored and can be located again.
  if (rows().state() != archive::DataSetState::Browse) rows().post();
  const QVariant current = rows().isEmpty() ? QVariant() : rows().fieldByName(u"IDX"_s).value();
  // Declared outside the work so that the count is still known after the transaction, when the
  // message is chosen.
  int copied = 0;
  // The copy and the totals it gives are stored together or not at all; a
  // note another workstation deleted is told and its window closed.
  // No question waits inside the transaction, and the rows shown after it
  // are those the archive holds, whether it was stored or given up.
  const auto showStoredRows = [&] {
    rows().requery();
    if (!current.isNull()) rows().locate(u"IDX"_s, current);
  };
  bool done = false;
  try {
    done = core::RunOnRecord(note(), [&] {
      archive::TransactionGuard guard(db());
      copied = CopyInvoiceRows(db(), invoice, ReadCreditNoteAccounts(db()));
      // Must follow the copy, since the totals are read from the archive on the same connection.
      // Its Abort leaves this block before the commit, and the copied rows are given up with it.
      storeTotals();
      guard.commit();
    });
  } catch (...) {
    // The grid is brought back to the stored rows before the error goes on to whoever handles it.
    showStoredRows();
    throw;
  }
  // The note was gone and the user has been told; there is nothing left to show or to mark as
  // changed.
  if (!done) return;
  showStoredRows();
  WarnTotalBelowPaid(note());
  modified = true;
  // An invoice without rows is not an error for the transaction, which has been committed with the
  // totals; it just gets its own message in place of the confirmation.
  if (copied == 0) {
    forms::showMessage(u"Nessuna riga importata: la fattura scelta non ha righe."_s, u"Messaggio di errore"_s);
    return;
  }
  forms::showMessage(u"Importazione avvenuta con successo !"_s, u"Messaggio di Conferma"_s);
  modified = true;
}

void TfrmNotaCredito::spdInserisciDettClick() {
  archive::Query& r = rows();
  if (!frmModificaNotaCreditoRighe->confirmNewRow()) return;
  // Counted before the append, which may change the count. With 4 rows listed the new one gets
  // number 5 if the option is on, and 1 if it is off.
  const int listed = r.recordCount();
  r.append();
  // If the note has no valid date, the row takes today's instead.
  const QDate date = note().fieldByName(u"Data"_s).asDateTime().date();
  const double vat = core::CurrentOption(u"AliquotaIva"_s).toDouble();
  const auto set = [&r](const QString& field, const QVariant& value) { r.fieldByName(field).setValue(value); };
  set(u"NotaCredito_ID"_s, noteId());
  set(u"Data"_s, QDateTime(date.isValid() ? date : QDate::currentDate(), QTime(0, 0)));
  set(u"NumeroRiga"_s, core::CurrentOption(u"IncrementaNumeroRigaArticoli"_s).toBool() ? listed + 1 : 1);
  set(u"ContabilitaConti_ID"_s, core::CurrentOption(u"conto_ID_Predefinito_su_NoteCreditoVendita_Generale"_s));
  set(u"Descrizione"_s, u"Articolo da inserire"_s);
  set(u"Storico"_s, false);
  set(u"ValoreUnitario"_s, 1);
  set(u"TotaleImponibile"_s, 1);
  set(u"Sconto"_s, 0);
  set(u"AliquotaIva"_s, vat);
  set(u"Iva_Id"_s, core::CurrentOption(u"Iva_Id"_s));
  set(u"Um"_s, 1);
  set(u"TipoRiga"_s, u"A"_s);
  // The total of one unit at 1 with the row's own VAT rate.
  set(u"ValoreTotale"_s, RowTotal({1, 1, 0, vat}));
  // The row is appended but not posted here; it becomes part of the note when the row editor saves
  // it.
  frmModificaNotaCreditoRighe->showNewRow();
}

void TfrmNotaCredito::spdAvantiDettClick() { frmModificaNotaCreditoRighe->showRow(); }

void TfrmNotaCredito::spdEliminaDettClick() {
  if (rows().isEmpty() || !forms::askYesNo(u"Sei sicuro di voler eliminare il record ?"_s, u"Messaggio di avviso"_s))
    return;
  // The rows query is passed along because here the change concerns a row and not the header
  // alone.
  if (!ConfirmChangeOfExported(note(), true, &rows())) return;
  // Deletion and totals form one operation, in this order: computed before the deletion, the
  // totals would still include the row.
  core::RunRowOperation(note(), u"Id"_s, rows(), u"IDX"_s, [this] {
    core::DeleteRecord(rows(), u"IDX"_s);
    storeTotals();
  });
  // Told after the operation has ended, so no message waits while it is open.
  WarnTotalBelowPaid(note());
  modified = true;
}

void TfrmNotaCredito::addFeeRow(bool transport) {
  if (!frmModificaNotaCreditoRighe->confirmNewRow()) return;
  // Same helper as for invoice rows; the document kind tells it that the row belongs to a credit
  // note, and the fee row takes the note's date.
  AppendFeeRow(rows(), {transport ? FeeKind::Transport : FeeKind::Collection, FeeDocument::CreditNote, noteId(),
                        note().fieldByName(u"Data"_s).asDateTime().date()});
  frmModificaNotaCreditoRighe->showNewRow();
}

void TfrmNotaCredito::SpeedButton21Click() { addFeeRow(true); }
void TfrmNotaCredito::SpeedButton25Click() { addFeeRow(false); }

void TfrmNotaCredito::spdStampaClick() {
  // Storing is the last test, so a closed or empty query ends here without starting a save.
  if (!note().active() || note().isEmpty() || !storedNew()) return;
  // The print stores a pending change first: on a sent note, after the question.
  PrintRecord(*this, 4, PrintHandoff, [this] {
    // Joined with &&, so after a No nothing is stored and the callback returns false.
    return ConfirmChangeOfExported(note(), true) && StoreNumberedDocument(note(), NumberedKind::CreditNote);
  });
}

void TfrmNotaCredito::spdPrimaNotaClick() { ShowCashBookEntry(note(), u"2"_s); }

void TfrmNotaCredito::spdEsportaXmlClick() {
  // The export needs a stored note; if the save fails or is refused, nothing is opened.
  if (!storedNew()) return;
  // An export function that has been set takes over and receives the editor; with none set, the
  // export window is opened as a modal one.
  if (CreditNoteElectronicExport)
    CreditNoteElectronicExport(*this);
  else
    shell::OpenWindow(shell::window::frmEsportaFatturaElettronica, shell::ShowMode::Modal);
}

}  // namespace sales
