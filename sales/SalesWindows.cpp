#include "sales/SalesWindows.h"

#include "sales/PaymentTerms.h"
#include "sales/QuoteWindows.h"
#include "sales/SeriesEditor.h"
#include "sales/VoucherWindows.h"
#include "shell/masterdata/Launcher.h"

namespace sales {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmModPagam"), frmModPagam);
  shell::RegisterForm(QStringLiteral("frmSerieFatturazione"), frmSerieFatturazione);
  shell::RegisterWindow(QStringLiteral("frmGrigliaPreventivi"), [](shell::ShowMode) { ShowQuoteList(); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaBuoni"), [](shell::ShowMode) { ShowVoucherList(); });
}

}  // namespace sales
