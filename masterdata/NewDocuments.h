#pragma once
// A new document left as it was made: removed when its editor closes, so no
// blank document stays in the list and, when it was the last of its
// sequence, its number is given back.

#include <QString>
#include <QStringList>
#include <functional>

namespace archive {
class Query;
}

namespace shell {

// After the editor of a new document has closed, however it closed: the
// document `id` of the query, when it is still in the archive and untouched
// (none of the `workCounts`, each "select count(*) ... = ?" on the id, is
// above 0), is made the query's current row again and deleted by `remove`
// (its list's delete) with core::CancellingInsert set, so without question.
// The counts and the delete run in one transaction, against the archive as
// it is then.
void DropUntouchedNewDocument(archive::Query& query, int id, const QStringList& workCounts,
                              const std::function<void()>& remove);

// The count that keeps a new document whose number another one of its
// sequence already follows, so that dropping it would leave a hole: the
// rows of `table` of the same year of `dateField` with a higher
// `numberField`, among those `sameSequence` selects (a condition on the
// later row, named "l": "l.Carico = false"; empty: every row).
QString LaterNumberCount(const QString& table, const QString& numberField, const QString& dateField,
                         const QString& sameSequence);

}  // namespace shell
