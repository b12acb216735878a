/*
 * Registers the import window with the shell under its window key, the one link between the two
 * here.
 */
#include "partnerimport/PartnerImportWindows.h"

#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportWindow.h"
#include "masterdata/Launcher.h"
#include "masterdata/PartnerButtons.h"

namespace partnerimport {

void RegisterWindows() {
  shell::RegisterForm(shell::window::frmImportaTracciati, frmImportaTracciati);
}

}  // namespace partnerimport
