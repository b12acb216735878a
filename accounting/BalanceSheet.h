#pragma once
// The balance sheet of a period and the statement of one account, apart
// from their windows, written as this workstation's work rows of
// TempBilancio and TempContabilitaConto, which reports 54 and 76 print.
//
// The balance takes, for every account of the chart, the rows of the
// purchase invoices (minus), supplier credit notes (plus), sales invoices
// (plus), customer credit notes (minus), the cash-book takings net of their
// VAT (plus, on the takings account of the options), the cash-book income
// (plus) and outflows (minus). Each source is read once for the period and
// its rows are summed by account in the same pass.
//
// Work rows: each run deletes this workstation's rows and writes the new
// ones in one transaction; other workstations' rows are never touched.

#include "accounting/VatSettlement.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

namespace archive {
class Connection;
}

namespace accounting {

// "Dal 01/01/2024 al 31/12/2024": the period as the reports show it.
QString PeriodText(const QString& fromText, const QString& toText);

// The account totals of the period, each rounded to 2 decimals, by account.
// Rows without an account, or of an account no longer in the chart, are out;
// the takings go to takingsAccount whatever account their rows name.
std::map<int, double> ComputeBalance(archive::Connection& connection, const DateWindow& period, int takingsAccount);
// The one account's total of that balance (0 when it has none): what the
// balance sheet prints on the account's line, the takings of every account
// net of their VAT on the takings account and on no other.
double AccountBalance(archive::Connection& connection, const DateWindow& period, int takingsAccount, int account);

// This workstation's TempBilancio rows replaced by one row per account.
void WriteBalance(archive::Connection& connection, const QString& computerName, const QString& periodText,
                  const std::map<int, double>& totals);

// One line of an account statement.
struct StatementLine {
  int kind = 0;  // Tipologia, 1 to 6
  QString kindText;
  double amount = 0;        // as the row holds it, unsigned and unrounded
  double signedAmount = 0;  // with the balance sheet's sign
  QString description;
  QString documentNumber;
  QVariant documentDate;
  QVariant registrationDate;  // purchase kinds only
  QVariant registrationNumber;  // purchase kinds only
  QString series;             // sales kinds only
};

// Every document row and cash-book movement of the account in the period,
// by kind in the order 3, 4, 1, 2, 5, 6, each kind's rows as read.
std::vector<StatementLine> ComputeStatement(archive::Connection& connection, const DateWindow& period, int account);

// This workstation's TempContabilitaConto rows replaced by the lines, each
// with the account's figure in the balance of the period (SaldoConto), which
// the statement prints as the account's balance beside the total of its lines.
void WriteStatement(archive::Connection& connection, const QString& computerName, const QString& periodText,
                    int account, const std::vector<StatementLine>& lines, double accountBalance);

}  // namespace accounting
