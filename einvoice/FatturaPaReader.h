#pragma once
// Reads what the FatturaPA file of a sales invoice or customer credit note
// says from the archive: the company row, the document by its Id with its
// rows, order references, instalments and attachments, its customer, payment
// terms, banks, carrier, goods appearance and freight term. The export runs
// it after the editor has saved the document, so the archive holds what the
// editor shows.

#include "einvoice/FatturaPaData.h"

namespace archive {
class Connection;
}

namespace einvoice {

// The transmission format follows the customer's current public
// administration flag ("FPA12" or "FPR12"); without a customer, the one
// stored on the document. Attachments are read without their content.
PaExport ReadExport(archive::Connection& connection, DocumentKind kind, int documentId);

// The company row, and the customer of that Id (found false when there is
// none), as the file describes the seller and the buyer.
PaCompany ReadCompany(archive::Connection& connection);
PaCustomer ReadCustomer(archive::Connection& connection, int customerId);

}  // namespace einvoice
