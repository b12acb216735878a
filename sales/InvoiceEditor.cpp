#include "sales/InvoiceEditor.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DataSource.h"
#include "shell/masterdata/Launcher.h"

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
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// A tab's content in one widget, so the tab guard can hide it.
forms::Builder content(forms::Pages& pages, QAnyStringView name, QAnyStringView caption,
                       std::vector<QWidget*>& contents) {
  forms::Builder page = pages.page(name, caption);
  forms::Builder box = page.group(QString(u"GroupBox"_s + name.toString()), "");
  if (name.toString() != u"TabSheet1"_s) contents.push_back(box.parentWidget());
  return box;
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
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdSalva = bar.button("SpeedButton1", "Salva", "Sava le modifiche effettuate");
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdPrimaNota = bar.button("spdPrimaNota", "Prima nota", "Visualizza in prima nota");
  spdEsportaXml = bar.button("spdEsportaXml", "Esporta xml", "Fattura Elettronica");
  spdStampa = bar.button("spdStampa", "Stampa", "Visualizza l'anteprima di Stampa del Documento");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAnnulla->hide();
  spdSalva->hide();
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdPrimaNota, &QToolButton::clicked, this, [this] { spdPrimaNotaClick(); });
  forms::on(spdEsportaXml, &QToolButton::clicked, this, [this] {
    if (InvoiceElectronicExport)
      InvoiceElectronicExport(*this);
    else
      shell::OpenWindow(kElectronicExportWindow, shell::ShowMode::Modal);
  });
  forms::on(spdStampa, &QToolButton::clicked, this, [this] { spdStampaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });

  auto hidden = ui.row();
  SpeedButton3 = hidden.button("SpeedButton3", "Totali");
  btnTotaliDettaglio = hidden.button("btnTotaliDettaglio", "Totali dettaglio");
  SpeedButton3->hide();
  btnTotaliDettaglio->hide();
  forms::on(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(btnTotaliDettaglio, &QPushButton::clicked, this, [this] { btnTotaliDettaglioClick(); });

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  auto header = content(pages, "TabSheet1", "Testata", tabContents);
  declareHeader(header);
  auto rows = content(pages, "TabSheet2", "Righe", tabContents);
  declareRows(rows);
  auto detail = content(pages, "TabSheet3", "Dettaglio", tabContents);
  declareDetail(detail);
  auto orders = content(pages, "TabSheet4", "Ordini", tabContents);
  this->orders = DeclareOrdersTab(
      orders, this, {u"SpeedButton13", u"SpeedButton18", u"SpeedButton20", u"DBGrid4"}, [this] { return invoiceId(); },
      [] { return form_DB->Table3->fieldByName(u"Data"_s).asDateTime().date(); });
  auto transport = content(pages, "TabSheet5", "Accompagnatoria", tabContents);
  declareTransport(transport);
  auto attachments = content(pages, "TabSheet6", "Allegati", tabContents);
  this->attachments = DeclareAttachmentsTab(
      attachments, this, {u"spdEliminaAllegato", u"spdInserisciAllegato", u"spdModificaAllegato", u"DBGrid5"},
      [this] { return invoiceId(); });
  auto other = content(pages, "TabSheet7", "Altro", tabContents);
  declareOther(other);
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // The grid layout menu and the title sort; a click on "Descrizione" sorts nothing.
  for (const auto& [grid, key] : {std::pair{DBGrid1, u"Form7_DBGrid1"_s}, std::pair{DBGrid2, u"Form7_DBGrid2"_s},
                                  std::pair{DBGrid3, u"Form7_DBGrid3"_s}}) {
    core::AttachGridLayoutMenu(*grid, key, *form_DB->TableGriglie, core::ComputerName);
    forms::DbGrid* g = grid;
    forms::on(g, &forms::DbGrid::titleClick, this, [g](int column) {
      const QString field = g->columns().at(column).fieldName;
      if (field.compare(u"Descrizione"_s, Qt::CaseInsensitive) != 0)
        forms::applyTitleClickSort(*g->dataSource()->dataSet(), field);
    });
  }

  connectLookups();
}

