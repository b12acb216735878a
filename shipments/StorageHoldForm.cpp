/*
 * Edits one storage hold: the form ties boxes to the current row of TableGiacenze, works out
 * charges on request and guards those already billed. A calculation first asks keptAsBilled, then
 * gathers the shipment's and customer's values, writes its amount into the row and marks the form
 * changed through StorageFormChanged. The amounts stay in the pending row until storeRecord, where
 * postHold compares the charges with the stored row inside the save's transaction. Besides the
 * hold, the form relies on shared queries of form_DB whose current row matters: TableSpedizioni,
 * TableCausaliGiacenze, TableTipologieGiacenze and Table7.
 */
#include "shipments/StorageHoldForm.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "masterdata/Launcher.h"
#include "masterdata/RecordPrint.h"
#include "shipments/RecordToolBar.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"
#include "shipments/StorageCharges.h"
#include "shipments/PricingRules.h"
#include "shipments/StorageReasons.h"
#include "shipments/TariffRule.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace shipments {

namespace {

// Keys are stored in lower case, so a lookup has to use lower case as well, whatever spelling the
// SELECT used. No row gives an empty hash, which callers test or read as zeros through number().
QVariantHash readRow(const QString& sql) {
  archive::Query q(form_DB->Connessione);
  q.setSql(sql);
  q.open();
  QVariantHash row;
  if (!q.isEmpty())
    for (int i = 0; i < q.fieldCount(); ++i) row.insert(q.field(i).name().toLower(), q.field(i).value());
  return row;
}

double number(const QVariantHash& row, const char* field) { return row.value(QString::fromLatin1(field).toLower()).toDouble(); }

// The fields of a hold that its invoice line bills.
const char* const kChargeFields[] = {"ImportoGiorniGiacenza", "Riconsegna", "DossierGiacenza", "SpeseTelefoniche",
                                     "Consegna_Piani", "Altre_Spese", "Totale"};

const QString kMissingTariff = QStringLiteral("Tariffa non presente !");
const QString kError = QStringLiteral("Messaggio di errore");

}  // namespace

