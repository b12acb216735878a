#pragma once
// The purchase-invoice list frmGrigliaCarico over the shared query
// TableMovimentiCaricoTestata: live filter, sort, a new invoice numbered and
// stored at once, the editor on the current invoice and the invoice's
// deletion with its rows, instalments and cash-book rows.

#include "purchases/PurchaseListForm.h"

class QLineEdit;

namespace forms {
class MaskEdit;
}

namespace purchases {

class TfrmGrigliaCarico : public PurchaseListForm {
  Q_OBJECT
 public:
  TfrmGrigliaCarico();

  QLineEdit* Edit1 = nullptr;  // Fornitore
  QLineEdit* Edit2 = nullptr;  // Numero
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;

  void Edit1Change();
  void spdInserisciClick() override;
  void spdEliminaClick() override;
  void spdAvantiClick() override;
  void btnRequeryClick() override;
  void spdAggiornaClick() override;

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmGrigliaCarico> frmGrigliaCarico;

// The shared queries of a purchase invoice's rows and instalments opened on
// the invoice `id` (0: none), as the editor reads them.
void OpenPurchaseInvoiceRows(int id);

}  // namespace purchases
