/*
 * Opens, configures and closes the SQLite file behind an archive, runs translated Access SQL on it
 * and keeps nested transactions. A statement goes from Access text through translate() and
 * sqliteText() to prepare(), which adapts it once more in engineText() and keeps the compiled form
 * for reuse. These caches rest on the table definitions, so schemaChanged() must follow a change
 * of them. Transaction depth and the per-level lists of posted rows move together: a begin adds a
 * level, a commit merges it into the one around it, and a rollback hands its queries back.
 */
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/QueryImpl.h"
#include "platform/archive/ReadingThread.h"
#include "platform/archive/SqlRewrite.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstring>
#include <optional>

namespace archive {

namespace {

// Applies to the compiled statements and to the two text caches separately. A full cache is
// emptied as a whole.
constexpr int kStatementCacheLimit = 256;
constexpr qint64 kApplicationId = 1447840577;  // 0x564C4B41, the mark of the suite's archives

}  // namespace

// One rule for every value of the string, its reader the exact inverse of
// its writer: a value is written as it is when it holds no ";" and no quote
// and has no blank at its ends; else between double quotes when it holds
// none, else between single quotes with each of its own doubled. A value
// read from between quotes ends at the quote that is not doubled.
QString ConnectionSettings::quoteValue(const QString& value) {
  const bool plain = !value.contains(u';') && !value.contains(u'\'') && !value.contains(u'"') &&
                     value.trimmed() == value;
  if (plain) return value;
  if (!value.contains(u'"')) return u'"' + value + u'"';
  QString v = value;
  // Reached when the value holds a double quote: x"y'z becomes 'x"y''z', and parse() reads the
  // doubled quote back as one.
  v.replace(u'\'', QStringLiteral("''"));
  return u'\'' + v + u'\'';
}

namespace {

bool isDml(const sql::Translated& t) {
  using K = sql::StatementKind;
  if (t.kind == K::Insert || t.kind == K::Update || t.kind == K::Delete) return true;
  const QString head = t.text.trimmed().section(u' ', 0, 0).toLower();
  return head == u"insert" || head == u"update" || head == u"delete" || head == u"replace";
}

}  // namespace

// ---- connection string ----------------------------------------------------

ConnectionSettings ConnectionSettings::parse(const QString& connectionString) {
  const auto refuse = [](const char* why) {
    throw ArchiveError(QStringLiteral("La stringa di connessione non è valida: %1.").arg(QString::fromUtf8(why)));
  };
  ConnectionSettings s;
  const QString& t = connectionString;
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n) {
    // The key, up to "=": a piece without one sets nothing.
    qsizetype end = i;
    while (end < n && t[end] != u'=' && t[end] != u';') ++end;
    if (end == n || t[end] == u';') {
      i = end + 1;
      continue;
    }
    const QString key = t.mid(i, end - i).trimmed().toLower();
    i = end + 1;
    while (i < n && t[i] != u';' && t[i].isSpace()) ++i;
    QString value;
    // A quote opens a quoted value only as its first character. In Data Source="a;b.mdb";Mode=Read
    // the first semicolon belongs to the path; in User ID=x'y the quote is an ordinary character.
    if (i < n && (t[i] == u'\'' || t[i] == u'"')) {
      const QChar quote = t[i++];
      bool closed = false;
      while (i < n) {
        if (t[i] != quote) {
          value += t[i++];
        } else if (i + 1 < n && t[i + 1] == quote) {
          value += quote;
          i += 2;
        } else {
          ++i;
          closed = true;
          break;
        }
      }
      if (!closed) refuse("un valore tra virgolette non è chiuso");
      while (i < n && t[i] != u';' && t[i].isSpace()) ++i;
      if (i < n && t[i] != u';') refuse("dopo un valore tra virgolette segue altro testo prima del \";\"");
    } else {
      end = i;
      while (end < n && t[end] != u';') ++end;
      value = t.mid(i, end - i).trimmed();
      i = end;
    }
    ++i;  // the ";" that ends the setting
    // A repeated key keeps its last value, and a key not listed here is dropped without an error.
    if (key == u"provider") s.provider = value;
    else if (key == u"data source") s.dataSource = value;
    else if (key == u"mode") s.mode = value;
    else if (key == u"jet oledb:system database") s.systemDatabase = value;
    else if (key == u"user id" || key == u"uid") s.userId = value;
    else if (key == u"password" || key == u"pwd") s.password = value;
  }
  return s;
}

QString ConnectionSettings::toString() const {
  QStringList out;
  auto add = [&](const char* key, const QString& value) {
    if (!value.isEmpty()) out << QString::fromLatin1(key) + u'=' + ConnectionSettings::quoteValue(value);
  };
  add("Provider", provider);
  add("User ID", userId);
  add("Data Source", dataSource);
  add("Password", password);
  add("Mode", mode);
  add("Jet OLEDB:System database", systemDatabase);
  return out.join(u';');
}

// ---- engine helpers -------------------------------------------------------