TfrmModificaGiacenze::TfrmModificaGiacenze() : MasterRecordForm(form_DB->TableGiacenze) {
  setObjectName(QStringLiteral("frmModificaGiacenze"));
  setCaption(QStringLiteral("Giacenze"));
  setHelpContext(3000);
  resize(620, 560);
  PrintHandoff = [] { form_DB->Button2Click(); };
  forms::DataSource* s = form_DB->SourceGiacenze;

  forms::Builder ui(this);
  DeclareRecordToolBar(
      ui, *this,
      {{&SpeedButton3, "SpeedButton3", "Avviso", "Stampa l'avviso di Giacenza", [this] { SpeedButton3Click(); }},
       {&SpeedButton1, "SpeedButton1", "O. ritiro", "Stampa L'Ordine di ritiro", [this] { SpeedButton1Click(); }}},
      false);

  auto flags = ui.row();
  DBCheckBox1 = flags.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Chiusa"), s, QStringLiteral("Chiusa"));
  DBCheckBox3 = flags.check(QStringLiteral("DBCheckBox3"), QStringLiteral("Fatturata"), s, QStringLiteral("Fatturato"));
  DBCheckBox2 = flags.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Esportato"), s, QStringLiteral("Esportato"));
  DBCheckBox4 = flags.check(QStringLiteral("DBCheckBox4"), QStringLiteral("Reso"), s, QStringLiteral("Reso"));
  DBCheckBox5 = flags.check(QStringLiteral("DBCheckBox5"), QStringLiteral("Riconsegna Mittente"), s,
                            QStringLiteral("RiconsegnaMittente"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Numero"), s, QStringLiteral("Codice"));
  auto dates = ui.row();
  DBEdit2 = dates.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data Inizio"), s, QStringLiteral("DataInizio"));
  DBEdit3 = dates.edit(QStringLiteral("DBEdit3"), QStringLiteral("Data Fine"), s, QStringLiteral("DataFine"));
  auto reason = ui.row();
  // The list shows the reasons of the current shipment's customer, because
  // ReloadShipmentSatellites opens TableCausaliGiacenze by Cliente_id.
  DBLookupComboBox7 = reason.lookup(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Causale"), s,
                                    QStringLiteral("Causale_Id"), form_DB->SourceCausaliGiacenze, QStringLiteral("ID"),
                                    QStringLiteral("Descrizione"));
  SpeedButton4 = reason.sideButton(u"SpeedButton4", u"...", u"");
  SpeedButton2 = reason.sideButton(u"SpeedButton2", u"+", u"");
  DBLookupComboBox1 = ui.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tipologia"), s,
                                QStringLiteral("Tipologia_Id"), form_DB->SourceTipologieGiacenze, QStringLiteral("ID"),
                                QStringLiteral("Descrizione"));
  DBEdit5 = ui.edit(QStringLiteral("DBEdit5"), QStringLiteral("Note"), s, QStringLiteral("Note"));
  auto days = ui.row();
  DBEdit4 = days.edit(QStringLiteral("DBEdit4"), QStringLiteral("Importo Giorni"), s, QStringLiteral("ImportoGiorniGiacenza"));
  Button1 = days.button(QStringLiteral("Button1"), QStringLiteral("Calcola"));
  auto redelivery = ui.row();
  DBEdit6 = redelivery.edit(QStringLiteral("DBEdit6"), QStringLiteral("spese Riconsegna"), s, QStringLiteral("Riconsegna"));
  Button2 = redelivery.button(QStringLiteral("Button2"), QStringLiteral("Calcola"));
  DBEdit7 = ui.edit(QStringLiteral("DBEdit7"), QStringLiteral("Dossier"), s, QStringLiteral("DossierGiacenza"));
  DBEdit9 = ui.edit(QStringLiteral("DBEdit9"), QStringLiteral("Spese telefoniche"), s, QStringLiteral("SpeseTelefoniche"));
  auto floor = ui.row();
  DBEdit12 = floor.edit(QStringLiteral("DBEdit12"), QStringLiteral("Consegna ai Piani"), s, QStringLiteral("Consegna_Piani"));
  Button4 = floor.button(QStringLiteral("Button4"), QStringLiteral("Calcola"));
  DBEdit56 = ui.edit(QStringLiteral("DBEdit56"), QStringLiteral("Altre Spese"), s, QStringLiteral("Altre_Spese"));
  DBEdit8 = ui.edit(QStringLiteral("DBEdit8"), QStringLiteral("Totale"), s, QStringLiteral("Totale"));
  btnTotale = ui.button(QStringLiteral("btnTotale"), QStringLiteral("Totale"));
  // Hidden, yet its handler does the work: focus changes, mouse presses and two of the
  // calculations call btnTotaleClick directly.
  btnTotale->hide();
  ui.stretch();

  for (forms::DbEdit* amount : {DBEdit4, DBEdit6, DBEdit7, DBEdit9, DBEdit12, DBEdit56, DBEdit8})
    amount->setDecimalKey(true);
  // A box added to the form belongs in this list too, or its edits would not be watched.
  watch({DBCheckBox1, DBCheckBox3, DBCheckBox2, DBCheckBox4, DBCheckBox5, DBEdit1, DBEdit2, DBEdit3, DBEdit5, DBEdit4,
         DBEdit6, DBEdit7, DBEdit9, DBEdit12, DBEdit56, DBEdit8});
  watchLookup(DBLookupComboBox7, {QStringLiteral("Causale")});
  watchLookup(DBLookupComboBox1, {QStringLiteral("Tipologia")});
  // Leaving these three recomputes the total.
  for (forms::DbEdit* charge : {DBEdit4, DBEdit6, DBEdit7}) charge->installEventFilter(this);
  forms::on(DBLookupComboBox7, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox7Click(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  forms::on(btnTotale, &QPushButton::clicked, this, [this] { btnTotaleClick(); });
}

bool TfrmModificaGiacenze::checkRecord() {
  // An end date is demanded for a closed hold alone; an open one may still be saved without it.
  // The first gap found ends the checks, so the order sets which box is reported.
  if (DBCheckBox1->isChecked() && BoxText(DBEdit3).isEmpty())
    return failCheck(DBEdit3, QStringLiteral("Attenzione manca la data di fine giacenza"));
  if (BoxText(DBEdit1).isEmpty()) return failCheck(DBEdit1, QStringLiteral("Attenzione manca il Codice"));
  if (BoxText(DBEdit2).isEmpty()) return failCheck(DBEdit2, QStringLiteral("Attenzione manca la Data di inizio"));
  if (BoxText(DBLookupComboBox7).isEmpty()) return failCheck(DBLookupComboBox7, QStringLiteral("Attenzione manca la Causale"));
  return true;
}

bool TfrmModificaGiacenze::storeRecord() { return postHold(); }

bool TfrmModificaGiacenze::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == DBEdit4 || watched == DBEdit6 || watched == DBEdit7))
    forms::guarded([this] { btnTotaleClick(); });
  return MasterRecordForm::eventFilter(watched, event);
}

