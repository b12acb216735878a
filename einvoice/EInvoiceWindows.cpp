#include "einvoice/EInvoiceWindows.h"

#include "shell/masterdata/Launcher.h"

namespace einvoice {

void RegisterWindows() {}

}  // namespace einvoice
