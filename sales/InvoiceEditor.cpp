/*
 * Builds the sales invoice window in code: the constructor declares the tool bar and seven tabs on
 * one builder, and the declare functions fill the form's widget members. The builder starts from
 * Source3, while the grids of rows and of detail name their own sources. Shared blocks return
 * structs of widgets, which are copied into single members. Tab changes, grids, lookups and intake
 * are connected last, because they need the widgets to exist.
 */
#include "sales/InvoiceEditor.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentEditorBlocks.h"
#include "masterdata/Launcher.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

QToolButton* tool(forms::Builder& row, QAnyStringView name, const QString& caption, const QString& hint) {
  auto* button = row.add<QToolButton>(name, QString());
  button->setText(caption);
  button->setToolTip(hint);
  // Without focus on click, the grid or box being edited stays the focused widget when the button
  // is pressed.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

const QString kGridHint = u"Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse"_s;

}  // namespace

TForm7::TForm7() : MasterRecordForm(form_DB->Table3) {
  setObjectName(u"Form7"_s);
  setCaption(u"Fatturazione"_s);
  setHelpContext(5500);
  resize(1000, 680);
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this, form_DB->Source3);
  const auto exportXml = [this] {
    // When storedNew() is false the command ends here, so neither the export nor the window is
    // started.
    if (!storedNew()) return;
    // Tested at each click, not when the window is built, so an export installed later is still
    // found.
    if (InvoiceElectronicExport)
      InvoiceElectronicExport(*this);
    else
      shell::OpenWindow(shell::window::frmEsportaFatturaElettronica, shell::ShowMode::Modal);
  };
  const DocumentToolBar tools = DeclareDocumentToolBar(
      ui, *this, "SpeedButton1", {[this] { spdPrimaNotaClick(); }, exportXml, [this] { spdStampaClick(); }});
  spdPrimaNota = tools.primaNota;
  spdEsportaXml = tools.exportXml;
  spdStampa = tools.print;

  auto hidden = ui.row();
  SpeedButton3 = hidden.button("SpeedButton3", "Totali");
  btnTotaliDettaglio = hidden.button("btnTotaliDettaglio", "Totali dettaglio");
  SpeedButton3->hide();
  btnTotaliDettaglio->hide();
  forms::on(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(btnTotaliDettaglio, &QPushButton::clicked, this, [this] { btnTotaliDettaglioClick(); });

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  // Null here, where the other six tabs pass tabContents: this call cannot record the header
  // there, which matters to code that matches tabContents with tab positions.
  auto header = DocumentTab(pages, u"TabSheet1"_s, u"Testata"_s, nullptr);
  declareHeader(header);
  auto rows = DocumentTab(pages, u"TabSheet2"_s, u"Righe"_s, &tabContents);
  declareRows(rows);
  auto detail = DocumentTab(pages, u"TabSheet3"_s, u"Dettaglio"_s, &tabContents);
  declareDetail(detail);
  auto orders = DocumentTab(pages, u"TabSheet4"_s, u"Ordini"_s, &tabContents);
  // The member needs this-> because the local builder has the same name. The id and date are
  // passed as functions, so they can be read for the invoice current at the time of the call, not
  // the one open during construction.
  this->orders = DeclareOrdersTab(
      orders, this, {u"SpeedButton13", u"SpeedButton18", u"SpeedButton20", u"DBGrid4"}, [this] { return invoiceId(); },
      [] { return form_DB->Table3->fieldByName(u"Data"_s).asDateTime().date(); });
  auto transport = DocumentTab(pages, u"TabSheet5"_s, u"Accompagnatoria"_s, &tabContents);
  declareTransport(transport);
  auto attachments = DocumentTab(pages, u"TabSheet6"_s, u"Allegati"_s, &tabContents);
  this->attachments = DeclareAttachmentsTab(
      attachments, this, {u"spdEliminaAllegato", u"spdInserisciAllegato", u"spdModificaAllegato", u"DBGrid6"},
      [this] { return invoiceId(); });
  auto other = DocumentTab(pages, u"TabSheet7"_s, u"Altro"_s, &tabContents);
  declareOther(other);
  // Connected after the last tab, because a QTabWidget already emits currentChanged when its first
  // page is added, before the other tabs have their widgets.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // The three grids are created by declareDetail, declareRows and declareHeader, so these calls
  // must follow all of them.
  AttachDocumentGrid(*DBGrid1, u"Form7_DBGrid1"_s);
  AttachDocumentGrid(*DBGrid2, u"Form7_DBGrid2"_s);
  AttachDocumentGrid(*DBGrid3, u"Form7_DBGrid3"_s);

  connectLookups();
  connectIntake();
}

