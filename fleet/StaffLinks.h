#pragma once
// What the vehicle and refuelling forms open of the staff: "Aggiungi" of the
// staff list (the new person then current in TablePersonale) and the staff
// record of one person.

namespace fleet {

void AddStaffMember();
// The staff record on the person of that id; false (nothing shown) when the
// id is below 1 or not found.
bool ShowStaffRecord(int staffId);

}  // namespace fleet
