#pragma once
// The instalments of a purchase invoice or supplier credit note from its
// payment terms (ModPagamento) and, when the options keep the documents in
// the cash book, their mirror rows in finanzia: the document row ("3" for an
// invoice, an income; "4" for a credit note, an expense) and, for terms paid
// at once, the payment row ("C" / "B"). A rebuild deletes the document's
// instalments (and cash-book rows) and makes them again; a refresh gives
// every instalment the document's supplier, keeps the paid ones as they are
// (amount, dates, cash-book row) and spreads the rest of what the supplier
// is paid over the unpaid ones (unless they already make it up: a file's
// advance and balance stay as they are), adding one when all are paid (the
// single payment at once of terms paid at once follows the total, with its
// payment row). A document without terms is refreshed the same way from the
// instalments it has (a received file's, or some added by hand): they and
// its cash-book row follow its total; without terms and instalments nothing
// is made. Under split payment the supplier is paid the total less its
// VAT. Each run is one transaction: a refused row leaves the instalments and
// the cash book as they were. A document whose kind owes its supplier
// nothing (an integration or a self-invoice, see OwesSupplier) gets no
// instalment and no cash-book row from its terms: only those it has (its
// file's own payment block, or added by hand) are refreshed, as they are,
// and its cash-book row follows their sum (OwedToSupplier). A document with
// nothing to pay owes nothing either (core::InstalmentWorkFor): no
// instalment and no cash-book row of 0.00; once it has a total, a refresh
// splits it by its terms.

#include "purchases/DocumentKinds.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace archive {
class Connection;
class Query;
}

namespace purchases {

enum class PurchaseKind { Invoice, CreditNote };
enum class InstalmentMode { Rebuild = 0, Refresh = 1 };

// The document fields the instalments read.
struct PurchaseDocumentHead {
  PurchaseKind kind = PurchaseKind::Invoice;
  int id = 0;
  QString number;      // NumeroCarico
  QDate date;          // Data, the supplier's date; empty: from today
  QDate registration;  // DataRegistrazione
  double total = 0;    // TotFattura
  double vat = 0;      // TotImposta
  bool splitPayment = false;  // ScissionePagamenti: the VAT is paid to the State, not to the supplier
  QString documentType;       // TipoDocumento of a received file (TD01, TD17 ...); empty when entered by hand
  // What the supplier is paid, in instalments and in the cash book: the
  // total, less its VAT under split payment.
  double payable() const;
  QVariant supplier, bank, terms;
};
PurchaseDocumentHead ReadPurchaseDocumentHead(archive::Connection& connection, PurchaseKind kind, int documentId);

// A text longer than 199 characters keeps its first 199.
QString CutOperationText(const QString& text);
// "2° Rata Fattura di acquisto  N° A/7   Data: 15/01/2023 ", or for a
// payment at once "Pagamento Fattura di acquisto ..." (credit note:
// "2° Rata Nota di credito Fornitore ...", "Nota di credito da Fornitore ...").
QString InstalmentText(const PurchaseDocumentHead& head, int number, bool atOnce);
// "Ricevuta fattura n° A/7  Data: 15/01/2023 " ("Ricevuta Nota di credito n° ...").
QString DocumentRowText(const PurchaseDocumentHead& head);

// What the document owes its supplier: what is payable or, for a kind that
// owes its supplier nothing (OwesSupplier), what the instalments it has
// state (its file's own payment block, or added by hand), 0 without any.
// What its cash-book row and its instalments follow.
double OwedToSupplier(archive::Connection& connection, const PurchaseDocumentHead& head);

enum class InstalmentOutcome {
  NoTerms,         // no terms or terms not found: nothing made (a rebuild deleted)
  NotOwed,         // the kind owes its supplier nothing and has no instalment: nothing made
  NothingToPay,    // nothing payable and nothing paid: none made, those it had deleted with their cash-book rows
  TooManyInstalments,  // a rebuild by terms of more than 12 instalments: nothing touched
  Written,
};
struct InstalmentRun {
  InstalmentOutcome outcome = InstalmentOutcome::NoTerms;
  QVariant documentRow;  // the finanzia id of the document row, when written
};

// The run on one document; `mirrorRows` is opzioni.DuplicaFatturazioneInPrimaNota.
InstalmentRun BuildPurchaseInstalments(archive::Connection& connection, const PurchaseDocumentHead& head,
                                       InstalmentMode mode, bool mirrorRows,
                                       const QDate& today = QDate::currentDate());

// The whole amount payable owed in one unpaid instalment due on `due`, with
// the document's cash-book row when the options keep one (`mirrorRows`): for
// a document whose terms make no instalments. In one transaction (the
// caller's, when it has one). A kind that owes its supplier nothing gets
// nothing (NotOwed), and so does a document with nothing to pay
// (NothingToPay).
InstalmentRun OweWholeAmount(archive::Connection& connection, const PurchaseDocumentHead& head, const QDate& due,
                             bool mirrorRows);

// The document's own cash-book row ("3" for an invoice, "4" for a credit
// note) for what it owes its supplier (OwedToSupplier), written or brought
// up to date; its finanzia id.
QVariant WriteDocumentCashBookRow(archive::Connection& connection, const PurchaseDocumentHead& head);

// The instalments of a document just posted by its first save (the current
// row of `document`, in browse), made from its terms with their cash-book
// rows when the options keep them (as the archive holds them then) and the
// document's Finanzia_id stored: inside that save's transaction, so that
// the document is stored with them or not at all.
void StoreNewDocumentInstalments(archive::Query& document, PurchaseKind kind);

// Inside the transaction of a store of a document (its header just
// posted): what the choices made in its window asked of its instalments
// (core::AskedOf: a rebuild from its terms, its bank), run on the document
// as the archive holds it then, with its cash-book rows when the options
// keep them and its Finanzia_id stored; with `refresh` (a store of its
// totals) a refresh when no rebuild was asked. Nothing when nothing was
// asked and `refresh` is false.
InstalmentRun StoreAskedInstalments(archive::Connection& connection, PurchaseKind kind, int documentId, bool refresh);
// The same inside the save's transaction before the document's row is
// posted, on the document as the row holds it (in edit): its Finanzia_id
// is given to the row, for the post to store.
InstalmentRun StoreAskedInstalmentsOfRow(archive::Query& document, PurchaseKind kind);
// Once that store is committed: core::AskedOfInstalmentsStored, and terms
// of more than 12 instalments told (the instalments then kept as they were).
void AskedInstalmentsStored(int documentId, const InstalmentRun& run);

}  // namespace purchases
