#pragma once
// The chart-of-accounts list "Conti" over the shared query
// TableContabilitaCercaConti (class, grouping, account and Id of every
// account) and the account record "Conti", with the pick mode every form
// that chooses an account uses (options, cash-book entry, row editors):
// while core::AccountPickMode is set, "Elimina" and "Aggiungi" are disabled
// on activation and "Avanti" sets core::AccountPicked and closes the list
// at once, the query left on the chosen account. The list never clears
// either flag; PickAccount() runs the whole protocol.
//
// The account record chooses its grouping from the grouping list
// "frmGrigliaContabilitaRaggruppamenti", opened by name with
// core::GroupingPickMode set.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

#include <QVariant>

class QLineEdit;
class QToolButton;

// One account of ContabilitaConti (shared query TableContabilitaConti,
// reopened on the account shown).
class TfrmContabilitaConti : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmContabilitaConti();

  // Reopens TableContabilitaConti on the account and shows it.
  void showAccount(int accountId);
  // The grouping picker: the grouping list in pick mode; a choice sets the
  // account's Raggruppamento_ID and the modified flag.
  void SpeedButton14Click();

  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QToolButton* SpeedButton14 = nullptr;

 protected:
  void dropNewRecord() override;
};

class TfrmGrigliaContabilitaConti : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaContabilitaConti();

  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;

  void spdAvantiClick() override;
  void spdInserisciClick() override;
  void spdEliminaClick() override;

 protected:
  void FormActivate() override;
  MasterRecordForm& recordForm() override;
};

// The list shown in pick mode: the Id of the account chosen, null when the
// user left without choosing. Afterwards, whatever happened, the pick mode
// ends and the list's boxes and filter are emptied.
QVariant PickAccount();

inline forms::Global<TfrmContabilitaConti> frmContabilitaConti;
inline forms::Global<TfrmGrigliaContabilitaConti> frmGrigliaContabilitaConti;
