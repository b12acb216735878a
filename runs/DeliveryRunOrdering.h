#pragma once
// The stop ordering window "GeOrganizza": the start town (the option
// ComuneGeorganizza_id) and the button that renumbers the stops of the run
// current in TableDistinteUscita by their distance from it.

#include "platform/forms/Form.h"

class QToolButton;

namespace forms {
class DbLookupComboBox;
}

namespace runs {

class TfrmGeorganizza : public forms::Form {
  Q_OBJECT
 public:
  TfrmGeorganizza();
  forms::DbLookupComboBox* DBLookupComboBox1 = nullptr;
  QToolButton *spdIndietro = nullptr, *SpeedButton2 = nullptr;

  void SpeedButton2Click();
  void spdIndietroClick();

 protected:
  void FormShow() override;
};

inline forms::Global<TfrmGeorganizza> frmGeorganizza;

}  // namespace runs
