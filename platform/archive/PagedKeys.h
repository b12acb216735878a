#pragma once
// The keys of a paged query (Query::setPaging): the statements that read
// them and its pages, and a statement's own order, which its keys follow.
// The reading of the keys themselves, on the window's thread and off it,
// is Query::Impl's (PagedKeys.cpp). Internal to platform/archive.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace archive {

// The statements of a paged query: the keys of its rows, in the order of
// `order` (the terms of a sort) and then the key's, read alone (a sort of
// keys, not of whole rows, where no index gives the rows in that order);
// and, on the engine's text of the statement, the rows of `keys` of them,
// bound before the text's own "?": the keys outside and the statement's
// tables joined to each, so that each row is found by its key (its table's
// own index) whatever index the statement's filter could choose, and a
// page costs its rows. The keys are the outer loop of the join (CROSS JOIN
// keeps the order of its tables): the rows come in the order of their keys,
// with no sort of whole rows.
QString keysStatement(const QString& text, const QString& key, QStringList order);
QString pageStatement(const QString& sqliteText, const QString& key, std::size_t keys);

// A statement's own ORDER BY, its last one outside brackets, when each of
// its terms names a column ("Table.Column", "Column" or "[Column]", ASC or
// DESC): the text before it, and each term as the column's name with its
// direction. None when the text has no such ORDER BY.
struct OwnOrder {
  QString text;
  QStringList names;
  std::vector<bool> descending;
};

OwnOrder ownOrderOf(const QString& text);

}  // namespace archive
