#pragma once
// The returns runs without their window: the label a shipment carries of
// its last returns run, the run's totals, its candidates in the shipment
// search, and the two ways of adding shipments and the removal of a row.
// Each change runs in one transaction on the connection it is given and
// tests the archive's rows inside it.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace archive {
class Connection;
}

namespace runs {

// "05/03/2026 - Codice:12": the run's date, " - Codice:" and its code.
QString ReturnsRunLabel(const QDate& data, const QString& codice);

// Sums of the run's shipments' Colli, Peso and ImportoContrassegno; null
// values when the run has no rows.
struct ReturnsRunTotals {
  QVariant colli, chili, contrassegni;
};
ReturnsRunTotals ComputeReturnsRunTotals(archive::Connection& connection, int runId);

// The shipment search's rows for the run: the customer's shipments that are
// returned, going back to the sender or pick-up orders, not closed, and not
// last added to this run; in province and town order.
QString ReturnsRunCandidatesSql(int runId, int customerId);

// The chosen shipments, in the order given: each one without a row in the
// run gets one and the run as its last returns run. Returns the rows added.
int AddSelectionToReturnsRun(archive::Connection& connection, int runId, const QList<int>& shipmentIds);

// The first shipment with this Codice of the run's customer that is not
// closed: a row when it has none in the run yet, and the run as its last
// returns run in either case. Returns the shipment's Id, 0 when none
// matches (nothing written).
int AddCodeToReturnsRun(archive::Connection& connection, int runId, const QString& code);

// Deletes the run row and empties its shipment's last-returns-run fields;
// the shipment stays.
void RemoveReturnsRunRow(archive::Connection& connection, int rowId, int shipmentId);

}  // namespace runs
