#pragma once
// The state of a Query: the loaded rows, the view (filtered and sorted),
// the cursor and the edit buffer. Internal to platform/archive.

#include "platform/archive/Filter.h"
#include "platform/archive/PostKeeper.h"
#include "platform/archive/QueryStore.h"
#include "platform/archive/Sort.h"

#include <QHash>
#include <sqlite3.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace archive {

namespace sql {
struct Translated;
}

// The first `n` values of the statement's current row into `row` (all
// NULL cells), texts and blobs copied into the arena.
void readCells(sqlite3_stmt* stmt, int n, Cell* row, Arena& arena);
// The first `n` columns of a prepared SELECT as a query shows them: names
// (a name twice over a join as "Table.Column"), declared kinds, origin
// tables and their keys. Nothing is run.
std::vector<ColumnInfo> resultColumns(Connection::Impl& ci, sqlite3_stmt* stmt, int n);
// A computed column (Unknown kind) takes the kind of its expression.
void applyComputedKinds(Connection::Impl& ci, const sql::Translated& t, sqlite3_stmt* stmt,
                        std::vector<ColumnInfo>& columns);

// The columns of one origin table that a post writes.
struct TableWrite {
  QString table;
  int slot = -1;
  int keyColumn = -1;
  std::vector<int> columns;  // assigned columns of this table
};

struct Query::Impl {
  Query* q = nullptr;
  // The controls' checks of their input (setInputCheck).
  std::vector<std::pair<const QObject*, std::function<QString()>>> inputChecks;
  Connection* connection = nullptr;
  QStringList sql;
  QVariantList parameters;

  bool active = false;
  bool openPending = false;  // opened on first use, not read yet
  std::vector<ColumnInfo> columns;
  QHash<QString, int> columnByName;  // lower-case name -> index
  QHash<QString, int> columnByExactName;  // name as the result gives it -> index

  // The statements that wrote rows, by kind, table and columns: a run of
  // posts builds each text once.
  struct WriteText {
    bool insert = false;
    int tableSlot = -1;
    std::vector<int> columns;
    QString text;
    sqlite3_stmt* stmt = nullptr;  // valid while the connection's generation is `generation`
    quint64 generation = 0;
  };
  std::vector<WriteText> writeTexts;
  std::vector<TableWrite> scratchWrites;
  std::vector<const Cell*> scratchValues;
  std::vector<int> scratchFilledKeys;

  RowStore records;
  std::vector<quint8> deleted;
  std::vector<int> order;  // live records in their natural order
  std::vector<int> view;   // the records shown, filtered and sorted
  // The live records in the sort's order, kept while neither the rows nor
  // the sort change: a filter that does not narrow the one before filters
  // it instead of sorting again.
  std::vector<int> sorted;
  bool sortedValid = false;
  // The view holds the rows the filter lets through in the sort's order as
  // the rows are now: no row edited, added or taken away since it was built.
  bool viewFresh = false;
  mutable std::vector<int> viewPosition;  // record -> view position, built on demand
  mutable bool viewPositionValid = false;
  Arena arena;
  quint32 generation = 0;  // changes at every load: old bookmarks stop working

  int cursor = -1;  // view position of the current row
  bool bof = true;
  bool eof = true;

  DataSetState state = DataSetState::Inactive;
  std::vector<Cell> buffer;    // the current row while editing or inserting
  std::vector<quint8> changed; // columns assigned since Edit/Insert
  bool modified = false;
  bool inNewRecordHook = false;
  bool heldForSave = false;  // only post() stores the row (holdForSave)
  int editRecord = -1;

  // Reading by pages (setPaging): the key's name and the rows of a page (0:
  // the whole result at once); the keys of the result's rows, read at open,
  // and the first of them whose row is not read yet.
  QString pageKey;
  int pageRows = 0;
  std::vector<QVariant> pageKeys;
  std::size_t nextKey = 0;
  // The statement a paged query reads its keys and pages from: its own text
  // without its ORDER BY, whose terms (on the result's columns) order the
  // keys instead; the whole text and no terms when it has none it can so
  // give (setPaging).
  QString pagedText;
  QStringList ownOrder;
  // The keys' statement (the engine's text) while the keys after those
  // read are left to read: a result opens and sorts on the keys of its
  // first page, the others read when a page needs them (readKeysLeft).
  QString keysText;
  bool keysLeft = false;
  bool keysAsNeeded = false;  // setKeysReadAsNeeded
  // The table and the column's range whose rows the statement's are
  // (setKeysInRange); no table: none given.
  QString rangeTable;
  QString rangeColumn;
  QVariant rangeFrom;
  QVariant rangeTo;
  // The keys left, read off the window's thread (the connection's
  // keysReadingThread) once the first page's are: the same keys' statement
  // from its first row, those held then left out, given here in batches as
  // they come. Each such read has its own, so that nothing of an earlier
  // one is taken.
  struct KeysArriving {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<QVariant> keys;  // come and not yet taken
    bool begun = false;          // the statement runs (its connection open)
    bool done = false;           // the statement ran to its end, or failed
    bool failed = false;         // ...failed: the keys are read on this connection
    bool wanted = false;         // a step ran short of keys: the query hears when more come
  };
  std::shared_ptr<KeysArriving> arriving;
  // That read made ready with the first page and given its thread once the
  // window's thread is next idle, or at once when a page, the count or a
  // sort needs its keys first: the first showing of a list does not share
  // the machine with it.
  std::function<void()> keysReadToBegin;
  QMetaObject::Connection keysReadAtIdle;
  void beginReadingKeysLeft();
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;
  bool pagesLeft() const { return nextKey < pageKeys.size() || keysLeft; }
  // The result's columns that come from a table joined by its key, which a
  // sort of the whole result orders through that table's index
  // (setJoinedSortColumns).
  QStringList joinedSortColumns;

