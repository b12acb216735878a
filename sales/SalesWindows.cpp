#include "sales/SalesWindows.h"

#include "sales/PaymentTerms.h"
#include "sales/SeriesEditor.h"
#include "shell/masterdata/Launcher.h"

namespace sales {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmModPagam"), frmModPagam);
  shell::RegisterForm(QStringLiteral("frmSerieFatturazione"), frmSerieFatturazione);
}

}  // namespace sales
