#include "shipments/SatelliteForms.h"

#include "shell/masterdata/Launcher.h"

namespace shipments {

void ShowStorageForm(bool) { shell::OpenWindow(QStringLiteral("frmModificaGiacenze"), shell::ShowMode::Modal); }
void ShowAnomalyForm(bool) { shell::OpenWindow(QStringLiteral("frmModificaAnomalie"), shell::ShowMode::Modal); }
void ShowPaymentForm(bool) {
  shell::OpenWindow(QStringLiteral("frmModificaSpedizioniPagamenti"), shell::ShowMode::Modal);
}
void ShowFileForm(bool) { shell::OpenWindow(QStringLiteral("frmFilesDettaglio"), shell::ShowMode::Modal); }
void CalculatePaymentCommission() {}

}  // namespace shipments
