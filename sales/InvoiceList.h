#pragma once
// The customer invoice list "Fatture": the year's sales invoices of the
// shared query Table3 with their filter, a new invoice numbered in its
// series, the delete of an invoice with all that hangs on it, the export
// and e-mail of an invoice to its customer, and the editor on the current
// invoice.

#include "core/PrintHandoff.h"
#include "platform/forms/Builder.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace sales {

struct InvoiceFilterBoxes;

class TfrmGrigliaFatture : public forms::Form {
  Q_OBJECT
 public:
  TfrmGrigliaFatture();

  // The export's print hand-off (the data module's; tests stand in for it).
  std::function<core::HandoffResult()> ExportHandoff;

  QToolButton *spdHelp = nullptr, *spdAggiorna = nullptr, *spdEsportaDocumento = nullptr,
              *spdIndietro = nullptr, *spdElimina = nullptr, *spdInserisci = nullptr, *spdAvanti = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  QLineEdit *txtDaNumero = nullptr, *txtANumero = nullptr, *txtSerie = nullptr, *Edit1 = nullptr;
  forms::MaskEdit *maskDaData = nullptr, *maskAData = nullptr;
  forms::DbLookupComboBox *DBLookupComboBox1 = nullptr, *DBLookupComboBox2 = nullptr,
                          *DBLookupComboBox3 = nullptr;
  QPushButton *Filtra = nullptr, *BitBtn3 = nullptr, *btnRequery = nullptr;

  void FiltraClick();
  void BitBtn3Click();
  void btnRequeryClick();
  void spdInserisciClick();
  void spdEliminaClick();
  void spdEsportaDocumentoClick();
  void spdAvantiClick();
  void spdAggiornaClick();

  InvoiceFilterBoxes filterBoxes() const;
};

inline forms::Global<TfrmGrigliaFatture> frmGrigliaFatture;

// The main window's "Fatture": the list reset, shown modally, reset again.
void ShowInvoiceList();

}  // namespace sales
