#include "runs/RunsWindows.h"

#include "contacts/CustomerDocumentPages.h"
#include "runs/BordereauEditor.h"
#include "runs/CustomerDocuments.h"
#include "shell/masterdata/Launcher.h"

namespace runs {

void RegisterWindows() {
  contacts::DocumentPages.declare = DeclareCustomerDocumentPage;
  contacts::DocumentPages.shown = CustomerDocumentPageShown;
  shell::RegisterForm(QStringLiteral("frmModificaBorderau"), frmModificaBorderau);
}

}  // namespace runs
