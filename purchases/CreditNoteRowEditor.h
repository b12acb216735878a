#pragma once
// The editor of one row of a supplier credit note (NotaCreditoCaricoRighe
// over TableNotaCreditoRigheFornitori), edited in place: the taxable amount
// and the VAT-inclusive total kept in step with quantity, price, four
// cascade discounts and the VAT rate, the unit price computed back from the
// total or from the taxable amount, the ledger account; after every save
// the credit note's totals.

#include "purchases/PurchaseRowForm.h"

class QPushButton;

namespace purchases {

class TfrmModificaNotaCreditoFornitoreRighe : public PurchaseRowForm {
  Q_OBJECT
 public:
  TfrmModificaNotaCreditoFornitoreRighe();

  forms::DbEdit* DBEdit1 = nullptr;  // Codice
  forms::DbEdit* DBEdit2 = nullptr;  // Numero di riga
  forms::DbMemo* DBMemo1 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit8 = nullptr;   // Imponibile
  QPushButton* BitBtn2 = nullptr;     // unit price from the taxable amount
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;  // Contabilità conto
  forms::DbEdit* DBEdit9 = nullptr;  // Note

  void BitBtn1Click();
  void BitBtn2Click();
  void spdSalvaClick() override;
};

inline forms::Global<TfrmModificaNotaCreditoFornitoreRighe> frmModificaNotaCreditoFornitoreRighe;

}  // namespace purchases