void bindVariant(sqlite3_stmt* stmt, int index, const QVariant& value, std::vector<QByteArray>* keep) {
  auto bindText = [&](QByteArray t) {
    // Without keep, SQLite copies the text at once. With it the bytes stay in keep uncopied, so
    // keep must live until the statement has run and is bound anew. Growing the vector moves the
    // QByteArray objects but not their characters, so addresses bound earlier remain valid.
    if (!keep) {
      sqlite3_bind_text64(stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
      return;
    }
    keep->push_back(std::move(t));
    sqlite3_bind_text64(stmt, index, keep->back().constData(), sqlite3_uint64(keep->back().size()), SQLITE_STATIC,
                        SQLITE_UTF8);
  };
  if (!value.isValid() || value.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  switch (value.typeId()) {
    case QMetaType::Bool:
      sqlite3_bind_int(stmt, index, value.toBool() ? sql::kJetTrue : sql::kJetFalse);
      return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
      sqlite3_bind_int64(stmt, index, value.toLongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(stmt, index, value.toDouble());
      return;
    case QMetaType::QByteArray: {
      const QByteArray b = value.toByteArray();
      sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
      char text[sql::kStorageDateSize];
      const int n = value.typeId() == QMetaType::QDate ? sql::writeStorageDate(value.toDate(), QTime(0, 0), text)
                                                       : sql::writeStorageDate(value.toDateTime(), text);
      // No characters written means the date has no stored form; it goes in as NULL, not as an
      // empty text.
      if (n == 0) sqlite3_bind_null(stmt, index);
      else sqlite3_bind_text(stmt, index, text, n, SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QString: bindText(static_cast<const QString*>(value.constData())->toUtf8()); return;
    default: bindText(value.toString().toUtf8()); return;
  }
}

bool isIdentityQuery(const QString&, const sql::Translated& translated, QString* alias) {
  if (translated.kind != sql::StatementKind::Identity) return false;
  if (alias) {
    // The translation is SELECT last_insert_rowid() AS "alias".
    const QString& t = translated.text;
    // Takes what stands between the first quote and the last character: in SELECT
    // last_insert_rowid() AS "id" the quote is at index 30 of 34 characters, and mid(31, 2) gives
    // id. The alias must therefore end the text.
    const qsizetype open = t.indexOf(u'"');
    *alias = open < 0 ? QStringLiteral("Expr1000") : t.mid(open + 1, t.size() - open - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return true;
}

const QString& Connection::Impl::engineText(const QString& sqliteText) {
  // A text without compared values comes back as the caller's own reference. Otherwise the
  // reference points into the cache and holds only until the cache next changes, so use it at
  // once.
  if (!sql::holdsComparedValues(sqliteText)) return sqliteText;
  if (auto it = engineTexts.constFind(sqliteText); it != engineTexts.constEnd()) return it.value();
  std::optional<Reads> reads;
  const QString text = sql::comparedForms(sqliteText, [&](const QString& reference) {
    // Finding the columns read costs a compile of the statement, so it waits until comparedForms()
    // asks for a kind and is then done once.
    if (!reads) reads = readsOf(sqliteText);
    return kindAmong(*reads, reference);
  });
  if (engineTexts.size() >= kStatementCacheLimit) engineTexts.clear();
  return engineTexts.insert(sqliteText, text).value();
}

sqlite3_stmt* Connection::Impl::prepare(const QString& sqliteText, const QString& statement) {
  requireOpen(statement);
  // Statements compiled for older table definitions are finalized here, once none is in use;
  // finalizing one that is being stepped would pull it from under its user.
  if (staleStatements && statementsInUse == 0) {
    finalizeStatements();
    staleStatements = false;
  }
  if (auto it = statements.constFind(sqliteText); it != statements.constEnd()) return it.value();
  const QByteArray utf8 = engineText(sqliteText).toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail) !=
      SQLITE_OK)
    fail(statement);
  // SQLite compiles the first statement and points tail behind it. "SELECT 1; SELECT 2" leaves
  // "SELECT 2", which is refused rather than silently skipped; a lone ";" is accepted.
  const QByteArray rest = QByteArray(tail, utf8.constData() + utf8.size() - tail).trimmed();
  if (!rest.isEmpty() && rest != ";") {
    sqlite3_finalize(stmt);
    throw ArchiveError(QStringLiteral("Caratteri trovati dopo la fine dell'istruzione SQL."), statement);
  }
  // Blank text or a mere comment compiles without error to no statement at all.
  if (stmt == nullptr) throw ArchiveError(QStringLiteral("Istruzione SQL vuota."), statement);
  // While a statement is in use the cache may grow past its limit. The new one goes in afterwards,
  // so the emptying does not reach it.
  if (statements.size() >= kStatementCacheLimit && statementsInUse == 0) finalizeStatements();
  statements.insert(sqliteText, stmt);
  return stmt;
}

QString userMessage(int code, const QString& engineText, const QString& archivePath, int systemErrno) {
  // A write or a sync of the archive or its journal that the disk refused
  // for lack of space comes as a read/write error: its errno tells it.
  if ((code & 0xff) == SQLITE_IOERR && (systemErrno == ENOSPC || systemErrno == EDQUOT)) code = SQLITE_FULL;
  const QString archive = archivePath.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(archivePath);
  QString sentence;
  // Extended codes come first: SQLITE_IOERR_DELETE is 2570, whose low byte 10 is plain
  // SQLITE_IOERR, so the switch on the low byte would give it the general read or write sentence.
  switch (code) {
    case SQLITE_READONLY_DBMOVED:
      sentence = QStringLiteral("L'archivio%1 non è più raggiungibile: la sua cartella è stata spostata o "
                                "cancellata, o la cartella di rete non è più collegata. Ricollegare la cartella e "
                                "riavviare il programma.")
                     .arg(archive);
      break;
    case SQLITE_READONLY_ROLLBACK:
    case SQLITE_IOERR_DELETE:
      sentence = QStringLiteral("L'archivio%1 non può essere aperto in scrittura per completare un salvataggio "
                                "interrotto: la cartella dell'archivio (o il file) non permette di scrivere e di "
                                "cancellare il file del salvataggio in sospeso. Dare il permesso di scrittura sulla "
                                "cartella e riavviare il programma.")
                     .arg(archive);
      break;
    default: break;
  }
  // SQLite's parser holds only so many open levels: a statement within the
  // translator's bound may still nest deeper than it reads.
  if (sentence.isEmpty() && (code & 0xff) == SQLITE_ERROR && engineText == u"parser stack overflow")
    sentence = QStringLiteral("L'istruzione SQL è annidata troppo in profondità per l'archivio: ridurre le "
                              "sottoselezioni, le parentesi o le funzioni poste una dentro l'altra.");
  if (sentence.isEmpty()) switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      sentence = QStringLiteral("Un'altra postazione sta scrivendo nell'archivio: riprovare tra qualche istante.");
      break;
    case SQLITE_FULL:
      sentence = QStringLiteral("Il disco dell'archivio è pieno: liberare spazio e riprovare.");
      break;
    case SQLITE_READONLY:
      sentence = QStringLiteral("L'archivio è di sola lettura: le modifiche non possono essere salvate.");
      break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      sentence = QStringLiteral("Il file non è un archivio valido o è danneggiato.");
      break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      sentence = QStringLiteral("Errore di lettura o scrittura del file dell'archivio.");
      break;
    default: return engineText;
  }
  return sentence + QStringLiteral(" (") + engineText + u')';
}

// Both ways out throw, so code after a call to it does not run. Code and text are those of the
// connection's latest SQLite call, so call it before making another one.
void Connection::Impl::fail(const QString& statement) const {
  if (!db) throw ArchiveError(QStringLiteral("Connessione chiusa."), statement);
  throw ArchiveError(
      userMessage(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), settings.dataSource,
                  sqlite3_system_errno(db)),
      statement);
}

// storeForms() can ask for the kind of a target column, so its result depends on the table
// definitions and is kept until schemaChanged() or a full cache drops it. A statement that assigns
// nothing passes through as it is.
const QString& Connection::Impl::sqliteText(const sql::Translated& t) {
  if (t.assigned.isEmpty()) return t.text;
  if (auto it = storeTexts.constFind(t.text); it != storeTexts.constEnd()) return it.value();
  const QString text =
      sql::storeForms(t, [&](const QString& column) { return columnKind(t.target, column); });
  if (storeTexts.size() >= kStatementCacheLimit) storeTexts.clear();
  return storeTexts.insert(t.text, text).value();
}

// Translates, then settles from the table definitions what the text alone leaves open: the columns
// of an INSERT without a list, or the table of a join that the assigned columns belong to. The
// Access text is then translated a second time with the missing fact supplied.
sql::Translated Connection::Impl::translate(const QString& accessSql) const {
  sql::Translated t = sql::translate(accessSql);
  if (t.columnListAt >= 0) {
    // INSERT without its column list: the table's columns, in their order.
    const QStringList names = tableColumns(t.target);
    if (!names.isEmpty()) {
      QString listed = accessSql;
      // For a table with columns A and B the text gains "([A], [B]) " at that position. The list
      // goes into the Access text, so the second pass treats it like one the user wrote.
      listed.insert(t.columnListAt, QStringLiteral("([%1]) ").arg(names.join(QStringLiteral("], ["))));
      return sql::translate(listed);
    }
    return t;
  }
  if (t.targetChoices.isEmpty()) return t;
  QStringList owners;
  // A table qualifies when it has all the assigned columns. One that is listed twice, as in a join
  // with itself, counts once.
  for (const QString& table : std::as_const(t.targetChoices)) {
    const bool hasAll = std::all_of(t.assigned.cbegin(), t.assigned.cend(), [&](const QString& column) {
      return columnKind(table, column) != FieldKind::Unknown;
    });
    if (hasAll && !owners.contains(table, Qt::CaseInsensitive)) owners << table;
  }
  if (owners.size() != 1)
    sql::translationError(owners.isEmpty()
                              ? QStringLiteral("SET names columns that no table of the join has")
                              : QStringLiteral("SET columns of several tables of the join must be qualified"),
                          accessSql);
  return sql::translate(accessSql, owners.front());
}

// Compiles a SELECT that is not run and reads the column names off it, in table order. An unknown
// table gives an empty list, not an error; finalizing the null statement then does nothing.
QStringList Connection::Impl::tableColumns(const QString& table) const {
  if (!db) return {};
  QString quoted = table;
  quoted.replace(u'"', QStringLiteral("\"\""));
  const QByteArray text = QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(quoted).toUtf8();
  sqlite3_stmt* stmt = nullptr;
  QStringList names;
  if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) == SQLITE_OK)
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) names << QString::fromUtf8(sqlite3_column_name(stmt, i));
  sqlite3_finalize(stmt);
  return names;
}

