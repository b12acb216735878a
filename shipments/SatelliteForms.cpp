/*
 * Gives the shipment editor plain functions over the four satellite forms, so that a caller needs
 * none of their headers; one shared helper picks between editing and inserting.
 */
#include "shipments/SatelliteForms.h"

#include "shipments/AnomalyForms.h"
#include "shipments/FileForm.h"
#include "shipments/PaymentForm.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/StorageHoldForm.h"

namespace shipments {

namespace {

void show(MasterRecordForm& form, bool newRow) {
  if (!newRow) {
    form.showForEdit();
    return;
  }
  form.showForInsert();
}

}  // namespace

void ShowStorageForm(bool newRow) { show(*frmModificaGiacenze, newRow); }
void ShowAnomalyForm(bool newRow) { show(*frmModificaAnomalie, newRow); }
void ShowPaymentForm(bool newRow) { show(*frmModificaSpedizioniPagamenti, newRow); }
void ShowFileForm(bool newRow) { show(*frmFilesDettaglio, newRow); }
// Runs the button's handler directly on the form object, without showing it.
void CalculatePaymentCommission() { frmModificaSpedizioniPagamenti->Button1Click(); }

}  // namespace shipments
