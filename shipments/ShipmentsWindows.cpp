#include "shipments/ShipmentsWindows.h"

#include "masterdata/Launcher.h"
#include "masterdata/TypeTablesMenu.h"
#include "shipments/AddressSearches.h"
#include "shipments/AnomalyForms.h"
#include "shipments/FileForm.h"
#include "shipments/PaymentForm.h"
#include "shipments/PricingHandlers.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/StorageHoldForm.h"
#include "shipments/StorageReasons.h"
#include "shipments/Tariffs.h"

namespace shipments {

void RegisterWindows() {
  shell::RegisterWindow(QStringLiteral("frmModificaSpedizioni"), [](shell::ShowMode) { OpenShipmentEditor(); });
  shell::RegisterForm(QStringLiteral("frmModificaGiacenze"), frmModificaGiacenze);
  shell::RegisterForm(QStringLiteral("frmModificaAnomalie"), frmModificaAnomalie);
  shell::RegisterForm(QStringLiteral("frmModificaSpedizioniPagamenti"), frmModificaSpedizioniPagamenti);
  shell::RegisterForm(QStringLiteral("frmFilesDettaglio"), frmFilesDettaglio);
  shell::RegisterForm(QStringLiteral("frmModificaTipologiaAnomalie"), frmModificaTipologiaAnomalie);
  shell::RegisterWindow(QStringLiteral("frmGrigliaTipologiaAnomalie"),
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologiaAnomalie, true, true); });
  shell::RegisterForm(QStringLiteral("frmCercaSpedizioni"), frmCercaSpedizioni);
  shell::RegisterForm(QStringLiteral("frmCercaPagamenti"), frmCercaPagamenti);
  shell::RegisterForm(QStringLiteral("frmCercaMittenti"), frmCercaMittenti);
  shell::RegisterForm(QStringLiteral("frmCercaDestinatari"), frmCercaDestinatari);
  shell::RegisterWindow(QStringLiteral("frmModificaCausaliGiacenze"),
                        [](shell::ShowMode) { frmModificaCausaliGiacenze->showForEdit(); });
  TfrmModificaSpedizioni::PricingHook = pricing::RunPricingButton;
}

}  // namespace shipments
