#include "einvoice/EInvoiceWindows.h"

#include "core/DataModule.h"
#include "einvoice/DocumentExport.h"
#include "einvoice/PaOfficeFinder.h"
#include "einvoice/RejectionCodes.h"
#include "sales/InvoiceEditor.h"
#include "shell/masterdata/Launcher.h"

namespace einvoice {

void ExportInvoice(sales::TForm7& form) {
  ExportDocument(*form_DB->Connessione, DocumentKind::Invoice,
                 EditorOf(form, form.DBEdit4, form.PageControl1, *form_DB->Table3, [&form] { form.SpeedButton1Click(); }));
}

void RegisterWindows() {
  shell::RegisterWindow(QStringLiteral("frmTrovaPA"), [](shell::ShowMode) { ShowPaOfficeFinder(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaErroriFatturazioneElettronica"),
                        [](shell::ShowMode) { ShowRejectionCodes(); });
  sales::InvoiceElectronicExport = [](sales::TForm7& form) { ExportInvoice(form); };
}

}  // namespace einvoice
