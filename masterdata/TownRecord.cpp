/*
 * Edits a town and the streets that hang from it through two shared queries, Table8 and
 * TableIndirizziItalia, whose current rows are the state the windows have in common. The town's
 * street buttons act on the current street row or insert a new one, then open the street record,
 * which is bound to the same query and so needs no row handed to it. A street carries its town's
 * key, so a new town has to be stored before a street can be added.
 */
#include "masterdata/TownRecord.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "masterdata/Towns.h"

#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

// ---- street record ----

TfrmIndirizziItaliaDettaglio::TfrmIndirizziItaliaDettaglio() : MasterRecordForm(form_DB->TableIndirizziItalia) {
  setObjectName("frmIndirizziItaliaDettaglio");
  setCaption("Cap di Italia");
  resize(560, 260);
  forms::Builder ui(this, form_DB->SourceIndirizziItalia);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit("DBEdit1", "Frazione", "Frazione");
  DBEdit2 = ui.edit("DBEdit2", "Indirizzo", "Indirizzo");
  DBEdit3 = ui.edit("DBEdit3", "Cap", "Cap");
  DBEdit4 = ui.edit("DBEdit4", "N° Civico", "NumeroCivico");
  ui.stretch();

  setRequired({{DBEdit3, "Attenzione manca il Cap "}});
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4});
}

void TfrmIndirizziItaliaDettaglio::FormShow() { DBEdit1->setFocus(); }

// ---- town record ----

