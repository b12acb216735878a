/*
 * Edits one delivery run, the current row of TableDistinteUscita, on a page of general data and a
 * page of shipments. A save passes checkRecord for the boxes and then storeRecord, which tests the
 * change against the owner-driver's settled periods before anything is kept. The run's shipments
 * sit in TableSpedizioni, a query shared with the run list, so reloading them and closing them go
 * through the list's own methods. Buttons that set fields in code mark the record modified
 * themselves and leave the storing to the save.
 */
#include "runs/DeliveryRunEditor.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"
#include "runs/DeliveryRunList.h"
#include "runs/DeliveryRunRules.h"
#include "runs/NewHeaders.h"
#include "masterdata/Launcher.h"
#include "masterdata/RecordPrint.h"
#include "shipments/HeldTotals.h"
#include "shipments/RecordToolBar.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

using namespace Qt::StringLiterals;

namespace runs {

namespace {

const QString kError = u"Messaggio di errore"_s;

// A small side button of a lookup box.
QToolButton* sideButton(forms::Builder& row, const char* name, const QString& text, const QString& hint) {
  return row.sideButton(name, text, hint);
}

}  // namespace

TfrmModificaDistinteUscita::TfrmModificaDistinteUscita() : MasterRecordForm(form_DB->TableDistinteUscita) {
  setObjectName(u"frmModificaDistinteUscita"_s);
  setCaption(u"Distinta di Uscita"_s);
  setHelpContext(7600);
  resize(860, 600);
  // Only the default: spdStampaClick reads the member at each click, so a hand-off assigned after
  // construction is the one used.
  PrintHandoff = [] { form_DB->Button2Click(); };
  forms::Builder ui(this, form_DB->SourceDistinteUscita);
  shipments::DeclareRecordToolBar(
      ui, *this, {{&spdStampa, "spdStampa", "Stampa", "Stampa la Distinta di uscita", [this] { spdStampaClick(); }}},
      true);
  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  auto general = pages.page("TabSheet1", "   Generale   ");
  declareGeneral(general);
  auto rows = pages.page("TabSheet2", "   Spedizioni   ");
  declareShipments(rows);
  // Connected after both pages exist: QTabWidget emits currentChanged when its first page is
  // added, which would otherwise run the save for the rows page on a half-built form.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

void TfrmModificaDistinteUscita::declareGeneral(forms::Builder& ui) {
  auto codes = ui.row();
  DBEdit1 = codes.edit("DBEdit1", "Codice", "Codice");
  DBEdit8 = codes.edit("DBEdit8", "Codice Barre", "CodiceBarre");
  DBCheckBox1 = codes.check("DBCheckBox1", "Chiusa", "Chiusa");
  auto dates = ui.row();
  DBEdit2 = dates.edit("DBEdit2", "Data Partenza", "Data");
  DBEdit7 = dates.edit("DBEdit7", "Data Inizio Consegne", "DataInizioConsegne");
  auto places = ui.row();
  DBEdit5 = places.edit("DBEdit5", "Partenza", "Partenza");
  DBEdit6 = places.edit("DBEdit6", "Arrivo", "Arrivo");
  auto vehicle = ui.row();
  // The plate is both key and shown text here, so the run stores the plate itself, while the
  // driver and owner-driver boxes below store an Id and show a name.
  DBLookupComboBox5 = vehicle.lookup("DBLookupComboBox5", "Targa", "Targa", form_DB->SourceVetture, "Targa", "Targa");
  SpeedButton10 = sideButton(vehicle, "SpeedButton10", u"+"_s, u"Nuovo veicolo"_s);
  SpeedButton11 = sideButton(vehicle, "SpeedButton11", u"..."_s, u"Scheda del veicolo"_s);
  auto driver = ui.row();
  DBLookupComboBox1 =
      driver.lookup("DBLookupComboBox1", "Autista", "Personale_ID", form_DB->SourcePersonale, "Id", "Personale");
  SpeedButton5 = sideButton(driver, "SpeedButton5", u"+"_s, u"Nuovo autista"_s);
  SpeedButton1 = sideButton(driver, "SpeedButton1", u"..."_s, u"Scheda dell'autista"_s);
  auto owner = ui.row();
  DBLookupComboBox2 = owner.lookup("DBLookupComboBox2", "Padroncino", "Padroncino_ID", form_DB->SourcePadroncini, "Id",
                                   "RagioneSociale");
  SpeedButton2 = sideButton(owner, "SpeedButton2", u"+"_s, u"Nuovo padroncino"_s);
  SpeedButton4 = sideButton(owner, "SpeedButton4", u"..."_s, u"Scheda del padroncino"_s);
  DBEdit3 = owner.edit("DBEdit3", "Costo", "CostoPadroncino");
  DBEdit20 = ui.edit("DBEdit20", "Note", "Note");
  auto totals = ui.row();
  DBText1 = totals.text("DBText1", "Totale Colli", "TotaleColli");
  DBText2 = totals.text("DBText2", "Totale Chili", "TotaleChili");
  DBText3 = totals.text("DBText3", "Totale Contrassegni", "TotaleContrassegni");
  DBText4 = totals.text("DBText4", "Totale Competenze", "TotaleCompetenze");
  auto buttons = ui.row();
  Button1 = buttons.button("Button1", "Chiudi le spedizioni per la distinta");
  Button2 = buttons.button("Button2", "Ricalcola i totali");
  btnTotali = buttons.button("btnTotali", "totali");
  // Kept hidden; the visible Button2 runs the same btnTotaliClick.
  btnTotali->hide();
  ui.stretch();

  // The code is checked by checkRecord: a new run may go without one.
  setRequired({{DBEdit2, u"Attenzione manca la Data"_s},
               {DBEdit7, u"Attenzione manca la Data di inizio consegne"_s}});
  watch({DBEdit1, DBEdit8, DBEdit2, DBEdit7, DBEdit5, DBEdit6, DBCheckBox1, DBEdit3, DBEdit20, DBLookupComboBox2});
  watchLookup(DBLookupComboBox5);
  // Picking a driver writes two fields, the key Personale_ID and the name in Autista, so the
  // second field is named here along with the box.
  watchLookup(DBLookupComboBox1, {u"Autista"_s});
  watchLookup(DBLookupComboBox2);
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { btnTotaliClick(); });
  forms::on(btnTotali, &QPushButton::clicked, this, [this] { btnTotaliClick(); });

  // Opens an "add" window modally. The click handlers capture this lambda by copy, because the
  // local one is gone once the method returns.
  const auto add = [](shell::WindowName window) { shell::OpenWindow(window, shell::ShowMode::Modal); };
  forms::on(SpeedButton10, &QToolButton::clicked, this, [add] { add(shell::window::frmVetture_Aggiungi); });
  forms::on(SpeedButton5, &QToolButton::clicked, this, [add] { add(shell::window::frmGrigliaPersonale_Aggiungi); });
  forms::on(SpeedButton2, &QToolButton::clicked, this, [add] { add(shell::window::frmGrigliaPadroncini_Aggiungi); });
  forms::on(SpeedButton11, &QToolButton::clicked, this, [this] {
    // The plate is read from the record at the click, and a run without one opens nothing. The two
    // handlers below do the same by key, where a value under 1 means that nobody is chosen.
    const QString plate = query().fieldByName(u"Targa"_s).asString();
    if (!plate.isEmpty())
      shell::OpenRecordWindow(*form_DB->TableVetture, u"Targa"_s, plate, shell::window::frmVettureDettaglio);
  });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] {
    const int id = query().fieldByName(u"Personale_ID"_s).asInteger();
    if (id >= 1)
      shell::OpenRecordWindow(*form_DB->TablePersonale, u"Id"_s, id, shell::window::frmPersonaleDettaglio);
  });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] {
    const int id = query().fieldByName(u"Padroncino_ID"_s).asInteger();
    if (id >= 1)
      shell::OpenRecordWindow(*form_DB->TablePadroncini, u"Id"_s, id, shell::window::frmPadronciniDettaglio);
  });
}

