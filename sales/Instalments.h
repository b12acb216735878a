#pragma once
// The instalments of a sales invoice or credit note from its payment term
// (ModPagamento): how many, when due, how much, with which text, and, when
// the options keep the documents in the cash book, their mirror rows in
// finanzia. A rebuild deletes the document's instalments (and cash-book
// rows) and makes them again from the term; a refresh gives every
// instalment the document's customer, keeps the paid ones as they are
// (amount, dates, cash-book row) and spreads the rest of the total over the
// unpaid ones, adding one when all are paid (the single payment at once of
// an immediate term follows the total, with its receipt). Either is one
// transaction: a refused row leaves the
// document's instalments and cash-book rows as they were.

#include "sales/Numbering.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace sales {

// A row of ModPagamento as the plan reads it.
struct PaymentTerm {
  int count = 0;  // NumeroScadenze: 0 is immediate payment, below 0 none
  std::array<int, 12> days{};
  bool endOfMonth = false;       // FatturaFineMese
  bool commercialYear = false;   // AnnoCommerciale
  bool endOfMonthFirst = false;  // CalcolaScadenzeFineMeseInizio
};
std::optional<PaymentTerm> ReadPaymentTerm(archive::Connection& connection, const QVariant& termId);

// The document fields the plan reads.
struct SalesDocumentHead {
  SalesKind kind = SalesKind::Invoice;
  int id = 0;
  QVariant number;  // Num
  QString series;   // SerieFatturazione
  QDate date;       // may be empty: the instalments count from today
  bool splitPayment = false;
  double total = 0;    // TotFattura
  double taxable = 0;  // TotImponibile
  QVariant customer, bank, term;
};
SalesDocumentHead ReadSalesDocumentHead(archive::Connection& connection, SalesKind kind, int documentId);

// The scheduled base: the taxable amount under split payment, else the total.
double InstalmentBase(const SalesDocumentHead& head);

// `count` amounts that add up to the base: each but the last the base / count
// rounded to cents, the last the rest (100 in 3: 33.33, 33.33, 33.34).
std::vector<double> SplitAmount(double base, int count);

// "Emessa fattura n° 15 A  Data: 31/01/2024 ", cut as every text.
QString EmissionText(const SalesDocumentHead& head);
// "2° Rata Fattura  N° 15 A  Data: 31/01/2024 " (position >= 1), or for an
// immediate payment "Pagamento Fattura  N° 15 ...", cut as every text.
QString InstalmentText(const SalesDocumentHead& head, int position, bool immediate);
// A text longer than 199 characters keeps its first 198.
QString CutOperationText(const QString& text);

struct PlannedInstalment {
  int number = 0;
  QDate due;
  double amount = 0;
  QString text;
  bool paid = false;
  QDate paidOn;
};
// The instalments a rebuild makes for the document and its term.
std::vector<PlannedInstalment> PlanInstalments(const SalesDocumentHead& head, const PaymentTerm& term,
                                               const QDate& today);

// Rebuild (refresh false) or refresh of the document's instalments, with the
// cash-book mirror rows when `mirrorRows`. Nothing without a document; a
// rebuild without an existing payment term does nothing (nothing is deleted
// then), a refresh without one follows the total with the instalments the
// document has, as a refresh under a term does. A document with nothing to
// pay owes nothing (core::InstalmentWorkFor): no instalment and no
// cash-book row of 0.00, those it had deleted; once it has a total, a
// refresh of a document without instalments splits it by its term. The id of the
// document's emission row in finanzia when mirror rows were written (the
// document's Finanzia_id), else null.
QVariant GenerateInstalments(archive::Connection& connection, const SalesDocumentHead& head, bool refresh,
                             bool mirrorRows, const QDate& today = QDate::currentDate());

// The instalments of a document just posted by its first save (the
// current row of `document`, in browse), made from its payment term with
// their cash-book rows when the options keep them (as the archive holds
// them then) and the document's Finanzia_id stored: inside that save's
// transaction, so that the document is stored with them or not at all.
void StoreNewDocumentInstalments(archive::Query& document, SalesKind kind);

// The rebuild that a payment term or customer chosen again asks for, on the
// document being edited (the current row of `document`), asked of its next
// store (core::AskOfInstalments) and never written at the choice: when its
// instalments hold payments the user is asked first, naming them; on No
// the document takes back the payment term of its instalments
// (TakeBackInstalmentsTerm) and they are to be refreshed instead, kept and
// given the document's customer. A new document not stored yet makes them
// at its first save. True when a rebuild was asked.
bool AskRebuildOfInstalments(archive::Query& document);

// Inside the transaction of a store of the document (its header just
// posted): what the choices made in its window asked of its instalments
// (core::AskedOf: a rebuild from its payment term, a refresh that gives
// them its customer, their deletion with the term cleared, its bank), run
// on the document as the archive holds it then, with the cash-book rows
// when the options keep them and its Finanzia_id stored; with `refresh` (a
// store of its totals) a refresh when no rebuild or deletion was asked.
// Then, once that store is committed, core::AskedOfInstalmentsStored.
void StoreAskedInstalments(archive::Connection& connection, SalesKind kind, int documentId, bool refresh);
// The same inside the save's transaction before the document's row is
// posted, on the document as the row holds it (in edit, numbered): its
// Finanzia_id is given to the row, for the post to store.
void StoreAskedInstalmentsOfRow(archive::Query& document, SalesKind kind);

// Before the edited document's new totals are saved: tells the user when
// its scheduled base is below what its instalments have been paid.
void WarnTotalBelowPaid(archive::Query& document);

// The document row (in edit) takes back the payment term its instalments
// were made with, else the one stored in the archive.
void TakeBackInstalmentsTerm(archive::Query& document);

}  // namespace sales
