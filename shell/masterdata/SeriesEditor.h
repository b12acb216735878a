#pragma once
// The editor of the invoicing series "Serie di Fatturazione" (table
// SerieFatturazione: Serie, Descrizione, Note) over the shared query
// TableSerieFatturazione: "+" adds a series, "-" deletes the current one
// after a question, the navigator moves between them, "Salva" posts the
// current one and "Indietro" posts pending changes and closes. The options'
// "Serie fatturazioni" shows it modally and reads nothing back.

#include "platform/forms/Builder.h"

class QToolButton;

class TfrmSerieFatturazione : public forms::Form {
  Q_OBJECT
 public:
  TfrmSerieFatturazione();

  QToolButton* spdAggiungi = nullptr;
  QToolButton* spdElimina = nullptr;
  QToolButton* spdSalva = nullptr;
  QToolButton* spdIndietro = nullptr;
  forms::DbNavigator* DBNavigator1 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbMemo* DBMemo1 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void spdAggiungiClick();
  void spdEliminaClick();
  // False when the archive refused the post (already reported).
  bool spdSalvaClick();
  void spdIndietroClick();

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmSerieFatturazione> frmSerieFatturazione;
