#include "sales/SalesWindows.h"

#include "sales/PaymentTerms.h"
#include "sales/SeriesEditor.h"
#include "shell/masterdata/Launcher.h"

namespace sales {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmModPagam"), frmModPagam);
  // The customer, supplier and document forms: the record of the term they
  // positioned TableModPaga on, and the list's "Aggiungi".
  shell::RegisterWindow(QStringLiteral("frmModPagamDett"), [](shell::ShowMode) { frmModPagamDett->showForEdit(); });
  shell::RegisterWindow(QStringLiteral("TfrmModPagam::spdInserisciClick"),
                        [](shell::ShowMode) { frmModPagam->spdInserisciClick(); });
  shell::RegisterForm(QStringLiteral("frmSerieFatturazione"), frmSerieFatturazione);
}

}  // namespace sales
