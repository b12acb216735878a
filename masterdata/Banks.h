#pragma once
// The bank list and the bank record over the table Bank (shared query Table5
// of the data module): the reference pair of the master-table forms. Other
// forms add a bank on the spot with frmGrigliaBanche->spdInserisciClick()
// and open the bank record directly after positioning Table5.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QGroupBox;
class QLineEdit;

class TAnaBanca : public MasterRecordForm {
  Q_OBJECT
 public:
  TAnaBanca();

  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::DbEdit* DBEdit7 = nullptr;
  forms::DbEdit* DBEdit8 = nullptr;
  forms::DbEdit* DBEdit9 = nullptr;
  forms::DbEdit* DBEdit10 = nullptr;
  forms::DbEdit* DBEdit11 = nullptr;
  forms::DbEdit* DBEdit13 = nullptr;
  forms::DbEdit* DBEdit28 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;

  // A town picked: its postcode and province copied where they are not null.
  void DBLookupComboBox1Click();

 protected:
  void FormShow() override;
};

class TfrmGrigliaBanche : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaBanche();

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit3 = nullptr;

 protected:
  MasterRecordForm& recordForm() override;
  // Cap "00000" and Annullato false, before the defaults of "Bank".
  void fillNewRow(archive::Query& query) override;
};

inline forms::Global<TAnaBanca> AnaBanca;
inline forms::Global<TfrmGrigliaBanche> frmGrigliaBanche;
