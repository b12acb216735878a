#pragma once
// The purchase invoice a tank load refers to, chosen in the purchase
// library's picker ("frmTrovaFatturaAcquisto", reached by name).

namespace fleet {

// The purchase invoices loaded into TableCercaFattureAcquisto and the picker
// shown; true when an invoice was chosen (the query's current row).
bool PickPurchaseInvoice();

}  // namespace fleet
