#include "accounting/AccountingWindows.h"

#include "accounting/BalanceSheetPrints.h"
#include "accounting/CashBookEntry.h"
#include "accounting/CashBookList.h"
#include "accounting/CashBookPrints.h"
#include "accounting/ChartOfAccounts.h"
#include "accounting/DueDateWindows.h"
#include "accounting/VatSettlementForms.h"
#include "masterdata/Launcher.h"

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
  shell::RegisterForm(QStringLiteral("frmArchivioContabilita"), frmArchivioContabilita);
  shell::RegisterForm(QStringLiteral("frmGrigliaContabilitaRaggruppamenti"), frmGrigliaContabilitaRaggruppamenti);
  shell::RegisterForm(QStringLiteral("frmGrigliaContabilitaClassi"), frmGrigliaContabilitaClassi);
  shell::RegisterForm(QStringLiteral("CassaDettaglio"), CassaDettaglio);
  shell::RegisterForm(QStringLiteral("frmStampaPrimNota"), frmStampaPrimNota);
  shell::RegisterForm(QStringLiteral("frmPrimaNotaStampaMese"), frmPrimaNotaStampaMese);
  shell::RegisterForm(QStringLiteral("frmPrimaNotaStampaBanca"), frmPrimaNotaStampaBanca);
  shell::RegisterForm(QStringLiteral("frmStampaPrimaNotaSituazioneClienti"), frmStampaPrimaNotaSituazioneClienti);
  shell::RegisterForm(QStringLiteral("frmStampaPrimaNotaSituazioneFornitori"), frmStampaPrimaNotaSituazioneFornitori);
  // The main window sets the list's selection first; the list starts reset.
  shell::RegisterWindow(QStringLiteral("Form5"), [](shell::ShowMode mode) {
    Form5->BitBtn3Click();
    show(*Form5, mode);
  });
  // The print menu opens on the current year.
  shell::RegisterWindow(QStringLiteral("frmStampaContabilita"), [](shell::ShowMode mode) {
    frmStampaContabilita->setCurrentYear();
    show(*frmStampaContabilita, mode);
  });
  // The settlement lists open with an empty year box.
  const auto settlementList = [](VatSettlementList& list, shell::ShowMode mode) {
    list.ensureCreated();
    list.Edit1->clear();
    list.query().setFilter(QString());
    show(list, mode);
  };
  shell::RegisterWindow(QStringLiteral("frmGrigliaContabilitaChiusuraIva"), [settlementList](shell::ShowMode mode) {
    settlementList(*frmGrigliaContabilitaChiusuraIva, mode);
  });
  shell::RegisterWindow(QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile"),
                        [settlementList](shell::ShowMode mode) {
                          settlementList(*frmGrigliaContabilitaChiusuraIvaMensile, mode);
                        });
  RegisterDueDateWindows();
}

}  // namespace accounting
