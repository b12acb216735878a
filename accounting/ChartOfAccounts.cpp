/*
 * Wires the class and grouping windows to the shared queries of form_DB and opens them from a
 * small menu. Classes are listed and edited through one query; groupings are listed through a
 * search query and edited through a second one, which is reopened on a single row by Id. After a
 * record window closes or a delete runs, the lists concerned are read again, because SQL run on
 * the connection goes past the queries already open. Deletes ask accounting::ClassDeleteObstacle
 * or accounting::GroupingDeleteObstacle before the cascades run.
 */
#include "accounting/ChartOfAccounts.h"

#include "accounting/ChartCascades.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "masterdata/AccountsPick.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

ListSetup classSetup() {
  ListSetup s;
  // The class record form is built on this same query, so the row the list stands on is the row
  // the record shows and edits.
  s.query = form_DB->TableContabilitaClassi;
  s.source = form_DB->SourceContabilitaClassi;
  s.gridKey = u"GrigliaContabilitaClassi"_s;
  s.deleteQuestion = u"Sei sicuro di voler eliminare la Classe ?"_s;
  s.emptyTextField = u"Descrizione"_s;
  s.clearBoxesOnAdd = false;
  return s;
}

ListSetup groupingSetup() {
  ListSetup s;
  // A query for the list alone: the record form edits TableContabilitaRaggruppamenti, and Id is
  // what carries a row from one to the other.
  s.query = form_DB->TableContabilitaCercaRaggruppamenti;
  s.source = form_DB->SourceContabilitaCercaRaggruppamenti;
  s.keyField = u"Id"_s;
  s.gridKey = u"frmGrigliaContabilitaRaggruppamenti"_s;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Raggruppamento ?"_s;
  return s;
}

// Puts the record form's query on one grouping. An insert passes 0, since the code here takes Ids
// below 1 as no record.
void reopenGrouping(int id) {
  core::ReopenQuery(*form_DB->TableContabilitaRaggruppamenti, u"select * from ContabilitaRaggruppamenti where ID = %1"_s.arg(id));
}

// For use after a delete: the cascades can remove groupings and accounts that these two lists
// still show.
void requeryChartLists() {
  form_DB->TableContabilitaCercaRaggruppamenti->requery();
  form_DB->TableContabilitaCercaConti->requery();
}

}  // namespace

// ---- classes ----

TfrmContabilitaClassiDettaglio::TfrmContabilitaClassiDettaglio() : MasterRecordForm(form_DB->TableContabilitaClassi) {
  setObjectName("frmContabilitaClassiDettaglio");
  setCaption("Classi");
  setHelpContext(4500);
  resize(480, 140);
  forms::Builder ui(this, form_DB->SourceContabilitaClassi);
  declareToolBar(ui);
  DBEdit2 = ui.edit("DBEdit2", "Descrizione", "Descrizione");
  ui.stretch();
  setRequired({{DBEdit2, u"Attenzione manca la Descrizione"_s}}, u"Messaggio di Errore"_s);
  watch({DBEdit2});
}

TfrmGrigliaContabilitaClassi::TfrmGrigliaContabilitaClassi() : MasterListForm(classSetup()) {
  setObjectName("frmGrigliaContabilitaClassi");
  setCaption("Classi");
  setHelpContext(4400);
  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group("GroupBox1", "Cerca").lineEdit("Edit1", "Ricerca Per Descrizione");
  setFilterBoxes({{Edit1, "Descrizione"}});
  declareGrid(ui, "DBGrid1", {{"Descrizione", 400, "Classi"}});
}

MasterRecordForm& TfrmGrigliaContabilitaClassi::recordForm() { return *frmContabilitaClassiDettaglio; }

// The Id comes from the query handed in, which must still stand on the class. The class row itself
// is not deleted here.
void TfrmGrigliaContabilitaClassi::deleteCascades(archive::Query& query) {
  accounting::DeleteClassDependants(*form_DB->Connessione, query.fieldByName(u"Id"_s).asInteger());
}

QString TfrmGrigliaContabilitaClassi::deleteObstacle() {
  return accounting::ClassDeleteObstacle(*form_DB->Connessione, query().fieldByName(u"Id"_s).asInteger());
}

