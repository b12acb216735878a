#include "platform/archive/PagedKeys.h"

#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/QueryImpl.h"
#include "platform/archive/ReadingThread.h"
#include "platform/archive/SqlTokenizer.h"

#include <QAbstractEventDispatcher>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

namespace archive {

QString keysStatement(const QString& text, const QString& key, QStringList order) {
  order << key;
  return QStringLiteral("SELECT %2 FROM (%1) ORDER BY %3").arg(text, key, order.join(QStringLiteral(", ")));
}

OwnOrder ownOrderOf(const QString& text) {
  const std::vector<sql::Token> tokens = sql::tokenize(text);
  std::size_t by = 0;
  int depth = 0;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].isPunct(u'(')) ++depth;
    else if (tokens[i].isPunct(u')')) --depth;
    else if (depth == 0 && tokens[i].isWord(u"order") && tokens[i + 1].isWord(u"by")) by = i + 1;
  }
  if (by == 0) return {};
  OwnOrder own;
  own.text = text.left(tokens[by - 1].position);
  std::size_t i = by + 1;
  const auto isName = [](const sql::Token& t) {
    return t.kind == sql::TokenKind::QuotedName ||
           (t.kind == sql::TokenKind::Word && !t.isWord(u"asc") && !t.isWord(u"desc"));
  };
  while (i < tokens.size()) {
    if (!isName(tokens[i])) return {};
    QString name = tokens[i++].text;
    while (i + 1 < tokens.size() && tokens[i].isPunct(u'.') && isName(tokens[i + 1])) {
      name = tokens[i + 1].text;
      i += 2;
    }
    bool descending = false;
    if (i < tokens.size() && (tokens[i].isWord(u"asc") || tokens[i].isWord(u"desc")))
      descending = tokens[i++].isWord(u"desc");
    own.names << name;
    own.descending.push_back(descending);
    if (i < tokens.size() && tokens[i].isPunct(u',')) {
      ++i;
      continue;
    }
    if (i < tokens.size() && !(tokens[i].isPunct(u';') && i + 1 == tokens.size())) return {};
    break;
  }
  if (own.names.isEmpty()) return {};
  return own;
}

QString pageStatement(const QString& sqliteText, const QString& key, std::size_t keys) {
  if (keys == 0) return QStringLiteral("SELECT * FROM (%1) WHERE 1 = 0").arg(sqliteText);
  const QStringList marks(qsizetype(keys), QStringLiteral("(?)"));
  const QString quoted = u'"' + QString(key).replace(u'"', QStringLiteral("\"\"")) + u'"';
  return QStringLiteral("SELECT q.* FROM (VALUES %2) AS k CROSS JOIN (%1) AS q ON q.%3 = k.column1")
      .arg(sqliteText, marks.join(u','), quoted);
}

namespace {

QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QVariant keyValue(sqlite3_stmt* stmt) {
  switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, 0)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, 0));
    case SQLITE_TEXT: return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    default: return QVariant();
  }
}

}  // namespace

void Query::Impl::readKeys(const QStringList& order) {
  Connection::Impl& ci = *connection->impl();
  const QStringList terms = order + ownOrder;
  const QString keys = sql::translate(keysStatement(pagedText, pageKey, terms)).text;
  if (terms.isEmpty() && keysAsNeeded && !rangeTable.isEmpty() && readFirstKeysInRange(ci, keys)) return;
  readFirstKeys(ci, keys);
}

namespace {

// The keys a keys' statement gives, at most `limit` of them (0: all).
std::vector<QVariant> keysOf(Connection::Impl& ci, const QString& sqliteKeys, const QVariantList& values,
                             const QString& statement, std::size_t limit) {
  const QString text = sqliteKeys + QStringLiteral(" LIMIT %1").arg(limit == 0 ? qint64(-1) : qint64(limit));
  sqlite3_stmt* stmt = ci.prepare(text, statement);
  StatementUse use(ci, stmt);
  bindParameters(stmt, values, statement);
  std::vector<QVariant> keys;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (keys.size() >= std::size_t(kMaxQueryRows)) throw ArchiveError(tooManyRowsMessage(kMaxQueryRows), statement);
    keys.push_back(keyValue(stmt));
  }
  if (rc != SQLITE_DONE) ci.fail(statement);
  return keys;
}

}  // namespace

