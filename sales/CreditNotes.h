#pragma once
// What the credit-note list and editor do to a customer credit note in the
// archive: its rows for the totals, the rows copied from the credited
// invoice, the list's filter and the deletion of a note with what hangs on
// it.

#include "sales/DocumentTotals.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace sales {

// The rows of one credit note (NotaCreditoRighe with NotaCredito_ID = the note).
std::vector<TotalsRow> ReadCreditNoteRows(archive::Connection& connection, int noteId);

// The default ledger accounts of credit-note rows (opzioni).
struct CreditNoteAccounts {
  QVariant general, transport, collection;
};
CreditNoteAccounts ReadCreditNoteAccounts(archive::Connection& connection);

// The note and the invoice it credits, as the copy needs them.
struct CreditedInvoice {
  int noteId = 0;
  QDate noteDate;       // the copied rows' Data
  int invoiceId = 0;    // NCFattIDRif
  QVariant number;      // NCFattNumRif
  QString series;       // NCFatSerieRif
  QVariant date;        // NCFattDataRif
};

// " Fattura numero: 15 Serie: A Data: 31/01/2024" (the time too when the
// date has one).
QString CopiedRowNote(const CreditedInvoice& invoice);
// An invoice row's kind on the note: "D" and "C" become "N".
QString CopiedRowKind(const QString& invoiceKind);
// "S"/"s" the collection account, "T"/"t" the transport account, else the
// general one.
QVariant CopiedRowAccount(const QString& invoiceKind, const CreditNoteAccounts& accounts);

// Replaces the note's earlier copies of the invoice's rows by new copies of
// every fattdett row of the invoice, by NumeroRiga; rows entered by hand and
// copies of other invoices stay. One transaction: when the archive refuses
// any row, the note keeps the rows it had and the error is thrown on; a
// note or invoice another workstation deleted refuses the copy inside its
// transaction (the note's as a deleted record, core::DeletedElsewhereError).
// Returns the number of rows copied.
int CopyInvoiceRows(archive::Connection& connection, const CreditedInvoice& invoice,
                    const CreditNoteAccounts& accounts);

// The filter boxes of the credit-note list as the user left them.
struct CreditNoteFilterBoxes {
  QString number;           // "Numero": one whole number
  QString fromDate, toDate; // "Dalla Data", "alla Data" (dd/mm/yyyy)
  QVariant customer;        // the lookup's key; null when none shown
  QString series;           // "Serie"
};
// Num = the typed number (none when it is no whole number), Data from/to a
// complete valid date, Cliente_ID, SerieFatturazione as a quoted literal;
// "" when no box adds a condition.
QString CreditNoteFilterText(const CreditNoteFilterBoxes& boxes);

// Deletes what hangs on a credit note: its cash-book rows, instalments,
// rows and attachment rows (the files stay). Run inside the transaction that
// deletes the note.
void DeleteCreditNoteDependants(archive::Connection& connection, int noteId);

}  // namespace sales