void TForm7::declareHeader(forms::Builder& ui) {
  auto number = ui.row();
  DBEdit1 = number.edit("DBEdit1", "Data di emissione Fatt.", "Data");
  DBEdit2 = number.edit("DBEdit2", "Numero fattura", "Num");
  DBLookupComboBox9 = number.lookup("DBLookupComboBox9", "Serie", "SerieFatturazione",
                                    form_DB->SourceSerieFatturazione, "Serie", "Serie");
  // The struct is kept whole and its widgets are also copied to single members; both point at the
  // same widgets, so replacing one in only one place would split them.
  customerRows_ = DeclareCustomerRows(ui);
  const CustomerRows& customer = customerRows_;
  DBLookupComboBox2 = customer.customer;
  SpeedButton32 = customer.add;
  SpeedButton33 = customer.open;
  SpeedButton34 = customer.search;
  DBEdit3 = customer.internalNumber;
  DBEdit4 = customer.progressive;
  DBCheckBox1 = customer.notNumbered;
  DBCheckBox2 = customer.exported;
  auto totals = ui.row();
  DBEdit5 = totals.edit("DBEdit5", "Totale Imponibile", "TotImponibile");
  DBEdit6 = totals.edit("DBEdit6", "Totale Imposta", "TotImposta");
  DBEdit7 = totals.edit("DBEdit7", "Totale Fattura", "TotFattura");

  payments_ = DeclarePaymentsBox(ui);
  const PaymentsBox& payments = payments_;
  DBLookupComboBox5 = payments.bank;
  SpeedButton5 = payments.bankAdd;
  SpeedButton6 = payments.bankOpen;
  DBLookupComboBox6 = payments.mode;
  SpeedButton7 = payments.modeAdd;
  SpeedButton8 = payments.modeOpen;
  spdEliminaPiccolo = payments.remove;
  spdInserisciPiccolo = payments.add;
  spdModificaPiccolo = payments.edit;
  DBGrid3 = payments.grid;
  // A box is watched here only by being listed: the customer and payment-mode lookups,
  // DBLookupComboBox2 and DBLookupComboBox6, are not in this list.
  watch({DBEdit1, DBEdit2, DBLookupComboBox9, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBCheckBox1,
         DBCheckBox2, DBLookupComboBox5});
}

void TForm7::declareRows(forms::Builder& ui) {
  auto buttons = ui.row();
  spdEliminaDett = tool(buttons, "spdEliminaDett", u"Elimina"_s, u"Elimina la riga"_s);
  spdInserisciDett = tool(buttons, "spdInserisciDett", u"Aggiungi"_s, u"Aggiungi una riga"_s);
  SpeedButton21 = tool(buttons, "SpeedButton21", u"Spese di Trasporto"_s, u"Aggiunge la riga delle spese di trasporto"_s);
  SpeedButton25 = tool(buttons, "SpeedButton25", u"Spese di Incasso"_s, u"Aggiunge la riga delle spese di incasso"_s);
  spdAvantiDett = tool(buttons, "spdAvantiDett", u"Modifica"_s, u"Modifica la riga"_s);
  // The field Um is shown as Quantità: it holds the quantity, which AppendFeeRow sets to 1 for a
  // fee.
  DBGrid2 = ui.grid("DBGrid2", form_DB->Source4,
                    {{u"Um"_s, 70, u"Quantità"_s}, {u"Descrizione"_s, 330}, {u"ValoreUnitario"_s, 105, u"Valore Unitario"_s},
                     {u"Sconto"_s, 60}, {u"AliquotaIva"_s, 50, u"Iva"_s}, {u"NumeroRiga"_s, 60, u"N° Riga"_s},
                     {u"ValoreTotale"_s, 90, u"Totale"_s}, {u"Note"_s, 150}});
  DBGrid2->setToolTip(kGridHint);
}

