/*
 * Shows the invoices of Table3 in a grid, narrows them by the filter boxes, and adds, opens,
 * deletes or exports the current one. The grid and the editor share Table3, so the row the list
 * stands on is the one being edited. Six dependent queries do not follow that row by themselves:
 * btnRequeryClick must point them at it before the editor opens and after a delete. Deleting and
 * exporting also depend on global flags in core, one set by the editor's cancel and the other here
 * around the hand-off.
 */
#include "sales/InvoiceList.h"

#include "contacts/EmailForm.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentLists.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceRecords.h"
#include "sales/Numbering.h"
#include "sales/SeriesEditor.h"
#include "masterdata/MasterList.h"

#include <QDate>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

archive::Query& invoices() { return *form_DB->Table3; }
archive::Connection& db() { return *form_DB->Connessione; }

struct Dependent {
  archive::Query* query;
  const char16_t* sql;  // %1: the invoice
};

// Points every dependent query at one invoice. For invoice 15 the first reads "select * from
// fattdett where NumFatt = 15 order by NumeroRiga". The old filter is dropped first, since it
// could hide rows of the new invoice, and each query is closed before its text changes.
void loadDependents(int invoiceId) {
  const Dependent dependents[] = {
      {form_DB->Table4, u"select * from fattdett where NumFatt = %1 order by NumeroRiga"},
      {form_DB->TableFatturaDettaglio_Righe,
       u"select * from FatturaDettaglio_Righe where NumFatt = %1 order by Descrizione"},
      {form_DB->TableFatturaScadenze,
       u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza, Numero"},
      {form_DB->TableFatturaBorderau, u"select * from FatturaBorderau_righe where Fattura_ID = %1 order by Data"},
      {form_DB->TableOrdiniClienti, u"select * from OrdiniClienti where Fattura_ID = %1 order by Data"},
      {form_DB->TableFatturaAllegati,
       u"select * from Fattura_Allegati where Fattura_Id = %1 order by NomeAttachment"},
  };
  for (const Dependent& d : dependents) {
    d.query->setFilter(QString());
    d.query->close();
    d.query->setSql(QString::fromUtf16(d.sql).arg(invoiceId));
    d.query->open();
  }
}

// Zero on an empty list. Passed to loadDependents, it still reopens the queries, so they do not go
// on showing the rows of an invoice that is gone.
int currentInvoice() { return invoices().isEmpty() ? 0 : invoices().fieldByName(u"Id"_s).asInteger(); }

}  // namespace

