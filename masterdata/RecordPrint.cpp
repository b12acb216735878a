/*
 * Settles a pending change first, so the report number stays untouched when the save is refused.
 */
#include "masterdata/RecordPrint.h"

#include "core/ProgramState.h"
#include "masterdata/MasterRecord.h"

bool PrintRecord(MasterRecordForm& form, int report, const std::function<void()>& handoff,
                 const std::function<bool()>& save) {
  if (form.modified) {
    if (save) {
      if (!save()) return false;
    } else {
      // The form's own save returns nothing; its outcome is read from saveFailed.
      form.spdSalvaClick();
      if (form.saveFailed) return false;
    }
  }
  core::ReportNumber = report;
  if (handoff) handoff();
  return true;
}
