#pragma once
// The purchase invoice editor frmCarico: the current row of
// TableMovimentiCaricoTestata edited in place on two tabs, the header
// ("   Testata   ": registration data, the supplier's number and date,
// supplier, bank, terms, driver, vehicle, image, withholding, totals and the
// instalment grid) and the rows ("   Righe   ", with the two fixed charge
// rows). Opened by the purchase-invoice list on an invoice it loaded or has
// just created.

#include "purchases/PurchaseDocumentForm.h"

class QToolButton;

namespace purchases {

class TfrmCarico : public PurchaseDocumentForm {
  Q_OBJECT
 public:
  TfrmCarico();

  QToolButton* SpeedButton3 = nullptr;  // Salva, hidden

  forms::DbEdit* DBEdit9 = nullptr;   // Progressivo
  forms::DbEdit* DBEdit10 = nullptr;  // Data Registrazione
  forms::DbCheckBox* DBCheckBox2 = nullptr;  // importato da xml
  forms::DbEdit* DBEdit2 = nullptr;   // N° Fattura
  forms::DbEdit* DBEdit3 = nullptr;   // Data
  QToolButton* SpeedButton15 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;  // Autista
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;   // Vettura
  QToolButton* SpeedButton10 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  forms::DbEdit* DBEdit7 = nullptr;  // Ritenuta d'acconto
  forms::DbEdit* DBEdit5 = nullptr;  // Totale Imponibile
  forms::DbEdit* DBEdit4 = nullptr;  // Totale Imposta
  forms::DbEdit* DBEdit1 = nullptr;  // Totale Fattura
  forms::DbEdit* DBEdit6 = nullptr;  // Note

  // The rows tab.
  QToolButton* spdEliminaDett = nullptr;
  QToolButton* spdInserisciDett = nullptr;
  QToolButton* SpeedButton8 = nullptr;   // Spese di Trasporto
  QToolButton* SpeedButton25 = nullptr;  // Spese di Incasso
  QToolButton* spdAvantiDett = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  // An invoice the list has just created and posted: changed set, "Annulla"
  // shown while the window is open.
  void showNewInvoice();
  // The current invoice.
  void showInvoice();

  void FormActivate() override;
  void DBLookupComboBox2Click() override;
  void Button1Click();  // number-and-date warning
  void DBEdit9Exit();   // progressive warning
  void DBLookupComboBox6Click() override;
  void TermsCleared() override;
  void SpeedButton3Click();
  void spdIndietroClick() override;
  void PageControl1Change();
  void spdInserisciPiccoloClick() override;
  void SpeedButton15Click();
  void spdPrimaNotaClick() override;
  void SpeedButton4Click() override;
  void SpeedButton1Click();
  void SpeedButton6Click();
  void SpeedButton11Click();
  void DBEdit7Exit();

  // Rows tab.
  void spdInserisciDettClick();
  void SpeedButton8Click();
  void SpeedButton25Click();
  void spdAvantiDettClick();
  void spdEliminaDettClick();
  void OrdinaperInserimento1Click();

 protected:
  void dropNewDocument() override;
  void saveDocument() override { SpeedButton3Click(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildRowsTab(forms::Builder& page);
  void addRow(const QString& description, const QString& code, double gross, bool fixed, const QString& account);
};

inline forms::Global<TfrmCarico> frmCarico;

}  // namespace purchases
