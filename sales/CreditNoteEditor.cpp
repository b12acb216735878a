#include "sales/CreditNoteEditor.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DataSource.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// A tab's content in one widget, so the tab guard can hide it.
forms::Builder content(forms::Pages& pages, const QString& name, const QString& caption,
                       std::vector<QWidget*>* contents) {
  forms::Builder page = pages.page(name, caption);
  forms::Builder box = page.group(u"GroupBox"_s + name, "");
  if (contents) contents->push_back(box.parentWidget());
  return box;
}

}  // namespace

TfrmNotaCredito::TfrmNotaCredito() : MasterRecordForm(form_DB->TableNotaCredito) {
  setObjectName(u"frmNotaCredito"_s);
  setCaption(u"Note di Credito"_s);
  setHelpContext(5700);
  resize(1000, 680);
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this, form_DB->SourceNotaCredito);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdSalva = bar.button("spdSalva", "Salva", "Sava le modifiche effettuate");
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdPrimaNota = bar.button("spdPrimaNota", "Prima nota", "Visualizza in prima nota");
  spdEsportaXml = bar.button("spdEsportaXml", "Esporta xml", "Fattura Elettronica");
  spdStampa = bar.button("spdStampa", "Stampa", "Visualizza l'anteprima di Stampa del Documento");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAnnulla->hide();
  spdSalva->hide();
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdPrimaNota, &QToolButton::clicked, this, [this] { spdPrimaNotaClick(); });
  forms::on(spdEsportaXml, &QToolButton::clicked, this, [this] { spdEsportaXmlClick(); });
  forms::on(spdStampa, &QToolButton::clicked, this, [this] { spdStampaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  SpeedButton10 = ui.button("SpeedButton10", "Totali");
  SpeedButton10->hide();
  forms::on(SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(); });

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  auto header = content(pages, u"TabSheet1"_s, u"Testata"_s, nullptr);
  declareHeader(header);
  auto rows = content(pages, u"TabSheet2"_s, u"Righe"_s, &tabContents);
  declareRows(rows);
  auto transport = content(pages, u"TabSheet3"_s, u"Accompagnatoria"_s, &tabContents);
  declareTransport(transport);
  auto annexes = content(pages, u"TabSheet4"_s, u"Allegati"_s, &tabContents);
  attachments = DeclareAttachmentsTab(
      annexes, this, {u"spdEliminaAllegato", u"spdInserisciAllegato", u"spdModificaAllegato", u"DBGrid13"},
      [this] { return noteId(); });
  auto other = content(pages, u"TabSheet5"_s, u"Altro"_s, &tabContents);
  DBEdit13 = other.edit("DBEdit13", "Causale", "Causale");
  DBCheckBox6 = other.check("DBCheckBox6", "Scissione pagamenti", "ScissionePagamenti");
  DBEdit14 = other.edit("DBEdit14", "Note", "Note");
  other.stretch();
  watch({DBEdit13, DBCheckBox6, DBEdit14});
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // The grid layout menus and the title sorts; a click on "Articolo" sorts nothing.
  core::AttachGridLayoutMenu(*DBGrid1, u"frmNotaCreditoDBGrid1"_s, *form_DB->TableGriglie, core::ComputerName);
  core::AttachGridLayoutMenu(*DBGrid3, u"frmNotaCreditoDBGrid3"_s, *form_DB->TableGriglie, core::ComputerName);
  for (forms::DbGrid* grid : {DBGrid1, DBGrid3}) {
    forms::on(grid, &forms::DbGrid::titleClick, this, [grid](int column) {
      const QString field = grid->columns().at(column).fieldName;
      if (field.compare(u"Descrizione"_s, Qt::CaseInsensitive) != 0)
        forms::applyTitleClickSort(*grid->dataSource()->dataSet(), field);
    });
  }
  connectHandlers();
}