// Unknown stands for a closed connection, a missing table or column, and also a view, for which
// SQLite gives no column metadata. translate() relies on this to test whether a table has a
// column.
FieldKind Connection::Impl::columnKind(const QString& table, const QString& column) const {
  const char* declared = nullptr;
  int autoIncrement = 0;
  if (!db || sqlite3_table_column_metadata(db, "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                           &declared, nullptr, nullptr, nullptr, &autoIncrement) != SQLITE_OK)
    return FieldKind::Unknown;
  // Tested before the declared type, which for such a column says just INTEGER.
  if (autoIncrement) return FieldKind::AutoInc;
  return sql::kindFromDeclaredType(QString::fromUtf8(declared ? declared : ""));
}

namespace {

std::atomic<LockWaitObserver> lockWaitObserver{nullptr};

void tellLockWait(const LockWait& wait) {
  // Loaded once, so an observer replaced by null between the test and the call does not lead to a
  // call through null.
  if (const LockWaitObserver observer = lockWaitObserver.load()) observer(wait);
}

// An authorizer callback that refuses nothing: it notes the table and column of the reads SQLite
// resolves while compiling, with aliases already replaced by real table names.
int collectReads(void* out, int action, const char* table, const char* column, const char*, const char*) {
  if (action == SQLITE_READ && table && column)
    static_cast<Connection::Impl::Reads*>(out)->emplace_back(QString::fromUtf8(table), QString::fromUtf8(column));
  return SQLITE_OK;
}

}  // namespace

Connection::Impl::Reads Connection::Impl::readsOf(const QString& sqliteText) const {
  Reads reads;
  if (!db) return reads;
  // The statement is compiled but not run. The callback writes into a local list, so it has to be
  // removed before returning. A failed compile is not reported here: the reads seen so far are
  // returned.
  sqlite3_set_authorizer(db, collectReads, &reads);
  sqlite3_stmt* stmt = nullptr;
  const QByteArray utf8 = sqliteText.toUtf8();
  sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
  sqlite3_finalize(stmt);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  return reads;
}

// With Orders.Date and Clients.Date both read, "Clients.Date" returns at the matching table. A
// qualifier that is an alias, as in "c.Date", matches no table name, so the first read of that
// column with a known kind is taken.
FieldKind Connection::Impl::kindAmong(const Reads& reads, const QString& reference) const {
  const QString column = reference.section(u'.', -1);
  const QString qualifier = reference.contains(u'.') ? reference.section(u'.', -2, -2) : QString();
  FieldKind found = FieldKind::Unknown;
  for (const auto& [table, name] : reads) {
    if (name.compare(column, Qt::CaseInsensitive) != 0) continue;
    const FieldKind k = columnKind(table, name);
    if (table.compare(qualifier, Qt::CaseInsensitive) == 0) return k;
    if (found == FieldKind::Unknown) found = k;
  }
  return found;
}

void setLockWaitObserver(LockWaitObserver observer) { lockWaitObserver = observer; }

// Installs the callbacks by which a running statement can be stopped and a lock waited for. They
// keep plain pointers to the stop flag and to the lockWaiting member, so both must outlive their
// use by the engine.
void Connection::Impl::waitWith(sqlite3* engine) {
  // The engine asks about every thousand steps of a statement; a wait
  // looks again every few milliseconds.
  constexpr int kStepsBetweenAsks = 1000;
  constexpr int kBusyStepMs = 10;
  // A non-zero answer from the handler makes the running statement end with SQLITE_INTERRUPT.
  if (stop)
    sqlite3_progress_handler(
        engine, kStepsBetweenAsks,
        [](void* f) { return static_cast<const std::atomic<bool>*>(f)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(stop));
  lockWaiting.impl = this;
  sqlite3_busy_handler(
      engine,
      [](void* w, int waits) {
        auto& waiting = *static_cast<LockWaiting*>(w);
        const std::atomic<bool>* stop = waiting.impl->stop;
        if (waits == 0) {
          waiting.since.start();
          waiting.told = false;
        }
        const qint64 waited = waiting.since.elapsed();
        const bool gaveUp = (stop != nullptr && stop->load()) || waited >= kBusyTimeoutMs;
        // A connection with a stop flag waits without telling the observer. Others report from
        // kLockWaitToldAfterMs on, at each further step of about 10 ms, and a last time with
        // gaveUp set. Returning 0 below then makes the statement fail with SQLITE_BUSY.
        if (stop == nullptr && (waiting.told || waited >= kLockWaitToldAfterMs)) {
          waiting.told = !gaveUp;
          tellLockWait({waited, gaveUp});
        }
        if (gaveUp) return 0;
        sqlite3_sleep(kBusyStepMs);
        return 1;
      },
      &lockWaiting);
}

// What was worked out from the old definitions no longer holds. Compiled statements are marked
// rather than finalized, because one may still be in use; prepare() drops them later.
void Connection::Impl::schemaChanged() {
  storeTexts.clear();
  engineTexts.clear();
  resultKinds.clear();
  // A kept statement describes the tables as they were until it next runs,
  // and its columns are read before that: the kept ones are prepared again.
  staleStatements = true;
}

void Connection::Impl::run(const char* sqliteText) {
  requireOpen(QString::fromUtf8(sqliteText));
  if (sqlite3_exec(db, sqliteText, nullptr, nullptr, nullptr) != SQLITE_OK) fail(QString::fromUtf8(sqliteText));
}

// Made at the first request with the connection string of that moment; close() ends it, so a
// reopened connection gets a new one.
ReadingThread& Connection::Impl::keysReadingThread() {
  if (!keysReader) keysReader = std::make_unique<ReadingThread>(connectionString);
  return *keysReader;
}

void Connection::Impl::requireOpen(const QString& statement) const {
  if (!db) throw ArchiveError(QStringLiteral("La connessione all'archivio non è aperta."), statement);
}

void Connection::Impl::finalizeStatements() {
  for (sqlite3_stmt* s : std::as_const(statements)) sqlite3_finalize(s);
  statements.clear();
  // Unique across connections, so a statement kept for one is never taken
  // for another's.
  static std::atomic<quint64> generations{0};
  statementGeneration = ++generations;
}

void Connection::Impl::noteInsert() {
  // An insert that adds no row leaves SQLite's last rowid at that of an earlier one, so the
  // identity is taken over only when rows changed.
  if (sqlite3_changes64(db) > 0) lastIdentity = sqlite3_last_insert_rowid(db);
}

// ---- connection -----------------------------------------------------------

Connection::Connection(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) { d->owner = this; }

// Queries may outlive the connection, so they are detached first; the loop walks a copy, which a
// query leaving the list does not disturb. Statements go before the handle they belong to. Unlike
// close(), this emits no aboutToClose().
Connection::~Connection() {
  for (Query* q : std::vector<Query*>(d->queries)) q->impl()->detachConnection();
  d->keysReader.reset();
  d->finalizeStatements();
  if (d->db) sqlite3_close_v2(d->db);
}

// Refused while open, so the string and the open archive stay in agreement. open(connectionString)
// passes through here and thus throws on an open connection, where plain open() just returns.
void Connection::setConnectionString(const QString& connectionString) {
  if (connected())
    throw ArchiveError(QStringLiteral("Impossibile cambiare la stringa di connessione di una connessione aperta."));
  d->connectionString = connectionString;
}

QString Connection::connectionString() const { return d->connectionString; }

void Connection::open(const QString& connectionString) {
  setConnectionString(connectionString);
  open();
}

// Works on a local handle and hands it to the Impl after the last check. A refusal on the way
// therefore leaves the connection closed, and has to close the local handle itself.
void Connection::open() {
  if (d->db) return;
  const ConnectionSettings s = ConnectionSettings::parse(d->connectionString);
  if (s.dataSource.isEmpty())
    throw ArchiveError(QStringLiteral("La stringa di connessione non indica alcun archivio (Data Source)."));
  const QFileInfo archive(s.dataSource);
  if (!archive.exists() || !archive.isFile())
    throw ArchiveError(QStringLiteral("Impossibile trovare il file '%1'.").arg(s.dataSource));
  if (!s.systemDatabase.isEmpty()) {
    const QFileInfo workgroup(s.systemDatabase);
    if (!workgroup.exists() || !workgroup.isFile())
      throw ArchiveError(QStringLiteral("Il file di informazioni del gruppo di lavoro '%1' è mancante.")
                             .arg(s.systemDatabase));
    if (!checkWorkgroupLogin(s.systemDatabase, s.userId, s.password))
      throw ArchiveError(QStringLiteral("Nome account o password non validi."));
  }
  const bool readOnly = s.mode.compare(u"Read", Qt::CaseInsensitive) == 0;
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is not made anew. NOMUTEX leaves out SQLite's own
  // lock on the handle, so two threads must not use one connection at the same time.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(archive.absoluteFilePath().toUtf8().constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails, and it must be closed; a null one,
    // for lack of memory, has no message of its own.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw ArchiveError(QStringLiteral("Impossibile aprire l'archivio '%1': %2").arg(s.dataSource, message));
  }
  if (d->statementObserver) d->traceStatements(db);
  sqlite3_extended_result_codes(db, 1);
  // Set before the first statement, which may already meet another workstation's lock.
  d->waitWith(db);
  // A rollback journal: WAL does not work on network folders. Reading the
  // mode also proves the file is an archive.
  sqlite3_stmt* stmt = nullptr;
  QString mode;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  if (mode.compare(u"delete", Qt::CaseInsensitive) != 0) {
    const QString message =
        userMessage(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), s.dataSource,
                    sqlite3_system_errno(db));
    sqlite3_close_v2(db);
    throw ArchiveError(QStringLiteral("Impossibile aprire l'archivio '%1': %2").arg(s.dataSource, message));
  }
  // Only files made by createEmptyArchive() carry the suite's mark.
  qint64 applicationId = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    applicationId = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  if (applicationId != kApplicationId) {
    sqlite3_close_v2(db);
    throw ArchiveError(QStringLiteral("Il file '%1' non è un archivio di Velmora: scegliere il file archivio.mdb "
                                      "dell'installazione.")
                           .arg(s.dataSource));
  }
  // Freed pages are overwritten, so deleted values do not linger in the file.
  sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
  // The page cache and the changes kept in memory until the commit, both in
  // KiB (a negative size) whatever the archive's page size.
  for (const auto& [pragma, bytes] : {std::pair{"cache_size", kPageCacheBytes}, {"cache_spill", kChangesInMemoryBytes}}) {
    const QByteArray text = QStringLiteral("PRAGMA %1=-%2").arg(QLatin1StringView(pragma)).arg(bytes / 1024).toLatin1();
    sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr);
  }
  // Functions belong to one connection and are resolved when a statement is compiled, so they must
  // be in place before the first translated one.
  sql::installFunctions(db);
  sqlite3_update_hook(
      db,
      [](void* impl, int, const char*, const char*, sqlite3_int64) {
        // The observer is looked up at each change, so it can be set or removed while the archive
        // is open. It runs inside SQLite's update hook and must not use this connection.
        if (const auto& observer = static_cast<Impl*>(impl)->rowChangeObserver) observer();
      },
      d.get());
  d->db = db;
  d->settings = s;
  d->lastIdentity = 0;
  d->transactionDepth = 0;
  d->postedRows.clear();
}

