// A 20,000-line per-parcel file (5,000 shipments of four labels each)
// imported end to end, the label merge included, against the same 20,000
// lines as one line per shipment of the 570-character layout.

#include "partnerimport/BranchLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/BranchRecords.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>

namespace {

using namespace partnerimport;
using namespace partnerimporttest;
constexpr int kLines = 20000;
// Has to divide kLines evenly, because kLines / kLabels is the exact shipment count the merged run
// must reach.
constexpr int kLabels = 4;

// Integer division gives four consecutive lines one number: i = 0 to 3 yield R000000, i = 19999
// yields R004999. The bordereau changes every 1000 lines, a multiple of four, so no shipment
// straddles two of them; the barcode differs on every line.
QStringList ParcelLines() {
  QStringList lines;
  for (int i = 0; i < kLines; ++i)
    lines << RastevaLine({{u"number"_s, u"R%1"_s.arg(i / kLabels, 6, 10, QChar(u'0'))},
                          {u"bordereau"_s, u"B%1"_s.arg(i / 1000)},
                          {u"barcode"_s, u"BC%1"_s.arg(i)}});
  return lines;
}

// The tariff row and the returned id both assume customer 1, which holds only in an archive with
// no earlier customer.
int PrepareCustomer(archive::Connection& c) {
  c.execute(u"INSERT INTO Clienti (Cliente, Arrotondamento_chili) VALUES ('Rasteva', 5)"_s);
  c.execute(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20100', 'MI', True)"_s);
  c.execute(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa) "
            u"VALUES (1, 'MI', '', 0, 100, 8, 10)"_s);
  return 1;
}

void Run(benchmark::State& state, const ImportLayout& layout, const QStringList& lines, int shipments) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new archive each iteration, so that no run meets shipments stored by the one before; its
    // setup stays off the clock.
    testsupport::TempArchive archive;
    const int customer = PrepareCustomer(archive.connection());
    state.ResumeTiming();
    ImportPipeline run(archive.connection(), layout, {customer, u"Rasteva"_s}, u"PC-BENCH"_s);
    // An import that dropped lines would do less work and look faster, so a wrong count voids the
    // measurement.
    if (run.run(lines).imported != shipments) state.SkipWithError("not every shipment imported");
  }
}

void ParcelFile20000LinesMerged(benchmark::State& state) {
  Run(state, RastevaLayout(), ParcelLines(), kLines / kLabels);
}
BENCHMARK(ParcelFile20000LinesMerged)->Unit(benchmark::kMillisecond)->Iterations(3);

void ShipmentFile20000Lines(benchmark::State& state) { Run(state, HalventoLayout(), Lines570(kLines, 1000), kLines); }
BENCHMARK(ShipmentFile20000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
