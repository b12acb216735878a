/*
 * Opens the staff forms for other forms, first placing TablePersonale on the wanted person.
 */
#include "fleet/StaffLinks.h"

#include "core/DataModule.h"
#include "fleet/StaffList.h"
#include "fleet/StaffRecord.h"
#include "platform/archive/Archive.h"

namespace fleet {

void AddStaffMember() { frmGrigliaPersonale->spdInserisciClick(); }

bool ShowStaffRecord(int staffId) {
  if (staffId < 1) return false;
  archive::Query& staff = *form_DB->TablePersonale;
  if (!staff.locate(QStringLiteral("Id"), staffId)) {
    // The current filter may hide the person, so it is cleared for a second search and stays
    // cleared.
    staff.setFilter(QString());
    if (!staff.locate(QStringLiteral("Id"), staffId)) return false;
  }
  frmPersonaleDettaglio->showForEdit();
  return true;
}

}  // namespace fleet
