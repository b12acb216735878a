#pragma once
// The payment schedule list "Scadenze" over the shared query
// TableCercaFattureScadenze, in the view the main window chose: the nine
// filter boxes, overdue rows in red, the instalment record on the current
// row and the delete of an instalment with its cash-book row.

#include "accounting/PaymentSchedule.h"
#include "masterdata/MasterList.h"

class QLineEdit;
class QPushButton;

namespace forms {
class MaskEdit;
}

class TfrmScadenziario : public MasterListForm {
  Q_OBJECT
 public:
  TfrmScadenziario();

  forms::MaskEdit* maskDaScadenza = nullptr;
  forms::MaskEdit* maskAScadenza = nullptr;
  QLineEdit* txtCliente = nullptr;
  QLineEdit* txtFornitore = nullptr;
  QLineEdit* Edit1 = nullptr;  // payment mode
  QLineEdit* Edit2 = nullptr;  // details
  QLineEdit* Edit3 = nullptr;  // IBAN
  QLineEdit* Edit4 = nullptr;  // document number
  QLineEdit* Edit5 = nullptr;  // series
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* btnRequery = nullptr;

  accounting::ScheduleFilter filterBoxes() const;
  // "cerca": the boxes' filter; a document number that is not a number is
  // refused with a message and the filter stays as it was.
  void BitBtn2Click();
  // "reset": no filter, every box emptied; nothing read again.
  void BitBtn3Click();
  // Puts the current instalment in TableFatturaScadenze.
  void btnRequeryClick();

  void spdAvantiClick() override;
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmScadenziario> frmScadenziario;

namespace accounting {

// The main window's course of a "Scadenziario" button: the list's query on
// the view, the reset, the caption, the "Cliente" or "Fornitore" column,
// the instalment record prepared for the side, the list shown modally and
// its filter emptied after it closes.
void OpenScheduleView(ScheduleView view);
// The same course up to the showing: the list's query on the view, read a
// page at a time, the reset, the caption, the columns and the record.
void PrepareScheduleView(ScheduleView view);

}  // namespace accounting
