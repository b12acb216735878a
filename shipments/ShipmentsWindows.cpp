#include "shipments/ShipmentsWindows.h"

#include "shell/masterdata/Launcher.h"

namespace shipments {

void RegisterWindows() {}

}  // namespace shipments
