#include "partnerexport/PartnerExportWindows.h"

#include "masterdata/Launcher.h"

namespace partnerexport {

void RegisterWindows() {}

}  // namespace partnerexport