void Query::Impl::readFirstKeys(Connection::Impl& ci, const QString& sqliteKeys) {
  stopReadingKeysLeft();
  std::vector<QVariant> keys =
      keysOf(ci, sqliteKeys, parameters, sql.join(u'\n'), keysAsNeeded ? std::size_t(pageRows) + 1 : 0);
  holdFirstKeys(ci, std::move(keys), sqliteKeys);
}

void Query::Impl::holdFirstKeys(Connection::Impl& ci, std::vector<QVariant> keys, const QString& sqliteKeys) {
  keysLeft = keysAsNeeded && keys.size() > std::size_t(pageRows);
  if (keysLeft) keys.resize(std::size_t(pageRows));
  keysText = keysLeft ? sqliteKeys : QString();
  pageKeys = std::move(keys);
  nextKey = 0;
  if (keysLeft) startReadingKeysLeft(ci);
}

bool Query::Impl::readFirstKeysInRange(Connection::Impl& ci, const QString& sqliteKeys) {
  stopReadingKeysLeft();
  // Beyond these the range is read and sorted as any other: a step per
  // value costs more than a row of the index read in turn, so the steps and
  // the walk stay within a few pages' worth of rows.
  const int mostValues = 2 * (pageRows + 1);
  const std::size_t mostWalked = 16 * (std::size_t(pageRows) + 1);
  if (rangeFrom.isNull() && rangeTo.isNull()) return false;
  const QString text = sql.join(u'\n');
  const QString table = quotedName(rangeTable);
  const QString column = quotedName(rangeColumn);
  const QString key = quotedName(pageKey);
  QStringList within;
  QVariantList bounds;
  if (!rangeFrom.isNull()) {
    within << column + QStringLiteral(" >= ?");
    bounds << rangeFrom;
  }
  if (!rangeTo.isNull()) {
    within << column + QStringLiteral(" <= ?");
    bounds << rangeTo;
  }
  const QString inRange = within.join(QStringLiteral(" AND "));
  // The walk and the steps need the key to be the table's own (its rows'
  // order) and an index led by the column; without either they would read
  // every row.
  sqlite3_stmt* fit = ci.prepare(
      QStringLiteral("SELECT (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1 AND "
                     "EXISTS (SELECT 1 FROM pragma_table_info(?1) WHERE pk = 1 AND name = ?2 COLLATE NOCASE AND "
                     "upper(type) = 'INTEGER') AND "
                     "EXISTS (SELECT 1 FROM pragma_index_list(?1) AS l, pragma_index_info(l.name) AS i "
                     "WHERE i.seqno = 0 AND i.name = ?3 COLLATE NOCASE)"),
      text);
  {
    StatementUse fitUse(ci, fit);
    bindParameters(fit, {rangeTable, pageKey, rangeColumn}, text);
    const int fits = sqlite3_step(fit);
    if (fits != SQLITE_ROW) ci.fail(text);
    if (sqlite3_column_int(fit, 0) == 0) return false;
  }
  // The index holds each value's rows in the key's order: the first row of
  // each value in the range, a step of the index each, and the lowest of
  // their keys, in one statement.
  const QString above = column + QStringLiteral(" > v.x") +
                        (rangeTo.isNull() ? QString() : QStringLiteral(" AND ") + within.back());
  const QString step = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %5 LIMIT 1)");
  const QString lowestText =
      QStringLiteral("WITH RECURSIVE v(x, k) AS (SELECT * FROM (SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1, %2 LIMIT 1) "
                     "UNION ALL SELECT %5, %6 FROM v WHERE v.x IS NOT NULL LIMIT %7) "
                     "SELECT count(*), min(k) FROM v WHERE x IS NOT NULL")
          .arg(column, key, table, inRange, step.arg(column, table, above, column, key),
               step.arg(key, table, above, column, key))
          .arg(mostValues + 1);
  sqlite3_stmt* lowestRead = ci.prepare(lowestText, text);
  StatementUse lowestUse(ci, lowestRead);
  // The upper bound once more in each step.
  bindParameters(lowestRead, rangeTo.isNull() ? bounds : bounds + QVariantList{rangeTo, rangeTo}, text);
  int rc = sqlite3_step(lowestRead);
  if (rc != SQLITE_ROW) ci.fail(text);
  if (sqlite3_column_int64(lowestRead, 0) > mostValues) return false;
  std::optional<qint64> lowest;
  if (sqlite3_column_type(lowestRead, 1) == SQLITE_INTEGER) lowest = sqlite3_column_int64(lowestRead, 1);
  else if (sqlite3_column_type(lowestRead, 1) != SQLITE_NULL) return false;
  std::vector<QVariant> keys;
  if (lowest) {
    // The table in the key's order from there, each row's place in the
    // range told by the same comparisons.
    sqlite3_stmt* walk =
        ci.prepare(QStringLiteral("SELECT %1, %2 FROM %3 NOT INDEXED WHERE %1 >= ? ORDER BY %1").arg(key, inRange, table),
                   text);
    StatementUse walkUse(ci, walk);
    bindParameters(walk, bounds + QVariantList{*lowest}, text);
    std::size_t walked = 0;
    while (keys.size() <= std::size_t(pageRows) && (rc = sqlite3_step(walk)) == SQLITE_ROW) {
      if (++walked > mostWalked) return false;
      if (sqlite3_column_int(walk, 1) != 0) keys.push_back(QVariant(qint64(sqlite3_column_int64(walk, 0))));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ci.fail(text);
  }
  holdFirstKeys(ci, std::move(keys), sqliteKeys);
  return true;
}

