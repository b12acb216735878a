/*
 * Edits a town and, on its second page, the streets and postcodes that belong to it. The town
 * fields work on Table8, while the street page and the street record form share
 * TableIndirizziItalia, so both act on the same current row. Showing the town loads its streets
 * into that query; adding, changing and deleting streets then go straight to it. A province pick
 * can also fill in the town's region.
 */
#include "shell/masterdata/TownRecord.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "shell/masterdata/Towns.h"

#include <QTabWidget>
#include <QToolButton>

// ---- street record ----

TfrmIndirizziItaliaDettaglio::TfrmIndirizziItaliaDettaglio() : MasterRecordForm(form_DB->TableIndirizziItalia) {
  setObjectName(QStringLiteral("frmIndirizziItaliaDettaglio"));
  setCaption(QStringLiteral("Cap di Italia"));
  resize(560, 260);
  forms::DataSource* street = form_DB->SourceIndirizziItalia;

  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Frazione"), street, QStringLiteral("Frazione"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Indirizzo"), street, QStringLiteral("Indirizzo"));
  DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), QStringLiteral("Cap"), street, QStringLiteral("Cap"));
  DBEdit4 = ui.edit(QStringLiteral("DBEdit4"), QStringLiteral("N° Civico"), street, QStringLiteral("NumeroCivico"));
  ui.stretch();

  // Only the postcode is required. A street added from the town form arrives with "00000" in it,
  // so this box starts filled.
  setRequired({{DBEdit3, QStringLiteral("Attenzione manca il Cap ")}});
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4});
}

void TfrmIndirizziItaliaDettaglio::FormShow() { DBEdit1->setFocus(); }

// ---- town record ----

