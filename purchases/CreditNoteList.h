#pragma once
// The supplier credit-note list frmGrigliaNoteCreditoFornitori over the
// shared query TableNotaCreditoFornitore: live filter, sort, a new credit
// note numbered and stored at once, the editor on the current note and the
// note's deletion with its rows, instalments and cash-book rows. Modeless
// from "Documenti Fornitori", modal from "Storico".

#include "platform/forms/Builder.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace forms {
class MaskEdit;
}

namespace purchases {

class TfrmGrigliaNoteCreditoFornitori : public forms::Form {
  Q_OBJECT
 public:
  TfrmGrigliaNoteCreditoFornitori();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdAggiorna = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdElimina = nullptr;
  QToolButton* spdInserisci = nullptr;
  QToolButton* spdAvanti = nullptr;
  QPushButton* btnRequery = nullptr;
  QLineEdit* Edit2 = nullptr;  // Progressivo
  QLineEdit* Edit1 = nullptr;  // Numero
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // Fornitore
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  forms::MaskEdit* maskDaDataRegistrazione = nullptr;
  forms::MaskEdit* maskADataRegistrazione = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void Edit2Change();
  void spdInserisciClick();
  void spdEliminaClick();
  void spdAvantiClick();
  // The rows and instalments of the current credit note in their shared
  // queries.
  void btnRequeryClick();
  void spdAggiornaClick();

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmGrigliaNoteCreditoFornitori> frmGrigliaNoteCreditoFornitori;

}  // namespace purchases