void TForm7::declareDetail(forms::Builder& ui) {
  auto buttons = ui.row();
  SpeedButton12 = tool(buttons, "SpeedButton12", u"Elimina"_s, u"Elimina la riga di dettaglio"_s);
  SpeedButton15 = tool(buttons, "SpeedButton15", u"Stampa"_s, u"Stampa il dettaglio"_s);
  SpeedButton14 = tool(buttons, "SpeedButton14", u"Modifica"_s, u"Modifica la riga di dettaglio"_s);
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceFatturaDettaglio_Righe,
                    {{u"Descrizione"_s, 380}, {u"Codice"_s, 90}, {u"Data"_s, 90},
                     {u"ValoreUnitario"_s, 105, u"Valore Unitario"_s}, {u"TipoRiga"_s, 70}});
  DBGrid1->setToolTip(kGridHint);
  auto totals = ui.row();
  DBEdit8 = totals.edit("DBEdit8", "Imponibile", "TotDettaglioImponibile");
  DBEdit9 = totals.edit("DBEdit9", "Imposta", "TotDettaglioImposta");
  DBEdit10 = totals.edit("DBEdit10", "Totale", "TotDettaglioFattura");
  // These three only display the detail totals; the header's DBEdit5 to DBEdit7 are not made
  // read-only in declareHeader.
  for (forms::DbEdit* box : {DBEdit8, DBEdit9, DBEdit10}) box->setReadOnly(true);
  declareIntake(ui);
}

void TForm7::declareTransport(forms::Builder& ui) {
  // The names follow a fixed order: the freight lookup, then the add and open buttons of freight,
  // look and carrier. Swapping two would give those buttons each other's names while the members
  // below stay as they are.
  transport_ = DeclareTransportBox(ui, {u"DBLookupComboBox10", u"SpeedButton9", u"SpeedButton10", u"SpeedButton11",
                                        u"SpeedButton17", u"SpeedButton35", u"SpeedButton36"});
  const TransportBox& t = transport_;
  DBLookupComboBox10 = t.freight;
  DBLookupComboBox4 = t.look;
  DBLookupComboBox7 = t.kind;
  DBLookupComboBox8 = t.carrier;
  SpeedButton9 = t.freightAdd;
  SpeedButton10 = t.freightOpen;
  SpeedButton11 = t.lookAdd;
  SpeedButton17 = t.lookOpen;
  SpeedButton35 = t.carrierAdd;
  SpeedButton36 = t.carrierOpen;
  DBEdit11 = t.packages;
  DBEdit12 = t.when;
  DBCheckBox3 = t.inXml;
  watch({DBLookupComboBox10, DBLookupComboBox4, DBLookupComboBox7, DBLookupComboBox8, DBEdit11, DBEdit12,
         DBCheckBox3});
}

void TForm7::declareOther(forms::Builder& ui) {
  DBEdit13 = ui.edit("DBEdit13", "Causale", "Causale");
  DBMemo1 = ui.memo("DBMemo1", "Ref. Iva", "ReferenteIva");
  DBEdit14 = ui.edit("DBEdit14", "Note", "Note");
  auto flags = ui.row();
  DBCheckBox4 = flags.check("DBCheckBox4", "Pagamento depositato", "Depositata");
  DBCheckBox5 = flags.check("DBCheckBox5", "Contributo Conai Assolto", "ConaiAssolto");
  // Affects more than this field: when it is set, InstalmentBase shares out TotImponibile instead
  // of TotFattura.
  DBCheckBox6 = flags.check("DBCheckBox6", "Scissione pagamenti", "ScissionePagamenti");
  watch({DBEdit13, DBMemo1, DBEdit14, DBCheckBox4, DBCheckBox5, DBCheckBox6});
}

void TForm7::FormActivate() {
  // Applied at each activation, so that Descrizione of Table4 is shown through ConvertiMemo
  // whenever this window becomes the active one.
  form_DB->Table4->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

}  // namespace sales
