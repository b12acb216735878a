#pragma once
// The VAT-rate list and record over the table Iva (shared query TableIva of
// the data module). A rate of zero carries the exemption nature code of the
// electronic invoice, chosen from PA_Natura; a rate marked NonEliminabile is
// never deleted from the list.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class TfrmModificaIva : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaIva();

  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox10 = nullptr;
  forms::DbText* DBText1 = nullptr;
  forms::DbCheckBox* DBCheckBox4 = nullptr;

  // A nature picked: its code stored in the rate.
  void DBLookupComboBox10Click();

 protected:
  void FormShow() override;
  // Description, then rate, then the nature of a zero rate.
  bool checkRecord() override;
  // A rate that is not zero keeps no nature code.
  void beforePost(archive::Query& query) override;
};

class TfrmGrigliaIva : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaIva();

 protected:
  MasterRecordForm& recordForm() override;
  // A new rate starts at 0.
  void fillNewRow(archive::Query& query) override;
  // "Aliquota Iva non Eliminabile" for a rate marked NonEliminabile.
  bool deleteAllowed() override;
};

inline forms::Global<TfrmModificaIva> frmModificaIva;
inline forms::Global<TfrmGrigliaIva> frmGrigliaIva;
