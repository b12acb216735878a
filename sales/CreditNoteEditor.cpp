/*
 * Builds the credit note window and binds its widgets to the current row of the shared query
 * TableNotaCredito. The constructor makes the toolbar and then the five pages in order, partly
 * through the declare methods, which fill the widget pointers and register the edited boxes with
 * the base form. Pages after the first are also collected in tabContents, so that the page guard
 * can hide them while the note is incomplete. The handlers are connected last, since they
 * dereference pointers set by all the earlier steps. noteId is the common way to the note's key
 * and gives 0 when there is no row.
 */
#include "sales/CreditNoteEditor.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentEditorBlocks.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

TfrmNotaCredito::TfrmNotaCredito() : MasterRecordForm(form_DB->TableNotaCredito) {
  setObjectName(u"frmNotaCredito"_s);
  setCaption(u"Note di Credito"_s);
  setHelpContext(5700);
  resize(1000, 680);
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this, form_DB->SourceNotaCredito);
  // The callbacks are given in the order cash-book entry, XML export, print. They capture the
  // window alone and look up the rest when clicked, so they can be handed over before the pages
  // exist.
  const DocumentToolBar tools = DeclareDocumentToolBar(
      ui, *this, "spdSalva",
      {[this] { spdPrimaNotaClick(); }, [this] { spdEsportaXmlClick(); }, [this] { spdStampaClick(); }});
  spdPrimaNota = tools.primaNota;
  spdEsportaXml = tools.exportXml;
  spdStampa = tools.print;
  // Never shown, but kept as a real button so that the totals can also be started through its
  // click signal.
  SpeedButton10 = ui.button("SpeedButton10", "Totali");
  SpeedButton10->hide();
  forms::on(SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(); });

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  // The null pointer keeps this page out of tabContents: its boxes are the ones the guard asks
  // for, so they must stay reachable.
  auto header = DocumentTab(pages, u"TabSheet1"_s, u"Testata"_s, nullptr);
  declareHeader(header);
  auto rows = DocumentTab(pages, u"TabSheet2"_s, u"Righe"_s, &tabContents);
  declareRows(rows);
  auto transport = DocumentTab(pages, u"TabSheet3"_s, u"Accompagnatoria"_s, &tabContents);
  declareTransport(transport);
  auto annexes = DocumentTab(pages, u"TabSheet4"_s, u"Allegati"_s, &tabContents);
  // The key is passed as a function, not as a value: the window is built once and the note under
  // it changes.
  attachments = DeclareAttachmentsTab(
      annexes, this, {u"spdEliminaAllegato", u"spdInserisciAllegato", u"spdModificaAllegato", u"DBGrid13"},
      [this] { return noteId(); });
  auto other = DocumentTab(pages, u"TabSheet5"_s, u"Altro"_s, &tabContents);
  DBEdit13 = other.edit("DBEdit13", "Causale", "Causale");
  DBCheckBox6 = other.check("DBCheckBox6", "Scissione pagamenti", "ScissionePagamenti");
  DBEdit14 = other.edit("DBEdit14", "Note", "Note");
  other.stretch();
  watch({DBEdit13, DBCheckBox6, DBEdit14});
  // Connected after the pages are added, because QTabWidget emits currentChanged when it gets its
  // first page and the guard would then run on a half-built window.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  AttachDocumentGrid(*DBGrid1, u"frmNotaCreditoDBGrid1"_s);
  // The instalment grid belongs to the payments box, which declareHeader has filled by now. The
  // two names differ so that the grids are kept apart.
  AttachDocumentGrid(*payments.grid, u"frmNotaCreditoDBGrid3"_s);
  connectHandlers();
}

