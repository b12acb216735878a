/*
 * Builds the editor form for one shipment row and reacts to its buttons, picks, page turns and
 * saves. The constructor lays out the pages, and their controls are bound by field name to the
 * data source of the shared shipment query. Handlers write into that same query through query(),
 * so what a button or pick sets and what the user types end up in one pending row. A save relies
 * on checkRecord to judge the boxes and on storeRecord to write the row. Turning away from the
 * first page can start that save, because a new shipment needs its key before dependent rows can
 * hang from it.
 */
#include "shipments/ShipmentEditor.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/FirstStore.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "masterdata/Launcher.h"
#include "shipments/RecordToolBar.h"
#include "shipments/ShipmentRules.h"
#include "shipments/ShipmentSatellites.h"
#include "masterdata/StoredDocument.h"

#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace shipments {

namespace {

// Used for the texts that hold characters outside ASCII, such as the degree sign or accented
// vowels. The bytes of the literal are decoded as UTF-8, so this source must stay saved in that
// encoding.
QString S(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The base class receives the shared query and query() hands it to the handlers, so form_DB has to
// exist before the editor is constructed. The pages are declared in the order in which the tabs
// appear.
TfrmModificaSpedizioni::TfrmModificaSpedizioni() : MasterRecordForm(form_DB->TableSpedizioni) {
  setObjectName(QStringLiteral("frmModificaSpedizioni"));
  setCaption(QStringLiteral("Spedizioni / Ordini di ritiro"));
  setHelpContext(2900);
  resize(1040, 640);
  // Default print hand-off. The lambda captures nothing and reads form_DB when it runs, and since
  // PrintHandoff is a public member a caller can put another function in its place.
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this);
  // "Aiuto" stands before the prints here.
  DeclareRecordToolBar(ui, *this,
                       {{&spdHelp, "spdHelp", "Aiuto", "", [this] { spdHelpClick(); }},
                        {&SpeedButton12, "SpeedButton12", "Ordine ritiro", "", [this] { SpeedButton12Click(); }},
                        {&SpeedButton16, "SpeedButton16", "Spedizione", "", [this] { SpeedButton16Click(); }},
                        {&SpeedButton11, "SpeedButton11", "Avviso Anomalia", "", [this] { SpeedButton11Click(); }}},
                       false);

  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  // This page has to stay the first one. PageControl1Change, checkRecord and OpenShipmentEditor
  // address it as index 0, so a page declared before it would break the save on page change and
  // the return to a box that failed its check.
  auto general = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  "));
  declareGeneral(general);
  auto economic = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("  Dati Economici  "));
  declareEconomic(economic);
  declareParties(pages);
  declareSatellites(pages);
  auto other = pages.page(QStringLiteral("TabSheet10"), QStringLiteral("  Altro  "));
  declareOther(other);
  // Connected last on purpose: QTabWidget emits currentChanged when its first page is added, and
  // the handler would then run while the form is still half built.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// Lays out the first page row by row, then registers the controls for change tracking and connects
// their handlers. The connections come at the end because they need the member pointers that the
// layout fills in.
void TfrmModificaSpedizioni::declareGeneral(forms::Builder& ui) {
  forms::DataSource* s = form_DB->SourceSpedizioni;
  auto flags = ui.row();
  DBCheckBox1 = flags.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Chiusa"), s, QStringLiteral("Chiusa"));
  DBCheckBox3 = flags.check(QStringLiteral("DBCheckBox3"), QStringLiteral("Fatturata"), s, QStringLiteral("Fatturato"));
  DBCheckBox2 = flags.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Esportato"), s, QStringLiteral("Esportato"));
  DBCheckBox4 = flags.check(QStringLiteral("DBCheckBox4"), QStringLiteral("Reso"), s, QStringLiteral("Reso"));
  DBCheckBox5 = flags.check(QStringLiteral("DBCheckBox5"), QStringLiteral("Riconsegna Mittente"), s,
                            QStringLiteral("RiconsegnaMittente"));
  auto doc = ui.row();
  DBEdit1 = doc.edit(QStringLiteral("DBEdit1"), QStringLiteral("Codice"), s, QStringLiteral("Codice"));
  DBEdit2 = doc.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data bolla-fattura"), s,
                     QStringLiteral("Data_Bolla_Fattura"));
  DBEdit3 = doc.edit(QStringLiteral("DBEdit3"), QStringLiteral("Numero bolla-fattura"), s,
                     QStringLiteral("Numero_Bolla_Fattura"));
  auto goods = ui.row();
  DBEdit4 = goods.edit(QStringLiteral("DBEdit4"), QStringLiteral("Peso in Kg"), s, QStringLiteral("Peso"));
  DBEdit5 = goods.edit(QStringLiteral("DBEdit5"), S("n° Bancali"), s, QStringLiteral("Bancali"));
  DBEdit18 = goods.edit(QStringLiteral("DBEdit18"), QStringLiteral("Bancali non Resi"), s,
                        QStringLiteral("BancaliNonResi"));
  // Key field and shown field are both the description, so the shipment stores the text itself.
  // That is why this lookup has no companion field to clear and no click handler, unlike the other
  // four on this page.
  DBLookupComboBox5 = goods.lookup(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Tipo Bancali"), s,
                                   QStringLiteral("TipoBancali"), form_DB->SourceTipologiaBancali,
                                   QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  auto goods2 = ui.row();
  DBEdit6 = goods2.edit(QStringLiteral("DBEdit6"), S("n° Colli"), s, QStringLiteral("Colli"));
  DBEdit22 = goods2.edit(QStringLiteral("DBEdit22"), QStringLiteral("Volume"), s, QStringLiteral("Volume"));
  DBEdit11 = goods2.edit(QStringLiteral("DBEdit11"), QStringLiteral("Descrizio. Merce"), s,
                         QStringLiteral("DescrizioneTipologiaMerce"));
  DBEdit24 = goods2.edit(QStringLiteral("DBEdit24"), S("Quantità Etichette"), s, QStringLiteral("QuantitaEtichette"));
  auto terms = ui.row();
  // The binding stores just the ID of the chosen row. The description goes to TipoPorto, a second
  // field that DBLookupComboBox7Click fills, so the shipment carries both the key and its text.
  DBLookupComboBox7 = terms.lookup(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Porto"), s,
                                   QStringLiteral("TipoPorto_id"), form_DB->SourcePorto, QStringLiteral("ID"),
                                   QStringLiteral("Descrizione"));
  // Bound by description rather than by key: the text lands in TipoDestinazione, and the click
  // handler adds the matching code in TipoDestinazione_codice.
  DBLookupComboBox1 = terms.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tipologia Destinazione"), s,
                                   QStringLiteral("TipoDestinazione"), form_DB->SourceTipologiaDestinazione,
                                   QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  DBLookupComboBox2 = terms.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Tipologia Consegna"), s,
                                   QStringLiteral("TipoConsegna_id"), form_DB->SourceTipologiaConsegne,
                                   QStringLiteral("Id"), QStringLiteral("Descrizione"));
  auto amounts = ui.row();
  DBEdit7 = amounts.edit(QStringLiteral("DBEdit7"), QStringLiteral("Importo Contrassegno"), s,
                         QStringLiteral("ImportoContrassegno"));
  DBEdit9 = amounts.edit(QStringLiteral("DBEdit9"), QStringLiteral("Importo Porto Assegn."), s,
                         QStringLiteral("ImportoPortoAssegnato"));
  auto dates = ui.row();
  DBEdit23 = dates.edit(QStringLiteral("DBEdit23"), QStringLiteral("Data cons. Tassativa"), s,
                        QStringLiteral("DataCons_Tassativa"));
  DBEdit57 = dates.edit(QStringLiteral("DBEdit57"), QStringLiteral("Data appuntamento concordato"), s,
                        QStringLiteral("DataAppuntamento"));
  Button5 = dates.sideButton(QStringLiteral("Button5"), QStringLiteral("Oggi"), QStringLiteral("Appuntamento oggi"));
  DBEdit26 = ui.edit(QStringLiteral("DBEdit26"), QStringLiteral("Disposizioni Consegna"), s,
                     QStringLiteral("DisposizioniConsegna"));
  auto state = ui.row();
  // Picking a state does more than fill this field: DBLookupComboBox4Click also recomputes the
  // closed, returned and back-to-sender flags shown as check boxes at the top of the page.
  DBLookupComboBox4 = state.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Stato consegna"), s,
                                   QStringLiteral("StatoConsegna_id"), form_DB->SourceStatiConsegna,
                                   QStringLiteral("Id"), QStringLiteral("Descrizione"));
  DBEdit44 = state.edit(QStringLiteral("DBEdit44"), QStringLiteral("Data consegna"), s, QStringLiteral("DataConsegna"));
  Button2 = state.sideButton(QStringLiteral("Button2"), QStringLiteral("Oggi"), QStringLiteral("Consegnata oggi"));
  auto notes = ui.row();
  DBEdit20 = notes.edit(QStringLiteral("DBEdit20"), QStringLiteral("Note 1"), s, QStringLiteral("Note1"));
  DBEdit21 = notes.edit(QStringLiteral("DBEdit21"), QStringLiteral("Note 2"), s, QStringLiteral("Note2"));
  auto file = ui.row();
  DBEdit19 = file.edit(QStringLiteral("DBEdit19"), QStringLiteral("File"), s, QStringLiteral("File"));
  SpeedButton17 = file.sideButton(u"SpeedButton17", u"...", u"Cerca l'immagine della fattura");
  Button7 = file.button(QStringLiteral("Button7"), QStringLiteral("Vedi"));
  auto runs = ui.row();
  DBText1 = runs.text(QStringLiteral("DBText1"), QStringLiteral("Ultima Distinta Uscita"), s,
                      QStringLiteral("DescrizioneUltimaDistinta"));
  DBText4 = runs.text(QStringLiteral("DBText4"), QStringLiteral("Distinta Reso"), s,
                      QStringLiteral("DescrizioneUltimaDistintaReso"));
  auto marks = ui.row();
  DBText3 = marks.text(QStringLiteral("DBText3"), QStringLiteral("Anomalie"), s, QStringLiteral("DescrizioneAnomalie"));
  DBText2 = marks.text(QStringLiteral("DBText2"), QStringLiteral("Giacenze"), s, QStringLiteral("DescrizioneGiacenze"));
  ui.stretch();

  // Weight, volume and the two amounts get the decimal key. The counts of pallets, packages and
  // labels are left out.
  for (forms::DbEdit* number : {DBEdit4, DBEdit22, DBEdit7, DBEdit9}) number->setDecimalKey(true);
  // An editable control added to this page has to be added here as well. The lookups are
  // registered separately below, and the DBText labels, which just display fields, are not
  // registered.
  watch({DBCheckBox1, DBCheckBox3, DBCheckBox2, DBCheckBox4, DBCheckBox5, DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5,
         DBEdit18, DBEdit6, DBEdit22, DBEdit11, DBEdit24, DBEdit7, DBEdit9, DBEdit23, DBEdit57, DBEdit26, DBEdit44,
         DBEdit20, DBEdit21, DBEdit19});
  watchLookup(DBLookupComboBox5);
  // The second argument names the companion fields that are dropped together with the lookup's own
  // field when the user clears it. Without it, clearing the terms would empty TipoPorto_id but
  // leave the old description in TipoPorto.
  watchLookup(DBLookupComboBox7, {QStringLiteral("TipoPorto")});
  watchLookup(DBLookupComboBox1, {QStringLiteral("TipoDestinazione_codice")});
  watchLookup(DBLookupComboBox2, {QStringLiteral("TipoConsegna")});
  watchLookup(DBLookupComboBox4, {QStringLiteral("StatoConsegna")});
  forms::on(DBLookupComboBox7, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox7Click(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox4Click(); });
  forms::on(Button2, &QToolButton::clicked, this, [this] { Button2Click(); });
  forms::on(Button5, &QToolButton::clicked, this, [this] { Button5Click(); });
  forms::on(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton17Click(); });
  forms::on(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
}

