#pragma once
// The customer credit-note list "Note di Credito": the year's credit notes
// of the shared query TableNotaCredito filtered as the user types, a new
// note numbered in its series, the delete of a note with all that hangs on
// it, and the editor on the current note.

#include "masterdata/MasterList.h"

class QLineEdit;
class QPushButton;

namespace sales {

class TfrmGrigliaNoteCredito : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaNoteCredito();

  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Cliente
  QLineEdit* Edit2 = nullptr;                            // Numero
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  QLineEdit* Edit3 = nullptr;  // Serie
  QPushButton* btnRequery = nullptr;  // hidden: loads the current note's rows, instalments, attachments

  // Every change of a filter box.
  void Edit2Change() { FilterChange(); }
  // "Aggiungi": a note numbered in its series and year and posted in one
  // write transaction, its instalments made, then the editor on it with
  // "Annulla".
  void spdInserisciClick() override;
  void spdAvantiClick() override;
  void spdEliminaClick() override;
  void btnRequeryClick();

 protected:
  MasterRecordForm& recordForm() override;
  QString filterText() const override;
  QString deleteQuestion() override;
  void deleteCascades(archive::Query& query) override;
  void deleteRolledBack(archive::Query& query) override;
};

inline forms::Global<TfrmGrigliaNoteCredito> frmGrigliaNoteCredito;

// The main window's "Note Credito": the number and date boxes emptied, the
// list shown modally.
void ShowCreditNoteList();

}  // namespace sales
