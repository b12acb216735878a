#include "partnerimport/PartnerImportWindows.h"

#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportWindow.h"
#include "masterdata/Launcher.h"
#include "masterdata/PartnerButtons.h"

namespace partnerimport {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmImportaTracciati"), frmImportaTracciati);
  // The partners whose layout is not built yet: their button opens the
  // "not yet available" window under this title.
  for (const shell::PartnerSlot& p : shell::PartnerSlots())
    if (LayoutOfButton(p.button) == nullptr)
      shell::RegisterWindowTitle(PendingImportName(p.button),
                                 QStringLiteral("Importazione ") + QString::fromUtf16(p.key));
}

}  // namespace partnerimport
