/*
 * Builds the returns-run window and links its controls to two shared data module queries, the
 * run's header and its shipments. Shipments are added or removed directly in the archive, after
 * which the rows are read again and the three totals recomputed into the header. Those totals,
 * like the other header fields, wait for storeRecord to be saved. The header query's current row
 * decides which run each action works on.
 */
#include "runs/ReturnsRunEditor.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "runs/CustomerDocuments.h"
#include "runs/NewHeaders.h"
#include "runs/ReturnsRunRules.h"
#include "runs/ShipmentChoice.h"
#include "masterdata/Launcher.h"
#include "masterdata/MasterList.h"
#include "masterdata/RecordPrint.h"
#include "shipments/HeldTotals.h"
#include "shipments/RecordToolBar.h"
#include "shipments/ShipmentEditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace runs {

namespace {

// These are the data module's own queries, fetched at each call. rows() is the general shipment
// query, so it holds this run's shipments only while the list loaded for the run is in place.
archive::Query& run() { return *form_DB->TableDistinteResiTestata; }
archive::Query& rows() { return *form_DB->TableSpedizioni; }
const QString kNotice = u"Messaggio di avviso"_s;

}  // namespace

TfrmModificaDistintaResi::TfrmModificaDistintaResi() : MasterRecordForm(form_DB->TableDistinteResiTestata) {
  setObjectName(u"frmModificaDistintaResi"_s);
  setCaption(u"Distinte Resi"_s);
  setHelpContext(11300);
  setSystemButtons(false);
  resize(960, 620);
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this, form_DB->SourceDistinteResiTestata);
  shipments::DeclareRecordToolBar(
      ui, *this, {{&spdStampa, "spdStampa", "Stampa", "Stampa la Distinta di uscita", [this] { spdStampaClick(); }}},
      true);
  forms::Pages pages = ui.pages(u"PageControl1");
  PageControl1 = pages.widget();
  declareGeneral(pages.page(u"TabSheet1", u"   Generale   "));
  declareShipments(pages.page(u"TabSheet2", u"   Spedizioni   "));
  // Connected after both pages are declared, so that tab changes signalled during building do not
  // start a save.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { PageControl1Change(page); });
}

