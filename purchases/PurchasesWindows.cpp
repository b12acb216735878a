#include "purchases/PurchasesWindows.h"

#include "core/ProgramState.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchaseInvoicePick.h"
#include "masterdata/Launcher.h"

namespace purchases {

void RegisterWindows() {
  shell::RegisterForm(shell::window::frmGrigliaCarico, frmGrigliaCarico);
  // The editor on the current row of TableMovimentiCaricoTestata.
  shell::RegisterWindow(shell::window::frmCarico, [](shell::ShowMode) { frmCarico->showInvoice(); });
  shell::RegisterForm(shell::window::frmGrigliaNoteCreditoFornitori, frmGrigliaNoteCreditoFornitori);
  // Opened by name by the callers of other libraries; the cancelled mark is
  // core::PurchaseInvoicePickCancelled, set before the picker shows.
  shell::RegisterWindow(shell::window::frmTrovaFatturaAcquisto, [](shell::ShowMode) {
    core::PurchaseInvoicePickCancelled = true;
    frmTrovaFatturaAcquisto->showModal();
  });
}

}  // namespace purchases
