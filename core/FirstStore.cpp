/*
 * Saves a row through the caller's function and, if that was its first save, reloads it and
 * reopens it for editing.
 */
#include "core/FirstStore.h"

#include "platform/archive/Archive.h"
#include "platform/archive/KeptRow.h"

namespace core {

bool StoreReadingBackNewRow(archive::Query& query, const QString& keyField, const std::function<bool()>& store) {
  // Read before store() runs, because a successful save can take the query out of insert state.
  const bool unstored = query.state() == archive::DataSetState::Insert;
  if (!store()) return false;
  if (unstored && query.active()) {
    if (query.state() != archive::DataSetState::Browse) query.cancel();
    archive::RequeryKeepingRow(query, keyField);
    if (!query.isEmpty()) query.edit();
  }
  return true;
}

}  // namespace core