void TfrmNotaCredito::declareHeader(forms::Builder& ui) {
  auto number = ui.row();
  DBEdit1 = number.edit("DBEdit1", "Data", "Data");
  DBEdit2 = number.edit("DBEdit2", "Numero nota credito", "Num");
  DBEdit15 = number.edit("DBEdit15", "Serie", "SerieFatturazione");
  auto customer = ui.row();
  DBLookupComboBox2 = customer.lookup("DBLookupComboBox2", "Cliente", "Cliente_ID", form_DB->Source7, "Id",
                                      "NominativoVisualizzato");
  SpeedButton32 = customer.sideButton("SpeedButton32", "+", "Aggiungi un cliente");
  SpeedButton33 = customer.sideButton("SpeedButton33", "...", "Apri il cliente");
  SpeedButton34 = customer.sideButton("SpeedButton34", "Cerca", "Scegli il cliente dall'elenco");
  auto transmission = ui.row();
  DBEdit3 = transmission.edit("DBEdit3", "Tramissione Num. Interno", "DatiTrasmissione_NumeroInterno");
  DBEdit4 = transmission.edit("DBEdit4", "Progressivo Trasmissione", "DatiTrasmissione_ProgressivoInvio");
  DBCheckBox1 = transmission.check("DBCheckBox1", "Non Numerare", "NonNumerare");
  DBCheckBox2 = transmission.check("DBCheckBox2", "Esp. Xml", "EsportatoXml");
  auto totals = ui.row();
  DBEdit5 = totals.edit("DBEdit5", "Totale Imponibile", "TotImponibile");
  DBEdit6 = totals.edit("DBEdit6", "Totale Imposta", "TotImposta");
  DBEdit7 = totals.edit("DBEdit7", "Totale Nota Credito", "TotFattura");

  auto reference = ui.group("GroupBox1", "Fattura di Riferimento").row();
  DBText1 = reference.text("DBText1", "Numero", "NCFattNumRif");
  DBText2 = reference.text("DBText2", "Serie", "NCFatSerieRif");
  DBText3 = reference.text("DBText3", "Data", "NCFattDataRif");
  Button3 = reference.button("Button3", "Trova Fattura");
  btnImporta = reference.button("btnImporta", "Importa Righe");

  auto payments = ui.group("GroupBox2", "Pagamenti");
  auto bank = payments.row();
  DBLookupComboBox5 = bank.lookup("DBLookupComboBox5", "Banca", "Banca_ID", form_DB->Source5, "Id", "Banca");
  SpeedButton5 = bank.sideButton("SpeedButton5", "+", "Aggiungi una banca");
  SpeedButton6 = bank.sideButton("SpeedButton6", "...", "Apri la banca");
  auto mode = payments.row();
  DBLookupComboBox6 = mode.lookup("DBLookupComboBox6", "Modalità di pagamento", "ModPagamento_Id",
                                  form_DB->SourceModPaga, "Id", "Descrizione");
  SpeedButton7 = mode.sideButton("SpeedButton7", "+", "Aggiungi una modalità di pagamento");
  SpeedButton8 = mode.sideButton("SpeedButton8", "...", "Apri la modalità di pagamento");
  auto due = payments.group("GroupBox3", "Scadenza Pagamenti");
  auto buttons = due.row();
  spdEliminaPiccolo = buttons.sideButton("spdEliminaPiccolo", "Elimina", "Elimina la scadenza");
  spdInserisciPiccolo = buttons.sideButton("spdInserisciPiccolo", "Aggiungi", "Aggiungi una scadenza");
  spdModificaPiccolo = buttons.sideButton("spdModificaPiccolo", "Modifica", "Modifica la scadenza");
  buttons.stretch();
  DBGrid3 = due.grid("DBGrid3", form_DB->SourceFatturaScadenze,
                     {{u"Operazione"_s, 330}, {u"DataScadenza"_s, 100, u"Data Scadenza"_s}, {u"Importo"_s, 90}});
  DBGrid3->setToolTip(u"Le righe azzurre sono state già pagate"_s);
  DBGrid3->setRowColour([](const forms::GridRow& row) {
    return row.value(u"DataPagamento"_s).isNull() ? QColor() : QColor(Qt::cyan);
  });
  watch({DBEdit1, DBEdit2, DBEdit15, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBCheckBox1, DBCheckBox2});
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
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceNCRighe,
                    {{u"Um"_s, 70, u"Quantita"_s}, {u"Codice"_s, 80}, {u"Descrizione"_s, 330, u"Articolo"_s},
                     {u"ValoreUnitario"_s, 110, u"Valore Unitario"_s}, {u"AliquotaIva"_s, 50, u"Iva"_s},
                     {u"Sconto"_s, 60}, {u"NumeroRiga"_s, 60, u"N° Riga"_s}, {u"ValoreTotale"_s, 90, u"Totale"_s}});
  DBGrid1->setToolTip(u"Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse"_s);
}

void TfrmNotaCredito::declareTransport(forms::Builder& ui) {
  auto freight = ui.row();
  DBLookupComboBox3 = freight.lookup("DBLookupComboBox3", "Porto", "Porto_ID", form_DB->SourcePorto, "ID",
                                     "Descrizione");
  SpeedButton9 = freight.sideButton("SpeedButton9", "+", "Aggiungi un porto");
  SpeedButton11 = freight.sideButton("SpeedButton11", "...", "Apri il porto");
  auto look = ui.row();
  DBLookupComboBox4 = look.lookup("DBLookupComboBox4", "Aspetto esteriore", "Aspetto_ID", form_DB->SourceAspetto,
                                  "Id", "Descrizione");
  SpeedButton12 = look.sideButton("SpeedButton12", "+", "Aggiungi un aspetto");
  SpeedButton14 = look.sideButton("SpeedButton14", "...", "Apri l'aspetto");
  DBLookupComboBox7 = ui.lookup("DBLookupComboBox7", "Tipo di trasporto", "Vettore_ID", form_DB->SourceVettore,
                                "ID", "Descrizione");
  auto carrier = ui.row();
  DBLookupComboBox8 = carrier.lookup("DBLookupComboBox8", "Vettore", "Personale_ID", form_DB->SourcePersonale, "ID",
                                     "Personale");
  SpeedButton15 = carrier.sideButton("SpeedButton15", "+", "Aggiungi un vettore");
  SpeedButton16 = carrier.sideButton("SpeedButton16", "...", "Apri il vettore");
  auto goods = ui.row();
  DBEdit11 = goods.edit("DBEdit11", "N° Colli", "Colli");
  DBEdit12 = goods.edit("DBEdit12", "Data e ora trasporto", "DataTrasporto");
  DBCheckBox3 = goods.check("DBCheckBox3", "Includi in xml", "DatiAnagraficiVettore");
  ui.stretch();
  watch({DBEdit11, DBEdit12, DBCheckBox3});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox7, DBLookupComboBox8})
    watchLookup(box);
}

archive::Query& TfrmNotaCredito::note() const { return *form_DB->TableNotaCredito; }
forms::DataSource* TfrmNotaCredito::noteSource() const { return form_DB->SourceNotaCredito; }

int TfrmNotaCredito::noteId() const {
  return note().active() && !note().isEmpty() ? note().fieldByName(u"Id"_s).asInteger() : 0;
}

void TfrmNotaCredito::FormActivate() {
  form_DB->TableNCRighe->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

}  // namespace sales
