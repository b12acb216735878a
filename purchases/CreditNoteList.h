#pragma once
// The supplier credit-note list frmGrigliaNoteCreditoFornitori over the
// shared query TableNotaCreditoFornitore: live filter, sort, a new credit
// note numbered and stored at once, the editor on the current note and the
// note's deletion with its rows, instalments and cash-book rows. Modeless
// from "Documenti Fornitori", modal from "Storico".

#include "purchases/PurchaseListForm.h"

class QLineEdit;
class QPushButton;

namespace forms {
class MaskEdit;
}

namespace purchases {

class TfrmGrigliaNoteCreditoFornitori : public PurchaseListForm {
  Q_OBJECT
 public:
  TfrmGrigliaNoteCreditoFornitori();

  QPushButton* btnRequery = nullptr;
  QLineEdit* Edit2 = nullptr;  // Progressivo
  QLineEdit* Edit1 = nullptr;  // Numero
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Fornitore
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  forms::MaskEdit* maskDaDataRegistrazione = nullptr;
  forms::MaskEdit* maskADataRegistrazione = nullptr;

  void Edit2Change();
  void spdInserisciClick() override;
  void spdEliminaClick() override;
  void spdAvantiClick() override;
  void btnRequeryClick() override;
  void spdAggiornaClick() override;

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmGrigliaNoteCreditoFornitori> frmGrigliaNoteCreditoFornitori;

}  // namespace purchases
