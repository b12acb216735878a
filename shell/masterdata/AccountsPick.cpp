/*
 * Shows the chart of accounts as a filtered list and opens one account's description for editing.
 * The list and the record run on two different shared queries, so the chosen Id is carried from
 * one to the other and the list row is refreshed afterwards. Adding and deleting are handed to the
 * accounting window by name. In pick mode the same list only reports a choice, through
 * core::AccountPicked and the row its query stands on.
 */
#include "shell/masterdata/AccountsPick.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "shell/masterdata/Launcher.h"

#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

ListSetup accountListSetup() {
  ListSetup s;
  s.query = form_DB->TableContabilitaCercaConti;
  s.source = form_DB->SourceContabilitaCercaConti;
  s.keyField = u"ID"_s;
  return s;
}

}  // namespace

// ---- account record ----

TfrmContabilitaContiDett::TfrmContabilitaContiDett() : MasterRecordForm(form_DB->TableContabilitaConti) {
  setObjectName("frmContabilitaContiDett");
  setCaption("Conto");
  resize(480, 160);
  forms::Builder ui(this, form_DB->SourceContabilitaConti);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit("DBEdit1", "Descrizione", "Descrizione");
  ui.stretch();
  setRequired({{DBEdit1, "Attenzione manca la Descrizione del conto"}});
  watch({DBEdit1});
}

// Narrows the shared query to one row by replacing its SQL; the Id can stand unquoted in the
// statement because it is an integer. Whatever rows the query held before are gone afterwards.
void TfrmContabilitaContiDett::showAccount(int accountId) {
  archive::Query& accounts = query();
  accounts.close();
  accounts.setSql(u"select * from ContabilitaConti where Id = %1"_s.arg(accountId));
  accounts.open();
  showForEdit();
}

// ---- account list ----

TfrmGrigliaContabilitaConti::TfrmGrigliaContabilitaConti() : MasterListForm(accountListSetup()) {
  setObjectName("frmGrigliaContabilitaConti");
  setCaption("Conti");
  resize(800, 520);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group("GroupBox1", "Cerca Per").row();
  Edit1 = filters.lineEdit("Edit1", "Classe");
  Edit2 = filters.lineEdit("Edit2", "Raggruppamento");
  Edit3 = filters.lineEdit("Edit3", "Conto");
  setFilterBoxes({{Edit1, "Classe"}, {Edit2, "Raggruppamento"}, {Edit3, "Conto"}});
  declareGrid(ui, "DBGrid1", {{"Classe", 220}, {"Raggruppamento", 240}, {"Conto", 280}});
}

void TfrmGrigliaContabilitaConti::FormActivate() {
  // Set in both directions at each activation, because the one global form serves both modes.
  spdElimina->setEnabled(!core::AccountPickMode);
  spdInserisci->setEnabled(!core::AccountPickMode);
}

void TfrmGrigliaContabilitaConti::spdAvantiClick() {
  if (core::AccountPickMode) {
    core::AccountPicked = true;
    close();
    return;
  }
  if (query().recordCount() < 1) return;
  frmContabilitaContiDett->showAccount(query().fieldByName(u"ID"_s).asInteger());
  // The record form works on TableContabilitaConti, so this row of the list's query has to be read
  // again to show a changed description.
  core::RefreshRecord(query(), u"ID"_s);
}

void TfrmGrigliaContabilitaConti::spdInserisciClick() {
  shell::OpenWindow(u"frmContabilitaConti"_s, shell::ShowMode::Modal);
}

// Nothing is deleted here: the button opens the same window as "Aggiungi".
void TfrmGrigliaContabilitaConti::spdEliminaClick() {
  shell::OpenWindow(u"frmContabilitaConti"_s, shell::ShowMode::Modal);
}

MasterRecordForm& TfrmGrigliaContabilitaConti::recordForm() { return *frmContabilitaContiDett; }
