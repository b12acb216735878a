#pragma once
// The remittance editor "Rimesse": the header of the current row of the
// shared TableRimesseTestata edited in place, and its rows (payments taken
// into it, TableRimesseRighe) added by search or by shipment code, removed,
// opened and totalled; the cheque or cash remittance printed. Only the
// customer record opens it.

#include "masterdata/MasterRecord.h"

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace runs {

class TfrmModificaRimesse : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaRimesse();

  bool& RemittanceFormChanged = modified;
  std::function<void()> PrintHandoff;

  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
  forms::DbLookupComboBox *DBLookupComboBox1 = nullptr, *DBLookupComboBox2 = nullptr;
  QToolButton *SpeedButton13 = nullptr, *SpeedButton14 = nullptr, *SpeedButton15 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QPushButton* btnTotali = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void spdStampaClick();
  void PageControl1Change(int page);
  void btnTotaliClick();
  // "Cerca": the customer's free payments of the remittance's type, picked
  // in the payment search.
  void SpeedButton14Click();
  // Enter in "Aggiungi per codice Sped.".
  void addByCode();
  void SpeedButton13Click();
  void SpeedButton15Click();

 protected:
  bool checkRecord() override;
  // The header stored with the total of its rows as the archive holds them
  // then, when this window worked it out; a new remittance's first save
  // stores it, numbered again when its number was taken (StoreNewRemittance).
  bool storeRecord() override;
  void dropNewRecord() override;

 private:
  int remittanceId() const;
  int customerId() const;
  QString description() const;
  void requeryRows();
};

inline forms::Global<TfrmModificaRimesse> frmModificaRimesse;

}  // namespace runs
