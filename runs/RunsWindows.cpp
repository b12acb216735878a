#include "runs/RunsWindows.h"

#include "shell/masterdata/Launcher.h"

namespace runs {

void RegisterWindows() {}

}  // namespace runs
