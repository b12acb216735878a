#include "purchases/PurchasesWindows.h"

#include "core/ProgramState.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchaseInvoicePick.h"
#include "masterdata/Launcher.h"

namespace purchases {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmGrigliaCarico"), frmGrigliaCarico);
  shell::RegisterForm(QStringLiteral("frmGrigliaNoteCreditoFornitori"), frmGrigliaNoteCreditoFornitori);
  // Opened by name by the callers of other libraries; the cancelled mark is
  // core::PurchaseInvoicePickCancelled, set before the picker shows.
  shell::RegisterWindow(QStringLiteral("frmTrovaFatturaAcquisto"), [](shell::ShowMode) {
    core::PurchaseInvoicePickCancelled = true;
    frmTrovaFatturaAcquisto->showModal();
  });
}

}  // namespace purchases
