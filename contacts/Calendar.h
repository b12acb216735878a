#pragma once
// The appointments calendar: the list frmGrigliaCalendario over the shared
// query TableCalendario, with text, day and period filters and the
// iCalendar export, and the entry form frmCalendario on its current row.

#include "contacts/CalendarLogic.h"
#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace contacts {

class TfrmCalendario : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmCalendario();

  forms::DbEdit* DBEdit1 = nullptr;  // Data
  forms::DbEdit* DBEdit2 = nullptr;  // DataAvviso
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;  // customer
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton34 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox3 = nullptr;  // staff
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;  // type
  QToolButton* SpeedButton7 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;  // Note
  forms::DbCheckBox* DBCheckBox1 = nullptr;

  // The customer (or staff member) of the current row of the lookup's list
  // copied into the entry.
  void DBLookupComboBox2Click();
  void DBLookupComboBox3Click();
  void SpeedButton2Click();   // a new customer
  void SpeedButton34Click();  // a customer picked in the customer list
  void SpeedButton4Click();   // the entry's customer record
  void SpeedButton5Click();   // a new staff member
  void SpeedButton6Click();   // the entry's staff record
  void SpeedButton7Click();   // a new entry type
  void SpeedButton8Click();   // the entry's type

 protected:
  void FormShow() override;
  // The date is required; a reminder date later than the appointment is
  // refused before anything is posted.
  bool checkRecord() override;

 private:
  void takeCustomer();
};

class TfrmGrigliaCalendario : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaCalendario();

  QToolButton* SpeedButton5 = nullptr;  // "Esporta Calendario"
  QLineEdit* Edit1 = nullptr;  // Personale
  QLineEdit* Edit3 = nullptr;  // Tipologia
  QLineEdit* Edit4 = nullptr;  // Cliente
  QLineEdit* Edit5 = nullptr;  // Note
  forms::MonthCalendar* MonthCalendar1 = nullptr;
  forms::MaskEdit* maskDaData = nullptr;
  forms::MaskEdit* maskAData = nullptr;
  QPushButton* BitBtn2 = nullptr;  // "cerca"
  QPushButton* BitBtn3 = nullptr;  // "reset"

  // "Aggiungi": a new entry on the day shown, posted only by its save.
  void spdInserisciClick() override;
  // "Avanti": the entry form on the current row, then the list re-run.
  void spdAvantiClick() override;
  void BitBtn2Click();
  void BitBtn3Click();
  void MonthCalendar1Click();
  void SpeedButton5Click();

  CalendarFilterBoxes filterBoxes() const;

 protected:
  MasterRecordForm& recordForm() override;

 private:
  std::optional<QDate> clickedDay_;
};

inline forms::Global<TfrmCalendario> frmCalendario;
inline forms::Global<TfrmGrigliaCalendario> frmGrigliaCalendario;

}  // namespace contacts
