#pragma once
// The editor of one row of a purchase invoice (Movimenti over
// TableMovimentiCarico), edited in place: the taxable amount and the
// VAT-inclusive total kept in step with quantity, price, four cascade
// discounts and the VAT rate, the unit price computed back from a typed
// total, the ledger account; after every save the invoice's totals.

#include "purchases/PurchaseRowForm.h"

namespace purchases {

class TfrmModificaCaricoRighe : public PurchaseRowForm {
  Q_OBJECT
 public:
  TfrmModificaCaricoRighe();

  forms::DbEdit* DBEdit1 = nullptr;  // Codice
  forms::DbEdit* DBEdit2 = nullptr;  // Numero di riga
  forms::DbEdit* DBEdit3 = nullptr;  // Descrizione
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Conto
  forms::DbEdit* DBEdit8 = nullptr;                      // Totale Imponibile

  void BitBtn1Click();
  void spdSalvaClick() override;
};

inline forms::Global<TfrmModificaCaricoRighe> frmModificaCaricoRighe;

}  // namespace purchases
