/*
 * Lets the user list, edit, add and delete accounts, and lets other code have one chosen from the
 * same list. The list reads TableContabilitaCercaConti, while the record window works on
 * TableContabilitaConti, reopened for a single account, so the list is queried again after a
 * change. Choosing works through shared flags in core: the caller sets the pick mode, opens the
 * list modally, and then reads the picked flag and the list's current row. A guard object ends the
 * pick mode on each way out.
 */
#include "masterdata/AccountsPick.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/References.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "masterdata/Launcher.h"

#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

ListSetup accountListSetup() {
  ListSetup s;
  s.query = form_DB->TableContabilitaCercaConti;
  s.source = form_DB->SourceContabilitaCercaConti;
  s.keyField = u"ID"_s;
  s.gridKey = u"frmGrigliaContabilitaConti"_s;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Conto ?"_s;
  return s;
}

// Narrows the record query to one account; the insert passes 0 to start from a query without an
// existing account.
void reopenAccount(int accountId) {
  core::ReopenQuery(*form_DB->TableContabilitaConti, u"select * from ContabilitaConti where ID = %1"_s.arg(accountId));
}

}  // namespace

// ---- account record ----

TfrmContabilitaConti::TfrmContabilitaConti() : MasterRecordForm(form_DB->TableContabilitaConti) {
  setObjectName("frmContabilitaConti");
  setCaption("Conti");
  setHelpContext(4300);
  resize(560, 180);
  forms::Builder ui(this, form_DB->SourceContabilitaConti);
  declareToolBar(ui);
  DBEdit2 = ui.edit("DBEdit2", "Descrizione", "Descrizione");
  auto grouping = ui.row();
  DBLookupComboBox1 = grouping.lookup("DBLookupComboBox1", "Raggruppamento", "Raggruppamento_ID",
                                      form_DB->SourceContabilitaCercaRaggruppamenti, "Id", "Raggruppamento");
  SpeedButton14 = grouping.sideButton("SpeedButton14", "...", u"Cerca il tipo di Conto"_s);
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  ui.stretch();
  // Only the description is required here; a new account starts with grouping 0.
  setRequired({{DBEdit2, u"Attenzione manca la Descrizione del Conto"_s}});
  watch({DBEdit2, DBLookupComboBox1});
  watchLookup(DBLookupComboBox1);
}

void TfrmContabilitaConti::showAccount(int accountId) {
  reopenAccount(accountId);
  showForEdit();
}

void TfrmContabilitaConti::SpeedButton14Click() {
  archive::Query& groupings = *form_DB->TableContabilitaCercaRaggruppamenti;
  // A filter left on the list could hide the account's present grouping, and the locate below
  // would then miss it.
  groupings.setFilter(QString());
  const int current = query().fieldByName(u"Raggruppamento_ID"_s).asInteger();
  if (current > 0) groupings.locate(u"Id"_s, current);
  core::GroupingPicked = false;
  core::GroupingPickMode = true;
  // The destructor runs on either return, so the pick mode cannot stay on. It also runs after the
  // chosen Id has been read, while the picked row is still current.
  struct EndPick {
    archive::Query& groupings;
    ~EndPick() {
      groupings.setFilter(QString());
      core::GroupingPickMode = false;
      core::GroupingPicked = false;
    }
  } endPick{groupings};
  shell::OpenWindow(shell::window::frmGrigliaContabilitaRaggruppamenti, shell::ShowMode::Modal);
  // Closing the list without choosing, or choosing from an empty one, leaves the account as it
  // was.
  if (!core::GroupingPicked || groupings.recordCount() < 1) return;
  archive::Query& account = query();
  account.edit();
  account.fieldByName(u"Raggruppamento_ID"_s).setValue(groupings.fieldByName(u"Id"_s).value());
  // The grouping was set by code and not typed, so the change is marked by hand.
  modified = true;
}

// Pending input is cancelled before the row is deleted by its Id directly on the connection. The
// list is a separate query and has to be read again to drop the account.
void TfrmContabilitaConti::dropNewRecord() {
  query().cancel();
  const int id = query().fieldByName(u"Id"_s).asInteger();
  form_DB->Connessione->execute(u"delete * from ContabilitaConti WHERE id = %1"_s.arg(id));
  form_DB->TableContabilitaCercaConti->requery();
}

// ---- account list ----

