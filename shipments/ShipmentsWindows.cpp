/*
 * Fills the window registry, so that other code can open the shipment windows by name without
 * knowing their classes. Windows that just need showing are registered as forms, those that need a
 * step of their own get a function, and the editor is handed its pricing routine on the way.
 */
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
  shell::RegisterWindow(shell::window::frmModificaSpedizioni, [](shell::ShowMode) { OpenShipmentEditor(); });
  shell::RegisterForm(shell::window::frmModificaGiacenze, frmModificaGiacenze);
  shell::RegisterForm(shell::window::frmModificaAnomalie, frmModificaAnomalie);
  shell::RegisterForm(shell::window::frmModificaSpedizioniPagamenti, frmModificaSpedizioniPagamenti);
  shell::RegisterForm(shell::window::frmFilesDettaglio, frmFilesDettaglio);
  shell::RegisterForm(shell::window::frmModificaTipologiaAnomalie, frmModificaTipologiaAnomalie);
  // The form is looked up when the window is opened, not when it is registered.
  shell::RegisterWindow(shell::window::frmGrigliaTipologiaAnomalie,
                        [](shell::ShowMode) { OpenTypeList(*frmGrigliaTipologiaAnomalie, true, true); });
  shell::RegisterForm(shell::window::frmCercaSpedizioni, frmCercaSpedizioni);
  shell::RegisterForm(shell::window::frmCercaPagamenti, frmCercaPagamenti);
  shell::RegisterForm(shell::window::frmCercaMittenti, frmCercaMittenti);
  shell::RegisterForm(shell::window::frmCercaDestinatari, frmCercaDestinatari);
  shell::RegisterWindow(shell::window::frmModificaCausaliGiacenze,
                        [](shell::ShowMode) { frmModificaCausaliGiacenze->showForEdit(); });
  // A static member, so this one assignment serves the editor however it is opened; it has to run
  // before the pricing buttons are used.
  TfrmModificaSpedizioni::PricingHook = pricing::RunPricingButton;
}

}  // namespace shipments
