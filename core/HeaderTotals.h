#pragma once
// The totals a document's header holds of its rows (a quote's, an invoice's,
// a purchase's), stored by a row operation inside its own transaction.

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace archive {
class Query;
}

namespace core {

using HeaderTotals = std::vector<std::pair<QString, QVariant>>;

// Posts the header's own pending changes (PostRecordWith: a change another
// workstation made to those is refused as ever) and, in the same
// transaction, stores the totals (field, value), worked from the rows as
// the archive holds them, into the header's row of `table` by statement,
// reads the header again so that it shows them, and runs `then` (the
// instalments the totals make). The totals are never posted from the
// window's copy, so totals another workstation stored meanwhile are no
// conflict. A header another workstation deleted is refused as a record
// deleted elsewhere (told, its window closed), never stored as a success.
// False when refused (told to the user; all of it undone).
bool StoreHeaderTotals(archive::Query& header, const QString& headerKey, const QString& table,
                       const HeaderTotals& totals, const std::function<void()>& then = {});

}  // namespace core
