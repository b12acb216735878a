#include "sales/SalesWindows.h"

#include "shell/masterdata/Launcher.h"

namespace sales {

void RegisterWindows() {}

}  // namespace sales
