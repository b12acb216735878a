/*
 * Builds the blocks that document editors share and connects them to the form and the header
 * query. The Declare functions create the widgets, bind the fields to form_DB's lists and hand
 * back the pointers in small structs; SideButtonsOf then gathers the add and open buttons of three
 * such structs for ConnectDocumentSideButtons. ConnectHeaderLookups adds what a pick or a clearing
 * does. A new bank or a cleared payment mode does not touch the stored instalments at once: it is
 * noted under the document's id and carried out by the document's save.
 */
#include "sales/DocumentEditorBlocks.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/InstalmentRows.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DataSource.h"
#include "sales/DocumentEditing.h"
#include "sales/Instalments.h"
#include "sales/InvoiceRecords.h"
#include "masterdata/MasterRecord.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

DocumentToolBar DeclareDocumentToolBar(forms::Builder& ui, MasterRecordForm& form, QAnyStringView saveName,
                                       const DocumentToolActions& actions) {
  auto bar = ui.toolBar();
  DocumentToolBar tools;
  form.spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  form.spdSalva = bar.button(saveName, "Salva", "Sava le modifiche effettuate");
  form.spdHelp = bar.button("spdHelp", "Aiuto");
  tools.primaNota = bar.button("spdPrimaNota", "Prima nota", "Visualizza in prima nota");
  tools.exportXml = bar.button("spdEsportaXml", "Esporta xml", "Fattura Elettronica");
  tools.print = bar.button("spdStampa", "Stampa", "Visualizza l'anteprima di Stampa del Documento");
  form.spdIndietro = bar.button("spdIndietro", "Indietro");
  // Annulla and Salva start out hidden. Their pointers are kept in the form, which is left to show
  // them when it needs them.
  form.spdAnnulla->hide();
  form.spdSalva->hide();
  MasterRecordForm* f = &form;
  forms::on(form.spdAnnulla, &QToolButton::clicked, f, [f] { f->spdAnnullaClick(); });
  forms::on(form.spdSalva, &QToolButton::clicked, f, [f] { f->spdSalvaClick(); });
  forms::on(form.spdHelp, &QToolButton::clicked, f, [f] { f->spdHelpClick(); });
  forms::on(form.spdIndietro, &QToolButton::clicked, f, [f] { f->spdIndietroClick(); });
  // These three run the callables handed in, whereas the buttons above call the form's own
  // methods. Whatever the callables capture by reference has to exist still when the button is
  // clicked.
  forms::on(tools.primaNota, &QToolButton::clicked, f, actions.primaNota);
  forms::on(tools.exportXml, &QToolButton::clicked, f, actions.exportXml);
  forms::on(tools.print, &QToolButton::clicked, f, actions.print);
  return tools;
}

forms::Builder DocumentTab(forms::Pages& pages, const QString& name, const QString& caption,
                           std::vector<QWidget*>* contents) {
  forms::Builder page = pages.page(name, caption);
  // The group's name is derived from the page's, so a page named Righe gets a group named
  // GroupBoxRighe. Renaming the page renames the group too.
  forms::Builder box = page.group(u"GroupBox"_s + name, "");
  if (contents) contents->push_back(box.parentWidget());
  return box;
}

void AttachDocumentGrid(forms::DbGrid& grid, const QString& layoutKey) {
  core::AttachGridLayoutMenu(grid, layoutKey, *form_DB->TableGriglie, core::ComputerName);
  forms::DbGrid* g = &grid;
  // The column and the data set are looked up at the click, so the sort follows the grid's layout
  // and source as they are then. A click on the Descrizione title is ignored, in whatever case the
  // field name is written.
  forms::on(g, &forms::DbGrid::titleClick, g, [g](int column) {
    const QString field = g->columns().at(column).fieldName;
    if (field.compare(u"Descrizione"_s, Qt::CaseInsensitive) != 0)
      forms::applyTitleClickSort(*g->dataSource()->dataSet(), field);
  });
}

CustomerRows DeclareCustomerRows(forms::Builder& ui) {
  CustomerRows r;
  auto customer = ui.row();
  // The box is bound to Cliente_ID and lists NominativoVisualizzato. The document's own Cliente
  // text is not bound here: TakeCustomer fills it from NominativoDocumenti, so a pick handler has
  // to see to both fields.
  r.customer = customer.lookup("DBLookupComboBox2", "Cliente", "Cliente_ID", form_DB->Source7, "Id",
                               "NominativoVisualizzato");
  r.add = customer.sideButton("SpeedButton32", "+", "Aggiungi un cliente");
  r.open = customer.sideButton("SpeedButton33", "...", "Apri il cliente");
  r.search = customer.sideButton("SpeedButton34", "Cerca", "Scegli il cliente dall'elenco");
  auto transmission = ui.row();
  r.internalNumber = transmission.edit("DBEdit3", "Tramissione Num. Interno", "DatiTrasmissione_NumeroInterno");
  r.progressive = transmission.edit("DBEdit4", "Progressivo Trasmissione", "DatiTrasmissione_ProgressivoInvio");
  r.notNumbered = transmission.check("DBCheckBox1", "Non Numerare", "NonNumerare");
  r.exported = transmission.check("DBCheckBox2", "Esp. Xml", "EsportatoXml");
  return r;
}

