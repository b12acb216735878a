/*
 * Builds the list and record windows for fuel types and for refuelling points on top of
 * MasterListForm and MasterRecordForm. A list and its record window share one query in form_DB, so
 * both act on the row current there, and moving that row for one moves it for the other. The
 * constructors declare the controls, required fields and grids, while recordForm, fillNewRow and
 * FormShow fill in what differs per table. A refuelling point also links to a town, held as a name
 * and an id that are written by separate steps.
 */
#include "fleet/Fuels.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "fleet/SideButtons.h"
#include "platform/archive/Archive.h"
#include "masterdata/Towns.h"

namespace fleet {

namespace {

ListSetup fuelListSetup() {
  ListSetup s;
  s.query = form_DB->TableCarburanti;
  s.source = form_DB->SourceCarburanti;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il tipo di Carburante?");
  s.gridKey = QStringLiteral("frmGrigliaCarburanti");
  s.clearBoxesOnAdd = false;
  return s;
}

ListSetup stationListSetup() {
  ListSetup s;
  s.query = form_DB->TableRifornimenti;
  s.source = form_DB->SourceRifornimenti;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il Rifornimento ?");
  s.gridKey = QStringLiteral("frmGrigliaRifornimenti");
  s.clearBoxesOnAdd = false;
  return s;
}

// Refuelling points are looked up by keyword "9200" in the help, which is
// its page of that number.
constexpr int kStationsHelp = 9200;

}  // namespace

// ---- fuel types ----

TfrmCarburantiDettaglio::TfrmCarburantiDettaglio() : MasterRecordForm(form_DB->TableCarburanti) {
  setObjectName(QStringLiteral("frmCarburantiDettaglio"));
  setCaption(QStringLiteral("Carburante"));
  setHelpContext(3400);
  resize(460, 200);
  forms::DataSource* fuel = form_DB->SourceCarburanti;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), fuel, QStringLiteral("Descrizione"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Prezzo al litro"), fuel, QStringLiteral("Prezzo"));
  ui.stretch();
  // Both fuel fields are mandatory; each box is paired with the warning that belongs to it.
  setRequired({{DBEdit1, QStringLiteral("Attenzione la descrizione")},
               {DBEdit2, QStringLiteral("Attenzione manca il Prezzo")}});
  watch({DBEdit1, DBEdit2});
}

void TfrmCarburantiDettaglio::FormShow() { DBEdit1->setFocus(); }

TfrmGrigliaCarburanti::TfrmGrigliaCarburanti() : MasterListForm(fuelListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaCarburanti"));
  setCaption(QStringLiteral("Carburanti"));
  setHelpContext(3400);
  setPlacement(Placement::Centred);
  resize(560, 480);
  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca"))
              .lineEdit(QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Descrizione"));
  setFilterBoxes({{Edit1, QStringLiteral("Descrizione")}});
  declareGrid(
      ui, QStringLiteral("DBGrid1"),
      {{QStringLiteral("Descrizione"), 300}, {QStringLiteral("Prezzo"), 120, QStringLiteral("Prezzo al litro")}});
}

// Ties the list to the record window, which edits the same TableCarburanti row that is current in
// the list.
MasterRecordForm& TfrmGrigliaCarburanti::recordForm() { return *frmCarburantiDettaglio; }

void TfrmGrigliaCarburanti::fillNewRow(archive::Query& query) {
  // A new fuel starts with a price of 0 instead of null, so the price box opens with a number in
  // it.
  query.fieldByName(QStringLiteral("Prezzo")).setAsFloat(0);
}

// Positions the shared query first and opens the window second, because the window shows whichever
// fuel is current. An id of 0 or less returns before the query is touched.
bool ShowFuelRecord(int fuelId) {
  if (fuelId < 1) return false;
  archive::Query& fuels = *form_DB->TableCarburanti;
  if (!fuels.locate(QStringLiteral("Id"), fuelId)) {
    // The fuel may be hidden by a filter left on the shared query. If fuel 7 is filtered out, the
    // first locate fails, the filter is dropped and the second finds it. The filter stays off
    // afterwards, even when the id does not exist.
    fuels.setFilter(QString());
    if (!fuels.locate(QStringLiteral("Id"), fuelId)) return false;
  }
  frmCarburantiDettaglio->showForEdit();
  return true;
}

// ---- refuelling points ----

TfrmRifornimentiDettaglio::TfrmRifornimentiDettaglio() : MasterRecordForm(form_DB->TableRifornimenti) {
  setObjectName(QStringLiteral("frmRifornimentiDettaglio"));
  setCaption(QStringLiteral("Rifornimenti"));
  setHelpContext(kStationsHelp);
  resize(560, 300);
  forms::DataSource* station = form_DB->SourceRifornimenti;
  forms::Builder ui(this);
  declareToolBar(ui);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Rifornimento"), station, QStringLiteral("Descrizione"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Indirizzo"), station, QStringLiteral("Indirizzo"));
  auto town = ui.row();
  // The lookup uses the town's name as its key and stores that name in Comune. It does not write
  // the id, which is left to DBLookupComboBox1Click.
  DBLookupComboBox1 =
      town.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), station, QStringLiteral("Comune"),
                  form_DB->Source8, QStringLiteral("Comune"), QStringLiteral("Comune"));
  SpeedButton2 = SideButton(town, QStringLiteral("SpeedButton2"), QStringLiteral("+"),
                            QStringLiteral("Inserisci un nuovo Comune"));
  SpeedButton4 = SideButton(town, QStringLiteral("SpeedButton4"), QStringLiteral("..."),
                            QStringLiteral("Apri la scheda del Comune"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), station, QStringLiteral("Note"));
  ui.stretch();
  // Only the name is mandatory; a refuelling point can be stored without address, town or notes.
  setRequired({{DBEdit1, QStringLiteral("Attenzione la denominazione del rifornimento")}});
  watch({DBEdit1, DBEdit2, DBEdit4});
  watchLookup(DBLookupComboBox1, {QStringLiteral("Comune_ID")});
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
}

