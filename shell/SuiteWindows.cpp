#include "shell/SuiteWindows.h"

#include "shell/CompanyData.h"
#include "shell/Options.h"
#include "shell/masterdata/Launcher.h"
#include "shell/masterdata/TypeTablesMenu.h"

namespace shell {

void RegisterSuiteWindows() {
  RegisterForm(QStringLiteral("frmDitta"), frmDitta);
  RegisterForm(QStringLiteral("frmOpzioni"), frmOpzioni);
  RegisterForm(QStringLiteral("frmArchivioTipologie"), frmArchivioTipologie);
}

}  // namespace shell