void TfrmNotaCredito::declareHeader(forms::Builder& ui) {
  auto number = ui.row();
  DBEdit1 = number.edit("DBEdit1", "Data", "Data");
  DBEdit2 = number.edit("DBEdit2", "Numero nota credito", "Num");
  DBEdit15 = number.edit("DBEdit15", "Serie", "SerieFatturazione");
  customer = DeclareCustomerRows(ui);
  auto totals = ui.row();
  DBEdit5 = totals.edit("DBEdit5", "Totale Imponibile", "TotImponibile");
  DBEdit6 = totals.edit("DBEdit6", "Totale Imposta", "TotImposta");
  DBEdit7 = totals.edit("DBEdit7", "Totale Nota Credito", "TotFattura");

  // Shows the credited invoice without letting it be typed: these fields are set by Button3Click,
  // from an invoice chosen in the list.
  auto reference = ui.group("GroupBox1", "Fattura di Riferimento").row();
  DBText1 = reference.text("DBText1", "Numero", "NCFattNumRif");
  DBText2 = reference.text("DBText2", "Serie", "NCFatSerieRif");
  DBText3 = reference.text("DBText3", "Data", "NCFattDataRif");
  Button3 = reference.button("Button3", "Trova Fattura");
  btnImporta = reference.button("btnImporta", "Importa Righe");

  payments = DeclarePaymentsBox(ui);
  // The customer, payment mode and bank lookups are left out on purpose of this list:
  // connectHandlers wires them through ConnectHeaderLookups, where a pick can be questioned before
  // it counts as a change.
  watch({DBEdit1, DBEdit2, DBEdit15, customer.internalNumber, customer.progressive, DBEdit5, DBEdit6, DBEdit7,
         customer.notNumbered, customer.exported});
}

void TfrmNotaCredito::declareRows(forms::Builder& ui) {
  auto reference = ui.row();
  DBText4 = reference.text("DBText4", "Fattura di riferimento n.", "NCFattNumRif");
  DBText5 = reference.text("DBText5", "Totale nota di Credito", "TotFattura");
  auto buttons = ui.row();
  spdEliminaDett = buttons.sideButton("spdEliminaDett", "Elimina", "Elimina la riga");
  spdInserisciDett = buttons.sideButton("spdInserisciDett", "Aggiungi", "Aggiungi una riga");
  SpeedButton21 = buttons.sideButton("SpeedButton21", "Spese di Trasporto", "Aggiungi le spese di trasporto");
  SpeedButton25 = buttons.sideButton("SpeedButton25", "Spese di Incasso", "Aggiungi le spese di incasso");
  spdAvantiDett = buttons.sideButton("spdAvantiDett", "Modifica", "Modifica la riga");
  buttons.stretch();
  // Captions do not always match the fields: Um is shown as "Quantita" and Descrizione as
  // "Articolo". Code has to use the field names.
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceNCRighe,
                    {{u"Um"_s, 70, u"Quantita"_s}, {u"Codice"_s, 80}, {u"Descrizione"_s, 330, u"Articolo"_s},
                     {u"ValoreUnitario"_s, 110, u"Valore Unitario"_s}, {u"AliquotaIva"_s, 50, u"Iva"_s},
                     {u"Sconto"_s, 60}, {u"NumeroRiga"_s, 60, u"N° Riga"_s}, {u"ValoreTotale"_s, 90, u"Totale"_s}});
  DBGrid1->setToolTip(u"Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse"_s);
}

void TfrmNotaCredito::declareTransport(forms::Builder& ui) {
  transport = DeclareTransportBox(ui, {u"DBLookupComboBox3", u"SpeedButton9", u"SpeedButton11", u"SpeedButton12",
                                       u"SpeedButton14", u"SpeedButton15", u"SpeedButton16"});
  ui.stretch();
  watch({transport.packages, transport.when, transport.inXml});
  // Lookups are registered one by one through watchLookup, the plain boxes above through watch.
  for (forms::DbLookupComboBox* box : {transport.freight, transport.look, transport.kind, transport.carrier})
    watchLookup(box);
}

archive::Query& TfrmNotaCredito::note() const { return *form_DB->TableNotaCredito; }
forms::DataSource* TfrmNotaCredito::noteSource() const { return form_DB->SourceNotaCredito; }

int TfrmNotaCredito::noteId() const {
  // Checks for an open query before asking whether it is empty, and gives 0 in both cases.
  return note().active() && !note().isEmpty() ? note().fieldByName(u"Id"_s).asInteger() : 0;
}

void TfrmNotaCredito::FormActivate() {
  // Set again at each activation, on the rows query that the grid of "Righe" shows.
  form_DB->TableNCRighe->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

}  // namespace sales