void TfrmRifornimentiDettaglio::FormShow() { DBEdit1->setFocus(); }

// Copies the id from the row current in Table8, so it relies on that query standing on the town
// just chosen. With an empty town list or a null id, Comune_ID keeps its value.
void TfrmRifornimentiDettaglio::DBLookupComboBox1Click() {
  archive::Query& town = *form_DB->Table8;
  archive::Query& station = query();
  station.edit();
  if (!town.isEmpty() && !town.fieldByName(QStringLiteral("id")).isNull())
    station.fieldByName(QStringLiteral("Comune_ID")).setValue(town.fieldByName(QStringLiteral("id")).value());
  // Comune_ID is set in code and not typed into a watched box, so the change is flagged by hand.
  modified = true;
}

// This handler writes nothing to the refuelling point itself; a town is linked by choosing it in
// the lookup.
void TfrmRifornimentiDettaglio::SpeedButton2Click() { frmGrigliaComuni->spdInserisciClick(); }

void TfrmRifornimentiDettaglio::SpeedButton4Click() {
  // Goes by the stored id, not by the name shown in the box. A row fresh from fillNewRow holds 0
  // here.
  ShowTownRecord(query().fieldByName(QStringLiteral("Comune_ID")).asInteger());
}

TfrmGrigliaRifornimenti::TfrmGrigliaRifornimenti() : MasterListForm(stationListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaRifornimenti"));
  setCaption(QStringLiteral("Rifornimenti"));
  setHelpContext(kStationsHelp);
  resize(800, 520);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca")).row();
  Edit1 = filters.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Rifornimento"));
  Edit2 = filters.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Comune"));
  // Edit2 searches the town name held in the Comune field, the one the record window's lookup
  // writes, so the id plays no part in the search.
  setFilterBoxes({{Edit1, QStringLiteral("Descrizione")}, {Edit2, QStringLiteral("Comune")}});
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Descrizione"), 250, QStringLiteral("Rifornimento")},
               {QStringLiteral("Comune"), 160},
               {QStringLiteral("Indirizzo"), 220},
               {QStringLiteral("Note"), 220}});
}

MasterRecordForm& TfrmGrigliaRifornimenti::recordForm() { return *frmRifornimentiDettaglio; }

void TfrmGrigliaRifornimenti::fillNewRow(archive::Query& query) {
  // 0 stands for no town linked yet, until DBLookupComboBox1Click puts a real id in its place.
  query.fieldByName(QStringLiteral("Comune_ID")).setAsInteger(0);
}

}  // namespace fleet
