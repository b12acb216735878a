/*
 * Builds the vehicle record window and runs its general tab. Fields, lookups and buttons all work
 * on the current row of TableVetture through query(), so the record follows whichever vehicle that
 * shared query stands on. Handlers that change the row in code call edit() first, and those that
 * must make the change count as unsaved also set modified. PageControl1Change uses that flag to
 * save before another tab is used. The rows of those tabs come from four shared queries that
 * ShowVehicleRows points at one vehicle.
 */
#include "fleet/VehicleRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"
#include "fleet/Fuels.h"
#include "fleet/RecordHelpers.h"
#include "platform/forms/AddAndChoose.h"
#include "fleet/SideButtons.h"
#include "fleet/StaffLinks.h"
#include "fleet/VehicleList.h"
#include "fleet/VehicleRules.h"
#include "fleet/VehicleTypes.h"
#include "platform/archive/Archive.h"
#include "masterdata/CodeTables.h"
#include "masterdata/Launcher.h"
#include "masterdata/RecordPrint.h"

namespace fleet {

// Replaces the text of four queries that live in form_DB, so whatever else is bound to them
// changes vehicle too. The id is an int turned into digits and can therefore be joined to the SQL
// without quoting. Deadlines, refuellings and costs come newest first; cards are sorted by Scheda
// and then by number.
void ShowVehicleRows(int vehicleId) {
  const QString id = QString::number(vehicleId);
  ReopenQuery(*form_DB->TableVettureScadenze, QStringLiteral("select * from VettureScadenze where Vettura_ID = ") + id +
                                                  QStringLiteral(" order by DataScadenza desc"));
  ReopenQuery(*form_DB->TableVettureSchede, QStringLiteral("select * from VettureSchede where Vettura_ID = ") + id +
                                                QStringLiteral(" order by Scheda, numero"));
  ReopenQuery(*form_DB->TableVettureCarburante, QStringLiteral("select * from VettureCarburante where Vettura_ID = ") +
                                                    id + QStringLiteral(" order by Data desc"));
  ReopenQuery(*form_DB->TableVettureCosti, QStringLiteral("select * from VettureCosti where Vettura_ID = ") + id +
                                               QStringLiteral(" order by Data desc"));
}

TfrmVettureDettaglio::TfrmVettureDettaglio() : FleetRecordForm(form_DB->TableVetture) {
  setObjectName(QStringLiteral("frmVettureDettaglio"));
  setCaption(QStringLiteral("Vetture"));
  setHelpContext(2000);
  resize(860, 620);
  forms::Builder ui(this);
  declareToolBar(ui);
  // Placed relative to spdIndietro, so declareToolBar has to run first.
  spdStampa = ToolButtonBefore(spdIndietro, QStringLiteral("spdStampa"), QStringLiteral("Stampa"),
                               QStringLiteral("Stampa la scheda della vettura"));
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  forms::Builder general = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  "));
  declareGeneral(general);
  // Fills frames and the four grid pointers, which PageControl1Change relies on.
  declareRowTabs(pages);
  forms::on(spdStampa, &QToolButton::clicked, this, [this] { spdStampaClick(); });
  // Connected last on purpose: QTabWidget emits currentChanged when its first page is added, and
  // at that moment the entries of frames are still null, so PageControl1Change would call show()
  // through a null pointer.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
}

// Lays out the general tab row by row, then connects it. The controls must exist before the watch
// and connect calls at the end, which use the member pointers set here.
void TfrmVettureDettaglio::declareGeneral(forms::Builder& page) {
  forms::DataSource* car = form_DB->SourceVetture;
  auto first = page.row();
  DBEdit1 = first.edit(QStringLiteral("DBEdit1"), QStringLiteral("Targa"), car, QStringLiteral("Targa"));
  DBEdit6 = first.edit(QStringLiteral("DBEdit6"), QStringLiteral("Data Immatricolazione"), car,
                       QStringLiteral("DataImmatricolazione"));
  auto make = page.row();
  // The make is stored as text: Descrizione is both the key and the shown column, and the vehicle
  // keeps it in Modello. The colour works the same way, while type, driver and fuel store an id.
  // The buttons beside each lookup must search by the matching column.
  DBLookupComboBox2 =
      make.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Marca"), car, QStringLiteral("Modello"),
                  form_DB->SourceModelli, QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  SpeedButton3 =
      SideButton(make, QStringLiteral("SpeedButton3"), QStringLiteral("..."), QStringLiteral("Apri la marca"));
  SpeedButton7 = SideButton(make, QStringLiteral("SpeedButton7"), QStringLiteral("+"), QStringLiteral("Nuova marca"));
  DBEdit2 = make.edit(QStringLiteral("DBEdit2"), QStringLiteral("Numero Telaio"), car, QStringLiteral("NumTelaio"));
  auto kind = page.row();
  DBLookupComboBox3 =
      kind.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Veicolo"), car, QStringLiteral("Veicolo_ID"),
                  form_DB->SourceVeicoli, QStringLiteral("Id"), QStringLiteral("Descrizione"));
  SpeedButton12 =
      SideButton(kind, QStringLiteral("SpeedButton12"), QStringLiteral("..."), QStringLiteral("Apri il veicolo"));
  SpeedButton13 =
      SideButton(kind, QStringLiteral("SpeedButton13"), QStringLiteral("+"), QStringLiteral("Nuovo veicolo"));
  DBEdit16 = kind.edit(QStringLiteral("DBEdit16"), QStringLiteral("Cilindrata"), car, QStringLiteral("Cilindrata"));
  auto colour = page.row();
  DBLookupComboBox4 =
      colour.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Colore"), car, QStringLiteral("Colore"),
                    form_DB->SourceColori, QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
  SpeedButton10 =
      SideButton(colour, QStringLiteral("SpeedButton10"), QStringLiteral("..."), QStringLiteral("Apri il colore"));
  SpeedButton11 =
      SideButton(colour, QStringLiteral("SpeedButton11"), QStringLiteral("+"), QStringLiteral("Nuovo colore"));
  DBEdit17 =
      colour.edit(QStringLiteral("DBEdit17"), QStringLiteral("Tot. Chilometri"), car, QStringLiteral("Chilometri"));
  auto driver = page.row();
  DBLookupComboBox1 = driver.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Trasportatore"), car,
                                    QStringLiteral("Personale_ID"), form_DB->SourcePersonale, QStringLiteral("Id"),
                                    QStringLiteral("Personale"));
  SpeedButton8 = SideButton(driver, QStringLiteral("SpeedButton8"), QStringLiteral("..."),
                            QStringLiteral("Apri il trasportatore"));
  SpeedButton9 =
      SideButton(driver, QStringLiteral("SpeedButton9"), QStringLiteral("+"), QStringLiteral("Nuovo trasportatore"));
  DBEdit3 =
      driver.edit(QStringLiteral("DBEdit3"), QStringLiteral("Costo di acquisto"), car, QStringLiteral("CostoAcquisto"));
  auto fuel = page.row();
  DBLookupComboBox5 = fuel.lookup(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Carburante"), car,
                                  QStringLiteral("Carburante_id"), form_DB->SourceCarburanti, QStringLiteral("Id"),
                                  QStringLiteral("Descrizione"));
  SpeedButton20 =
      SideButton(fuel, QStringLiteral("SpeedButton20"), QStringLiteral("..."), QStringLiteral("Apri il carburante"));
  SpeedButton22 =
      SideButton(fuel, QStringLiteral("SpeedButton22"), QStringLiteral("+"), QStringLiteral("Nuovo carburante"));
  DBEdit4 = page.edit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), car, QStringLiteral("Note"));
  auto folder = page.row();
  DBEdit21 =
      folder.edit(QStringLiteral("DBEdit21"), QStringLiteral("Cartella Dati"), car, QStringLiteral("CartellaServer"));
  SpeedButton25 =
      SideButton(folder, QStringLiteral("SpeedButton25"), QStringLiteral("..."), QStringLiteral("Scegli la cartella"));
  SpeedButton26 =
      SideButton(folder, QStringLiteral("SpeedButton26"), QStringLiteral("Apri"), QStringLiteral("Apri la cartella"));
  auto totals = page.group(QStringLiteral("GroupBox1"), QStringLiteral("Totali")).row();
  DBText1 = totals.text(QStringLiteral("DBText1"), QStringLiteral("Totale Costi di manutenzione"), car,
                        QStringLiteral("TotaleCostoManutenzione"));
  DBText2 = totals.text(QStringLiteral("DBText2"), QStringLiteral("Totale Costi di Carburante"), car,
                        QStringLiteral("TotaleCarburante"));
  btnTotali = page.button(QStringLiteral("btnTotali"), QStringLiteral("totali Costi"));
  btnTotali->hide();
  page.stretch();
  DBEdit17->setDecimalKey(true);
  DBEdit3->setDecimalKey(true);

  watch({DBEdit1, DBEdit6, DBEdit2, DBEdit16, DBEdit17, DBEdit3, DBEdit4, DBEdit21});
  watchLookup(DBLookupComboBox2);
  // VeicoloDesc is named as well because DBLookupComboBox3Click writes it together with
  // Veicolo_ID.
  watchLookup(DBLookupComboBox3, {QStringLiteral("VeicoloDesc")});
  watchLookup(DBLookupComboBox4);
  watchLookup(DBLookupComboBox1);
  watchLookup(DBLookupComboBox5);
  // Without this the eventFilter below would not see the plate box lose focus.
  DBEdit1->installEventFilter(this);
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(DBLookupComboBox3, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox3Click(); });
  forms::on(btnTotali, &QPushButton::clicked, this, [this] { btnTotaliClick(); });
  forms::on(SpeedButton25, &QPushButton::clicked, this, [this] { SpeedButton25Click(); });
  forms::on(SpeedButton26, &QPushButton::clicked, this, [this] { SpeedButton26Click(); });
  // The lambdas below run long after this function has returned. Their reference binds to the
  // query object itself, not to this local name, so the query must live as long as the buttons.
  // Fields are read at the click, which makes each button act on the vehicle current at that time.
  archive::Query& car_ = query();
  const auto on = [this](QPushButton* button, std::function<void()> action) {
    forms::on(button, &QPushButton::clicked, this, std::move(action));
  };
  // Looks the make up by its description, as the vehicle holds no id for it; with no make chosen
  // the button does nothing.
  on(SpeedButton3, [&car_] {
    const QString make = car_.fieldByName(QStringLiteral("Modello")).asString();
    if (!make.isEmpty()) ShowRecordOf(*form_DB->TableModelli, QStringLiteral("Descrizione"), make, *frmModelliDett);
  });
  on(SpeedButton7, [] { frmModelli->spdInserisciClick(); });
  // An id below 1 counts as no type chosen, and nothing opens.
  on(SpeedButton12, [&car_] {
    const int kindId = IdOf(car_, QStringLiteral("Veicolo_ID"));
    if (kindId >= 1) ShowRecordOf(*form_DB->TableVeicoli, QStringLiteral("Id"), kindId, *frmVeicoliDettaglio);
  });
  on(SpeedButton13, [] { frmVeicoli->spdInserisciClick(); });
  on(SpeedButton10, [&car_] {
    const QString colourName = car_.fieldByName(QStringLiteral("Colore")).asString();
    if (!colourName.isEmpty())
      ShowRecordOf(*form_DB->TableColori, QStringLiteral("Descrizione"), colourName, *frmColoriDett);
  });
  on(SpeedButton11, [] { frmGrigliaColori->spdInserisciClick(); });
  on(SpeedButton8, [&car_] { ShowStaffRecord(IdOf(car_, QStringLiteral("Personale_ID"))); });
  on(SpeedButton9, [] { AddStaffMember(); });
  on(SpeedButton20, [&car_] { ShowFuelRecord(IdOf(car_, QStringLiteral("Carburante_id"))); });
  on(SpeedButton22,
     [this] { forms::addAndChoose(DBLookupComboBox5, [] { frmGrigliaCarburanti->spdInserisciClick(); }); });
}

