#pragma once
// The file form "Files": one row of SpedizioniFiles edited in place on the
// shared query TableSpedizioniFiles; "Trova" records a document's path,
// name, extension and size, "Apri" opens it as a document.

#include "masterdata/MasterRecord.h"

class QPushButton;
class QToolButton;

namespace shipments {

class TfrmFilesDettaglio : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmFilesDettaglio();

  bool& FileFormChanged = modified;
  bool& FileFormSaveFailed = saveFailed;

  forms::DbLookupComboBox* DBLookupComboBox2 = nullptr;
  QToolButton *SpeedButton2 = nullptr, *SpeedButton1 = nullptr;
  forms::DbEdit *DBEdit2 = nullptr, *DBEdit5 = nullptr, *DBEdit1 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr,
                *DBEdit6 = nullptr;
  QPushButton *ButtonGetPict = nullptr, *Button1 = nullptr;

  // "Trova" and "Apri".
  void ButtonGetPictClick();
  void Button1Click();
  // The category: picked, added, opened.
  void DBLookupComboBox2Click();
  void SpeedButton2Click();
  void SpeedButton1Click();
};

inline forms::Global<TfrmFilesDettaglio> frmFilesDettaglio;

}  // namespace shipments