// Lays out the charges page. The buttons compute nothing themselves: they pass their name to
// PricingHook, which decides what to do with the editor it is given.
void TfrmModificaSpedizioni::declareEconomic(forms::Builder& ui) {
  forms::DataSource* s = form_DB->SourceSpedizioni;
  auto charge = ui.row();
  DBEdit10 = charge.edit(QStringLiteral("DBEdit10"), QStringLiteral("Importo Competenze"), s,
                         QStringLiteral("ImportoCompetenze"));
  Button1 = charge.button(QStringLiteral("Button1"), QStringLiteral("Calcola"));
  DBEdit32 = ui.edit(QStringLiteral("DBEdit32"), QStringLiteral("Spese telefoniche"), s, QStringLiteral("SpeseTelefoniche"));
  auto floor = ui.row();
  DBEdit12 = floor.edit(QStringLiteral("DBEdit12"), QStringLiteral("Consegna ai Piani"), s, QStringLiteral("Consegna_Piani"));
  Button4 = floor.button(QStringLiteral("Button4"), QStringLiteral("Calcola"));
  DBEdit56 = ui.edit(QStringLiteral("DBEdit56"), QStringLiteral("Altre Spese"), s, QStringLiteral("Altre_Spese"));
  DBEdit58 = ui.edit(QStringLiteral("DBEdit58"), QStringLiteral("Metri Lineari"), s, QStringLiteral("MetriLineari"));
  DBEdit59 = ui.edit(QStringLiteral("DBEdit59"), QStringLiteral("Tipo Tariffa"), s, QStringLiteral("TipologiaTariffa"));
  DBEdit60 = ui.edit(QStringLiteral("DBEdit60"), QStringLiteral("Categoria Spedizione"), s,
                     QStringLiteral("CategoriaSpedizione"));
  DBEdit67 = ui.edit(QStringLiteral("DBEdit67"), QStringLiteral("Altri dati economici"), s,
                     QStringLiteral("AltriDatiEconomici"));
  auto calculators = ui.row();
  Button6 = calculators.button(QStringLiteral("Button6"), QStringLiteral("Calc. Fennaro"));
  btnCalcolaSobrenta = calculators.button(QStringLiteral("btnCalcolaSobrenta"), QStringLiteral("Calc.Wendola"));
  btnCalcIbrosca = calculators.button(QStringLiteral("btnCalcIbrosca"), QStringLiteral("Calc.Ibrosca"));
  btnCalcolaUlvastra = calculators.button(QStringLiteral("btnCalcolaUlvastra"), QStringLiteral("Calc.Ulvastra"));
  btnCalcolaZembrotta = calculators.button(QStringLiteral("btnCalcolaZembrotta"), QStringLiteral("Calc.Zembrotta"));
  Button8 = calculators.button(QStringLiteral("Button8"), QStringLiteral("Calc. Dolvera"));
  Button9 = calculators.button(QStringLiteral("Button9"), QStringLiteral("Calc. Falcrina"));
  ui.stretch();

  // The same eight boxes are listed here and in the watch call below, so a new charge box belongs
  // in both lists.
  for (forms::DbEdit* number : {DBEdit10, DBEdit32, DBEdit12, DBEdit56, DBEdit58, DBEdit59, DBEdit60, DBEdit67})
    number->setDecimalKey(true);
  watch({DBEdit10, DBEdit32, DBEdit12, DBEdit56, DBEdit58, DBEdit59, DBEdit60, DBEdit67});
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  // These seven buttons start hidden and stay so until something calls show() on them through the
  // public members. They are connected regardless, so showing one is enough to make it work.
  for (QPushButton* calculator :
       {Button6, btnCalcolaSobrenta, btnCalcIbrosca, btnCalcolaUlvastra, btnCalcolaZembrotta, Button8, Button9}) {
    calculator->hide();
    // The pointer is captured by value because the loop variable is gone by the time of a click.
    // The hook is tested at the click and not here, so it may be set after the form is built.
    // Pressing Button6, for example, calls the hook with "Button6".
    forms::on(calculator, &QPushButton::clicked, this, [this, calculator] {
      if (PricingHook) PricingHook(*this, calculator->objectName());
    });
  }
}

