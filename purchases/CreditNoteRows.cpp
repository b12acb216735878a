// The credit-note editor's rows tab: the grid of the note's rows, a new
// row, the row editor, the deletion and the sort; the totals, the credited
// invoice picked from the supplier's purchase invoices and the copy of its
// rows.
#include "core/AtomicPost.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNoteRowEditor.h"
#include "purchases/CreditNotes.h"
#include "masterdata/Launcher.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

// Both helpers reach through the data module at each call, so the functions below share their
// cursor, state and pending edits with the grid and the row editor.
archive::Query& note() { return *form_DB->TableNotaCreditoFornitore; }
archive::Query& rows() { return *form_DB->TableNotaCreditoRigheFornitori; }
const QString kError = u"Messaggio di errore"_s;
const QString kAccount = u"conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale"_s;

// A null field gives an invalid QDate. For the registration date, ImportInvoiceRows then writes a
// null Data on the copied rows.
QDate dateOf(const archive::Field& f) { return f.isNull() ? QDate() : f.asDateTime().date(); }

}  // namespace

void TfrmNotaCreditoFornitore::declareRows(forms::Builder& page) {
  auto group = page.group("GroupBox2", "Righe");
  GroupBox2 = group.parentWidget();
  auto bar = group.toolBar("ToolBar2");
  spdEliminaDett = bar.button("spdEliminaDett", "Elimina", "Elimina il record corrente ");
  spdInserisciDett = bar.button("spdInserisciDett", "Aggiungi", "Inserisce un nuovo Record");
  spdAvantiDett = bar.button("spdAvantiDett", "Modifica", "Sava le modifiche effettuate");
  DBGrid1 = group.grid("DBGrid1", form_DB->SourceNotaCreditoRigheFornitori,
                       {{u"um"_s, 53, u"Quantita"_s},
                        {u"Codice"_s, 80, {}},
                        {u"Descrizione"_s, 337, u"Articolo"_s},
                        {u"ValoreUnitario"_s, 90, u"Valore Unitario"_s},
                        {u"AliquotaIva"_s, 40, u"Iva"_s},
                        {u"Sconto"_s, 44, {}},
                        {u"ValoreTotale"_s, 100, u"Totale"_s},
                        {u"Note"_s, 100, {}}});
  core::AttachGridLayoutMenu(*DBGrid1, u"frmNotaCreditoFornitore_DBGrid1"_s, *form_DB->TableGriglie,
                             core::ComputerName, {u"PopupMenu2"_s, false});
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

// The IDX of the current row is taken before the recalculation and looked up again after it, so
// the user's place in the grid is kept even if the cursor moves. 0 stands for an empty grid. The
// place is restored whether or not the totals were stored.
void TfrmNotaCreditoFornitore::SpeedButton8Click() {
  const int current = rows().isEmpty() ? 0 : rows().fieldByName(u"IDX"_s).asInteger();
  RecalcSupplierCreditNoteTotals();
  if (current > 0) rows().locate(u"IDX"_s, current);
}

// Begins a row in the shared query, fills its defaults and hands it to the row editor. Nothing is
// posted here: the row is still pending when showNewRow is called.
void TfrmNotaCreditoFornitore::spdInserisciDettClick() {
  archive::Query& q = rows();
  // Counted before the append, so the blank row cannot count itself: with 3 rows present the new
  // one gets NumeroRiga 4.
  const int before = q.recordCount();
  q.append();
  q.fieldByName(u"NumeroRiga"_s).setValue(before + 1);
  q.fieldByName(u"NotaCredito_ID"_s).setValue(noteId());
  const archive::Field& date = note().fieldByName(u"Data"_s);
  // A note that has no date yet gives its row today's date.
  q.fieldByName(u"Data"_s).setValue(date.isNull() ? QVariant(QDate::currentDate()) : date.value());
  q.fieldByName(u"Descrizione"_s).setValue(u"Articolo da inserire"_s);
  q.fieldByName(u"Storico"_s).setValue(false);
  // Um holds the quantity. One unit at a price of 1 with no discount gives the taxable amount of 1
  // set here.
  for (const char16_t* f : {u"ValoreUnitario", u"TotaleImponibile", u"ValoreTotale", u"Um"})
    q.fieldByName(QString::fromUtf16(f)).setValue(1);
  q.fieldByName(u"Sconto"_s).setValue(0);
  q.fieldByName(u"AliquotaIva"_s).setValue(core::CurrentOption(u"AliquotaIva"_s));
  q.fieldByName(u"Iva_Id"_s).setValue(core::CurrentOption(u"Iva_ID"_s));
  q.fieldByName(u"TipoRiga"_s).setValue(u"A"_s);
  q.fieldByName(u"ContabilitaConti_ID"_s).setValue(core::CurrentOption(kAccount));
  frmModificaNotaCreditoFornitoreRighe->showNewRow();
}

void TfrmNotaCreditoFornitore::spdAvantiDettClick() { frmModificaNotaCreditoFornitoreRighe->showRow(); }

void TfrmNotaCreditoFornitore::spdEliminaDettClick() {
  archive::Query& q = rows();
  if (q.isEmpty()) return;
  // While CancellingInsert is set the question is skipped, because the test stops at its first
  // half. Otherwise anything but Yes leaves the row alone.
  if (!core::CancellingInsert &&
      !forms::askYesNo(u"Sei sicuro di voler eliminare il record ?"_s, u"Messaggio di avviso"_s))
    return;
  // A pending edit or insert is dropped first, so the deletion starts from a query in Browse
  // state.
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  // The deletion and the new totals form one operation. A recalculation that returns false is
  // turned into an Abort, so the operation ends by exception and not as a completed deletion.
  core::RunRowOperation(note(), u"Id"_s, q, u"IDX"_s, [&] {
    core::DeleteRecord(q, u"IDX"_s);
    // Read after the deletion, so it names the row the cursor landed on and not the one removed.
    // It is 0 when the last row went, and then there is nothing to look up.
    const int current = q.isEmpty() ? 0 : q.fieldByName(u"IDX"_s).asInteger();
    if (!RecalcSupplierCreditNoteTotals()) throw forms::Abort();
    if (current > 0) q.locate(u"IDX"_s, current);
  });
}

// A click on the Descrizione column, titled Articolo, leaves the order as it is. The others sort
// on the field name, which can differ from the title shown: Quantita sorts on Um.
void TfrmNotaCreditoFornitore::DBGrid1TitleClick(int column) {
  const QString field = DBGrid1->column(column).fieldName;
  if (field.compare(u"Descrizione"_s, Qt::CaseInsensitive) == 0) return;
  forms::applyTitleClickSort(rows(), field);
}

// Lets the user pick the invoice this note credits and copies its number, date and Id to the note.
// The search is limited to one supplier, so the supplier has to be chosen first.
void TfrmNotaCreditoFornitore::Button1Click() {
  if (DBLookupComboBox2->currentText().isEmpty()) {
    forms::showMessage(u"Attenzione E' necessario scegliere il Fornitore prima di poter proseguire"_s, kError);
    DBLookupComboBox2->setFocus();
    return;
  }
  archive::Query& invoices = *form_DB->TableCercaFattureAcquisto;
  invoices.close();
  // The supplier's key passes through toInt before it is joined to the text, so only a number can
  // enter the statement. The two flags keep credit notes out of the list.
  invoices.setSql(
      u"SELECT fattura.ID, fattura.DataRegistrazione, fattura.ProgressivoCarico, fattura.Data, fattura.NumeroCarico, "
      "fattura.Fornitore FROM fattura WHERE FattNota=False AND Carico=True AND fattura.Fornitore_ID ="_s +
      QString::number(DBLookupComboBox2->keyValue().toInt()) +
      u" ORDER BY fattura.DataRegistrazione DESC,fattura.ProgressivoCarico"_s);
  invoices.open();
  // The window is modal: the lines after it run once it has closed, and the picked invoice is then
  // the current row of this same query.
  shell::OpenWindow(shell::window::frmTrovaFatturaAcquisto, shell::ShowMode::Modal);
  if (!core::PurchaseInvoicePickCancelled && !invoices.isEmpty()) {
    // The invoice as the archive holds it now, not as the list read it.
    if (!InvoiceIsStored(*form_DB->Connessione, invoices.fieldByName(u"ID"_s).asInteger())) {
      forms::showMessage(u"La fattura scelta non è più in archivio: un'altra postazione l'ha eliminata."_s, kError);
      return;
    }
    // A note already being edited or inserted stays in that state, which keeps what the user has
    // typed so far.
    if (note().state() == archive::DataSetState::Browse) note().edit();
    note().fieldByName(u"NCFattNumRifCarico"_s).setValue(invoices.fieldByName(u"NumeroCarico"_s).value());
    note().fieldByName(u"NCFattDataRif"_s).setValue(invoices.fieldByName(u"Data"_s).value());
    // This Id is what btnImportaClick later requires and copies from. The number and date go into
    // the text of each copied row.
    note().fieldByName(u"NCFattIDRif"_s).setValue(invoices.fieldByName(u"ID"_s).value());
    // A new note not stored yet takes it with its own save.
    if (!unstoredNew()) storeDocument(PurchaseKind::CreditNote);
  }
  changed = true;
}

void TfrmNotaCreditoFornitore::btnImportaClick() {
  if (note().fieldByName(u"NCFattIDRif"_s).isNull()) {
    forms::showMessage(u"Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe"_s,
                       kError);
    return;
  }
  // ImportInvoiceRows looks the note up in the archive by its Id and refuses one it does not find,
  // so the import goes on only when storedNew() answers true.
  if (!storedNew()) return;
  CreditedInvoice invoice;
  invoice.id = note().fieldByName(u"NCFattIDRif"_s).asInteger();
  invoice.number = note().fieldByName(u"NCFattNumRifCarico"_s).asString();
  invoice.date = dateOf(note().fieldByName(u"NCFattDataRif"_s));
  // Both results are declared outside the block because they are read after the guard has gone and
  // the transaction is over.
  bool stored = false;
  int added = 0;
  {
    // The copy and the totals it gives are stored together or not at all.
    archive::TransactionGuard guard(*form_DB->Connessione);
    added = ImportInvoiceRows(*form_DB->Connessione, noteId(), invoice,
                              dateOf(note().fieldByName(u"DataRegistrazione"_s)), core::CurrentOption(kAccount));
    stored = RecalcSupplierCreditNoteTotals();
    // ImportInvoiceRows commits a guard of its own, but this outer one decides: without this
    // commit the copied rows are given up along with the totals.
    if (stored) guard.commit();
  }
  // The rows were written by separate commands and not through the grid's query, so it has to be
  // read again. This is done after a failure too, and the grid then shows what the archive really
  // holds.
  rows().requery();
  if (!stored) return;
  // The transaction is already committed here. For an invoice with no rows, those copied from it
  // earlier are gone and the totals have been recomputed without them.
  if (added == 0) {
    forms::showMessage(u"Nessuna riga importata: la fattura scelta non ha righe."_s, kError);
    return;
  }
  forms::showMessage(u"Importazione avvenuta con successo !"_s, u"Messaggio di Conferma"_s);
  changed = true;
}

}  // namespace purchases
