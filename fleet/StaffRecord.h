#pragma once
// The staff record over the current row of TablePersonale: registry data,
// pay, documents, and the tabs of the person's deadlines, costs and
// salaries. Whenever it is shown it points the three tab queries at its own
// person, so an opener need only position TablePersonale; the three tabs
// show their rows only once the person passes the save check. A save with
// the name typed renames the person in its appointments, in the
// transaction of the post.

#include "fleet/FleetRecordForm.h"

class QPushButton;
class QTabWidget;
class QToolButton;

namespace fleet {

// The three tab queries reopened on the rows of one person.
void ShowStaffRows(int staffId);

class TfrmPersonaleDettaglio : public FleetRecordForm {
  Q_OBJECT
 public:
  TfrmPersonaleDettaglio();
  bool nameTyped = false;

  QToolButton* spdStampa = nullptr;
  forms::DbText* DBText1 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit8 = nullptr;
  forms::DbEdit* DBEdit26 = nullptr;
  forms::DbEdit* DBEdit29 = nullptr;
  forms::DbEdit* DBEdit27 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit12 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;
  forms::DbEdit* DBEdit31 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;
  // Tel DBEdit6, Telefono2 DBEdit23, Fax DBEdit4, Cell DBEdit7; Email DBEdit10, Skype DBEdit19.
  PhoneBoxes phones;
  forms::DbEdit* DBEdit9 = nullptr;
  forms::DbEdit* DBEdit11 = nullptr;
  forms::DbEdit* DBEdit30 = nullptr;
  forms::DbEdit* DBEdit13 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  QPushButton* SpeedButton7 = nullptr;
  QPushButton* SpeedButton10 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbCheckBox* DBCheckBox2 = nullptr;
  forms::DbEdit* DBEdit21 = nullptr;
  QPushButton* SpeedButton11 = nullptr;
  QPushButton* SpeedButton12 = nullptr;
  // Dati Economici
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  QPushButton* Button1 = nullptr;
  forms::DbEdit* DBEdit16 = nullptr;
  QPushButton* Button2 = nullptr;
  forms::DbEdit* DBEdit24 = nullptr;
  forms::DbEdit* DBEdit25 = nullptr;
  // Documenti
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QPushButton* SpeedButton4 = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox6 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox7 = nullptr;
  // Scadenze, Costi, Stipendi
  QWidget* frames[3] = {};
  forms::DbGrid* DBGrid2 = nullptr;
  forms::DbGrid* DBGrid4 = nullptr;
  forms::DbGrid* DBGrid1 = nullptr;

  void PageControl1Change(int index);
  void Button1Click();
  void Button2Click();
  void DBLookupComboBox1Click();
  void SpeedButton11Click();
  void SpeedButton12Click();
  void spdStampaClick();

 protected:
  void FormShow() override;
  bool checkRecord() override;
  bool storeRecord() override;
  void dropNewRecord() override;
  void showRows(int id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void declareGeneral(forms::Builder& page);
  void declareEconomic(forms::Builder& page);
  void declareDocuments(forms::Builder& page);
  void declareRowTabs(forms::Pages& pages);
};

inline forms::Global<TfrmPersonaleDettaglio> frmPersonaleDettaglio;

}  // namespace fleet
