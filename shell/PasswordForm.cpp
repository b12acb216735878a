#include "shell/PasswordForm.h"

#include "platform/forms/Behaviour.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shell {

TfrmPass::TfrmPass(QWidget* parent) : forms::Form(parent) {
  setObjectName(QStringLiteral("frmPass"));
  setCaption(QStringLiteral("Password"));
  setSystemButtons(false);
  setPlacement(Placement::Centred);
  resize(324, 75);

  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Inserisci la Password"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  layout->addWidget(Label1);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setEchoMode(QLineEdit::Password);
  layout->addWidget(Edit1);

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
  frmPass->Edit1->clear();
  frmPass->showModal();
  return frmPass->Edit1->text();
}

}  // namespace shell
