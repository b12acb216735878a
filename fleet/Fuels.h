#pragma once
// The fuel types (Carburanti, shared query TableCarburanti) and the
// refuelling points (Rifornimenti, TableRifornimenti), each with its list and
// record. The tank, vehicle and refuelling forms add an entry on the spot
// with frmGrigliaCarburanti->spdInserisciClick() or
// frmGrigliaRifornimenti->spdInserisciClick() (the new row is then current
// in the shared query) and open the record after positioning the query.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;

namespace fleet {

class TfrmCarburantiDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmCarburantiDettaglio();
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;

 protected:
  void FormShow() override;
};

class TfrmGrigliaCarburanti : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaCarburanti();
  QLineEdit* Edit1 = nullptr;

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
};

class TfrmRifornimentiDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmRifornimentiDettaglio();
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton4 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;

  // A municipality chosen: its id stored beside its name.
  void DBLookupComboBox1Click();
  // A new municipality stored and its record opened.
  void SpeedButton2Click();
  // The record of the linked municipality; nothing when none.
  void SpeedButton4Click();

 protected:
  void FormShow() override;
};

class TfrmGrigliaRifornimenti : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaRifornimenti();
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;

 protected:
  MasterRecordForm& recordForm() override;
  void fillNewRow(archive::Query& query) override;
};

inline forms::Global<TfrmCarburantiDettaglio> frmCarburantiDettaglio;
inline forms::Global<TfrmGrigliaCarburanti> frmGrigliaCarburanti;
inline forms::Global<TfrmRifornimentiDettaglio> frmRifornimentiDettaglio;
inline forms::Global<TfrmGrigliaRifornimenti> frmGrigliaRifornimenti;

// The fuel record on the fuel of that id; false (nothing shown) when the id
// is below 1 or not found.
bool ShowFuelRecord(int fuelId);

}  // namespace fleet
