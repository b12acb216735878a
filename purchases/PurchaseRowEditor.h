#pragma once
// The editor of one row of a purchase invoice (Movimenti over
// TableMovimentiCarico), edited in place: the taxable amount and the
// VAT-inclusive total kept in step with quantity, price, four cascade
// discounts and the VAT rate, the unit price computed back from a typed
// total, the ledger account; after every save the invoice's totals.

#include "purchases/PurchaseRowForm.h"

class QPushButton;
class QToolButton;

namespace purchases {

class TfrmModificaCaricoRighe : public PurchaseRowForm {
  Q_OBJECT
 public:
  TfrmModificaCaricoRighe();

  forms::DbEdit* DBEdit1 = nullptr;  // Codice
  forms::DbEdit* DBEdit2 = nullptr;  // Numero di riga
  forms::DbEdit* DBEdit3 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit4 = nullptr;  // Quantità (Um)
  forms::DbEdit* DBEdit5 = nullptr;  // Valore Unitario
  forms::DbEdit* DBEdit6 = nullptr;  // Sconto
  forms::DbEdit* DBEdit11 = nullptr;  // Sconto2
  forms::DbEdit* DBEdit12 = nullptr;  // Sconto3
  forms::DbEdit* DBEdit13 = nullptr;  // Sconto4
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Aliquota Iva
  forms::DbEdit* DBEdit7 = nullptr;                      // Valore Totale
  QPushButton* BitBtn1 = nullptr;                        // Calcola il Valore Unitario
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // Conto
  QToolButton* SpeedButton14 = nullptr;                  // Cerca il tipo di Conto
  forms::DbEdit* DBEdit8 = nullptr;                      // Totale Imponibile
  QPushButton* Calcolo = nullptr;                        // calcolo_prezzoIvato, hidden

  void CalcoloClick();
  void BitBtn1Click();
  void VatChosen();
  void VatCleared();
  void SpeedButton14Click();
  void spdSalvaClick() override;
  void spdAnnullaClick() override;
};

inline forms::Global<TfrmModificaCaricoRighe> frmModificaCaricoRighe;

}  // namespace purchases
