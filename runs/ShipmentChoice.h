#pragma once
// The shipment search dialog as the run editors use it: candidates given by
// their SQL, the dialog's filters reset before and after, the shipments the
// user marked and confirmed handed back.

#include <QList>
#include <QString>

namespace runs {

// The Ids of the confirmed shipments, in the archive's order; empty when the
// dialog was cancelled or confirmed with none marked.
QList<int> ChooseShipments(const QString& candidatesSql);

}  // namespace runs