void TfrmModificaGiacenze::mousePressEvent(QMouseEvent* event) {
  MasterRecordForm::mousePressEvent(event);
  // A press that reaches the form itself refreshes the total too, which picks up the boxes that
  // have no focus filter, such as DBEdit9.
  forms::guarded([this] { btnTotaleClick(); });
}

bool TfrmModificaGiacenze::keptAsBilled() {
  archive::Query& hold = query();
  // An invoice keeps the charges even with the tick off; the tick alone is enough when no invoice
  // names the hold. Returning true tells the calculation to stop, the user having been told why.
  const QString holder = BilledChargesHolder(*form_DB->Connessione, QStringLiteral("Giacenza_id"),
                                             hold.fieldByName(QStringLiteral("Id")).asInteger(),
                                             hold.fieldByName(QStringLiteral("Fatturato")).asBoolean());
  if (holder.isEmpty()) return false;
  forms::showMessage(BilledChargesMessage(holder), kError);
  return true;
}

void TfrmModificaGiacenze::refuseBilledChange() {
  archive::Query& hold = query();
  // A new hold has no stored Id and so nothing to compare.
  const int id = hold.fieldByName(QStringLiteral("Id")).isNull() ? 0 : hold.fieldByName(QStringLiteral("Id")).asInteger();
  if (id <= 0) return;
  QStringList fields;
  for (const char* f : kChargeFields) fields << QString::fromLatin1(f);
  const QVariantHash stored =
      readRow(QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from Giacenze where Id = ") +
              QString::number(id));
  if (stored.isEmpty()) return;
  bool changed = false;
  // The tolerance of 0.001 passes over the rounding noise of floating point but catches one cent:
  // 15.00 against 15.01 counts as changed.
  for (const char* f : kChargeFields)
    if (std::abs(number(stored, f) - hold.fieldByName(QString::fromLatin1(f)).asFloat()) > 0.001) changed = true;
  // A billed hold can still be saved when, say, its note alone changed; the invoice is looked up
  // just for a changed charge.
  if (!changed) return;
  const QString holder = BilledChargesHolder(*form_DB->Connessione, QStringLiteral("Giacenza_id"), id,
                                             hold.fieldByName(QStringLiteral("Fatturato")).asBoolean());
  if (holder.isEmpty()) return;
  forms::showMessage(BilledChargesMessage(holder), kError);
  // The step returns no result, so the exception is what stops the post; the message has already
  // been shown.
  throw forms::Abort();
}

bool TfrmModificaGiacenze::postHold() {
  archive::Query& q = query();
  q.edit();
  // The charges of a billed hold are checked against the row as stored, in
  // the post's own transaction; a new hold's marks on its shipment go in it.
  return core::PostRecordWith(q, QStringLiteral("Id"), [this] {
    // Both steps run before the row is written, while Giacenze still holds the old charges to
    // compare with.
    runWithNewRow();
    refuseBilledChange();
  }, {});
}