PaymentsBox DeclarePaymentsBox(forms::Builder& ui) {
  PaymentsBox p;
  auto payments = ui.group("GroupBox2", "Pagamenti");
  auto bank = payments.row();
  p.bank = bank.lookup("DBLookupComboBox5", "Banca", "Banca_ID", form_DB->Source5, "Id", "Banca");
  p.bankAdd = bank.sideButton("SpeedButton5", "+", "Aggiungi una banca");
  p.bankOpen = bank.sideButton("SpeedButton6", "...", "Apri la banca");
  auto mode = payments.row();
  p.mode = mode.lookup("DBLookupComboBox6", "Modalità di pagamento", "ModPagamento_Id", form_DB->SourceModPaga, "Id",
                       "Descrizione");
  p.modeAdd = mode.sideButton("SpeedButton7", "+", "Aggiungi una modalità di pagamento");
  p.modeOpen = mode.sideButton("SpeedButton8", "...", "Apri la modalità di pagamento");
  auto due = payments.group("GroupBox3", "Scadenza Pagamenti");
  auto buttons = due.row();
  p.remove = buttons.sideButton("spdEliminaPiccolo", "Elimina", "Elimina la scadenza");
  p.add = buttons.sideButton("spdInserisciPiccolo", "Aggiungi", "Aggiungi una scadenza");
  p.edit = buttons.sideButton("spdModificaPiccolo", "Modifica", "Modifica la scadenza");
  buttons.stretch();
  p.grid = due.grid("DBGrid3", form_DB->SourceFatturaScadenze,
                    {{u"Operazione"_s, 330}, {u"DataScadenza"_s, 100, u"Data Scadenza"_s}, {u"Importo"_s, 90}});
  p.grid->setToolTip(u"Le righe azzurre sono state già pagate"_s);
  // The colour depends on DataPagamento and not on the Pagato flag: a row with a payment date
  // turns cyan, and one without gets an invalid QColor, which stands for no colour of its own.
  p.grid->setRowColour([](const forms::GridRow& row) {
    return row.value(u"DataPagamento"_s).isNull() ? QColor() : QColor(Qt::cyan);
  });
  return p;
}

TransportBox DeclareTransportBox(forms::Builder& ui, const TransportNames& names) {
  TransportBox t;
  auto freight = ui.row();
  // Widget names taken from `names` may differ from one caller to the next, while the literal ones
  // in this block are the same for them all.
  t.freight = freight.lookup(QStringView(names.freight), "Porto", "Porto_ID", form_DB->SourcePorto, "ID", "Descrizione");
  t.freightAdd = freight.sideButton(QStringView(names.freightAdd), "+", "Aggiungi un porto");
  t.freightOpen = freight.sideButton(QStringView(names.freightOpen), "...", "Apri il porto");
  auto look = ui.row();
  t.look = look.lookup("DBLookupComboBox4", "Aspetto esteriore", "Aspetto_ID", form_DB->SourceAspetto, "Id",
                       "Descrizione");
  t.lookAdd = look.sideButton(QStringView(names.lookAdd), "+", "Aggiungi un aspetto");
  t.lookOpen = look.sideButton(QStringView(names.lookOpen), "...", "Apri l'aspetto");
  // Vettore_ID holds the kind of transport, and the carrier itself is in Personale_ID, bound just
  // below. The two are easily swapped when reading or copying these fields.
  t.kind = ui.lookup("DBLookupComboBox7", "Tipo di trasporto", "Vettore_ID", form_DB->SourceVettore, "ID",
                     "Descrizione");
  auto carrier = ui.row();
  t.carrier = carrier.lookup("DBLookupComboBox8", "Vettore", "Personale_ID", form_DB->SourcePersonale, "ID",
                             "Personale");
  t.carrierAdd = carrier.sideButton(QStringView(names.carrierAdd), "+", "Aggiungi un vettore");
  t.carrierOpen = carrier.sideButton(QStringView(names.carrierOpen), "...", "Apri il vettore");
  auto goods = ui.row();
  t.packages = goods.edit("DBEdit11", "N° Colli", "Colli");
  t.when = goods.edit("DBEdit12", "Data e ora trasporto", "DataTrasporto");
  t.inXml = goods.check("DBCheckBox3", "Includi in xml", "DatiAnagraficiVettore");
  return t;
}

