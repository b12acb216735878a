// The export "Spedizioni con il cliente" of a new archive, every field and no
// filter, over 200,000 and 400,000 shipments, as "Esporta" writes it: the
// saved query read forward-only on the read-only connection and each row
// written to the ";" file in Windows-1252 as it is read. Beside it the twin:
// the same rows read with the engine itself and written with stdio. The
// counter "held_MB" is the most resident memory the export added while it
// ran: flat as the rows double.
#include "exporttool/ExportData.h"
#include "exporttool/ExportDefinitions.h"
#include "exporttool/ExportWriter.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The resident memory of the process now, in bytes.
qint64 residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return qint64(resident) * sysconf(_SC_PAGESIZE);
}

template <int Shipments>
struct Archive {
  testsupport::TempArchive archive;
  testsupport::TempDir output;
  QString savedQuery;

  Archive() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard transaction(c);
    for (int k = 0; k < 2000; ++k)
      archive::Execute(c, u"INSERT INTO Clienti (Codice, NominativoVisualizzato) VALUES (?, ?)"_s,
                       {u"C%1"_s.arg(k, 5, 10, QChar(u'0')), u"Cliente \"%1\" S.r.l."_s.arg(k)});
    archive::Command insert(c);
    insert.setCommandText(
        u"INSERT INTO Spedizioni (Codice, Data_Bolla_Fattura, Cliente_id, Numero_Bolla_Fattura, MittenteNominativo, "
        u"DestinatarioNominativo, DestinatarioIndirizzo, DestinatarioCap, DestinatarioComune, DestinatarioProvincia, "
        u"Colli, Bancali, Peso, Volume, TipoConsegna, ImportoContrassegno, ImportoCompetenze, StatoConsegna, "
        u"DataConsegna, Fatturato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    const QDateTime first(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < Shipments; ++i) {
      insert.clearParameters();
      for (const QVariant& v : QVariantList{
               u"SP%1"_s.arg(i, 7, 10, QChar(u'0')), first.addSecs(qint64(i) * 97), i % 2000 + 1, i,
               u"Mittente %1"_s.arg(i % 300), u"Caffè \"Rossi\" %1"_s.arg(i % 977), u"Via Roma %1"_s.arg(i % 200),
               u"20100"_s, u"Sant'Angelo"_s, u"MI"_s, i % 9 + 1, i % 3, (i % 400) / 4.0, (i % 50) / 10.0,
               u"Normale"_s, i % 3 == 0 ? QVariant(15.5) : QVariant(), 12.75, u"Consegnata"_s,
               first.addSecs(qint64(i) * 97 + 86400), i % 2 == 0})
        insert.addParameter(v);
      insert.execute();
    }
    transaction.commit();
    savedQuery = testsupport::StoredValue(c, u"select Query from QueryCreazioneStampe where Descrizione = "
                                             u"'Spedizioni con il cliente'"_s)
                     .toString();
  }
  ~Archive() { exporttool::form_DB().close(); }
};

template <int Shipments>
void BM_ExportStreamed(benchmark::State& state) {
  auto& s = testsupport::BenchmarkSetup<Archive<Shipments>>();
  exporttool::form_DB().connect(s.archive.connectionString());
  const QString path = s.output.file(u"Esportazione.csv"_s);
  qint64 held = 0;
  for (auto _ : state) {
    const qint64 before = residentBytes();
    const auto rows = exporttool::form_DB().readerOnSavedQuery(u"Select *"_s, s.savedQuery);
    const QStringList names = rows->fieldNames();
    const auto written = exporttool::WriteExportFile(*rows, names, path, [&](qint64) {
      held = std::max(held, residentBytes() - before);
      return true;
    });
    if (written != Shipments) state.SkipWithError("rows missing");
  }
  state.counters["rows"] = Shipments;
  state.counters["held_MB"] = double(held) / (1024 * 1024);
}
BENCHMARK(BM_ExportStreamed<200'000>)->Name("BM_ExportStreamed/200000")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportStreamed<400'000>)->Name("BM_ExportStreamed/400000")->Unit(benchmark::kMillisecond)->Iterations(3);

// The twin: the same statement's rows through the engine alone, each value
// printed with stdio (texts quoted, numbers as they come).
template <int Shipments>
void BM_ExportTwinWithStdio(benchmark::State& state) {
  auto& s = testsupport::BenchmarkSetup<Archive<Shipments>>();
  const QByteArray path = s.output.file(u"Gemello.csv"_s).toLocal8Bit();
  sqlite3* db = s.archive.openBare();
  const QByteArray sql = ("SELECT * FROM (" + s.savedQuery + ")").toUtf8();
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    FILE* out = std::fopen(path.constData(), "wb");
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) std::fprintf(out, "%s;", sqlite3_column_name(stmt, i));
    std::fputc('\n', out);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
          std::fprintf(out, "\"%s\";", reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        else if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
          std::fputc(';', out);
        else
          std::fprintf(out, "%.15g;", sqlite3_column_double(stmt, i));
      }
      std::fputc('\n', out);
    }
    std::fclose(out);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  state.counters["rows"] = Shipments;
}
BENCHMARK(BM_ExportTwinWithStdio<200'000>)->Name("BM_ExportTwinWithStdio/200000")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportTwinWithStdio<400'000>)->Name("BM_ExportTwinWithStdio/400000")->Unit(benchmark::kMillisecond)->Iterations(3);

// A saved definition's "Campi" of 40,000 and 200,000 positions read back,
// as "Cerca" reads it: in one pass, the time in proportion to the positions.
void BM_TickedPositions(benchmark::State& state) {
  QList<int> positions;
  for (int i = 0; i < state.range(0); ++i) positions << i;
  const QString text = exporttool::TickedPositionsText(positions);
  for (auto _ : state) benchmark::DoNotOptimize(exporttool::TickedPositions(text).size());
  state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_TickedPositions)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
