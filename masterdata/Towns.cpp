/*
 * Keeps the town list and its street rows, and lets other forms reach a town by Id or by postcode.
 * The list, ShowTownRecord and ChooseTownByPostcode all work on the one query Table8, so its
 * filter and its current row are shared state. The street rows live in TableIndirizziItalia and
 * follow the current town when btnRequeryClick reloads them, which the deletion of a town depends
 * on. The postcode picker runs a query of its own and hands back only an Id, which is then looked
 * up in Table8.
 */
#include "masterdata/Towns.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Runs while the base class of the list is being built, so form_DB must already hold Table8 and
// Source8 when the list is created.
ListSetup townListSetup() {
  ListSetup s;
  s.query = form_DB->Table8;
  s.source = form_DB->Source8;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Comune ?"_s;
  s.gridKey = u"frmGrigliaComuni_Griglia"_s;
  s.clearBoxesOnAdd = false;  // the boxes keep their text, only the filter goes
  return s;
}

}  // namespace

// The Id comes from the current row, so towns must stand on the wanted town before the call. With
// no town at all the Id is 0 and the select asks for Comune_ID = 0, which avoids reading a field
// where there is no row.
void LoadStreetRows(archive::Query& streets, archive::Query& towns) {
  const int townId = towns.isEmpty() ? 0 : towns.fieldByName(u"Id"_s).asInteger();
  // A filter left from the previous town would go on hiding rows of the new one.
  streets.setFilter(QString());
  streets.close();
  streets.setSql(QStringLiteral("select * from IndirizziItalia where Comune_ID = %1 order by Frazione, Indirizzo, "
                                "NumeroCivico")
                     .arg(townId));
  streets.open();
}

// ---- town list ----

TfrmGrigliaComuni::TfrmGrigliaComuni() : MasterListForm(townListSetup()) {
  setObjectName("frmGrigliaComuni");
  setCaption("Comuni");
  setHelpContext(3100);
  resize(1000, 640);

  forms::Builder ui(this);
  declareToolBar(ui);
  // Invisible, outside the layout: only code presses it.
  btnRequery = new QPushButton(u"REquery"_s, this);
  btnRequery->setObjectName("btnRequery");
  btnRequery->hide();
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });

  declareGrid(ui, "DBGrid1",
              {{"Comune", 377},
               {"Provincia", 47, "Prov."},
               {"Cap", 80},
               {"COD_ISTAT", 80, "Cod. Istat"},
               {"CODICE_F", 80, "Cod. Belfiore"},
               {"PrefNaz", 80, "Prefisso Tel."}});

  auto filters = ui.group("GroupBox1", "Cerca per");
  GroupBox1 = qobject_cast<QGroupBox*>(filters.parentWidget());
  // The selector names the box itself, so the green does not spread to the labels and edits inside
  // it.
  GroupBox1->setStyleSheet("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }");
  auto first = filters.row();
  Edit2 = first.lineEdit("Edit2", "Descrizione");
  txtCap = first.lineEdit("txtCap", "Cap");
  Edit4 = first.lineEdit("Edit4", "Provincia");
  auto second = filters.row();
  Edit3 = second.lineEdit("Edit3", "Codice Istat");
  Edit1 = second.lineEdit("Edit1", "Codice Belfiore");
  Edit5 = second.lineEdit("Edit5", "Prefisso");
  // The order the conditions are joined in, whatever the order of typing.
  setFilterBoxes({{Edit2, "Comune"},
                  {Edit3, "COD_ISTAT"},
                  {Edit1, "CODICE_F"},
                  {Edit4, "Provincia"},
                  {Edit5, "PrefNaz"},
                  {txtCap, "Cap"}});
}

// The same global form that ShowTownRecord opens, so both ways in edit a town through one window.
MasterRecordForm& TfrmGrigliaComuni::recordForm() { return *frmComuniDett; }

// Written as text to keep the five zeros, where a number would give "0". Until it is changed, the
// new town is a match for "00000" in ChooseTownByPostcode.
void TfrmGrigliaComuni::fillNewRow(archive::Query& query) {
  query.fieldByName(u"Cap"_s).setAsString(u"00000"_s);
}

void TfrmGrigliaComuni::FormShow() { Edit2->setFocus(); }

// The filter is emptied last, so Table8 ends without one whatever emptying the boxes does to it.
void TfrmGrigliaComuni::FormClose() {
  clearFilterBoxes();
  query().setFilter(QString());
}

void TfrmGrigliaComuni::btnRequeryClick() { LoadStreetRows(*form_DB->TableIndirizziItalia, query()); }

