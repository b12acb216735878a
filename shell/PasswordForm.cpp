/*
 * Builds the modal password box and sends its key presses through one handler, which edits the
 * text or closes the form. AskAdminPassword runs the shared frmPass instance and reads its box
 * after closing.
 */
#include "shell/PasswordForm.h"

#include "platform/forms/Builder.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace shell {

TfrmPass::TfrmPass(QWidget* parent) : forms::Form(parent) {
  setObjectName("frmPass");
  setCaption("Password");
  setSystemButtons(false);
  setPlacement(Placement::Centred);
  resize(324, 75);

  forms::Builder ui(this);
  Label1 = ui.label("Label1", "Inserisci la Password");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Edit1 = ui.lineEdit("Edit1", {});
  Edit1->setEchoMode(QLineEdit::Password);

  forms::setKeyNavigation(Edit1, false);
  forms::onKeyDown(Edit1, [this](int key, Qt::KeyboardModifiers) { return Edit1KeyPress(key); });
}

bool TfrmPass::Edit1KeyPress(int key) {
  if (key == Qt::Key_Apostrophe) {
    Edit1->insert(QString(QChar(0x00B4)));
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    close();
    return true;
  }
  return false;
}

QString AskAdminPassword() {
  // The instance is reused, so text from an earlier prompt would otherwise still be there.
  frmPass->Edit1->clear();
  frmPass->showModal();
  return frmPass->Edit1->text();
}

}  // namespace shell
