// Rondavo's start, from the first step's window shown to the first idle
// moment of the message loop (offscreen): the archive located and
// connected, the refresh with this year's shipments in the grid, the
// layouts and the web settings. On the archive of a busy office of a month,
// of five years and of ten (testsupport::OfficeHistory): this year holds
// 6,660 shipments on the first and 79,920 on the others, and the start shows
// a page of them, so its cost and the rows it keeps must be the same on all
// three. Beside each start, in the same iteration, its bare twin: the
// statements it ran, replayed straight on SQLite over the same archive
// (replay_ms, and its time over it: ratio); rows_read: the shipments read.
#include "core/Deployment.h"
#include "platform/forms/Form.h"
#include "platform/forms/testkit/TestKit.h"
#include "publisher/PublisherWindows.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/BesideBareTwin.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The office's archive in a programs' folder of its own, "percorso.txt"
// naming it.
struct BusyOffice {
  testsupport::OfficeHistory archive;
  BusyOffice(int years, int daysThisYear) : archive(years, daysThisYear) {
    core::WriteArchiveLocation(archive.path(), archive.folder() + u'/');
  }
};

template <int Years, int Days>
struct Office : BusyOffice {
  Office() : BusyOffice(Years, Days) {}
};

// The argument: the months of history.
BusyOffice& office(benchmark::State& state) {
  switch (state.range(0)) {
    case 1: return testsupport::BenchmarkSetup<Office<1, 30>>();
    case 60: return testsupport::BenchmarkSetup<Office<5, testsupport::OfficeHistory::kDaysPerYear>>();
    default: return testsupport::BenchmarkSetup<Office<10, testsupport::OfficeHistory::kDaysPerYear>>();
  }
}

// The program as it starts: no window, the archive closed.
void closeProgram() {
  forms::destroyAllForms();
  publisher::form_DB().close();
}

// The first step shown, up to the first idle moment.
void start() {
  publisher::Form1->showModeless();
  QEventLoop idle;
  const QMetaObject::Connection quit = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &idle, &QEventLoop::quit);
  idle.exec();
  QObject::disconnect(quit);
}

void BM_RondavoStart(benchmark::State& state) {
  BusyOffice& chosen = office(state);
  core::SetProgramsFolder(chosen.archive.folder() + u'/');
  forms::testkit::ScriptedPrompter prompts;  // the web settings a busy office's archive lacks
  archive::Connection& c = publisher::form_DB().Connessione;
  // A first start stores the grid's default layout: the starts timed are
  // later ones.
  start();
  closeProgram();
  sqlite3* bare = testsupport::OpenBareArchive(chosen.archive.path());
  testsupport::RunBesideBareTwin(state, c, bare, closeProgram, start);
  sqlite3_close(bare);
  closeProgram();
  start();
  archive::Query& shipments = publisher::form_DB().TableSpedizioni;
  state.counters["rows_read"] = shipments.rowsRead();
  state.counters["rows"] = shipments.resultCount();
  closeProgram();
  core::SetProgramsFolder({});
}
BENCHMARK(BM_RondavoStart)->Arg(1)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
