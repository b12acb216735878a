/*
 * Three forms on the common base MasterRecordForm, differing in their boxes and in the hooks they
 * override. Each one sets its first focus in FormShow; only the salary form also steps in before a
 * post. The tabs of the staff record use the global instances to add and open rows.
 */
#pragma once
// The record forms of a person's rows: a deadline (TablePersonaleScadenze,
// also opened by the start-up reminder), a cost (TablePersonaleCosti) and a
// monthly salary (TablePersonaleStipendi, whose total every save computes).

#include "masterdata/MasterRecord.h"

class QComboBox;
class QPushButton;

namespace fleet {

class TfrmPersonaleScadenze : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmPersonaleScadenze();
  // Holds the description of the type itself, while the cost form's lookup holds an id.
  forms::DbLookupComboBox* DBLookupComboBox4 = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;

 protected:
  void FormShow() override;
};

class TfrmPersonaleCosti : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmPersonaleCosti();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QPushButton* SpeedButton8 = nullptr;
  QPushButton* SpeedButton9 = nullptr;

  // Keeps the type's text in the row in step with the chosen id.
  void DBLookupComboBox2Click();

 protected:
  void FormShow() override;
};

class TfrmPersonaleStipendi : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmPersonaleStipendi();
  forms::DbEdit* DBEdit4 = nullptr;
  // A plain Qt combo without a field of its own; the form loads and stores the month.
  QComboBox* DBComboBox1 = nullptr;
  forms::DbEdit* DBEdit5 = nullptr;
  forms::DbEdit* DBEdit6 = nullptr;
  forms::DbEdit* DBEdit7 = nullptr;
  forms::DbEdit* DBEdit8 = nullptr;
  forms::DbEdit* DBEdit9 = nullptr;
  forms::DbEdit* DBEdit10 = nullptr;
  forms::DbMemo* DBMemo1 = nullptr;
  forms::DbMemo* DBMemo2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  forms::DbText* DBText1 = nullptr;
  QPushButton* Button1 = nullptr;

  // "Calcola": the total.
  void Button1Click();

 protected:
  void FormShow() override;
  // Also called by Button1Click, so it must work on a row that is not being posted.
  void beforePost(archive::Query& query) override;
};

inline forms::Global<TfrmPersonaleScadenze> frmPersonaleScadenze;
inline forms::Global<TfrmPersonaleCosti> frmPersonaleCosti;
inline forms::Global<TfrmPersonaleStipendi> frmPersonaleStipendi;

}  // namespace fleet