TfrmComuniDett::TfrmComuniDett() : MasterRecordForm(form_DB->Table8) {
  setObjectName(QStringLiteral("frmComuniDett"));
  setCaption(QStringLiteral("Comuni"));
  setHelpContext(1300);
  resize(860, 560);
  forms::DataSource* town = form_DB->Source8;

  forms::Builder ui(this);
  declareToolBar(ui);
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();

  forms::Builder general = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("   Generale   "));
  auto flags = general.row();
  DBCheckBox1 = flags.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Capoluogo"), town, QStringLiteral("Capoluogo"));
  DBCheckBox2 = flags.check(QStringLiteral("DBCheckBox2"), QStringLiteral("importato da xml"), town,
                            QStringLiteral("ImportatoXml"));
  DBEdit1 = general.edit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), town, QStringLiteral("Comune"));
  auto codes = general.row();
  DBEdit2 = codes.edit(QStringLiteral("DBEdit2"), QStringLiteral("Cap"), town, QStringLiteral("Cap"));
  DBEdit5 = codes.edit(QStringLiteral("DBEdit5"), QStringLiteral("Codice Istat"), town, QStringLiteral("COD_ISTAT"));
  // The last argument is the field name in the table, which often differs from the label: "Codice
  // Belfiore" is CODICE_F and "Prefisso Telefonico" is PrefNaz.
  DBEdit11 = codes.edit(QStringLiteral("DBEdit11"), QStringLiteral("Codice Belfiore"), town, QStringLiteral("CODICE_F"));
  DBEdit3 = general.edit(QStringLiteral("DBEdit3"), QStringLiteral("Prefisso Telefonico"), town,
                         QStringLiteral("PrefNaz"));
  // The town stores the province's code from PROVINCIA, while the user sees CAPOLUOGO. Region and
  // country below store a numeric id instead and show a description. Picking a province also runs
  // DBLookupComboBox1Click, which may overwrite the region.
  DBLookupComboBox1 = general.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Provincia"), town,
                                     QStringLiteral("Provincia"), form_DB->SourceProvince, QStringLiteral("PROVINCIA"),
                                     QStringLiteral("CAPOLUOGO"));
  DBLookupComboBox2 = general.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Regione"), town,
                                     QStringLiteral("Regione_ID"), form_DB->SourceRegioni, QStringLiteral("IDRegione"),
                                     QStringLiteral("Descrizione"));
  DBLookupComboBox3 = general.lookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Nazione"), town,
                                     QStringLiteral("Nazione_ID"), form_DB->SourceNazioni, QStringLiteral("IDNazione"),
                                     QStringLiteral("DENOMINAZ"));
  auto position = general.row();
  DBEdit4 = position.edit(QStringLiteral("DBEdit4"), QStringLiteral("Longitudine"), town, QStringLiteral("Longitudine"));
  DBEdit6 = position.edit(QStringLiteral("DBEdit6"), QStringLiteral("Latitudine"), town, QStringLiteral("Latitudine"));
  general.stretch();

  // The buttons and grid of this page act on the streets, not on the town record, and post or
  // delete through their own query.
  forms::Builder cap = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("   Cap   "));
  forms::ToolBar bar = cap.toolBar(QStringLiteral("ToolBar2"));
  spdEliminaDett = bar.button(QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"),
                              QStringLiteral("Elimina il record corrente "));
  spdInserisciDett = bar.button(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"),
                                QStringLiteral("Inserisce un nuovo Record"));
  spdAvantiDett = bar.button(QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"),
                             QStringLiteral("Sava le modifiche effettuate"));
  DBGrid1 = cap.grid(QStringLiteral("DBGrid1"), form_DB->SourceIndirizziItalia,
                     {{QStringLiteral("Frazione"), 234},
                      {QStringLiteral("Indirizzo"), 328},
                      {QStringLiteral("NumeroCivico"), 145, QStringLiteral("Civico")},
                      {QStringLiteral("Cap"), 64}});
  // The layout key names both form and grid, which keeps it apart from the postcode search's key,
  // although the two grids show the same source.
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmComuniDett_DBGrid1"), *form_DB->TableGriglie,
                                          core::ComputerName);

  // The three lookup boxes keep their value on Backspace and Delete.
  for (forms::DbLookupComboBox* lookup : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
    lookup->setAllowClear(false);

  setRequired({{DBEdit1, QStringLiteral("Attenzione manca la Descrizione del Comune")}});
  // Every pick counts as a change, the province's too: a province whose
  // region is unknown is still a new province that "Indietro" must save.
  watch({DBCheckBox1, DBCheckBox2, DBEdit1, DBEdit2, DBEdit5, DBEdit11, DBEdit3, DBLookupComboBox1, DBLookupComboBox2,
         DBLookupComboBox3, DBEdit4, DBEdit6});

  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  // A double click does the same as "Modifica": it opens the current street in its own form.
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmComuniDett::FormShow() {
  // The rows are loaded at every showing, because the query is shared: it may still hold another
  // town's streets or the SQL that SearchPostcode put into it.
  LoadStreetRows(*form_DB->TableIndirizziItalia, query());
  // The first page is brought forward before the focus is set, since DBEdit1 sits on it and a box
  // on a hidden page can't take the focus.
  PageControl1->setCurrentIndex(0);
  DBEdit1->setFocus();
}

// Removes a new town the user gives up. cancel() undoes only changes not yet posted, so the row
// itself is then removed through the delete of the town list.
void TfrmComuniDett::dropNewRecord() {
  archive::Query& towns = query();
  if (towns.state() != archive::DataSetState::Browse) towns.cancel();
  // The flag must be true only while the list's delete runs. Resetting it in a destructor covers
  // every way out of the method, an exception included, so that a later ordinary delete doesn't
  // find it still set.
  struct Cancelling {
    Cancelling() { core::CancellingInsert = true; }
    ~Cancelling() { core::CancellingInsert = false; }
  } cancelling;
  frmGrigliaComuni->spdEliminaClick();
}

void TfrmComuniDett::DBLookupComboBox1Click() {
  // The region comes from the current row of TableProvince, the table behind the lookup's list.
  const archive::Field region = form_DB->TableProvince->fieldByName(QStringLiteral("Regione_ID"));
  // A province without a region leaves the town's region as it was rather than emptying it.
  if (region.isNull()) return;
  archive::Query& towns = query();
  // The query must be in edit state before a field is written.
  towns.edit();
  towns.fieldByName(QStringLiteral("Regione_ID")).setValue(region.value());
  // The region is written into the query by code and not typed into a box, so the change is marked
  // here by hand.
  modified = true;
}

// Stores the new street first and only then opens its form. For a town with Id 12 the stored row
// has Cap "00000" and Comune_ID 12, and the user fills in the rest.
void TfrmComuniDett::spdInserisciDettClick() {
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  const int townId = query().fieldByName(QStringLiteral("Id")).asInteger();
  // With a filter on, the new row might not match it and would vanish from the grid.
  streets.setFilter(QString());
  streets.insert();
  streets.fieldByName(QStringLiteral("Cap")).setAsString(QStringLiteral("00000"));
  // This is the link to the town; SearchPostcode joins streets to Comuni on the same field, so a
  // row without it would not be found there.
  streets.fieldByName(QStringLiteral("Comune_ID")).setAsInteger(townId);
  if (!core::PostNewRecord(streets, QStringLiteral("Id"))) {
    // Refused and reported: nothing was added.
    streets.cancel();
    return;
  }
  frmIndirizziItaliaDettaglio->showForInsert();
}

void TfrmComuniDett::spdEliminaDettClick() {
  archive::Query& streets = *form_DB->TableIndirizziItalia;
  // With no street there is no current row to delete, so the question isn't asked.
  if (streets.recordCount() < 1) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare l'Indirizzo ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  core::DeleteRecord(streets, QStringLiteral("ID"));
}

void TfrmComuniDett::spdAvantiDettClick() {
  // An empty list gives the street form nothing to edit.
  if (form_DB->TableIndirizziItalia->recordCount() < 1) return;
  frmIndirizziItaliaDettaglio->showForEdit();
}

void TfrmComuniDett::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(*form_DB->TableIndirizziItalia, DBGrid1->column(column).fieldName);
}
