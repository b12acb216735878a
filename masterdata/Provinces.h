#pragma once
// The province list and record over the table Province (shared query
// TableProvince, the list of every province box of the program: a filter
// set in the list narrows them all until the list closes). The list filters
// by code, by name and by region.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QGroupBox;
class QLineEdit;

class TfrmProvinceDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmProvinceDettaglio();

  forms::DbEdit* DBEdit1 = nullptr;  // Sigla (PROVINCIA)
  forms::DbEdit* DBEdit2 = nullptr;  // Provincia (CAPOLUOGO)

 protected:
  void FormShow() override;
};

class TfrmGrigliaProvince : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaProvince();

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // code
  QLineEdit* Edit2 = nullptr;  // name
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // region, bound to no record

  // The filter, rebuilt on every change of the two edits and every choice
  // or key in the region box: code and name as prefix matches, then
  // "Regione_ID = <key>" when the region box shows a region.
  void Edit1Change();

 protected:
  MasterRecordForm& recordForm() override;
  // A new province starts with the code "ZZ".
  void fillNewRow(archive::Query& query) override;
  void FormShow() override;
  // The edits emptied, no region, and the filter of every province box gone.
  void FormClose() override;
};

inline forms::Global<TfrmProvinceDettaglio> frmProvinceDettaglio;
inline forms::Global<TfrmGrigliaProvince> frmGrigliaProvince;