TfrmGrigliaFatture::TfrmGrigliaFatture() {
  setObjectName(u"frmGrigliaFatture"_s);
  setCaption(u"Fatture"_s);
  setHelpContext(5200);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  // Held as a callable, so another hand-off can be put in its place without changing the export.
  ExportHandoff = [] { return form_DB->Button2Click(); };

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdAggiorna = bar.button("spdAggiorna", "Ricarica", "Aggiorna l'elenco");
  spdEsportaDocumento = bar.button("spdEsportaDocumento", "Esporta ed invia");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdElimina = bar.button("spdElimina", "Elimina", "Elimina il record corrente ");
  spdInserisci = bar.button("spdInserisci", "Aggiungi", "Inserisce un nuovo Record");
  spdAvanti = bar.button("spdAvanti", "Avanti");
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(spdEsportaDocumento, &QToolButton::clicked, this, [this] { spdEsportaDocumentoClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdInserisci, &QToolButton::clicked, this, [this] { spdInserisciClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });

  DBGrid1 = ui.grid("DBGrid1", form_DB->Source3,
                    {{u"Data"_s, 90}, {u"Num"_s, 70, u"Numero"_s}, {u"SerieFatturazione"_s, 60, u"Serie"_s},
                     {u"DatiTrasmissione_ProgressivoInvio"_s, 80, u"Num. Invio"_s}, {u"Cliente"_s, 380},
                     {u"TotFattura"_s, 100, u"Importo"_s}});
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::setDeleteKey(DBGrid1, [this] { return spdElimina; });
  // The sort goes by the field behind the clicked title, not by its caption: "Numero" sorts on
  // Num.
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) {
    forms::applyTitleClickSort(invoices(), DBGrid1->columns().at(column).fieldName);
  });
  core::AttachGridLayoutMenu(*DBGrid1, u"frmGrigliaFatture_Griglia"_s, *form_DB->TableGriglie, core::ComputerName);

  auto filter = ui.group("GroupBox1", "Filtro");
  auto numbers = filter.row();
  txtDaNumero = numbers.lineEdit("txtDaNumero", "Dal numero");
  txtANumero = numbers.lineEdit("txtANumero", "al numero");
  maskDaData = numbers.dateEdit("maskDaData", "Dalla Data");
  maskAData = numbers.dateEdit("maskAData", "alla Data");
  txtSerie = numbers.lineEdit("txtSerie", "Serie");
  auto parties = filter.row();
  DBLookupComboBox1 = parties.lookup("DBLookupComboBox1", "Cliente", form_DB->Source7, "Id", "NominativoVisualizzato");
  DBLookupComboBox2 = parties.lookup("DBLookupComboBox2", "Banca", form_DB->Source5, "Id", "Banca");
  DBLookupComboBox3 =
      parties.lookup("DBLookupComboBox3", "Modalità di pagamento", form_DB->SourceModPaga, "Id", "Descrizione");
  auto order = filter.row();
  Edit1 = order.lineEdit("Edit1", "num. Ordine");
  Filtra = order.button("Filtra", "cerca");
  BitBtn3 = order.button("BitBtn3", "reset");
  btnRequery = order.button("btnRequery", "REquery");
  // Never shown, but its handler is the common reload that the other buttons call from code.
  btnRequery->hide();
  forms::on(Filtra, &QPushButton::clicked, this, [this] { FiltraClick(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  for (QLineEdit* box : {txtDaNumero, txtANumero, txtSerie, Edit1})
    forms::on(box, &QLineEdit::returnPressed, this, [this] { FiltraClick(); });
  // Enter in a date box filters; Escape empties it, filters, and goes back
  // to "Dal numero".
  for (forms::MaskEdit* box : {maskDaData, maskAData}) {
    forms::onKeyDown(box, [this](int key, Qt::KeyboardModifiers) {
      if (key == Qt::Key_Return || key == Qt::Key_Enter) FiltraClick();
      return false;
    });
    forms::on(box, &forms::MaskEdit::escapePressed, this, [this, box] {
      box->clear();
      FiltraClick();
      txtDaNumero->setFocus();
    });
  }
  // A pick or a clear filters at once, whereas the text boxes wait for Enter or "cerca".
  for (forms::DbLookupComboBox* box : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3}) {
    forms::on(box, &forms::DbLookupComboBox::cleared, this, [this] { FiltraClick(); });
    forms::on(box, &forms::DbLookupComboBox::click, this, [this] { FiltraClick(); });
  }
}

// Copies the boxes as they stand, texts and keys unparsed; turning them into conditions is left to
// InvoiceFilterText.
InvoiceFilterBoxes TfrmGrigliaFatture::filterBoxes() const {
  InvoiceFilterBoxes boxes;
  boxes.fromNumber = txtDaNumero->text();
  boxes.toNumber = txtANumero->text();
  boxes.fromDate = maskDaData->text();
  boxes.toDate = maskAData->text();
  boxes.series = txtSerie->text();
  boxes.customer = DBLookupComboBox1->keyValue();
  boxes.bank = DBLookupComboBox2->keyValue();
  boxes.paymentMode = DBLookupComboBox3->keyValue();
  boxes.orderNumber = Edit1->text();
  return boxes;
}

// Order numbers are not matched on Table3 directly: the invoices carrying the number are looked up
// first and passed on as a list of keys. Without an order search the list stays empty and the
// lookup is skipped. The boxes are passed too, so an empty list from no search can be told from
// one where nothing matched.
void TfrmGrigliaFatture::FiltraClick() {
  const InvoiceFilterBoxes boxes = filterBoxes();
  const std::vector<int> orders =
      HasOrderSearch(boxes) ? InvoicesWithOrderNumber(db(), boxes.orderNumber) : std::vector<int>{};
  ApplyListFilter(invoices(), InvoiceFilterText(boxes, orders));
}

void TfrmGrigliaFatture::BitBtn3Click() {
  // Dropped directly on the query, so the whole list is back without going through FiltraClick.
  invoices().setFilter(QString());
  for (QLineEdit* box : {txtDaNumero, txtANumero, txtSerie, Edit1, static_cast<QLineEdit*>(maskDaData),
                         static_cast<QLineEdit*>(maskAData)})
    box->clear();
  for (forms::DbLookupComboBox* box : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3}) box->clearValue();
}

void TfrmGrigliaFatture::btnRequeryClick() { loadDependents(currentInvoice()); }

void TfrmGrigliaFatture::spdInserisciClick() {
  // A new invoice is begun on the unfiltered list, where no leftover condition can hide its row.
  BitBtn3Click();
  archive::Query& q = invoices();
  const NumberingRules rules = ReadNumberingRules(db());
  // Appended unstored: only the editor's save stores it (its other pages
  // save it first), numbered and with its instalments in that transaction.
  EditNewSalesDocument(
      q, u"Table3"_s,
      [&] {
        // The series is asked for before the row is begun, and only when the numbering rules allow
        // several.
        if (rules.multipleSeries) frmSceltaSerieFatturazione->showModal();
        BeginNewSalesDocument(q, SalesKind::Invoice, rules, u"fattura"_s);
      },
      Form7->NewInvoiceStored,
      [] {
        Form7->showNewInvoice();
        // Run once the editor has closed, so that its next opening does not start on the tab last
        // used.
        Form7->PageControl1->setCurrentIndex(0);
      },
      [this] { btnRequeryClick(); }, InvoiceWorkCounts(), [this] { spdEliminaClick(); });
}

