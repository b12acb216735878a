#include "shell/masterdata/AccountsPick.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "shell/masterdata/Launcher.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

ListSetup accountListSetup() {
  ListSetup s;
  s.query = form_DB->TableContabilitaCercaConti;
  s.source = form_DB->SourceContabilitaCercaConti;
  s.keyField = QStringLiteral("ID");
  return s;
}

}  // namespace

// ---- account record ----

TfrmContabilitaContiDett::TfrmContabilitaContiDett() : MasterRecordForm(form_DB->TableContabilitaConti) {
  setObjectName(QStringLiteral("frmContabilitaContiDett"));
  setCaption(QStringLiteral("Conto"));
  resize(480, 160);
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), form_DB->SourceContabilitaConti,
                    QStringLiteral("Descrizione"));
  ui.stretch();
  setRequired({{DBEdit1, QStringLiteral("Attenzione manca la Descrizione del conto")}});
  watch({DBEdit1});
}

void TfrmContabilitaContiDett::showAccount(int accountId) {
  archive::Query& accounts = query();
  accounts.close();
  accounts.setSql(QStringLiteral("select * from ContabilitaConti where Id = %1").arg(accountId));
  accounts.open();
  showForEdit();
}

// ---- account list ----

TfrmGrigliaContabilitaConti::TfrmGrigliaContabilitaConti() : MasterListForm(accountListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaContabilitaConti"));
  setCaption(QStringLiteral("Conti"));
  resize(800, 520);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca Per")).row();
  Edit1 = filters.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Classe"));
  Edit2 = filters.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Raggruppamento"));
  Edit3 = filters.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Conto"));
  setFilterBoxes({{Edit1, QStringLiteral("Classe")},
                  {Edit2, QStringLiteral("Raggruppamento")},
                  {Edit3, QStringLiteral("Conto")}});
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Classe"), 220}, {QStringLiteral("Raggruppamento"), 240}, {QStringLiteral("Conto"), 280}});
}

void TfrmGrigliaContabilitaConti::FormActivate() {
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
  frmContabilitaContiDett->showAccount(query().fieldByName(QStringLiteral("ID")).asInteger());
  core::RefreshRecord(query(), QStringLiteral("ID"));
}

void TfrmGrigliaContabilitaConti::spdInserisciClick() {
  shell::OpenWindow(QStringLiteral("frmContabilitaConti"), shell::ShowMode::Modal);
}

void TfrmGrigliaContabilitaConti::spdEliminaClick() {
  shell::OpenWindow(QStringLiteral("frmContabilitaConti"), shell::ShowMode::Modal);
}

MasterRecordForm& TfrmGrigliaContabilitaConti::recordForm() { return *frmContabilitaContiDett; }
