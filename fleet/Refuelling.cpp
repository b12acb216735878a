/*
 * Two forms around one fuel fill: the refuelling record of a vehicle, and a small window that
 * chooses the tank the fuel came from. Both write to the current row of the shared
 * TableVettureCarburante, so the tank window has no save of its own. The record converts between
 * litres and amount with the fuel price of the vehicle on which TableVetture stands, so that query
 * must be on the right vehicle while the form is open. Storing goes through SaveRefuelling, which
 * also receives the tanks.
 */
#include "fleet/Refuelling.h"

#include <QPushButton>
#include <QToolButton>

#include "core/DataModule.h"
#include "fleet/Fuels.h"
#include "fleet/RecordHelpers.h"
#include "fleet/SideButtons.h"
#include "fleet/StaffLinks.h"
#include "fleet/Tanks.h"
#include "fleet/VehicleRules.h"
#include "platform/archive/Archive.h"
#include "platform/archive/KeptRow.h"

namespace fleet {

TfrmVettureCarburante::TfrmVettureCarburante() : MasterRecordForm(form_DB->TableVettureCarburante) {
  setObjectName(QStringLiteral("frmVettureCarburante"));
  setCaption(QStringLiteral("Carburante x Vetture"));
  setHelpContext(2000);
  resize(620, 440);
  forms::DataSource* fill = form_DB->SourceVettureCarburante;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  spdSalva->setText(QStringLiteral("salva"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Data"), fill, QStringLiteral("Data"));
  DBLookupComboBox5 = ui.lookup(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Carburante"), fill,
                                QStringLiteral("Carburante_id"), form_DB->SourceCarburanti, QStringLiteral("Id"),
                                QStringLiteral("Descrizione"));
  auto litres = ui.row();
  DBEdit4 = litres.edit(QStringLiteral("DBEdit4"), QStringLiteral("Litri"), fill, QStringLiteral("Litri"));
  Button2 = SideButton(litres, QStringLiteral("Button2"), QStringLiteral("Calcola"),
                       QStringLiteral("Calcola i litri dall'importo"));
  auto amount = ui.row();
  DBEdit1 = amount.edit(QStringLiteral("DBEdit1"), QStringLiteral("Importo"), fill, QStringLiteral("Importo"));
  Button1 = SideButton(amount, QStringLiteral("Button1"), QStringLiteral("Calcola"),
                       QStringLiteral("Calcola l'importo dai litri"));
  DBLookupComboBox1 =
      ui.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Scheda"), fill, QStringLiteral("VettureScheda_ID"),
                form_DB->SourceVettureSchede, QStringLiteral("Id"), QStringLiteral("Scheda"));
  auto driver = ui.row();
  DBLookupComboBox2 = driver.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Autista"), fill,
                                    QStringLiteral("Personale_ID"), form_DB->SourcePersonale, QStringLiteral("Id"),
                                    QStringLiteral("Personale"));
  SpeedButton1 = SideButton(driver, QStringLiteral("SpeedButton1"), QStringLiteral("..."),
                            QStringLiteral("Apri la scheda dell'autista"));
  SpeedButton5 = SideButton(driver, QStringLiteral("SpeedButton5"), QStringLiteral("+"),
                            QStringLiteral("Inserisci un nuovo autista"));
  auto km = ui.row();
  DBEdit5 = km.edit(QStringLiteral("DBEdit5"), QStringLiteral("KM arrivo"), fill, QStringLiteral("KmArrivo"));
  DBEdit6 = km.edit(QStringLiteral("DBEdit6"), QStringLiteral("KM partenza"), fill, QStringLiteral("KmPartenza"));
  // Shown as text and not typed, so it is absent from the watched boxes below; nothing in this
  // form calculates it.
  DBText1 = km.text(QStringLiteral("DBText1"), QStringLiteral("KM Differenza"), fill, QStringLiteral("KmDifferenza"));
  auto station = ui.row();
  DBLookupComboBox3 = station.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Rifornimento"), fill,
                                     QStringLiteral("Rifornimento_ID"), form_DB->SourceRifornimenti,
                                     QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton2 = SideButton(station, QStringLiteral("SpeedButton2"), QStringLiteral("..."),
                            QStringLiteral("Apri la scheda del rifornimento"));
  SpeedButton3 = SideButton(station, QStringLiteral("SpeedButton3"), QStringLiteral("+"),
                            QStringLiteral("Inserisci un nuovo rifornimento"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), fill, QStringLiteral("Note"));
  ui.stretch();
  // Date, amount and litres are the three values a fill cannot be saved without; vehicle card,
  // driver, station and kilometres may stay empty.
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Data")},
               {DBEdit1, QStringLiteral("Attenzione manca l' Importo")},
               {DBEdit4, QStringLiteral("Attenzione mancano i Litri")}});
  watch({DBEdit2, DBEdit4, DBEdit1, DBEdit5, DBEdit6, DBEdit3});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox5, DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
    watchLookup(box);
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  forms::on(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
  forms::on(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
}

void TfrmVettureCarburante::FormShow() { DBEdit2->setFocus(); }

// Replaces the base's way of storing the row. Whether tanks are in use is asked at each save, so a
// change of that setting counts from the next save on.
bool TfrmVettureCarburante::storeRecord() {
  return SaveRefuelling(query(), *form_DB->TableCisterne, TanksInUse(*form_DB->Connessione));
}

// The price per litre for the current vehicle, or nullopt once the user has been told there is
// none. Callers therefore just stop on nullopt, without a second message, and can count on a value
// other than 0.
std::optional<double> TfrmVettureCarburante::price() {
  const std::optional<double> found =
      VehicleFuelPrice(*form_DB->Connessione, IdOf(*form_DB->TableVetture, QStringLiteral("Id")));
  if (!found || *found == 0) {
    // A price of 0 cannot turn an amount into litres either.
    forms::showMessage(
        QStringLiteral("Attenzione non è possibile calcolare il prezzo del carburante per il veicolo!!! "),
        QStringLiteral("Messaggio di errore"));
    return std::nullopt;
  }
  return found;
}

// Shared path of both "Calcola" buttons: check the input box, find the price, then write the
// result. The row enters edit state only after both checks pass, so a missing input or price
// leaves the record unchanged. An input of 0 is not empty and is calculated as it stands.
void TfrmVettureCarburante::calculate(forms::DbEdit* input, const QString& missing, const QString& inputField,
                                      const QString& resultField,
                                      const std::function<double(double value, double price)>& result) {
  if (input->text().isEmpty()) {
    forms::showMessage(missing, QStringLiteral("Messaggio di errore"));
    input->setFocus();
    return;
  }
  const std::optional<double> perLitre = price();
  if (!perLitre) return;
  archive::Query& fill = query();
  fill.edit();
  // Brings the typed input into the row first; without it the field read next could still hold the
  // earlier value.
  fill.updateRecord();
  fill.fieldByName(resultField).setAsFloat(result(fill.fieldByName(inputField).asFloat(), *perLitre));
  modified = true;
}

// Litres from the amount: 50 at a price of 2 per litre gives 25. The lambda takes the value out of
// the optional without a check, relying on price() having turned away 0, so that test must stay in
// place.
void TfrmVettureCarburante::Button2Click() {
  calculate(DBEdit1, QStringLiteral("Attenzione Inserire l'importo prima di poter calcolare la quantità di litri!!! "),
            QStringLiteral("Importo"), QStringLiteral("Litri"),
            [](double amount, double perLitre) { return *LitresForAmount(amount, perLitre); });
}

// The opposite direction, amount from litres: 25 litres at 2 give 50. Each button overwrites the
// other's input field, and neither runs by itself when a box changes.
void TfrmVettureCarburante::Button1Click() {
  calculate(DBEdit4, QStringLiteral("Attenzione Inserire i Litri prima di poter calcolare il prezzo!!! "),
            QStringLiteral("Litri"), QStringLiteral("Importo"), &AmountForLitres);
}

void TfrmVettureCarburante::SpeedButton1Click() { ShowStaffRecord(IdOf(query(), QStringLiteral("Personale_ID"))); }

void TfrmVettureCarburante::SpeedButton5Click() { AddStaffMember(); }

void TfrmVettureCarburante::SpeedButton2Click() {
  const int station = IdOf(query(), QStringLiteral("Rifornimento_ID"));
  // IdOf gives 0 when no station is chosen, and then nothing opens.
  if (station >= 1) ShowRecordOf(*form_DB->TableRifornimenti, QStringLiteral("Id"), station, *frmRifornimentiDettaglio);
}

void TfrmVettureCarburante::SpeedButton3Click() { frmGrigliaRifornimenti->spdInserisciClick(); }

// ---- tank choice ----

TfrmSceltaCisterna::TfrmSceltaCisterna() {
  setObjectName(QStringLiteral("frmSceltaCisterna"));
  setCaption(QStringLiteral("Scelta Cisterna"));
  setPlacement(Placement::Centred);
  resize(460, 140);
  forms::Builder ui(this);
  spdAvanti = ui.toolBar().button(QStringLiteral("spdAvanti"), QStringLiteral("Avanti"));
  auto tank = ui.row();
  // The list shows the tanks, but the chosen key belongs to the refuelling row, so a choice here
  // changes the record being edited.
  DBLookupComboBox1 = tank.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Cisterna"),
                                  form_DB->SourceVettureCarburante, QStringLiteral("Cisterna_ID"),
                                  form_DB->SourceCisterne, QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton2 = SideButton(tank, QStringLiteral("SpeedButton2"), QStringLiteral("+"),
                            QStringLiteral("Inserisci una nuova cisterna"));
  SpeedButton4 = SideButton(tank, QStringLiteral("SpeedButton4"), QStringLiteral("..."),
                            QStringLiteral("Apri la scheda della cisterna"));
  ui.stretch();
  // Choosing and emptying the box arrive as separate signals; both are needed to keep the tank's
  // id and its copied name in step.
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { DBLookupComboBox1Cleared(); });
  forms::on(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
  // Only closes the window: the choice is already in the refuelling row, which is not posted here.
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { close(); });
}

