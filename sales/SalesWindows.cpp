#include "sales/SalesWindows.h"

#include "sales/BillingWindows.h"
#include "sales/CreditNoteList.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "sales/PaymentTerms.h"
#include "sales/QuoteWindows.h"
#include "sales/SeriesEditor.h"
#include "sales/VoucherWindows.h"
#include "masterdata/Launcher.h"

namespace sales {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmModPagam"), frmModPagam);
  // The customer, supplier and document forms: the record of the term they
  // positioned TableModPaga on, and the list's "Aggiungi".
  shell::RegisterWindow(QStringLiteral("frmModPagamDett"), [](shell::ShowMode) { frmModPagamDett->showForEdit(); });
  shell::RegisterWindow(QStringLiteral("TfrmModPagam::spdInserisciClick"),
                        [](shell::ShowMode) { frmModPagam->spdInserisciClick(); });
  shell::RegisterForm(QStringLiteral("frmSerieFatturazione"), frmSerieFatturazione);
  shell::RegisterWindow(QStringLiteral("frmGrigliaFatture"), [](shell::ShowMode) { ShowInvoiceList(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaNoteCredito"), [](shell::ShowMode) { ShowCreditNoteList(); });
  shell::RegisterWindowTitle(kElectronicExportWindow, QStringLiteral("Esporta fattura elettronica"));
  shell::RegisterWindowTitle(QStringLiteral("frmScadenziarioDettaglio"), QStringLiteral("Scadenza"));
  shell::RegisterForm(QStringLiteral("frmImportaBorderauPerData"), frmImportaBorderauPerData);
  shell::RegisterWindow(QStringLiteral("frmGrigliaPreventivi"), [](shell::ShowMode) { ShowQuoteList(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaBuoni"), [](shell::ShowMode) { ShowVoucherList(); });
}

}  // namespace sales
