#pragma once
// The purchase-invoice picker frmTrovaFatturaAcquisto over the shared query
// TableCercaFattureAcquisto, which the caller loads with its own SELECT (it
// returns ID and the grid's columns) before opening the picker by name:
//   invoices.close(); invoices.setSql(...); invoices.open();
//   shell::OpenWindow(shell::window::frmTrovaFatturaAcquisto, shell::ShowMode::Modal);
//   if (!core::PurchaseInvoicePickCancelled) ... the query's current row
// The supplier filter typed in the picker stays from one opening to the next.

#include "platform/forms/Builder.h"

class QLineEdit;
class QToolButton;

namespace purchases {

class TfrmTrovaFatturaAcquisto : public forms::Form {
  Q_OBJECT
 public:
  TfrmTrovaFatturaAcquisto();

  QToolButton* spdIndietro = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // Fornitore

  void spdIndietroClick();
  // A choice only on a row: on an empty list the picker stays open.
  void DBGrid1DblClick();
  void Edit1Change();
};

inline forms::Global<TfrmTrovaFatturaAcquisto> frmTrovaFatturaAcquisto;

}  // namespace purchases
