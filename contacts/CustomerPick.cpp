/*
 * Runs the customer list as a modal picker: it raises the pick flag, resets and filters the list,
 * shows it, and then reads the result and clears up.
 */
#include "contacts/CustomerPick.h"

#include "contacts/CustomerList.h"
#include "core/DataModule.h"

namespace contacts {

bool PickCustomer() {
  archive::Query& customers = *form_DB->Table7;
  CustomerPicked = false;
  CustomerPickMode = true;
  // Clears the flag and the filter on every way out, an exception included.
  struct Reset {
    archive::Query& q;
    ~Reset() {
      CustomerPickMode = false;
      q.setFilter(QString());
    }
  } reset{customers};
  frmClienti->BitBtn3Click();
  customers.setFilter(QStringLiteral("Annullato = 0"));
  frmClienti->showModal();
  const bool picked = CustomerPicked;
  // The id is kept because the reset below can move the cursor; locate then returns to the chosen
  // row.
  const QVariant chosen = customers.fieldByName(QStringLiteral("Id")).value();
  // The list's buttons come back; the chosen customer stays current.
  CustomerPickMode = false;
  frmClienti->BitBtn3Click();
  if (picked) customers.locate(QStringLiteral("Id"), chosen);
  return picked;
}

void AddCustomer() { frmClienti->spdInserisciClick(); }

}  // namespace contacts