// Deletes the street rows one by one. The list must still stand on the town being deleted, because
// the reload takes the Id from that row.
void TfrmGrigliaComuni::deleteCascades(archive::Query& towns) {
  (void)towns;
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  // Must come before the loop: TableIndirizziItalia may still hold the rows of another town, and
  // the loop deletes whatever it holds.
  btnRequeryClick();
  // Each deletion shortens the result, so the loop returns to the first row and stops when none is
  // left: three rows take three passes.
  while (!streets.isEmpty()) {
    streets.first();
    streets.deleteRecord();
  }
  streets.setFilter(QString());
}

// deleteCascades has emptied the street query row by row, so after a rollback it no longer matches
// the archive and is read again. The base class goes first because the reload depends on the row
// the town list then stands on.
void TfrmGrigliaComuni::deleteRolledBack(archive::Query& towns) {
  MasterListForm::deleteRolledBack(towns);
  btnRequeryClick();
}

// Searches under the filter in force first, so a narrowed list stays narrowed when the town is in
// it. The filter is given up only when that search fails, and it is not put back afterwards.
bool ShowTownRecord(int townId) {
  archive::Query& towns = *form_DB->Table8;
  if (townId <= 0) return false;
  if (!towns.locate(u"Id"_s, townId)) {
    // Without a filter the first search already covered all the rows, so a second could find
    // nothing more.
    if (towns.filter().isEmpty()) return false;
    towns.setFilter(QString());
    if (!towns.locate(u"Id"_s, townId)) return false;
  }
  frmComuniDett->showForEdit();
  return true;
}

// ---- towns of one postcode ----

TfrmSceltaComune::TfrmSceltaComune() {
  setObjectName("frmSceltaComune");
  setCaption("Scegli il comune");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(560, 360);
  // Made without a connection: choose sets it at each call, before the query is opened.
  towns_ = new archive::Query(nullptr, this);
  source_ = new forms::DataSource(towns_, this);

  forms::Builder ui(this, source_);
  forms::ToolBar bar = ui.toolBar();
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAvanti = bar.button("spdAvanti", "Avanti");
  DBGrid1 = ui.grid("DBGrid1", {{"Comune", 377}, {"Provincia", 47, "Prov."}, {"Cap", 80}});
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
}

int TfrmSceltaComune::choose(const QString& postcode) {
  towns_->close();
  towns_->setConnection(form_DB->Connessione);
  towns_->setSql(u"select Id, Comune, Provincia, Cap from Comuni where Cap = '"_s +
                 core::QuoteSql(postcode) + u"' order by Comune"_s);
  towns_->open();
  // Reset before the window is shown, so that a choice from an earlier call cannot come back:
  // unless spdAvantiClick runs, the answer is 0.
  chosen_ = 0;
  showModal();
  towns_->close();
  return chosen_;
}

// Serves the button and the double click. On an empty list it does nothing and the window stays
// open. The Id is copied before closing because choose closes the query once the window is gone.
void TfrmSceltaComune::spdAvantiClick() {
  if (towns_->recordCount() < 1) return;
  chosen_ = towns_->fieldByName(u"Id"_s).asInteger();
  close();
}

void TfrmSceltaComune::spdIndietroClick() {
  chosen_ = 0;
  close();
}

// Collects bookmarks by row number and moves Table8 only once the town is settled. If A, B and C
// share the postcode and currentTown is "b", B is taken without asking; with currentTown empty the
// picker opens.
bool ChooseTownByPostcode(const QString& postcode, const QString& currentTown) {
  archive::Query& towns = *form_DB->Table8;
  const QString cap = postcode.trimmed();
  if (cap.isEmpty()) return false;
  const int capIndex = towns.fieldIndex(u"Cap"_s);
  const int nameIndex = towns.fieldIndex(u"Comune"_s);
  std::vector<archive::Query::Bookmark> matches;
  // -1 stands for "the caller's town is not among the matches". Should two matching rows bear that
  // name, the later one is kept.
  archive::Query::Bookmark callers = -1;
  for (int row = 0, rows = towns.recordCount(); row < rows; ++row) {
    if (towns.valueAt(row, capIndex).toString().trimmed() != cap) continue;
    matches.push_back(towns.bookmarkAt(row));
    if (!currentTown.isEmpty() &&
        towns.valueAt(row, nameIndex).toString().compare(currentTown, Qt::CaseInsensitive) == 0)
      callers = matches.back();
  }
  if (matches.empty()) return false;
  if (matches.size() == 1) return towns.gotoBookmark(matches.front());
  if (callers >= 0) return towns.gotoBookmark(callers);
  const int chosen = frmSceltaComune->choose(cap);
  // 0 from the picker ends the test here, so Table8 is not searched when the user took none.
  return chosen > 0 && towns.locate(u"Id"_s, chosen);
}
