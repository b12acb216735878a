#pragma once
// The due-date windows in the window registry: the instalment record for
// the document editors and the start-up reminder, the four views of the
// payment schedule, the cumulative payment of the customer and supplier
// records and the schedule print menu.

namespace accounting {

void RegisterDueDateWindows();

}  // namespace accounting
