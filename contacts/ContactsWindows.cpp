#include "contacts/ContactsWindows.h"

#include "contacts/CustomerList.h"
#include "contacts/CustomerRecord.h"
#include "contacts/SupplierList.h"
#include "contacts/SupplierRecord.h"
#include "shell/masterdata/Launcher.h"

namespace contacts {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmClienti"), frmClienti);
  shell::RegisterForm(QStringLiteral("Fornitori"), Fornitori);
  shell::RegisterForm(QStringLiteral("frmClientiDett"), frmClientiDett);
  shell::RegisterForm(QStringLiteral("frmFornitDett"), frmFornitDett);
}

}  // namespace contacts
