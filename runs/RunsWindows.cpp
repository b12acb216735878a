#include "runs/RunsWindows.h"

#include "runs/DeliveryRunList.h"
#include "shell/masterdata/Launcher.h"

namespace runs {

void RegisterWindows() {
  // The list's filters are reset before and after it is shown.
  shell::RegisterWindow(QStringLiteral("frmGrigliaDistinteUscita"), [](shell::ShowMode) {
    frmGrigliaDistinteUscita->btnResetFiltriClick();
    frmGrigliaDistinteUscita->showModal();
    frmGrigliaDistinteUscita->btnResetFiltriClick();
  });
}

}  // namespace runs
