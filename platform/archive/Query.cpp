/*
 * Runs a SELECT over SQLite, keeps its rows in memory as numbered records, and gives callers a
 * cursor to move, filter, sort, search and edit them. load() has readRows() fill the records,
 * compileFilterAndSort() binds the filter and sort texts to the columns, and rebuildView() derives
 * `view`, the record numbers shown, from `order`, the numbers in stored order. Record numbers stay
 * fixed between loads, while positions in the view do not, so code that changes the view carries
 * the current row across as a record. An opening may be deferred until a first read, which is why
 * most entry points begin with readIfPending().
 */
#include "platform/archive/QueryImpl.h"
#include "platform/archive/RefreshRecord.h"

#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/KeptRow.h"
#include "platform/archive/PagedKeys.h"
#include "platform/archive/TopTies.h"
#include "platform/regional/Regional.h"

#include <QElapsedTimer>
#include <algorithm>
#include <limits>
#include <optional>

namespace archive {

namespace {

// SQLite gives null for the table, origin and declared type of a computed column; the empty string
// made of it here is what resultColumns() tests to tell such a column.
QString fromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// A bookmark holds the load's generation above this bit and the record number plus one below it:
// generation 3 and record 4 give 3 * 2^32 + 5.
constexpr int kBookmarkShift = 32;

// The kinds of the computed columns of a SELECT, from their expressions,
// the columns they name and the derived tables they read; Unknown for the
// others. Kept per statement by the connection.
const std::vector<FieldKind>& computedKinds(Connection::Impl& ci, const sql::Translated& t, sqlite3_stmt* stmt) {
  // The answer is a reference into the connection's cache, so the caller has to finish with it
  // before another statement's kinds are added.
  if (auto it = ci.resultKinds.constFind(t.text); it != ci.resultKinds.constEnd()) return it.value();
  const int n = sqlite3_column_count(stmt) - t.hiddenColumns;
  std::vector<FieldKind> kinds(std::size_t(n), FieldKind::Unknown);
  std::optional<Connection::Impl::Reads> reads;
  std::function<FieldKind(const QString&)> columnKind;
  // Counts how deep one derived column is being resolved through another. At 8 the search stops
  // following them and asks the statement's tables, so hints that name each other in a circle
  // still end.
  int depth = 0;
  columnKind = [&](const QString& reference) -> FieldKind {
    const QString column = reference.section(u'.', -1);
    if (depth < 8) {
      for (const auto& [name, hint] : t.derived) {
        if (name.compare(column, Qt::CaseInsensitive) != 0) continue;
        // A hint that only names the same reference again would come straight back here, so it is
        // left to the tables below.
        if (hint.op == sql::KindHint::Op::Column && hint.column.compare(reference, Qt::CaseInsensitive) == 0) break;
        ++depth;
        const FieldKind k = sql::resolveKind(hint, columnKind);
        --depth;
        if (k != FieldKind::Unknown) return k;
      }
    }
    // Asked for at the first column that needs it and then shared by the others; a statement whose
    // columns resolve without it does not pay for it.
    if (!reads) reads = ci.readsOf(t.text);
    return ci.kindAmong(*reads, reference);
  };
  for (int i = 0; i < n; ++i) {
    // A declared type has already given this column its kind in resultColumns(); its entry stays
    // Unknown here and applyComputedKinds() leaves the column alone.
    if (sqlite3_column_decltype(stmt, i) != nullptr) continue;
    const QString name = fromUtf8(sqlite3_column_name(stmt, i));
    FieldKind& kind = kinds[std::size_t(i)];
    // The expressions are matched to the result by position, which holds only while both counts
    // agree; otherwise the column is looked for by name among the derived tables.
    if (std::size_t(n) == t.columns.size()) kind = sql::resolveKind(t.columns[std::size_t(i)], columnKind);
    // A column that "*" brings from a derived table: that table's hint.
    for (auto it = t.derived.begin(); kind == FieldKind::Unknown && it != t.derived.end(); ++it)
      if (it->first.compare(name, Qt::CaseInsensitive) == 0) kind = sql::resolveKind(it->second, columnKind);
  }
  // The whole cache is dropped at 256 statements, before the insert, so that the reference
  // returned on the next line is to an entry still there.
  if (ci.resultKinds.size() >= 256) ci.resultKinds.clear();
  return ci.resultKinds.insert(t.text, kinds).value();
}

}  // namespace

// The cells must be null on entry: a NULL in the result falls to the default case, which writes
// nothing, so a cell used before would keep its old value. Text and data go through the arena
// because SQLite's own pointers last only until the statement moves on.
void readCells(sqlite3_stmt* stmt, int n, Cell* row, Arena& arena) {
  for (int i = 0; i < n; ++i) {
    Cell& x = row[i];
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_INTEGER: x.i = sqlite3_column_int64(stmt, i); x.type = CellType::Int; break;
      case SQLITE_FLOAT: x.f = sqlite3_column_double(stmt, i); x.type = CellType::Float; break;
      case SQLITE_TEXT: {
        // The text is asked for before its length, so that sqlite3_column_bytes counts the UTF-8
        // bytes of this very pointer.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        x = arena.text(p, std::size_t(sqlite3_column_bytes(stmt, i)));
        break;
      }
      case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        x = arena.blob(p, std::size_t(sqlite3_column_bytes(stmt, i)));
        break;
      }
      default: break;
    }
  }
}

// Describes the first n columns of a prepared statement; n leaves out the hidden ones, which so
// never become fields. The kind found here comes from the declared type, and a computed column may
// stay Unknown until applyComputedKinds().
std::vector<ColumnInfo> resultColumns(Connection::Impl& ci, sqlite3_stmt* stmt, int n) {
  std::vector<ColumnInfo> columns(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    ColumnInfo& c = columns[std::size_t(i)];
    c.name = fromUtf8(sqlite3_column_name(stmt, i));
    const QString declared = fromUtf8(sqlite3_column_decltype(stmt, i));
    c.kind = sql::kindFromDeclaredType(declared);
    c.size = sql::sizeFromDeclaredType(declared);
    c.table = fromUtf8(sqlite3_column_table_name(stmt, i));
    c.column = fromUtf8(sqlite3_column_origin_name(stmt, i));
    // Without an origin table the column is computed: there is no metadata to ask for, and it is
    // read-only below.
    if (!c.table.isEmpty()) {
      int primaryKey = 0, autoIncrement = 0;
      if (sqlite3_table_column_metadata(ci.db, sqlite3_column_database_name(stmt, i), sqlite3_column_table_name(stmt, i),
                                        sqlite3_column_origin_name(stmt, i), nullptr, nullptr, nullptr, &primaryKey,
                                        &autoIncrement) == SQLITE_OK) {
        c.primaryKey = primaryKey != 0;
        if (autoIncrement) c.kind = FieldKind::AutoInc;
      }
    }
    c.readOnly = c.table.isEmpty() || c.kind == FieldKind::AutoInc;
  }
  // Same name twice (a "*" over a join): Jet names both "Table.Column".
  QHash<QString, int> seen;
  // Counted in full before any renaming, since the first of two equal names must already know of
  // the second. With "Id" from tables A and B the count is 2 and they become "A.Id" and "B.Id"; a
  // computed column has no table to add and keeps its name.
  for (const ColumnInfo& c : columns) ++seen[c.name.toLower()];
  for (ColumnInfo& c : columns)
    if (seen.value(c.name.toLower()) > 1 && !c.table.isEmpty()) c.name = c.table + u'.' + c.column;
  // The key of each origin table: its single primary-key column, else its
  // column "Id" (any case). A table such as fattdett has both an Id that
  // is no key and its key Idx.
  QHash<QString, int> keyOfTable;
  // The fallback for tables without a single key column in the result: the first column "Id" of
  // each.
  QHash<QString, int> idColumns;
  for (int i = 0; i < n; ++i) {
    const ColumnInfo& c = columns[std::size_t(i)];
    if (c.table.isEmpty()) continue;
    const QString table = c.table.toLower();
    if (c.column.compare(u"id", Qt::CaseInsensitive) == 0 && !idColumns.contains(table)) idColumns[table] = i;
    // A second key column of the same table turns the entry to -1, which marks a key made of
    // several columns. With key columns at 0 and 1 the entry goes 0, then -1, and the loop below
    // removes it, which leaves that table to its "Id".
    if (c.primaryKey) keyOfTable[table] = keyOfTable.contains(table) ? -1 : i;
  }
  for (auto it = keyOfTable.begin(); it != keyOfTable.end();)
    it = it.value() < 0 ? keyOfTable.erase(it) : std::next(it);
  // Runs after the composite keys are gone, so that they too can fall back to "Id", while a true
  // single key is not replaced.
  for (auto it = idColumns.constBegin(); it != idColumns.constEnd(); ++it)
    if (!keyOfTable.contains(it.key())) keyOfTable[it.key()] = it.value();
  // Numbers the origin tables 0, 1, 2 by the order in which their first column appears; the size
  // before an insert is the next free number.
  QHash<QString, int> tableSlots;
  for (ColumnInfo& c : columns) {
    // The index, in this same result, of the column that holds the key of this column's table; -1
    // when the column is computed or its table's key was not selected.
    c.keyColumn = c.table.isEmpty() ? -1 : keyOfTable.value(c.table.toLower(), -1);
    if (c.table.isEmpty()) continue;
    auto slot = tableSlots.constFind(c.table.toLower());
    if (slot == tableSlots.constEnd()) slot = tableSlots.insert(c.table.toLower(), int(tableSlots.size()));
    c.tableSlot = slot.value();
  }
  return columns;
}

