#pragma once
// The record forms of the rows of a vehicle: a cost (TableVettureCosti), a
// deadline (TableVettureScadenze, also opened by the start-up reminder after
// it points the query at one deadline) and a fuel card (TableVettureSchede).
// The card's PIN is kept encrypted in the archive (core/Secrets), masked on
// the form until "Mostra" and in every grid.

#include "masterdata/MasterRecord.h"

class QLineEdit;
class QPushButton;

namespace fleet {

class TfrmVettureCosti : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmVettureCosti();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;

  // A type chosen: its description copied.
  void DBLookupComboBox2Click();
  void SpeedButton8Click();
  void SpeedButton9Click();

 protected:
  void FormShow() override;
  // The cost and its vehicle's totals stored together; a dropped new cost
  // takes its share of them.
  bool storeRecord() override;
  void dropNewRecord() override;
};

class TfrmVettureScadenze : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmVettureScadenze();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;

 protected:
  void FormShow() override;
};

class TfrmVettureSchede : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmVettureSchede();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  // The PIN as typed, masked until "Mostra".
  QLineEdit* DBEdit4 = nullptr;
  QPushButton* btnMostraPin = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;

  void btnMostraPinClick();

 protected:
  void FormShow() override;
  void FormClose() override;
  // The typed PIN encrypted into the row.
  void beforePost(archive::Query& query) override;

 private:
  bool pinTyped_ = false;
};

inline forms::Global<TfrmVettureCosti> frmVettureCosti;
inline forms::Global<TfrmVettureScadenze> frmVettureScadenze;
inline forms::Global<TfrmVettureSchede> frmVettureSchede;

// How a grid shows a stored PIN: masked, "" when there is none.
QString MaskedPin(const QVariant& stored);

}  // namespace fleet
