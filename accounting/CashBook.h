#pragma once
// The rules of the cash book (table finanzia) that are not about a window:
// the list's filter text, its totals, the opening balance of the monthly
// prints, and the opener of the entry form on one movement.

#include <QString>
#include <optional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace accounting {

// The kind of movement the list's four kind buttons select.
enum class CashKind { All = 0, Cash = 1, Bank = 2, OffCash = 3 };

// What the list's filter boxes hold.
struct CashBookFilter {
  QString fromDate;  // dd/mm/yyyy as typed; used when it holds ten characters
  QString toDate;
  CashKind kind = CashKind::All;
  QString operation;
  QString notes;
  QString customer;
  QString supplier;
  QString paymentMode;
  std::optional<int> bankId;  // the bank the IBAN box shows
};

// The client-side filter of the list: the conditions in the order of the
// boxes joined by " and ": a whole date of each date box (the to-date
// taking its whole day), texts as "Field like '...*'" with apostrophes
// doubled ("" or "*" alone add nothing); "" when no box adds a condition.
QString CashBookFilterText(const CashBookFilter& filter);

struct CashBookTotals {
  double income = 0;
  double outflow = 0;
  double total = 0;
};

// The income and outflow of the rows the query shows (empty values
// skipped), each rounded to 2 decimals, and their difference rounded. The
// cursor does not move.
CashBookTotals TotalRows(archive::Query& rows);

// The opening balance of a month: the starting value plus the income less
// the outflow of every movement dated before the 1st of the month. With a
// bank, only that bank's movements from 1 January of the year count (the
// starting value is the bank's balance at the start of the year).
double OpeningBalance(archive::Connection& connection, int month, int year, double startingValue,
                      std::optional<int> bankId = std::nullopt);
// The balance a bank starts the year with; 0 when it has none.
double BankOpeningBalance(archive::Connection& connection, int bankId);

// The selection of one movement for the entry form.
QString MovementByIdSql(int id);
// The mirror row of a document ("1" invoice, "2" credit note, "3" purchase
// invoice, "4" supplier credit note) and of an instalment.
QString DocumentMirrorSql(const QString& tipo, int documentId);
QString InstalmentMirrorSql(int instalmentId);

// The entry form on the one movement the selection returns, shown modally
// with the six main controls enabled or not: what the document editors and
// the instalment record open on their mirror row.
void OpenCashBookEntry(const QString& selection, bool mainControlsEnabled);

}  // namespace accounting