int TfrmModificaDistinteUscita::runId() const { return query().fieldByName(u"Id"_s).asInteger(); }

// The checks run in a fixed order, code, required dates, cost, and the first failure ends them
// with false. Each failure goes back to the first page before it sets the focus, since the boxes
// concerned are there and the save may have been started from the shipments page.
bool TfrmModificaDistinteUscita::checkRecord() {
  // A new run without a code takes its own key as code at its save.
  if (query().state() != archive::DataSetState::Insert && BoxText(DBEdit1).isEmpty()) {
    PageControl1->setCurrentIndex(0);
    return failCheck(DBEdit1, u"Attenzione manca il Codice"_s);
  }
  if (!MasterRecordForm::checkRecord()) {
    PageControl1->setCurrentIndex(0);
    // The base check says only that something failed, so the boxes are tested again in the same
    // order to find the first empty date. With both dates empty the focus lands on DBEdit2.
    for (forms::DbEdit* box : {DBEdit2, DBEdit7})
      if (BoxText(box).isEmpty()) {
        box->setFocus();
        break;
      }
    return false;
  }
  // The owner-driver's cost of a run is never below zero.
  if (const std::optional<double> cost = regional::parseNumber(BoxText(DBEdit3)); cost && *cost < 0) {
    // Reached only by text that reads as a number below zero: -5 stops the save, 0 passes, and
    // text that gives no number is not judged here.
    forms::showMessage(u"Attenzione il costo del padroncino non può essere negativo"_s, u"Messaggio di errore"_s);
    PageControl1->setCurrentIndex(0);
    DBEdit3->setFocus();
    DBEdit3->selectAll();
    return false;
  }
  return true;
}