void TfrmModificaSpedizioni::declareOther(forms::Builder& ui) {
  forms::DataSource* s = form_DB->SourceSpedizioni;
  DBEdit8 = ui.edit(QStringLiteral("DBEdit8"), QStringLiteral("Codice Barre"), s, QStringLiteral("CodiceBarre"));
  auto branch = ui.row();
  DBEdit25 = branch.edit(QStringLiteral("DBEdit25"), QStringLiteral("Num. Filiale Bollettaz."), s,
                         QStringLiteral("FilialeBollettazione"));
  DBEdit55 = branch.edit(QStringLiteral("DBEdit55"), QStringLiteral("Anno Bollettazione"), s,
                         QStringLiteral("AnnoBollettazione"));
  auto external = ui.row();
  // The stored value is the customer's Codice while the list shows Cliente. The numeric link to
  // the customer record is a separate field, the one SpeedButton18Click reads to open the
  // customer's window.
  DBLookupComboBox6 = external.lookup(QStringLiteral("DBLookupComboBox6"), QStringLiteral("Cliente esterno"), s,
                                      QStringLiteral("CodiceClienteEsterno"), form_DB->Source7,
                                      QStringLiteral("Codice"), QStringLiteral("Cliente"));
  SpeedButton19 = external.sideButton(u"SpeedButton19", u"+", u"");
  SpeedButton18 = external.sideButton(u"SpeedButton18", u"...", u"");
  auto pallets = ui.row();
  DBEdit61 = pallets.edit(QStringLiteral("DBEdit61"), QStringLiteral("Tot.Pallet Mini"), s, QStringLiteral("numMini"));
  DBEdit62 = pallets.edit(QStringLiteral("DBEdit62"), QStringLiteral("Tot.Pallet Quarter"), s, QStringLiteral("numQuarter"));
  DBEdit63 = pallets.edit(QStringLiteral("DBEdit63"), QStringLiteral("Tot.Pallet Medium"), s, QStringLiteral("numMedium"));
  auto pallets2 = ui.row();
  DBEdit66 = pallets2.edit(QStringLiteral("DBEdit66"), QStringLiteral("Tot.Pallet Light"), s, QStringLiteral("numLight"));
  DBEdit65 = pallets2.edit(QStringLiteral("DBEdit65"), QStringLiteral("Tot.Pallet Full"), s, QStringLiteral("numFull"));
  DBEdit64 = pallets2.edit(QStringLiteral("DBEdit64"), QStringLiteral("Tot.Pallet Mega"), s, QStringLiteral("numMega"));
  ui.stretch();

  watch({DBEdit8, DBEdit25, DBEdit55, DBEdit61, DBEdit62, DBEdit63, DBEdit66, DBEdit65, DBEdit64});
  // Clearing the external customer drops its code and its customer link.
  watchLookup(DBLookupComboBox6, {QStringLiteral("Cliente_Fennaro_id")});
  forms::setKeyNavigation(DBLookupComboBox6, false);
  forms::on(SpeedButton19, &QToolButton::clicked, this, [this] { SpeedButton19Click(); });
  forms::on(SpeedButton18, &QToolButton::clicked, this, [this] { SpeedButton18Click(); });
}

