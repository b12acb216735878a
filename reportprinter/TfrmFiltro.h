#pragma once
// The filter dialog "Selezione filtri": the fields of the job's query, the
// distinct values of the chosen one as from- and to-values, and the
// conditions added one "Aggiungi" at a time; "Conferma" hands them to the
// print runner, closing the window in any other way cancels the print.

#include "platform/archive/Archive.h"
#include "platform/forms/Form.h"
#include "reportprinter/FilterClause.h"
#include "reportprinter/PrintRunner.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace reportprinter {

class TfrmFiltro : public forms::Form {
  Q_OBJECT
 public:
  TfrmFiltro();

  // The state the dialog works on while it is shown; none lets go of the
  // values read from its archive.
  void setState(PrintState* state);

  void lstCampiFiltroClick();
  void cmbDAClick();
  void Command1Click();  // "Azzera"
  void Command2Click();  // "Aggiungi"
  void Command3Click();  // "Conferma"

  QListWidget* lstCampiFiltro = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cmbDA = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* cmbA = nullptr;
  QCheckBox* chkAnd = nullptr;
  QLineEdit* txtFiltro = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;

 protected:
  void FormCreate() override;
  void FormShow() override;

 private:
  void ListQueryFields();
  // Whether the filter takes the values typed in the boxes for the chosen
  // field; if not, says why and puts the focus on the box to correct.
  bool valuesHold();

  PrintState* state_ = nullptr;
  FilterBuilder filter_;
  // The type of the chosen field's value recordset; none until a field's
  // values were read.
  std::optional<archive::FieldKind> valueKind_;
};

inline forms::Global<TfrmFiltro> frmFiltro;

// The name the field list shows for a column: its words apart, the first
// capitalised ("DataScadenza" -> "Data scadenza", "Numero_Bolla" -> "Numero
// bolla", "CodiceSDI" -> "Codice SDI"). The conditions use the column name.
QString ReadableFieldName(const QString& column);

// Shows frmFiltro modally on the state (the runner's filter dialog).
void ShowFilterDialog(PrintState& state);

}  // namespace reportprinter
