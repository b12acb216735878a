#pragma once
// The payment form "Contrassegni": one row of Pagamenti edited in place on
// the shared query TableSpedizioniPagamenti, with its save checks, the
// commission from the customer's terms, the card print and the payment's
// document.

#include "masterdata/MasterRecord.h"

#include <functional>

class QPushButton;
class QToolButton;

namespace shipments {

class TfrmModificaSpedizioniPagamenti : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaSpedizioniPagamenti();

  bool& PaymentFormChanged = modified;
  bool& PaymentFormSaveFailed = saveFailed;
  std::function<void()> PrintHandoff;

  QToolButton* SpeedButton16 = nullptr;  // "Stampa"
  forms::DbEdit *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit1 = nullptr, *DBEdit8 = nullptr, *DBEdit4 = nullptr,
                *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit9 = nullptr, *DBEdit5 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox7 = nullptr;
  forms::DbText* DBText1 = nullptr;
  forms::DbCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr, *DBCheckBox3 = nullptr;
  QPushButton *Button1 = nullptr, *Button7 = nullptr;
  QToolButton* SpeedButton15 = nullptr;

  // "Calcola": the commission.
  void Button1Click();
  // "Stampa": the card, 87 for cash, 86 otherwise.
  void SpeedButton16Click();
  void DBLookupComboBox7Click();
  void SpeedButton15Click();
  void Button7Click();

 protected:
  // A payment that a remittance holds keeps its "Rimessa" tick: the box is
  // read only, and the remittance shows in "Rimessa".
  void FormShow() override;
  bool checkRecord() override;
  // The payment, and the total of the remittance that holds it, in one
  // transaction.
  bool storeRecord() override;

 private:
  int remittance() const;
};

inline forms::Global<TfrmModificaSpedizioniPagamenti> frmModificaSpedizioniPagamenti;

// The card of a payment by its type code: 87 for cash ("C"), 86 otherwise.
int PaymentCardReport(const QString& typeCode);

}  // namespace shipments