// ---- saving, cancelling, tabs ----

bool TfrmModificaSpedizioni::checkRecord() {
  // Gathers what the boxes show at this moment and lets CheckShipment apply the rules, which keeps
  // the rules free of widgets. OrdineRitiro is read from the row because no control on the page
  // shows it. With no failure the method returns true and leaves the page as it is.
  archive::Query& q = query();
  ShipmentCheckInput in;
  in.chiusa = DBCheckBox1->isChecked();
  in.riconsegnaMittente = DBCheckBox5->isChecked();
  in.ordineRitiro = q.fieldByName(QStringLiteral("OrdineRitiro")).asBoolean();
  in.dataConsegna = BoxText(DBEdit44);
  in.codice = BoxText(DBEdit1);
  in.dataBolla = BoxText(DBEdit2);
  in.numeroBolla = BoxText(DBEdit3);
  in.bancali = BoxText(DBEdit5);
  in.colli = BoxText(DBEdit6);
  in.peso = BoxText(DBEdit4);
  in.tipoDestinazione = BoxText(DBLookupComboBox1);
  in.porto = BoxText(DBLookupComboBox7);
  const auto failure = CheckShipment(in);
  if (!failure) return true;
  // Indexed by the numeric value of failure->box, so this order must match the order of that
  // enumeration. With value 0 the delivery date box is reported, with value 4 the pallets box.
  // Adding or moving an entry on one side alone would point the user to the wrong box, or read
  // past the end.
  QWidget* const boxes[] = {DBEdit44, DBEdit1, DBEdit2, DBEdit3, DBEdit5, DBEdit6, DBEdit4, DBLookupComboBox1,
                            DBLookupComboBox7};
  // The listed boxes are all on the first page, so it is brought forward before the failure is
  // reported on one of them. If another page was showing, this re-enters PageControl1Change, which
  // returns at once for index 0.
  PageControl1->setCurrentIndex(0);
  return failCheck(boxes[static_cast<int>(failure->box)], failure->message);
}