void TfrmModificaDistintaResi::declareGeneral(forms::Builder page) {
  DBCheckBox1 = page.check("DBCheckBox1", "Chiusa", "Chiusa");
  auto codes = page.row();
  DBEdit1 = codes.edit("DBEdit1", "Codice", "Codice");
  DBEdit2 = codes.edit("DBEdit2", "Codice Barre", "CodiceBarre");
  auto dates = page.row();
  DBEdit3 = dates.edit("DBEdit3", "Data", "Data");
  DBEdit4 = dates.edit("DBEdit4", "Data Inizio Consegne", "DataConsegna");
  auto places = page.row();
  DBEdit5 = places.edit("DBEdit5", "Partenza", "Partenza");
  DBEdit6 = places.edit("DBEdit6", "Arrivo", "Arrivo");
  auto vehicle = page.row();
  DBEdit7 = vehicle.edit("DBEdit7", "Targa", "Targa");
  DBEdit8 = vehicle.edit("DBEdit8", "Sigillo", "Sigillo");
  auto driver = page.row();
  DBLookupComboBox1 =
      driver.lookup("DBLookupComboBox1", "Autista", "Personale_ID", form_DB->SourcePersonale, "Id", "Personale");
  SpeedButton5 = driver.sideButton("SpeedButton5", "+", u"Nuovo autista");
  SpeedButton1 = driver.sideButton("SpeedButton1", "...", u"Scheda dell'autista");
  DBEdit9 = page.edit("DBEdit9", "Note", "Note");
  auto totals = page.row();
  totals.text("DBText1", "Totale Colli", "TotaleColli");
  totals.text("DBText2", "Totale Chili", "TotaleChili");
  totals.text("DBText3", "Totale Contrassegni", "TotaleContrassegni");
  page.stretch();

  watch({DBCheckBox1, DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9});
  // The driver's name is stored in Autista beside the id in Personale_ID, so the watch on this
  // combo names that second field too.
  watchLookup(DBLookupComboBox1, {u"Autista"_s});
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(SpeedButton5, &QToolButton::clicked, this,
            [] { shell::OpenWindow(shell::window::frmGrigliaPersonale_Aggiungi, shell::ShowMode::Modal); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TfrmModificaDistintaResi::declareShipments(forms::Builder page) {
  auto bar = page.toolBar(u"ToolBar2");
  SpeedButton13 = bar.button("SpeedButton13", "Elimina", "Elimina il record corrente ");
  SpeedButton14 = bar.button("SpeedButton14", "Cerca", "Cerca un nuovo Record tra le spedizioni ancora aperte");
  SpeedButton15 = bar.button("SpeedButton15", "Modifica");
  auto boxes = page.row();
  Edit1 = boxes.lineEdit("Edit1", "Aggiungi per Codice");
  Edit2 = boxes.lineEdit("Edit2", "Filtra per Codice");
  btnTotali = boxes.button("btnTotali", "totali");
  // Never shown to the user; the handler is called from the code whenever shipments are added,
  // removed or edited.
  btnTotali->hide();
  DBGrid3 = page.grid("DBGrid3", form_DB->SourceSpedizioni,
                      {{u"Data_Bolla_Fattura"_s, 80, u"Data"_s},
                       {u"Codice"_s, 110},
                       {u"CodiceBarre"_s, 110, u"Cod.Barre"_s},
                       {u"DestinatarioComune"_s, 170, u"Località"_s},
                       {u"DestinatarioNominativo"_s, 230, u"Destinatario"_s},
                       {u"ImportoContrassegno"_s, 100, u"Contrassegno"_s}});
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid3, u"frmModificaDistintaResi_DBGrid3"_s, *form_DB->TableGriglie,
                                          core::ComputerName);
  forms::onKeyDown(Edit1, [this](int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    Edit1KeyDown();
    return true;
  });
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  forms::on(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(btnTotali, &QPushButton::clicked, this, [this] { btnTotaliClick(); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [this] { SpeedButton15Click(); });
}

int TfrmModificaDistintaResi::runId() const { return run().fieldByName(u"Id"_s).asInteger(); }

// Only the first missing value is reported. The boxes checked are on the first page, which is
// brought forward so that the user sees the one concerned.
bool TfrmModificaDistintaResi::checkRecord() {
  const auto missing = [this](QWidget* box, const QString& message) {
    PageControl1->setCurrentIndex(0);
    return failCheck(box, message);
  };
  // A new run without a code takes its own key as code at its save.
  if (run().state() != archive::DataSetState::Insert && BoxText(DBEdit1).isEmpty())
    return missing(DBEdit1, u"Attenzione manca il Codice"_s);
  if (BoxText(DBEdit3).isEmpty()) return missing(DBEdit3, u"Attenzione manca la Data"_s);
  if (BoxText(DBEdit4).isEmpty()) return missing(DBEdit4, u"Attenzione manca la Data consegna"_s);
  return true;
}

// Cancels a pending insert or edit first, then deletes the run with CancellingInsert raised. The
// rollback object puts the flag's earlier value back on leaving, also when the delete throws.
void TfrmModificaDistintaResi::dropNewRecord() {
  if (run().state() != archive::DataSetState::Browse) run().cancel();
  const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
  DeleteCurrentReturnsRun();
}

// The new index is not needed: SaveForRowsPage receives the tab widget, and
// LoadReturnsRunShipments to fill the shipments page.
void TfrmModificaDistintaResi::PageControl1Change(int page) {
  (void)page;
  SaveForRowsPage(*this, *PageControl1, false, LoadReturnsRunShipments);
}

void TfrmModificaDistintaResi::spdStampaClick() { PrintRecord(*this, 24, PrintHandoff); }

// A run still in Insert state has no stored header yet and goes through StoreNewRunCodedByKey. For
// an existing run the three total fields are named, so that StoreReturnsRunTotals can settle them
// from the archive's rows.
bool TfrmModificaDistintaResi::storeRecord() {
  if (run().state() == archive::DataSetState::Insert) return StoreNewRunCodedByKey(run(), u"DistinteResi"_s);
  return shipments::PostWithHeldTotals(run(), keyField(), {u"TotaleColli"_s, u"TotaleChili"_s, u"TotaleContrassegni"_s},
                                      {}, shipments::StoreReturnsRunTotals);
}

// Counts by run id in the archive and not over the grid, so the filter in Edit2 has no effect on
// the totals. Only a header in Browse is put in edit; one already in Edit or Insert keeps what was
// typed. The modified flag makes the totals part of the next save.
void TfrmModificaDistintaResi::btnTotaliClick() {
  const ReturnsRunTotals totals = ComputeReturnsRunTotals(*form_DB->Connessione, runId());
  if (run().state() == archive::DataSetState::Browse) run().edit();
  run().fieldByName(u"TotaleColli"_s).setValue(totals.colli);
  run().fieldByName(u"TotaleChili"_s).setValue(totals.chili);
  run().fieldByName(u"TotaleContrassegni"_s).setValue(totals.contrassegni);
  modified = true;
}

// Used after adding. The filter is dropped before the requery, so that a new shipment is not
// hidden by a code filter it does not match.
void TfrmModificaDistintaResi::rowsChanged() {
  rows().setFilter(QString());
  rows().requery();
  btnTotaliClick();
}

void TfrmModificaDistintaResi::SpeedButton14Click() {
  // The candidates depend on both the run and its customer, read from the current header row. An
  // empty list means nothing was chosen, and the method ends without touching rows or totals.
  const QList<int> chosen = ChooseShipments(
      ReturnsRunCandidatesSql(runId(), run().fieldByName(u"Cliente_id"_s).asInteger()));
  if (chosen.isEmpty()) return;
  // The whole selection is passed in one call; if RunOnRecord reports failure, the list and the
  // totals stay as they were.
  if (!core::RunOnRecord(run(), [&] { AddSelectionToReturnsRun(*form_DB->Connessione, runId(), chosen); })) return;
  rowsChanged();
}

// Adds the shipment with the typed code. An id of 0 in the outcome means it was refused, and the
// refusal text says why. The box is emptied and the list reloaded after a refusal as well, ready
// for the next code; only when RunOnRecord fails does the code stay in the box.
void TfrmModificaDistintaResi::Edit1KeyDown() {
  const QString code = Edit1->text();
  if (code.isEmpty()) return;
  ReturnsCodeOutcome added;
  if (!core::RunOnRecord(run(), [&] { added = AddCodeToReturnsRun(*form_DB->Connessione, runId(), code); })) return;
  if (added.id == 0) forms::showMessage(added.refusal, kNotice);
  Edit1->clear();
  rowsChanged();
}

// Removes the shipment from the run and keeps the shipment itself. RemoveReturnsRunRow needs two
// ids from the current row: IdeDistintaRiga for the link to the run and Id for the shipment.
void TfrmModificaDistintaResi::SpeedButton13Click() {
  if (!rows().active() || rows().isEmpty()) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare il record (il record non verrà rimosso dalle spedizioni) ?"_s,
                       kNotice))
    return;
  RemoveReturnsRunRow(*form_DB->Connessione, rows().fieldByName(u"IdeDistintaRiga"_s).asInteger(),
                      rows().fieldByName(u"Id"_s).asInteger());
  // Unlike rowsChanged, this keeps the filter, so the user can go on removing from the same
  // narrowed list.
  rows().requery();
  btnTotaliClick();
}

// Opens the editor for the shipment the grid stands on, also on a double click. Totals are
// computed again afterwards because parcels, weight or cash on delivery may have changed there.
void TfrmModificaDistintaResi::SpeedButton15Click() {
  if (!rows().active() || rows().isEmpty()) return;
  shipments::OpenShipmentEditor();
  btnTotaliClick();
}

void TfrmModificaDistintaResi::Edit2Change() { ApplyListFilter(rows(), ListFilterText({{Edit2, u"Codice"_s}})); }

// Copies id and name together from the current row of TablePersonale, so that Personale_ID and
// Autista always name the same person. With no staff rows, or a null id, the run keeps its present
// driver. The header must be in edit before its fields are set, hence the step out of Browse.
void TfrmModificaDistintaResi::DBLookupComboBox1Click() {
  archive::Query& staff = *form_DB->TablePersonale;
  if (staff.isEmpty() || staff.fieldByName(u"Id"_s).isNull()) return;
  if (run().state() == archive::DataSetState::Browse) run().edit();
  run().fieldByName(u"Personale_ID"_s).setValue(staff.fieldByName(u"Id"_s).value());
  run().fieldByName(u"Autista"_s).setValue(staff.fieldByName(u"Personale"_s).value());
  modified = true;
}

void TfrmModificaDistintaResi::SpeedButton1Click() {
  const int id = run().fieldByName(u"Personale_ID"_s).asInteger();
  // An id below 1 stands for a run without a driver, so there is no record to open.
  if (id < 1) return;
  shell::OpenRecordWindow(*form_DB->TablePersonale, u"Id"_s, id, shell::window::frmPersonaleDettaglio);
}

}  // namespace runs
