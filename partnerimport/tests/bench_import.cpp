// A 20,000-line 570-character file imported end to end (staging, known
// shipments, bordereaux, insertion, totals), into an empty archive and into
// one that already holds a year of the customer's shipments (the time must
// grow with the file, not with the archive: within 1.5 times the empty
// one), and likewise a file of 1,000 lines into an archive without the
// customer's shipments and into one holding 20,000 of them, against the
// floor: bare SQLite prepared inserts of the same shipments, values ready,
// into the same table with its indexes, in one transaction.

#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/Record570.h"
#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace partnerimport;
using namespace partnerimporttest;
constexpr int kLines = 20000;

int PrepareCustomer(archive::Connection& c) {
  c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, Arrotondamento_chili) VALUES ('Halvento', 5)"));
  c.execute(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20100', 'MI', True)"));
  c.execute(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, "
                           "ProvinciaTariffa) VALUES (1, 'MI', '', 0, 100, 8, 10)"));
  return 1;
}

void ImportPipeline20000Lines(benchmark::State& state) {
  const QStringList lines = Lines570(kLines, 500);
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempArchive archive;
    const int customer = PrepareCustomer(archive.connection());
    state.ResumeTiming();
    ImportPipeline run(archive.connection(), HalventoLayout(), {customer, QStringLiteral("Halvento")},
                       QStringLiteral("PC-BENCH"));
    if (run.run(lines).imported != kLines) state.SkipWithError("not every line imported");
  }
}
BENCHMARK(ImportPipeline20000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// A year of the customer's shipments, the last file's still marked as just
// imported, none of them in the file.
void AddEarlierShipments(archive::Connection& c, int customer, int count, int lastFile = kLines) {
  archive::TransactionGuard guard(c);
  archive::Command add(c);
  add.setCommandText(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Storico, appenaImportato, Peso, "
                                    "DestinatarioComune) VALUES (?, ?, False, ?, 42.3, 'Milano')"));
  for (int i = 0; i < count; ++i) {
    add.clearParameters();
    add.addParameter(QString::number(1000000 + i));
    add.addParameter(customer);
    add.addParameter(i >= count - lastFile);
    add.execute();
  }
  guard.commit();
}

void ImportPipeline20000LinesInto200000Shipments(benchmark::State& state) {
  const QStringList lines = Lines570(kLines, 500);
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempArchive archive;
    const int customer = PrepareCustomer(archive.connection());
    AddEarlierShipments(archive.connection(), customer, 200000);
    state.ResumeTiming();
    ImportPipeline run(archive.connection(), HalventoLayout(), {customer, QStringLiteral("Halvento")},
                       QStringLiteral("PC-BENCH"));
    if (run.run(lines).imported != kLines) state.SkipWithError("not every line imported");
  }
}
BENCHMARK(ImportPipeline20000LinesInto200000Shipments)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of 1,000 lines into an empty archive (the argument 0) and into one
// holding 20,000 of the customer's current shipments, the last file's 1,000
// still marked as just imported (20000): each line is looked up by its own
// number, so the time must stay within 1.5 times the empty archive's.
void ImportPipeline1000Lines(benchmark::State& state) {
  constexpr int kFileLines = 1000;
  const QStringList lines = Lines570(kFileLines, 500);
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempArchive archive;
    const int customer = PrepareCustomer(archive.connection());
    if (state.range(0) > 0) AddEarlierShipments(archive.connection(), customer, int(state.range(0)), kFileLines);
    state.ResumeTiming();
    ImportPipeline run(archive.connection(), HalventoLayout(), {customer, QStringLiteral("Halvento")},
                       QStringLiteral("PC-BENCH"));
    if (run.run(lines).imported != kFileLines) state.SkipWithError("not every line imported");
  }
}
BENCHMARK(ImportPipeline1000Lines)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the same shipments' values, converted before the timing, bound
// to one prepared insert into the archive's own Spedizioni with its indexes
// (the archive's text collation registered on the bare handle).
void BareSqliteInserts20000Rows(benchmark::State& state) {
  const QStringList lines = Lines570(kLines, 500);
  QStringList columns;
  QStringList sources;
  for (const InsertColumn& c : HalventoLayout().insert) {
    const QString value = QString::fromUtf16(c.value);
    if (value.front().isLower() || value.front() == u'\'' || value.front().isDigit() || value.contains(u'.')) continue;
    columns << QString::fromUtf16(c.shipmentColumn);
    sources << value;
  }
  std::vector<std::vector<QByteArray>> rows;
  for (const QString& l : lines) {
    const StagedRecord r = ReadRecord(HalventoLayout(), l, QDate::currentDate());
    std::vector<QByteArray>& row = rows.emplace_back();
    for (const QString& source : sources) row.push_back(r.values.value(source).toString().toUtf8());
  }
  const QByteArray sql = (QStringLiteral("INSERT INTO Spedizioni (") + columns.join(u',') + QStringLiteral(") VALUES (") +
                          QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')')
                             .toUtf8();
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempArchive archive;
    PrepareCustomer(archive.connection());
    sqlite3* db = archive.openBare();
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_close(db);
      break;
    }
    for (const std::vector<QByteArray>& row : rows) {
      for (std::size_t k = 0; k < row.size(); ++k)
        sqlite3_bind_text(s, int(k) + 1, row[k].constData(), static_cast<int>(row[k].size()), SQLITE_STATIC);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BareSqliteInserts20000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
