#pragma once
// The rows that hang on a shipment (storage holds, anomalies, payments,
// files) as the shared queries show them, and the shipment delete that takes
// them with it. The bordereau editor's "Aggiorna" and "Elimina" and every
// opener of the shipment editor call these.

namespace shipments {

// Points TableGiacenze, TableAnomalie, TableSpedizioniPagamenti and
// TableSpedizioniFiles (filters emptied) at the current row of
// TableSpedizioni, and TableCausaliGiacenze at its customer's storage
// reasons.
void ReloadShipmentSatellites();

// Deletes the current shipment of TableSpedizioni with its storage holds,
// anomalies, payments and files, all in one transaction: either every row
// goes or none does (the archive's error then reaches the caller). Unless
// core::CancellingInsert is set, nothing happens on an empty query and the
// user is asked first; false when nothing was deleted.
bool DeleteCurrentShipment();

}  // namespace shipments
