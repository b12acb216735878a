#pragma once
// The record forms of an invoice body's child rows: one base, ChildRecordForm,
// and one declaration per form (RecordDeclarations): its query, its fields in
// screen order with their FatturaPA element numbers, the required fields in
// the order the save checks them, its help context, the kind of its
// "Annulla" and the grids of its own child rows. The forms with rules of
// their own (detail line, payment and instalment, summary, withholding,
// pension fund, attachment, line reference) add them on the base.
//
//   RecordForm(u"frmModifica_PA_Body_DatiSAL"_s).showForEdit();

#include "masterdata/MasterRecord.h"
#include "platform/forms/DbGrid.h"

#include <QString>
#include <map>
#include <vector>

class QTabWidget;
class QToolButton;

namespace quintelo {

enum class FieldControl { Edit, Memo, Lookup };

struct FieldDecl {
  QString field;
  QString label;
  QString help;  // FatturaPA element number; "" none
  FieldControl control = FieldControl::Edit;
  QString list;  // the lookup's list query
  QString listKey = QStringLiteral("Codice");
  QString listShown = QStringLiteral("Descrizione");
  int maxLength = 0;
  // A button beside the field: its component name, caption and hint.
  QString button;
  QString buttonCaption;
  QString buttonHint;
};

// A grid of the form's own child rows, with its delete, add and edit buttons.
struct ChildGridDecl {
  QString caption;  // the tab's caption, or the label above the grid
  QString grid;
  QString query;
  QString table;
  QString parentKey;
  QString order;  // the field the rows are loaded in order of
  std::vector<forms::GridColumn> columns;
  QString form;
  QString deleteQuestion;
  QString deleteButton;
  QString addButton;
  QString editButton;
  bool titleSort = false;
  QString help;  // the field-help number beside the grid; "" none
};

struct RecordDecl {
  QString form;  // the instance name, "frmModifica_PA_Body_Allegati"
  QString caption;
  QString query;
  int helpContext = 0;  // 0: no "Aiuto"
  // "": "Annulla" deletes the form's own row. Otherwise the body editor's
  // block (by its query) whose delete removes the row with its children.
  QString blockDelete;
  std::vector<FieldDecl> fields;
  // Fields that must show some text, in the order the save checks them,
  // with the message of each.
  std::vector<std::pair<QString, QString>> required;
  std::vector<ChildGridDecl> children;
  // The child grids on tabs (the detail line) rather than one below another.
  bool childTabs = false;
  // A new row opens marked changed, so that "Indietro" runs the checks even
  // when nothing was typed; without it an untouched new row is left by
  // "Indietro" as it was created, with no question.
  bool newRowChanged = true;
};

const std::vector<RecordDecl>& RecordDeclarations();
const RecordDecl& RecordDeclaration(const QString& form);

class ChildRecordForm : public MasterRecordForm {
  Q_OBJECT
 public:
  explicit ChildRecordForm(const RecordDecl& decl);

  const RecordDecl& declaration() const { return decl_; }
  // The control bound to the field; nullptr when the form has none.
  QWidget* control(const QString& field) const;
  forms::DbEdit* edit(const QString& field) const;
  forms::DbLookupComboBox* lookup(const QString& field) const;
  // A field's side button, by its component name.
  QToolButton* button(const QString& name) const;
  QTabWidget* PageControl1 = nullptr;

  // The opener's step before showing the form: every child grid's query
  // loaded with the children of the current row, the first tab shown.
  void loadChildren();

  // The child grid operations of grid `index`.
  void childEdit(int index);
  virtual void childAdd(int index);
  void childDelete(int index);
  void childSort(int index, int column);
  forms::DbGrid* childGrid(int index) const { return grids_.at(static_cast<size_t>(index)); }

 protected:
  // checkRules(), then, on a body already exported, the question before a
  // change of its file (ConfirmChangeOfExportedBody). A row just added was
  // asked about at its add.
  bool checkRecord() final;
  // The required fields in order; a form with rules of its own overrides
  // this and calls requiredFilled() where its rules begin.
  virtual bool checkRules();
  // The required checks of decl.required from `first` up to (not including)
  // `last` (-1: to the end); false at the first that fails.
  bool requiredFilled(int first = 0, int last = -1);
  // The text the control of the field shows.
  QString shown(const QString& field) const;
  bool storeRecord() override;
  void dropNewRecord() override;
  // A new row stored: its child grids show its own children from now on,
  // the form staying on the page it is on.
  void newRowStored() override { loadChildRows(); }
  // The current body's Id.
  static int bodyId();

 private:
  // Every child grid's query loaded with the children of the current row.
  void loadChildRows();

  const RecordDecl& decl_;
  std::map<QString, QWidget*> controls_;
  std::map<QString, QToolButton*> buttons_;
  std::vector<forms::DbGrid*> grids_;
};

// The form of that instance name, made on first use and kept until the end.
ChildRecordForm& RecordForm(const QString& form);

// Shows a record form on a row an opener just created and posted: "Annulla"
// visible and, where its declaration says so, the form's Changed set so that
// "Indietro" checks it.
void ShowForNewRow(ChildRecordForm& form);

}  // namespace quintelo
