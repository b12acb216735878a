#pragma once
// The vehicle record over the current row of TableVetture: the tab
// "Generale" with the vehicle's data and totals, and the tabs of its
// deadlines, fuel cards, costs and refuellings. Whenever it is shown it
// points the four tab queries at its own vehicle, so an opener need only
// position TableVetture. The other tabs show their rows only once the
// vehicle passes its save check.

#include "fleet/FleetRecordForm.h"

class QPushButton;
class QTabWidget;
class QToolButton;

namespace fleet {

// The four tab queries reopened on the rows of one vehicle.
void ShowVehicleRows(int vehicleId);

class TfrmVettureDettaglio : public FleetRecordForm {
  Q_OBJECT
 public:
  TfrmVettureDettaglio();

  QToolButton* spdStampa = nullptr;
  // Generale
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  QPushButton* SpeedButton7 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;
  QPushButton* SpeedButton12 = nullptr;
  QPushButton* SpeedButton13 = nullptr;
  forms::DbEdit* DBEdit16 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  QPushButton* SpeedButton10 = nullptr;
  QPushButton* SpeedButton11 = nullptr;
  forms::DbEdit* DBEdit17 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;
  QPushButton* SpeedButton20 = nullptr;
  QPushButton* SpeedButton22 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit21 = nullptr;
  QPushButton* SpeedButton25 = nullptr;
  QPushButton* SpeedButton26 = nullptr;
  forms::DbText* DBText1 = nullptr;
  forms::DbText* DBText2 = nullptr;
  QPushButton* btnTotali = nullptr;
  // The contents of the four other tabs, shown once the vehicle passes its
  // save check.
  QWidget* frames[4] = {};
  // Scadenze, Schede, Costi, Carburante
  forms::DbGrid* DBGrid2 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;
  forms::DbGrid* DBGrid4 = nullptr;
  forms::DbGrid* DBGrid3 = nullptr;

  void DBEdit1Exit();
  void PageControl1Change(int index);
  void btnTotaliClick();
  // The vehicle's row read again after a change of its costs, which stores
  // its totals (unless the row holds the user's pending change).
  void showStoredTotals();
  void spdStampaClick();
  void DBLookupComboBox2Click();
  void DBLookupComboBox3Click();
  void SpeedButton25Click();
  void SpeedButton26Click();

  // Deadlines: add, modify, delete, print.
  void spdInserisciDettClick();
  void spdAvantiDettClick();
  void spdEliminaDettClick();
  void SpeedButton1Click();
  // Fuel cards.
  void SpeedButton4Click();
  void SpeedButton6Click();
  void SpeedButton2Click();
  void SpeedButton5Click();
  // Costs.
  void SpeedButton19Click();
  void SpeedButton21Click();
  void SpeedButton18Click();
  void SpeedButton23Click();
  // Refuellings.
  void SpeedButton15Click();
  void SpeedButton17Click();
  void SpeedButton14Click();
  void SpeedButton24Click();

 protected:
  void FormShow() override;
  bool checkRecord() override;
  void dropNewRecord() override;
  void showRows(int id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void declareGeneral(forms::Builder& page);
  void declareRowTabs(forms::Pages& pages);
};

inline forms::Global<TfrmVettureDettaglio> frmVettureDettaglio;

}  // namespace fleet
