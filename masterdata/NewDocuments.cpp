/*
 * Decides inside one transaction whether a freshly made document may go, and builds one of the SQL
 * counts that can veto it; a count above zero ends the work before the delete.
 */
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
  // No other workstation draws a number between the counts and the delete.
  archive::TransactionGuard work(db);
  for (const QString& count : workCounts)
    if (archive::FirstValue(db, count, {id}).toInt() > 0) return;
  if (query.state() != archive::DataSetState::Browse) query.cancel();
  // A filter could hide the row, so it goes first; the requery is needed only when the loaded rows
  // lack the id.
  query.setFilter(QString());
  if (!query.locate(u"Id"_s, id)) query.requery();
  if (!query.locate(u"Id"_s, id)) return;
  const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
  remove();
  work.commit();
}

QString LaterNumberCount(const QString& table, const QString& numberField, const QString& dateField,
                         const QString& sameSequence) {
  // For a document numbered 7, number 8 of the same year counts, while number 8 of another year
  // does not.
  const QString count = u"select count(*) from %1 as d inner join %1 as l on Year(l.%3) = Year(d.%3) where d.Id = ? "
                        u"and l.%2 > d.%2"_s.arg(table, numberField, dateField);
  return sameSequence.isEmpty() ? count : count + u" and "_s + sameSequence;
}

}  // namespace shell
