#pragma once
// Requerying a query without losing the row it stands on.

#include <QString>

namespace archive {

class Query;

// As query.requery(), then stands on the row that was current, found by
// its keyField. A row that the SQL or the filter does not give back (one
// just posted into a query put on another row) stays in the view with the
// values it had, and the query stands on it. False, standing on the first
// row, when there was no current row or it has no key.
bool RequeryKeepingRow(Query& query, const QString& keyField);

}  // namespace archive