// Gives up a new row by deleting it, with core::CancellingInsert raised for the duration. An
// exception from the delete is passed on to the caller after the changed mark has been set again.
void TfrmModificaSpedizioni::dropNewRecord() {
  // Clears the flag on a normal exit and on an exception alike; left raised, it would affect later
  // work. The destructor writes false rather than the earlier value, so this scope must not be
  // nested inside another one that still needs the flag.
  struct Cancelling {
    Cancelling() { core::CancellingInsert = true; }
    ~Cancelling() { core::CancellingInsert = false; }
  } cancelling;
  try {
    DeleteCurrentShipment();
  } catch (...) {
    // Nothing was deleted: the row stays, still to be saved or cancelled.
    ShipmentFormChanged = true;
    throw;
  }
}

void TfrmModificaSpedizioni::PageControl1Change() {
  // Returning to the first page, or turning pages on an unchanged row, needs no work. The index
  // test also ends the nested call made when checkRecord switches back to page 0.
  if (PageControl1->currentIndex() == 0 || !ShipmentFormChanged) return;
  if (query().state() != archive::DataSetState::Insert) {
    // A stored shipment's changes are stored by its save, or by the save of
    // the new hold, anomaly, payment or file in that row's transaction: one
    // step, one write. Turning the page only checks them.
    checkRecord();
    return;
  }
  // Reached just for a changed row still in Insert state. If the save is refused, the row stays in
  // Insert and the test below skips the reload, since there is no stored key yet to load dependent
  // rows by.
  spdSalvaClick();
  // Stored now: its holds, anomalies and payments are those of its key.
  if (query().state() != archive::DataSetState::Insert) ReloadShipmentSatellites();
}

