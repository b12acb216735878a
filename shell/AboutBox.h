#pragma once
// The about box "Realizzazione": the program's name, a picture, "Aiuto" and
// "Indietro"; no buttons on its title bar.

#include "platform/forms/Form.h"

class QLabel;
class QToolButton;

namespace forms {
class StatusBar;
}

namespace shell {

inline constexpr int kAboutBoxHelpContext = 200;

class TfrmRealizzazione : public forms::Form {
  Q_OBJECT
 public:
  explicit TfrmRealizzazione(QWidget* parent = nullptr);

  void spdHelpClick();
  void spdIndietroClick();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  forms::StatusBar* StatusBar1 = nullptr;
};

}  // namespace shell

using shell::TfrmRealizzazione;
inline forms::Global<TfrmRealizzazione> frmRealizzazione;
