#pragma once
// The archive layer: connection, queries (datasets with a client-side cursor)
// and commands over the SQLite file "archivio.mdb", taking Access SQL text and
// ADO-style dataset behaviour as the rest of the suite writes them.
//
// QtCore only. SQLite stays behind the layer: nothing outside platform/archive
// includes sqlite3.h.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <stdexcept>

namespace archive {

// Every failure of the layer: the engine's message and the statement that
// failed (empty when none).
class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(const QString& message, const QString& statement = {});
  QString message() const { return message_; }
  QString statement() const { return statement_; }

 private:
  QString message_;
  QString statement_;
};

// A post or delete that found its row changed or deleted by another
// workstation since it was read: nothing was written.
class RowChangedError : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

// Column kinds; adoTypeCode() gives the ADO DataTypeEnum value of each.
enum class FieldKind {
  Unknown,
  AutoInc,   // COUNTER / AUTOINCREMENT (adInteger, 3)
  Byte,      // BYTE (adUnsignedTinyInt, 17)
  SmallInt,  // SHORT / SMALLINT (adSmallInt, 2)
  Integer,   // LONG / INTEGER (adInteger, 3)
  Single,    // SINGLE / REAL (adSingle, 4)
  Float,     // DOUBLE / FLOAT (adDouble, 5)
  Currency,  // CURRENCY / MONEY (adCurrency, 6)
  Boolean,   // YESNO / BIT (adBoolean, 11)
  DateTime,  // DATETIME / DATE (adDate, 7)
  String,    // TEXT(n) / VARCHAR(n) (adVarWChar, 202)
  Memo,      // MEMO / LONGTEXT (adLongVarWChar, 203)
  Blob,      // LONGBINARY / OLEOBJECT (adLongVarBinary, 205)
};
int adoTypeCode(FieldKind kind);
bool isNumericKind(FieldKind kind);

class Connection;
class Query;

// The parts of a Jet connection string, e.g.
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/archivio.mdb;Mode=Share Deny None;
//  Jet OLEDB:System database=/x/ruv.mdw;User ID=u;Password=p"
struct ConnectionSettings {
  QString provider;
  QString dataSource;
  QString mode;
  QString systemDatabase;
  QString userId;
  QString password;
  // Throws ArchiveError for a string whose quoted value is not closed or is
  // followed by more text before its ";".
  static ConnectionSettings parse(const QString& connectionString);
  // A value as the string must carry it so that parse() reads back exactly
  // the value, whatever it holds: plain when it can be, else quoted, so ";",
  // "=" or quotes cannot end it, nor add or change a setting.
  static QString quoteValue(const QString& value);
  QString toString() const;
};

// The workgroup file ("ruv.mdw" beside the archive): the login that may open
// the archive. The file holds a salted hash, never the password itself.
void createWorkgroupFile(const QString& path, const QString& userId, const QString& password);
// Throws ArchiveError for a file past 1 MB, which it does not read.
bool checkWorkgroupLogin(const QString& path, const QString& userId, const QString& password);

// Creates an empty archive file; fails if the file exists. Only the archive
// creation tool and tests call it: opening never creates a file.
void createEmptyArchive(const QString& path);

// One run of a statement, as a connection's statement observer sees it.
struct StatementRun {
  // The engine's text, with the values bound to "?" written in as literals.
  QString text;
  // The rows it gave.
  qint64 rows = 0;
  // True when it ran to its end; false when its reader stopped after `rows`
  // (the ties of a TOP n found).
  bool finished = false;
};

class Connection : public QObject {
  Q_OBJECT
 public:
  explicit Connection(QObject* parent = nullptr);
  ~Connection() override;

  void setConnectionString(const QString& connectionString);
  QString connectionString() const;
  // Opens the archive that the connection string names, checking the
  // workgroup login when the string names a system database. Throws, also
  // for a file that is not an archive of the suite (its application_id).
  // Every connection overwrites freed pages (secure_delete).
  void open();
  void open(const QString& connectionString);
  void close();
  bool connected() const;
  QString archivePath() const;
  // Read-only use: while on, every statement that would write the archive
  // fails (PRAGMA query_only), whatever its text. The connection must be open.
  void setQueryOnly(bool on);
  // Whether the archive is open for reading only: asked so (Mode=Read), or
  // a file the system lets this process only read. The connection must be
  // open.
  bool readOnly() const;