void TfrmModificaSpedizioni::postShipment() {
  archive::Query& q = query();
  // Puts the row in edit state for the post and reopens it afterwards, so the code that follows
  // can go on writing fields without calling edit() itself.
  q.edit();
  PostShipmentRow(q);
  q.edit();
}

bool TfrmModificaSpedizioni::storeRecord() {
  // Two ways to store, both wrapped by StoreReadingBackNewRow with Id as the key. An existing row,
  // or a new one without a numbering function, goes through PostShipmentRow. A new row with
  // NumberAtFirstSave goes through PostNewRecordWith, which skips the checks on billed charges.
  archive::Query& q = query();
  if (q.state() != archive::DataSetState::Insert || !NumberAtFirstSave)
    return core::StoreReadingBackNewRow(q, QStringLiteral("Id"), [&q] { return PostShipmentRow(q); });
  // A new row of its own numbering holds no bordereau and no charge billed
  // yet: its number drawn and the row stored in one transaction.
  QString renumbered;
  // The numbering function runs inside the post and leaves its text in renumbered, captured by
  // reference. Numbering and storing must stay together: with the number drawn earlier, another
  // workstation could take it before this row is written.
  const bool stored = core::StoreReadingBackNewRow(q, QStringLiteral("Id"), [&] {
    return core::PostNewRecordWith(q, QStringLiteral("Id"), [&] { renumbered = NumberAtFirstSave(q); });
  });
  // Told after the store has succeeded, so the user does not hear of a new number for a row that
  // was not written. An empty text means the number was kept and nothing is shown.
  if (stored && !renumbered.isEmpty()) forms::showMessage(renumbered, QStringLiteral("Messaggio di avviso"));
  return stored;
}