void Connection::close() {
  if (!d->db) return;
  // The archive is still open for whoever answers the signal; queries are closed next, before the
  // statements and the handle go.
  emit aboutToClose();
  for (Query* q : std::vector<Query*>(d->queries)) q->close();
  d->keysReader.reset();
  d->finalizeStatements();
  // Kinds and texts learnt from this archive must not serve the next one opened.
  d->schemaChanged();
  sqlite3_close_v2(d->db);  // an open transaction is rolled back
  d->db = nullptr;
  d->transactionDepth = 0;
  d->postedRows.clear();
  d->inSnapshot = false;
  d->guards = 0;
}

bool Connection::connected() const { return d->db != nullptr; }

void Connection::setRowChangeObserver(std::function<void()> observer) { d->rowChangeObserver = std::move(observer); }

void Connection::setStatementObserver(std::function<void(const StatementRun&)> observer) {
  d->statementObserver = std::move(observer);
  d->observedRows.clear();
  if (d->db) d->traceStatements(d->db);
}

void Connection::Impl::traceStatements(sqlite3* engine) {
  if (!statementObserver) {
    sqlite3_trace_v2(engine, 0, nullptr, nullptr);
    return;
  }
  // A run shows as a STMT event, a ROW event per row and a PROFILE event at its end. A SELECT read
  // through its three rows enters the map with 0, is raised to 3, and is then removed and
  // reported.
  sqlite3_trace_v2(
      engine, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE,
      [](unsigned event, void* context, void* p, void* x) {
        auto* impl = static_cast<Impl*>(context);
        auto* stmt = static_cast<sqlite3_stmt*>(p);
        if (event == SQLITE_TRACE_STMT) {
          // A run starts. A trigger's statements ("-- " and its name) are
          // part of the run of the statement that fired it.
          if (std::strncmp(static_cast<const char*>(x), "--", 2) != 0) impl->observedRows.insert(stmt, 0);
          return 0;
        }
        // The engine's own reading of the schema is no run of a statement.
        const auto seen = impl->observedRows.find(stmt);
        if (seen == impl->observedRows.end()) return 0;
        if (event == SQLITE_TRACE_ROW) {
          ++seen.value();
          return 0;
        }
        StatementRun run;
        run.rows = seen.value();
        impl->observedRows.erase(seen);
        // A statement that ran to its end is reported there; one stopped
        // early is reported by its reset, still under way.
        run.finished = sqlite3_stmt_busy(stmt) == 0;
        // The text with its bound values filled in. SQLite returns null when memory or its length
        // limit does not allow it, and the text with its parameter marks serves instead. The
        // expanded one must be freed here.
        char* expanded = sqlite3_expanded_sql(stmt);
        run.text = QString::fromUtf8(expanded != nullptr ? expanded : sqlite3_sql(stmt));
        sqlite3_free(expanded);
        impl->statementObserver(run);
        return 0;
      },
      this);
}