namespace {

// The keys a read off the window's thread gives its query at a time.
constexpr std::size_t kKeysBatch = 2048;

// The keys' statement run on the reading thread's connection, its keys
// given in batches; a failure (the statement, a closed connection, too many
// rows) ends the read as failed, and the query reads its keys itself.
void readKeysOff(Connection& connection, Query* query, const std::shared_ptr<Query::Impl::KeysArriving>& arriving,
                 const QString& sqliteKeys, const QVariantList& values, const QString& statement,
                 const QSet<QString>& held) {
  using KeysArriving = Query::Impl::KeysArriving;
  std::vector<QVariant> batch;
  const auto give = [&](bool done, bool failed) {
    bool tell = false;
    {
      const std::lock_guard<std::mutex> hold(arriving->lock);
      arriving->keys.insert(arriving->keys.end(), std::make_move_iterator(batch.begin()),
                            std::make_move_iterator(batch.end()));
      arriving->done = done;
      arriving->failed = failed;
      tell = arriving->wanted;
      arriving->wanted = false;
    }
    batch.clear();
    arriving->changed.notify_all();
    // The query is alive: it stops this read before it goes.
    if (tell)
      QMetaObject::invokeMethod(
          query,
          [query, weak = std::weak_ptr<KeysArriving>(arriving)] {
            if (query->impl()->arriving != nullptr && query->impl()->arriving == weak.lock()) emit query->keysArrived();
          },
          Qt::QueuedConnection);
  };
  try {
    Connection::Impl& ci = *connection.impl();
    ci.requireOpen(statement);
    {
      const std::lock_guard<std::mutex> hold(arriving->lock);
      arriving->begun = true;
    }
    sqlite3_stmt* stmt = ci.prepare(sqliteKeys + QStringLiteral(" LIMIT -1"), statement);
    StatementUse use(ci, stmt);
    bindParameters(stmt, values, statement);
    std::size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (++count > std::size_t(kMaxQueryRows)) break;
      // The statement gives again the keys held, and a row added meanwhile
      // among them may be among those it gives.
      QVariant key = keyValue(stmt);
      if (!held.contains(key.toString())) batch.push_back(std::move(key));
      if (batch.size() >= kKeysBatch) give(false, false);
    }
    give(true, rc != SQLITE_DONE);
  } catch (...) {
    give(true, true);
  }
}

}  // namespace

