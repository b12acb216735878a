#pragma once
// The refuelling form (TableVettureCarburante) with its two calculators, and
// the tank choice of a new refuelling while tanks are in use.

#include <functional>
#include <optional>

#include "masterdata/MasterRecord.h"

class QPushButton;
class QToolButton;

namespace fleet {

class TfrmVettureCarburante : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmVettureCarburante();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox5 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  QPushButton* Button2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  QPushButton* Button1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  forms::DbText* DBText1 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;

  // Litres from the amount at the vehicle's fuel price.
  void Button2Click();
  // Amount from the litres.
  void Button1Click();
  void SpeedButton1Click();
  void SpeedButton5Click();
  void SpeedButton2Click();
  void SpeedButton3Click();

 protected:
  void FormShow() override;
  // The refuelling and its tank's stock, together.
  bool storeRecord() override;

 private:
  // The vehicle's fuel price (never 0), or the message that there is none.
  std::optional<double> price();
  // One calculator: the input box must not be empty; the result field takes
  // result(input, price).
  void calculate(forms::DbEdit* input, const QString& missing, const QString& inputField, const QString& resultField,
                 const std::function<double(double value, double price)>& result);
};

class TfrmSceltaCisterna : public forms::Form {
  Q_OBJECT
 public:
  TfrmSceltaCisterna();
  // The tanks offered as the archive holds them when the choice opens.
  void FormShow() override;
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton4 = nullptr;
  QToolButton* spdAvanti = nullptr;

  void DBLookupComboBox1Click();
  void DBLookupComboBox1Cleared();
  void SpeedButton2Click();
  void SpeedButton4Click();
};

inline forms::Global<TfrmVettureCarburante> frmVettureCarburante;
inline forms::Global<TfrmSceltaCisterna> frmSceltaCisterna;

}  // namespace fleet
