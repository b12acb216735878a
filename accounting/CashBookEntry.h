#pragma once
// The cash-book entry "Prima nota": one movement of finanzia, the current
// row of the shared query Table2, edited in place. Opened modally by the
// cash-book list, the document editors and the instalment record (through
// accounting::OpenCashBookEntry); "Annulla" shows only while the list
// edits a movement it has just added, and deletes it.

#include "masterdata/MasterRecord.h"

class QToolButton;

class TCassaDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TCassaDettaglio();

  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // customer
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;  // supplier
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;  // payment mode
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // bank
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // kind
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;  // account
  forms::DbLookupComboBox* DBLookupComboBox21 = nullptr; // VAT rate
  forms::DbCheckBox* DBCheckBox16 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton34 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton14 = nullptr;

  // Date, operation, income, outflow, supplier and customer: a mirror row
  // of a document opened from the list keeps them as the document wrote.
  void enableMainControls(bool enabled);

  void SpeedButton2Click();
  void SpeedButton4Click();
  void SpeedButton34Click();
  void SpeedButton1Click();
  void SpeedButton3Click();
  void SpeedButton7Click();
  void SpeedButton6Click();
  void SpeedButton5Click();
  void SpeedButton14Click();
  void DBLookupComboBox21Click();

 protected:
  bool checkRecord() override;

 private:
  // A choice of a customer or supplier: the key of the list's current row.
  void takeParty(const QString& field, archive::Query& list, const QString& keyField);
};

inline forms::Global<TCassaDettaglio> CassaDettaglio;
