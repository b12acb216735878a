#pragma once
// The partner import window frmImportaTracciati: one button per partner firm
// (the shared partner panel, placed by the flow layout below), the UTF-8
// check box and the progress bar. A partner's button asks for its file and
// runs its layout on the import pipeline; a partner whose layout is not
// built yet opens the "not yet available" window. It stays open beside the
// main window and is left with "Indietro".

#include "platform/forms/Builder.h"

#include <QRect>
#include <vector>

class QCheckBox;
class QProgressBar;
class QToolButton;

namespace shell {
class PartnerButtons;
}

namespace partnerimport {

// A partner button's width from its caption: 100 pixels, and 50 more past
// 20, past 30 and past 40 characters.
int PartnerButtonWidth(const QString& caption);

struct FlowButton {
  QString caption;
  bool visible = false;
  int height = 110;
};

// The places of the buttons in number order, from left 10 and top 80 in a
// window of that outer width: a button that would pass the width starts a
// new row. A hidden button takes no place (an empty rectangle).
std::vector<QRect> FlowPartnerButtons(int windowWidth, const std::vector<FlowButton>& buttons);

class TfrmImportaTracciati : public forms::Form {
  Q_OBJECT
 public:
  TfrmImportaTracciati();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  shell::PartnerButtons* Partners = nullptr;
  QCheckBox* chkCodificaUtf = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  // The click of btnCliente<button>.
  void btnClienteClick(int button);
  // The buttons placed again for the window's width.
  void placeButtons();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

inline forms::Global<TfrmImportaTracciati> frmImportaTracciati;

}  // namespace partnerimport
