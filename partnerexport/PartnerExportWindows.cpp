/*
 * Registers the two partner export windows with the shell, each under its own window identifier.
 */
#include "partnerexport/PartnerExportWindows.h"

#include "masterdata/Launcher.h"
#include "partnerexport/ExportWindows.h"

namespace partnerexport {

void RegisterWindows() {
  shell::RegisterForm(shell::window::frmEsportaData, frmEsportaData);
  shell::RegisterForm(shell::window::frmEsportaSpedizioni, frmEsportaSpedizioni);
}

}  // namespace partnerexport
