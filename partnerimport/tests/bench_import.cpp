// A 20,000-line 570-character file imported end to end (staging, known
// shipments, bordereaux, insertion, totals), into an empty archive and into
// one that already holds a year of the customer's shipments (the time must
// grow with the file, not with the archive: within 1.5 times the empty
// one), against the floor: bare SQLite prepared inserts of the same
// shipments in one transaction.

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
void AddEarlierShipments(archive::Connection& c, int customer, int count) {
  archive::TransactionGuard guard(c);
  archive::Command add(c);
  add.setCommandText(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Storico, appenaImportato, Peso, "
                                    "DestinatarioComune) VALUES (?, ?, False, ?, 42.3, 'Milano')"));
  for (int i = 0; i < count; ++i) {
    add.clearParameters();
    add.addParameter(QString::number(1000000 + i));
    add.addParameter(customer);
    add.addParameter(i >= count - kLines);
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

void BareSqliteInserts20000Rows(benchmark::State& state) {
  const QStringList lines = Lines570(kLines, 500);
  std::vector<StagedRecord> records;
  for (const QString& l : lines) records.push_back(ReadRecord(HalventoLayout(), l, QDate::currentDate()));
  QStringList columns;
  QStringList sources;
  for (const InsertColumn& c : HalventoLayout().insert) {
    const QString value = QString::fromUtf16(c.value);
    if (value.front().isLower() || value.front() == u'\'' || value.front().isDigit() || value.contains(u'.')) continue;
    columns << QString::fromUtf16(c.shipmentColumn);
    sources << value;
  }
  const QByteArray sql = (QStringLiteral("INSERT INTO Spedizioni (") + columns.join(u',') + QStringLiteral(") VALUES (") +
                          QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')')
                             .toUtf8();
  // The same columns in a plain table: the floor the archive layer is
  // measured against.
  const QByteArray create =
      (QStringLiteral("CREATE TABLE Spedizioni (Id INTEGER PRIMARY KEY, ") + columns.join(u',') + u')').toUtf8();
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempDir dir;
    const QByteArray path = dir.file(QStringLiteral("bare.db")).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    for (const StagedRecord& r : records) {
      for (int k = 0; k < sources.size(); ++k) {
        const QByteArray text = r.values.value(sources[k]).toString().toUtf8();
        sqlite3_bind_text(s, k + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}
BENCHMARK(BareSqliteInserts20000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