void Query::Impl::startReadingKeysLeft(Connection::Impl& ci) {
  // Another connection sees neither the rows of this one's transaction nor
  // its snapshot, nor an archive that is no file.
  const char* file = sqlite3_db_filename(ci.db, "main");
  if (ci.transactionDepth > 0 || ci.inSnapshot || !sqlite3_get_autocommit(ci.db) || file == nullptr || *file == 0)
    return;
  QSet<QString> held;
  for (const QVariant& key : pageKeys) held.insert(key.toString());
  arriving = std::make_shared<KeysArriving>();
  keysReadToBegin = [this, arriving = arriving, text = keysText, values = parameters,
                     statement = sql.join(u'\n'), held = std::move(held)] {
    connection->impl()->keysReadingThread().run(this, [query = q, arriving, text, values, statement, held](Connection& connection) {
      readKeysOff(connection, query, arriving, text, values, statement, held);
    });
  };
  QAbstractEventDispatcher* idle = QAbstractEventDispatcher::instance();
  if (idle == nullptr) {
    beginReadingKeysLeft();
    return;
  }
  keysReadAtIdle = QObject::connect(idle, &QAbstractEventDispatcher::aboutToBlock, q,
                                    [this] { beginReadingKeysLeft(); }, Qt::SingleShotConnection);
}

void Query::Impl::beginReadingKeysLeft() {
  QObject::disconnect(keysReadAtIdle);
  if (!keysReadToBegin) return;
  // A connection closed meanwhile: the keys are read here, and fail as
  // any reading of a closed archive does.
  if (connection == nullptr || !connection->connected()) {
    keysReadToBegin = nullptr;
    arriving.reset();
    return;
  }
  const std::function<void()> begin = std::move(keysReadToBegin);
  keysReadToBegin = nullptr;
  begin();
}

void Query::Impl::stopReadingKeysLeft() {
  QObject::disconnect(keysReadAtIdle);
  keysReadToBegin = nullptr;
  if (arriving == nullptr) return;
  if (connection != nullptr && connection->impl()->keysReader) connection->impl()->keysReader->stop(this);
  arriving.reset();
}

bool Query::Impl::awaitKeys(std::size_t count, const Deadline& deadline) {
  while (keysLeft && pageKeys.size() < count) {
    beginReadingKeysLeft();
    if (arriving == nullptr) {
      readKeysLeftHere();
      break;
    }
    std::vector<QVariant> come;
    bool done = false;
    bool failed = false;
    bool here = false;
    {
      std::unique_lock<std::mutex> hold(arriving->lock);
      const auto ready = [this] { return !arriving->keys.empty() || arriving->done; };
      // A read not begun yet (its thread busy, or its connection still
      // opening) is no quicker than this connection's own.
      if (!deadline && !arriving->begun) {
        here = true;
      } else if (deadline) {
        if (!arriving->changed.wait_until(hold, *deadline, ready)) {
          arriving->wanted = true;
          return false;
        }
      } else {
        arriving->changed.wait(hold, ready);
      }
      come.swap(arriving->keys);
      done = arriving->done;
      failed = arriving->failed;
    }
    if (here) {
      readKeysLeftHere();
      break;
    }
    pageKeys.insert(pageKeys.end(), std::make_move_iterator(come.begin()), std::make_move_iterator(come.end()));
    if (!done) continue;
    arriving.reset();
    if (failed) {
      readKeysLeftHere();
      break;
    }
    keysLeft = false;
    keysText.clear();
  }
  return true;
}

void Query::Impl::readKeysLeft() { awaitKeys(std::numeric_limits<std::size_t>::max(), std::nullopt); }

void Query::Impl::readKeysLeftHere() {
  if (!keysLeft) return;
  stopReadingKeysLeft();
  // From the first row: a row of those held deleted meanwhile would shift
  // every key after it by one, the first left out.
  const std::vector<QVariant> all = keysOf(*connection->impl(), keysText, parameters, sql.join(u'\n'), 0);
  QSet<QString> held;
  for (const QVariant& key : pageKeys) held.insert(key.toString());
  for (const QVariant& key : all)
    if (!held.contains(key.toString())) pageKeys.push_back(key);
  keysLeft = false;
  keysText.clear();
}

