/*
 * Shows the fleet as a searchable list over TableVetture and opens the vehicle record from it. A
 * text change in any of the six boxes rebuilds the whole filter from all of them, so no box adds
 * to an earlier filter. Deleting a vehicle goes through the base list, with deleteCascades
 * removing the dependent rows and leaving the affected tank ids in touchedTanks_. spdEliminaClick
 * uses those ids after the base delete has returned, to refresh the stock shown for each tank.
 */
#include "fleet/VehicleList.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <utility>

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "fleet/VehicleRecord.h"
#include "fleet/TankStock.h"
#include "fleet/VehicleRules.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"

namespace fleet {

namespace {

ListSetup fleetListSetup() {
  ListSetup s;
  s.query = form_DB->TableVetture;
  s.source = form_DB->SourceVetture;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la Vettura?");
  s.defaultsKey = QStringLiteral("Vetture");
  s.gridKey = QStringLiteral("frmVetture");
  s.clearBoxesOnAdd = false;
  return s;
}

}  // namespace

TfrmVetture::TfrmVetture() : MasterListForm(fleetListSetup()) {
  setObjectName(QStringLiteral("frmVetture"));
  setCaption(QStringLiteral("Vetture"));
  setHelpContext(1900);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto boxes = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per:")).row();
  Edit2 = boxes.lineEdit(QStringLiteral("Edit2"), QStringLiteral("N° Telaio"));
  Edit3 = boxes.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Veicolo"));
  maskDaData = boxes.dateEdit(QStringLiteral("maskDaData"), QStringLiteral("Da Data immatricolaz"));
  maskAData = boxes.dateEdit(QStringLiteral("maskAData"), QStringLiteral("Alla Data di immatricolaz."));
  Edit4 = boxes.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Targa"));
  txtModello = boxes.lineEdit(QStringLiteral("txtModello"), QStringLiteral("Marca"));
  // The casts give the braced list one element type; mixed QLineEdit and MaskEdit pointers would
  // not compile.
  for (QLineEdit* box :
       {Edit2, Edit3, static_cast<QLineEdit*>(maskDaData), static_cast<QLineEdit*>(maskAData), Edit4, txtModello})
    forms::on(box, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Modello"), 150, QStringLiteral("Marca")},
               {QStringLiteral("VeicoloDesc"), 180, QStringLiteral("Tipo Veicolo")},
               {QStringLiteral("Colore"), 100},
               {QStringLiteral("Targa"), 100},
               {QStringLiteral("NumTelaio"), 160},
               {QStringLiteral("DataImmatricolazione"), 100, QStringLiteral("Data Immatr.")},
               {QStringLiteral("Chilometri"), 100}});
  btnRequery = ui.button(QStringLiteral("btnRequery"), QStringLiteral("REquery"));
  btnRequery->hide();
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  // Refreshing the list also rereads TableVeicoli, the vehicle types.
  forms::on(spdAggiorna, &QToolButton::clicked, this, [] { form_DB->TableVeicoli->requery(); });
}

MasterRecordForm& TfrmVetture::recordForm() { return *frmVettureDettaglio; }

// checkRecord of the vehicle record demands this date, so a new row starts with today at midnight.
void TfrmVetture::fillNewRow(archive::Query& query) {
  query.fieldByName(QStringLiteral("DataImmatricolazione")).setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void TfrmVetture::Edit2Change() {
  ApplyListFilter(query(), FleetFilterText({Edit2->text(), Edit3->text(), maskDaData->text(), maskAData->text(),
                                            Edit4->text(), txtModello->text()}));
}

// Each clear that alters a text runs Edit2Change again, so the filter passes through partly
// emptied states and is only complete after the last box.
void TfrmVetture::clearSearchBoxes() {
  for (QLineEdit* box : {Edit2, Edit3, Edit4, txtModello}) box->clear();
  maskDaData->clear();
  maskAData->clear();
}

// An empty list has no Id to read, so 0 is passed and the tab queries look for Vettura_ID = 0.
void TfrmVetture::btnRequeryClick() {
  archive::Query& cars = query();
  ShowVehicleRows(cars.isEmpty() ? 0 : cars.fieldByName(QStringLiteral("Id")).asInteger());
}

void TfrmVetture::spdEliminaClick() {
  // If an earlier base delete threw, its ids are still here; they must not be mixed with those of
  // this delete.
  touchedTanks_.clear();
  MasterListForm::spdEliminaClick();
  for (const int tankId : std::exchange(touchedTanks_, {})) ShowStoredStock(*form_DB->TableCisterne, tankId);
  btnRequeryClick();
}

// Needs the vehicle row still current, because its Id selects the rows to delete.
void TfrmVetture::deleteCascades(archive::Query& cars) {
  touchedTanks_ = DeleteRowsOfVehicle(*cars.connection(), cars.fieldByName(QStringLiteral("Id")).asInteger(),
                                      TanksInUse(*cars.connection()));
}

}  // namespace fleet
