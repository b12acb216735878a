#pragma once
// Every record window's print: a sheet of what the window shows. The record
// is saved first when it was changed; when that save is refused (a check, a
// value the field cannot take, another workstation's change), nothing is
// printed.

#include <functional>

class MasterRecordForm;

// Saves the form's record when it was changed (by `save` in place of the
// form's own save when given, true when stored) and, unless that save was
// refused, sets the report number and runs `handoff`. False when nothing
// was printed.
bool PrintRecord(MasterRecordForm& form, int report, const std::function<void()>& handoff,
                 const std::function<bool()>& save = {});