// Fills in only the kinds still Unknown, so a declared type wins over one worked out from the
// expression. readRows() calls it before it rounds the currency values, which depend on the kind.
void applyComputedKinds(Connection::Impl& ci, const sql::Translated& t, sqlite3_stmt* stmt,
                        std::vector<ColumnInfo>& columns) {
  const std::vector<FieldKind>& kinds = computedKinds(ci, t, stmt);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].kind == FieldKind::Unknown && i < kinds.size()) columns[i].kind = kinds[i];
}

QString tooManyRowsMessage(qint64 bound) {
  return QStringLiteral("Il risultato supera il limite di %1 righe: restringere la selezione o il filtro.")
      .arg(regional::formatNumber(double(bound), 0, true));
}

// Shown in whole megabytes of 1048576 bytes; the integer division drops any remainder.
QString tooMuchDataMessage(qint64 bytes) {
  return QStringLiteral("Il risultato supera il limite di %1 MB di dati in memoria: restringere la selezione o il "
                        "filtro.")
      .arg(bytes / (1024 * 1024));
}

// ---- Impl -----------------------------------------------------------------

const Cell* Query::Impl::rowCells(int viewRow) const {
  // The row being edited is answered from the buffer, so searches and displayed values see what
  // was typed before it is stored; the record itself changes only in post().
  if (viewRow == cursor && editing()) return buffer.data();
  return recordCells(view[std::size_t(viewRow)]);
}

// The reverse of `view`, built on first use after a change. With five records and the view {4, 0,
// 2}, record 4 is at 0, record 0 at 1, record 2 at 2, and records 1 and 3 give -1. Whatever
// changes `view` must clear viewPositionValid, or stale positions are answered.
int Query::Impl::viewPositionOf(int record) const {
  if (!viewPositionValid) {
    viewPosition.assign(deleted.size(), -1);
    for (std::size_t i = 0; i < view.size(); ++i) viewPosition[std::size_t(view[i])] = int(i);
    viewPositionValid = true;
  }
  if (record < 0 || std::size_t(record) >= viewPosition.size()) return -1;
  return viewPosition[std::size_t(record)];
}

void Query::Impl::readIfPending() {
  if (!openPending) return;
  // Cleared before open(), so that a read made from a hook or an observer during the opening does
  // not start another. If open() throws, the query is simply closed, no longer pending.
  openPending = false;
  q->open();
}

void Query::Impl::requireActive() const {
  // The const is cast away because a deferred opening counts as already open to the caller:
  // reading the rows now changes nothing that active() has told.
  const_cast<Impl*>(this)->readIfPending();
  if (!active) throw ArchiveError(QStringLiteral("Operazione non consentita su una query chiusa."), sql.join(u'\n'));
}

void Query::Impl::requireConnection() const {
  if (!connection) throw ArchiveError(QStringLiteral("La query non ha una connessione."), sql.join(u'\n'));
}

// Tries the exact spelling, then the trimmed lower-case one, then the same without brackets: "
// [Id] " becomes "[id]", and the call with "id" finds the column. Answers -1 when there is none.
int Query::Impl::findColumn(const QString& name) const {
  if (auto it = columnByExactName.constFind(name); it != columnByExactName.constEnd()) return it.value();
  const QString key = name.trimmed().toLower();
  if (auto it = columnByName.constFind(key); it != columnByName.constEnd()) return it.value();
  if (key.startsWith(u'[') && key.endsWith(u']')) return findColumn(key.mid(1, key.size() - 2));
  return -1;
}

// Reads the statement into empty structures and marks the query active; filter, sort, view and
// cursor are left to open() and requery(), which must follow with them. It may throw after part of
// its work, and both callers treat that as a query left closed.
void Query::Impl::load() {
  requireConnection();
  Connection::Impl& ci = *connection->impl();
  const QString text = sql.join(u'\n');
  ci.requireOpen(text);
  unload();
  const sql::Translated t = sql::translate(text);
  QString alias;
  // A statement that asks for the last identity is not run: its single read-only row is made from
  // the value the connection keeps. A paged query does not take this path, having keys to read.
  if (pageRows == 0 && isIdentityQuery(text, t, &alias)) {
    ColumnInfo c;
    c.name = alias;
    c.kind = FieldKind::Integer;
    c.readOnly = true;
    columns.push_back(c);
    records.reset(1);
    newRecord();
    recordCells(0)[0] = Cell::integer(ci.lastIdentity);
    order.push_back(0);
  } else {
    if (t.text.trimmed().isEmpty()) throw ArchiveError(QStringLiteral("La query non ha un testo SQL."), text);
    if (t.kind == sql::StatementKind::Transaction)
      throw ArchiveError(QStringLiteral("L'istruzione \"%1\" apre o chiude una transazione: non si apre come query.")
                             .arg(text.simplified()),
                         text);
    readRows(ci, true);
  }
  // A later insert replaces an earlier one, so of several columns whose names are equal in lower
  // case the last is the one found.
  for (int i = 0; i < columnCount(); ++i) columnByName.insert(columns[std::size_t(i)].name.toLower(), i);
  // The exact spelling spares the lower-casing; a name repeated keeps the
  // column the lower-case lookup answers.
  for (int i = 0; i < columnCount(); ++i) {
    const QString& name = columns[std::size_t(i)].name;
    if (columnByName.value(name.toLower()) == i) columnByExactName.insert(name, i);
  }
  // The check waits until here because the names of the columns are known only once the first page
  // is read.
  if (pageRows > 0 && findColumn(pageKey) < 0) {
    unload();
    throw ArchiveError(QStringLiteral("La query letta a pagine non ha la colonna \"%1\".").arg(pageKey), text);
  }
  active = true;
  // Bookmarks carry this number, so those taken before this load stop being valid: their record
  // numbers now mean other rows.
  ++generation;
}

