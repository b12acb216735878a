/*
 * Drives a list from one shared query: typed filter text becomes the query's client-side filter,
 * and the buttons open, add or delete the current row through hooks that a concrete list
 * overrides. Grid, filter and record form work on the same query, so moving or filtering it in one
 * place shows in the others. The tool bar and grid are declared while the list is built, and their
 * handlers then act on the query's current row. A delete checks for uses of the row twice, before
 * the question and again inside the transaction, and the second check decides. An added row stays
 * pending in the query while the record form is shown on it.
 */
#include "masterdata/MasterList.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/References.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "masterdata/MasterRecord.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

QString ListFilterText(const std::vector<FilterBox>& boxes) {
  // Boxes "Roma" on Banca and "L'Aquila" on Comune give Banca like 'Roma*' and Comune like
  // 'L''Aquila*'; a third box holding "*" adds nothing.
  QString filter;
  for (const FilterBox& f : boxes) {
    const QString text = f.box->text();
    if (text.isEmpty() || text == u"*") continue;
    if (!filter.isEmpty()) filter += u" and "_s;
    filter += f.field + u" like '"_s + core::QuoteSql(text) + u"*'"_s;
  }
  return filter;
}

void ApplyListFilter(archive::Query& query, const QString& filter) {
  // A blank filter narrows nothing, so the remaining pages are not read for it.
  if (!filter.trimmed().isEmpty() && query.canFetchMore()) query.fetchAll();
  query.setFiltered(true);
  // One view rebuild a keystroke; a filter narrowing the one before filters
  // the rows it has.
  query.setFilter(filter);
}

MasterListForm::MasterListForm(ListSetup setup) : setup_(std::move(setup)) {
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
}

void MasterListForm::declareToolBar(forms::Builder& ui) {
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdAggiorna = bar.button("spdAggiorna", "Ricarica", "Aggiorna l'elenco");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdElimina = bar.button("spdElimina", "Elimina", "Elimina il record corrente ");
  spdInserisci = bar.button("spdInserisci", "Aggiungi", "Inserisce un nuovo Record");
  spdAvanti = bar.button("spdAvanti", "Avanti");
  // The lambdas call the handlers by name on this form, so a list that overrides a virtual click
  // gets its own version from the button too.
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdAggiorna, &QToolButton::clicked, this, [this] { spdAggiornaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdElimina, &QToolButton::clicked, this, [this] { spdEliminaClick(); });
  forms::on(spdInserisci, &QToolButton::clicked, this, [this] { spdInserisciClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
}

void MasterListForm::setFilterBoxes(std::vector<FilterBox> boxes) {
  boxes_ = std::move(boxes);
  // Meant to be called once: a second call would connect its boxes on top of the connections
  // already made.
  for (const FilterBox& f : boxes_) forms::on(f.box, &QLineEdit::textChanged, this, [this] { FilterChange(); });
}

forms::DbGrid* MasterListForm::declareGrid(forms::Builder& ui, const QString& name,
                                           std::initializer_list<forms::GridColumn> columns) {
  DBGrid1 = ui.grid(name, setup_.source, columns);
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  // The button is read when the callable runs, not when the grid is declared.
  forms::setDeleteKey(DBGrid1, [this] { return spdElimina; });
  if (setup_.titleSort)
    forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
  // Without a grid key PopupMenu1 stays null.
  if (!setup_.gridKey.isEmpty())
    PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, setup_.gridKey,
                                            setup_.layouts ? *setup_.layouts : *form_DB->TableGriglie,
                                            core::ComputerName);
  return DBGrid1;
}

void MasterListForm::FilterChange() { ApplyListFilter(query(), filterText()); }

void MasterListForm::clearFilterBoxes() {
  // Clearing a box that held text fires textChanged, so two filled boxes rebuild the filter twice;
  // an already empty box fires nothing.
  for (const FilterBox& f : boxes_) f.box->clear();
}

void MasterListForm::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(query(), DBGrid1->column(column).fieldName);
}

void MasterListForm::spdAggiornaClick() { query().requery(); }

