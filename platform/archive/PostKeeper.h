#pragma once
// Queries posted inside a transaction that rolls back: given back, so that
// none shows as stored what the archive no longer holds.

#include <QString>
#include <functional>

namespace archive {

class Query;

// What the program keeps of a row that a query posts inside a transaction,
// one keeper for the whole program (the suite's registers it): the post
// calls `keep` before it writes the row (with the name of the row's key
// field) and, once the row is written, the function it gives is called if
// that transaction rolls back. A commit of a level inside another hands its
// posts to the one around it, which may still roll back; the outermost
// commit forgets them. Each query is given back once, by its earliest post
// inside the transaction, the earliest query first.
using PostKeeper = std::function<std::function<void()>(Query& query, const QString& keyField)>;
void setPostKeeper(PostKeeper keep);

}  // namespace archive
