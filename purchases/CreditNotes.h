#pragma once
// The supplier credit notes (fattura rows with Carico and FattNota true)
// apart from their windows, for the credit-note list and editor and for the
// import of received electronic invoices, which works without any window:
//
//   const int id = CreateSupplierCreditNote(c, head, shared);   // numbered
//   AddSupplierCreditNoteRow(c, id, row);                        // each row
//   BuildPurchaseInstalments(c, ReadPurchaseDocumentHead(c, PurchaseKind::CreditNote, id),
//                            InstalmentMode::Rebuild, mirror);   // Instalments.h
//   StoreSupplierCreditNoteTotals(c, id, mirror);                // totals, instalments refreshed
//
// Each function that writes runs in one transaction on the connection it is
// given: a refused statement leaves the archive as it was and reaches the
// caller as the archive's error.

#include "purchases/PurchaseInvoice.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace archive {
class Connection;
}

namespace purchases {

// The header of a new supplier credit note.
struct NewSupplierCreditNote {
  QString number;      // NumeroCarico, the supplier's number
  QDate date;          // Data, the supplier's date
  QDate registration;  // DataRegistrazione: decides the year of the progressive
  QVariant supplier;   // Fornitore_ID
  QString supplierName;  // Fornitore
  QVariant bank, terms;  // Banca_ID, ModPagamento_Id
  double withholding = 0;  // RitenutaAcconto
  bool historic = false;   // Storico
  QString note;            // Note
};
// Stores the credit note with the next progressive of its registration year
// (NextProgressivoCarico), drawn and stored in one write transaction; its Id.
int CreateSupplierCreditNote(archive::Connection& connection, const NewSupplierCreditNote& head,
                             bool sharedSequence);

// One row of a credit note as written (NotaCreditoCaricoRighe).
struct SupplierCreditNoteRow {
  PurchaseRow amounts;  // Um, ValoreUnitario, Sconto..Sconto4, AliquotaIva
  QString code, description, note;
  QVariant vatId, account, invoice;  // Iva_Id, ContabilitaConti_ID, Fattura_ID (imported rows)
  QDate date;
  bool importedXml = false;  // ImportatoXml
};
// Appends the row numbered after the note's rows (their count + 1), with its
// taxable amount unrounded and its VAT-inclusive total to cents; its IDX.
int AddSupplierCreditNoteRow(archive::Connection& connection, int creditNoteId, const SupplierCreditNoteRow& row);

// Writes TotImponibile, TotImposta and TotFattura (their sum less the
// stored withholding) from the rows in the archive and refreshes the
// instalments and cash-book row from the new total, all in one transaction.
DocumentTotals StoreSupplierCreditNoteTotals(archive::Connection& connection, int creditNoteId, bool mirrorRows);

// The totals of the current credit note (TableNotaCreditoFornitore, its
// withholding as typed) posted with the refresh of its instalments: all of
// it or nothing (told to the user; the input kept). False then.
bool RecalcSupplierCreditNoteTotals();

// Deletes the credit note with its rows, instalments and cash-book rows.
void DeleteSupplierCreditNote(archive::Connection& connection, int creditNoteId);

// Whether the purchase invoice (not a credit note) is in the archive now.
bool InvoiceIsStored(archive::Connection& connection, int invoiceId);

// "Importa Righe": the rows copied earlier from the invoice are replaced by
// a copy of the invoice's rows (Movimenti), numbered after the rows that
// stay, dated on the registration, on the account given, with the note
// " Fattura numero: <number> Data: <dd/mm/yyyy>". The rows added. A
// credited invoice or a note another workstation deleted refuses the copy
// inside its transaction (the invoice's refusal names it; the note's is a
// deleted record).
struct CreditedInvoice {
  int id = 0;          // NCFattIDRif
  QString number;      // NCFattNumRifCarico
  QDate date;          // NCFattDataRif
};
int ImportInvoiceRows(archive::Connection& connection, int creditNoteId, const CreditedInvoice& invoice,
                      const QDate& registration, const QVariant& account);

// The credit-note list's filter: number, progressive (a whole number; any
// other text adds nothing), document dates, registration dates, supplier
// (its Id, when above 0); the conditions of the filled boxes joined.
struct SupplierCreditNoteBoxes {
  QString number, progressive, fromDate, toDate, fromRegistration, toRegistration;
  int supplierId = 0;
};
QString SupplierCreditNoteFilter(const SupplierCreditNoteBoxes& boxes);

}  // namespace purchases