  // Runs one Access SQL statement, discarding any result; returns the rows
  // affected. "SELECT @@IDENTITY as ID;" is best read through a Query. A text
  // with "?" is refused: a Command gives the values. Failures a user can act
  // on (another workstation writing, disk full, read-only archive) carry an
  // Italian sentence before the engine's text.
  int execute(const QString& accessSql);
  // This connection's last autonumber.
  qint64 lastIdentity() const;

  void beginTransaction();
  void commit();
  void rollback();
  bool inTransaction() const;

  // Called after each row that a statement of this connection inserts,
  // updates or deletes, before its transaction ends (a test stops a process
  // there to prove a save all-or-nothing); an empty function removes it.
  void setRowChangeObserver(std::function<void()> observer);

  // Called as each run of a statement on this connection ends, with what
  // the engine ran (StatementRun): every Query, Command and execute(), the
  // transaction statements and the layer's own settings. It sees the text
  // the engine runs, not the Access SQL the caller gave. Off by default,
  // and nothing is spent while off; an empty function turns it off. It
  // stays across close() and open(). The observer runs inside the engine
  // and must not use the connection.
  //   std::vector<archive::StatementRun> ran;
  //   connection.setStatementObserver([&](const archive::StatementRun& run) { ran.push_back(run); });
  void setStatementObserver(std::function<void(const StatementRun&)> observer);

  // The count of changes of the archive's layout (tables, columns, indexes)
  // by any program, and a number a program keeps in the archive's header
  // (0 in an archive that never had one).
  qint64 layoutChanges() const;
  qint32 headerMark() const;
  void setHeaderMark(qint32 mark);

  // Internal: the engine handle for the layer's own classes.
  struct Impl;
  Impl* impl() const { return d.get(); }

 signals:
  void aboutToClose();

 private:
  std::unique_ptr<Impl> d;
};

// Rolls back in its destructor unless commit() was called.
class TransactionGuard {
 public:
  explicit TransactionGuard(Connection& connection);
  ~TransactionGuard();
  void commit();
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;

 private:
  Connection& connection_;
  bool done_ = false;
};

// One snapshot for a reader that builds one thing from several statements
// (a file, a print, a computation): while the object lives, every statement
// of the connection reads the archive as it was when the snapshot began (a
// read transaction, which other workstations' writes wait for). Inside a
// transaction or another snapshot it does nothing: the outer one holds.
// A write transaction may not begin inside a snapshot.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Connection& connection);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  Connection& connection_;
  bool outermost_ = false;
};

// A check of the rows that queries post, one for the whole program (the
// suite's registers it): for a table it watches, run inside the post's
// transaction (its own one when none is open), before the write, with the
// columns the post writes and their values; it throws to refuse the post,
// and nothing is written.
struct PostedColumn {
  QString name;
  QVariant value;
};
struct PostCheck {
  std::function<bool(const QString& table)> watches;
  std::function<void(Connection& connection, const QString& table, const std::vector<PostedColumn>& written)> check;
};
void setPostCheck(PostCheck check);

// A statement that waits for another workstation's lock, as the program's
// lock-wait observer is told of it: on the thread that waits, once the wait
// has lasted kLockWaitToldAfterMs and then at every look at the lock (every
// few milliseconds) until it is taken, and a last time with `gaveUp` when
// the wait reaches its bound and the statement fails as busy. The waits of
// the layer's own reading threads are not told.
struct LockWait {
  qint64 waitedMs = 0;
  bool gaveUp = false;
};
inline constexpr int kLockWaitToldAfterMs = 100;
// One observer for the whole program (the windows layer sets it); nullptr
// for none. It runs inside the engine's wait: it must not use the archive.
using LockWaitObserver = void (*)(const LockWait& wait);
void setLockWaitObserver(LockWaitObserver observer);