// Appends to the records either the whole result or the next page. With `first` it also sets up
// the columns and the store; later pages are read into those same columns, so they must come from
// the same statement and settings.
void Query::Impl::readRows(Connection::Impl& ci, bool first) {
  const QString text = sql.join(u'\n');
  const bool paged = pageRows > 0;
  if (paged && first) {
    readOwnOrder(ci);
    readKeys({});
  }
  QVariantList values;
  std::size_t keys = 0;
  if (paged) {
    // The last page takes what is left: with 250 keys and pages of 100, the third has min(250 -
    // 200, 100) = 50.
    keys = std::min(pageKeys.size() - nextKey, std::size_t(pageRows));
    for (std::size_t i = 0; i < keys; ++i) values << pageKeys[nextKey + i];
  }
  // Parameters are bound by position, and the page's keys stand before the statement's own.
  values += parameters;
  const sql::Translated t = sql::translate(paged ? pagedText : text);
  sqlite3_stmt* stmt = ci.prepare(paged ? pageStatement(t.text, pageKey, keys) : t.text, text);
  StatementUse use(ci, stmt);
  // Tested before the first step, so a statement that would write is refused without having run.
  if (!sqlite3_stmt_readonly(stmt))
    throw ArchiveError(QStringLiteral("Una query può solo leggere l'archivio: per modificare i dati usare un "
                                      "comando."),
                       text);
  bindParameters(stmt, values, text);
  // The hidden columns stand last. They are not read into cells, but TopTies is told of them and
  // of the full count.
  const int n = sqlite3_column_count(stmt) - t.hiddenColumns;
  if (first) {
    if (n == 0) throw ArchiveError(QStringLiteral("L'istruzione non restituisce record."), text);
    columns = resultColumns(ci, stmt, n);
    records.reset(n);
  }
  // Rows of earlier pages end here; the loops below touch only the records from this one on.
  const int before = records.rows();
  int rc;
  int record = before;
  // A page's keys are the TOP's rows already.
  sql::TopTies top(paged ? 0 : t.topRows, t.hiddenColumns, sqlite3_column_count(stmt));
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!top.keep(stmt)) {
      // Stopping at the end of the TOP is a normal end, and must not look like a failure to the
      // test after the loop.
      rc = SQLITE_DONE;
      break;
    }
    // Tested before the row is stored, and over the whole query rather than this page, as `record`
    // goes on from the rows already there. The cells are counted in 64 bits: rows times columns
    // times the size of a cell could overflow an int.
    if (record >= kMaxQueryRows || qint64(arena.bytesReserved()) + qint64(record) * n * qint64(sizeof(Cell)) >
                                       kMaxQueryBytes) {
      const QString message =
          record >= kMaxQueryRows ? tooManyRowsMessage(kMaxQueryRows) : tooMuchDataMessage(kMaxQueryBytes);
      unload();
      throw ArchiveError(message, text);
    }
    readCells(stmt, n, records.row(records.appendRow()), arena);
    order.push_back(record++);
  }
  // A failed read drops the rows already taken, those of earlier pages included, so that a partial
  // result is not taken for a whole one.
  if (rc != SQLITE_DONE) {
    unload();
    ci.fail(text);
  }
  // One flag for each record ever stored since the load. Its size is used elsewhere as the number
  // of records, so it must grow together with them.
  deleted.resize(std::size_t(record), 0);
  // A computed column takes the kind of its expression.
  if (first) applyComputedKinds(ci, t, stmt, columns);
  // Currency values, stored or computed (Sum, Avg, arithmetic), read exact
  // to four decimals.
  for (int i = 0; i < n; ++i) {
    // Comes after the computed kinds are known, or a Sum of currency would be missed. Cells that
    // are not floating point, such as integers and nulls, are left as they came.
    if (columns[std::size_t(i)].kind != FieldKind::Currency) continue;
    for (int r = before; r < record; ++r) {
      Cell& x = recordCells(r)[i];
      if (x.type == CellType::Float) x.f = sql::currencyValue(x.f);
    }
  }
  // Moved on only after the page is read in full.
  nextKey += keys;
}

// Returns the query to its closed condition without telling its observers, which is left to the
// caller. The SQL, parameters, filter and sort texts and paging settings stay, so that a requery
// can use them again; only what was compiled from them goes, as it refers to columns by index.
void Query::Impl::unload() {
  active = false;
  // The reading of further keys is stopped before the keys and their texts are cleared.
  stopReadingKeysLeft();
  pageKeys.clear();
  nextKey = 0;
  keysLeft = false;
  keysText.clear();
  pagedText.clear();
  ownOrder.clear();
  writeTexts.clear();
  columns.clear();
  columnByName.clear();
  columnByExactName.clear();
  records.reset(0);
  deleted.clear();
  order.clear();
  view.clear();
  rowsChanged();
  viewPosition.clear();
  viewPositionValid = false;
  arena.clear();
  buffer.clear();
  changed.clear();
  modified = false;
  heldForSave = false;
  editRecord = -1;
  cursor = -1;
  bof = eof = true;
  filter.reset();
  sortKeys.clear();
  state = DataSetState::Inactive;
}

// Both texts are parsed into locals first, so an error in either leaves the previous filter and
// sort in place. It has to run after each load, since they are bound to the columns then read.
void Query::Impl::compileFilterAndSort() {
  auto indexOf = [this](const QString& name) { return findColumn(name); };
  std::unique_ptr<Filter> f;
  if (!filterText.trimmed().isEmpty()) {
    f = Filter::parse(filterText);
    f->bind(columns, indexOf);
  }
  std::vector<SortKey> keys = parseSort(sortText, indexOf);
  filter = std::move(f);
  sortKeys = std::move(keys);
  rowsChanged();
}

// Derives the view from `order` alone or from `sorted`, which holds all the records, not just
// those passing, so that a change of filter costs no new sort. With sorted {2, 0, 3, 1} and a
// filter that record 3 fails, the view is {2, 0, 1}.
void Query::Impl::rebuildView() {
  const bool useFilter = filtered && filter;
  if (sortKeys.empty()) {
    view.clear();
    view.reserve(order.size());
    for (const int r : order)
      if (!useFilter || filter->matches(recordCells(r))) view.push_back(r);
  } else {
    if (!sortedValid) {
      sorted = order;
      sortRecords(sorted, sortKeys, [this](int r) { return static_cast<const Cell*>(recordCells(r)); });
      sortedValid = true;
    }
    // Records equal in the sort keep their stored order, so the sorted
    // records that pass are the rows that pass, sorted.
    view = sorted;
    if (useFilter) keepPassing(view);
  }
  viewFresh = true;
  viewPositionValid = false;
}

// Valid only when the view is fresh and the filter now set narrows the one it was built with: rows
// missing from the view are not looked at again.
void Query::Impl::narrowView() {
  keepPassing(view);
  viewPositionValid = false;
}

// Needs a filter in place; callers test for one. With rows {5, 1, 3} and record 3 failing, {5, 1}
// is left.
void Query::Impl::keepPassing(std::vector<int>& rows) const {
  // The rows are tested in the order they are stored, the cheap way through
  // memory, and keep their order.
  std::vector<char> keep(deleted.size(), 0);
  for (const int r : rows) keep[std::size_t(r)] = 1;
  for (std::size_t r = 0; r < keep.size(); ++r)
    if (keep[r] && !filter->matches(recordCells(int(r)))) keep[r] = 0;
  // remove_if keeps the relative order of what stays, which is what keeps a sorted view sorted.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&keep](int r) { return !keep[std::size_t(r)]; }), rows.end());
}

// To be called whenever records are added, removed or change value. The view keeps its present
// rows until it is rebuilt, but is no longer fresh, so the next setFilter() builds it again
// instead of narrowing it.
void Query::Impl::rowsChanged() {
  sorted.clear();
  sortedValid = false;
  viewFresh = false;
}

// Adds an empty record to the store only; until the caller puts its number in `order` and `view`,
// it does not show.
int Query::Impl::newRecord() {
  rowsChanged();
  records.appendRow();
  deleted.push_back(0);
  viewPositionValid = false;
  return int(deleted.size()) - 1;
}

// The cells stay in the store and the other records keep their numbers, so bookmarks to them still
// hold. The cursor is not adjusted: the caller must do it, as it may now be past the end.
void Query::Impl::removeRecordFromView(int record) {
  rowsChanged();
  deleted[std::size_t(record)] = 1;
  order.erase(std::remove(order.begin(), order.end(), record), order.end());
  view.erase(std::remove(view.begin(), view.end(), record), view.end());
  viewPositionValid = false;
}

// Called before the current row is left. Changes are stored, unless the row is held for an
// explicit save, when they are given up like an untouched edit. post() can throw, which stops the
// caller before it moves.
void Query::Impl::checkBrowseMode() {
  if (!editing()) return;
  if (modified && !heldForSave) q->post();
  else q->cancel();
}

