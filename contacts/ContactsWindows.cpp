#include "contacts/ContactsWindows.h"

#include "contacts/EmailAddresses.h"
#include "contacts/EmailForm.h"
#include "shell/masterdata/Launcher.h"

namespace contacts {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmEmail"), frmEmail);
  shell::RegisterForm(QStringLiteral("frmIndirizziEmail"), frmIndirizziEmail);
}

}  // namespace contacts