// A handle on one field of a query's current record (or of a given view row
// for reading). Cheap to copy; valid while the query keeps its field list.
class Field {
 public:
  Field() = default;
  Field(Query* query, int index) : query_(query), index_(index) {}
  bool isValid() const { return query_ != nullptr && index_ >= 0; }
  int index() const { return index_; }
  Query* query() const { return query_; }

  QString name() const;
  // A table column's declared kind; a computed column's from its expression
  // and the columns it names (Date() and Max(Data) are dates, Count(*) an
  // integer, Sum of a number a float or currency), also on an empty result.
  FieldKind kind() const;
  int size() const;        // TEXT(n) length, 0 when none
  bool readOnly() const;   // computed columns, autonumbers
  QString origin() const;  // base table of the column, "" when computed

  QVariant value() const;           // null QVariant for NULL
  // Puts the query in Edit when browsing. A value equal to the one read
  // is no change: a post writes (and compares) only the fields changed.
  void setValue(const QVariant& v);
  // While editing: the value as the row was read, and whether the field
  // now holds another one (every assigned field of a row being inserted).
  QVariant oldValue() const;
  bool isChanged() const;
  bool isNull() const;
  void clear();

  QString asString() const;   // Italian text for numbers and dates
  void setAsString(const QString& text);  // numbers read with the Italian profile
  // For a number field, the message with which storing the text would be
  // refused (no number, or a number past the field's kind: Jet's
  // "Overflow"), as every write refuses it; empty when it would be stored.
  QString numberRefusal(const QString& text) const;
  int asInteger() const;      // NULL gives 0
  qint64 asLargeInt() const;
  void setAsInteger(qint64 v);
  double asFloat() const;
  void setAsFloat(double v);
  bool asBoolean() const;
  void setAsBoolean(bool v);
  QDateTime asDateTime() const;
  void setAsDateTime(const QDateTime& v);
  QByteArray asBytes() const;
  void setAsBytes(const QByteArray& v);

  // The text a grid or a read-only control shows; the display-text handler
  // when the query has one for this field.
  QString displayText() const;

