#include "partnerexport/PartnerExportWindows.h"

#include "shell/masterdata/Launcher.h"

namespace partnerexport {

void RegisterWindows() {}

}  // namespace partnerexport
