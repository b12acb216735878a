#pragma once
// The storage-reason form: one row of CausaliGiacenze (shared query
// TableCausaliGiacenze, pointed at one customer's reasons by the customer
// record). The customer record's storage-reason tab adds a row and shows the
// form with showForInsert(); "Modifica" and the storage form show it on the
// current row with showForEdit().

#include "masterdata/MasterRecord.h"

class TfrmModificaCausaliGiacenze : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaCausaliGiacenze();

  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmModificaCausaliGiacenze> frmModificaCausaliGiacenze;