// ---- lookups ----

namespace {

// A pick copies the list row's fields (list field, shipment field) into the
// shipment; a list row without a key copies nothing.
bool copyPick(archive::Query& list, const QString& key, archive::Query& shipment,
              std::initializer_list<std::pair<const char*, const char*>> fields) {
  // The emptiness test comes first, so a field is read just when the list has a current row. On
  // false the shipment has not been touched, not even put into edit state.
  if (list.isEmpty() || list.fieldByName(key).isNull()) return false;
  // Must precede the assignments, as the row has to be in edit state to accept values. It also
  // stays in that state afterwards, which DBLookupComboBox4Click relies on for its own writes.
  shipment.edit();
  for (const auto& [from, to] : fields)
    shipment.fieldByName(QString::fromLatin1(to)).setValue(list.fieldByName(QString::fromLatin1(from)).value());
  return true;
}

}  // namespace

// Writes both the key and the description, so the pair in the shipment comes from one list row and
// cannot disagree after a pick.
void TfrmModificaSpedizioni::DBLookupComboBox7Click() {
  copyPick(*form_DB->TablePorto, QStringLiteral("ID"), query(), {{"ID", "TipoPorto_id"}, {"Descrizione", "TipoPorto"}});
}

void TfrmModificaSpedizioni::DBLookupComboBox1Click() {
  copyPick(*form_DB->TableTipologiaDestinazione, QStringLiteral("ID"), query(),
           {{"Codice", "TipoDestinazione_codice"}, {"Descrizione", "TipoDestinazione"}});
}

void TfrmModificaSpedizioni::DBLookupComboBox2Click() {
  copyPick(*form_DB->TableTipologiaConsegne, QStringLiteral("Id"), query(),
           {{"Id", "TipoConsegna_id"}, {"Descrizione", "TipoConsegna"}});
}

