#pragma once
// The least purchase-invoice picker the tank loads need: the rows the caller
// put in TableCercaFattureAcquisto, a box "Fornitore" that narrows them to
// the suppliers beginning with the typed text, a double click that closes it
// with the row chosen and "Indietro" that closes it without a choice. It
// stands in for the purchase library's picker until that one is reachable
// from here by name.

#include "platform/forms/Form.h"

class QLineEdit;
class QToolButton;

namespace forms {
class DbGrid;
}

namespace fleet {

class TfrmTrovaFatturaAcquisto : public forms::Form {
  Q_OBJECT
 public:
  TfrmTrovaFatturaAcquisto();
  // Set by a double click on a row; the caller clears it before showing.
  bool chosen = false;

  QToolButton* spdIndietro = nullptr;
  QLineEdit* Edit1 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void Edit1Change();
  void DBGrid1DblClick();
};

inline forms::Global<TfrmTrovaFatturaAcquisto> frmTrovaFatturaAcquisto;

// Shows the picker on the purchase invoices (historic ones included), the
// newest registration first; true with the choice current in
// TableCercaFattureAcquisto.
bool PickPurchaseInvoice();

}  // namespace fleet