// A record number, not a position, so it still names the same row after the view is rebuilt.
int Query::Impl::currentRow() const { return cursor >= 0 ? view[std::size_t(cursor)] : -1; }

// Used after the view has changed. A record no longer shown sends the cursor to the first row, or
// to -1 when none is left.
void Query::Impl::standOnRow(int row) {
  const int position = row >= 0 ? viewPositionOf(row) : -1;
  if (position >= 0) {
    moveTo(position);
    return;
  }
  moveTo(view.empty() ? -1 : 0);
  bof = true;
}

// Sets both ends from the emptiness of the view, so a caller that wants bof or eof set must do it
// after this call. The signal is sent only when the position changes, while afterScroll runs in
// either case.
void Query::Impl::moveTo(int position) {
  const bool moved = position != cursor;
  cursor = position;
  bof = eof = view.empty();
  if (moved) notifyCursor();
  if (q->afterScroll) q->afterScroll(*q);
}

// While controls are disabled the four notify functions only note that something happened;
// enableControls() then sends one dataSetChanged for all of it.
void Query::Impl::notifyDataSet() {
  if (disableCount > 0) heldBack = true;
  else emit q->dataSetChanged();
}

void Query::Impl::notifyRecord(int fieldIndex) {
  if (disableCount > 0) heldBack = true;
  else emit q->recordChanged(fieldIndex);
}

void Query::Impl::notifyCursor() {
  if (disableCount > 0) heldBack = true;
  else emit q->cursorMoved();
}

void Query::Impl::notifyState() {
  if (disableCount > 0) heldBack = true;
  else emit q->stateChanged();
}

void Query::Impl::setState(DataSetState s) {
  if (state == s) return;
  state = s;
  notifyState();
}

// Unlike close(), it does not post a row being edited: the change is dropped with the rows.
// Observers are told while the connection is still set.
void Query::Impl::detachConnection() {
  if (openPending) {
    openPending = false;
    notifyState();
    notifyDataSet();
  }
  if (active) {
    unload();
    notifyState();
    notifyDataSet();
  }
  connection = nullptr;
}

// ---- Query: connection and SQL --------------------------------------------

Query::Query(Connection* connection, QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
  d->q = this;
  setConnection(connection);
}