// Copies the picked state, then derives the three flags from it. When copyPick refuses the pick,
// the handler stops before the flags, so a pick without a key cannot alter them.
void TfrmModificaSpedizioni::DBLookupComboBox4Click() {
  archive::Query& list = *form_DB->TableStatiConsegna;
  archive::Query& q = query();
  if (!copyPick(list, QStringLiteral("Id"), q, {{"Descrizione", "StatoConsegna"}, {"Id", "StatoConsegna_id"}})) return;
  const int id = list.fieldByName(QStringLiteral("Id")).asInteger();
  // The flags are read from the shipment before any is written, because the rule takes the present
  // values as well as the state id. The initialisers are positional and must follow the member
  // order of DeliveryFlags: closed, returned, back to sender.
  const DeliveryFlags before{q.fieldByName(QStringLiteral("Chiusa")).asBoolean(),
                             q.fieldByName(QStringLiteral("Reso")).asBoolean(),
                             q.fieldByName(QStringLiteral("RiconsegnaMittente")).asBoolean()};
  const DeliveryFlags after = FlagsForDeliveryState(id, before);
  q.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(after.chiusa);
  q.fieldByName(QStringLiteral("Reso")).setAsBoolean(after.reso);
  q.fieldByName(QStringLiteral("RiconsegnaMittente")).setAsBoolean(after.riconsegnaMittente);
  // The flags were set from code rather than typed into a box, so the row is marked changed here
  // explicitly.
  ShipmentFormChanged = true;
}

// ---- dates, document image, external customer, charges ----

void TfrmModificaSpedizioni::Button2Click() {
  query().edit();
  // An invalid QTime beside a valid date makes QDateTime use midnight, so the field gets today at
  // 00:00 and no time of day.
  query().fieldByName(QStringLiteral("DataConsegna")).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
  ShipmentFormChanged = true;
}

void TfrmModificaSpedizioni::Button5Click() {
  query().edit();
  query().fieldByName(QStringLiteral("DataAppuntamento")).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
  ShipmentFormChanged = true;
}

void TfrmModificaSpedizioni::SpeedButton17Click() {
  const QString path = forms::openFileDialog(QStringLiteral("Tutti i file|*.*"));
  // An empty path means the dialog was cancelled; the file already recorded is kept and the row is
  // not marked changed.
  if (path.isEmpty()) return;
  query().edit();
  query().fieldByName(QStringLiteral("File")).setAsString(path);
  ShipmentFormChanged = true;
}

void TfrmModificaSpedizioni::Button7Click() {
  const archive::Field file = query().fieldByName(QStringLiteral("File"));
  // Null and empty text are treated alike: no path is recorded, so the user is told and nothing is
  // opened.
  if (file.isNull() || file.asString().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione manca il percorso del file"), QStringLiteral("Messaggio di errore"));
    return;
  }
  const QString path = file.asString();
  // The message is built beforehand and handed over with the path, for OpenStoredDocument to show
  // when the file no longer exists.
  shell::OpenStoredDocument(path, {QStringLiteral("Il file: ") + path + S(" non esiste più!!!"),
                            QStringLiteral("Messaggio di errore")});
}

void TfrmModificaSpedizioni::SpeedButton19Click() {
  // Opened modally, so the shipment cannot be edited meanwhile. Nothing is copied back here: the
  // new customer still has to be picked in the lookup.
  shell::OpenWindow(shell::window::frmClienti_spdInserisci, shell::ShowMode::Modal);
}

void TfrmModificaSpedizioni::SpeedButton18Click() {
  const int id = query().fieldByName(QStringLiteral("Cliente_Fennaro_id")).asInteger();
  // Ids start at 1 here; anything lower counts as no linked customer, and the button then does
  // nothing.
  if (id < 1) return;
  shell::OpenRecordWindow(*form_DB->Table7, QStringLiteral("Id"), id, shell::window::frmClientiDett);
}

void TfrmModificaSpedizioni::Button1Click() {
  // The name is passed as a literal and must stay equal to the button's component name, since the
  // hook tells the buttons apart by that text.
  if (PricingHook) PricingHook(*this, QStringLiteral("Button1"));
}

void TfrmModificaSpedizioni::Button4Click() {
  if (PricingHook) PricingHook(*this, QStringLiteral("Button4"));
}

}  // namespace shipments
