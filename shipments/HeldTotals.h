#pragma once
// The stored totals of what holds shipments and payments: a bordereau's, a
// delivery run's and a returns run's sums over their shipments, and a
// remittance's sum over its payments. Every change of the rows below them, wherever it is made
// (a run's or remittance's editor, a shipment's delete, the payment form),
// brings the stored totals up to date inside its own transaction.

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace archive {
class Connection;
class Query;
}

namespace shipments {

// The six totals of a bordereau over all its shipments in the archive
// (Spedizioni.Borderau_id); the sums are null when it has none.
struct BordereauTotals {
  int shipments = 0;
  QVariant pallets, packages, weight, volume, charges;
};
BordereauTotals ComputeBordereauTotals(archive::Connection& connection, int bordereauId);

// Sums of the delivery run's shipments; null values when the run has no rows.
struct RunTotals {
  QVariant colli, chili, contrassegni, competenze;
};
RunTotals ComputeRunTotals(archive::Connection& connection, int runId);

// Sums of the returns run's shipments' Colli, Peso and ImportoContrassegno;
// null values when the run has no rows.
struct ReturnsRunTotals {
  QVariant colli, chili, contrassegni;
};
ReturnsRunTotals ComputeReturnsRunTotals(archive::Connection& connection, int runId);

// The sum of the remittance rows' cash-on-delivery and assigned-carriage
// amounts, all decimals kept; 0 without rows.
double RemittanceTotal(archive::Connection& connection, int remittanceId);

// The delivery runs and returns runs that carry the shipment.
QList<int> RunsOfShipment(archive::Connection& connection, int shipmentId);
QList<int> ReturnsRunsOfShipment(archive::Connection& connection, int shipmentId);

// Writes the computed totals into Borderau, DistinteUscita, DistinteResi and
// Rimesse. StoreBordereauTotals does nothing for a bordereau id of 0 or less.
void StoreBordereauTotals(archive::Connection& connection, int bordereauId);
void StoreRunTotals(archive::Connection& connection, int runId);
void StoreReturnsRunTotals(archive::Connection& connection, int runId);
void StoreRemittanceTotal(archive::Connection& connection, int remittanceId);
// The totals of every delivery run and returns run that carries the
// shipment stored again: after a change of its parcels, weight, cash on
// delivery or charges, in that change's transaction.
void StoreRunTotalsOfShipment(archive::Connection& connection, int shipmentId);

// The post of a header whose window works its totals out from its rows (a
// delivery run's, a returns run's, a remittance's editor): as
// core::PostRecordWith with `before`, except that totals among `fields`
// the window changed are not posted from the window's copy but stored by
// `store` from the rows as the archive holds them, in the post's
// transaction; the header is then read again, showing them.
using StoreTotals = std::function<void(archive::Connection& connection, int id)>;
bool PostWithHeldTotals(archive::Query& header, const QString& keyField, const QStringList& fields,
                        const std::function<void()>& before, const StoreTotals& store);

}  // namespace shipments
