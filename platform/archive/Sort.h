#pragma once
// The client-side sort of a query: "Field ASC|DESC[, ...]". Internal to
// platform/archive.

#include <QString>
#include <functional>
#include <vector>

namespace archive {

struct Cell;

struct SortKey {
  int column = -1;
  bool descending = false;
};

// Reads a sort text; `indexOf` gives a field's column (-1 when none).
// Throws ArchiveError for an unknown field or a bad direction.
std::vector<SortKey> parseSort(const QString& text, const std::function<int(const QString&)>& indexOf);

// Stable sort of `records`; `row` gives the cells of a record.
void sortRecords(std::vector<int>& records, const std::vector<SortKey>& keys,
                 const std::function<const Cell*(int)>& row);

}  // namespace archive
