#pragma once
// The chart-of-accounts list "Conti" over the shared query
// TableContabilitaCercaConti (class, group, account and Id of every
// account), with its pick mode for the options: while core::AccountPickMode
// is set, "Elimina" and "Aggiungi" are disabled on activation and "Avanti"
// sets core::AccountPicked and closes the list at once, the query left on
// the chosen account. The list never clears either flag.
//
// Outside pick mode "Avanti" opens the account record on the current
// account; adding and deleting accounts belong to the accounting windows.

#include "shell/masterdata/MasterList.h"
#include "shell/masterdata/MasterRecord.h"

#include <QVariant>

class QLineEdit;

// One account of ContabilitaConti (shared query TableContabilitaConti,
// reopened on the account shown).
class TfrmContabilitaContiDett : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmContabilitaContiDett();

  // Reopens TableContabilitaConti on the account and shows it.
  void showAccount(int accountId);

  forms::DbEdit* DBEdit1 = nullptr;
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

inline forms::Global<TfrmContabilitaContiDett> frmContabilitaContiDett;
inline forms::Global<TfrmGrigliaContabilitaConti> frmGrigliaContabilitaConti;
