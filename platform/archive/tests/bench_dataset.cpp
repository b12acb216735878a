// Dataset figures: loading, memory per row, filtering, locating and inserting,
// each beside the bare SQLite loop that does the same work.
#include "platform/archive/Archive.h"
#include "platform/archive/Collation.h"
#include "platform/archive/QueryStore.h"

#include <QDir>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <sqlite3.h>

using namespace archive;

namespace {

// Measures the archive layer on opening, filtering, locating, inserting, sorting and summing, with
// floors in bare SQLite or std::stable_sort for several of these. The large archive, its
// connection and its open query are built on first use and shared by the cases that read them, so
// a case must leave them as it found them. Insert cases take a new archive in each iteration, made
// while the clock is paused. The sort cases are registered by a static initialiser, the others by
// macro, and all run from the main at the end.
constexpr int kRows = 100000;
constexpr int kInts = 30;
constexpr int kReals = 30;
constexpr int kTexts = 39;  // with Id: 100 columns

// Every archive of the run goes into this one folder, which QTemporaryDir removes with its
// contents when the static is destroyed at exit.
QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// A step reports ROW or DONE on success, so both pass along with OK. Anything else ends the
// process, so that a failed write cannot yield a time. The message is read from the handle, which
// must therefore be the one the call used.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

QString connectionString(const QString& path) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None").arg(path);
}