 private:
  Query* query_ = nullptr;
  int index_ = -1;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum LocateOption { LocateNone = 0, LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// What one query may load: its rows and the memory of its values. A query
// whose result passes either stops there (nothing kept) with an Italian
// message naming the bound, so a statement joining large tables with
// themselves cannot take the machine's memory. A reader that streams
// (RowReader) holds one row at a time and knows only the rows' bound.
inline constexpr int kMaxQueryRows = 2'000'000;
inline constexpr qint64 kMaxQueryBytes = qint64(1) << 30;
// The longest text a function of the archive (Space, String) builds.
inline constexpr qint64 kMaxTextValue = 16 * 1024 * 1024;
// The messages of the two bounds, for a reader of its own.
QString tooManyRowsMessage(qint64 bound);
QString tooMuchDataMessage(qint64 bytes);

class Query : public QObject {
  Q_OBJECT
 public:
  explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
  ~Query() override;

  void setConnection(Connection* connection);
  Connection* connection() const;

  // SQL text as lines, as the forms keep it; read back exactly as set.
  QStringList sql() const;
  void setSql(const QStringList& lines);
  void setSql(const QString& text);
  void clearSql();
  void addSql(const QString& line);
  QString sqlText() const;  // the lines joined with "\n"

  // Values for the "?" of the SQL text, in order, bound at every open and
  // requery; an open with fewer or more values than "?" fails. Setting the
  // SQL text clears them.
  void addParameter(const QVariant& value);
  void clearParameters();
  QVariantList parameters() const;

  // Runs the SQL text, which must only read: a statement that writes
  // (INSERT, UPDATE, DELETE, even with RETURNING) is refused.
  void open();
  // Open as far as the program sees it (active() is true), its statement
  // run only at the first call that needs its rows, fields or state (a
  // move, a count, a value, an edit, requery); nothing is read before.
  // A filter or sort set meanwhile is kept for that reading. Its observers
  // are told it is open, as by open(): a control bound to it reads it then,
  // so that a list a window shows is read again however it was reopened.
  // close() and a new SQL text leave it closed again, told as well. The
  // connection must be open.
  void openOnFirstUse();
  // Opened on first use and not read yet: nothing of its rows is known.
  bool readPending() const;
  // While it is (readPending), with no filter or sort set: the value of
  // `resultField` in the first row of its statement whose `keyField` holds
  // `key`, read by a statement of its own, the query left unread; a null
  // value when no row holds it. Nothing (nullopt) when the query is read or
  // has a filter or sort, whose rows only its reading tells.
  std::optional<QVariant> lookupUnread(const QString& keyField, const QVariant& key,
                                       const QString& resultField) const;
  void close();
  bool active() const;
  void setActive(bool on);
  void requery();  // posts a pending edit, re-runs the SQL, keeps filter and sort

  // Reading by pages: with a page size set, open() and requery() read the
  // keys of the statement's rows alone, in the order of `keyField` (a column
  // of the result whose values are unique and never null, such as a table's
  // key), and the first `rows` rows by their keys (see setKeysReadAsNeeded);
  // fetchMore() reads the rows of the next keys, each page by a
  // statement of its own that finds each row by its key: a result of any
  // size opens at once, a page costs its own rows, its rows cost memory as
  // they are read, and no read stays open between pages (a row deleted
  // meanwhile is left out, one added meanwhile waits for the next requery).
  // The view (recordCount, navigation, filter, sort, locate) holds the rows
  // read so far (see sortResult). 0 rows reads the whole result at open, as
  // by default. Kept across close, open and requery; it takes effect at the
  // next open.
  // A statement with an ORDER BY of its own columns gives its keys, and so
  // its pages, in that order (then the key's), as the whole result comes.
  void setPaging(const QString& keyField, int rows);
  // Columns of the result that come from a table joined by its key, whose
  // key the result holds too (a customer's name beside the customer's Id):
  // a sort of the whole result (sortResult) on one of them reads the keys
  // walking that table's index on the column, each of its rows joined to the
  // result's rows of its key, instead of sorting every row by the column;
  // the rows come in the same order. A result with a row that has no row of
  // the table is sorted as any other. Kept across close, open and requery.
  void setJoinedSortColumns(const QStringList& columns);
  // A paged query whose keys come in their order from an index (its own
  // ORDER BY, a sort of the whole result on an indexed column) opens and
  // sorts on the keys of its first page alone: its open and its title
  // clicks cost a page whatever the size of the result. The others are read
  // then off the window's thread, by a connection of the connection's own
  // to the archive, and come in batches; a page waits for its keys only as
  // long as its fetchMore has time, the count and a sort of the whole
  // result for every key. Where that connection could not see what this
  // one sees (inside a transaction or a read snapshot), or its read fails,
  // they are read here at once when a page or the count first needs them.
  // The keys left are the statement's from its first row without those
  // held, so that a row deleted meanwhile leaves none out. Off by default:
  // a statement that must scan or sort every row for its first keys would
  // do it again for the others. Kept across close, open and requery.
  void setKeysReadAsNeeded(bool on);
  // With the keys read as needed, the statement's rows given as those of
  // `table` whose `column` (that an index leads) lies between `from` and
  // `to` (each bound included; a null one bounds nothing), and the page's
  // `keyField` the table's integer key: the first page's keys in their own
  // order are found from the lowest key of the range, itself found by a
  // step of the column's index per value it holds in the range, and a walk
  // of the table in the key's order from there, rather than by reading and
  // sorting every key of the range. The keys are the statement's first ones
  // whatever the order of the keys among the column's values. A range
  // whose column holds more than two pages' worth of values (a day's
  // dates of a year do not), or whose first page lies among more than
  // sixteen pages' worth of rows out of it, or whose column leads no index
  // or whose key is not the table's integer one, is read as any other. A sort
  // reads its keys as any other. An empty table turns it off; kept across
  // close, open and requery.
  void setKeysInRange(const QString& table, const QString& column, const QVariant& from, const QVariant& to);
  // A page is left to read.
  bool canFetchMore() const;
  // The next `pages` pages read, each by its statement, and their rows
  // added to the view at once (rowsAppended when they come at its end, else
  // dataSetChanged); nothing when none is left.
  void fetchMore(int pages = 1);
  // The same, the pages read until `within` has passed (one page at the
  // least, unless its keys are still to come: then none, keysArrived()
  // sent when they come): a step that costs what the machine gives it
  // time for.
  void fetchMore(int pages, std::chrono::milliseconds within);
  // Every page left read.
  void fetchAll();
  // The rows read from the archive since the last open or requery.
  int rowsRead() const;
  // The rows of the whole result: the view's and, of a paged query, those of
  // the keys whose page is not read yet, counted without reading it (read
  // first when a filter is on, which the rows must pass).
  int resultCount();

  // Navigation over the filtered and sorted view.
  void first();
  void last();
  void next();
  void prior();
  int moveBy(int distance);  // returns the distance moved
  int recNo() const;         // 1-based; 0 when empty
  void setRecNo(int recNo);
  bool eof() const;
  bool bof() const;
  bool isEmpty() const;
  int recordCount() const;

  // Fields: "a;b" and one value per field. First match in the current order.
  bool locate(const QString& fields, const QVariantList& values, int options = LocateNone);
  bool locate(const QString& field, const QVariant& value, int options = LocateNone);
  // The value of resultField ("a;b" gives a QVariantList) on the first match,
  // without moving the cursor; null when none.
  QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);

  using Bookmark = qint64;  // stable for a row while the query stays open
  Bookmark bookmark() const;
  bool gotoBookmark(Bookmark mark);
  bool bookmarkValid(Bookmark mark) const;

  void disableControls();
  void enableControls();
  bool controlsDisabled() const;

  // Fields by name in any case.
  int fieldCount() const;
  Field field(int index);
  Field fieldByName(const QString& name);  // throws when there is none
  Field findField(const QString& name);    // invalid Field when none
  Field operator[](const QString& name) { return fieldByName(name); }
  QStringList fieldNames() const;
  int fieldIndex(const QString& name) const;  // -1 when none

  // Reading any row of the view without moving the cursor (grids).
  QVariant valueAt(int viewRow, int fieldIndex) const;
  QString displayTextAt(int viewRow, int fieldIndex) const;
  Bookmark bookmarkAt(int viewRow) const;
  // Display-text handler for one field (null function removes it).
  void setDisplayTextHandler(const QString& field, std::function<QString(const QVariant&)> handler);
  bool hasDisplayTextHandler(const QString& field) const;

  // Editing.
  DataSetState state() const;
  bool modified() const;  // the current row has changes not yet posted
  void edit();
  void insert();
  void append();
  void post();
  void cancel();
  void deleteRecord();
  void updateRecord();
  // A control's check of the input it holds: the message for a text its
  // field could not take, else empty; a null check takes it back. post()
  // asks every check first and refuses the row with the first message,
  // writing nothing, so a save never goes through without what the user
  // typed; cancel() has the controls show the row again.
  void setInputCheck(const QObject* control, std::function<QString()> check);
  // Changing the SQL or closing a query whose row is modified posts it first.
  // A row held for its save is not posted so: a row whose post the archive
  // refused, or one given back after its transaction rolled back, is stored
  // only by post(); moving, filtering, sorting, requerying or closing the
  // query gives it up as cancel() does. The hold ends with the row's post
  // or cancel.
  void holdForSave();
  bool heldForSave() const;

  // Client-side filter and sort (ADO syntax), kept across Close/Open/Requery.
  // A new query is Filtered, so a filter text takes effect at once.
  void setFilter(const QString& filter);  // throws on a bad filter
  QString filter() const;
  void setFiltered(bool on);
  bool filtered() const;
  void setSort(const QString& sort);  // "Field ASC|DESC[, ...]"; "" clears
  // The same sort ordering the whole result, also at the next open and
  // requery: a paged query's keys read again in the sort's order and its
  // rows again from the first page, so that the pages read are the first
  // rows of the sorted result (or every page read, for a sort on a column
  // its statement cannot be ordered by by name). As setSort otherwise.
  void sortResult(const QString& sort);
  QString sort() const;

  // Event hooks, one handler each, as the forms attach them.
  std::function<void(Query&)> beforePost;
  std::function<void(Query&)> afterPost;
  std::function<void(Query&)> afterScroll;
  std::function<void(Query&)> onNewRecord;
  std::function<void(Query&)> beforeDelete;
  std::function<void(Query&)> afterOpen;

  struct Impl;
  Impl* impl() const { return d.get(); }

 signals:
  // Held back while controls are disabled; enableControls() sends
  // dataSetChanged() once.
  void dataSetChanged();               // rows changed: open, close, requery, filter, sort, insert, delete
  void rowsAppended(int first, int count);  // a page's rows added at the end of the view (fetchMore)
  // Keys of pages not read yet have come, after a fetchMore given a time
  // that ran short of them (setKeysReadAsNeeded): the next fetchMore reads
  // on. Sent on the query's thread, never from inside a call of its own.
  void keysArrived();
  void recordChanged(int fieldIndex);  // a value of the current row changed (-1: all)
  void cursorMoved();                  // the current row is another one
  void stateChanged();
  // Sent by post() and updateRecord() while editing, before the row is
  // written: bound controls put their pending text into the fields.
  void updatingRecord();

 private:
  std::unique_ptr<Impl> d;
};

// A forward-only reader of one SELECT: the statement is prepared at once,
// so its columns are known without running it, and its rows are read one
// at a time by next(), none kept: a result of any size costs one row of
// memory. Names, kinds and values are those a Query gives for the same
// statement. The reader uses its own statement; its connection must stay
// open while it lives.
class RowReader {
 public:
  // Throws ArchiveError as Query::open() does for a text that is no
  // reading statement, and for one the engine refuses.
  RowReader(Connection& connection, const QString& accessSql, const QVariantList& parameters = {});
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  int fieldCount() const;
  QStringList fieldNames() const;
  FieldKind kind(int column) const;
  // Moves to the next row; false past the last. Throws ArchiveError for an
  // engine failure and past kMaxQueryRows rows.
  bool next();
  // A value of the current row; null before the first and past the last.
  QVariant value(int column) const;
  // Its text, as Field::asString gives it.
  QString text(int column) const;
  // A date value's day and time of day, read from the stored form without
  // a local date-time (which costs a time-zone lookup each); false for a
  // null, a column of another kind or a value that is no date.
  bool dateAndTime(int column, QDate& day, QTime& time) const;
  // The rows read so far.
  qint64 rows() const;

