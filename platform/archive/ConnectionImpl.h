#pragma once
// The engine side of a Connection, shared by the layer's queries and commands.
// Internal to platform/archive.

#include "platform/archive/AccessSql.h"
#include "platform/archive/Archive.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <atomic>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace archive {

class ReadingThread;

// A statement waits this long for another workstation's lock.
inline constexpr int kBusyTimeoutMs = 10000;

// The pages a connection keeps of the archive it has read.
inline constexpr qint64 kPageCacheBytes = 16 * 1024 * 1024;
// A writer keeps its changes in memory up to this much, and writes them
// into the archive only at its commit: writing them sooner would take the
// exclusive lock there and then, shutting every other workstation's reads
// out until the commit. A transaction larger still writes on and completes.
inline constexpr qint64 kChangesInMemoryBytes = qint64(1024) * 1024 * 1024;

struct Connection::Impl {
  Connection* owner = nullptr;
  sqlite3* db = nullptr;
  // Set before open(): while true, a statement of the connection (and its
  // opening) stops, also while it waits for another workstation.
  const std::atomic<bool>* stop = nullptr;
  // The wait of a statement for another workstation's lock under way: since
  // when it waits, and whether the lock-wait observer was told of it.
  struct LockWaiting {
    const Impl* impl = nullptr;
    QElapsedTimer since;
    bool told = false;
  } lockWaiting;
  QString connectionString;
  ConnectionSettings settings;
  qint64 lastIdentity = 0;
  int transactionDepth = 0;
  bool inSnapshot = false;  // a ReadSnapshot's read transaction is open
  int guards = 0;  // TransactionGuard objects holding one of those levels
  QHash<QString, sqlite3_stmt*> statements;  // prepared SQLite text -> statement
  int statementsInUse = 0;                   // StatementUse objects alive
  bool staleStatements = false;              // the schema changed since the kept statements were prepared
  quint64 statementGeneration = 0;           // changes whenever cached statements are finalized
  std::vector<Query*> queries;               // queries attached to this connection
  // The thread with a connection of its own to the archive that reads the
  // keys a paged query has left after its first page (Query::
  // setKeysReadAsNeeded): made at the first such read, ended with close().
  std::unique_ptr<ReadingThread> keysReader;
  ReadingThread& keysReadingThread();
  QHash<QString, QString> storeTexts;        // translated INSERT/UPDATE -> text with store forms
  QHash<QString, QString> engineTexts;       // text with compared values -> their forms (engineText)
  QHash<QString, std::vector<FieldKind>> resultKinds;  // translated SELECT -> kinds of its columns
  std::function<void()> rowChangeObserver;
  std::function<void(const StatementRun&)> statementObserver;
  QHash<sqlite3_stmt*, qint64> observedRows;  // rows given so far by each statement under way
  // The rows posted inside each open transaction level, outermost first
  // (setPostKeeper): what gives each query back when its level rolls back.
  // A query that wrote more than the one row its keeper gives back (a
  // second row posted, a row deleted) is read again first, so that it shows
  // those rows as stored.
  struct PostedRow {
    QPointer<Query> query;
    std::function<void()> giveBack;
    int record = -1;  // the query's record of its earliest post
    bool readAgain = false;
  };
  std::vector<std::vector<PostedRow>> postedRows;

  // A row of `query` (its record `record`) written inside the innermost
  // level, with what gives it back.
  void notePosted(Query* query, std::function<void()> giveBack, int record);
  // A row of `query` written inside the innermost level after its earliest
  // post there, or deleted (record -1): a row other than that one read
  // again if the level rolls back.
  void noteWrittenAgain(Query* query, int record);
  bool postedInLevel(const Query* query) const;
  // The innermost level committed: its posts pass to the level around it,
  // or are forgotten at the outermost.
  void postsCommitted();
  // The innermost level rolled back: its posts, taken off the level.
  std::vector<PostedRow> postsRolledBack();

  // Hooks the statement observer into the engine, or unhooks it when there
  // is none.
  void traceStatements(sqlite3* engine);
  // The engine asks `stop` as a statement runs, when there is one, and
  // waits for another workstation's lock up to kBusyTimeoutMs (or until
  // `stop`), telling the lock-wait observer of a wait when there is no `stop`.
  void waitWith(sqlite3* engine);

