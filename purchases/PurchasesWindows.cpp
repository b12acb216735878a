#include "purchases/PurchasesWindows.h"

#include "shell/masterdata/Launcher.h"

namespace purchases {

void RegisterWindows() {}

}  // namespace purchases
