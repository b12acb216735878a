#pragma once
// The purchase-invoice list frmGrigliaCarico over the shared query
// TableMovimentiCaricoTestata: live filter, sort, a new invoice numbered and
// stored at once, the editor on the current invoice and the invoice's
// deletion with its rows, instalments and cash-book rows.

#include "platform/forms/Builder.h"

class QLineEdit;
class QToolButton;

namespace forms {
class MaskEdit;
}

namespace purchases {

class TfrmGrigliaCarico : public forms::Form {
  Q_OBJECT
 public:
  TfrmGrigliaCarico();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdAggiorna = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdElimina = nullptr;
  QToolButton* spdInserisci = nullptr;
  QToolButton* spdAvanti = nullptr;
  QLineEdit* Edit1 = nullptr;  // Fornitore
  QLineEdit* Edit2 = nullptr;  // Numero
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void Edit1Change();
  void spdInserisciClick();
  void spdEliminaClick();
  void spdAvantiClick();
  void btnRequeryClick();
  void spdAggiornaClick();

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmGrigliaCarico> frmGrigliaCarico;

}  // namespace purchases
