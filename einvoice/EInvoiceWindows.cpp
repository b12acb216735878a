#include "einvoice/EInvoiceWindows.h"

#include "einvoice/PaOfficeFinder.h"
#include "einvoice/RejectionCodes.h"
#include "shell/masterdata/Launcher.h"

namespace einvoice {

void RegisterWindows() {
  shell::RegisterWindow(QStringLiteral("frmTrovaPA"), [](shell::ShowMode) { ShowPaOfficeFinder(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaErroriFatturazioneElettronica"),
                        [](shell::ShowMode) { ShowRejectionCodes(); });
}

}  // namespace einvoice