void TfrmVettureDettaglio::FormShow() { showRecord(DBEdit1); }

// Hook of the base form: it supplies the id, and the tab queries follow.
void TfrmVettureDettaglio::showRows(int id) { ShowVehicleRows(id); }

// Qt does not support exceptions leaving an event handler, and the plate check queries the
// database, so it runs inside guarded. The event still goes on to the base class, which lets the
// box finish its own focus handling.
bool TfrmVettureDettaglio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBEdit1 && event->type() == QEvent::FocusOut) forms::guarded([this] { DBEdit1Exit(); });
  return FleetRecordForm::eventFilter(watched, event);
}

// Warns about a plate that other vehicles carry, but does not stop the save. The record's own id
// is passed along so that its stored row is not counted: with the plate on two other vehicles the
// message says 2, and with the plate on this one alone it stays silent.
void TfrmVettureDettaglio::DBEdit1Exit() {
  const QString plate = DBEdit1->text();
  const int others = PlateUsedElsewhere(*form_DB->Connessione, plate, recordId());
  if (others < 1) return;
  forms::showMessage(QStringLiteral("Attenzione la targa ") + plate + QStringLiteral(" è già presente in altri ") +
                         QString::number(others) + QStringLiteral(" Record."),
                     QStringLiteral("Attenzione si è caricato una Targa già presente in archivio"));
}

