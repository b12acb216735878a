#pragma once
// Reading one row of a query again from the archive, the other rows of its
// client-side cursor left as they were read.

#include "platform/archive/Archive.h"

namespace archive {

// Reads the current row of `query` again: the query's own statement,
// narrowed to the row's value of `keyField`; an edit is given up first.
// False when the archive no longer has the row: it leaves the view, as a
// deleted row does.
bool RefreshRecord(Query& query, const QString& keyField);

}  // namespace archive
