#include "fleet/StaffLinks.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shell/masterdata/Launcher.h"

namespace fleet {

void AddStaffMember() { shell::OpenWindow(QStringLiteral("frmGrigliaPersonale.Aggiungi"), shell::ShowMode::Modal); }

bool ShowStaffRecord(int staffId) {
  if (staffId < 1) return false;
  archive::Query& staff = *form_DB->TablePersonale;
  if (!staff.active() || !staff.locate(QStringLiteral("Id"), staffId)) return false;
  shell::OpenWindow(QStringLiteral("frmPersonaleDettaglio"), shell::ShowMode::Modal);
  return true;
}

}  // namespace fleet