Query::~Query() {
  // The key reading is stopped while the connection is still there; then the query leaves the
  // connection's list, which would otherwise keep a pointer to a destroyed object.
  d->stopReadingKeysLeft();
  if (d->connection) {
    auto& list = d->connection->impl()->queries;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void Query::setConnection(Connection* connection) {
  if (connection == d->connection) return;
  // Closed before the switch, since closing may post the edited row, which belongs to the old
  // connection.
  close();
  if (d->connection) {
    auto& list = d->connection->impl()->queries;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  d->connection = connection;
  if (connection) connection->impl()->queries.push_back(this);
}

Connection* Query::connection() const { return d->connection; }

QStringList Query::sql() const { return d->sql; }

// The parameters go with the old text, as they match its "?" by position; addSql() extends a text
// and keeps them.
void Query::setSql(const QStringList& lines) {
  close();
  d->sql = lines;
  d->parameters.clear();
}

// Each page binds the list as it then is, so the parameters should stay unchanged while pages of
// an open query are left to read.
void Query::addParameter(const QVariant& value) { d->parameters.append(value); }
void Query::clearParameters() { d->parameters.clear(); }
QVariantList Query::parameters() const { return d->parameters; }

void Query::setSql(const QString& text) { setSql(text.split(u'\n')); }

void Query::clearSql() { setSql(QStringList()); }

void Query::addSql(const QString& line) {
  close();
  d->sql.append(line);
}

QString Query::sqlText() const { return d->sql.join(u'\n'); }

// ---- open, close, requery -------------------------------------------------

void Query::open() {
  // Cleared first, so that calls made while opening do not try to open again.
  d->openPending = false;
  if (d->active) return;
  d->load();
  try {
    // The filter and the sort need the columns that load() has just found. If either does not fit
    // them, the rows are dropped rather than left open without a view.
    d->compileFilterAndSort();
    if (d->sortWhole && !d->sortKeys.empty()) d->orderPages();
  } catch (...) {
    d->unload();
    throw;
  }
  d->rebuildView();
  // State, cursor and ends are all set before the first signal, so an observer that reads the
  // query from its handler finds it fully open. bof is true on the first row too; eof only when
  // there are no rows.
  d->state = DataSetState::Browse;
  d->cursor = d->view.empty() ? -1 : 0;
  d->bof = true;
  d->eof = d->view.empty();
  d->notifyState();
  d->notifyDataSet();
  if (afterOpen) afterOpen(*this);
  if (afterScroll) afterScroll(*this);
}

void Query::close() {
  if (d->openPending) {
    // Its observers were told it is open: told now that it is not.
    d->openPending = false;
    d->notifyState();
    d->notifyDataSet();
    return;
  }
  if (!d->active) return;
  // Done while the rows are still there. If the post it may cause is refused, the exception leaves
  // the query open with the row in edit.
  d->checkBrowseMode();
  d->unload();
  d->notifyState();
  d->notifyDataSet();
}

bool Query::active() const { return d->active || d->openPending; }

bool Query::readPending() const { return d->openPending; }

std::optional<QVariant> Query::lookupUnread(const QString& keyField, const QVariant& key,
                                            const QString& resultField) const {
  // No value at all means that the answer has to come from the opened query: a filter could hide
  // the row found here, and a sort could put another match first. A null QVariant, in contrast, is
  // an answer.
  if (!d->openPending || (d->filtered && !d->filterText.trimmed().isEmpty()) || !d->sortText.trimmed().isEmpty())
    return std::nullopt;
  const QString text = d->sql.join(u'\n');
  // The TOP of a statement chooses its rows among all of them.
  if (sql::translate(text).topRows > 0) return std::nullopt;
  // In SQL "= ?" matches nothing against a null, so the answer is known without a statement.
  if (key.isNull() || !key.isValid()) return QVariant();
  d->requireConnection();
  const auto bracketed = [](const QString& name) { return u'[' + name.trimmed() + u']'; };
  // Only the wanted row is asked for, around the query's own text: SELECT [Name] FROM (SELECT *
  // FROM T WHERE Kind = ?) WHERE [Id] = ?. The key's "?" comes last, hence its place after the
  // query's parameters.
  RowReader row(*d->connection,
                QStringLiteral("SELECT %1 FROM (%2) WHERE %3 = ?")
                    .arg(bracketed(resultField), text, bracketed(keyField)),
                d->parameters + QVariantList{key});
  return row.next() ? row.value(0) : QVariant();
}

void Query::openOnFirstUse() {
  if (d->active) return;
  // A missing or closed connection is reported here, to the caller that opens, not later to
  // whichever reader comes first.
  d->requireConnection();
  d->connection->impl()->requireOpen(d->sql.join(u'\n'));
  if (d->openPending) return;
  d->openPending = true;
  // Its observers see it open again, as after open(): a control that shows
  // its rows reads them now, the query then read for it; one that nothing
  // shows stays unread.
  d->notifyState();
  d->notifyDataSet();
}

void Query::setActive(bool on) {
  if (on) open();
  else close();
}

void Query::requery() {
  // Nothing has been read yet, so a plain opening already gives current rows.
  if (d->openPending) {
    open();
    return;
  }
  d->requireActive();
  // An edited row is stored before the reading, so that the new rows include it.
  d->checkBrowseMode();
  try {
    d->load();
    d->compileFilterAndSort();
    if (d->sortWhole && !d->sortKeys.empty()) d->orderPages();
  } catch (...) {
    // The old rows are gone by now, so after a failure the query is closed and its observers are
    // told so before the error goes on.
    d->unload();
    d->notifyState();
    d->notifyDataSet();
    throw;
  }
  d->rebuildView();
  d->state = DataSetState::Browse;
  d->cursor = d->view.empty() ? -1 : 0;
  d->bof = true;
  d->eof = d->view.empty();
  // The state is Browse before and after, and its passage through Inactive was not signalled; only
  // the rows are announced.
  d->notifyDataSet();
  if (afterScroll) afterScroll(*this);
}

// With no positive number of rows paging is off. The keys are read by the load, so this is to be
// set before opening.
void Query::setPaging(const QString& keyField, int rows) {
  d->pageKey = keyField;
  d->pageRows = rows > 0 ? rows : 0;
}

void Query::setJoinedSortColumns(const QStringList& columns) { d->joinedSortColumns = columns; }

void Query::setKeysReadAsNeeded(bool on) { d->keysAsNeeded = on; }

void Query::setKeysInRange(const QString& table, const QString& column, const QVariant& from, const QVariant& to) {
  d->rangeTable = table;
  d->rangeColumn = column;
  d->rangeFrom = from;
  d->rangeTo = to;
}

bool Query::canFetchMore() const { d->readIfPending(); return d->active && d->pagesLeft(); }

// The longest duration stands for no time limit.
void Query::fetchMore(int pages) { fetchMore(pages, std::chrono::milliseconds::max()); }

void Query::fetchMore(int pages, std::chrono::milliseconds within) {
  d->readIfPending();
  if (!canFetchMore() || pages < 1) return;
  QElapsedTimer clock;
  clock.start();
  d->checkBrowseMode();
  // Records are only appended here, so this number still names the same row once the pages are in.
  const int current = d->currentRow();
  // A copy, compared below with the new view to see whether the rows were simply added at its end.
  const std::vector<int> before = d->view;
  const int firstNew = d->records.rows();
  // Under a sort of the whole result the page comes in the sort's order.
  const bool inOrder = d->sortWhole && !d->sortKeys.empty() && d->sortedValid && !d->sorted.empty();
  // Taken out before rowsChanged() would empty it, then handed to keepSortedWith() with the first
  // new record, or put back when nothing was read.
  std::vector<int> sorted = inOrder ? std::move(d->sorted) : std::vector<int>();
  const bool timed = within != std::chrono::milliseconds::max();
  const Impl::Deadline deadline =
      timed ? Impl::Deadline(std::chrono::steady_clock::now() + within) : Impl::Deadline();
  for (int page = 0; page < pages && d->pagesLeft(); ++page) {
    // The time is looked at between pages and not before the first, so a short limit does not by
    // itself stop a call from advancing.
    if (page > 0 && timed && clock.elapsed() >= within.count()) break;
    // A page whose keys are still to come waits for them while the step
    // has time; then the keys come are read, or none when none came.
    if (!d->awaitKeys(d->nextKey + std::size_t(d->pageRows), deadline) && d->nextKey == d->pageKeys.size()) break;
    d->readRows(*d->connection->impl(), false);
  }
  if (d->records.rows() == firstNew) {
    // Nothing read (a step that ran short of keys, or a page of rows all
    // deleted since): the view stays as it is.
    if (inOrder) d->sorted = std::move(sorted);
    return;
  }
  d->rowsChanged();
  if (inOrder) d->keepSortedWith(std::move(sorted), firstNew);
  d->rebuildView();
  const bool atTheEnd = d->view.size() >= before.size() && std::equal(before.begin(), before.end(), d->view.begin());
  // None of the new rows passes the filter, so nothing shown has changed.
  if (d->view.size() == before.size()) return;
  // From 100 rows to 200 with the first 100 unchanged, observers get rowsAppended(100, 100) and
  // keep what they show. If the new rows fell among the old ones, the whole view is announced and
  // the cursor put back on its record.
  if (atTheEnd) {
    // Rows now follow the one that had been the last.
    d->eof = false;
    if (d->disableCount > 0) d->heldBack = true;
    else emit rowsAppended(int(before.size()), int(d->view.size() - before.size()));
    return;
  }
  d->notifyDataSet();
  d->standOnRow(current);
}

void Query::fetchAll() { fetchMore(std::numeric_limits<int>::max()); }

// Counts stored records, including deleted ones and those the filter hides; recordCount() counts
// the view.
int Query::rowsRead() const { d->readIfPending(); return d->records.rows(); }

int Query::resultCount() {
  d->readIfPending();
  // Which of the unread rows pass a filter cannot be told from their keys, so they are all read.
  if (canFetchMore() && d->filtered && d->filter) fetchAll();
  if (d->active) d->readKeysLeft();
  // Without a filter each unread key counts as a row: 100 rows read out of 250 keys give 100 +
  // (250 - 100) = 250.
  return recordCount() + (d->active ? int(d->pageKeys.size() - d->nextKey) : 0);
}

// ---- navigation -----------------------------------------------------------

void Query::first() {
  d->readIfPending();
  d->requireActive();
  d->checkBrowseMode();
  d->moveTo(d->view.empty() ? -1 : 0);
  // Set after moveTo(), which has just reset both ends.
  d->bof = true;
}

void Query::last() {
  d->readIfPending();
  d->requireActive();
  d->checkBrowseMode();
  d->moveTo(int(d->view.size()) - 1);
  d->eof = true;
}

void Query::next() { moveBy(1); }
void Query::prior() { moveBy(-1); }

// Returns the distance really covered. At position 2 of 5 rows, a move of 10 goes to 4, returns 2
// and sets eof; a move of -3 goes to 0, returns -2 and sets bof. Arriving exactly on the last row
// does not set eof, so a loop on next() until eof still visits it.
int Query::moveBy(int distance) {
  d->readIfPending();
  d->requireActive();
  d->checkBrowseMode();
  if (distance == 0) return 0;
  const int size = int(d->view.size());
  if (size == 0) {
    d->bof = d->eof = true;
    return 0;
  }
  const int target = std::clamp(d->cursor + distance, 0, size - 1);
  const int moved = target - d->cursor;
  if (moved != 0) d->moveTo(target);
  if (distance > 0 && moved < distance) d->eof = true;
  if (distance < 0 && moved > distance) d->bof = true;
  return moved;
}

int Query::recNo() const { d->readIfPending(); return d->active && d->cursor >= 0 ? d->cursor + 1 : 0; }

// Counts from 1, as recNo() does, and brings a number out of range to the nearest row.
void Query::setRecNo(int recNo) {
  d->readIfPending();
  d->requireActive();
  d->checkBrowseMode();
  if (d->view.empty()) return;
  d->moveTo(std::clamp(recNo, 1, int(d->view.size())) - 1);
}

// A closed query is at both ends and empty, so loops over it do not start.
bool Query::eof() const { d->readIfPending(); return !d->active || d->eof; }
bool Query::bof() const { d->readIfPending(); return !d->active || d->bof; }
bool Query::isEmpty() const { d->readIfPending(); return !d->active || d->view.empty(); }
int Query::recordCount() const { d->readIfPending(); return d->active ? int(d->view.size()) : 0; }

// ---- locate and lookup ----------------------------------------------------

namespace {

// Three parallel lists, one entry for each key field; a value that could not be converted keeps
// its place with a false flag, so the indexes stay aligned.
struct KeyMatch {
  std::vector<int> columns;
  std::vector<Cell> values;
  std::vector<bool> convertible;
};

// The values are converted once to the cells of their columns, so that the scan compares cells
// directly. `scratch` backs them and must outlive the result.
KeyMatch prepareMatch(Query::Impl& d, Arena& scratch, const QString& fields, const QVariantList& values) {
  KeyMatch m;
  const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
  if (names.size() != values.size())
    throw ArchiveError(QStringLiteral("Il numero dei valori (%1) non corrisponde ai campi '%2'.")
                           .arg(values.size())
                           .arg(fields));
  for (qsizetype i = 0; i < names.size(); ++i) {
    const int c = d.findColumn(names[i]);
    if (c < 0) throw ArchiveError(QStringLiteral("Campo '%1' non trovato.").arg(names[i].trimmed()), d.sql.join(u'\n'));
    m.columns.push_back(c);
    try {
      m.values.push_back(variantToCell(values[i], d.columns[std::size_t(c)], scratch));
      m.convertible.push_back(true);
    } catch (const ArchiveError&) {
      m.values.push_back(Cell());  // a value the field cannot hold matches no row
      m.convertible.push_back(false);
    }
  }
  return m;
}

bool rowMatches(const KeyMatch& m, const Cell* row, int options) {
  for (std::size_t k = 0; k < m.columns.size(); ++k) {
    if (!m.convertible[k]) return false;
    const Cell& c = row[m.columns[k]];
    const Cell& v = m.values[k];
    // Null matches null and nothing else, unlike in SQL.
    if (v.isNull() || c.isNull()) {
      if (v.isNull() != c.isNull()) return false;
      continue;
    }
    if (c.type == CellType::Text && v.type == CellType::Text) {
      const bool partial = (options & LocatePartialKey) != 0;
      // A row's text shorter than the value cannot begin with it.
      if (partial && c.len < v.len) return false;
      const quint32 len = partial ? v.len : c.len;
      // Different lengths settle an exact comparison at once; when case is ignored they do not, as
      // equal letters can take a different number of bytes in UTF-8.
      if (!partial && c.len != v.len && !(options & LocateCaseInsensitive)) return false;
      if (options & LocateCaseInsensitive) {
        if (partial) {
          // Compare the folded prefix of the row's text with the value.
          const std::u32string a = collation::foldedUtf8(c.p, c.len);
          const std::u32string b = collation::foldedUtf8(v.p, v.len);
          if (a.compare(0, b.size(), b) != 0) return false;
        } else if (collation::compareUtf8(c.p, c.len, v.p, v.len) != 0) {
          return false;
        }
      } else if (std::memcmp(c.p, v.p, len) != 0) {
        return false;
      }
      continue;
    }
    if (!sameCell(c, v)) return false;
  }
  return true;
}

}  // namespace

// Searches the view only, so rows hidden by the filter or on pages not yet read are not found.
// Without a match the cursor stays, though an edited row has by then been posted or cancelled.
bool Query::locate(const QString& fields, const QVariantList& values, int options) {
  d->readIfPending();
  d->requireActive();
  d->checkBrowseMode();
  Arena scratch;
  const KeyMatch m = prepareMatch(*d, scratch, fields, values);
  for (int r = 0; r < int(d->view.size()); ++r) {
    if (rowMatches(m, d->rowCells(r), options)) {
      d->moveTo(r);
      return true;
    }
  }
  return false;
}

bool Query::locate(const QString& field, const QVariant& value, int options) {
  d->readIfPending();
  return locate(field, QVariantList{value}, options);
}

// Leaves the cursor and any edit alone, and matches the edited row by its typed values. One result
// field gives its value, several give a list in the order asked, and no match gives an invalid
// QVariant.
QVariant Query::lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) {
  d->readIfPending();
  d->requireActive();
  Arena scratch;
  const KeyMatch m = prepareMatch(*d, scratch, keyFields, values);
  std::vector<int> result;
  for (const QString& name : resultFields.split(u';', Qt::SkipEmptyParts)) {
    const int c = d->findColumn(name);
    if (c < 0) throw ArchiveError(QStringLiteral("Campo '%1' non trovato.").arg(name.trimmed()), sqlText());
    result.push_back(c);
  }
  for (int r = 0; r < int(d->view.size()); ++r) {
    const Cell* row = d->rowCells(r);
    if (!rowMatches(m, row, LocateNone)) continue;
    if (result.size() == 1) return cellToVariant(row[result[0]], d->columns[std::size_t(result[0])].kind);
    QVariantList out;
    for (const int c : result) out << cellToVariant(row[c], d->columns[std::size_t(c)].kind);
    return out;
  }
  return {};
}

// ---- bookmarks and controls -----------------------------------------------

Query::Bookmark Query::bookmark() const {
  d->readIfPending();
  if (!d->active || d->cursor < 0) return 0;
  return bookmarkAt(d->cursor);
}

Query::Bookmark Query::bookmarkAt(int viewRow) const {
  d->readIfPending();
  if (!d->active || viewRow < 0 || viewRow >= int(d->view.size())) return 0;
  // The record is stored plus one, so that a bookmark of 0 can stand for no row.
  return (Bookmark(d->generation) << kBookmarkShift) | Bookmark(d->view[std::size_t(viewRow)] + 1);
}

bool Query::bookmarkValid(Bookmark mark) const {
  d->readIfPending();
  if (!d->active || quint32(mark >> kBookmarkShift) != d->generation) return false;
  // A record hidden by the filter makes its mark invalid for as long as it is hidden. A low half
  // of 0 becomes record -1, which has no position.
  return d->viewPositionOf(int(mark & 0xffffffff) - 1) >= 0;
}

bool Query::gotoBookmark(Bookmark mark) {
  d->readIfPending();
  d->requireActive();
  // Comes before the check of the mark: leaving an unfinished new row can remove the very record
  // it points to.
  d->checkBrowseMode();
  if (!bookmarkValid(mark)) return false;
  d->moveTo(d->viewPositionOf(int(mark & 0xffffffff) - 1));
  return true;
}

void Query::disableControls() { ++d->disableCount; }

// Calls nest: after two disableControls() the second enableControls() sends the signal, and one
// call too many is ignored.
void Query::enableControls() {
  if (d->disableCount == 0) return;
  if (--d->disableCount == 0 && d->heldBack) {
    d->heldBack = false;
    emit dataSetChanged();
  }
}

bool Query::controlsDisabled() const { return d->disableCount > 0; }

// ---- fields ---------------------------------------------------------------

int Query::fieldCount() const { d->readIfPending(); return d->columnCount(); }
Field Query::field(int index) { d->readIfPending(); return Field(this, index); }

Field Query::fieldByName(const QString& name) {
  d->readIfPending();
  const int i = d->findColumn(name);
  if (i < 0) throw ArchiveError(QStringLiteral("Campo '%1' non trovato.").arg(name), sqlText());
  return Field(this, i);
}

// Gives an empty Field for an unknown name, where fieldByName() throws.
Field Query::findField(const QString& name) {
  d->readIfPending();
  const int i = d->findColumn(name);
  return i < 0 ? Field() : Field(this, i);
}

QStringList Query::fieldNames() const {
  d->readIfPending();
  QStringList out;
  for (const ColumnInfo& c : d->columns) out << c.name;
  return out;
}

int Query::fieldIndex(const QString& name) const { d->readIfPending(); return d->findColumn(name); }

QVariant Query::valueAt(int viewRow, int fieldIndex) const {
  d->readIfPending();
  if (!d->active || viewRow < 0 || viewRow >= int(d->view.size()) || fieldIndex < 0 ||
      fieldIndex >= d->columnCount())
    return {};
  return cellToVariant(d->rowCells(viewRow)[fieldIndex], d->columns[std::size_t(fieldIndex)].kind);
}

QString Query::displayTextAt(int viewRow, int fieldIndex) const {
  d->readIfPending();
  if (!d->active || viewRow < 0 || viewRow >= int(d->view.size()) || fieldIndex < 0 ||
      fieldIndex >= d->columnCount())
    return {};
  const ColumnInfo& c = d->columns[std::size_t(fieldIndex)];
  // Most queries have no handler: no name is looked up for them.
  if (!d->displayHandlers.isEmpty())
    if (auto it = d->displayHandlers.constFind(c.name.toLower()); it != d->displayHandlers.constEnd())
      return it.value()(valueAt(viewRow, fieldIndex));
  const Cell& cell = d->rowCells(viewRow)[fieldIndex];
  if (c.kind == FieldKind::Blob && !cell.isNull()) return QStringLiteral("(BLOB)");
  return cellToString(cell, c.kind);
}

bool Query::hasDisplayTextHandler(const QString& field) const {
  return !d->displayHandlers.isEmpty() && d->displayHandlers.contains(field.trimmed().toLower());
}

// Stored under the trimmed lower-case name, the form in which displayTextAt() looks it up; an
// empty handler removes the one set.
void Query::setDisplayTextHandler(const QString& field, std::function<QString(const QVariant&)> handler) {
  const QString key = field.trimmed().toLower();
  if (handler) d->displayHandlers.insert(key, std::move(handler));
  else d->displayHandlers.remove(key);
  if (d->active) d->notifyDataSet();
}

// ---- editing --------------------------------------------------------------

DataSetState Query::state() const { d->readIfPending(); return d->state; }
bool Query::modified() const { d->readIfPending(); return d->editing() && d->modified; }

void Query::edit() {
  d->readIfPending();
  d->requireActive();
  if (d->editing()) return;
  if (d->view.empty()) {
    insert();
    return;
  }
  // The record is copied to the buffer and edited there, so cancel() has only to drop the buffer
  // and a refused post leaves the stored cells as they were.
  d->editRecord = d->view[std::size_t(d->cursor)];
  const Cell* row = d->recordCells(d->editRecord);
  d->buffer.assign(row, row + d->columnCount());
  d->changed.assign(std::size_t(d->columnCount()), 0);
  d->modified = false;
  d->setState(DataSetState::Edit);
}

namespace {

// Places an empty record in the view and starts its edit; nothing is written until post(). It goes
// before the current row, or last with atEnd or when there is no current row.
void startNewRow(Query& q, Query::Impl& d, bool atEnd) {
  d.requireActive();
  d.checkBrowseMode();
  const int record = d.newRecord();
  const int position = atEnd || d.cursor < 0 ? int(d.view.size()) : d.cursor;
  if (position < int(d.view.size())) {
    // The place in `order` is found by record, since under a filter or sort the position in the
    // view is a different one. With view {4, 0, 2} and the cursor at 1, new record 5 goes before
    // record 0 in both lists.
    const auto at = std::find(d.order.begin(), d.order.end(), d.view[std::size_t(position)]);
    d.order.insert(at, record);
  } else {
    d.order.push_back(record);
  }
  d.view.insert(d.view.begin() + position, record);
  d.viewPositionValid = false;
  d.cursor = position;
  d.bof = d.eof = false;
  d.editRecord = record;
  d.buffer.assign(std::size_t(d.columnCount()), Cell());
  d.changed.assign(std::size_t(d.columnCount()), 0);
  d.modified = false;
  d.setState(DataSetState::Insert);
  d.notifyDataSet();
  if (q.onNewRecord) {
    // Values set here are defaults: they do not make the row modified.
    d.inNewRecordHook = true;
    try {
      q.onNewRecord(q);
    } catch (...) {
      d.inNewRecordHook = false;
      // A hook that fails takes the new row away again; its flag is cleared first so that it does
      // not outlast the hook.
      q.cancel();
      throw;
    }
    d.inNewRecordHook = false;
  }
  if (q.afterScroll) q.afterScroll(q);
}

}  // namespace

void Query::insert() { startNewRow(*this, *d, false); }
void Query::append() { startNewRow(*this, *d, true); }

void Query::post() {
  d->readIfPending();
  d->requireActive();
  // Even a row not yet in edit state: a box's text is the user's input.
  for (const auto& [control, check] : d->inputChecks)
    if (const QString refused = check(); !refused.isEmpty()) throw ArchiveError(refused);
  if (!d->editing()) return;
  // Gives listeners the chance to put their pending input into the buffer, before the hook and the
  // writing look at it.
  emit updatingRecord();
  if (beforePost) beforePost(*this);
  if (!d->editing()) return;  // the hook cancelled the row
  // Must come before the writing, so that the state kept is the one from before this post.
  std::function<void()> giveBack = d->keepPost();
  const int record = d->editRecord;
  try {
    d->writeRow();
  } catch (...) {
    d->heldForSave = true;  // refused: nothing but another post() stores it
    throw;
  }
  d->heldForSave = false;
  // With a function to give the row back, the post is noted for a possible rollback; otherwise a
  // query already posted in this level has its further write noted.
  if (giveBack) d->connection->impl()->notePosted(this, std::move(giveBack), record);
  else if (d->connection->impl()->postedInLevel(this)) d->connection->impl()->noteWrittenAgain(this, record);
  // The record takes the buffer only once the write has succeeded. The view is not rebuilt, so the
  // row stays where it is even if its new values would sort elsewhere or fail the filter.
  Cell* row = d->recordCells(d->editRecord);
  std::copy(d->buffer.begin(), d->buffer.end(), row);
  d->rowsChanged();
  d->buffer.clear();
  d->changed.clear();
  d->modified = false;
  d->editRecord = -1;
  d->setState(DataSetState::Browse);
  d->notifyRecord(-1);
  if (afterPost) afterPost(*this);
}

void Query::cancel() {
  d->readIfPending();
  if (!d->active) return;
  if (!d->editing()) {
    // A text typed that the row never took is given up as well.
    if (!d->inputChecks.empty()) d->notifyRecord(-1);
    return;
  }
  // Read before the state and record are reset below, as they decide how the row is undone.
  const bool inserting = d->state == DataSetState::Insert;
  const int record = d->editRecord;
  d->heldForSave = false;
  d->buffer.clear();
  d->changed.clear();
  d->modified = false;
  d->editRecord = -1;
  d->state = DataSetState::Browse;
  if (inserting) {
    const int position = d->cursor;
    d->removeRecordFromView(record);
    // The row that the new one had been put before is back at the same position; after an append
    // that position is past the end, so the last row is taken.
    d->cursor = d->view.empty() ? -1 : std::min(position, int(d->view.size()) - 1);
    d->bof = d->eof = d->view.empty();
    d->notifyState();
    d->notifyDataSet();
  } else {
    d->notifyState();
    d->notifyRecord(-1);
  }
}

void Query::deleteRecord() {
  d->readIfPending();
  d->requireActive();
  // A new row is not in the archive yet, so giving it up is all there is to delete.
  if (d->state == DataSetState::Insert) {
    cancel();
    return;
  }
  if (d->view.empty())
    throw ArchiveError(QStringLiteral("Impossibile eliminare: la query non ha record."), sqlText());
  if (d->state == DataSetState::Edit) cancel();
  if (beforeDelete) beforeDelete(*this);
  // Deleted in the archive first: if that throws, the row is still in the view.
  d->deleteRow();
  if (d->connection->inTransaction()) d->connection->impl()->noteWrittenAgain(this, -1);
  const int position = d->cursor;
  d->removeRecordFromView(d->view[std::size_t(position)]);
  // The following row moves up under the cursor; after the last one is deleted, the cursor goes to
  // the new last, or to -1.
  d->cursor = d->view.empty() ? -1 : std::min(position, int(d->view.size()) - 1);
  d->bof = d->eof = d->view.empty();
  d->notifyDataSet();
  if (afterScroll) afterScroll(*this);
}

void Query::updateRecord() {
  d->readIfPending();
  if (d->editing()) emit updatingRecord();
}

// From here moving away cancels the row instead of posting it, until a post() succeeds or the edit
// is cancelled.
void Query::holdForSave() {
  d->readIfPending();
  if (d->editing()) d->heldForSave = true;
}

bool Query::heldForSave() const { d->readIfPending(); return d->editing() && d->heldForSave; }

// Keeps one check for each control, and an empty one removes it. The pointer serves only to tell
// controls apart. post() takes any text the check returns as the reason for refusing, and an empty
// one as consent.
void Query::setInputCheck(const QObject* control, std::function<QString()> check) {
  auto& checks = d->inputChecks;
  const auto it = std::find_if(checks.begin(), checks.end(), [&](const auto& c) { return c.first == control; });
  if (!check) {
    if (it != checks.end()) checks.erase(it);
  } else if (it != checks.end()) {
    it->second = std::move(check);
  } else {
    checks.emplace_back(control, std::move(check));
  }
}

// ---- filter and sort ------------------------------------------------------

void Query::setFilter(const QString& filter) {
  std::unique_ptr<Filter> f;
  // Parsed, and bound below, before anything changes, so a filter that does not fit leaves the old
  // one working.
  if (!filter.trimmed().isEmpty()) f = Filter::parse(filter);
  // While closed only the text is kept; the opening compiles it.
  if (!d->active) {
    d->filterText = filter;
    return;
  }
  if (f) f->bind(d->columns, [this](const QString& n) { return d->findColumn(n); });
  d->checkBrowseMode();
  const int current = d->currentRow();
  // A filter that narrows the one the view was built with (the next
  // keystroke of a search box), with no row changed since, keeps the view's
  // rows that pass, in their sorted order; any other builds the view again
  // from the records kept sorted.
  const bool narrowing = d->filtered && d->viewFresh && f && (!d->filter || f->narrows(*d->filter));
  // Replaced only now, because the test for narrowing needed the previous filter; narrowView()
  // then works with the new one.
  d->filterText = filter;
  d->filter = std::move(f);
  if (narrowing) d->narrowView();
  else d->rebuildView();
  d->notifyDataSet();
  d->standOnRow(current);
}

QString Query::filter() const { return d->filterText; }

// The filter stays compiled while switched off, so switching it needs only a new view.
void Query::setFiltered(bool on) {
  if (d->filtered == on) return;
  if (d->active) d->checkBrowseMode();
  const int current = d->active ? d->currentRow() : -1;
  d->filtered = on;
  if (!d->active) return;
  d->rebuildView();
  d->notifyDataSet();
  d->standOnRow(current);
}

bool Query::filtered() const { return d->filtered; }

namespace {

// The view sorted, the current row kept; with `whole`, a paged query's
// pages left ordered with the rows read (the current row stood on again
// when among the rows then read).
void sortView(Query::Impl& d, const QString& sort, bool whole) {
  // Kept for a closed query too: opening it then orders its pages by the sort.
  d.sortWhole = whole;
  if (!d.active) {
    d.sortText = sort;
    return;
  }
  // Parsed before the edited row is left and the old sort replaced, so that neither happens when
  // the text is refused.
  std::vector<SortKey> keys = parseSort(sort, [&d](const QString& n) { return d.findColumn(n); });
  d.checkBrowseMode();
  int current = d.currentRow();
  d.sortText = sort;
  d.sortKeys = std::move(keys);
  // Reordering the pages replaces the records, so the current row is remembered by the value of
  // its key and searched for among the new ones; its old record number would name some other row.
  if (whole && d.pagesLeft()) {
    const int key = d.findColumn(d.pageKey);
    const auto keyOf = [&d, key](int record) {
      return cellToVariant(d.recordCells(record)[key], d.columns[std::size_t(key)].kind);
    };
    const QVariant currentKey = current >= 0 ? keyOf(current) : QVariant();
    if (d.orderPages()) {
      const auto same = std::find_if(d.order.begin(), d.order.end(), [&](int r) { return keyOf(r) == currentKey; });
      current = same == d.order.end() ? -1 : *same;
    }
  }
  d.rowsChanged();
  d.rebuildView();
  d.notifyDataSet();
  const int position = current >= 0 ? d.viewPositionOf(current) : -1;
  d.moveTo(position >= 0 ? position : (d.view.empty() ? -1 : 0));
}

}  // namespace

void Query::setSort(const QString& sort) { sortView(*d, sort, false); }

void Query::sortResult(const QString& sort) { sortView(*d, sort, true); }

QString Query::sort() const { return d->sortText; }

// Reads the current row again from the archive, giving up any edit of it. True when the row is
// still there; when the statement no longer returns it, it leaves the view and the answer is
// false.
bool RefreshRecord(Query& query, const QString& keyField) {
  Query::Impl* d = query.impl();
  d->requireActive();
  d->requireConnection();
  if (d->editing()) query.cancel();
  if (d->cursor < 0) return false;
  const QString text = query.sqlText();
  const int key = d->findColumn(keyField);
  if (key < 0) throw ArchiveError(QStringLiteral("Campo non trovato: %1").arg(keyField), text);
  Connection::Impl& ci = *d->connection->impl();
  ci.requireOpen(text);
  const int record = d->view[std::size_t(d->cursor)];
  Cell* row = d->recordCells(record);
  // The query's own statement, narrowed to the row's key.
  const sql::Translated t = sql::translate(text);
  QString keyName;
  {
    // Prepared only to ask for the column's name, and not run: the name in `columns` may have been
    // changed to "Table.Column", which the outer SELECT would not know.
    sqlite3_stmt* whole = ci.prepare(t.text, text);
    StatementUse use(ci, whole);
    keyName = fromUtf8(sqlite3_column_name(whole, key));
  }
  // Quotes inside the name are doubled so that it stays a single identifier: a"b is written
  // "a""b".
  const QString narrowed = QStringLiteral("SELECT * FROM (%1) WHERE \"%2\" = ?")
                               .arg(t.text, QString(keyName).replace(u'"', QStringLiteral("\"\"")));
  sqlite3_stmt* stmt = ci.prepare(narrowed, text);
  bool found = false;
  {
    StatementUse use(ci, stmt);
    QVariantList values = d->parameters;
    // The key follows the query's own parameters, as its "?" comes after their text.
    values << cellToVariant(row[key], d->columns[std::size_t(key)].kind);
    bindParameters(stmt, values, text);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      found = true;
      const int n = d->columnCount();
      d->rowsChanged();
      // readCells() skips nulls, so a field that has become null would keep its old value without
      // this.
      std::fill(row, row + n, Cell());
      readCells(stmt, n, row, d->arena);
      for (int i = 0; i < n; ++i)
        if (d->columns[std::size_t(i)].kind == FieldKind::Currency && row[i].type == CellType::Float)
          row[i].f = sql::currencyValue(row[i].f);
    } else if (rc != SQLITE_DONE) {
      ci.fail(text);
    }
  }
  if (found) {
    d->notifyRecord(-1);
    return true;
  }
  const int position = d->cursor;
  d->removeRecordFromView(record);
  d->cursor = d->view.empty() ? -1 : std::min(position, int(d->view.size()) - 1);
  d->bof = d->eof = d->view.empty();
  d->notifyDataSet();
  if (query.afterScroll) query.afterScroll(query);
  return false;
}

// True when the cursor ends on the same row, found again or put back; false when there was no
// current row with a key or when the columns have changed.
bool RequeryKeepingRow(Query& query, const QString& keyField) {
  Query::Impl* d = query.impl();
  d->requireActive();
  d->checkBrowseMode();
  const int keyIndex = d->findColumn(keyField);
  if (keyIndex < 0) throw ArchiveError(QStringLiteral("Campo '%1' non trovato.").arg(keyField), query.sqlText());
  // The current row's cells, their text and data copied out of the arena
  // that the requery empties.
  std::vector<Cell> kept;
  std::vector<QByteArray> keptData;
  QVariant key;
  if (const Cell* row = d->currentCells(); row && !row[keyIndex].isNull()) {
    key = cellToVariant(row[keyIndex], d->columns[std::size_t(keyIndex)].kind);
    kept.assign(row, row + d->columnCount());
    keptData.resize(kept.size());
    for (std::size_t c = 0; c < kept.size(); ++c)
      if (kept[c].type == CellType::Text || kept[c].type == CellType::Blob) keptData[c] = kept[c].bytes();
  }
  const int columnsBefore = d->columnCount();
  // From here the cells in `kept` point to text that is gone; keptData holds the copies used
  // below.
  query.requery();
  if (kept.empty()) return false;
  if (query.locate(keyField, key)) return true;
  // The kept cells belong to the earlier columns and would not fit these.
  if (d->columnCount() != columnsBefore) return false;
  // The row is no longer found, for instance because its new values fall outside the statement's
  // conditions. It is put back in memory, last in the view, and nothing is written to the archive.
  const int record = d->newRecord();
  Cell* cells = d->recordCells(record);
  for (std::size_t c = 0; c < kept.size(); ++c) {
    if (kept[c].type == CellType::Text) cells[c] = d->arena.text(keptData[c].constData(), std::size_t(keptData[c].size()));
    else if (kept[c].type == CellType::Blob) cells[c] = d->arena.blob(keptData[c].constData(), std::size_t(keptData[c].size()));
    else cells[c] = kept[c];
  }
  d->order.push_back(record);
  d->view.push_back(record);
  d->viewPositionValid = false;
  d->notifyDataSet();
  d->moveTo(int(d->view.size()) - 1);
  return true;
}

}  // namespace archive
