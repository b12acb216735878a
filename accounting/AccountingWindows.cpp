#include "accounting/AccountingWindows.h"

#include "shell/masterdata/Launcher.h"

namespace accounting {

void RegisterWindows() {}

}  // namespace accounting
