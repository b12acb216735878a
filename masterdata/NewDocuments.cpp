#include "masterdata/NewDocuments.h"

#include "core/ProgramState.h"
#include "platform/archive/Archive.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace shell {

void DropUntouchedNewDocument(archive::Query& query, int id, const QStringList& workCounts,
                              const std::function<void()>& remove) {
  if (id <= 0) return;
  archive::Connection& db = *query.connection();
  for (const QString& count : workCounts)
    if (archive::FirstValue(db, count, {id}).toInt() > 0) return;
  if (query.state() != archive::DataSetState::Browse) query.cancel();
  query.setFilter(QString());
  if (!query.locate(u"Id"_s, id)) query.requery();
  if (!query.locate(u"Id"_s, id)) return;
  const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
  remove();
}

}  // namespace shell
