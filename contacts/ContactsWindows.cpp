#include "contacts/ContactsWindows.h"

#include "contacts/CustomerRecord.h"
#include "shell/masterdata/Launcher.h"

namespace contacts {

void RegisterWindows() { shell::RegisterForm(QStringLiteral("frmClientiDett"), frmClientiDett); }

}  // namespace contacts
