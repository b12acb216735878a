#pragma once
// The instalment record "Scadenze": one instalment of FatturaScadenze, the
// current row of the shared query TableFatturaScadenze, edited in place.
// Saving with a payment date marks it paid and, while the options mirror
// payments, writes its cash-book row; clearing the date un-pays it and
// removes that row. The instalment and its mirror are stored together or
// not at all, and not when another workstation changed the instalment or
// its cash-book row since the record read it.

#include "accounting/DueDates.h"
#include "masterdata/MasterRecord.h"

class QLabel;
class QPushButton;
class QToolButton;

class TfrmScadenziarioDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmScadenziarioDettaglio();

  forms::DbEdit* DBEdit1 = nullptr;  // Operazione
  forms::DbEdit* DBEdit2 = nullptr;  // DataScadenza
  forms::DbEdit* DBEdit7 = nullptr;  // Numero
  forms::DbEdit* DBEdit4 = nullptr;  // Importo
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // payment mode
  QLabel* Label2 = nullptr;
  forms::DbLookupComboBox* LookClienti = nullptr;
  forms::DbLookupComboBox* LookFornitori = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;  // DataPagamento
  QToolButton* Button1 = nullptr;    // "Oggi"
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // bank
  forms::DbEdit* DBEdit3 = nullptr;  // Dettagli
  forms::DbEdit* DBEdit5 = nullptr;  // Note
  forms::DbEdit* DBEdit9 = nullptr;  // File
  QToolButton* SpeedButton15 = nullptr;
  QPushButton* Button7 = nullptr;  // "Vedi"
  QToolButton* spdPrimaNota = nullptr;

  // The counterpart caption and box for the side (what the callers set).
  void prepareForSide(accounting::InstalmentSide side);

  void Button1Click();
  void SpeedButton15Click();
  void Button7Click();
  void spdPrimaNotaClick();

 protected:
  // The required boxes, then, on an exported sales document, the question
  // before a change its file carries.
  bool checkRecord() override;
  // SaveInstalmentRow against the instalment as the record read it and the
  // cash-book rows it had then.
  bool storeRecord() override;
  void showEvent(QShowEvent* event) override;

 private:
  // The cash-book rows of the record's instalment as they were when the
  // record read it (at its opening, and again after each save).
  void readCashBookRows();
  int cashBookOf_ = 0;
  std::vector<accounting::CashBookPaymentRow> cashBookAsRead_;
};

inline forms::Global<TfrmScadenziarioDettaglio> frmScadenziarioDettaglio;

namespace accounting {

// The record on the current row of TableFatturaScadenze, prepared for the
// side and shown modally; a row just added by a document editor is marked
// modified and shows "Annulla" (hidden again when the record closes).
enum class InstalmentEntry { Existing, JustAdded };
void ShowInstalmentRecord(InstalmentSide side, InstalmentEntry entry = InstalmentEntry::Existing);

}  // namespace accounting
