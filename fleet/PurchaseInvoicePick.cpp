/*
 * Loads the purchase invoices into a shared query, shows the picker as a modal window and learns
 * the outcome from a shared flag.
 */
#include "fleet/PurchaseInvoicePick.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "masterdata/Launcher.h"

namespace fleet {

bool PickPurchaseInvoice() {
  archive::Query& invoices = *form_DB->TableCercaFattureAcquisto;
  invoices.close();
  invoices.setFilter(QString());
  invoices.setSql(
      QStringLiteral("SELECT ID, DataRegistrazione, ProgressivoCarico, Data, NumeroCarico, Fornitore FROM fattura "
                     "WHERE Carico = true AND FattNota = false ORDER BY DataRegistrazione DESC, ProgressivoCarico"));
  invoices.open();
  // Cancelled is the starting answer, so closing the picker without clearing the flag counts as no
  // choice.
  core::PurchaseInvoicePickCancelled = true;
  shell::OpenWindow(shell::window::frmTrovaFatturaAcquisto, shell::ShowMode::Modal);
  return !core::PurchaseInvoicePickCancelled && !invoices.isEmpty();
}

}  // namespace fleet