void MasterListForm::spdIndietroClick() { close(); }

void MasterListForm::spdHelpClick() { forms::pressF1(this); }

void MasterListForm::spdAvantiClick() {
  // On an empty list there is no current row for the record form to show.
  if (query().recordCount() < 1) return;
  recordForm().showForEdit();
}

void MasterListForm::spdEliminaClick() {
  archive::Query& q = query();
  if (q.recordCount() < 1) return;
  if (!deleteAllowed()) return;
  // Asked before the question, so the user is not asked to confirm a delete that is already known
  // to be refused.
  if (const QString obstacle = deleteObstacle(); !obstacle.isEmpty()) {
    forms::showMessage(obstacle, u"Messaggio di avviso"_s);
    return;
  }
  // Only the question is skipped while an insert is being cancelled; the guard and both obstacle
  // checks still run.
  if (!core::CancellingInsert && !forms::askYesNo(deleteQuestion(), u"Messaggio di avviso"_s))
    return;
  try {
    // The dependent rows and the row go together or not at all.
    deleteChecked([this] { return deleteObstacle(); }, [this, &q] {
      // Dependent rows go first, while the current row's values can still be read from the query.
      deleteCascades(q);
      core::DeleteRecord(q, setup_.deleteKey);
    });
  } catch (...) {
    // Rolled back: the list shows again what the archive holds (the error
    // goes on to the user).
    deleteRolledBack(q);
    throw;
  }
}

bool MasterListForm::deleteChecked(const std::function<QString()>& obstacle, const std::function<void()>& remove) {
  QString found;
  {
    // Leaving this block without commit, through an obstacle or an exception from remove, rolls
    // the work back.
    archive::TransactionGuard work(setup_.connection ? *setup_.connection : *form_DB->Connessione);
    // Checked again against the archive as it is now, no other workstation
    // writing: a use saved while the question was open keeps the row.
    found = obstacle();
    if (found.isEmpty()) {
      remove();
      work.commit();
      return true;
    }
  }
  // Told once the transaction is over, so no other workstation waits on it.
  forms::showMessage(found, u"Messaggio di avviso"_s);
  return false;
}

QString MasterListForm::deleteObstacle() {
  archive::Query& q = query();
  const QString table = core::MainTableOf(q.sqlText());
  // A table without registered uses returns here, before the key field is read.
  if (!core::HasRegisteredUses(table)) return {};
  archive::Connection& connection = setup_.connection ? *setup_.connection : *form_DB->Connessione;
  return core::DeleteObstacle(connection, table, q.fieldByName(setup_.keyField).asInteger());
}

void MasterListForm::deleteUnasked() {
  // The flag gets back its earlier value on leaving, even when the delete throws.
  const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
  spdEliminaClick();
}

void MasterListForm::deleteRolledBack(archive::Query& query) { core::RefreshRecord(query, setup_.keyField); }

void MasterListForm::spdInserisciClick() {
  archive::Query& q = query();
  if (setup_.clearBoxesOnAdd) clearFilterBoxes();
  // Cleared even when the boxes keep their text, so the filter cannot hide the row about to be
  // inserted.
  q.setFilter(QString());
  q.insert();
  try {
    if (!setup_.emptyTextField.isEmpty()) q.fieldByName(setup_.emptyTextField).setAsString(QString());
    // The list's own values are filled in before the stored defaults are applied, and after the
    // empty text field is set.
    fillNewRow(q);
    if (!setup_.defaultsKey.isEmpty())
      core::ApplyFieldDefaults(setup_.defaultsKey, q,
                               setup_.defaults ? *setup_.defaults : *form_DB->TablePersonalizzazioni);
  } catch (...) {
    // No half-built row is left pending in the shared query.
    q.cancel();
    throw;
  }
  // The new row reaches the archive only with the record form's save.
  recordForm().showForInsert();
}

void MasterListForm::printList(int reportNumber) {
  // The report number is passed through shared state, as the click handler takes no argument, so
  // it must be set first.
  core::ReportNumber = reportNumber;
  form_DB->Button2Click();
}
