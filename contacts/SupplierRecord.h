#pragma once
// The supplier record frmFornitDett: the current row of the shared supplier
// query Table9 edited in place on two pages. Opened by the supplier list
// and, on a document's supplier, through ShowSupplierRecord by Id.

#include "masterdata/MasterRecord.h"

class QPushButton;
class QTabWidget;
class QToolButton;

class TfrmFornitDett : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmFornitDett();

  // `modified` is the supplier form's changed flag and `saveFailed` its
  // save-failed flag; this one is set by typing in the name box: the next
  // successful save copies the name into the supplier's documents.
  bool nameEdited = false;

  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit10 = nullptr;
  forms::DbEdit* DBEdit11 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton9 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QToolButton* SpeedButton23 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QPushButton* btnAssegnoFornitori = nullptr;

  // "Indietro": the save when something changed; closes unless it failed.
  void spdIndietroClick();
  // Annullato written, the name required, then the post and the name
  // copied into the documents, in one step.
  void spdSalvaClick();
  // "Stampa": the privacy sheet of the stored supplier (59).
  void spdStampaClick();
  void DBEdit10Exit();
  void DBEdit11Exit();
  void DBLookupComboBox1Click();
  void SpeedButton23Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton2Click();
  void SpeedButton9Click();
  void SpeedButton8Click();
  void btnAssegnoFornitoriClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void declareGenerale(forms::Builder page);
  void declareDatiEconomici(forms::Builder page);
  void wireHandlers();
  int supplierId() const;
};

inline forms::Global<TfrmFornitDett> frmFornitDett;

// Opens the supplier record on the supplier of that Id (Table9's filter
// emptied when it hides it), first page; false, with nothing shown, when
// there is no such supplier.
bool ShowSupplierRecord(int supplierId);