void TForm7::declareHeader(forms::Builder& ui) {
  auto number = ui.row();
  DBEdit1 = number.edit("DBEdit1", "Data di emissione Fatt.", "Data");
  DBEdit2 = number.edit("DBEdit2", "Numero fattura", "Num");
  DBLookupComboBox1 = number.lookup("DBLookupComboBox1", "Serie", "SerieFatturazione",
                                    form_DB->SourceSerieFatturazione, "Serie", "Serie");
  auto customer = ui.row();
  DBLookupComboBox2 = customer.lookup("DBLookupComboBox2", "Cliente", "Cliente_ID", form_DB->Source7, "Id",
                                      "NominativoVisualizzato");
  SpeedButton32 = tool(customer, "SpeedButton32", u"+"_s, u"Aggiungi un cliente"_s);
  SpeedButton33 = tool(customer, "SpeedButton33", u"..."_s, u"Apri il cliente"_s);
  SpeedButton34 = tool(customer, "SpeedButton34", u"Cerca"_s, u"Scegli il cliente dall'elenco"_s);
  auto transmission = ui.row();
  DBEdit3 = transmission.edit("DBEdit3", "Tramissione Num. Interno", "DatiTrasmissione_NumeroInterno");
  DBEdit4 = transmission.edit("DBEdit4", "Progressivo Trasmissione", "DatiTrasmissione_ProgressivoInvio");
  DBCheckBox1 = transmission.check("DBCheckBox1", "Non Numerare", "NonNumerare");
  DBCheckBox2 = transmission.check("DBCheckBox2", "Esp. Xml", "EsportatoXml");
  auto totals = ui.row();
  DBEdit5 = totals.edit("DBEdit5", "Totale Imponibile", "TotImponibile");
  DBEdit6 = totals.edit("DBEdit6", "Totale Imposta", "TotImposta");
  DBEdit7 = totals.edit("DBEdit7", "Totale Fattura", "TotFattura");

  auto payments = ui.group("GroupBox2", "Pagamenti");
  auto bank = payments.row();
  DBLookupComboBox5 = bank.lookup("DBLookupComboBox5", "Banca", "Banca_ID", form_DB->Source5, "Id", "Banca");
  SpeedButton5 = tool(bank, "SpeedButton5", u"+"_s, u"Aggiungi una banca"_s);
  SpeedButton6 = tool(bank, "SpeedButton6", u"..."_s, u"Apri la banca"_s);
  auto mode = payments.row();
  DBLookupComboBox6 = mode.lookup("DBLookupComboBox6", "Modalità di pagamento", "ModPagamento_Id",
                                  form_DB->SourceModPaga, "Id", "Descrizione");
  SpeedButton7 = tool(mode, "SpeedButton7", u"+"_s, u"Aggiungi una modalità di pagamento"_s);
  SpeedButton8 = tool(mode, "SpeedButton8", u"..."_s, u"Apri la modalità di pagamento"_s);
  auto due = payments.group("GroupBox3", "Scadenza Pagamenti");
  auto buttons = due.row();
  spdEliminaPiccolo = tool(buttons, "spdEliminaPiccolo", u"Elimina"_s, u"Elimina la scadenza"_s);
  spdInserisciPiccolo = tool(buttons, "spdInserisciPiccolo", u"Aggiungi"_s, u"Aggiungi una scadenza"_s);
  spdModificaPiccolo = tool(buttons, "spdModificaPiccolo", u"Modifica"_s, u"Modifica la scadenza"_s);
  DBGrid3 = due.grid("DBGrid3", form_DB->SourceFatturaScadenze,
                     {{u"Operazione"_s, 330}, {u"DataScadenza"_s, 100, u"Data Scadenza"_s}, {u"Importo"_s, 90}});
  DBGrid3->setToolTip(u"Le righe azzurre sono state già pagate"_s);
  DBGrid3->setRowColour([](const forms::GridRow& row) {
    return row.value(u"DataPagamento"_s).isNull() ? QColor() : QColor(Qt::cyan);
  });
  watch({DBEdit1, DBEdit2, DBLookupComboBox1, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBCheckBox1,
         DBCheckBox2, DBLookupComboBox5});
}

void TForm7::declareRows(forms::Builder& ui) {
  auto buttons = ui.row();
  spdEliminaDett = tool(buttons, "spdEliminaDett", u"Elimina"_s, u"Elimina la riga"_s);
  spdInserisciDett = tool(buttons, "spdInserisciDett", u"Aggiungi"_s, u"Aggiungi una riga"_s);
  spdAvantiDett = tool(buttons, "spdAvantiDett", u"Modifica"_s, u"Modifica la riga"_s);
  DBGrid2 = ui.grid("DBGrid2", form_DB->Source4,
                    {{u"Um"_s, 70, u"Quantità"_s}, {u"Descrizione"_s, 330}, {u"ValoreUnitario"_s, 90, u"Valore Unitario"_s},
                     {u"Sconto"_s, 60}, {u"AliquotaIva"_s, 50, u"Iva"_s}, {u"NumeroRiga"_s, 60, u"N° Riga"_s},
                     {u"ValoreTotale"_s, 90, u"Totale"_s}, {u"Note"_s, 150}});
  DBGrid2->setToolTip(kGridHint);
}

