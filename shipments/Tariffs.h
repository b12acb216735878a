#pragma once
// The tariff form: one row of Tariffe (shared query TableTariffe, which the
// customer record points at one customer's rows before showing it). The
// customer record's tariff tab adds a row, posts it and shows the form with
// showForInsert(); "Modifica" shows it on the current row with showForEdit().

#include "masterdata/MasterRecord.h"

class TfrmModificaTariffe : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaTariffe();

  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  forms::DbEdit* DBEdit7 = nullptr;

  // A province picked: the name of its capital copied into Provincia when
  // the province has one.
  void DBLookupComboBox4Click();

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmModificaTariffe> frmModificaTariffe;