// The lists are read again whenever the base method returns, also when nothing was deleted; that
// costs a read and changes nothing else.
void TfrmGrigliaContabilitaClassi::spdEliminaClick() {
  MasterListForm::spdEliminaClick();
  requeryChartLists();
}

// ---- groupings ----

TfrmContabilitaRaggruppamentiDettaglio::TfrmContabilitaRaggruppamentiDettaglio()
    : MasterRecordForm(form_DB->TableContabilitaRaggruppamenti) {
  setObjectName("frmContabilitaRaggruppamentiDettaglio");
  setCaption("Raggruppamenti");
  setHelpContext(4200);
  resize(560, 180);
  forms::Builder ui(this, form_DB->SourceContabilitRaggruppamenti);
  declareToolBar(ui);
  DBEdit2 = ui.edit("DBEdit2", "Descrizione", "Descrizione");
  auto parent = ui.row();
  // Shows the Descrizione of the classes and stores the chosen Id in the grouping's Classe_ID.
  DBLookupComboBox1 =
      parent.lookup("DBLookupComboBox1", "Classe", "Classe_ID", form_DB->SourceContabilitaClassi, "Id", "Descrizione");
  SpeedButton4 = parent.sideButton("SpeedButton4", "...", u"Apri la classe"_s);
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  ui.stretch();
  setRequired({{DBEdit2, u"Attenzione manca la Descrizione"_s}}, u"Messaggio di Errore"_s);
  watch({DBEdit2, DBLookupComboBox1});
  watchLookup(DBLookupComboBox1);
}

void TfrmContabilitaRaggruppamentiDettaglio::SpeedButton4Click() {
  const int classId = query().fieldByName(u"Classe_ID"_s).asInteger();
  // A new grouping starts with Classe_ID 0, so there is no class to open until one is picked.
  if (classId < 1) return;
  // The class record form edits the row its query stands on, so the shared query is moved to this
  // class first. It stays there after the window closes.
  form_DB->TableContabilitaClassi->locate(u"Id"_s, classId);
  frmContabilitaClassiDettaglio->showModal();
}

void TfrmContabilitaRaggruppamentiDettaglio::dropNewRecord() {
  // The pending edit is given up before the Id is read; the row with that Id is then deleted by
  // SQL, and the search list read again so that it no longer offers it.
  query().cancel();
  const int id = query().fieldByName(u"Id"_s).asInteger();
  form_DB->Connessione->execute(u"delete * from ContabilitaRaggruppamenti WHERE id = %1"_s.arg(id));
  form_DB->TableContabilitaCercaRaggruppamenti->requery();
}

TfrmGrigliaContabilitaRaggruppamenti::TfrmGrigliaContabilitaRaggruppamenti() : MasterListForm(groupingSetup()) {
  setObjectName("frmGrigliaContabilitaRaggruppamenti");
  setCaption("Raggruppamenti");
  setHelpContext(2740);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group("GroupBox1", "Cerca Per").row();
  Edit1 = filters.lineEdit("Edit1", "Ricerca per Classe");
  Edit2 = filters.lineEdit("Edit2", "Raggruppamento");
  setFilterBoxes({{Edit1, "Classe"}, {Edit2, "Raggruppamento"}});
  declareGrid(ui, "DBGrid1", {{"Classe", 260}, {"Raggruppamento", 300}});
}

MasterRecordForm& TfrmGrigliaContabilitaRaggruppamenti::recordForm() { return *frmContabilitaRaggruppamentiDettaglio; }

void TfrmGrigliaContabilitaRaggruppamenti::spdAvantiClick() {
  // Tested before anything else, so that in pick mode the record form is not opened and the list's
  // query is not moved: the caller reads the choice from it.
  if (core::GroupingPickMode) {
    core::GroupingPicked = true;
    close();
    return;
  }
  archive::Query& list = query();
  if (list.recordCount() < 1) return;
  // Kept before the record form opens, because the list is read again afterwards and has to be put
  // back on the same grouping.
  const int id = list.fieldByName(u"Id"_s).asInteger();
  reopenGrouping(id);
  frmContabilitaRaggruppamentiDettaglio->showForEdit();
  list.requery();
  list.locate(u"Id"_s, id);
}

