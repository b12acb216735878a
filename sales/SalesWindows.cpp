/*
 * Ties the shell's window identifiers to the sales forms and lists, so that a window can be opened
 * by its identifier. RegisterForm is given a form as it is, RegisterWindow a function to run, for
 * windows that need a particular call to open. Those functions ignore the ShowMode they receive.
 */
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
  shell::RegisterForm(shell::window::frmModPagam, frmModPagam);
  // The customer, supplier and document forms: the record of the term they
  // positioned TableModPaga on, and the list's "Aggiungi".
  shell::RegisterWindow(shell::window::frmModPagamDett, [](shell::ShowMode) { frmModPagamDett->showForEdit(); });
  shell::RegisterWindow(shell::window::TfrmModPagam_spdInserisciClick,
                        [](shell::ShowMode) { frmModPagam->spdInserisciClick(); });
  shell::RegisterForm(shell::window::frmSerieFatturazione, frmSerieFatturazione);
  // The lists open through their Show functions and not as plain forms: ShowVoucherList, for one,
  // empties the search boxes first.
  shell::RegisterWindow(shell::window::frmGrigliaFatture, [](shell::ShowMode) { ShowInvoiceList(); });
  shell::RegisterWindow(shell::window::frmGrigliaNoteCredito, [](shell::ShowMode) { ShowCreditNoteList(); });
  // These two identifiers get only a title here, with no function to open them.
  shell::RegisterWindowTitle(shell::window::frmEsportaFatturaElettronica, QStringLiteral("Esporta fattura elettronica"));
  shell::RegisterWindowTitle(shell::window::frmScadenziarioDettaglio, QStringLiteral("Scadenza"));
  shell::RegisterForm(shell::window::frmImportaBorderauPerData, frmImportaBorderauPerData);
  shell::RegisterWindow(shell::window::frmGrigliaPreventivi, [](shell::ShowMode) { ShowQuoteList(); });
  shell::RegisterWindow(shell::window::frmGrigliaBuoni, [](shell::ShowMode) { ShowVoucherList(); });
}

}  // namespace sales
