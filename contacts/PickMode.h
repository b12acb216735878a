#pragma once
// The pick protocol of the customer and supplier lists, program-wide flags
// false at start. A form that lets the user pick a party sets the pick mode
// and clears the picked flag, resets the list (frmClienti->BitBtn3Click()),
// sets "Annullato = 0" on its query, shows it, reads the current row when a
// party was picked, then clears both flags and resets the list again.

namespace contacts {

inline bool CustomerPickMode = false;
inline bool CustomerPicked = false;
inline bool SupplierPickMode = false;
inline bool SupplierPicked = false;

}  // namespace contacts