// Reads the tanks again each time the window is shown, keeping the current one by its Id, so that
// changes made elsewhere appear in the list.
void TfrmSceltaCisterna::FormShow() { archive::RequeryKeepingRow(*form_DB->TableCisterne, QStringLiteral("Id")); }

// Stores the chosen tank's name beside its id in the refuelling. The tank is taken from the
// current row of TableCisterne; without a valid one nothing is changed.
void TfrmSceltaCisterna::DBLookupComboBox1Click() {
  archive::Query& tanks = *form_DB->TableCisterne;
  archive::Query& fill = *form_DB->TableVettureCarburante;
  const int tankId = IdOf(tanks, QStringLiteral("Id"));
  if (tankId < 1) return;
  // The tank's name as stored now: another workstation may have renamed or
  // deleted it since the list was read.
  archive::Query stored(form_DB->Connessione);
  stored.setSql(QStringLiteral("select Descrizione from Cisterne where Id = ") + QString::number(tankId));
  stored.open();
  if (stored.isEmpty()) {
    // The list is refreshed and the refuelling's tank cleared before the message appears, so
    // behind it the user no longer sees the deleted tank, and its id does not stay in the row.
    archive::RequeryKeepingRow(tanks, QStringLiteral("Id"));
    DBLookupComboBox1Cleared();
    forms::showMessage(QStringLiteral("La cisterna scelta non è più in archivio: un'altra postazione l'ha eliminata."),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  fill.edit();
  if (!stored.field(0).isNull()) fill.fieldByName(QStringLiteral("Cisterna")).setValue(stored.field(0).value());
  fill.fieldByName(QStringLiteral("Cisterna_ID")).setValue(tankId);
}

// Empties id and name together; clearing just one would leave a name without a tank or the
// reverse. Also called when the chosen tank turns out to be deleted.
void TfrmSceltaCisterna::DBLookupComboBox1Cleared() {
  archive::Query& fill = *form_DB->TableVettureCarburante;
  fill.edit();
  fill.fieldByName(QStringLiteral("Cisterna_ID")).clear();
  fill.fieldByName(QStringLiteral("Cisterna")).clear();
}

void TfrmSceltaCisterna::SpeedButton2Click() { frmGrigliaCisterne->spdInserisciClick(); }

void TfrmSceltaCisterna::SpeedButton4Click() {
  // The id comes from the refuelling, not from the list, whose current row may be another tank.
  const int tank = IdOf(*form_DB->TableVettureCarburante, QStringLiteral("Cisterna_ID"));
  if (tank < 1) return;
  archive::Query& tanks = *form_DB->TableCisterne;
  // A filter on the shared tank list could hide the wanted row from locate. If the tank is not
  // found, no form opens.
  tanks.setFilter(QString());
  if (tanks.locate(QStringLiteral("Id"), tank)) frmCisterneDettaglio->showForEdit();
}

}  // namespace fleet
