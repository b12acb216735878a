#include "partnerimport/PartnerImportWindows.h"

#include "shell/masterdata/Launcher.h"

namespace partnerimport {

void RegisterWindows() {}

}  // namespace partnerimport
