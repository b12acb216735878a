#pragma once
// The address list frmIndirizziEmail: the e-mail addresses of the rows
// selected in a list, one a line followed by ", ", to copy to the clipboard
// ("Copia", "Copia Tutto") instead of mailing from the program.

#include "platform/forms/Builder.h"

#include <QStringList>

class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace contacts {

class TfrmIndirizziEmail : public forms::Form {
  Q_OBJECT
 public:
  TfrmIndirizziEmail();

  QToolButton* spdIndietro = nullptr;
  QToolButton* spdHelp = nullptr;
  QPlainTextEdit* RichEdit1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  void Copia1Click();       // the selected text to the clipboard
  void CopiaTutto1Click();  // all the text selected and copied
};

inline forms::Global<TfrmIndirizziEmail> frmIndirizziEmail;

// "Copia Email" of the customer, supplier and staff lists: the address of
// each row selected in the grid, one entry per row (empty ones included).
// No row: "Attenzione devi selezionare i contatti da copiare le email";
// else the list of the non-empty addresses shown modally.
void CopyEmailsOfSelectedContacts(const QStringList& addressesOfSelectedRows);

}  // namespace contacts