void TfrmGrigliaFatture::spdEliminaClick() {
  archive::Query& q = invoices();
  // Set while the editor cancels a new invoice: the question is skipped then, but an empty list
  // still stops the delete below.
  if (!core::CancellingInsert) {
    if (q.isEmpty()) return;
    if (!forms::askYesNo(DeleteQuestionOf(db(), currentInvoice(), false), u"Messaggio di avviso"_s)) return;
  }
  if (q.isEmpty()) return;
  const int id = currentInvoice();
  // The neighbour the list rests on afterwards: the one before, or after.
  QVariant neighbour;
  // Found before the delete, while the row still has a position. On row 3 of 5 the list will rest
  // on the former row 2; on row 1 it moves on to row 2; a single row leaves the neighbour null.
  // The cursor then returns to the invoice being deleted.
  const int row = q.recNo();
  if (q.recordCount() > 1) {
    q.moveBy(row > 1 ? -1 : 1);
    neighbour = q.fieldByName(u"Id"_s).value();
    q.locate(u"Id"_s, id);
  }
  // A pending edit is given up first, so that no half-entered row stands in the way of the reread.
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  // Deletes by key through the connection, not through Table3, which shows the change only after
  // the requery that follows.
  DeleteInvoice(db(), id);
  q.requery();
  if (!neighbour.isNull()) q.locate(u"Id"_s, neighbour);
  // Reread only if already open; a closed list is not opened for this.
  if (form_DB->TableBorderau->active()) form_DB->TableBorderau->requery();
  // Loads the rows of the neighbour, or of invoice 0 when the list is now empty.
  btnRequeryClick();
}

void TfrmGrigliaFatture::spdEsportaDocumentoClick() {
  archive::Query& q = invoices();
  if (q.isEmpty()) return;
  const int number = q.fieldByName(u"Num"_s).asInteger();
  const QDate date = q.fieldByName(u"Data"_s).asDateTime().date();
  const QString extension = core::CurrentOption(u"EstensioneEsportazione"_s).toString();
  // The hand-off takes no arguments: mode, file name and report number reach it through these
  // globals and must be set before the call. The guard below switches export mode off on every way
  // out, including the early returns; left on, it would still be in force at the next print.
  core::ExportMode = true;
  core::ExportFileName = InvoiceExportFileName(number, date, extension);
  core::ReportNumber = 8;
  struct ExportOff {
    ~ExportOff() { core::ExportMode = false; }
  } off;
  core::HandoffResult result;
  try {
    result = ExportHandoff();
  } catch (const core::PrintHandoffError& e) {
    forms::showMessage(e.message(), u"Messaggio di errore"_s);
    return;
  }
  // The reported outcome is not enough: the file must also exist, since it is about to be attached
  // to the message.
  if (result.outcome != core::HandoffOutcome::Exported || !QFileInfo::exists(result.exportedFile)) {
    forms::showMessage(u"La fattura non è stata esportata: nessuna e-mail da inviare."_s, u"Messaggio di errore"_s);
    return;
  }
  QStringList recipients;
  // When the customer is not found the recipient list stays empty, and the e-mail form opens all
  // the same for the user to fill in.
  if (form_DB->Table7->locate(u"Id"_s, q.fieldByName(u"Cliente_Id"_s).value()))
    recipients << form_DB->Table7->fieldByName(u"EMail"_s).asString();
  contacts::OpenEmailForm(recipients, InvoiceMailSubject(number, date), QString(), {result.exportedFile});
}

void TfrmGrigliaFatture::spdAvantiClick() {
  if (invoices().isEmpty()) return;
  TForm7* editor = Form7;
  editor->PageControl1->setCurrentIndex(0);
  // The dependents have to be loaded before the editor is shown, because moving through the list
  // does not reload them.
  btnRequeryClick();
  editor->showForEdit();
  editor->PageControl1->setCurrentIndex(0);
}

// Rereads the list and the tables behind its lookups. The invoice's dependent rows are left alone,
// as opening an invoice loads them anyway.
void TfrmGrigliaFatture::spdAggiornaClick() {
  for (archive::Query* query : {form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->Table5,
                                form_DB->TableSerieFatturazione})
    query->requery();
  // The historic invoices' pick list is read only once asked for.
  if (form_DB->TableFatturaStorico->active()) form_DB->TableFatturaStorico->requery();
}

// The filter belongs to Table3, which outlives this window. It is cleared before showing so that
// the list opens complete, and again afterwards so that no condition stays behind for other users
// of the table.
void ShowInvoiceList() {
  frmGrigliaFatture->BitBtn3Click();
  frmGrigliaFatture->showModal();
  frmGrigliaFatture->BitBtn3Click();
}

}  // namespace sales
