#include "sales/SalesWindows.h"

#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "sales/PaymentTerms.h"
#include "sales/SeriesEditor.h"
#include "shell/masterdata/Launcher.h"

namespace sales {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmModPagam"), frmModPagam);
  shell::RegisterForm(QStringLiteral("frmSerieFatturazione"), frmSerieFatturazione);
  shell::RegisterWindow(QStringLiteral("frmGrigliaFatture"), [](shell::ShowMode) { ShowInvoiceList(); });
  shell::RegisterWindowTitle(kElectronicExportWindow, QStringLiteral("Esporta fattura elettronica"));
  shell::RegisterWindowTitle(QStringLiteral("frmScadenziarioDettaglio"), QStringLiteral("Scadenza"));
  shell::RegisterWindowTitle(QStringLiteral("frmPrimaNotaDettaglio"), QStringLiteral("Prima nota"));
}

}  // namespace sales