// The fuel is compulsory along with plate and date. A new refuelling copies Carburante_id from the
// vehicle, so a vehicle without fuel would hand on an empty one.
bool TfrmVettureDettaglio::checkRecord() {
  return checkRequired({{DBEdit1, QStringLiteral("Attenzione manca la Targa")},
                        {DBEdit6, QStringLiteral("Attenzione manca la Data di immatricolazione")},
                        {DBLookupComboBox5, QStringLiteral("Attenzione manca il Carburante")}});
}

// Leaving the general tab with unsaved changes saves first, because the rows of the other tabs
// belong to the stored vehicle. For example, choosing Costi (index 3) with the plate empty makes
// the save fail; the frames are hidden and the user is taken back to the general tab.
void TfrmVettureDettaglio::PageControl1Change(int index) {
  // Undoes the hiding left by an earlier failed save, before anything else is decided.
  for (QWidget* frame : frames) frame->show();
  // Index 0 is the general tab itself, where an unfinished record may stay unsaved.
  if (index == 0 || !modified) return;
  spdSalvaClick();
  if (!saveFailed) return;
  for (QWidget* frame : frames) frame->hide();
  showGenerale();
}

void TfrmVettureDettaglio::dropNewRecord() { dropThroughList(*frmVetture); }

// Limits the vehicle types to those of the chosen make. The filter sits on the shared
// TableVeicoli, so other users of that query see it too. The make is free text and goes through
// QuoteSql, since an apostrophe in it would otherwise end the SQL literal early.
void TfrmVettureDettaglio::DBLookupComboBox2Click() {
  const QString make = query().fieldByName(QStringLiteral("Modello")).asString();
  if (make.isEmpty()) return;
  form_DB->TableVeicoli->setFilter(QStringLiteral("Modello = '") + core::QuoteSql(make) + u'\'');
}

