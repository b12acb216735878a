#include "partnerexport/PartnerExportWindows.h"

#include "masterdata/Launcher.h"
#include "partnerexport/ExportWindows.h"

namespace partnerexport {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmEsportaData"), frmEsportaData);
  shell::RegisterForm(QStringLiteral("frmEsportaSpedizioni"), frmEsportaSpedizioni);
}

}  // namespace partnerexport
