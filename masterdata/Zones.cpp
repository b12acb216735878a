/*
 * Builds the zone list, the zone record and the postcode row record, which all work on shared
 * queries of the data module form_DB. The reload of the postcode rows belongs to the list; the
 * zone record calls it when it is shown and again when a new zone has been stored, so its grid
 * follows the current zone. A postcode row can be added only to a stored zone, because it carries
 * the zone's Id. When a zone is deleted, deleteCascades removes its rows.
 */
#include "masterdata/Zones.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"

#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kZoneKey = u"Id"_s;

// Called while the base class of the list is being constructed, before any member of the form
// exists, so it reads only form_DB.
ListSetup zoneListSetup() {
  ListSetup s;
  s.query = form_DB->TableZone;
  s.source = form_DB->SourceZone;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Record?"_s;
  s.gridKey = u"frmGrigliaZone"_s;
  s.titleSort = false;
  s.emptyTextField = u"Descrizione"_s;
  return s;
}

int currentZoneId() { return form_DB->TableZone->fieldByName(kZoneKey).asInteger(); }

// With no focus policy, a click on the button leaves the keyboard focus where it was.
QToolButton* smallButton(forms::Builder& row, const QString& name, QStyle::StandardPixmap picture,
                         const QString& hint) {
  auto* button = row.add<QToolButton>(name, QString());
  button->setIcon(button->style()->standardIcon(picture));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// For zone 7 the text is "select * from ZoneCap where Zona_Id = 7 order by Cap". The id is an int,
// so it needs no quoting.
QString ZonePostcodesSql(int zoneId) {
  return u"select * from ZoneCap where Zona_Id = "_s + QString::number(zoneId) +
         u" order by Cap"_s;
}

// ---- postcode row ----

TfrmModificaZoneCap::TfrmModificaZoneCap() : MasterRecordForm(form_DB->TableZoneCap) {
  setObjectName("frmModificaZoneCap");
  setCaption("Cap x Zona");
  resize(520, 200);
  forms::DataSource* row = form_DB->SourceZoneCap;

  forms::Builder ui(this, row);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit2 = ui.edit("DBEdit2", "Cap", "Cap");
  // Keyed on the town itself, so that of two towns sharing a postcode the
  // one chosen is the one shown and copied.
  DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Scegli da un comune", form_DB->Source8, "Id", "Comune");
  DBLookupComboBox1->setDropDownRows(15);
  DBEdit1 = ui.edit("DBEdit1", "Comune", "Comune");
  ui.stretch();

  // The picker keeps Enter and the arrows for its list; Backspace or Delete
  // only empties the picker, the row keeps its values.
  forms::setKeyNavigation(DBLookupComboBox1, false);
  watch({DBEdit2, DBEdit1});
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
}

void TfrmModificaZoneCap::FormShow() { DBEdit2->setFocus(); }

void TfrmModificaZoneCap::DBLookupComboBox1Click() {
  // The picker leaves Table8 on the town chosen.
  archive::Query& town = *form_DB->Table8;
  const QString postcode = town.fieldByName(u"Cap"_s).asString();
  // A town without a postcode leaves here, before edit(): neither its name nor anything else
  // reaches the row, and modified stays as it was.
  if (postcode.isEmpty()) return;
  archive::Query& q = query();
  q.edit();
  q.fieldByName(u"Cap"_s).setAsString(postcode);
  q.fieldByName(u"Comune"_s).setAsString(town.fieldByName(u"Comune"_s).asString());
  // Set by hand, because the new values come from the picker and not from typing in the two
  // watched boxes.
  modified = true;
}

bool TfrmModificaZoneCap::checkRecord() {
  // Refused only when both boxes are empty: a postcode alone or a town alone passes. The focus
  // target on failure is the postcode box.
  if (DBEdit2->text().isEmpty() && DBEdit1->text().isEmpty())
    return failCheck(DBEdit2, u"Attenzione manca il Cap o il Comune"_s);
  return true;
}

// ---- zone record ----

TfrmZoneDettaglio::TfrmZoneDettaglio() : MasterRecordForm(form_DB->TableZone) {
  setObjectName("frmZoneDettaglio");
  setCaption("Zone");
  setHelpContext(11600);
  resize(640, 480);

  forms::Builder ui(this);
  declareToolBar(ui);
  DBEdit9 = ui.edit("DBEdit9", "Descrizione", form_DB->SourceZone, "Descrizione");
  auto buttons = ui.row();
  spdEliminaPiccolo = smallButton(buttons, u"spdEliminaPiccolo"_s, QStyle::SP_DialogDiscardButton,
                                  u"Elimina il Cap selezionato"_s);
  spdInserisciPiccolo = smallButton(buttons, u"spdInserisciPiccolo"_s, QStyle::SP_FileDialogNewFolder,
                                    u"Aggiunge un Cap alla zona"_s);
  spdModificaPiccolo = smallButton(buttons, u"spdModificaPiccolo"_s, QStyle::SP_FileDialogDetailedView,
                                   u"Modifica il Cap selezionato"_s);
  buttons.stretch();
  DBGrid1 = ui.grid("DBGrid1", form_DB->SourceZoneCap, {{"Cap", 78}, {"Comune", 468}});

  setRequired({{DBEdit9, "Attenzione manca la Descrizione"}});
  watch({DBEdit9});
  forms::on(spdEliminaPiccolo, &QToolButton::clicked, this, [this] { spdEliminaPiccoloClick(); });
  forms::on(spdInserisciPiccolo, &QToolButton::clicked, this, [this] { spdInserisciPiccoloClick(); });
  forms::on(spdModificaPiccolo, &QToolButton::clicked, this, [this] { spdModificaPiccoloClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdModificaPiccoloClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmZoneDettaglio::FormShow() {
  frmGrigliaZone->Button1Click();
  DBEdit9->setFocus();
}

// The reload run by FormShow came before the zone was stored, so it is repeated with the stored
// zone's Id.
void TfrmZoneDettaglio::newRowStored() { frmGrigliaZone->Button1Click(); }

void TfrmZoneDettaglio::dropNewRecord() {
  archive::Query& zone = query();
  // Pending input on the zone is dropped first, so that the delete below starts from a query in
  // Browse.
  if (zone.state() != archive::DataSetState::Browse) zone.cancel();
  frmGrigliaZone->deleteUnasked();
}

void TfrmZoneDettaglio::spdInserisciPiccoloClick() {
  // A row hangs from a stored zone.
  if (!storedNew()) return;
  archive::Query& rows = *form_DB->TableZoneCap;
  const int zone = currentZoneId();
  rows.insert();
  rows.fieldByName(u"Zona_Id"_s).setAsInteger(zone);
  // The form is one shared object, so a town picked for an earlier row would still stand in the
  // picker; the key is reset before each showing.
  frmModificaZoneCap->DBLookupComboBox1->setKeyValue(0);
  frmModificaZoneCap->showForInsert();
}

void TfrmZoneDettaglio::spdModificaPiccoloClick() {
  if (form_DB->TableZoneCap->recordCount() < 1) return;
  frmModificaZoneCap->DBLookupComboBox1->setKeyValue(0);
  frmModificaZoneCap->showForEdit();
}

void TfrmZoneDettaglio::spdEliminaPiccoloClick() {
  archive::Query& rows = *form_DB->TableZoneCap;
  if (rows.recordCount() < 1) return;
  core::DeleteRecord(rows, u"ID"_s);
}

void TfrmZoneDettaglio::DBGrid1TitleClick(int column) {
  // The index is turned into the column's field name: as built, 0 gives Cap and 1 gives Comune.
  forms::applyTitleClickSort(*form_DB->TableZoneCap, DBGrid1->column(column).fieldName);
}

// ---- zone list ----

TfrmGrigliaZone::TfrmGrigliaZone() : MasterListForm(zoneListSetup()) {
  setObjectName("frmGrigliaZone");
  setCaption("Zone");
  setHelpContext(11500);
  setPlacement(Placement::Centred);
  resize(820, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  // Never shown, so kept out of the layout.
  Button1 = new QPushButton(u"REquery"_s, this);
  Button1->setObjectName("Button1");
  Button1->hide();
  declareGrid(ui, "DBGrid1", {{"Descrizione", 764, "Zona"}});
  // A double click on the list opens nothing: "Avanti" does.
  disconnect(DBGrid1, &forms::DbGrid::dblClick, this, nullptr);
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

MasterRecordForm& TfrmGrigliaZone::recordForm() { return *frmZoneDettaglio; }

void TfrmGrigliaZone::Button1Click() {
  archive::Query& rows = *form_DB->TableZoneCap;
  // The query is shared and may still carry a filter, which would hide rows of the zone now being
  // loaded. The query is then closed before its SQL changes and opened again to fetch the new
  // rows.
  rows.setFilter(QString());
  rows.close();
  rows.setSql(ZonePostcodesSql(currentZoneId()));
  rows.open();
}

void TfrmGrigliaZone::deleteCascades(archive::Query& query) {
  archive::Command command(*form_DB->Connessione);
  // The Id comes from the query handed in, the zone about to go, so the rows removed are those of
  // that zone alone.
  command.setCommandText(u"delete * FROM ZoneCap WHERE Zona_Id = "_s +
                         QString::number(query.fieldByName(kZoneKey).asInteger()));
  command.execute();
}