// A new run and an existing one are stored by different routes, but both hand the settlement check
// over as a callback. The check has to stay inside that callback: run before the call, it could
// pass on a state of the archive that another workstation changes before the write.
bool TfrmModificaDistinteUscita::storeRecord() {
  archive::Query& q = query();
  // A settled period of an owner-driver keeps what it owes: the check runs
  // in the save's transaction, on the run as the archive holds it then.
  if (q.state() == archive::DataSetState::Insert)
    return StoreNewRunCodedByKey(q, u"DistinteUscita"_s, [&q] {
      // Run 0 stands for a run that has no key yet; its fields are all taken from the record being
      // inserted.
      RefuseChangingSettledPeriod(*q.connection(), 0, NewRunSettlementFields(q));
    });
  return shipments::PostWithHeldTotals(
      q, u"Id"_s, {u"TotaleColli"_s, u"TotaleChili"_s, u"TotaleContrassegni"_s, u"TotaleCompetenze"_s},
      [this, &q] {
        // Without an open edit there is no changed field to test against the settlement.
        if (q.state() != archive::DataSetState::Edit) return;
        // Gives a field's new value only when it was changed, otherwise nullopt. If only the cost
        // goes from 100 to 120, the check below receives nullopt, nullopt and 120, so it can tell
        // an untouched field from one set to a new value.
        const auto written = [&q](const QString& name) {
          const archive::Field field = q.fieldByName(name);
          return field.isChanged() ? std::optional<QVariant>(field.value()) : std::nullopt;
        };
        RefuseChangingSettledPeriod(
            *q.connection(), runId(),
            RunSettlementChange{written(u"Padroncino_ID"_s), written(u"Data"_s), written(u"CostoPadroncino"_s)});
      },
      shipments::StoreRunTotals);
}

void TfrmModificaDistinteUscita::dropNewRecord() {
  query().cancel();
  frmGrigliaDistinteUscita->deleteUnasked();
}

void TfrmModificaDistinteUscita::PageControl1Change() {
  // The reload comes from the list's btnRequeryClick, which also empties this editor's two filter
  // boxes and builds the row view from the Id of the current run.
  SaveForRowsPage(*this, *PageControl1, true, [] { frmGrigliaDistinteUscita->btnRequeryClick(); });
}

void TfrmModificaDistinteUscita::spdStampaClick() { PrintRecord(*this, 16, PrintHandoff); }

// Saves first, because the closing reads the run and its rows from the archive and not from the
// boxes. A failed save leaves the editor open with nothing closed.
void TfrmModificaDistinteUscita::Button1Click() {
  spdSalvaClick();
  if (saveFailed) return;
  {
    // The flag belongs to the shared list window, so it is switched off for this one call only.
    // The rollback restores it even when the closing throws; left off, the list's own menu would
    // close shipments without asking.
    const QScopedValueRollback<bool> unasked(frmGrigliaDistinteUscita->AskBeforeClosing, false);
    frmGrigliaDistinteUscita->Chiudilaspedizioniperladistinta1Click();
  }
  // The closing works on the connection and not through this query, so the query's copy of the run
  // is read again before the window goes. An exception from the closing skips both steps and the
  // editor stays open.
  core::RefreshRecord(query(), u"Id"_s);
  close();
}

// Totals are computed from the rows in the archive and only placed in the record; they are stored
// with the next save.
void TfrmModificaDistinteUscita::btnTotaliClick() {
  const RunTotals totals = ComputeRunTotals(*form_DB->Connessione, runId());
  archive::Query& q = query();
  q.edit();
  q.fieldByName(u"TotaleColli"_s).setValue(totals.colli);
  q.fieldByName(u"TotaleChili"_s).setValue(totals.chili);
  q.fieldByName(u"TotaleContrassegni"_s).setValue(totals.contrassegni);
  q.fieldByName(u"TotaleCompetenze"_s).setValue(totals.competenze);
  // The fields were set in code and not typed in a box, so the change is flagged by hand.
  modified = true;
}

// Copies key and name from the current row of TablePersonale, so that Personale_ID and Autista
// always change together here. An empty staff table leaves the run as it is.
void TfrmModificaDistinteUscita::DBLookupComboBox1Click() {
  archive::Query& staff = *form_DB->TablePersonale;
  if (staff.isEmpty()) return;
  archive::Query& q = query();
  q.edit();
  q.fieldByName(u"Personale_ID"_s).setValue(staff.fieldByName(u"Id"_s).value());
  q.fieldByName(u"Autista"_s).setValue(staff.fieldByName(u"Personale"_s).value());
  modified = true;
}

}  // namespace runs
