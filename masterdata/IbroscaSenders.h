#pragma once
// The Ibrosca sender groups (IbroscaSenderGroups over its shared query): the
// senders the Ibrosca import and the shipment record price by, each name
// written exactly as the partner writes it in its file, with its group:
// 1 per 100 kg at the higher rate, 2 per 100 kg at the lower rate, 3 per
// pallet by the pallet bands. Reached from the type-tables menu.

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLabel;
class QLineEdit;

// What a group charges, as the record and the list show it; empty for a
// number that is no group.
QString IbroscaGroupDescription(int group);

class TfrmIbroscaMittente : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmIbroscaMittente();

  forms::DbEdit* DBEdit1 = nullptr;  // Mittente
  forms::DbEdit* DBEdit2 = nullptr;  // Gruppo
  QLabel* lblTariffa = nullptr;      // what the group charges

 protected:
  void FormShow() override;
  // The group is 1, 2 or 3; a sender name is in one group only.
  bool checkRecord() override;

 private:
  void showGroup();
};

class TfrmGrigliaIbroscaMittenti : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaIbroscaMittenti();

  QLineEdit* Edit1 = nullptr;  // the sender name filter
  QLabel* lblGruppi = nullptr;  // the groups and what they charge

 protected:
  MasterRecordForm& recordForm() override;
};

inline forms::Global<TfrmIbroscaMittente> frmIbroscaMittente;
inline forms::Global<TfrmGrigliaIbroscaMittenti> frmGrigliaIbroscaMittenti;
