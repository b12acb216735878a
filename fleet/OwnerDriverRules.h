#pragma once
// The rules of the owner-drivers apart from their windows: the hourly
// tariff, the run costs of a period, the total with VAT, the writing of a
// calculation's instalments, the balance change of an instalment's save and
// the deletes that move the balance. The balance
// (Padroncini.SaldoInizioAnno) moves by differences, by an SQL increment on
// the stored row, in the transaction of the change that moves it.

#include <QDate>
#include <QString>
#include <optional>

#include "core/InstalmentSplit.h"

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace fleet {

// An eight-hour day: the daily tariff x 0.125 to two decimals (100 -> 12.5,
// 99.99 -> 12.5).
double HourlyTariff(double dailyTariff);

// The sum of CostoPadroncino of the owner-driver's delivery runs dated from
// `from` to `to`, both included; 0 without runs.
double RunCostsOfPeriod(archive::Connection& connection, int ownerDriverId, const QDate& from, const QDate& to);

// taxable x (1 + percent / 100) to two decimals.
double TotalWithVat(double taxable, double vatPercent);

// How an instalment's save moves the balance: paying takes its amount off,
// un-paying puts the old amount back, a paid amount changed moves it by the
// difference; an unpaid instalment moves nothing.
double BalanceChange(bool wasPaid, double oldAmount, bool isPaid, double newAmount);

// The owner-driver's stored balance moved by `change`.
void MoveBalance(archive::Connection& connection, int ownerDriverId, double change);

// The period whose delivery runs a calculation settles, both days
// included, and, when given, the run costs of the period as the
// calculation read them.
struct SettledPeriod {
  QDate from;
  QDate to;
  std::optional<double> runCosts;
};

// Writes the instalments of one calculation for the owner-driver into
// `instalments`, all in one transaction; a row written already paid (a mode
// without instalments) lowers the balance like any payment. Each row keeps
// the period of the runs it settles (PeriodoDal, PeriodoAl), so that those
// runs are known as settled while it exists. When the run costs of the
// period, read in the same transaction, are no longer those the
// calculation read, nothing is written and an archive::ArchiveError says
// so. Errors reach the caller with nothing written.
void WriteInstalments(archive::Query& instalments, int ownerDriverId, int paymentModeId,
                      const std::vector<core::DatedInstalment>& rows, const QDate& reference,
                      const SettledPeriod& period);

// Saves the current instalment of `instalments` (Pagato from its payment
// date) with its balance change, in one transaction; `ownerDrivers` is read
// again on the owner-driver. False when refused (told to the user, nothing
// stored).
bool SaveInstalment(archive::Query& instalments, archive::Query& ownerDrivers);

// Deletes the current instalment, putting a paid one's amount back on the
// balance, in one transaction. Errors reach the caller.
void DeleteInstalment(archive::Query& instalments, archive::Query& ownerDrivers);

// How many delivery runs name the owner-driver.
int RunsOfOwnerDriver(archive::Connection& connection, int ownerDriverId);

// Deletes every instalment of owner-driver `ownerDriverId`, inside the
// caller's transaction.
void DeleteInstalmentsOfOwnerDriver(archive::Connection& connection, int ownerDriverId);

// Deletes the current owner-driver with its instalments, in one
// transaction. Errors reach the caller with nothing changed.
void DeleteOwnerDriver(archive::Query& ownerDrivers);

}  // namespace fleet