DocumentSideButtons SideButtonsOf(const CustomerRows& customer, const PaymentsBox& payments,
                                  const TransportBox& transport) {
  DocumentSideButtons side;
  side.customerAdd = customer.add;
  side.customerOpen = customer.open;
  side.bankAdd = payments.bankAdd;
  side.bankOpen = payments.bankOpen;
  side.termAdd = payments.modeAdd;
  // The payment-mode box travels with the buttons so that a term made with "+" can be chosen in
  // it. termOpensAlways keeps its default of false here; an editor that wants it sets it on the
  // returned struct.
  side.termBox = payments.mode;
  side.termOpen = payments.modeOpen;
  side.freightAdd = transport.freightAdd;
  side.freightOpen = transport.freightOpen;
  side.lookAdd = transport.lookAdd;
  side.lookOpen = transport.lookOpen;
  side.carrierAdd = transport.carrierAdd;
  side.carrierOpen = transport.carrierOpen;
  return side;
}

void ConnectHeaderLookups(MasterRecordForm& form, archive::Query& header, const HeaderLookups& l) {
  MasterRecordForm* f = &form;
  archive::Query* h = &header;
  // Worked out afresh at each event, because the header may have moved to another document since
  // the connection was made. It gives 0 when the query is closed or has no row.
  const auto documentId = [h] { return h->active() && !h->isEmpty() ? h->fieldByName(u"Id"_s).asInteger() : 0; };
  forms::on(l.customer, &forms::DbLookupComboBox::click, f, l.customerChosen);
  forms::on(l.customer, &forms::DbLookupComboBox::cleared, f, [f, h] {
    // The fields can be cleared just in an editing state. The printed name goes together with the
    // id, so that the document does not keep the name of a customer it no longer refers to.
    if (h->state() == archive::DataSetState::Browse) h->edit();
    h->fieldByName(u"Cliente"_s).clear();
    h->fieldByName(u"Cliente_ID"_s).clear();
    f->modified = true;
  });
  forms::on(l.mode, &forms::DbLookupComboBox::click, f, l.modeChosen);
  // The instalments go with the payment mode, and their cash-book rows with
  // them, by the document's save (a document not stored yet has none).
  const bool creditNote = l.creditNote;
  forms::on(l.mode, &forms::DbLookupComboBox::cleared, f, [f, h, documentId, creditNote] {
    // The export question comes before anything is asked of the instalments: on a No the term has
    // already been given back, and the handler leaves without a trace.
    if (!ConfirmPickOnExported(*h, creditNote, {u"ModPagamento_Id"_s})) return;
    // If the paid instalments may not be dropped, the request to clear is never made and the
    // header's term is dealt with by TakeBackInstalmentsTerm instead. The form still counts as
    // modified.
    if (!core::MayDropPaidInstalments(*form_DB->Connessione, documentId())) {
      TakeBackInstalmentsTerm(*h);
      f->modified = true;
      return;
    }
    // This records a request under the document's id. StoreNumberedDocument has it carried out in
    // the same transaction as the row, so leaving without a save does not remove the instalments.
    core::AskOfInstalments(documentId(), core::AskedOfTerms::Clear);
    f->modified = true;
  });
  // The instalments take the bank with the document's save.
  forms::on(l.bank, &forms::DbLookupComboBox::click, f, [f, h, documentId, creditNote] {
    if (!ConfirmPickOnExported(*h, creditNote, {u"Banca_ID"_s})) return;
    // Just the document's id is passed, not the bank, so the same call serves a pick and the
    // clearing below. Paid instalments need no check here, as the rows stay and merely take
    // another bank.
    core::AskBankOfInstalments(documentId());
    f->modified = true;
  });
  forms::on(l.bank, &forms::DbLookupComboBox::cleared, f, [f, h, documentId, creditNote] {
    if (!ConfirmPickOnExported(*h, creditNote, {u"Banca_ID"_s})) return;
    core::AskBankOfInstalments(documentId());
    f->modified = true;
  });
}

bool InstalmentsStored(MasterRecordForm& editor, int documentId) {
  return core::InstalmentsReadyForHand(documentId, [&editor] {
    // The save click returns nothing, so saveFailed is read straight after it to learn whether the
    // document was stored. The lambda is handed over, and InstalmentsReadyForHand decides whether
    // a save is needed at all.
    editor.spdSalvaClick();
    return !editor.saveFailed;
  });
}

}  // namespace sales
