#pragma once
// The anomaly form "Anomalie" on the current row of TableAnomalie, and the
// anomaly types: the list "Tipologia di Anomalie" (opened from the menu of
// type tables) and the type form.

#include "masterdata/CodeTables.h"
#include "masterdata/MasterRecord.h"

class QToolButton;

namespace shipments {

class TfrmModificaAnomalie : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaAnomalie();

  bool& AnomalyFormChanged = modified;
  bool& AnomalyFormSaveFailed = saveFailed;

  forms::DbEdit *DBEdit3 = nullptr, *DBEdit1 = nullptr, *DBEdit4 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox13 = nullptr;
  QToolButton *SpeedButton3 = nullptr, *SpeedButton4 = nullptr;

  void DBLookupComboBox13Click();
  // Adds a type through the type list's "Aggiungi" (the list not shown).
  void SpeedButton3Click();
  // Opens the anomaly's type, when it has one.
  void SpeedButton4Click();
};

class TfrmModificaTipologiaAnomalie : public DescriptionRecordForm {
  Q_OBJECT
 public:
  TfrmModificaTipologiaAnomalie();

  bool& AnomalyTypeFormChanged = modified;
  bool& AnomalyTypeFormSaveFailed = saveFailed;
};

class TfrmGrigliaTipologiaAnomalie : public DescriptionListForm {
  Q_OBJECT
 public:
  TfrmGrigliaTipologiaAnomalie();

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmModificaAnomalie> frmModificaAnomalie;
inline forms::Global<TfrmModificaTipologiaAnomalie> frmModificaTipologiaAnomalie;
inline forms::Global<TfrmGrigliaTipologiaAnomalie> frmGrigliaTipologiaAnomalie;

}  // namespace shipments
