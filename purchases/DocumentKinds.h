#pragma once
// What the FatturaPA kind of a received purchase document (its
// TipoDocumento, kept on fattura.TipoDocumento) means for what it owes and
// for the VAT settlement. A document entered by hand has no kind and is an
// ordinary purchase.

#include <QString>

namespace purchases {

enum class ReceivedKind {
  Ordinary,      // an invoice, a credit note, a note of the supplier's
  Integration,   // TD17, TD18, TD19: the office charges itself the VAT of a purchase whose seller charged none
  SelfInvoice,   // TD20: the office invoices itself for a supplier's missing or irregular invoice
  SelfSupply,    // TD27: self-consumption or a free transfer, the office supplier and buyer alike
};
ReceivedKind ReceivedKindOf(const QString& documentType);

// Whether a document of that kind owes its supplier what it states. An
// integration only records the VAT the office owes the State on a purchase
// whose own invoice is the debt; a self-invoice for an irregular invoice
// records the VAT the office pays the State itself, the supplier's own
// invoice (where there is one) being the debt; a self-supply has no supplier
// to pay: they owe nothing. Every other kind, and a document entered by hand
// (no kind), owes its payable.
bool OwesSupplier(const QString& documentType);
// "un'integrazione (TD17)" or "un'autofattura (TD27)": what the kind is, for
// the messages that say why nothing is owed.
QString NotOwingKindText(const QString& documentType);

// Where a purchase document's VAT is settled: as payable (with the sales)
// and as deductible (with the purchases). An integration's VAT is both; a
// self-supply's payable only; every other kind's deductible only.
struct VatSides {
  bool payable = false;
  bool deductible = true;
};
VatSides VatSidesOf(const QString& documentType);

}  // namespace purchases
