#pragma once
// The rules of a customer's documents (bordereaux, pick-up orders,
// remittances, returns runs) apart from their windows: the grids' code
// filter, the next numbers, the deletes with what
// hangs on them.

#include <QDate>
#include <QString>
#include <QVariant>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace runs {

// The filter of a document grid from its code and barcode boxes: codes that
// begin with the typed text ("Codice like 'A1*' and CodiceBarre like '8*'");
// a box empty or holding "*" alone filters nothing; apostrophes doubled.
QString CodePrefixFilter(const QString& code, const QString& barcode);
// The filter set on the query (filter emptied first, filtering on).
void ApplyCodePrefixFilter(archive::Query& query, const QString& code, const QString& barcode);

// The next pick-up order code: the highest numeric code of the current
// year's (not historic) pick-up orders of every customer plus 1. The next
// remittance number of a customer: its highest plus 1. Read them in the
// write transaction that stores the new row.
int NextPickupCode(archive::Connection& connection);
// A new pick-up order's save, in its transaction: when a current pick-up
// order already has the code it shows, the next code is set and the text
// telling the user returned; "" when the code stays.
QString RenumberTakenPickupCode(archive::Query& order);
int NextRemittanceNumber(archive::Connection& connection, int customerId);

// The document that keeps a bordereau from being deleted: an invoice that
// names it or one of its shipments, or a remittance of one of their
// payments; empty when none.
QString BordereauHolder(archive::Connection& connection, int bordereauId);

// The deletes, inside the caller's transaction. A bordereau goes with its
// shipments and everything that hangs on them; a remittance first frees its
// payments (not remitted, not closed, no description) and takes its rows;
// a returns run takes its rows, and the shipments whose last returns run it
// was take the latest one left (or none).
void DeleteBordereauRows(archive::Connection& connection, int bordereauId);
void DeleteRemittanceRows(archive::Connection& connection, int remittanceId);
void DeleteReturnsRunRows(archive::Connection& connection, int returnsRunId);

// "Chiudi le spedizioni per la Distinta": the run's shipments closed with
// its delivery date, each in the delivery state it had (a returns run
// delivers nothing); the rows changed.
int CloseReturnsRunShipments(archive::Connection& connection, int returnsRunId, const QDate& delivered);

}  // namespace runs
