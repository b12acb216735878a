#pragma once
// Which rows of the archive use a row of a master table, so that nothing is
// deleted while documents, shipments, staff, the fleet, the cash book or the
// options still point at it. The uses of every master table are kept in one
// table (References.cpp): the referring table, its column, and what its rows
// are called in the message. The rows that go with the master row (a town's
// streets, a zone's postcodes, a vehicle's own cards) are not uses: their
// list deletes them in the same transaction.

#include "platform/archive/Archive.h"

#include <QString>
#include <vector>

namespace core {

// The message that refuses the delete of the row `id` of `masterTable`,
// naming each kind of row that uses it with their count; "" when nothing
// uses it or the table has no registered uses. `subject` is how the
// message names the row; empty: the table's own name for it ("la banca").
QString DeleteObstacle(archive::Connection& connection, const QString& masterTable, qint64 id,
                       const QString& subject = {});

// The same for a set of rows of `masterTable`, given as a SELECT of their
// ids (the accounts of a grouping, before the grouping goes with them).
QString DeleteObstacleOfRows(archive::Connection& connection, const QString& masterTable, const QString& idsSelect,
                             const QString& subject);

// The table whose row a column of the archive names by its id: every column
// that holds such an id is registered, as a use above or as a row that goes
// with its owner or only names another; "" for a column not registered. A
// row posted with the id of a row no longer there is refused in the post's
// transaction; one whose owner is gone, as a record deleted elsewhere
// (core::DeletedElsewhereError).
QString LinkedTable(const QString& table, const QString& column);
// The same check for a row an SQL statement writes into `table` (rows a
// document's window adds or copies by statement): run it inside the
// statement's transaction, before the write, with the columns written and
// their values; it throws as a post's check does.
void RefuseRowNamingMissingRows(archive::Connection& connection, const QString& table,
                                const std::vector<archive::PostedColumn>& written);
// Refuses a row that names the row `id` of `masterTable` by `column` when
// that row is gone: "La cisterna della scheda (Cisterna_ID = 3) non è più in
// archivio: ..." (archive::ArchiveError).
[[noreturn]] void RefuseMissingRow(const QString& masterTable, const QString& column, qint64 id);
// Whether a column named like a link ("..._ID") holds no id to check: the
// scratch tables that reports and exports fill and empty.
bool HoldsNoCheckedLink(const QString& table, const QString& column);

// Whether uses of `masterTable` are registered.
bool HasRegisteredUses(const QString& masterTable);

// The table a list's statement reads its rows from: the first name after
// FROM, opening parentheses and brackets skipped; "" when there is none.
QString MainTableOf(const QString& selectSql);

}  // namespace core
