#pragma once
// The administrator password prompt of the start-up: one box whose
// characters show as "*", no buttons; Enter closes it. A typed apostrophe is
// taken as the acute accent "´", the same character for the password check
// (core/Secrets.h).
//
//   frmPass->Edit1->clear(); frmPass->showModal();
//   bool ok = core::CheckAdminPassword(frmPass->Edit1->text(), stored);

#include "platform/forms/Form.h"

class QLabel;
class QLineEdit;

namespace shell {

class TfrmPass : public forms::Form {
  Q_OBJECT
 public:
  explicit TfrmPass(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;

  // The box's key handler: the apostrophe becomes "´", Enter closes the
  // prompt. True when the key was taken.
  bool Edit1KeyPress(int key);
};

inline forms::Global<TfrmPass> frmPass;

// Shows the prompt modally, empty, and returns the text of its box when it
// closes (by Enter or by the system's close keystroke).
QString AskAdminPassword();

}  // namespace shell
