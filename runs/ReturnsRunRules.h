#pragma once
// The returns runs without their window: the label a shipment carries of
// its last returns run, the run's totals, its candidates in the shipment
// search, and the two ways of adding shipments and the removal of a row.
// Each change runs in one transaction on the connection it is given, tests
// the archive's rows inside it and stores the run's totals
// (shipments::StoreReturnsRunTotals) with its rows.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "shipments/HeldTotals.h"

namespace archive {
class Connection;
}

namespace runs {

// "05/03/2026 - Codice:12": the run's date, " - Codice:" and its code.
QString ReturnsRunLabel(const QDate& data, const QString& codice);

// Sums of the run's shipments' Colli, Peso and ImportoContrassegno; null
// values when the run has no rows.
using shipments::ComputeReturnsRunTotals;
using shipments::ReturnsRunTotals;

// The shipment search's rows for the run: the customer's shipments that are
// returned, going back to the sender or pick-up orders, not closed, and not
// last added to this run; in province and town order.
QString ReturnsRunCandidatesSql(int runId, int customerId);

// The chosen shipments, in the order given: each one without a row in the
// run gets one and the run as its last returns run. Returns the rows added.
int AddSelectionToReturnsRun(archive::Connection& connection, int runId, const QList<int>& shipmentIds);

// A code typed into the run: the shipment added (0 when none) or why the
// code is refused.
struct ReturnsCodeOutcome {
  int id = 0;
  QString refusal;
};
// The first shipment with this Codice that the run's search offers (the
// run's customer, returned, going back to the sender or a pick-up order,
// not closed, not last added to this run): a row when it has none in the
// run yet, and the run as its last returns run. Otherwise nothing is
// written and the refusal says why the first shipment with the code is not
// taken (or that no shipment has it).
ReturnsCodeOutcome AddCodeToReturnsRun(archive::Connection& connection, int runId, const QString& code);

// The shipment's last returns run recomputed: the latest returns run (by
// date, then the lowest Id) that still carries it, or none.
void RecomputeLastReturnsRun(archive::Connection& connection, int shipmentId);

// Deletes the run row and recomputes the shipment's last returns run.
void RemoveReturnsRunRow(archive::Connection& connection, int rowId, int shipmentId);

}  // namespace runs
