#pragma once
// What the customer and supplier records share: the caption-less
// buttons beside the lookups, the town and postcode of the seat, and the
// leaving of a box that the VAT and tax-code warnings follow.

#include "platform/forms/Builder.h"
#include "masterdata/PostcodeSearch.h"

class QEvent;
class QToolButton;

namespace archive {
class Query;
}

namespace contacts {

// The town the town list stands on, chosen for the party's current row:
// its postcode, province and id copied where the town has them.
void CopyChosenTown(archive::Query& party);

// The postcode of the town the box shows, as the user picks it (a town with
// one street row at once, otherwise through the postcode search), stored in
// Cap of the party's row; false when nothing was stored (no town: told so
// and the box focused; the search left with "Indietro").
bool TakePostcode(archive::Query& party, forms::DbLookupComboBox& townBox, PostcodeRows rows);

// The focus leaving a box for another control (not for a message box or a
// menu that takes it for a while).
bool IsLeavingBox(const QEvent* event);

}  // namespace contacts