// Keeps the type's id and its description in step. The fleet list shows VeicoloDesc directly, so
// changing the id alone would leave the old type name there.
void TfrmVettureDettaglio::DBLookupComboBox3Click() {
  archive::Query& car = query();
  car.edit();
  // An emptied box clears both columns to null, instead of storing an empty name beside the old
  // id.
  if (DBLookupComboBox3->text().isEmpty()) {
    car.fieldByName(QStringLiteral("VeicoloDesc")).clear();
    car.fieldByName(QStringLiteral("Veicolo_ID")).clear();
    return;
  }
  // The id is read from the current row of TableVeicoli, so this must run while that query still
  // stands on the type just chosen.
  car.fieldByName(QStringLiteral("VeicoloDesc")).setAsString(DBLookupComboBox3->text());
  car.fieldByName(QStringLiteral("Veicolo_ID"))
      .setValue(form_DB->TableVeicoli->fieldByName(QStringLiteral("Id")).value());
}

// Works the totals out from the stored rows and puts them into the vehicle row being edited.
// Nothing reaches the database here; modified marks the row so that the next save writes them.
void TfrmVettureDettaglio::btnTotaliClick() {
  const VehicleTotals totals = ComputeVehicleTotals(*form_DB->Connessione, recordId());
  archive::Query& car = query();
  car.edit();
  car.fieldByName(QStringLiteral("TotaleLitriCarburante")).setValue(totals.litres);
  car.fieldByName(QStringLiteral("TotaleCarburante")).setValue(totals.fuelAmount);
  car.fieldByName(QStringLiteral("TotaleCostoManutenzione")).setValue(totals.costs);
  modified = true;
}

void TfrmVettureDettaglio::spdStampaClick() {
  if (query().isEmpty()) return;
  PrintRecord(*this, 48, [] { form_DB->Button2Click(); });
}

// An empty result means no folder was chosen, and the present one stays. The path is written to
// the field in code rather than typed into DBEdit21, so modified is set by hand.
void TfrmVettureDettaglio::SpeedButton25Click() {
  const QString chosen = ChooseDataFolder();
  if (chosen.isEmpty()) return;
  archive::Query& car = query();
  car.edit();
  car.fieldByName(QStringLiteral("CartellaServer")).setAsString(chosen);
  modified = true;
}

void TfrmVettureDettaglio::SpeedButton26Click() {
  OpenDataFolder(query().fieldByName(QStringLiteral("CartellaServer")).asString());
}

}  // namespace fleet
