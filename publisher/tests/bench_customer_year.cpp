// Rondavo's first step on the busiest customer's last full year (4,000 of
// its shipments) in the archive of a busy office at five years and at ten
// (testsupport::OfficeHistory): the same year, the same rows on both, so its
// cost must not grow with the older years. Beside each run, in the same
// iteration, its bare twin: the statements it ran, replayed straight on
// SQLite over the same archive (replay_ms, and its time over it: ratio).
#include "publisher/ShipmentFilter.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/BesideBareTwin.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

template <int Years>
struct Office {
  testsupport::OfficeHistory archive{Years};
};

testsupport::OfficeHistory& office(benchmark::State& state) {
  if (state.range(0) == 5) return testsupport::BenchmarkSetup<Office<5>>().archive;
  return testsupport::BenchmarkSetup<Office<10>>().archive;
}

void BM_BusiestCustomersYear(benchmark::State& state) {
  testsupport::OfficeHistory& archive = office(state);
  archive::Connection& c = archive.connection();
  const int year = QDate::currentDate().year() - 1;
  const QString statement = publisher::ShipmentFilterStatement(
      {{}, {}, u"01/01/%1"_s.arg(year), u"31/12/%1"_s.arg(year), testsupport::OfficeHistory::kBusiestCustomer});
  int rows = 0;
  const auto work = [&] {
    archive::Query shipments(&c);
    shipments.setSql(statement);
    shipments.open();
    rows = shipments.recordCount();
  };
  sqlite3* bare = testsupport::OpenBareArchive(archive.path());
  testsupport::RunBesideBareTwin(state, c, bare, [] {}, work);
  sqlite3_close(bare);
  state.counters["rows"] = rows;
}
// The argument: the years of history.
BENCHMARK(BM_BusiestCustomersYear)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

}  // namespace
