#include "fleet/FleetWindows.h"

#include "fleet/Fuels.h"
#include "fleet/Tanks.h"
#include "fleet/VehicleTypes.h"
#include "shell/masterdata/Launcher.h"
#include "shell/masterdata/TypeTablesMenu.h"

namespace fleet {

void RegisterWindows() {
  shell::RegisterForm(QStringLiteral("frmGrigliaCisterne"), frmGrigliaCisterne);
  shell::RegisterForm(QStringLiteral("frmGrigliaCarburanti"), frmGrigliaCarburanti);
  shell::RegisterForm(QStringLiteral("frmGrigliaRifornimenti"), frmGrigliaRifornimenti);
  shell::RegisterForm(QStringLiteral("frmModelli"), frmModelli);
  // The menu of type tables opens these on their whole table, their boxes
  // emptied before.
  shell::RegisterWindow(QStringLiteral("frmVeicoli"), [](shell::ShowMode) { OpenTypeList(*frmVeicoli, true, false); });
  shell::RegisterWindow(QStringLiteral("frmGrigliaTipologiaCostiVetture"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologiaCostiVetture, true, false); });
}

}  // namespace fleet