// fields is both the SELECT list and, split at the commas, a list of field names, so it has to
// consist of plain column names without aliases or expressions.
QVariantHash TfrmModificaGiacenze::shipmentRow(const QString& fields) {
  const int id = query().fieldByName(QStringLiteral("Spedizione_id")).asInteger();
  QVariantHash row =
      readRow(QStringLiteral("select ") + fields + QStringLiteral(" from Spedizioni where Id = ") + QString::number(id));
  // The changes its editor holds, stored with the hold by the hold's save.
  archive::Query& shown = *form_DB->TableSpedizioni;
  // The editor's values count when it stands on this same shipment with a pending change;
  // otherwise the stored row is used as it is.
  if (row.isEmpty() || !shown.active() || shown.isEmpty() || shown.state() == archive::DataSetState::Browse ||
      shown.fieldByName(QStringLiteral("Id")).asInteger() != id)
    return row;
  for (const QString& name : fields.split(u',')) {
    const archive::Field field = shown.fieldByName(name.trimmed());
    // With 100 kg stored and 250 typed in the editor but not saved, Peso comes out as 250. The key
    // is lowered to replace readRow's entry instead of adding a second one.
    if (field.isChanged()) row.insert(name.trimmed().toLower(), field.value());
  }
  return row;
}

QVariantHash TfrmModificaGiacenze::customerRow(const QString& fields) {
  // The customer is the one named on the hold, not the one on the shipment.
  return readRow(QStringLiteral("select ") + fields + QStringLiteral(" from Clienti where Id = ") +
                 QString::number(query().fieldByName(QStringLiteral("Cliente_id")).asInteger()));
}

// ---- charges ----

std::optional<std::pair<double, TariffRow>> TfrmModificaGiacenze::holdTariff(const QVariantHash& shipment,
                                                                            const QVariantHash& customer) {
  // Weight, band and tariff row are found in turn, and each failure shows its own message here, so
  // a caller meeting nullopt just returns.
  const double weight = ChargeableWeight(number(shipment, "Peso"), number(shipment, "Volume"),
                                         WeightStep(number(customer, "Arrotondamento_chili")),
                                         number(customer, "Peso_Volume"));
  const std::optional<int> band = WeightBand(weight);
  if (!band) {
    forms::showMessage(WeightOutOfRangeMessage(weight), kError);
    return std::nullopt;
  }
  auto row = FindTariffRow(*form_DB->Connessione,
                           {query().fieldByName(QStringLiteral("Cliente_id")).asInteger(),
                            shipment.value(QStringLiteral("destinatarioprovincia")).toString(), std::nullopt, band,
                            std::nullopt});
  if (!row) {
    forms::showMessage(kMissingTariff, kError);
    return std::nullopt;
  }
  // The weight goes back with the row, so the charge is computed on the very weight that chose the
  // band.
  return std::pair{weight, std::move(*row)};
}

