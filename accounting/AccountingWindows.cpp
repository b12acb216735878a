#include "accounting/AccountingWindows.h"

#include "accounting/CashBookEntry.h"
#include "accounting/CashBookList.h"
#include "accounting/CashBookPrints.h"
#include "accounting/ChartOfAccounts.h"
#include "accounting/DueDateWindows.h"
#include "shell/masterdata/Launcher.h"

namespace accounting {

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
    if (mode == shell::ShowMode::Modal)
      Form5->showModal();
    else
      Form5->showModeless();
  });
  RegisterDueDateWindows();
}

}  // namespace accounting
