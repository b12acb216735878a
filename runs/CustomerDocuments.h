#pragma once
// The customer record's document pages: "Borderò", "Ordini di Ritiro",
// "Rimesse", "Dist. Resi", each a grid of the customer's documents on its
// shared query with "Elimina", "Aggiungi", "Modifica", and the deletes that
// the documents' editors run for their "Annulla" (with
// core::CancellingInsert set: no question).

#include "platform/forms/Builder.h"

class TfrmClientiDett;

namespace runs {

// The hooks of contacts::DocumentPages.
void DeclareCustomerDocumentPage(TfrmClientiDett& record, int page, forms::Builder& ui);
void CustomerDocumentPageShown(TfrmClientiDett& record, int page);

// The current bordereau with its shipments and what hangs on them, one
// transaction; refused, with the document named, when an invoice or a
// remittance holds it. False when nothing was deleted.
bool DeleteCurrentBordereau();
// The current remittance, its payments freed; the current returns run, its
// shipments' marks taken away. One transaction each.
bool DeleteCurrentRemittance();
bool DeleteCurrentReturnsRun();

// The bordereau's shipments in TableSpedizioni (the editor's filter boxes
// and the query's filter emptied).
void LoadBordereauShipments();
// The current remittance's rows in TableRimesseRighe; the current returns
// run's shipments in TableSpedizioni.
void LoadRemittanceRows();
void LoadReturnsRunShipments();
// The customer's pick-up orders in TableSpedizioni (the historic range of
// the main window while core::HistoricView is set).
void LoadPickupOrders(int customerId);

}  // namespace runs
