#include "shipments/ShipmentsWindows.h"

#include "shell/masterdata/Launcher.h"
#include "shipments/ShipmentEditor.h"

namespace shipments {

void RegisterWindows() {
  shell::RegisterWindow(QStringLiteral("frmModificaSpedizioni"), [](shell::ShowMode) { OpenShipmentEditor(); });
}

}  // namespace shipments