  // Whether the engine finds the statement's rows by a range of an index,
  // in the order of its ORDER BY: no sort of them, no subquery read whole,
  // so that its first row costs the rows up to it, not the whole result.
  bool seeksInOrder() const;
  // A reader of "SELECT TOP 1 [c] ... ORDER BY [c]" read for the values of
  // the column, one row a value: each next() reads the first row past the
  // ties of the row read (the first of the next value), and where the ties
  // are more than a few, the first row of a run of the statement of `runs`
  // instead, its last "?" bound the value read ("... WHERE [c] > ? ORDER BY
  // [c]"), a seek of the index past them. A page of values then costs its
  // values, not the rows that share them. Nothing changes, and false, when
  // that statement does not seeksInOrder, either is no TOP with an ORDER BY,
  // they read other columns or a row was read.
  bool seekEachNextRow(std::unique_ptr<RowReader> runs);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A statement with at most a few bound parameters ("?" in the text), one
// value for each. A value written into a yes/no column is stored as -1 or 0,
// into a date column as a date (a text such as "30/06/2024" is converted,
// one that is no date refused). The statement is prepared once and reused
// while the text stays the same.
class Command {
 public:
  explicit Command(Connection& connection);
  void setCommandText(const QString& accessSql);
  QString commandText() const;
  void addParameter(const QVariant& value);
  void clearParameters();
  int execute();  // rows affected

 private:
  struct Prepared;  // the statement of the text, kept while the connection keeps it
  Connection& connection_;
  QString text_;
  QVariantList parameters_;
  std::shared_ptr<Prepared> prepared_;
};

// Runs one statement with its "?" bound to `values` in order; the rows
// affected.
int Execute(Connection& connection, const QString& accessSql, const QVariantList& values = {});

// The first column of the first row that a reading statement returns, with
// its "?" bound to `values` in order; null when it returns no row.
QVariant FirstValue(Connection& connection, const QString& accessSql, const QVariantList& values = {});

}  // namespace archive
