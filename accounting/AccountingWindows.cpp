/*
 * Ties the shell's window identifiers to the accounting forms. Plain forms are registered as they
 * are, while those that need a fresh state get a small opener that prepares the form and then
 * shows it modally or modelessly, as the caller asked. RegisterWindows has to run before the shell
 * is asked for one of these windows. It also hands the sales code the function that looks up a
 * settled VAT period, so that lookup depends on the same call.
 */
#include "accounting/AccountingWindows.h"

#include "accounting/BalanceSheetPrints.h"
#include "accounting/CashBookEntry.h"
#include "accounting/CashBookList.h"
#include "accounting/CashBookPrints.h"
#include "accounting/ChartOfAccounts.h"
#include "accounting/DueDateWindows.h"
#include "accounting/VatSettlement.h"
#include "accounting/VatSettlementForms.h"
#include "masterdata/Launcher.h"
#include "sales/DocumentEditing.h"

namespace accounting {

namespace {

void show(forms::Form& form, shell::ShowMode mode) {
  if (mode == shell::ShowMode::Modal)
    form.showModal();
  else
    form.showModeless();
}

}  // namespace

void RegisterWindows() {
  sales::SettledVatPeriod = &SettledSalesPeriodOf;
  shell::RegisterForm(shell::window::frmArchivioContabilita, frmArchivioContabilita);
  shell::RegisterForm(shell::window::frmGrigliaContabilitaRaggruppamenti, frmGrigliaContabilitaRaggruppamenti);
  shell::RegisterForm(shell::window::frmGrigliaContabilitaClassi, frmGrigliaContabilitaClassi);
  shell::RegisterForm(shell::window::CassaDettaglio, CassaDettaglio);
  shell::RegisterForm(shell::window::frmStampaPrimNota, frmStampaPrimNota);
  shell::RegisterForm(shell::window::frmPrimaNotaStampaMese, frmPrimaNotaStampaMese);
  shell::RegisterForm(shell::window::frmPrimaNotaStampaBanca, frmPrimaNotaStampaBanca);
  shell::RegisterForm(shell::window::frmStampaPrimaNotaSituazioneClienti, frmStampaPrimaNotaSituazioneClienti);
  shell::RegisterForm(shell::window::frmStampaPrimaNotaSituazioneFornitori, frmStampaPrimaNotaSituazioneFornitori);
  // The main window sets the list's selection first; the list starts reset.
  shell::RegisterWindow(shell::window::Form5, [](shell::ShowMode mode) {
    Form5->BitBtn3Click();
    show(*Form5, mode);
  });
  // The print menu opens on the current year.
  shell::RegisterWindow(shell::window::frmStampaContabilita, [](shell::ShowMode mode) {
    frmStampaContabilita->setCurrentYear();
    show(*frmStampaContabilita, mode);
  });
  // The settlement lists open with an empty year box.
  const auto settlementList = [](VatSettlementList& list, shell::ShowMode mode) {
    // The form has to exist before its edit box and its query are touched below.
    list.ensureCreated();
    list.Edit1->clear();
    list.query().setFilter(QString());
    show(list, mode);
  };
  // The helper is captured by value because the opener is kept after this function returns; a
  // reference to the local lambda would dangle by the time the window is opened.
  shell::RegisterWindow(shell::window::frmGrigliaContabilitaChiusuraIva, [settlementList](shell::ShowMode mode) {
    settlementList(*frmGrigliaContabilitaChiusuraIva, mode);
  });
  shell::RegisterWindow(shell::window::frmGrigliaContabilitaChiusuraIvaMensile,
                        [settlementList](shell::ShowMode mode) {
                          settlementList(*frmGrigliaContabilitaChiusuraIvaMensile, mode);
                        });
  RegisterDueDateWindows();
}

}  // namespace accounting
