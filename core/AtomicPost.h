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
// `then` runs, all of it is rolled back, the user is told why, the row is
// read again as the archive holds it with the user's values put back in
// the edit buffer (so a later post writes them again), and the result is
// false. A beforePost hook that throws forms::Abort has told the user
// already: rolled back the same way, no message.
bool PostRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& then);

// Runs `work` in one transaction on the query's connection. When it
// throws, the transaction is rolled back, the query is requeried and put
// back on the row of the key it stood on, and the error goes on to the
// caller.
void RunAtomically(archive::Query& query, const QString& keyField, const std::function<void()>& work);

// The query's current row read again when it is the row of that key and
// holds no pending change, so it shows what an SQL statement stored; a row
// in edit state is put back in edit state. A row with pending changes
// stays as it is: a later post of a field changed in the archive is then
// refused as a change made elsewhere, never written over it.
void RereadRow(archive::Query& query, const QString& keyField, int key);

}  // namespace core
