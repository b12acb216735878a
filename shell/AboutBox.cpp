/*
 * Builds a small window in its constructor, in the order tool bar, picture, title, status bar, and
 * wires its two buttons to methods that open the help and close the window.
 */
#include "shell/AboutBox.h"

#include "platform/forms/Builder.h"
#include "masterdata/Launcher.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace shell {

TfrmRealizzazione::TfrmRealizzazione(QWidget* parent) : forms::Form(parent) {
  setObjectName("frmRealizzazione");
  setCaption("Realizzazione");
  setHelpContext(kAboutBoxHelpContext);
  setPlacement(Placement::Centred);
  setSystemButtons(false);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto", "Aiuto", LauncherIcon("?", QColor(0x2e, 0x6d, 0xb4), 24));
  spdIndietro = bar.button("spdIndietro", "Indietro", "Indietro", style()->standardIcon(QStyle::SP_ArrowBack));

  Image1 = ui.label("Image1", QString());
  // The label carries no text and serves only as the frame of a 96 by 96 picture.
  Image1->setPixmap(LauncherIcon(u"V"_s, QColor(0x2e, 0x5c, 0x8a), 96).pixmap(96, 96));
  Image1->setAlignment(Qt::AlignCenter);
  Label1 = ui.label("Label1", "Programma Velmora - Spedizioni");
  QFont bold = Label1->font();
  bold.setBold(true);
  // Enlarged from the size the label already has, so the title follows the default font: 9 points
  // become 13.
  bold.setPointSize(bold.pointSize() + 4);
  Label1->setFont(bold);
  Label1->setAlignment(Qt::AlignCenter);
  ui.stretch();
  StatusBar1 = ui.statusBar();

  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  resize(380, 260);
}

// Goes the way of the F1 key, so button and key lead to the same help.
void TfrmRealizzazione::spdHelpClick() { forms::pressF1(this); }

void TfrmRealizzazione::spdIndietroClick() { close(); }

}  // namespace shell
