#pragma once
// The copy of a pick-up order (the customer record's "Copia" on its
// "Ordini di Ritiro" tab): one new row of Spedizioni from the current row of
// the shipments query, without its holds, anomalies, payments and files,
// open and unbilled, then the shipment editor on it.

namespace archive {
class Query;
}

namespace shipments {

// Appends the copy of the query's current row, unstored, and stands on it;
// false (and no row) when the query is empty. The copy keeps the customer,
// bordereau, parties, goods, charges and state; its code gets "(COPIA)"
// (CopyCode); it starts not closed, not billed, not returned, in state 3
// "Da Consegnare", dated today when the source has no date. Only the
// shipment editor's save stores it, its bordereau's stored totals brought
// up to its shipments in the same transaction.
//
// The bordereau's "Copia" passes bordereau: codes of 42 characters or more
// stay unchanged, the copy is not historic and has no delivery date, and a
// source date of 1 January 1900 or before counts as empty.
struct ShipmentCopyRules {
  bool bordereau = false;
};
bool AppendShipmentCopy(archive::Query& shipments, const ShipmentCopyRules& rules = {});

// "Copia": the copy of the current row of TableSpedizioni appended, then the
// shipment editor on it with "Annulla" (OpenShipmentEditor); leaving
// without saving writes nothing. Nothing on an empty list.
void OpenShipmentCopy(const ShipmentCopyRules& rules = {});
// The pick-up orders' "Copia".
void CopyPickupOrder();

}  // namespace shipments
