#pragma once
// The first save of a row a window began unstored ("Aggiungi" appends it,
// only the user's save stores it).

#include <QString>
#include <functional>

namespace archive {
class Query;
}

namespace core {

// Runs `store`, the window's save of the query's current row. When the row
// was never stored before and the save went through, it is read back as
// the archive holds it (the archive's own defaults too) and put in edit
// state again, so that the next save compares against what is stored.
// The result of `store`.
bool StoreReadingBackNewRow(archive::Query& query, const QString& keyField, const std::function<bool()>& store);

}  // namespace core