TfrmComuniDett::TfrmComuniDett() : MasterRecordForm(form_DB->Table8) {
  setObjectName("frmComuniDett");
  setCaption("Comuni");
  setHelpContext(1300);
  resize(860, 560);
  forms::Builder ui(this, form_DB->Source8);
  declareToolBar(ui);
  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();

  forms::Builder general = pages.page("TabSheet1", "   Generale   ");
  auto flags = general.row();
  DBCheckBox1 = flags.check("DBCheckBox1", "Capoluogo", "Capoluogo");
  DBCheckBox2 = flags.check("DBCheckBox2", "importato da xml", "ImportatoXml");
  DBEdit1 = general.edit("DBEdit1", "Descrizione", "Comune");
  auto codes = general.row();
  DBEdit2 = codes.edit("DBEdit2", "Cap", "Cap");
  DBEdit5 = codes.edit("DBEdit5", "Codice Istat", "COD_ISTAT");
  DBEdit11 = codes.edit("DBEdit11", "Codice Belfiore", "CODICE_F");
  DBEdit3 = general.edit("DBEdit3", "Prefisso Telefonico", "PrefNaz");
  // The province is linked by its code: the town's Provincia holds a PROVINCIA value while the box
  // shows CAPOLUOGO. Region and nation below are linked by their ids instead.
  DBLookupComboBox1 = general.lookup("DBLookupComboBox1", "Provincia",
                                     "Provincia", form_DB->SourceProvince, "PROVINCIA",
                                     "CAPOLUOGO");
  DBLookupComboBox2 = general.lookup("DBLookupComboBox2", "Regione",
                                     "Regione_ID", form_DB->SourceRegioni, "IDRegione",
                                     "Descrizione");
  DBLookupComboBox3 = general.lookup("DBLookupComboBox3", "Nazione",
                                     "Nazione_ID", form_DB->SourceNazioni, "IDNazione",
                                     "DENOMINAZ");
  auto position = general.row();
  DBEdit4 = position.edit("DBEdit4", "Longitudine", "Longitudine");
  DBEdit6 = position.edit("DBEdit6", "Latitudine", "Latitudine");
  general.stretch();

  forms::Builder cap = pages.page("TabSheet2", "   Cap   ");
  forms::ToolBar bar = cap.toolBar("ToolBar2");
  spdEliminaDett = bar.button("spdEliminaDett", "Elimina", "Elimina il record corrente ");
  spdInserisciDett = bar.button("spdInserisciDett", "Aggiungi", "Inserisce un nuovo Record");
  spdAvantiDett = bar.button("spdAvantiDett", "Modifica", "Sava le modifiche effettuate");
  DBGrid1 = cap.grid("DBGrid1", form_DB->SourceIndirizziItalia,
                     {{"Frazione", 234},
                      {"Indirizzo", 328},
                      {"NumeroCivico", 145, "Civico"},
                      {"Cap", 64}});
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, u"frmComuniDett_DBGrid1"_s, *form_DB->TableGriglie,
                                          core::ComputerName);

  // The three lookup boxes keep their value on Backspace and Delete.
  for (forms::DbLookupComboBox* lookup : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
    lookup->setAllowClear(false);

  setRequired({{DBEdit1, "Attenzione manca la Descrizione del Comune"}});
  // Every pick counts as a change, the province's too: a province whose
  // region is unknown is still a new province that "Indietro" must save.
  watch({DBCheckBox1, DBCheckBox2, DBEdit1, DBEdit2, DBEdit5, DBEdit11, DBEdit3, DBLookupComboBox1, DBLookupComboBox2,
         DBLookupComboBox3, DBEdit4, DBEdit6});

  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  // A double click on a row does the same as the "Modifica" button, including its check for an
  // empty list.
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmComuniDett::FormShow() {
  // The street query is shared, so it is loaded from the current town before the user can reach
  // the second tab.
  LoadStreetRows(*form_DB->TableIndirizziItalia, query());
  PageControl1->setCurrentIndex(0);
  DBEdit1->setFocus();
}

// Repeats the loading done by FormShow, this time against the town row as stored, so the street
// list follows the new town.
void TfrmComuniDett::newRowStored() { LoadStreetRows(*form_DB->TableIndirizziItalia, query()); }

void TfrmComuniDett::dropNewRecord() {
  archive::Query& towns = query();
  // A pending insert or edit is abandoned first, so the list's delete starts from a query that is
  // back in Browse.
  if (towns.state() != archive::DataSetState::Browse) towns.cancel();
  frmGrigliaComuni->deleteUnasked();
}

void TfrmComuniDett::DBLookupComboBox1Click() {
  // Read from the current row of the province query, which is also the source behind the box, and
  // not from the box itself.
  const archive::Field region = form_DB->TableProvince->fieldByName(u"Regione_ID"_s);
  // A province without a region leaves the town's region as it was.
  if (region.isNull()) return;
  archive::Query& towns = query();
  // The town row must be in edit state before its field is written.
  towns.edit();
  towns.fieldByName(u"Regione_ID"_s).setValue(region.value());
  // The region is written straight to the field, not typed into a watched box, so the change is
  // flagged here.
  modified = true;
}

void TfrmComuniDett::spdInserisciDettClick() {
  // A street hangs from a stored town.
  if (!storedNew()) return;
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  // Read after storedNew() has succeeded, since this key becomes the street's Comune_ID.
  const int townId = query().fieldByName(u"Id"_s).asInteger();
  // The filter is dropped before the insert, so a condition left in the shared query does not
  // apply to the new row.
  streets.setFilter(QString());
  streets.insert();
  // The street record requires a Cap, so the new row starts with a placeholder the user can
  // overwrite.
  streets.fieldByName(u"Cap"_s).setAsString(u"00000"_s);
  streets.fieldByName(u"Comune_ID"_s).setAsInteger(townId);
  // The record is shown last, when the row already has its postcode and its town.
  frmIndirizziItaliaDettaglio->showForInsert();
}

void TfrmComuniDett::spdEliminaDettClick() {
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  // With no street rows there is nothing to delete, and the question is not asked.
  if (streets.recordCount() < 1) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare l'Indirizzo ?"_s,
                       u"Messaggio di avviso"_s))
    return;
  // Deletes the current street row, identified by its ID field; the town row is not touched.
  core::DeleteRecord(streets, u"ID"_s);
}

void TfrmComuniDett::spdAvantiDettClick() {
  // Without this check an empty list would open the street record with no row to edit.
  if (form_DB->TableIndirizziItalia->recordCount() < 1) return;
  frmIndirizziItaliaDettaglio->showForEdit();
}

void TfrmComuniDett::DBGrid1TitleClick(int column) {
  // The sort goes by the column's field, not by its title: the column headed "Civico" passes
  // "NumeroCivico".
  forms::applyTitleClickSort(*form_DB->TableIndirizziItalia, DBGrid1->column(column).fieldName);
}