TfrmGrigliaContabilitaConti::TfrmGrigliaContabilitaConti() : MasterListForm(accountListSetup()) {
  setObjectName("frmGrigliaContabilitaConti");
  setCaption("Conti");
  setHelpContext(2730);
  resize(800, 520);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group("GroupBox1", "Cerca Per").row();
  Edit1 = filters.lineEdit("Edit1", "Ricerca per classe");
  Edit2 = filters.lineEdit("Edit2", "Raggruppamento");
  Edit3 = filters.lineEdit("Edit3", "Conto");
  setFilterBoxes({{Edit1, "Classe"}, {Edit2, "Raggruppamento"}, {Edit3, "Conto"}});
  declareGrid(ui, "DBGrid1", {{"Classe", 220}, {"Raggruppamento", 240}, {"Conto", 280}});
}

// Set on each activation because the same window serves for both normal use and picking; while
// picking, accounts can be neither added nor deleted.
void TfrmGrigliaContabilitaConti::FormActivate() {
  spdElimina->setEnabled(!core::AccountPickMode);
  spdInserisci->setEnabled(!core::AccountPickMode);
}

void TfrmGrigliaContabilitaConti::spdAvantiClick() {
  // Nothing is returned from here: the flag tells PickAccount that the current row is the choice.
  if (core::AccountPickMode) {
    core::AccountPicked = true;
    close();
    return;
  }
  if (query().recordCount() < 1) return;
  // Kept before the requery, so that the same account can be made current again afterwards.
  const int id = query().fieldByName(u"ID"_s).asInteger();
  frmContabilitaConti->showAccount(id);
  query().requery();
  query().locate(u"ID"_s, id);
}

// The new account is begun on the record's own query (the list is a join)
// with no grouping and shown with "Annulla"; its save stores it.
void TfrmGrigliaContabilitaConti::spdInserisciClick() {
  archive::Query& accounts = *form_DB->TableContabilitaConti;
  archive::Query& list = query();
  // With a filter still on, the new account might not be found in the list at the end.
  list.setFilter(QString());
  reopenAccount(0);
  accounts.insert();
  accounts.fieldByName(u"Raggruppamento_ID"_s).setAsInteger(0);
  frmContabilitaConti->showForInsert();
  // If the new account was dropped the query can be empty; 0 then skips the locate.
  const int id = accounts.isEmpty() ? 0 : accounts.fieldByName(u"Id"_s).asInteger();
  list.requery();
  if (id > 0) list.locate(u"ID"_s, id);
}

void TfrmGrigliaContabilitaConti::spdEliminaClick() {
  archive::Query& list = query();
  if (list.recordCount() < 1) return;
  const int id = list.fieldByName(u"ID"_s).asInteger();
  // An account that cannot be deleted is reported before the user is asked to confirm.
  if (const QString obstacle = core::DeleteObstacle(*form_DB->Connessione, u"ContabilitaConti"_s, id);
      !obstacle.isEmpty()) {
    forms::showMessage(obstacle, u"Messaggio di avviso"_s);
    return;
  }
  if (!forms::askYesNo(setup().deleteQuestion, u"Messaggio di avviso"_s)) return;
  // The same test goes along with the delete, because the first answer may be out of date by the
  // time the user has confirmed.
  deleteChecked([id] { return core::DeleteObstacle(*form_DB->Connessione, u"ContabilitaConti"_s, id); },
                [id] { form_DB->Connessione->execute(u"delete * from ContabilitaConti WHERE id = %1"_s.arg(id)); });
  list.requery();
}

MasterRecordForm& TfrmGrigliaContabilitaConti::recordForm() { return *frmContabilitaConti; }

// Gives the ID of the account chosen in the modal list, or an invalid QVariant when the list is
// closed without a choice or has no rows.
QVariant PickAccount() {
  archive::Query& accounts = *form_DB->TableContabilitaCercaConti;
  TfrmGrigliaContabilitaConti* list = frmGrigliaContabilitaConti.get();
  // Cleared first, so that a choice from an earlier call is not taken for a new one.
  core::AccountPicked = false;
  core::AccountPickMode = true;
  // Clears the filter and its three boxes together, so the list next opens unfiltered. The return
  // value is built before this destructor runs, so removing the filter cannot change which ID is
  // returned.
  struct EndPick {
    TfrmGrigliaContabilitaConti* list;
    archive::Query& accounts;
    ~EndPick() {
      accounts.setFilter(QString());
      for (QLineEdit* box : {list->Edit1, list->Edit2, list->Edit3}) box->clear();
      core::AccountPickMode = false;
    }
  } endPick{list, accounts};
  list->showModal();
  if (!core::AccountPicked || accounts.recordCount() < 1) return {};
  return accounts.fieldByName(QStringLiteral("ID")).value();
}
