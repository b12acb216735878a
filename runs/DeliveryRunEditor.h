#pragma once
// The delivery-run editor "Distinta di Uscita" on the current row of
// TableDistinteUscita, with the run's shipments in TableSpedizioni (the row
// view that the run list loads), and the row-number dialog.

#include "masterdata/MasterRecord.h"

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace runs {

class TfrmModificaDistinteUscita : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaDistinteUscita();

  // The print hand-off after the report number is set (the data module's).
  std::function<void()> PrintHandoff;

  QToolButton* spdStampa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  forms::DbEdit *DBEdit1 = nullptr, *DBEdit8 = nullptr, *DBEdit2 = nullptr, *DBEdit7 = nullptr, *DBEdit5 = nullptr,
                *DBEdit6 = nullptr, *DBEdit3 = nullptr, *DBEdit20 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;
  forms::DbLookupComboBox *DBLookupComboBox5 = nullptr, *DBLookupComboBox1 = nullptr, *DBLookupComboBox2 = nullptr,
                          *DBLookupComboBox3 = nullptr;
  QToolButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton5 = nullptr, *SpeedButton1 = nullptr,
              *SpeedButton2 = nullptr, *SpeedButton4 = nullptr;
  forms::DbText *DBText1 = nullptr, *DBText2 = nullptr, *DBText3 = nullptr, *DBText4 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *btnTotali = nullptr;
  forms::DbGrid* DBGrid3 = nullptr;
  QToolButton *SpeedButton13 = nullptr, *SpeedButton14 = nullptr, *btnGeorganizza = nullptr, *SpeedButton15 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  void spdStampaClick();
  // The checked save, then the closing of the run's shipments.
  void Button1Click();
  void btnTotaliClick();
  void PageControl1Change();
  void SpeedButton14Click();
  void Edit1Enter();
  void DBLookupComboBox3Click();
  void DBLookupComboBox1Click();
  void SpeedButton13Click();
  void Edit2Change();
  void CambiaNumeroRiga1Click();
  void SpeedButton15Click();
  void btnGeorganizzaClick();

  int runId() const;

 protected:
  bool checkRecord() override;
  // The run stored, refused when it would take a settled run out of its
  // owner-driver's settlement. A new run's first save stores it (coded by
  // its own key when no code was typed, in the save's transaction) and
  // reads it back as stored.
  bool storeRecord() override;
  void dropNewRecord() override;

 private:
  void declareGeneral(forms::Builder& page);
  void declareShipments(forms::Builder& page);
  void rowsChanged();
};

class TfrmCambiaNumeroRiga : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmCambiaNumeroRiga();
  QLineEdit* txtNumeroRiga = nullptr;
  // The run row whose number the dialog changes.
  int RowId = 0;

 protected:
  bool storeRecord() override;
};

inline forms::Global<TfrmModificaDistinteUscita> frmModificaDistinteUscita;
inline forms::Global<TfrmCambiaNumeroRiga> frmCambiaNumeroRiga;

}  // namespace runs
