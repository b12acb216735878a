#pragma once
// The notice templates (Avvisi): the list frmGrigliaAvvisi and the template
// form frmAvvisi, over the shared query TableAvvisi. The notice wizard's
// first step adds a template through the list's "Aggiungi".

#include "masterdata/MasterList.h"
#include "masterdata/MasterRecord.h"

class QLineEdit;

namespace contacts {

class TfrmAvvisi : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmAvvisi();
  forms::DbEdit* DBEdit2 = nullptr;
  forms::DbMemo* DBMemo1 = nullptr;

 protected:
  void FormShow() override;
};

class TfrmGrigliaAvvisi : public MasterListForm {
  Q_OBJECT
 public:
  TfrmGrigliaAvvisi();
  QLineEdit* Edit1 = nullptr;

  // A click on a column title sorts by it, except on the text.
  void DBGrid1TitleClick(int column);

 protected:
  MasterRecordForm& recordForm() override;
  // The text column shows the first 100 characters.
  void FormActivate() override;
};

inline forms::Global<TfrmAvvisi> frmAvvisi;
inline forms::Global<TfrmGrigliaAvvisi> frmGrigliaAvvisi;

}  // namespace contacts
