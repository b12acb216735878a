#pragma once
// A post that goes together with the statements that follow from it (a
// stock or a balance moved by the row's change): all of it is stored, or
// none of it.

#include <QString>
#include <functional>

namespace archive {
class Query;
}

namespace core {

// Posts the current row of the query and runs `then` in one transaction on
// the query's connection, then puts the query in edit state again on the
// row (as PostRecord does). When the archive refuses the post or anything
// `then` runs, all of it is rolled back, the user is told why and the
// result is false; the row keeps the user's changes as PostRecord's does
// (read again when the post had gone through, with only the fields the
// user changed put back on it, so a later post writes those alone). A
// forms::Abort thrown by a beforePost hook or by `then` has told the user
// already: rolled back the same way, no message.
bool PostRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& then);
// The same with `before` run first in the transaction, before the post (it
// reads the row as stored).
bool PostRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& before,
                    const std::function<void()>& then);

// Runs `fill` (which draws the new row's numbers from the archive and
// writes them with its other values) and posts the new row with
// PostNewRecord, in one transaction on the query's connection, so that no
// other workstation draws the same numbers. When the archive refuses the
// post or its commit, all of it is rolled back: the row is left unstored
// with its values (the numbers drawn again at the next try), the user is
// told why and the result is false.
bool PostNewRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& fill);

// Runs `work` in one transaction on the query's connection. When it
// throws, the transaction is rolled back, the query is requeried and put
// back on the row of the key it stood on, and the error goes on to the
// caller.
void RunAtomically(archive::Query& query, const QString& keyField, const std::function<void()>& work);

// A row operation of a document editor (a row inserted, changed or
// deleted) with what follows on its header (totals, instalments,
// cash-book rows): RunAtomically on the rows, and when anything is
// refused, the header read again as stored with only the user's own
// changes of before put back on it, so that it shows the totals of the
// rows as stored again.
void RunRowOperation(archive::Query& header, const QString& headerKey, archive::Query& rows, const QString& rowKey,
                     const std::function<void()>& work);

// The query's current row read again when it is the row of that key and
// holds no pending change, so it shows what an SQL statement stored; a row
// in edit state is put back in edit state. A row with pending changes
// stays as it is: a later post of a field changed in the archive is then
// refused as a change made elsewhere, never written over it. A row another
// workstation deleted is told and its windows closed (RefreshRecord), never
// put in edit state on another row.
void RereadRow(archive::Query& query, const QString& keyField, int key);

}  // namespace core