void TfrmGrigliaContabilitaRaggruppamenti::spdInserisciClick() {
  archive::Query& groupings = *form_DB->TableContabilitaRaggruppamenti;
  archive::Query& list = query();
  // With a filter left on, the new grouping could be hidden and the locate at the end would not
  // find it.
  list.setFilter(QString());
  reopenGrouping(0);
  groupings.insert();
  groupings.fieldByName(u"Classe_ID"_s).setAsInteger(0);
  frmContabilitaRaggruppamentiDettaglio->showForInsert();
  // The query is empty when the new record was given up. Then id is 0 and the list is not moved; a
  // grouping saved with Id 12 is located as 12.
  const int id = groupings.isEmpty() ? 0 : groupings.fieldByName(u"Id"_s).asInteger();
  list.requery();
  if (id > 0) list.locate(u"Id"_s, id);
}

// Replaces the base method without calling it: the row shown belongs to the search query, while
// the delete goes by Id to the tables themselves.
void TfrmGrigliaContabilitaRaggruppamenti::spdEliminaClick() {
  archive::Query& list = query();
  if (list.recordCount() < 1) return;
  const int id = list.fieldByName(u"Id"_s).asInteger();
  // Asked before the question, so the user is not made to confirm a delete that would then be
  // refused.
  if (const QString obstacle = accounting::GroupingDeleteObstacle(*form_DB->Connessione, id); !obstacle.isEmpty()) {
    forms::showMessage(obstacle, u"Messaggio di avviso"_s);
    return;
  }
  // While an insert is being cancelled the question is skipped, but the obstacle above still
  // counts.
  if (!core::CancellingInsert && !forms::askYesNo(setup().deleteQuestion, u"Messaggio di avviso"_s)) return;
  accounting::DeleteGroupingWithAccounts(*form_DB->Connessione, id);
  requeryChartLists();
}

// ---- menu ----

TfrmArchivioContabilita::TfrmArchivioContabilita() {
  setObjectName("frmArchivioContabilita");
  setCaption("Contabilità");
  setPlacement(Placement::Centred);
  resize(360, 300);
  forms::Builder ui(this);
  btnClassi = ui.button("btnClassi", "Classi");
  btnRaggruppamenti = ui.button("btnRaggruppamenti", "Raggruppamenti");
  btnConti = ui.button("btnConti", "Conti");
  btnAiuto = ui.button("btnAiuto", "Aiuto");
  btnIndietro = ui.button("btnIndietro", "Indietro");
  // One height for the five buttons, set after they all exist.
  for (QPushButton* b : {btnClassi, btnRaggruppamenti, btnConti, btnAiuto, btnIndietro}) b->setMinimumHeight(34);
  forms::on(btnClassi, &QPushButton::clicked, this, [this] { btnClassiClick(); });
  forms::on(btnRaggruppamenti, &QPushButton::clicked, this, [this] { btnRaggruppamentiClick(); });
  forms::on(btnConti, &QPushButton::clicked, this, [this] { btnContiClick(); });
  forms::on(btnAiuto, &QPushButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(btnIndietro, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmArchivioContabilita::btnClassiClick() {
  TfrmGrigliaContabilitaClassi& list = *frmGrigliaContabilitaClassi;
  list.clearFilterBoxes();
  // The query is shared through form_DB, so its filter is cleared before showing, to start from
  // the full list, and again afterwards, so that a search made here does not narrow what other
  // users of the query see.
  list.query().setFilter(QString());
  list.showModal();
  list.clearFilterBoxes();
  list.query().setFilter(QString());
}

void TfrmArchivioContabilita::btnRaggruppamentiClick() {
  TfrmGrigliaContabilitaRaggruppamenti& list = *frmGrigliaContabilitaRaggruppamenti;
  list.Edit1->clear();
  list.query().setFilter(QString());
  list.showModal();
  list.Edit1->clear();
  list.query().setFilter(QString());
}

void TfrmArchivioContabilita::btnContiClick() {
  TfrmGrigliaContabilitaConti& list = *frmGrigliaContabilitaConti;
  list.clearFilterBoxes();
  list.query().setFilter(QString());
  // Both flags are program-wide. Reset here, they keep a pick begun elsewhere from turning this
  // opening into another one: from the menu the accounts are listed for upkeep.
  core::AccountPickMode = false;
  core::AccountPicked = false;
  list.showModal();
  list.clearFilterBoxes();
  list.query().setFilter(QString());
}