void TfrmModificaGiacenze::Button1Click() {
  if (keptAsBilled()) return;
  // Batch runs skip the prompts and go by the dates in the row.
  if (!StorageBatchCalculation) {
    if (BoxText(DBEdit2).isEmpty()) {
      forms::showMessage(QStringLiteral("Attenzione manca la Data di inizio"), kError);
      DBEdit2->setFocus();
      return;
    }
    if (BoxText(DBEdit3).isEmpty()) {
      forms::showMessage(QStringLiteral("Attenzione manca la Data di fine"), kError);
      DBEdit3->setFocus();
      return;
    }
  }
  // What is typed has to be in the row before its dates are read below; a refusal ends the
  // calculation.
  if (!takeInput()) return;
  archive::Query& hold = query();
  // Measures come through shipmentRow, so a weight changed in the open editor already counts; that
  // is why the version of ComputeHoldDayCharge taking measures is called and not the one taking an
  // Id.
  const QVariantHash shipment = shipmentRow(QStringLiteral("Peso, Volume, DestinatarioProvincia"));
  const HoldDayCharge charge =
      ComputeHoldDayCharge(*form_DB->Connessione,
                           {number(shipment, "Peso"), number(shipment, "Volume"),
                            shipment.value(QStringLiteral("destinatarioprovincia")).toString()},
                           hold.fieldByName(QStringLiteral("Cliente_id")).asInteger(),
                           hold.fieldByName(QStringLiteral("DataInizio")).asDateTime().date(),
                           hold.fieldByName(QStringLiteral("DataFine")).asDateTime().date());
  // Within the free days the amount in the row is left as it was and the total is not worked out
  // again.
  if (charge.outcome == HoldDayCharge::Outcome::NoChargeableDay) return;
  if (charge.outcome == HoldDayCharge::Outcome::NoTariff) {
    forms::showMessage(kMissingTariff, kError);
    return;
  }
  hold.edit();
  hold.fieldByName(QStringLiteral("ImportoGiorniGiacenza")).setAsFloat(charge.amount);
  btnTotaleClick();
  StorageFormChanged = true;
}

void TfrmModificaGiacenze::Button2Click() {
  if (keptAsBilled()) return;
  archive::Query& hold = query();
  const QVariantHash customer = customerRow(QStringLiteral("Arrotondamento_chili, Peso_Volume"));
  const QVariantHash shipment =
      shipmentRow(QStringLiteral("TipoPorto_id, Volume, Peso, DestinatarioProvincia, TipoDestinazione_codice"));
  // TipoPorto_id 5 needs no tariff: the charge stays 0 and is written as 0, replacing an earlier
  // amount.
  double charge = 0;
  if (static_cast<int>(number(shipment, "TipoPorto_id")) != 5) {
    const auto tariff = holdTariff(shipment, customer);
    if (!tariff) return;
    const auto& [weight, row] = *tariff;
    // For a chargeable 250 kg, destination code C and a Tariffa of 12, the rate is 12 and the
    // charge 12 x 2.5 = 30, or 12 when the row is fixed.
    const double rate = DestinationRate(shipment.value(QStringLiteral("tipodestinazione_codice")).toString(),
                                        row.number(QStringLiteral("Tariffa")), row.number(QStringLiteral("ProvinciaTariffa")));
    charge = RedeliveryCharge(rate, weight, row.flag(QStringLiteral("Fisso")));
  }
  hold.edit();
  hold.fieldByName(QStringLiteral("Riconsegna")).setAsFloat(charge);
  StorageFormChanged = true;
  btnTotaleClick();
}

void TfrmModificaGiacenze::Button4Click() {
  if (keptAsBilled()) return;
  const QVariantHash customer = customerRow(QStringLiteral("Arrotondamento_chili, Peso_Volume, Percentuale_ConsegnaPiano"));
  const QVariantHash shipment = shipmentRow(QStringLiteral("TipoPorto_id, Volume, Peso"));
  // Unlike the redelivery charge, the field keeps its value here instead of being set to 0.
  if (static_cast<int>(number(shipment, "TipoPorto_id")) == 5) return;
  // No tariff row is involved: the customer's Percentuale_ConsegnaPiano is used as an amount per
  // 100 kg, so 250 kg at 8 gives 20, and a weight under 100 kg pays the full 8.
  const double weight = VolumetricWeight(number(shipment, "Peso"), number(shipment, "Volume"),
                                         WeightStep(number(customer, "Arrotondamento_chili")),
                                         number(customer, "Peso_Volume"));
  query().edit();
  query().fieldByName(QStringLiteral("Consegna_Piani"))
      .setAsFloat(FloorDeliveryCharge(weight, number(customer, "Percentuale_ConsegnaPiano")));
  StorageFormChanged = true;
}

