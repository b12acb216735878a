#pragma once
// What the quote and voucher forms share around their customer box: the
// small buttons beside it and the customer record opened on the document's
// customer.

#include <QString>

class QToolButton;

namespace forms {
class Builder;
}

namespace sales {

// The customer record on its first tab, shown modally on that customer made
// current in Table7; nothing for an id below 1 or a customer not listed.
void OpenCustomerRecord(int customerId);

}  // namespace sales

namespace archive {
class Query;
}

namespace sales {

// The current customer of Table7 into the document's Cliente_ID and its
// printed name NominativoDocumenti into Cliente, the row put in edit.
void TakeCustomer(archive::Query& document);

}  // namespace sales