namespace {

qint64 pragmaValue(Connection::Impl& d, const char* pragma) {
  d.requireOpen();
  sqlite3_stmt* stmt = d.prepare(QString::fromLatin1(pragma), QString::fromLatin1(pragma));
  StatementUse use(d, stmt);
  if (sqlite3_step(stmt) != SQLITE_ROW) d.fail(QString::fromLatin1(pragma));
  return sqlite3_column_int64(stmt, 0);
}

}  // namespace

qint64 Connection::layoutChanges() const { return pragmaValue(*d, "PRAGMA schema_version"); }
qint32 Connection::headerMark() const { return qint32(pragmaValue(*d, "PRAGMA user_version")); }
void Connection::setHeaderMark(qint32 mark) {
  d->run(QStringLiteral("PRAGMA user_version = %1").arg(mark).toUtf8().constData());
}

bool Connection::readOnly() const {
  d->requireOpen();
  // Tells how the file was really opened: SQLite falls back to read-only when the system forbids
  // writing, even if the connection string did not ask for it.
  return sqlite3_db_readonly(d->db, "main") == 1;
}

void Connection::setQueryOnly(bool on) { d->run(on ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF"); }

QString Connection::archivePath() const {
  // On a closed connection the string is parsed again, so a malformed one throws here.
  return d->db ? d->settings.dataSource : ConnectionSettings::parse(d->connectionString).dataSource;
}

// Returns the number of changed rows for statements that isDml() recognises, otherwise 0. An
// identity query is not run and also gives 0; transaction statements go through the connection's
// own depth count.
int Connection::execute(const QString& accessSql) {
  d->requireOpen(accessSql);
  const sql::Translated t = d->translate(accessSql);
  if (t.text.trimmed().isEmpty() || isIdentityQuery(accessSql, t)) return 0;
  if (t.kind == sql::StatementKind::Transaction) {
    d->runTransactionStatement(t, accessSql);
    return 0;
  }
  sqlite3_stmt* stmt = d->prepare(d->sqliteText(t), accessSql);
  StatementUse use(*d, stmt);
  // SQLite would take unbound parameters as NULL without any error.
  if (sqlite3_bind_parameter_count(stmt) > 0)
    throw ArchiveError(QStringLiteral("L'istruzione ha parametri (?): eseguirla con un comando che dia i loro valori."),
                       accessSql);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) d->fail(accessSql);
  if (t.kind == sql::StatementKind::Ddl) d->schemaChanged();
  // SQLite's change count stays at that of an earlier statement when this one writes nothing, so
  // it is not read then.
  if (!isDml(t) || sqlite3_stmt_readonly(stmt)) return 0;
  if (t.kind == sql::StatementKind::Insert) d->noteInsert();
  return int(sqlite3_changes64(d->db));
}

void Connection::Impl::runTransactionStatement(const sql::Translated& t, const QString& accessSql) {
  // A transaction statement here would shift the level that a living TransactionGuard later
  // commits or rolls back.
  if (guards > 0)
    throw ArchiveError(QStringLiteral("L'istruzione \"%1\" non è stata eseguita: apre o chiude una transazione mentre "
                                      "è in corso un salvataggio le cui modifiche vengono confermate o annullate "
                                      "tutte insieme.")
                           .arg(accessSql.simplified()),
                       accessSql);
  const QString head = t.text.trimmed().section(u' ', 0, 0).toLower();
  // Goes through the public methods, so depth and posted rows stay in step; a BEGIN inside a
  // transaction thus becomes a savepoint.
  if (head == u"begin") owner->beginTransaction();
  else if (head == u"commit" || head == u"end") owner->commit();
  else if (head == u"rollback") owner->rollback();
  else throw ArchiveError(QStringLiteral("Istruzione di transazione non riconosciuta."), accessSql);
}

qint64 Connection::lastIdentity() const { return d->lastIdentity; }

void Connection::beginTransaction() {
  d->requireOpen();
  if (d->inSnapshot && d->transactionDepth == 0)
    throw ArchiveError(QStringLiteral("Una scrittura non può cominciare durante una lettura in un'unica istantanea."));
  // IMMEDIATE takes the write lock now, so a wait for another writer falls here and not in the
  // middle of the work. Two nested begins run BEGIN IMMEDIATE and SAVEPOINT livello1, giving depth
  // 2; the two commits then run RELEASE livello1 and COMMIT.
  if (d->transactionDepth == 0) d->run("BEGIN IMMEDIATE");
  else d->run(QStringLiteral("SAVEPOINT livello%1").arg(d->transactionDepth).toUtf8().constData());
  // Reached only if the engine accepted the begin. postedRows holds one list per open level, so
  // its size follows the depth.
  ++d->transactionDepth;
  d->postedRows.resize(std::size_t(d->transactionDepth));
}

void Connection::commit() {
  d->requireOpen();
  if (d->transactionDepth == 0) throw ArchiveError(QStringLiteral("Nessuna transazione attiva da confermare."));
  const int level = d->transactionDepth - 1;
  if (level == 0) d->run("COMMIT");  // a failed commit leaves the transaction open
  else d->run(QStringLiteral("RELEASE livello%1").arg(level).toUtf8().constData());
  d->postsCommitted();
  d->transactionDepth = level;
}

void Connection::rollback() {
  d->requireOpen();
  if (d->transactionDepth == 0) throw ArchiveError(QStringLiteral("Nessuna transazione attiva da annullare."));
  const int level = d->transactionDepth - 1;
  // Taken off before the engine is asked, so depth and lists agree even if the rollback throws.
  const std::vector<Impl::PostedRow> posted = d->postsRolledBack();
  d->transactionDepth = level;
  // The queries posted inside it are given back however the rollback ends,
  // held for the user's own save.
  const auto giveBack = [&posted] {
    // Runs after the engine's rollback, so requery() reads the restored rows. A query destroyed or
    // closed meanwhile is passed over. One marked readAgain is read anew and put back on its row
    // number before its own giveBack runs; the pointer is tested again after that callback.
    for (const Impl::PostedRow& p : posted) {
      if (p.query.isNull() || !p.query->active()) continue;
      if (p.readAgain && p.query->state() == DataSetState::Browse) {
        const int row = p.query->recNo();
        try {
          p.query->requery();
          if (row > 0) p.query->setRecNo(row);
        } catch (const std::exception&) {
          // An archive that cannot be read now: the refusal being told says so.
        }
      }
      if (p.giveBack) p.giveBack();
      if (!p.query.isNull()) p.query->holdForSave();
    }
  };
  try {
    if (level == 0) {
      if (!sqlite3_get_autocommit(d->db)) d->run("ROLLBACK");  // else the engine rolled it back after an error
    } else {
      const QByteArray name = QStringLiteral("livello%1").arg(level).toUtf8();
      // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it, so the
      // engine's levels match transactionDepth again.
      d->run(("ROLLBACK TO " + name).constData());
      d->run(("RELEASE " + name).constData());
    }
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
}

// Keeps the first giveBack of a query within a level, as the earliest reaches furthest back; later
// ones are dropped. An entry that noteWrittenAgain() made without a giveBack is completed. Outside
// a transaction nothing is noted.
void Connection::Impl::notePosted(Query* query, std::function<void()> giveBack, int record) {
  if (postedRows.empty() || !giveBack) return;
  std::vector<PostedRow>& level = postedRows.back();
  const auto it = std::find_if(level.begin(), level.end(), [query](const PostedRow& p) { return p.query == query; });
  if (it == level.end()) {
    level.push_back({query, std::move(giveBack), record});
  } else if (!it->giveBack) {
    it->giveBack = std::move(giveBack);
    it->record = record;
  }
}

void Connection::Impl::noteWrittenAgain(Query* query, int record) {
  if (postedRows.empty()) return;
  std::vector<PostedRow>& level = postedRows.back();
  const auto it = std::find_if(level.begin(), level.end(), [query](const PostedRow& p) { return p.query == query; });
  // If record 7 was posted, writing 7 again is covered by its giveBack; writing 9 is not, so the
  // query is marked to be read again. A negative record is treated like a different one.
  if (it == level.end()) level.push_back({query, {}, -1, true});
  else if (record < 0 || it->record != record) it->readAgain = true;
}

// Asks about the innermost level alone; an entry marked just for reading again does not count.
bool Connection::Impl::postedInLevel(const Query* query) const {
  if (postedRows.empty()) return false;
  const std::vector<PostedRow>& level = postedRows.back();
  return std::any_of(level.begin(), level.end(),
                     [query](const PostedRow& p) { return p.query == query && p.giveBack; });
}

void Connection::Impl::postsCommitted() {
  if (postedRows.empty()) return;
  std::vector<PostedRow> done = std::move(postedRows.back());
  postedRows.pop_back();
  // The outermost commit is final, so its list is dropped. An inner one can still be undone by the
  // level around it, so its entries pass into that list.
  if (postedRows.empty()) return;
  std::vector<PostedRow>& around = postedRows.back();
  for (PostedRow& p : done) {
    if (p.query.isNull()) continue;
    const auto there = std::find_if(around.begin(), around.end(), [&](const PostedRow& a) { return a.query == p.query; });
    if (there == around.end()) {
      around.push_back(std::move(p));
      continue;
    }
    // Worked out before the lines below move giveBack and record. With record 3 posted outside and
    // 5 inside, the outer giveBack stays and stands for 3, so readAgain is set to bring 5 back.
    there->readAgain = there->readAgain || p.readAgain || (p.giveBack && there->giveBack && p.record != there->record);
    if (!there->giveBack && p.giveBack) {
      there->giveBack = std::move(p.giveBack);
      there->record = p.record;
    }
  }
}

std::vector<Connection::Impl::PostedRow> Connection::Impl::postsRolledBack() {
  if (postedRows.empty()) return {};
  std::vector<PostedRow> level = std::move(postedRows.back());
  postedRows.pop_back();
  return level;
}

bool Connection::inTransaction() const { return d->transactionDepth > 0; }

ReadSnapshot::ReadSnapshot(Connection& connection) : connection_(connection) {
  Connection::Impl& d = *connection_.impl();
  d.requireOpen();
  // A transaction or another snapshot already holds the archive steady; outermost_ is not set, so
  // this object's destructor ends nothing.
  if (d.transactionDepth > 0 || d.inSnapshot) return;
  // The first read takes the shared lock that holds the snapshot.
  d.run("BEGIN DEFERRED; SELECT count(*) FROM sqlite_master");
  d.inSnapshot = outermost_ = true;
}

ReadSnapshot::~ReadSnapshot() {
  Connection::Impl& d = *connection_.impl();
  if (!outermost_ || !d.inSnapshot) return;  // closed meanwhile: nothing left to end
  d.inSnapshot = false;
  // The engine may have ended the transaction itself after an error, and a COMMIT would then have
  // nothing to end.
  if (d.db == nullptr || sqlite3_get_autocommit(d.db)) return;
  sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr);  // a read has nothing to lose
}

// ---- new archive ----------------------------------------------------------

void createEmptyArchive(const QString& path) {
  if (QFileInfo::exists(path)) throw ArchiveError(QStringLiteral("Il file '%1' esiste già.").arg(path));
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  QString message;
  if (rc != SQLITE_OK) message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  // Writing the header makes the file an archive from the start.
  else if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA application_id=1447840577;", nullptr, nullptr,
                        nullptr) != SQLITE_OK)
    message = QString::fromUtf8(sqlite3_errmsg(db));
  // Reached after success and failure alike; the message was copied out of the handle before.
  sqlite3_close_v2(db);
  if (!message.isEmpty())
    throw ArchiveError(QStringLiteral("Impossibile creare l'archivio '%1': %2").arg(path, message));
}

}  // namespace archive
