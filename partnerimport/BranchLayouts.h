#pragma once
// The layouts of the two Kelvaro branches (the 570-character record, longer
// lines accepted), Vendrisa (short record, one bordereau a day), Rasteva
// (one line per parcel label, merged per shipment), Tavelco (long record
// with pick-up, appointment and floor delivery) and the Nuvessa branch (the
// Nuvessa layout of FixedLayouts.h on its own slot), as data with the few
// hooks each needs on the common pipeline.

#include "partnerimport/ImportLayout.h"

#include <vector>

namespace partnerimport {

const ImportLayout& KelvaroRomaLayout();   // button 4
const ImportLayout& KelvaroMilanoLayout(); // button 23
const ImportLayout& VendrisaLayout();      // button 13
const ImportLayout& RastevaLayout();       // button 18
const ImportLayout& TavelcoLayout();       // button 21
const ImportLayout& NuvessaBranchLayout(); // button 19

// The six, in the order above.
const std::vector<const ImportLayout*>& BranchLayouts();

// The payment instruction of a Tavelco code ("CVD": "Titolo Come Viene
// Dato"); a code not in the table as it stands.
QString PaymentInstruction(const QString& code);

}  // namespace partnerimport
