#pragma once
// The chart of accounts: the menu "Contabilità", the class list and record
// and the grouping list and record. The account list and record (with the
// pick protocol every caller uses) are masterdata/AccountsPick.h.
//
// The grouping list has its own pick mode for the account record's grouping
// button: while core::GroupingPickMode is set, "Avanti" or a double click
// sets core::GroupingPicked and closes the list, the shared query left on
// the chosen grouping; "Elimina" and "Aggiungi" stay enabled.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmContabilitaClassiDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmContabilitaClassiDettaglio();
  forms::DbEdit* DBEdit2 = nullptr;
};

class TfrmGrigliaContabilitaClassi : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaContabilitaClassi();
  QLineEdit* Edit1 = nullptr;
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;
  void deleteCascades(archive::Query& query) override;
  QString deleteObstacle() override;
};

class TfrmContabilitaRaggruppamentiDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmContabilitaRaggruppamentiDettaglio();
  // The class record on the grouping's class, when it has one.
  void SpeedButton4Click();

  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QToolButton* SpeedButton4 = nullptr;

 protected:
  void dropNewRecord() override;
};

class TfrmGrigliaContabilitaRaggruppamenti : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaContabilitaRaggruppamenti();
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;

  void spdAvantiClick() override;
  void spdInserisciClick() override;
  void spdEliminaClick() override;

 protected:
  MasterRecordForm& recordForm() override;
};

class TfrmArchivioContabilita : public forms::Form {
  Q_OBJECT
 public:
  TfrmArchivioContabilita();

  QPushButton* btnClassi = nullptr;
  QPushButton* btnRaggruppamenti = nullptr;
  QPushButton* btnConti = nullptr;
  QPushButton* btnAiuto = nullptr;
  QPushButton* btnIndietro = nullptr;

  void btnClassiClick();
  void btnRaggruppamentiClick();
  void btnContiClick();
};

inline forms::Global<TfrmContabilitaClassiDettaglio> frmContabilitaClassiDettaglio;
inline forms::Global<TfrmGrigliaContabilitaClassi> frmGrigliaContabilitaClassi;
inline forms::Global<TfrmContabilitaRaggruppamentiDettaglio> frmContabilitaRaggruppamentiDettaglio;
inline forms::Global<TfrmGrigliaContabilitaRaggruppamenti> frmGrigliaContabilitaRaggruppamenti;
inline forms::Global<TfrmArchivioContabilita> frmArchivioContabilita;
