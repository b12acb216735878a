#include "contacts/ContactsWindows.h"

#include "shell/masterdata/Launcher.h"

namespace contacts {

void RegisterWindows() {}

}  // namespace contacts
