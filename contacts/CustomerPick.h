#pragma once
// The customer list (frmClienti) as a picker for other forms: the flags it
// reads and sets, and the call that opens it. On return a picked customer
// is the current row of the shared query form_DB->Table7.

#include "contacts/PickMode.h"

namespace contacts {

// Opens the customer list modally as a picker on the customers not
// cancelled (filter "Annullato = 0"), with its filter emptied before and
// after; true when a customer was picked (current in Table7).
bool PickCustomer();

// "Aggiungi" of the customer list run from another form; on return a new
// customer is current in Table7. Until the customer list provides it, the
// shared "not yet available" window.
void AddCustomer();

}  // namespace contacts
