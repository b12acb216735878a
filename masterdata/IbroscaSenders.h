#pragma once
// Ibrosca's sender rate lists (IbroscaSenderGroups over its shared query):
// the senders the Ibrosca import and the shipment record price by, each name
// written exactly as the partner writes it in its file, with its group:
// 1 and 2 by weight, at the sender's own rate per 100 kg (5,00 and 3,00 the
// rates a new sender of the group is offered), 3 by pallet, by the pallet
// bands. Reached from the type-tables menu.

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
  forms::DbEdit* DBEdit3 = nullptr;  // Tariffa, per 100 kg of a weight sender
  QLabel* lblTariffa = nullptr;      // what the sender is charged
  QLabel* lblArchivio = nullptr;     // shown on an archive without the rate column

 protected:
  void FormShow() override;
  // The group is 1, 2 or 3; a weight sender has a rate above 0; a sender
  // name is in one list only.
  bool checkRecord() override;
  // A pallet sender keeps no rate per 100 kg.
  void beforePost(archive::Query& query) override;

 private:
  // The group typed, the rate box open to a weight sender and the charge
  // said below.
  void showGroup();
  // A group typed by the user: a weight sender without a rate is offered
  // its group's, a pallet sender's rate box emptied.
  void groupEdited();
  bool hasRateColumn() const;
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
