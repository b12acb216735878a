#pragma once
// The small windows that serve the body editor and the block forms: the
// field-description window of the "?" buttons, and the pick lists of
// withholding reasons, of the current body's detail lines and of the main
// archive's customers. Each pick list gives its result in a flag of
// ProgramState.h that the caller clears before showing it; the chosen row is
// the current row of the query it shows.

#include "platform/forms/Builder.h"

#include <QString>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quintelo {

class TfrmDescrizioneFunzionali : public forms::Form {
  Q_OBJECT
 public:
  TfrmDescrizioneFunzionali();

  forms::DbText* DBText1 = nullptr;
  forms::DbText* DBText2 = nullptr;
  forms::DbMemo* DBMemo1 = nullptr;
  QToolButton* spdModifica = nullptr;
};

// A "?" button's click: the description of the FatturaPA element number
// (the button's hint) shown without waiting; the filter stays until the
// next one.
void ShowFieldDescription(const QString& elementNumber);

// A read-only list with "Indietro" and "Salva": "Salva" and a double click
// set the list's result flag and close, "Indietro" clears it and closes.
class FlagPickList : public forms::Form {
  Q_OBJECT
 public:
  forms::DbGrid* DBGrid1 = nullptr;
  QToolButton* spdModifica = nullptr;
  QToolButton* spdSalva = nullptr;

  void spdSalvaClick();
  void spdModificaClick();

 protected:
  FlagPickList(const QString& name, const QString& caption, forms::DataSource* source,
               std::initializer_list<forms::GridColumn> columns, bool& picked);

 private:
  bool& picked_;
};

class TfrmGrigliaRitenute_CausalePagamento : public FlagPickList {
  Q_OBJECT
 public:
  TfrmGrigliaRitenute_CausalePagamento();

 protected:
  void FormActivate() override;
};

class TfrmGriglia_CercaLineeFattura : public FlagPickList {
  Q_OBJECT
 public:
  TfrmGriglia_CercaLineeFattura();
};

// The line pick of a line-reference form: TableCercaLinee loaded with the
// body's detail lines; with none, the message and false; otherwise the list
// shown, and true when a line was picked (it is TableCercaLinee's current
// row).
bool PickBodyLine(int bodyId);

class TfrmGriglia_CessionarioCommittente : public forms::Form {
  Q_OBJECT
 public:
  TfrmGriglia_CessionarioCommittente();

  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QLineEdit* Edit2 = nullptr;  // "Denominaz."
  QLineEdit* Edit4 = nullptr;  // "Cognome"
  QLineEdit* Edit5 = nullptr;  // "Cod. Fisc."
  QLineEdit* Edit3 = nullptr;  // "P.Iva"
  QLineEdit* Edit1 = nullptr;  // "Nome"
  QPushButton* Button1 = nullptr;
  QToolButton* spdAggiorna = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;

  void SpeedButton3Click();
  void SpeedButton2Click();
  void spdAggiornaClick();
  void Button1Click();
  void Edit2Change();
  void DBGrid1TitleClick(int column);
};

inline forms::Global<TfrmDescrizioneFunzionali> frmDescrizioneFunzionali;
inline forms::Global<TfrmGrigliaRitenute_CausalePagamento> frmGrigliaRitenute_CausalePagamento;
inline forms::Global<TfrmGriglia_CercaLineeFattura> frmGriglia_CercaLineeFattura;
inline forms::Global<TfrmGriglia_CessionarioCommittente> frmGriglia_CessionarioCommittente;

}  // namespace quintelo