// 100,000 rows x 100 columns: Id, 30 integers, 30 reals, 39 short texts.
const QString& bigArchive() {
  // The initialiser runs once, on the first call. The layer creates the table and closes its
  // connection before the raw handle opens the same file to fill it.
  static const QString path = [] {
    const QString p = QDir(folder().path()).filePath(QStringLiteral("grande.mdb"));
    createEmptyArchive(p);
    Connection c;
    c.open(connectionString(p));
    QString ddl = QStringLiteral("CREATE TABLE Grande (Id COUNTER");
    for (int i = 0; i < kInts; ++i) ddl += QStringLiteral(", I%1 LONG").arg(i);
    for (int i = 0; i < kReals; ++i) ddl += QStringLiteral(", R%1 DOUBLE").arg(i);
    for (int i = 0; i < kTexts; ++i) ddl += QStringLiteral(", T%1 TEXT(50)").arg(i);
    c.execute(ddl + u')');
    c.close();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(p.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    // One transaction covers all the rows; without it SQLite would commit each insert by itself.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    // NULL takes the place of Id, and the 30 + 30 + 39 = 99 marks after it follow the order of the
    // columns in the DDL, which the bind loops below have to keep.
    QString insert = QStringLiteral("INSERT INTO Grande VALUES (NULL");
    for (int i = 0; i < kInts + kReals + kTexts; ++i) insert += QStringLiteral(",?");
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, (insert + u')').toUtf8().constData(), -1, &s, nullptr), db);
    // The fixed seed repeats the same sequence of draws in each run, so figures from different
    // runs rest on the same data.
    std::mt19937 rng(7);
    char text[64];
    for (int r = 0; r < kRows; ++r) {
      int k = 1;
      for (int i = 0; i < kInts; ++i) sqlite3_bind_int(s, k++, int(rng() % 1000));
      for (int i = 0; i < kReals; ++i) sqlite3_bind_double(s, k++, double(rng() % 100000) / 100.0);
      for (int i = 0; i < kTexts; ++i) {
        // About one text in four starts with the accented word, which is what the filter case
        // searches for. The returned length counts bytes, as the bind below expects: the longest
        // text, the accented word with a five-digit number, takes 12 of the 64.
        const int n = snprintf(text, sizeof text, "%s %u", (rng() % 4 == 0) ? "Città" : "testo", unsigned(rng() % 100000));
        // SQLite must take its own copy, because the next column overwrites the buffer before the
        // step.
        sqlite3_bind_text(s, k++, text, n, SQLITE_TRANSIENT);
      }
      check(sqlite3_step(s), db);
      // A statement that has been stepped refuses new bindings until it is reset.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

Connection& bigConnection() {
  static Connection c;
  if (!c.connected()) c.open(connectionString(bigArchive()));
  return c;
}

// The floor: stepping the same SELECT and reading every value.
void BM_BareStepLoop(benchmark::State& state) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(bigArchive().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  for (auto _ : state) {
    sqlite3_stmt* s = nullptr;
    // Preparing is inside the timing, as setting the SQL and opening are in the query case it is
    // compared with.
    check(sqlite3_prepare_v2(db, "SELECT * FROM Grande", -1, &s, nullptr), db);
    const int n = sqlite3_column_count(s);
    qint64 sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(s, i)) {
          case SQLITE_INTEGER: sum += sqlite3_column_int64(s, i); break;
          case SQLITE_FLOAT: sum += qint64(sqlite3_column_double(s, i)); break;
          // The first byte and the length are read, so the text is fetched from the row without
          // being copied. The sum is handed to DoNotOptimize below, which keeps the compiler from
          // dropping these reads.
          case SQLITE_TEXT: sum += *sqlite3_column_text(s, i) + sqlite3_column_bytes(s, i); break;
          default: break;
        }
      }
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  // The item count turns the time into rows per second, which makes cases with different iteration
  // counts comparable.
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareStepLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryOpen(benchmark::State& state) {
  Connection& c = bigConnection();
  double bytesPerRow = 0;
  for (auto _ : state) {
    // The query lives inside the iteration, so releasing its rows is timed together with loading
    // them.
    Query q(&c);
    q.setSql(QStringLiteral("SELECT * FROM Grande"));
    // The blocks the store takes from those kept for reuse count as well.
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd - blocks::keptBytes();
    q.open();
    // Both heap blocks and separately mapped ones are summed, since malloc may serve large
    // requests either way. Kept blocks still count as in use for malloc, hence the subtraction: if
    // the store takes 1 MB from them, malloc's figure stays put, keptBytes falls by 1 MB, and the
    // difference rises by that 1 MB. The counter reports the last iteration.
    bytesPerRow = double(mallinfo2().uordblks + mallinfo2().hblkhd - blocks::keptBytes() - before) / kRows;
    benchmark::DoNotOptimize(q.recordCount());
  }
  state.counters["bytes_per_row"] = bytesPerRow;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

Query& bigQuery() {
  // The connection is obtained while the query is being constructed, so it is complete first and,
  // statics being destroyed in reverse order, outlives the query that points to it.
  static Query q(&bigConnection());
  if (!q.active()) {
    q.setSql(QStringLiteral("SELECT * FROM Grande"));
    q.open();
  }
  return q;
}

void BM_FilterTwoClauses(benchmark::State& state) {
  Query& q = bigQuery();
  int shown = 0;
  for (auto _ : state) {
    q.setFilter(QStringLiteral("I3 > 500 AND T7 LIKE 'citta*'"));
    shown = q.recordCount();
    // Clearing the filter is timed too. It gives the next iteration all the rows to filter again,
    // and leaves the shared query unfiltered for the cases that use it later.
    q.setFilter(QString());
  }
  state.counters["rows_shown"] = shown;
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilterTwoClauses)->Unit(benchmark::kMillisecond);

void BM_LocateByKey(benchmark::State& state) {
  Query& q = bigQuery();
  std::mt19937 rng(3);
  for (auto _ : state) {
    // The remainder runs from 0 to 99,999, so adding 1 gives keys from 1 to 100,000, matching a
    // counter that starts at 1.
    const bool found = q.locate(QStringLiteral("Id"), int(rng() % kRows) + 1);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LocateByKey)->Unit(benchmark::kMicrosecond);

// 100,000 single-row inserts in one transaction.
constexpr int kInserts = 100000;
const char* kInsertDdl = "CREATE TABLE Righe (Id COUNTER, Codice TEXT(20), Colli LONG, Peso DOUBLE, Note TEXT(50))";

QString freshArchive() {
  // The number gives each call its own file, righe1.mdb, then righe2.mdb, so no iteration inserts
  // into a table that already holds another's rows.
  static int n = 0;
  const QString p = QDir(folder().path()).filePath(QStringLiteral("righe%1.mdb").arg(++n));
  createEmptyArchive(p);
  Connection c;
  c.open(connectionString(p));
  c.execute(QString::fromUtf8(kInsertDdl));
  return p;
}

void BM_InsertBarePrepared(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const QString p = freshArchive();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(p.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    // Creating and opening the file stays out of the figure; the transaction, the prepare, the
    // inserts, the commit and the close are in it.
    state.ResumeTiming();
    // IMMEDIATE takes the write lock here rather than at the first insert.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Righe (Codice, Colli, Peso, Note) VALUES (?,?,?,?)", -1, &s, nullptr), db);
    for (int i = 0; i < kInserts; ++i) {
      const QByteArray code = QByteArray::number(i);
      // The code's bytes belong to a local of this pass, so SQLite copies them; the literal bound
      // as the fourth value lives for the whole program and needs no copy.
      sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(s, 2, i % 7);
      sqlite3_bind_double(s, 3, i * 0.5);
      sqlite3_bind_text(s, 4, "nota", 4, SQLITE_STATIC);
      check(sqlite3_step(s), db);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_InsertBarePrepared)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertCommand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Connection c;
    c.open(connectionString(freshArchive()));
    state.ResumeTiming();
    // The guard is declared after the connection and before the command, so the command is
    // destroyed first and the connection last.
    TransactionGuard guard(c);
    Command insert(c);
    insert.setCommandText(QStringLiteral("INSERT INTO Righe (Codice, Colli, Peso, Note) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < kInserts; ++i) {
      // Values are matched to the question marks by position, so the list is emptied for each row
      // and refilled in the order of the columns.
      insert.clearParameters();
      insert.addParameter(QString::number(i));
      insert.addParameter(i % 7);
      insert.addParameter(i * 0.5);
      insert.addParameter(QStringLiteral("nota"));
      insert.execute();
    }
    guard.commit();
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_InsertCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertQueryAppendPost(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Connection c;
    c.open(connectionString(freshArchive()));
    state.ResumeTiming();
    TransactionGuard guard(c);
    Query q(&c);
    // The table is new, so the query opens without rows and serves as the place to append to. The
    // fields are looked up once before the loop, which keeps the search by name out of the cost of
    // each row.
    q.setSql(QStringLiteral("SELECT * FROM Righe WHERE Id = 0"));
    q.open();
    const Field code = q.fieldByName(QStringLiteral("Codice"));
    const Field parcels = q.fieldByName(QStringLiteral("Colli"));
    const Field weight = q.fieldByName(QStringLiteral("Peso"));
    const Field note = q.fieldByName(QStringLiteral("Note"));
    for (int i = 0; i < kInserts; ++i) {
      q.append();
      // The fields are const, so each value is set through a temporary copy. This relies on the
      // copy referring to the same column of the query's current row.
      Field(code).setValue(QString::number(i));
      Field(parcels).setValue(i % 7);
      Field(weight).setValue(i * 0.5);
      Field(note).setValue(QStringLiteral("nota"));
      q.post();
    }
    guard.commit();
    benchmark::DoNotOptimize(q.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_InsertQueryAppendPost)->Unit(benchmark::kMillisecond)->Iterations(3);

// The row shape of a shipment or an invoice line: ten values with a date,
// a yes/no and an amount.
const char* kWideDdl =
    "CREATE TABLE Righe10 (Id COUNTER, Codice TEXT(20), Data DATETIME, Chiusa YESNO, Importo CURRENCY, "
    "Colli LONG, Peso DOUBLE, Destinatario TEXT(100), Citta TEXT(50), Provincia TEXT(2), Note TEXT(50))";
// The loops of the three wide cases supply their values in this order of columns; a change here
// has to be made in each of them and in the last one's list of field names.
const QString kWideInsert = QStringLiteral(
    "INSERT INTO Righe10 (Codice, Data, Chiusa, Importo, Colli, Peso, Destinatario, Citta, Provincia, Note) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QDateTime kWideStart(QDate(2024, 1, 1), QTime(8, 0));

QString freshWideArchive() {
  static int n = 0;
  const QString p = QDir(folder().path()).filePath(QStringLiteral("righe10_%1.mdb").arg(++n));
  createEmptyArchive(p);
  Connection c;
  c.open(connectionString(p));
  c.execute(QString::fromUtf8(kWideDdl));
  return p;
}

// The rows' values, made once before any timing, for the runs of 100,000
// and 400,000 rows: each side's loop only hands them over (bare: texts and numbers as SQLite stores them; the layer:
// its own types).
constexpr int kMostWideInserts = 400000;
// Parallel vectors indexed by row: the same number and the same moment, each in the form one of
// the two sides takes.
struct WideRows {
  std::vector<QByteArray> codes, dates;
  std::vector<QString> codeTexts;
  std::vector<QDateTime> times;
  WideRows() {
    for (int i = 0; i < kMostWideInserts; ++i) {
      // Rows are one minute apart from 08:00, so row 90 is 2024-01-01 09:30:00. The largest
      // offset, 399,999 * 60 = 23,999,940 seconds, still fits an int.
      const QDateTime when = kWideStart.addSecs(i * 60);
      codes.push_back(QByteArray::number(i));
      codeTexts.push_back(QString::number(i));
      times.push_back(when);
      dates.push_back(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
    }
  }
};
const WideRows& wideRows() {
  static const WideRows rows;
  return rows;
}

// Bare SQLite as a careful programmer writes it, the values ready: the date
// as its stored text, yes/no as -1/0.
void BM_InsertWideBarePrepared(benchmark::State& state) {
  // Asking for the rows before the loop keeps their construction, which happens on the first call,
  // outside the timing.
  const WideRows& rows = wideRows();
  // The count must not exceed kMostWideInserts, because the vectors are indexed without a bounds
  // check.
  const int inserts = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const QString p = freshWideArchive();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(p.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    state.ResumeTiming();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, kWideInsert.toUtf8().constData(), -1, &s, nullptr), db);
    for (int i = 0; i < inserts; ++i) {
      const QByteArray& code = rows.codes[std::size_t(i)];
      const QByteArray& date = rows.dates[std::size_t(i)];
      // The shared rows live until the program exits, so SQLite can read them in place, without a
      // copy for each row.
      sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_STATIC);
      sqlite3_bind_text(s, 2, date.constData(), int(date.size()), SQLITE_STATIC);
      sqlite3_bind_int(s, 3, i % 2 ? -1 : 0);
      sqlite3_bind_double(s, 4, i * 0.25);
      sqlite3_bind_int(s, 5, i % 7);
      sqlite3_bind_double(s, 6, i * 0.5);
      sqlite3_bind_text(s, 7, "Mario Rossi Trasporti", -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 8, "Perugia", -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 9, "PG", -1, SQLITE_STATIC);
      sqlite3_bind_text(s, 10, "nota", -1, SQLITE_STATIC);
      check(sqlite3_step(s), db);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * inserts);
}
BENCHMARK(BM_InsertWideBarePrepared)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertWideCommand(benchmark::State& state) {
  const WideRows& rows = wideRows();
  const int inserts = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Connection c;
    c.open(connectionString(freshWideArchive()));
    state.ResumeTiming();
    TransactionGuard guard(c);
    Command insert(c);
    insert.setCommandText(kWideInsert);
    const QString name = QStringLiteral("Mario Rossi Trasporti"), town = QStringLiteral("Perugia"),
                  province = QStringLiteral("PG"), note = QStringLiteral("nota");
    for (int i = 0; i < inserts; ++i) {
      insert.clearParameters();
      insert.addParameter(rows.codeTexts[std::size_t(i)]);
      insert.addParameter(rows.times[std::size_t(i)]);
      // Odd rows are true, the same rows for which the bare loop binds -1.
      insert.addParameter(i % 2 == 1);
      insert.addParameter(i * 0.25);
      insert.addParameter(i % 7);
      insert.addParameter(i * 0.5);
      insert.addParameter(name);
      insert.addParameter(town);
      insert.addParameter(province);
      insert.addParameter(note);
      insert.execute();
    }
    guard.commit();
  }
  state.SetItemsProcessed(state.iterations() * inserts);
}
BENCHMARK(BM_InsertWideCommand)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertWideQueryAppendPost(benchmark::State& state) {
  const WideRows& rows = wideRows();
  const int inserts = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Connection c;
    c.open(connectionString(freshWideArchive()));
    state.ResumeTiming();
    TransactionGuard guard(c);
    Query q(&c);
    q.setSql(QStringLiteral("SELECT * FROM Righe10 WHERE Id = 0"));
    q.open();
    // The fields are reached by index below, so the names must stay in the order in which the loop
    // sets the values.
    std::vector<Field> f;
    for (const char* name : {"Codice", "Data", "Chiusa", "Importo", "Colli", "Peso", "Destinatario", "Citta",
                             "Provincia", "Note"})
      f.push_back(q.fieldByName(QString::fromLatin1(name)));
    const QString name = QStringLiteral("Mario Rossi Trasporti"), town = QStringLiteral("Perugia"),
                  province = QStringLiteral("PG"), note = QStringLiteral("nota");
    for (int i = 0; i < inserts; ++i) {
      q.append();
      f[0].setValue(rows.codeTexts[std::size_t(i)]);
      f[1].setValue(rows.times[std::size_t(i)]);
      f[2].setValue(i % 2 == 1);
      f[3].setValue(i * 0.25);
      f[4].setValue(i % 7);
      f[5].setValue(i * 0.5);
      f[6].setValue(name);
      f[7].setValue(town);
      f[8].setValue(province);
      f[9].setValue(note);
      q.post();
    }
    guard.commit();
    benchmark::DoNotOptimize(q.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * inserts);
}
BENCHMARK(BM_InsertWideQueryAppendPost)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A click on a column title of a list of 100,000 and 400,000 rows, sorting by
// two keys of the kinds a list shows: dates (one with the time of day, one a
// day alone), texts (a town and number, a recipient's name longer than most
// packed prefixes), a signed number, an amount and a yes/no.
// One archive per size, made on first use.
QString sortArchive(int rows) {
  // An empty path marks a size not built yet. It is filled in only after the commit, so an archive
  // whose loading threw is not handed out as ready.
  static std::map<int, QString> made;
  QString& path = made[rows];
  if (path.isEmpty()) {
    const QString p = QDir(folder().path()).filePath(QStringLiteral("ordina%1.mdb").arg(rows));
    createEmptyArchive(p);
    Connection c;
    c.open(connectionString(p));
    c.execute(QStringLiteral("CREATE TABLE Ordina (Id COUNTER, DT1 DATETIME, DT2 DATETIME, T1 TEXT(50), I1 LONG, "
                             "T2 TEXT(60), N1 DOUBLE, C1 CURRENCY, B1 YESNO)"));
    TransactionGuard guard(c);
    Command insert(c);
    insert.setCommandText(QStringLiteral(
        "INSERT INTO Ordina (DT1, DT2, T1, I1, T2, N1, C1, B1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // The first two names differ only in case and others carry accents, so the order of the rows
    // depends on how the archive folds text.
    const QStringList names = {QStringLiteral("Trasporti Rossi"), QStringLiteral("TRASPORTI ROSSI"),
                               QStringLiteral("Spedizioni Nicolò"), QStringLiteral("Autolinee Città di Castello"),
                               QStringLiteral("Bianchi Logistica"), QStringLiteral("Ferrari Autotrasporti")};
    // One generator fills DT1 to I1 and the other T2 to B1, so a change in the draws of one group
    // leaves the values of the other as they were.
    std::mt19937 rng(11);
    std::mt19937 more(13);
    for (int i = 0; i < rows; ++i) {
      insert.clearParameters();
      insert.addParameter(kWideStart.addSecs(qint64(rng() % 1000000) * 60));
      // With 3,000 possible days, 100,000 rows put about 33 on each, so the second sort key has
      // many ties to settle.
      insert.addParameter(kWideStart.addDays(qint64(rng() % 3000)));
      insert.addParameter(QStringLiteral("%1 %2").arg(rng() % 3 ? QStringLiteral("Città") : QStringLiteral("città")).arg(rng() % 50000));
      insert.addParameter(int(rng() % 1000));
      insert.addParameter(QStringLiteral("%1 %2").arg(names[qsizetype(more() % names.size())]).arg(more() % 20000));
      // The draw is unsigned, so it becomes an int before the subtraction; otherwise small draws
      // would wrap to huge numbers. A draw of 250,000 gives -7500.00, and the range is -10000.00
      // to 9999.99.
      insert.addParameter(double(int(more() % 2000000) - 1000000) / 100.0);
      insert.addParameter(double(more() % 500000) / 100.0);
      insert.addParameter(more() % 2 == 0);
      insert.execute();
    }
    guard.commit();
    path = p;
  }
  return path;
}

// The two keys of a case, each asked once descending and once ascending with
// the other key the other way, as clicks on a title do.
struct SortCase {
  const char* name;
  const char* first;
  const char* second;
};

// For DT2 and T1, descending gives "DT2 DESC, T1" and ascending gives "DT2, T1 DESC".
QString sortText(const SortCase& k, bool descending) {
  return QStringLiteral("%1%2, %3%4")
      .arg(QString::fromLatin1(k.first), descending ? QStringLiteral(" DESC") : QString(),
           QString::fromLatin1(k.second), descending ? QString() : QStringLiteral(" DESC"));
}

// The rows are loaded before the loop, so the timing covers the sort alone. The direction flips in
// each iteration, so no request repeats the order already in place, and six iterations make three
// sorts each way.
void sortTwoKeys(benchmark::State& state, const SortCase& k, int rows) {
  Connection c;
  c.open(connectionString(sortArchive(rows)));
  Query q(&c);
  q.setSql(QStringLiteral("SELECT * FROM Ordina"));
  q.open();
  bool descending = true;
  for (auto _ : state) {
    q.setSort(sortText(k, descending));
    descending = !descending;
    benchmark::DoNotOptimize(q.recNo());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// The floor of a two-key sort: the keys alone, read before the timing in the
// form their order needs (a date's milliseconds, a number, a yes/no, a text
// folded as the archive compares it, in UTF-8), packed beside the row's
// index, and stable-sorted from the order they were read in.
template <class K>
K floorKey(const Field& f);
// The general template has no body: a key type other than the four specialised here compiles but
// fails to link.
template <>
qint64 floorKey<qint64>(const Field& f) { return f.asDateTime().toMSecsSinceEpoch(); }
template <>
double floorKey<double>(const Field& f) { return f.asFloat(); }
template <>
bool floorKey<bool>(const Field& f) { return f.asBoolean(); }
// UTF-8 keeps the order of code points when compared byte by byte, so comparing these strings
// orders them as the folded code points would be.
template <>
std::string floorKey<std::string>(const Field& f) {
  return QString::fromStdU32String(collation::folded(f.asString())).toStdString();
}

template <class K1, class K2>
void sortTwoKeysFloor(benchmark::State& state, const SortCase& k, int rows) {
  Connection c;
  c.open(connectionString(sortArchive(rows)));
  Query q(&c);
  q.setSql(QStringLiteral("SELECT %1, %2 FROM Ordina").arg(QString::fromLatin1(k.first), QString::fromLatin1(k.second)));
  q.open();
  struct Keys {
    K1 first;
    K2 second;
    int index;
  };
  std::vector<Keys> read;
  // The keys are read once and this vector stays in reading order as the source for the loop
  // below.
  for (q.first(); !q.eof(); q.next())
    read.push_back({floorKey<K1>(q.field(0)), floorKey<K2>(q.field(1)), int(read.size())});
  std::vector<Keys> keys;
  bool descending = true;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration sorts a new copy in reading order, made off the clock. Sorting the previous
    // result again would measure a different job, on data already ordered.
    keys = read;
    state.ResumeTiming();
    // The second key runs against the first: descending, (5, a) comes before (3, b) and also
    // before (5, b). Rows equal in both keys compare false either way, as a strict ordering
    // requires, and the stable sort leaves them in reading order.
    std::stable_sort(keys.begin(), keys.end(), [descending](const Keys& a, const Keys& b) {
      if (a.first != b.first) return descending ? b.first < a.first : a.first < b.first;
      return descending ? a.second < b.second : b.second < a.second;
    });
    descending = !descending;
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// The key types must suit the columns named in the case, since the floor reads its fields through
// them. The names come out as BM_SortTwoKeys/DateText/100000, which lets a filter pick a single
// pair or size.
template <class K1, class K2>
void registerSort(const SortCase& k) {
  for (const int rows : {100000, 400000}) {
    const std::string suffix = std::string("/") + k.name + "/" + std::to_string(rows);
    // The case and the size are captured by value: the benchmark runs from main, long after this
    // call and the temporary that k refers to are gone.
    benchmark::RegisterBenchmark(("BM_SortTwoKeys" + suffix).c_str(),
                                 [k, rows](benchmark::State& s) { sortTwoKeys(s, k, rows); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6);
    benchmark::RegisterBenchmark(("BM_SortTwoKeysFloor" + suffix).c_str(),
                                 [k, rows](benchmark::State& s) { sortTwoKeysFloor<K1, K2>(s, k, rows); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(6);
  }
}

// The initialiser exists for its side effect, registering the cases before main starts; the value
// itself is not read.
[[maybe_unused]] const bool sortsRegistered = [] {
  registerSort<qint64, std::string>({"DateText", "DT2", "T1"});
  registerSort<std::string, std::string>({"TwoTexts", "T2", "T1"});
  registerSort<std::string, qint64>({"TextDate", "T1", "DT1"});
  registerSort<double, std::string>({"NumberText", "N1", "T2"});
  registerSort<double, std::string>({"CurrencyText", "C1", "T2"});
  registerSort<bool, qint64>({"YesNoDate", "B1", "DT1"});
  return true;
}();
// The same load with freed memory kept in the heap: on a machine where the
// first touch of fresh pages is costly this separates that cost from the
// layer's own work.
void BM_QueryOpenWarmHeap(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // Free memory at the top of the heap goes back to the system only past 1 GiB. These settings
  // belong to the process, not to this case, so cases that run later have them as well.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  Connection& c = bigConnection();
  {
    // This query is opened and destroyed before the timing, so its freed memory is there for the
    // timed ones to reuse.
    Query warm(&c);
    warm.setSql(QStringLiteral("SELECT * FROM Grande"));
    warm.open();
  }
  for (auto _ : state) {
    Query q(&c);
    q.setSql(QStringLiteral("SELECT * FROM Grande"));
    q.open();
    benchmark::DoNotOptimize(q.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryOpenWarmHeap)->Unit(benchmark::kMillisecond)->Iterations(5);

// A total of products and quotients over every row (a report's sum of
// amounts): the layer computes each as Jet does, beside SQLite's own
// arithmetic on the same rows.
constexpr const char* kSumOfProducts = "SELECT Sum(R0 * R1 / (I0 + 1)) AS Totale FROM Grande";

void BM_BareSumOfProducts(benchmark::State& state) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(bigArchive().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  for (auto _ : state) {
    sqlite3_stmt* s = nullptr;
    // I0 runs from 0 to 999, so the divisor runs from 1 to 1000 and is never zero.
    check(sqlite3_prepare_v2(db, "SELECT Sum(R0 * R1 / (I0 + 1.0)) FROM Grande", -1, &s, nullptr), db);
    // A sum without GROUP BY gives exactly one row, so a single step is enough, and check accepts
    // its ROW result.
    check(sqlite3_step(s), db);
    benchmark::DoNotOptimize(sqlite3_column_double(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareSumOfProducts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QuerySumOfProducts(benchmark::State& state) {
  Connection& c = bigConnection();
  for (auto _ : state) {
    Query q(&c);
    q.setSql(QString::fromLatin1(kSumOfProducts));
    q.open();
    // The total is read inside the timing, as the bare case reads its column.
    benchmark::DoNotOptimize(q.fieldByName(QStringLiteral("Totale")).asFloat());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QuerySumOfProducts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
