#pragma once
// The list form of a master table: a read-only grid over one shared query of
// the data module, filter boxes that filter as the user types, and the tool
// bar "Aiuto", "Ricarica", "Indietro", "Elimina", "Aggiungi", "Avanti". A
// concrete list passes its query and texts in a ListSetup, declares its
// controls in order and names its record form:
//
//   TfrmGrigliaBanche::TfrmGrigliaBanche() : MasterListForm(bankSetup()) {
//     forms::Builder ui(this);
//     declareToolBar(ui);
//     auto filters = ui.group("GroupBox1", "Cerca Per").row();
//     Edit2 = filters.lineEdit("Edit2", "Banca");
//     ...
//     setFilterBoxes({{Edit2, "Banca"}, {Edit3, "Iban"}, {Edit4, "Comune"}});
//     declareGrid(ui, "DBGrid1", {{"Banca", 281}, {"Comune", 163}, {"Iban", 289}});
//   }
//   MasterRecordForm& TfrmGrigliaBanche::recordForm() { return *AnaBanca; }

#include "platform/forms/Builder.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QLineEdit;
class QMenu;
class QToolButton;
class MasterRecordForm;

namespace archive {
class Connection;
class Query;
}

// One filter box and the field it filters.
struct FilterBox {
  QLineEdit* box = nullptr;
  QString field;
};

// The client-side filter of a list's boxes, in their order: for each box
// that is neither empty nor "*", field + " like '" + text with apostrophes
// doubled + "*'", joined by " and "; "" when no box adds a condition.
QString ListFilterText(const std::vector<FilterBox>& boxes);

// Filtered on and the filter set (empty: every row), with one rebuild of the
// view at most. A paged query reads its pages left first, so that a filter
// narrows the whole result, not the rows scrolled to.
void ApplyListFilter(archive::Query& query, const QString& filter);

// What a list works on and the texts and choices it differs by.
struct ListSetup {
  archive::Query* query = nullptr;
  forms::DataSource* source = nullptr;
  // The key a saved new row is found by again, and the key "Elimina"
  // deletes by.
  QString keyField = QStringLiteral("Id");
  QString deleteKey = QStringLiteral("ID");
  QString deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il record ?");
  // Personalizzazioni.NomeTabella of the defaults a new row takes; "" none.
  QString defaultsKey;
  // The grid key of the grid layout menu; "" for a grid without the menu.
  QString gridKey;
  // A click on a column title sorts by it.
  bool titleSort = true;
  // "Aggiungi" empties the filter boxes too (the Filter always).
  bool clearBoxesOnAdd = true;
  // The archive of a list of another program than the main one: the
  // connection whose transaction holds a delete with its cascades, the
  // layouts query of the grid layout menu, the defaults query. nullptr: the
  // main program's data module's.
  archive::Connection* connection = nullptr;
  archive::Query* layouts = nullptr;
  archive::Query* defaults = nullptr;
  // A field a new row starts with as the empty text, not null; "" none.
  QString emptyTextField;
};

class MasterListForm : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdHelp = nullptr;
  QToolButton* spdAggiorna = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdElimina = nullptr;
  QToolButton* spdInserisci = nullptr;
  QToolButton* spdAvanti = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // "Aggiungi", also run by other forms to add a row on the spot: empties
  // the filter, begins a new row with the list's values and defaults and
  // shows the record form on it; the row is stored only by the record
  // form's save. On return the saved row (or, when the user left it, its
  // neighbour) is current in the unfiltered query.
  virtual void spdInserisciClick();
  // "Elimina": on a list with rows, after the list's guard and Yes to its
  // question (no question while core::CancellingInsert is set), deletes the
  // current row and rests on the one before.
  virtual void spdEliminaClick();
  // "Elimina" without the question, as a record form dropping its new row
  // runs it (core::CancellingInsert set meanwhile).
  void deleteUnasked();
  // "Avanti" and a double click on the grid: the record form on the current
  // row, when there is one.
  virtual void spdAvantiClick();
  // "Ricarica".
  void spdAggiornaClick();
  void spdIndietroClick();
  void spdHelpClick();
  void DBGrid1TitleClick(int column);
  // Every change of a filter box: the filter rebuilt from all the boxes.
  void FilterChange();
  // Empties the filter boxes (each change rebuilds the filter).
  void clearFilterBoxes();
  // A print button: the report number set and the print hand-off run.
  void printList(int reportNumber);

  archive::Query& query() const { return *setup_.query; }
  const ListSetup& setup() const { return setup_; }
  const std::vector<FilterBox>& filterBoxes() const { return boxes_; }

 protected:
  explicit MasterListForm(ListSetup setup);

  // The six buttons in their order, connected to their handlers.
  void declareToolBar(forms::Builder& ui);
  // The filter boxes in the order their conditions are joined (which need
  // not be their tab order).
  void setFilterBoxes(std::vector<FilterBox> boxes);
  // The read-only grid on the list's source as DBGrid1, with the double
  // click, the title-click sort and the grid layout menu as set up.
  forms::DbGrid* declareGrid(forms::Builder& ui, const QString& name, std::initializer_list<forms::GridColumn> columns);

  virtual MasterRecordForm& recordForm() = 0;
  // The values a new row takes before the defaults of Personalizzazioni.
  virtual void fillNewRow(archive::Query& query) { (void)query; }
  // A guard before the delete question; false after telling the user why.
  virtual bool deleteAllowed() { return true; }
  // The question asked before the current row is deleted: by default the
  // list's own; a list whose row takes other rows with it names them.
  virtual QString deleteQuestion() { return setup_.deleteQuestion; }
  // Why the current row may not go: what still uses it, from the uses of
  // the list's table (core/References.h); "" when it may.
  virtual QString deleteObstacle();
  // Rows of other tables removed with the current one, before it goes, in
  // the same transaction: a refused delete of the row keeps them.
  virtual void deleteCascades(archive::Query& query) { (void)query; }
  // After a delete was rolled back: the row shown again as stored.
  virtual void deleteRolledBack(archive::Query& query);
  // The delete of every list, after its question: in one transaction,
  // `obstacle` (what still uses the row, "" when nothing) asked again
  // against the archive as it is then, and `remove` run only when nothing
  // does; else rolled back and the user told. True when removed.
  bool deleteChecked(const std::function<QString()>& obstacle, const std::function<void()>& remove);
  // The filter of the boxes' current texts: by default ListFilterText. A
  // list whose boxes hold numbers or dates builds typed conditions here.
  virtual QString filterText() const { return ListFilterText(boxes_); }

 private:
  ListSetup setup_;
  std::vector<FilterBox> boxes_;
};
