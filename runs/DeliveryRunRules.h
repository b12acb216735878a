#pragma once
// The delivery runs without their windows: the last-run label and its
// recompute, the run totals, the three ways of adding shipments, the run
// delete, the closing of a run's shipments, and the stop ordering by
// distance from a start town. Every function that changes more than one
// row does it under one transaction on the connection it is given.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "shipments/HeldTotals.h"

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace runs {

// "03/03/2024 - Codice:512": the run's departure date (with its time when it
// has one), " - Codice:" and the run's code.
QString LastRunLabel(const QDateTime& data, const QString& codice);

// The shipment's last run is the run given: UltimaDistinta_id and the label
// of that run's Data and Codice.
void SetLastRun(archive::Connection& connection, int shipmentId, int runId);
// The shipment's last run recomputed from the runs that still carry it: the
// one with the latest Data (then the lowest Id); both fields empty when none.
void RecomputeLastRun(archive::Connection& connection, int shipmentId);

// Sums of the run's shipments; null values when the run has no rows.
using shipments::ComputeRunTotals;
using shipments::RunTotals;

// Each of the three additions and the row removal stores the run's totals
// (shipments::StoreRunTotals) in the transaction of its rows.

// The shipments chosen in the search, in the order given: each one not yet on
// the run gets a row numbered by its position in the selection (a shipment
// already there uses up its number) and becomes the shipment's last run.
// Returns the rows inserted.
int AddSelectionToRun(archive::Connection& connection, int runId, const QList<int>& shipmentIds);

// The first open shipment with this Codice whose last run is not this run:
// a row without number when it is not on the run yet, and this run as its
// last run. Returns the shipment's Id, 0 when none matches.
int AddCodeToRun(archive::Connection& connection, int runId, const QString& code);

// The open shipments in state 3 of every postcode row of the zone (by Cap
// and Comune when each is not empty): rows numbered 1, 2, ... in the order
// inserted, and this run as the last run of every one of them, also of those
// already on the run. Returns the rows inserted.
int AddZoneToRun(archive::Connection& connection, int runId, int zoneId);

// Removes one run row and recomputes its shipment's last run.
void RemoveRunRow(archive::Connection& connection, int rowId);

// The run's rows removed and the last run of each of their shipments
// recomputed from the runs that are left (the run's own record is the
// caller's). The delivery states stay.
void DeleteRunRows(archive::Connection& connection, int runId);

// Prices one storage hold just closed (the storage form's day charge).
using HoldPricer = std::function<void(int holdId)>;

// The closing of a run's shipments, all or nothing: every shipment that is
// not returned becomes "Consegnato", closed, delivered on the run's
// DataInizioConsegne; a shipment that an open run starting later also
// carries goes back to "Da Consegnare" and open; every other shipment of
// the run, a returned one included, gets its newest open hold closed on that
// date and priced.
void CloseRunShipments(archive::Connection& connection, int runId, const HoldPricer& priceHold);

// The great-circle distance in metres between two points given as texts in
// decimal degrees ("." or "," as decimal separator): first latitude, second
// latitude, first longitude, second longitude.
double HaversineDistance(const QString& latitude1, const QString& latitude2, const QString& longitude1,
                         const QString& longitude2);

inline constexpr int kStopNotFound = 1100;
inline constexpr int kStopWithoutLatitude = 1200;
inline constexpr int kStopWithoutLongitude = 1300;

// Renumbers the run's stops by their distance from the start town through
// this workstation's TempGeorganizza rows: found stops 1, 2, ... nearest
// first (equal distances by Comune, Cap, row Id), the others 1100, 1200 or
// 1300. False, with nothing renumbered, when the start town has no
// coordinates.
bool OrderRunByDistance(archive::Connection& connection, int runId, int startTownId, const QString& computerName);

// What a write of a delivery run stores of the three fields an
// owner-driver's settlement counts: each one set when the write stores it.
struct RunSettlementChange {
  std::optional<QVariant> ownerDriverId;  // Padroncino_ID
  std::optional<QVariant> date;           // Data
  std::optional<QVariant> cost;           // CostoPadroncino
};

// Refuses, with an archive::ArchiveError naming the period, its
// owner-driver and its instalments, a write of a delivery run that changes
// what a settled period owes. A period of an owner-driver is settled while
// an instalment of his keeps it (PeriodoDal to PeriodoAl, both days
// included, written by the instalment calculation); it owes the sum of
// CostoPadroncino of his runs dated in it. The write takes run `runId` as
// the archive holds it now (no run when 0: a run being created) to the run
// with the fields of `written` stored over it (no run when nullopt: the run
// deleted); it is refused when the share of the run in a settled period
// differs before and after: a run moved in or out by its owner-driver or
// its date, its cost changed, a run created in the period or deleted from
// it. An instalment without a period (entered by hand, or written before
// periods were kept) settles nothing. Every write of a run's owner-driver,
// date or cost, every creation and every delete of a run calls it inside
// the write's own transaction, before it writes.
void RefuseChangingSettledPeriod(archive::Connection& connection, int runId,
                                 const std::optional<RunSettlementChange>& written);

// The three fields of a run about to be created, as the query holds them.
RunSettlementChange NewRunSettlementFields(archive::Query& run);

// The run dates filter of the list typed as dd/mm/yyyy; "" when the text is
// no complete date.
QString RunDateCondition(const QString& typed, const QString& comparison);

}  // namespace runs
