#pragma once
// The cash-book list "Prima nota" over the shared query TableCercaPrimaNota
// (the main window sets its selection before showing it): the filter boxes,
// the totals of the rows shown, and adding, opening and deleting movements
// through the entry form.

#include "accounting/CashBook.h"
#include "masterdata/MasterList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class MaskEdit;
}

class TForm5 : public MasterListForm {
  Q_OBJECT
 public:
  TForm5();

  QLineEdit* txtOperazione = nullptr;
  QLineEdit* txtNote = nullptr;
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  QRadioButton* flagCassa = nullptr;
  QRadioButton* flagBanca = nullptr;
  QRadioButton* flagFuoriCassa = nullptr;
  QRadioButton* FlagTutti = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QLabel* lblEntrate = nullptr;
  QLabel* lblUscite = nullptr;
  QLabel* lblTotale = nullptr;

  // What the boxes hold now.
  accounting::CashBookFilter filterBoxes() const;
  // "cerca": the filter from the boxes, then the totals.
  void BitBtn2Click();
  // "reset": no filter, every box emptied, "Tutti", the totals.
  void BitBtn3Click();
  // "Totalizza".
  void Totalizza();

  void spdAvantiClick() override;
  void spdInserisciClick() override;
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;

 private:
  // The entry on the movement, its main controls locked on a document's
  // mirror while the options mirror documents; afterwards the list
  // requeried on the same row and totalled.
  void openEntry(int id, int documentId);
};

inline forms::Global<TForm5> Form5;
