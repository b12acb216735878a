#pragma once
// The cumulative payment "Paga fatture": the chooser of the counterpart's
// unpaid invoice instalments (left) and of those the payment covers
// (right) with the running totals, and the payment form that pays the
// chosen ones with one date, payment mode, bank and text of details.

#include "accounting/CumulativePayment.h"
#include "platform/forms/Builder.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace forms {
class MaskEdit;
}

class TfrmPagaFatture : public forms::Form {
  Q_OBJECT
 public:
  TfrmPagaFatture();

  forms::DbGrid* DBGrid1 = nullptr;
  forms::DbGrid* DBGrid2 = nullptr;
  QPushButton* btnAggiungi = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "Aggiungi Tutte"
  QPushButton* BitBtn3 = nullptr;  // "Togli"
  QPushButton* BitBtn4 = nullptr;  // "Togli Tutte"
  QPushButton* BitBtn2 = nullptr;  // "Paga fatture"
  QLabel* lblTotaleFatture = nullptr;
  QLabel* lblTotaleInPagamento = nullptr;
  QLabel* lblTotaleDaPagare = nullptr;
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;

  // The three amounts in their labels.
  void showTotals();

  void btnAggiungiClick();
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn2Click();

 private:
  void requeryBoth();
};

class TfrmPagaFattureModPagamento : public forms::Form {
  Q_OBJECT
 public:
  TfrmPagaFattureModPagamento();

  forms::MaskEdit* maskData = nullptr;
  QToolButton* Button1 = nullptr;  // "Oggi"
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // payment mode
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // bank
  QLineEdit* Edit2 = nullptr;                            // details
  QPushButton* BitBtn2 = nullptr;
  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;

  void Button1Click();
  void BitBtn2Click();
};

inline forms::Global<TfrmPagaFatture> frmPagaFatture;
inline forms::Global<TfrmPagaFattureModPagamento> frmPagaFattureModPagamento;

namespace accounting {

// "Paga fatture" of the customer or supplier record: the workstation's
// earlier choice dropped, the counterpart's unpaid invoice instalments
// offered and totalled, and the chooser shown modally; "Non sono presenti
// scadenze non pagate" when there is none.
void OpenCumulativePayment(Counterpart counterpart, int id);

}  // namespace accounting
