#pragma once
// The rows every document's instalments are written as, for sales and
// purchase documents alike: the instalments in FatturaScadenze and their
// mirror rows in the cash book (finanzia), the document's own row and the
// payment rows of instalments paid at once. What differs between the sides
// (the plan, the texts, the row kinds) stays with each side; these write
// what they are given, inside the caller's transaction. The refresh that
// keeps paid instalments, and the question and warning before a change
// would drop payments or fall below them, are shared here too, and so is
// what the choices made in a document's window ask of its instalments until
// the document's save does it.
//
//   core::InstalmentDocument doc{id, "Cliente_id", customer, bank, term, term, date};
//   core::ClearInstalments(connection, id, mirrorRows);
//   const int row = core::InsertInstalment(connection, doc, {1, due, "F", 100, false, {}, text});

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace core {

// The document the rows belong to. The instalments store its values as they
// are; the cash-book rows store a missing party or bank as 0 and the terms
// as cashBookTerms.
struct InstalmentDocument {
  int id = 0;              // Fattura_ID
  QString partyColumn;     // "Cliente_id" or "Fornitore_id"
  QVariant party;          // the customer's or supplier's id
  QVariant bank;           // Banca_ID
  QVariant terms;          // ModPagamento_Id
  QVariant cashBookTerms;  // ModPagamento_Id of the cash-book rows
  QDate cashBookDate;      // Data of the cash-book rows; empty is null
};

// A row of the cash book for the document.
struct CashBookRow {
  QString type;            // Tipo
  QString text;            // Operazione
  bool income = false;     // Entrata, else Uscita
  double amount = 0;
  QVariant instalmentId;   // FatturaScadenze_Id; null is 0
};

// Writes the row: an update of the row `rowId` names, else an insert; its id.
QVariant WriteCashBookRow(archive::Connection& connection, const QVariant& rowId, const InstalmentDocument& document,
                          const CashBookRow& row);

// The document's own cash-book row of that type (one per document),
// written or brought up to date; its id.
QVariant WriteDocumentCashBookRow(archive::Connection& connection, const InstalmentDocument& document,
                                  const CashBookRow& row);

// The payment row of an instalment paid at once (row.instalmentId), written
// or brought up to date, and the instalment's Finanzia_id pointing at it.
void WritePaymentCashBookRow(archive::Connection& connection, const InstalmentDocument& document,
                             const CashBookRow& row);

// Deletes the document's instalments and, with `cashBookToo`, all its
// cash-book rows: the first step of a rebuild.
void ClearInstalments(archive::Connection& connection, int documentId, bool cashBookToo);

struct NewInstalment {
  int number = 0;
  QDate due;
  QString type;  // Tipo
  double amount = 0;
  bool paid = false;
  QDate paidOn;  // empty is null
  QString text;  // Operazione
};
// Inserts the instalment; its id.
int InsertInstalment(archive::Connection& connection, const InstalmentDocument& document,
                     const NewInstalment& instalment);

// A stored instalment as a refresh reads it. Paid is Pagato or a payment
// date.
struct StoredInstalment {
  int id = 0;
  int number = 0;
  QDate due;
  double amount = 0;
  bool paid = false;
  QDate paidOn;
};
// The document's instalments by due date and number.
std::vector<StoredInstalment> ReadStoredInstalments(archive::Connection& connection, int documentId);
// The sum of the paid instalments' amounts.
double PaidAmount(const std::vector<StoredInstalment>& instalments);

// What a rebuild or a refresh of a document's instalments does, on every
// side alike. A document with nothing to pay (`base` rounds to 0.00) owes
// nothing: unless a refresh keeps a paid instalment of it, its instalments
// and cash-book rows go and none is made (no instalment, no cash-book row
// of 0.00). Else a rebuild makes them from its terms, and so does a refresh
// of a document that has none (its terms split the total it has now); a
// refresh of a document that has some follows the total with them.
enum class InstalmentWork { OwesNothing, FromTerms, FollowTotal };
// The amount to schedule rounds to 0.00: the document owes nothing.
bool NothingToPay(double base);
InstalmentWork InstalmentWorkFor(bool rebuild, double base, const std::vector<StoredInstalment>& stored);

// The refresh of a document whose instalments hold payments: every
// instalment takes the document's party; a paid instalment keeps its amount,
// date and cash-book row; what `base` leaves over the paid ones is spread
// over the unpaid ones (each the rest / n to two decimals, the last the
// rounding difference) unless their amounts already make it up, when they
// keep them; each is texted by `text` with its position (1, 2, ...).
// When every instalment is paid and something is left, one unpaid
// instalment of the rest is added, due with the last one. Inside the
// caller's transaction.
void RefreshUnpaidInstalments(archive::Connection& connection, const InstalmentDocument& document,
                              const std::vector<StoredInstalment>& stored, double base, const QString& type,
                              const std::function<QString(int position)>& text);

// "1ª rata del 15/01/2026 di 100,00 pagata il 20/01/2026", one line per paid
// instalment of the document; empty when none is paid.
QString PaidInstalmentsText(archive::Connection& connection, int documentId);
// Before a rebuild: true when nothing is paid, else the user's Yes to the
// question that names the payments a rebuild would delete.
bool MayDropPaidInstalments(archive::Connection& connection, int documentId);
// Before a total is saved: tells the user when it is below what the
// document's instalments have already been paid.
void WarnTotalBelowPaid(archive::Connection& connection, int documentId, double base);

// What a choice in a document's window (its party, its payment terms, its
// bank) asks of the document's instalments and cash-book rows. Nothing is
// written at the choice: the document's next store (its save, or a row
// operation that posts its header with its totals) does it inside its own
// transaction, after the header's post, so that the archive holds the
// choice with the instalments that follow from it, or neither. A window
// left without saving forgets it with the rest of its change.
enum class AskedOfTerms {
  Nothing,
  Refresh,  // kept, given the document's party
  Rebuild,  // made again from the document's terms
  Clear,    // deleted with their cash-book rows (the terms cleared)
};
struct AskedOfInstalments {
  AskedOfTerms terms = AskedOfTerms::Nothing;
  bool bank = false;  // given the document's bank
  // For a Rebuild or Clear: the payments the user agreed to give up
  // (PaidInstalmentsText when asked).
  QString paidWhenAsked;
  bool any() const { return terms != AskedOfTerms::Nothing || bank; }
};
// A later choice of terms (Rebuild, Clear) replaces an earlier one; a
// Refresh never takes the place of either.
void AskOfInstalments(int documentId, AskedOfTerms terms);
// Inside the store's transaction, before a Rebuild or Clear: refused
// (thrown, the store rolled back and the user told) when the document's
// instalments hold payments other than those the user agreed to give up
// at the choice (another workstation paid one since); choosing again asks
// about them.
void RefuseIfPaidSinceAsked(archive::Connection& connection, int documentId);
void AskBankOfInstalments(int documentId);
AskedOfInstalments AskedOf(int documentId);
// The window's change given up: what it asked goes with it.
void ForgetAsked(int documentId);
// Once the store that did what was asked has committed: forgotten and the
// instalment query read again. Inside a wider transaction (a row's save
// with the totals it gives) the ask stays for a store of its own: a
// rollback of that transaction gives the choice back to the window, and
// its next store must do it again.
void AskedOfInstalmentsStored(archive::Connection& connection, int documentId);
// Before an instalment of the document is added, opened or deleted by hand:
// when the window's choices asked for its instalments made again or
// deleted (Rebuild, Clear), the hand's work must be on the instalments that
// stay, so the document's save comes first, and only on the user's Yes to
// "Le rate vanno rifatte con le nuove condizioni: il documento sarà
// salvato. Continuare?". True when nothing was asked, or on Yes when `save`
// (the window's own save, true when it stored) stored; on No nothing is
// stored and the window keeps its change.
bool InstalmentsReadyForHand(int documentId, const std::function<bool()>& save);

// The date of a date field, empty when null.
QDate DateOf(archive::Query& query, const QString& field);

}  // namespace core
