#include "contacts/CustomerPick.h"

#include "core/DataModule.h"
#include "shell/masterdata/Launcher.h"

namespace contacts {

bool PickCustomer() {
  archive::Query& customers = *form_DB->Table7;
  CustomerPicked = false;
  CustomerPickMode = true;
  struct Reset {
    archive::Query& q;
    ~Reset() {
      CustomerPickMode = false;
      q.setFilter(QString());
    }
  } reset{customers};
  customers.setFilter(QStringLiteral("Annullato = 0"));
  shell::OpenWindow(QStringLiteral("frmClienti"), shell::ShowMode::Modal);
  return CustomerPicked;
}

void AddCustomer() { shell::OpenWindow(QStringLiteral("frmClienti.spdInserisci"), shell::ShowMode::Modal); }

}  // namespace contacts