  QString filterText;
  bool filtered = true;
  std::unique_ptr<Filter> filter;
  QString sortText;
  std::vector<SortKey> sortKeys;
  // The sort orders the whole result (sortResult), not the rows read.
  bool sortWhole = false;

  int disableCount = 0;
  bool heldBack = false;

  QHash<QString, std::function<QString(const QVariant&)>> displayHandlers;  // lower-case field name

  int columnCount() const { return int(columns.size()); }
  bool editing() const { return state == DataSetState::Edit || state == DataSetState::Insert; }
  const Cell* recordCells(int record) const { return records.row(record); }
  Cell* recordCells(int record) { return records.row(record); }
  // The cells of a view row: the edit buffer for the current row while editing.
  const Cell* rowCells(int viewRow) const;
  const Cell* currentCells() const { return cursor >= 0 ? rowCells(cursor) : nullptr; }
  int viewPositionOf(int record) const;

  // Reads the rows of a query opened on first use (openOnFirstUse) when it
  // has not yet: what every call that needs its rows does first.
  void readIfPending();
  void requireActive() const;
  void requireConnection() const;
  int findColumn(const QString& name) const;

  void load();
  // Reads the rows of the statement (of its first page or, after the last
  // key read, of its next one when paged) into the records; the first
  // reading makes the columns.
  void readRows(Connection::Impl& ci, bool first);
  // The keys of a paged query, read on this thread and off it, and its
  // pages sorted by them (PagedKeys.cpp).
  //
  // A paged query's keys read again, in the order of the ORDER BY terms
  // `order` and then the key's; the first of them next.
  void readKeys(const QStringList& order);
  // The keys of the statement, the engine's text: a page of them, and the
  // knowledge whether more are left.
  void readFirstKeys(Connection::Impl& ci, const QString& sqliteKeys);
  // The keys read first held: a page of them, and with more than a page
  // (keys read as needed) the others left to read, off the thread.
  void holdFirstKeys(Connection::Impl& ci, std::vector<QVariant> keys, const QString& sqliteKeys);
  // The first page's keys in the key's order, found by walking the table in
  // that order from the lowest key of the range (setKeysInRange); false,
  // with nothing read, when the range's column holds too many values or
  // the walk meets too many rows out of the range before the page's.
  bool readFirstKeysInRange(Connection::Impl& ci, const QString& sqliteKeys);
  // Every key left: those of the read off the thread as they come (waited
  // for), else read here.
  void readKeysLeft();
  // The keys up to the `count`-th held, or every key read, waiting for the
  // keys still to come no later than `deadline` (none: as long as it
  // takes); false when the deadline passed first, the query then told
  // (keysArrived) as soon as more come.
  bool awaitKeys(std::size_t count, const Deadline& deadline);
  // The keys left read off the thread when this connection's reading
  // connection sees what it sees, else left to read here.
  void startReadingKeysLeft(Connection::Impl& ci);
  // The read of the keys left stopped, none of its keys taken any more.
  void stopReadingKeysLeft();
  // Every key left read on this connection, from the statement's first row,
  // those already held left out.
  void readKeysLeftHere();
  // The paged statement and its own order, at the first reading.
  void readOwnOrder(Connection::Impl& ci);
  // The keys of a sort on one column of a table joined by its key, read
  // through that table's index on the column; false, with nothing read,
  // when the sort is not one such or a row of the result has no row of the
  // table (whose place the index does not give).
  bool readJoinedKeys(Connection::Impl& ci);
  // A paged query's keys read again in the sort's order and its rows again
  // from the first page: the pages read are then the first rows of the
  // sorted result. False, with nothing read, for a sort on a column the
  // statement's result cannot be ordered by by name.
  bool sortPages(Connection::Impl& ci);
  // A paged query with pages left ordered whole by its sort: by sortPages,
  // else every page read. Whether the rows were read again (their records
  // are others).
  bool orderPages();
  // The live records sorted, `before` (all of them read before `firstNew`)
  // and those read from `firstNew` on, without sorting them all again when
  // none of these sorts before the last of those; else left to be sorted.
  void keepSortedWith(std::vector<int> before, int firstNew);
  void unload();
  void compileFilterAndSort();
  void rebuildView();
  // The view kept to the rows of it the filter lets through, in their order
  // (for a filter that narrows the one the view was built with).
  void narrowView();
  // The rows the filter lets through, in their order.
  void keepPassing(std::vector<int>& rows) const;
  // A row was edited, added or taken away, or the sort changed: the sorted
  // records are built again and the next filter builds the view again.
  void rowsChanged();
  int newRecord();
  void removeRecordFromView(int record);

  // Posts a modified row, drops an untouched insert, leaves an untouched
  // edit, gives up a row held for its save: what moving, requerying and
  // closing do first.
  void checkBrowseMode();
  void moveTo(int position);  // cursor to a view row, hooks and signals
  // The record under the cursor (-1 when none); after a filter or its switch
  // the cursor back on that record when the view still holds it, else on
  // the first row.
  int currentRow() const;
  void standOnRow(int row);

  // Writes the current row to its base tables (QueryPost.cpp).
  void writeRow();
  // Inside a transaction, before a row with something to write is written:
  // what gives the query back if the transaction rolls back (setPostKeeper).
  std::function<void()> keepPost();
  const WriteText& insertStatement(Connection::Impl& ci, const TableWrite& w);
  void deleteRow();

  // Notifications, held back while controls are disabled.
  void notifyDataSet();
  void notifyRecord(int fieldIndex);
  void notifyCursor();
  void notifyState();
  void setState(DataSetState s);

  // For the connection: close (posting) or forget it (no throw).
  void detachConnection();
};

}  // namespace archive
