/*
 * Shows the purchase invoices, narrows them as the user types and passes the current one to the
 * editor. Both ways into the editor first call btnRequeryClick, which points the shared row and
 * instalment queries at the invoice, because the editor reads those queries and does not load them
 * itself. A new invoice is appended here with its starting values but left unposted, so storing it
 * is up to the editor. Deletion goes through the base class, which receives the question and the
 * deleting function.
 */
#include "purchases/PurchaseInvoiceList.h"

#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Controls.h"
#include "purchases/Instalments.h"
#include "purchases/PurchaseDocuments.h"
#include "purchases/PurchaseInvoice.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "masterdata/MasterList.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

archive::Query& invoices() { return *form_DB->TableMovimentiCaricoTestata; }
archive::Query& options() { return *form_DB->TableOpzioni; }

// Opens only a closed query; one already open keeps its cursor position and filter.
void openIfClosed(archive::Query& q) {
  if (!q.active()) q.open();
}

}  // namespace

TfrmGrigliaCarico::TfrmGrigliaCarico() : PurchaseListForm(form_DB->TableMovimentiCaricoTestata) {
  setObjectName(u"frmGrigliaCarico"_s);
  setCaption(u"Fatture di Acquisto"_s);
  setHelpContext(6500);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(900, 600);

  forms::Builder ui(this, form_DB->SourceMovimentiCaricoTestata);
  declareToolBar(ui);
  auto filter = declareFilters(ui);
  auto boxes = filter.row();
  Edit1 = boxes.lineEdit("Edit1", "Fornitore");
  Edit2 = boxes.lineEdit("Edit2", "Numero");
  maskDaData = boxes.dateEdit("maskDaData", "Dalla Data");
  maskAData = boxes.dateEdit("maskAData", "alla Data");
  DBGrid1 = ui.grid("DBGrid1", {{u"Fornitore"_s, 300, {}},
                                {u"DataRegistrazione"_s, 100, u"Data Reg."_s},
                                {u"ProgressivoCarico"_s, 100, u"N° Progressivo"_s},
                                {u"NumeroCarico"_s, 100, u"Numero"_s},
                                {u"Data"_s, 90, {}},
                                {u"TotFattura"_s, 90, u"Totale"_s}});
  core::AttachGridLayoutMenu(*DBGrid1, u"frmGrigliaCarico_Griglia"_s, *form_DB->TableGriglie, core::ComputerName);

  // Each of the four boxes rebuilds the complete filter from all of them, so the order in which
  // they are filled does not matter. Clearing a box from code also raises textChanged and
  // refilters the list.
  for (QLineEdit* box : {Edit1, Edit2, static_cast<QLineEdit*>(maskDaData), static_cast<QLineEdit*>(maskAData)})
    forms::on(box, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // Esc in a date box empties it and goes back to the supplier box.
  for (forms::MaskEdit* date : {maskDaData, maskAData})
    forms::on(date, &forms::MaskEdit::escapePressed, this, [this, date] {
      // Emptying the box fires textChanged, so the list is refiltered without a separate call.
      date->clear();
      Edit1->setFocus();
    });
  connectGrid();
}

// The form can be shown before the archive is connected; in that case the queries are left closed.
void TfrmGrigliaCarico::FormShow() {
  if (form_DB->Connessione->connected()) {
    openIfClosed(invoices());
    openIfClosed(options());
  }
}

void TfrmGrigliaCarico::Edit1Change() {
  // The arguments run number, from date, to date, supplier, which differs from the order of the
  // boxes on screen. All four are plain text, so a swap would compile without any warning.
  ApplyListFilter(invoices(), PurchaseInvoiceFilter(Edit2->text(), maskDaData->text(), maskAData->text(), Edit1->text()));
}

// An empty list has no Id to read and passes 0, which leaves the rows and instalments of no
// invoice loaded.
void TfrmGrigliaCarico::btnRequeryClick() {
  OpenPurchaseInvoiceRows(invoices().isEmpty() ? 0 : invoices().fieldByName(u"Id"_s).asInteger());
}

// Points both shared queries at one invoice. Each is closed before its SELECT is replaced and then
// reopened. Both have to change together, or the editor would show the rows of one invoice beside
// the instalments of another.
void OpenPurchaseInvoiceRows(int id) {
  archive::Query& rows = *form_DB->TableMovimentiCarico;
  rows.setFilter(QString());
  rows.close();
  rows.setSql(u"select * from Movimenti where Fattura_ID = %1 order by NumeroRiga"_s.arg(id));
  rows.open();
  archive::Query& instalments = *form_DB->TableFatturaScadenze;
  // The editor's FormActivate leaves a filter such as "Fattura_ID = 42" on this query. If it
  // stayed, opening invoice 43 would load its instalments and then hide them all.
  instalments.setFilter(QString());
  instalments.close();
  instalments.setSql(u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero"_s.arg(id));
  instalments.open();
}

// Starts a new invoice. The boxes are emptied before the append because each clear can run
// Edit1Change and refilter the query, which must not happen with an unposted row in it. The filter
// is then removed outright, so that the new row cannot be excluded by it.
void TfrmGrigliaCarico::spdInserisciClick() {
  for (QLineEdit* box : {Edit1, Edit2, static_cast<QLineEdit*>(maskAData), static_cast<QLineEdit*>(maskDaData)})
    box->clear();
  archive::Query& q = invoices();
  q.setFilter(QString());
  q.append();
  q.fieldByName(u"Num"_s).setValue(1);
  q.fieldByName(u"Storico"_s).setValue(false);
  q.fieldByName(u"Carico"_s).setValue(true);
  q.fieldByName(u"FattNota"_s).setValue(false);
  q.fieldByName(u"Data"_s).setValue(QDate::currentDate());
  q.fieldByName(u"DataRegistrazione"_s).setValue(QDate::currentDate());
  q.fieldByName(u"Banca_ID"_s).setValue(core::CurrentOption(u"Bank_ID"_s));
  q.fieldByName(u"ModPagamento_Id"_s).setValue(core::CurrentOption(u"Carico_ModPagamento_Id"_s));
  // Runs after the built-in values, so that configured defaults have the last word on them, and
  // before the progressive, which they therefore cannot replace.
  core::ApplyFieldDefaults(u"fatturaCarico"_s, q, *form_DB->TablePersonalizzazioni);
  // Appended unstored with the progressive the archive gives it now: only
  // the editor's save stores it (its rows' page saves it first), its
  // progressive drawn again and its instalments made in that transaction.
  q.fieldByName(u"ProgressivoCarico"_s)
      .setValue(NextProgressivoCarico(*form_DB->Connessione, PurchaseKind::Invoice, QDate::currentDate(),
                                      core::CurrentOption(u"NumerazioneUnicaNoteCredito"_s).toBool()));
  // Without this reload the editor would open the new invoice with the rows and instalments of the
  // one viewed before.
  btnRequeryClick();
  showNewDocument(*frmCarico, [] { frmCarico->showNewInvoice(); }, PurchaseInvoiceWorkCounts());
}

void TfrmGrigliaCarico::spdEliminaClick() {
  deleteCurrent(u"Sei sicuro di voler eliminare la fattura?"_s,
                [](int id) { DeletePurchaseInvoice(*form_DB->Connessione, id); });
}

// Opens the editor on the current invoice; on an empty list there is no row to edit and nothing
// happens.
void TfrmGrigliaCarico::spdAvantiClick() {
  if (invoices().isEmpty()) return;
  btnRequeryClick();
  frmCarico->showInvoice();
}

// Reloads only the queries that are open, so refreshing the list never opens one that was closed.
void TfrmGrigliaCarico::spdAggiornaClick() {
  for (archive::Query* q : {form_DB->TableFatturaScadenze, form_DB->TableMovimentiCarico, form_DB->TableMovimentiCaricoTestata,
                            form_DB->Table9})
    if (q->active()) q->requery();
}

}  // namespace purchases