void TForm7::declareDetail(forms::Builder& ui) {
  auto buttons = ui.row();
  SpeedButton15 = tool(buttons, "SpeedButton15", u"Stampa"_s, u"Stampa il dettaglio"_s);
  SpeedButton14 = tool(buttons, "SpeedButton14", u"Modifica"_s, u"Modifica la riga di dettaglio"_s);
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceFatturaDettaglio_Righe,
                    {{u"Descrizione"_s, 380}, {u"Codice"_s, 90}, {u"Data"_s, 90},
                     {u"ValoreUnitario"_s, 90, u"Valore Unitario"_s}, {u"TipoRiga"_s, 50}});
  DBGrid1->setToolTip(kGridHint);
  auto totals = ui.row();
  DBEdit8 = totals.edit("DBEdit8", "Imponibile", "TotDettaglioImponibile");
  DBEdit9 = totals.edit("DBEdit9", "Imposta", "TotDettaglioImposta");
  DBEdit10 = totals.edit("DBEdit10", "Totale", "TotDettaglioFattura");
  for (forms::DbEdit* box : {DBEdit8, DBEdit9, DBEdit10}) box->setReadOnly(true);
  ui.group("GroupBox4", "Importa da un Borderau").label("Label40", "Borderau, spedizioni, giacenze e ordini di ritiro");
}

void TForm7::declareTransport(forms::Builder& ui) {
  auto freight = ui.row();
  DBLookupComboBox3 = freight.lookup("DBLookupComboBox3", "Porto", "Porto_ID", form_DB->SourcePorto, "ID",
                                     "Descrizione");
  SpeedButton9 = tool(freight, "SpeedButton9", u"+"_s, u"Aggiungi un porto"_s);
  SpeedButton10 = tool(freight, "SpeedButton10", u"..."_s, u"Apri il porto"_s);
  auto look = ui.row();
  DBLookupComboBox4 = look.lookup("DBLookupComboBox4", "Aspetto esteriore", "Aspetto_ID", form_DB->SourceAspetto,
                                  "Id", "Descrizione");
  SpeedButton11 = tool(look, "SpeedButton11", u"+"_s, u"Aggiungi un aspetto"_s);
  SpeedButton12 = tool(look, "SpeedButton12", u"..."_s, u"Apri l'aspetto"_s);
  DBLookupComboBox7 = ui.lookup("DBLookupComboBox7", "Tipo di trasporto", "Vettore_ID", form_DB->SourceVettore,
                                "ID", "Descrizione");
  auto carrier = ui.row();
  DBLookupComboBox8 = carrier.lookup("DBLookupComboBox8", "Vettore", "Personale_ID", form_DB->SourcePersonale, "ID",
                                     "Personale");
  SpeedButton35 = tool(carrier, "SpeedButton35", u"+"_s, u"Aggiungi un vettore"_s);
  SpeedButton36 = tool(carrier, "SpeedButton36", u"..."_s, u"Apri il vettore"_s);
  auto goods = ui.row();
  DBEdit11 = goods.edit("DBEdit11", "N° Colli", "Colli");
  DBEdit12 = goods.edit("DBEdit12", "Data e ora trasporto", "DataTrasporto");
  DBCheckBox3 = goods.check("DBCheckBox3", "Includi in xml", "DatiAnagraficiVettore");
  watch({DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox7, DBLookupComboBox8, DBEdit11, DBEdit12,
         DBCheckBox3});
}

void TForm7::declareOther(forms::Builder& ui) {
  DBEdit13 = ui.edit("DBEdit13", "Causale", "Causale");
  DBMemo1 = ui.memo("DBMemo1", "Ref. Iva", "ReferenteIva");
  DBEdit14 = ui.edit("DBEdit14", "Note", "Note");
  auto flags = ui.row();
  DBCheckBox4 = flags.check("DBCheckBox4", "Pagamento depositato", "Depositata");
  DBCheckBox5 = flags.check("DBCheckBox5", "Contributo Conai Assolto", "ConaiAssolto");
  DBCheckBox6 = flags.check("DBCheckBox6", "Scissione pagamenti", "ScissionePagamenti");
  watch({DBEdit13, DBMemo1, DBEdit14, DBCheckBox4, DBCheckBox5, DBCheckBox6});
}

void TForm7::FormActivate() {
  form_DB->Table4->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

}  // namespace sales
