#pragma once
// The returns-run editor "Distinte Resi": the header of the current row of
// the shared TableDistinteResiTestata edited in place with its driver and
// totals, and the run's shipments (TableSpedizioni, loaded by the customer
// record) added by search or by code, removed, filtered and opened; the
// run's sheet printed. Only the customer record opens it.

#include "masterdata/MasterRecord.h"

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace runs {

class TfrmModificaDistintaResi : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaDistintaResi();

  bool& ReturnsRunFormChanged = modified;
  // The print hand-off after the report number is set (the data module's).
  std::function<void()> PrintHandoff;

  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
                *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QToolButton *SpeedButton5 = nullptr, *SpeedButton1 = nullptr;
  QToolButton *SpeedButton13 = nullptr, *SpeedButton14 = nullptr, *SpeedButton15 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QPushButton* btnTotali = nullptr;
  forms::DbGrid* DBGrid3 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  void spdStampaClick();
  void PageControl1Change(int page);
  void btnTotaliClick();
  void SpeedButton14Click();
  void Edit1KeyDown();
  void SpeedButton13Click();
  void SpeedButton15Click();
  void Edit2Change();
  void DBLookupComboBox1Click();
  void SpeedButton1Click();

 protected:
  bool checkRecord() override;
  // The run stored with the totals of its rows as the archive holds them
  // then, when this window worked them out; a new run's first save stores
  // it, coded by its key when no code was typed (StoreNewRunCodedByKey).
  bool storeRecord() override;
  // "Annulla": the customer record's returns-run delete, without its
  // question.
  void dropNewRecord() override;

 private:
  void declareGeneral(forms::Builder page);
  void declareShipments(forms::Builder page);
  int runId() const;
  void rowsChanged();
};

inline forms::Global<TfrmModificaDistintaResi> frmModificaDistintaResi;

}  // namespace runs
