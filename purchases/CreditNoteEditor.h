#pragma once
// The supplier credit-note editor frmNotaCreditoFornitore: the current row
// of TableNotaCreditoFornitore edited in place on two tabs, "Generale"
// (supplier's number and date, registration progressive and date, supplier,
// credited invoice, bank, terms, instalments, totals, image, note) and
// "Righe" (the rows in TableNotaCreditoRigheFornitori, their totals and the
// rows copied from the credited invoice). Opened by the credit-note list on
// a note it loaded or has just created.

#include "purchases/PurchaseDocumentForm.h"

class QPushButton;
class QToolButton;

namespace purchases {

class TfrmNotaCreditoFornitore : public PurchaseDocumentForm {
  Q_OBJECT
 public:
  TfrmNotaCreditoFornitore();

  QToolButton* spdSalva = nullptr;  // hidden

  forms::DbEdit* DBEdit2 = nullptr;   // N° Nota di Credito
  forms::DbEdit* DBEdit3 = nullptr;   // Data
  forms::DbEdit* DBEdit9 = nullptr;   // Progressivo
  forms::DbEdit* DBEdit10 = nullptr;  // Data Registrazione
  QToolButton* SpeedButton1 = nullptr;  // a new supplier
  forms::DbText* DBText2 = nullptr;  // Fattura di Riferimento
  forms::DbText* DBText4 = nullptr;  // its date
  QPushButton* Button1 = nullptr;    // Trova Fattura
  QPushButton* btnImporta = nullptr;  // Importa Righe
  QToolButton *SpeedButton5 = nullptr, *SpeedButton3 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;  // Totale Imponibile
  forms::DbEdit* DBEdit4 = nullptr;  // Totale Imposta
  forms::DbEdit* DBEdit7 = nullptr;  // Ritenuta d'acconto
  forms::DbEdit* DBEdit1 = nullptr;  // Totale Nota di credito
  QPushButton* Button4 = nullptr;  // Trova
  forms::DbEdit* DBEdit6 = nullptr;  // Note
  QPushButton* SpeedButton8 = nullptr;  // hidden: the totals

  // The rows tab.
  QWidget* GroupBox2 = nullptr;  // the rows, hidden while the header's last save failed
  QToolButton *spdEliminaDett = nullptr, *spdInserisciDett = nullptr, *spdAvantiDett = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  // The current credit note on the first tab, modally.
  void showCreditNote();
  // The new note begun unstored, the current row of its query in insert
  // state: only its save stores it.
  void showNewCreditNote();

  void FormActivate() override;
  void spdSalvaClick();
  void spdIndietroClick() override;
  void PageControl1Change();
  void DBEdit9Exit();
  void DBLookupComboBox2Click() override;
  void SpeedButton4Click() override;
  void DBLookupComboBox6Click() override;
  void TermsCleared() override;
  void SpeedButton3Click();
  void spdInserisciPiccoloClick() override;
  void spdPrimaNotaClick() override;

  // The rows tab, totals, credited invoice and row import.
  void SpeedButton8Click();
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void spdEliminaDettClick();
  void DBGrid1TitleClick(int column);
  void Button1Click();
  void btnImportaClick();

 protected:
  void dropNewDocument() override;
  void saveDocument() override { spdSalvaClick(); }

 private:
  void declareGeneral(forms::Builder& page);
  void declareRows(forms::Builder& page);
  int noteId() const { return documentId(); }
};

inline forms::Global<TfrmNotaCreditoFornitore> frmNotaCreditoFornitore;

}  // namespace purchases
