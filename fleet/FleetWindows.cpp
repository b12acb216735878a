#include "fleet/FleetWindows.h"

#include "shell/masterdata/Launcher.h"

namespace fleet {

void RegisterWindows() {}

}  // namespace fleet
