#pragma once
// The storage hold form "Giacenze": one row of Giacenze edited in place on
// the shared query TableGiacenze, with its save checks, the reason and kind
// boxes, the day, redelivery and floor-delivery charges, the total and the
// two storage notices. The delivery-run closing runs the day charge
// (Button1Click) without showing the form, with StorageBatchCalculation set.

#include "masterdata/MasterRecord.h"
#include "shipments/TariffRule.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class QPushButton;
class QToolButton;

namespace shipments {

class TfrmModificaGiacenze : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaGiacenze();

  bool& StorageFormChanged = modified;
  bool& StorageFormSaveFailed = saveFailed;
  // The print hand-off after the report number is set (the data module's).
  std::function<void()> PrintHandoff;

  QToolButton* SpeedButton3 = nullptr;  // "Avviso"
  QToolButton* SpeedButton1 = nullptr;  // "O. ritiro"
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit5 = nullptr, *DBEdit4 = nullptr,
                *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit9 = nullptr, *DBEdit12 = nullptr, *DBEdit56 = nullptr,
                *DBEdit8 = nullptr;
  forms::DbLookupComboBox *DBLookupComboBox7 = nullptr, *DBLookupComboBox1 = nullptr;
  QToolButton *SpeedButton4 = nullptr, *SpeedButton2 = nullptr;
  forms::DbCheckBox *DBCheckBox1 = nullptr, *DBCheckBox3 = nullptr, *DBCheckBox2 = nullptr, *DBCheckBox4 = nullptr,
                    *DBCheckBox5 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button4 = nullptr, *btnTotale = nullptr;

  // Day charge, redelivery charge, floor-delivery charge, total.
  void Button1Click();
  void Button2Click();
  void Button4Click();
  void btnTotaleClick();
  void DBLookupComboBox7Click();
  void DBLookupComboBox1Click();
  // Opens the hold's reason; adds a reason for the hold's customer.
  void SpeedButton4Click();
  void SpeedButton2Click();
  // "Avviso" (12) and "O. ritiro" (77).
  void SpeedButton3Click();
  void SpeedButton1Click();

 protected:
  bool checkRecord() override;
  bool storeRecord() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // A billed hold keeps its charges: the user is told which invoice bills them.
  bool keptAsBilled();
  // Inside the post's transaction: a hold an invoice line bills (or ticked
  // "Fatturata") whose charges differ from the stored ones is refused,
  // naming the invoice (forms::Abort).
  void refuseBilledChange();
  // Posts the hold and puts it in edit state again; false when refused
  // (told to the user, the input kept).
  bool postHold();
  void print(int report);
  // The hold's shipment and customer rows (fields in lower case; empty
  // when missing); the shipment with the changes its editor holds.
  QVariantHash shipmentRow(const QString& fields);
  QVariantHash customerRow(const QString& fields);
  // The chargeable weight and the tariff row of the hold's destination;
  // none after "Tariffa non presente !".
  std::optional<std::pair<double, TariffRow>> holdTariff(const QVariantHash& shipment, const QVariantHash& customer);
};

inline forms::Global<TfrmModificaGiacenze> frmModificaGiacenze;

// Adds a storage reason for the customer current in Table7 (defaults of
// "CausaliGiacenze", posted at once) and opens the reason form on it; the
// customer record's "Aggiungi" of its reasons does the same.
void AddStorageReasonForCurrentCustomer();

}  // namespace shipments