void Query::Impl::readOwnOrder(Connection::Impl& ci) {
  const QString text = sql.join(u'\n');
  pagedText = text;
  ownOrder.clear();
  // The ORDER BY of a TOP chooses its rows: the statement stays whole.
  if (sql::translate(text).topRows > 0) return;
  const OwnOrder own = ownOrderOf(text);
  if (own.names.isEmpty()) return;
  const sql::Translated t = sql::translate(own.text);
  sqlite3_stmt* stmt = ci.prepare(t.text, own.text);
  StatementUse use(ci, stmt);
  QStringList names;
  for (int i = 0; i < sqlite3_column_count(stmt) - t.hiddenColumns; ++i)
    names << QString::fromUtf8(sqlite3_column_name(stmt, i));
  QStringList terms;
  for (qsizetype i = 0; i < own.names.size(); ++i) {
    // A term that is no column of the result by its name (an expression,
    // a column left out of the list) orders nothing the keys can follow.
    const auto same = [&](const QString& n) { return n.compare(own.names[i], Qt::CaseInsensitive) == 0; };
    if (std::count_if(names.begin(), names.end(), same) != 1) return;
    terms << u'[' + own.names[i] + u']' + (own.descending[std::size_t(i)] ? QStringLiteral(" DESC") : QString());
  }
  pagedText = own.text;
  ownOrder = terms;
}

namespace {

// A term of a sort's keys: texts compare as the archive compares them;
// numbers and dates (stored as their ISO text, which the folding leaves as
// it is) in their own order, so that an index on the column can give it.
QString sortTerm(const QString& column, FieldKind kind, bool descending) {
  const bool text = kind == FieldKind::String || kind == FieldKind::Memo || kind == FieldKind::Unknown;
  return column + (text ? QStringLiteral(" COLLATE ") + QLatin1String(sql::kNoCaseCollation) : QString()) +
         (descending ? QStringLiteral(" DESC") : QString());
}

}  // namespace

