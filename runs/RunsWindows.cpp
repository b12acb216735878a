#include "runs/RunsWindows.h"

#include "contacts/CustomerDocumentPages.h"
#include "core/ProgramState.h"
#include "runs/BordereauEditor.h"
#include "runs/DeliveryRunList.h"
#include "runs/CustomerDocuments.h"
#include "runs/QuickSearch.h"
#include "runs/RemittanceEditor.h"
#include "runs/ReturnsRunEditor.h"
#include "masterdata/Launcher.h"

namespace runs {

void RegisterWindows() {
  // The list's filters are reset before and after it is shown.
  shell::RegisterWindow(shell::window::frmGrigliaDistinteUscita, [](shell::ShowMode) {
    frmGrigliaDistinteUscita->btnResetFiltriClick();
    frmGrigliaDistinteUscita->showModal();
    frmGrigliaDistinteUscita->btnResetFiltriClick();
  });
  contacts::DocumentPages.declare = DeclareCustomerDocumentPage;
  contacts::DocumentPages.shown = CustomerDocumentPageShown;
  shell::RegisterForm(shell::window::frmModificaBorderau, frmModificaBorderau);
  shell::RegisterForm(shell::window::frmModificaRimesse, frmModificaRimesse);
  shell::RegisterForm(shell::window::frmModificaDistintaResi, frmModificaDistintaResi);
  // The quick search opens with its boxes empty and no result; one shown
  // for the historic range is emptied again when it closes.
  shell::RegisterWindow(shell::window::frmGrigliaRicercheVeloci, [](shell::ShowMode) {
    frmGrigliaRicercheVeloci->btnResetFiltriClick();
    frmGrigliaRicercheVeloci->showModal();
    if (core::HistoricView) frmGrigliaRicercheVeloci->btnResetFiltriClick();
  });
}

}  // namespace runs