  // The translation of a statement that writes: an UPDATE of a join whose
  // SET columns name no table gets the one table that has them all, and is
  // refused when none or several have.
  sql::Translated translate(const QString& accessSql) const;
  // A statement that begins or ends a transaction (sql::StatementKind::
  // Transaction), run through the connection's own levels; refused while a
  // TransactionGuard holds a transaction, whose changes are kept or undone
  // only together.
  void runTransactionStatement(const sql::Translated& t, const QString& accessSql);
  // The SQLite text to prepare for a translation: INSERT and UPDATE with the
  // store forms of their yes/no and date columns.
  const QString& sqliteText(const sql::Translated& t);
  // The kind of a column of a table of the archive; Unknown when none.
  FieldKind columnKind(const QString& table, const QString& column) const;
  // The table columns a statement reads, as the engine resolves its names:
  // each as (table, column).
  using Reads = std::vector<std::pair<QString, QString>>;
  Reads readsOf(const QString& sqliteText) const;
  // The kind of a column a statement names ("Data", "T.Data") among those
  // it reads: the one of the table named, else the first of that name;
  // Unknown when it reads none of that name.
  FieldKind kindAmong(const Reads& reads, const QString& reference) const;
  // The names of a table's columns in their order; empty when there is no such table.
  QStringList tableColumns(const QString& table) const;
  // After a change of the schema: forgets what was learnt of it.
  void schemaChanged();

  // The text the engine is given for SQLite text: its comparisons of
  // values of different kinds made Jet's once the columns' kinds are known
  // (sql::comparedForms).
  const QString& engineText(const QString& sqliteText);
  // A prepared statement for SQLite text, kept for reuse; `statement` is the
  // caller's text for the error. The statement comes reset, without bindings.
  sqlite3_stmt* prepare(const QString& sqliteText, const QString& statement);
  // Throws the engine's current error for `statement`.
  [[noreturn]] void fail(const QString& statement) const;
  // Runs SQLite text that returns no rows (the layer's own statements).
  void run(const char* sqliteText);
  void requireOpen(const QString& statement = {}) const;
  void finalizeStatements();
  // Records the autonumber of the INSERT that just ran.
  void noteInsert();
};

// The message a user reads for an engine failure: an Italian sentence for
// the failures a user can act on (another workstation writing, disk full,
// read-only archive, an archive no longer reachable, an interrupted save that
// cannot be finished), followed by the engine's own text; `archivePath` is
// named in the sentences about the archive's folder. `systemErrno` is the
// engine's errno of the failure (sqlite3_system_errno): a read/write error
// for a full disk (ENOSPC, EDQUOT) is told as the full disk.
QString userMessage(int extendedCode, const QString& engineText, const QString& archivePath = {},
                    int systemErrno = 0);

// Binds `values` to the "?" of `stmt`; throws when their number differs.
void bindParameters(sqlite3_stmt* stmt, const QVariantList& values, const QString& statement,
                    std::vector<QByteArray>* keep = nullptr);

// "SELECT @@IDENTITY [as Name];": the connection's last autonumber. The alias
// goes to `alias` ("Expr1000" when none, as Jet names it).
bool isIdentityQuery(const QString& accessSql, const sql::Translated& translated, QString* alias = nullptr);

// Binds one value in its storage form: yes/no as -1/0, dates as ISO text.
// With `keep`, texts are bound without a copy and kept alive there until
// the statement has run.
void bindVariant(sqlite3_stmt* stmt, int index, const QVariant& value, std::vector<QByteArray>* keep = nullptr);

// Resets a cached statement when the work on it ends, however it ends.
// The cache keeps its statements while any use is alive.
class StatementUse {
 public:
  // `rebound`: every use of the statement binds all its parameters, so the
  // old bindings need no clearing.
  StatementUse(Connection::Impl& connection, sqlite3_stmt* stmt, bool rebound = false)
      : connection_(connection), stmt_(stmt), rebound_(rebound) {
    ++connection_.statementsInUse;
  }
  ~StatementUse() {
    sqlite3_reset(stmt_);
    if (!rebound_) sqlite3_clear_bindings(stmt_);
    --connection_.statementsInUse;
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  Connection::Impl& connection_;
  sqlite3_stmt* stmt_;
  bool rebound_;
};

}  // namespace archive
