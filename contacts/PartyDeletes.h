#pragma once
// Deleting a customer with everything that belongs to it, and what keeps a
// customer or a supplier from being deleted: their documents. A party with
// documents is cancelled ("Annullato") instead.

#include <QString>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace contacts {

// The message that refuses the delete of a customer that rows of other
// kinds still name (documents, instalments, billed shipments, the cash
// book, delivery runs: core/References.h), naming them; "" when it may go.
QString CustomerDeleteObstacle(archive::Connection& connection, int customerId);
// The same for a supplier.
QString SupplierDeleteObstacle(archive::Connection& connection, int supplierId);

// Deletes the current customer of the query with its whole tree, every
// period, in one transaction: tariffs, storage reasons, its shipments with
// their holds, payments, anomalies, files and delivery- and returns-run
// rows, its bordereaux, returns lists, remittances with their rows, its
// calendar entries; a partner slot linked to it is switched off; the
// delivery and returns runs left that carried its shipments store the
// totals of the rows left to them; the customer row last, the query
// standing on a neighbour. Any refused statement leaves everything in
// place and reaches the caller.
void DeleteCustomerTree(archive::Query& customers);

}  // namespace contacts
