/*
 * Builds one UPDATE from the field and value pairs, then runs it, the reread and the caller's
 * follow-up in the callback given to PostRecordWith.
 */
#include "core/HeaderTotals.h"

#include "core/AtomicPost.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <QStringList>

namespace core {

bool StoreHeaderTotals(archive::Query& header, const QString& headerKey, const QString& table,
                       const HeaderTotals& totals, const std::function<void()>& then) {
  if (!header.active() || header.isEmpty()) return false;
  QStringList assignments;
  QVariantList values;
  for (const auto& [field, value] : totals) {
    assignments << field + QStringLiteral(" = ?");
    values << value;
  }
  const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                         assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + headerKey +
                         QStringLiteral(" = ?");
  int key = 0;
  const bool stored = PostRecordWith(header, headerKey, [&] {
    key = header.fieldByName(headerKey).asInteger();
    // The key goes in last because the WHERE placeholder follows those of the SET list: with two
    // totals it is the third value.
    values << key;
    // No header row to take the totals: another workstation deleted the
    // document, and the rows stored with them go back with it.
    if (archive::Execute(*header.connection(), update, values) == 0) throw DeletedElsewhereError(update);
    RereadRow(header, headerKey, key);
    if (then) then();
  });
  // `then` ran after the reread in the callback, so this one also shows what it changed in the
  // header's row.
  if (stored) RereadRow(header, headerKey, key);
  return stored;
}

}  // namespace core