void TfrmModificaGiacenze::btnTotaleClick() {
  if (!takeInput()) return;
  archive::Query& hold = query();
  const auto value = [&](const char* f) { return hold.fieldByName(QString::fromLatin1(f)).value(); };
  // Six charges are added and a null one counts as 0: 15 for the days, 30 for redelivery and the
  // rest empty give 45. A new charge field has to be added here and to kChargeFields, or it would
  // escape the total or the billing check.
  hold.fieldByName(QStringLiteral("Totale"))
      .setAsFloat(StorageTotal({value("ImportoGiorniGiacenza"), value("Riconsegna"), value("DossierGiacenza"),
                                value("SpeseTelefoniche"), value("Consegna_Piani"), value("Altre_Spese")}));
  StorageFormChanged = true;
}

// ---- reason and kind ----

void TfrmModificaGiacenze::DBLookupComboBox7Click() {
  // The pick is the current row of the shared reasons query. Its Id and its description are both
  // written, so the hold carries the wording itself and can show it without a join.
  archive::Query& reasons = *form_DB->TableCausaliGiacenze;
  if (reasons.isEmpty() || reasons.fieldByName(QStringLiteral("ID")).isNull()) return;
  query().edit();
  query().fieldByName(QStringLiteral("Causale_Id")).setValue(reasons.fieldByName(QStringLiteral("Id")).value());
  query().fieldByName(QStringLiteral("Causale")).setValue(reasons.fieldByName(QStringLiteral("Descrizione")).value());
  StorageFormChanged = true;
}

void TfrmModificaGiacenze::DBLookupComboBox1Click() {
  // Same pattern as for the reason, with TableTipologieGiacenze as the source.
  archive::Query& kinds = *form_DB->TableTipologieGiacenze;
  if (kinds.isEmpty() || kinds.fieldByName(QStringLiteral("ID")).isNull()) return;
  query().edit();
  query().fieldByName(QStringLiteral("Tipologia_Id")).setValue(kinds.fieldByName(QStringLiteral("id")).value());
  query().fieldByName(QStringLiteral("Tipologia")).setValue(kinds.fieldByName(QStringLiteral("Descrizione")).value());
  StorageFormChanged = true;
}

void TfrmModificaGiacenze::SpeedButton4Click() {
  const int reason = query().fieldByName(QStringLiteral("Causale_Id")).asInteger();
  // Below 1 means no reason was chosen; a reason not in the current list ends the handler too, so
  // the form does not open on another row.
  if (reason < 1) return;
  if (!form_DB->TableCausaliGiacenze->locate(QStringLiteral("ID"), reason)) return;
  frmModificaCausaliGiacenze->showForEdit();
}

void TfrmModificaGiacenze::SpeedButton2Click() {
  // Moves the customer query first, because the call below takes the customer from its current
  // row.
  form_DB->Table7->locate(QStringLiteral("Id"), query().fieldByName(QStringLiteral("Cliente_id")).asInteger());
  AddStorageReasonForCurrentCustomer();
}

// ---- prints ----

void TfrmModificaGiacenze::print(int report) { PrintRecord(*this, report, PrintHandoff); }

void TfrmModificaGiacenze::SpeedButton3Click() { print(12); }
void TfrmModificaGiacenze::SpeedButton1Click() { print(77); }

void AddStorageReasonForCurrentCustomer() {
  archive::Query& customers = *form_DB->Table7;
  archive::Query& reasons = *form_DB->TableCausaliGiacenze;
  // A reason needs a customer, so nothing is appended without one.
  if (customers.isEmpty()) return;
  reasons.setFilter(QString());
  reasons.append();
  // ReloadShipmentSatellites selects reasons by this field; left empty, the new reason would not
  // show up for the customer.
  reasons.fieldByName(QStringLiteral("Cliente_id")).setValue(customers.fieldByName(QStringLiteral("ID")).value());
  core::ApplyFieldDefaults(QStringLiteral("CausaliGiacenze"), reasons, *form_DB->TablePersonalizzazioni);
  // Stored by the reason form's save alone.
  frmModificaCausaliGiacenze->showForInsert();
}

}  // namespace shipments
