#pragma once
// The editor of one row of a supplier credit note (NotaCreditoCaricoRighe
// over TableNotaCreditoRigheFornitori), edited in place: the taxable amount
// and the VAT-inclusive total kept in step with quantity, price, four
// cascade discounts and the VAT rate, the unit price computed back from the
// total or from the taxable amount, the ledger account; after every save
// the credit note's totals.

#include "purchases/PurchaseRowForm.h"

class QPushButton;
class QToolButton;

namespace purchases {

class TfrmModificaNotaCreditoFornitoreRighe : public PurchaseRowForm {
  Q_OBJECT
 public:
  TfrmModificaNotaCreditoFornitoreRighe();

  forms::DbEdit* DBEdit1 = nullptr;  // Codice
  forms::DbEdit* DBEdit2 = nullptr;  // Numero di riga
  forms::DbMemo* DBMemo1 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit4 = nullptr;  // Quantità (Um)
  forms::DbEdit* DBEdit5 = nullptr;  // Valore Unitario
  forms::DbEdit* DBEdit6 = nullptr;  // Sconto
  forms::DbEdit* DBEdit11 = nullptr;  // Sconto2
  forms::DbEdit* DBEdit12 = nullptr;  // Sconto3
  forms::DbEdit* DBEdit13 = nullptr;  // Sconto4
  forms::DbEdit* DBEdit8 = nullptr;   // Imponibile
  QPushButton* BitBtn2 = nullptr;     // unit price from the taxable amount
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Aliquota Iva
  forms::DbEdit* DBEdit7 = nullptr;                      // Valore Totale
  QPushButton* BitBtn1 = nullptr;                        // unit price from the total
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;  // Contabilità conto
  QToolButton* SpeedButton14 = nullptr;
  forms::DbEdit* DBEdit9 = nullptr;  // Note
  QPushButton* Calcolo = nullptr;    // calcolo_prezzoIvato, hidden

  void CalcoloClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void VatChosen();
  void VatCleared();
  void SpeedButton14Click();
  void spdSalvaClick() override;
  void spdAnnullaClick() override;
};

inline forms::Global<TfrmModificaNotaCreditoFornitoreRighe> frmModificaNotaCreditoFornitoreRighe;

}  // namespace purchases
