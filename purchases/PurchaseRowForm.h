#pragma once
// What the two purchase row editors share: the row of their shared query
// edited in place, the tool bar "Annulla" (shown only on a row just added),
// "Salva" (hidden), "Aiuto" where the editor has it and "Indietro", and the
// changed and save-failed marks (any key or right click in a box sets the
// first; "Indietro" saves a changed row and closes only when that worked).
// Both declare the same price, discount, VAT and total boxes, keep the
// taxable amount and the VAT-inclusive total in step with them and pick the
// ledger account alike; they differ in the row's total and VAT key fields.

#include "core/RefusedPost.h"
#include "platform/forms/Builder.h"
#include "purchases/PurchaseInvoice.h"

#include <optional>

class QPushButton;
class QToolButton;

namespace archive {
class Query;
}

namespace purchases {


class PurchaseRowForm : public forms::Form {
  Q_OBJECT
 public:
  QToolButton* spdAnnulla = nullptr;
  QToolButton* spdSalva = nullptr;
  QToolButton* spdHelp = nullptr;  // only when the editor has "Aiuto"
  QToolButton* spdIndietro = nullptr;

  forms::DbEdit* DBEdit4 = nullptr;   // Quantità (Um)
  forms::DbEdit* DBEdit5 = nullptr;   // Valore Unitario
  forms::DbEdit* DBEdit6 = nullptr;   // Sconto
  forms::DbEdit* DBEdit11 = nullptr;  // Sconto2
  forms::DbEdit* DBEdit12 = nullptr;  // Sconto3
  forms::DbEdit* DBEdit13 = nullptr;  // Sconto4
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Aliquota Iva
  forms::DbEdit* DBEdit7 = nullptr;                      // Valore Totale
  QPushButton* BitBtn1 = nullptr;                        // unit price from the total
  QPushButton* Calcolo = nullptr;                        // calcolo_prezzoIvato, hidden
  QToolButton* SpeedButton14 = nullptr;                  // Cerca il tipo di Conto

  // Set by every edit of the row; cleared by a completed save and by "Annulla".
  bool changed = false;
  bool saveFailed = false;

  // A row the document has just appended with its defaults, unstored:
  // changed set, "Annulla" shown while the window is open. Only the save
  // stores it, with the document's totals.
  void showNewRow();
  // The current row, when the document has one.
  void showRow();

  virtual void spdSalvaClick() = 0;
  // "Annulla": after Yes to "Sei sicuro di voler annullare l'inserimento ?",
  // leaveWithoutSaving.
  void spdAnnullaClick();
  // The one way out without saving, "Annulla" and Yes to leaving after a
  // refused save alike: the row's pending change given up (a new row was
  // never stored), then closed. Nothing is written.
  void leaveWithoutSaving() override;
  void spdIndietroClick();

  // The taxable amount and the total computed, once a rate and a price are there.
  void CalcoloClick();
  void VatChosen();
  void VatCleared();
  void SpeedButton14Click();

 protected:
  // totalField holds the VAT-inclusive total, vatKeyField the rate's key.
  PurchaseRowForm(archive::Query* rows, const QString& totalField, const QString& vatKeyField);
  archive::Query& rows() const { return *rows_; }
  void editRow();
  // Closed after a refused save: the input it kept goes with the window.
  void FormClose() override;
  void declareToolBar(forms::Builder& ui, bool helpButton);
  // "Quantità" and "Valore Unitario", then the four discounts.
  void declarePriceAndDiscounts(forms::Builder& ui);
  // "Aliquota Iva".
  void declareVat(forms::Builder& ui);
  // "Valore Totale" with "Calcola" and the hidden "calcolo_prezzoIvato".
  void declareTotal(forms::Builder& ui);
  // "Cerca" beside the account lookup, and the lookup's clearing.
  void declareAccountSearch(forms::Builder& row, forms::DbLookupComboBox* account);
  // Every edit box and lookup box of the form marks the row changed.
  void watchBoxes();
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The derived amounts of the row written into it: the taxable from the
  // quantity, price and discounts, the total from the taxable at the rate.
  // A stored row keeps its taxable (a received file's line total) while its
  // quantity, price and discounts stay as it was shown with, and its total
  // too while its rate stays.
  void storeAmounts();
  // The unit price computed back from the row's total with r's quantity,
  // rate and discounts; false, after the message, when the discounts take
  // the whole price.
  bool unitPriceFromTotal(const PurchaseRow& r);
  // Stops a save when the quantity is missing (message, save-failed); false then.
  bool checkQuantity();

 private:
  archive::Query* rows_;
  // The stored row as showRow found it; none for a new row.
  std::optional<PurchaseRow> shown_;
  QString totalField_;
  QString vatKeyField_;
};

}  // namespace purchases