bool Query::Impl::readJoinedKeys(Connection::Impl& ci) {
  if (sortKeys.size() != 1) return false;
  const ColumnInfo& sorted = columns[std::size_t(sortKeys.front().column)];
  if (!joinedSortColumns.contains(sorted.name, Qt::CaseInsensitive) || sorted.table.isEmpty() ||
      sorted.column.isEmpty() || sorted.keyColumn < 0 || sorted.keyColumn == sortKeys.front().column)
    return false;
  const ColumnInfo& joinKey = columns[std::size_t(sorted.keyColumn)];
  if (joinKey.table.compare(sorted.table, Qt::CaseInsensitive) != 0 || joinKey.column.isEmpty()) return false;
  const bool descending = sortKeys.front().descending;
  const QString text = sql.join(u'\n');
  const QString inner = sql::translate(pagedText).text;
  QStringList ties;
  for (const QString& term : ownOrder) ties << QStringLiteral("q.") + term;
  ties << QStringLiteral("q.") + quotedName(pageKey);
  // The table walked by its index on the column, each of its rows joined to
  // the result's rows that hold its key (CROSS JOIN keeps the table outside,
  // so that no sort of every row is needed): the order of the generic sort,
  // its ties by the statement's own order and the key, for every row that
  // has a row of the table with a value in the column.
  const QString walk =
      QStringLiteral("SELECT q.%1 FROM %2 AS o CROSS JOIN q ON q.%3 = o.%4 WHERE o.%5 IS NOT NULL ORDER BY %6")
          .arg(quotedName(pageKey), quotedName(sorted.table), quotedName(joinKey.name), quotedName(joinKey.column),
               quotedName(sorted.column),
               (QStringList{sortTerm(QStringLiteral("o.") + quotedName(sorted.column), sorted.kind, descending)} + ties)
                   .join(QStringLiteral(", ")));
  // The rows with no value (no row of the table, the key of none, or a row
  // with none in the column) tie, before the others as the generic sort
  // puts them, after them descending: in the statement's own order, read
  // only when the page reaches them.
  const QString empty = QStringLiteral("SELECT q.%1 FROM q WHERE q.%2 IS NULL ORDER BY %3")
                            .arg(quotedName(pageKey), quotedName(sorted.name), ties.join(QStringLiteral(", ")));
  // The result named once (its parameters bound once), read where each
  // part names it as a subquery would be, not kept aside whole.
  const auto over = [&inner](const QString& keys) {
    return QStringLiteral("WITH q AS NOT MATERIALIZED (%1) %2").arg(inner, keys);
  };
  if (keysAsNeeded) {
    // Descending, the rows with no value are read only when the page gets
    // to them. Ascending they come first: when the result has none (which
    // only a reading of its rows tells) the walk alone gives the keys. A
    // page's worth of rows in the statement's order is looked at first,
    // which finds such rows at once where they are many.
    const auto anyRow = [&](const QString& keys) {
      sqlite3_stmt* stmt = ci.prepare(over(keys), text);
      StatementUse use(ci, stmt);
      bindParameters(stmt, parameters, text);
      const int rc = sqlite3_step(stmt);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) ci.fail(text);
      return rc == SQLITE_ROW;
    };
    const QString value = QStringLiteral("q.") + quotedName(sorted.name);
    const bool none =
        !descending &&
        !anyRow(QStringLiteral("SELECT 1 FROM (SELECT %1 AS v FROM q ORDER BY %2 LIMIT %3) WHERE v IS NULL LIMIT 1")
                    .arg(value, ties.join(QStringLiteral(", ")))
                    .arg(pageRows + 1)) &&
        !anyRow(QStringLiteral("SELECT 1 FROM q WHERE %1 IS NULL LIMIT 1").arg(value));
    // Each part keeps its order (a LIMIT keeps the engine from leaving out
    // the ORDER BY of a subquery), the page's place in the whole.
    const auto part = [](const QString& keys) { return QStringLiteral("SELECT * FROM (%1 LIMIT -1)").arg(keys); };
    readFirstKeys(ci, over(none         ? walk
                           : descending ? part(walk) + QStringLiteral(" UNION ALL ") + part(empty)
                                        : part(empty) + QStringLiteral(" UNION ALL ") + part(walk)));
    return true;
  }
  readKeysLeft();
  // With every key of the result read, a walk that finds them all leaves
  // none with no value.
  std::vector<QVariant> found = keysOf(ci, over(walk), parameters, text, 0);
  if (found.size() != pageKeys.size()) {
    const std::vector<QVariant> none = keysOf(ci, over(empty), parameters, text, 0);
    if (found.size() + none.size() != pageKeys.size()) return false;
    found.insert(descending ? found.end() : found.begin(), none.begin(), none.end());
  }
  pageKeys = std::move(found);
  nextKey = 0;
  return true;
}

bool Query::Impl::sortPages(Connection::Impl& ci) {
  QStringList terms;
  for (const SortKey& k : sortKeys) {
    // A name given to a column of a join ("Table.Column") is none the
    // statement's result knows.
    const QString& name = columns[std::size_t(k.column)].name;
    if (name.contains(u'.') || name.contains(u']')) return false;
    terms << sortTerm(u'[' + name + u']', columns[std::size_t(k.column)].kind, k.descending);
  }
  if (!readJoinedKeys(ci)) readKeys(terms);
  records.reset(columnCount());
  deleted.clear();
  order.clear();
  rowsChanged();
  viewPosition.clear();
  viewPositionValid = false;
  arena.clear();
  ++generation;
  readRows(ci, false);
  return true;
}

void Query::Impl::keepSortedWith(std::vector<int> before, int firstNew) {
  std::vector<int> added{before.back()};
  for (int r = firstNew; r < records.rows(); ++r)
    if (!deleted[std::size_t(r)]) added.push_back(r);
  sortRecords(added, sortKeys, [this](int r) { return static_cast<const Cell*>(recordCells(r)); });
  if (added.front() != before.back()) return;
  before.insert(before.end(), added.begin() + 1, added.end());
  sorted = std::move(before);
  sortedValid = true;
}

bool Query::Impl::orderPages() {
  if (!pagesLeft()) return false;
  Connection::Impl& ci = *connection->impl();
  if (sortPages(ci)) return true;
  while (pagesLeft()) {
    awaitKeys(nextKey + std::size_t(pageRows), std::nullopt);
    readRows(ci, false);
  }
  return false;
}

}  // namespace archive
