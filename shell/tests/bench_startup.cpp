// The start-up a user waits for on the archive of a busy office at five
// years and at ten (testsupport::OfficeHistory: 400,000 and 800,000
// shipments, one billed line each, the same last five years): the windows
// the program creates, the main window shown, its first activation (the
// archive located and connected, the work rows, the yearly roll-over, the
// shared queries, the company header, the layouts, the start tab) through
// to the first idle moment of the message loop, offscreen. What it costs
// must follow what it shows: the same on both archives.
//
// Three cases: a later start, when the roll-over finds nothing to change;
// the first start in a new year, when the year just ended becomes historic;
// and the first roll-over of an archive that never had one, when every past
// year does (the flags are put back before each run, outside the timing).
//
// Beside each run, in the same iteration, the baseline: the bare replay of
// the statements that start-up runs, as the engine reported them in one
// traced run (the connection's statement observer), each prepared, stepped
// through the rows it gave reading every column (to its end, or as far as
// the start-up read it), and finalized, straight on SQLite over a copy of
// the same archive in the same state, opening included.
// Counters: the replay's time (replay_ms), the start-up's time over it
// (ratio) and the slowest run (slowest_ms).

#include "core/DataModule.h"
#include "core/Deployment.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Form.h"
#include "shell/AboutBox.h"
#include "shell/MainWindow.h"
#include "shell/StartupSequence.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QAbstractEventDispatcher>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Which start: a later one, when the roll-over finds nothing to change; the
// first of a new year, when the year just ended becomes historic (the years
// before it were made historic by the roll-overs of their own new years);
// the first start on an archive that no roll-over ever ran on, when every
// past year becomes historic at once.
enum class Start { Later, FirstOfYear, FirstEver };

// Puts back the flags that the roll-over and the re-marking of the
// instalments set, so that the next start is again one of this kind.
void putFlagsBack(sqlite3* db, Start start) {
  if (start == Start::Later) return;
  const QByteArray from =
      start == Start::FirstEver ? QByteArray("''")
                                : "'" + QByteArray::number(QDate::currentDate().year() - 1) + "-01-01 00:00:00'";
  const QByteArray statements[] = {
      "UPDATE Spedizioni SET Storico = 0 WHERE Data_Bolla_Fattura >= " + from,
      "UPDATE Borderau SET Storico = 0 WHERE Data >= " + from,
      "UPDATE fattura SET Storico = 0 WHERE (Carico = 0 AND Data >= " + from + ") OR (Carico <> 0 AND DataRegistrazione >= " +
          from + ")",
      "UPDATE FatturaScadenze SET Pagato = 0",
  };
  for (const QByteArray& statement : statements)
    if (sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("flags: ") + sqlite3_errmsg(db));
}

// The statements of one start-up replayed straight on SQLite, opening and
// closing the archive included.
class BareReplay {
 public:
  BareReplay(QString archivePath, std::vector<archive::StatementRun> runs)
      : path_(std::move(archivePath)), replay_(std::move(runs)) {}

  void putFlagsBack(Start start) const {
    sqlite3* db = testsupport::OpenBareArchive(path_);
    ::putFlagsBack(db, start);
    sqlite3_close(db);
  }

  // One replay; its seconds. Throws at a statement that fails.
  double run() const {
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = testsupport::OpenBareArchive(path_);
    try {
      replay_.run(db);
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
    sqlite3_close(db);
    return double(clock.nsecsElapsed()) / 1e9;
  }

  std::size_t size() const { return replay_.size(); }

 private:
  QString path_;
  testsupport::BareReplay replay_;
};

// The busy office's archive in a programs' folder of its own, with
// "percorso.txt" naming it and the help pages' folder, as an installation
// has them.
struct BusyOffice {
  testsupport::OfficeHistory archive;
  QString replayCopy;

  explicit BusyOffice(int years) : archive(years) {
    const QString folder = archive.folder() + u'/';
    core::SetProgramsFolder(folder);
    core::WriteArchiveLocation(archive.path(), folder);
    QDir(folder).mkpath(QStringLiteral("Velmora.chm"));
    QDir(folder).mkpath(QStringLiteral("copia"));
    replayCopy = folder + QStringLiteral("copia/archivio.mdb");
  }

  ~BusyOffice() { core::SetProgramsFolder(QString()); }

  void putFlagsBack(Start start) {
    sqlite3* db = testsupport::OpenBareArchive(archive.path());
    ::putFlagsBack(db, start);
    sqlite3_close(db);
  }

  // What the program does from its windows' creation to the first idle
  // moment after the main window showed; its seconds. With `trace`, the
  // statements it ran.
  double start(std::vector<archive::StatementRun>* trace = nullptr) {
    // Each start begins as a program does: no window yet.
    forms::destroyAllForms();
    shell::StartupDone = false;
    QElapsedTimer clock;
    clock.start();
    Form1.get();
    form_DB.get();
    if (trace != nullptr)
      form_DB->Connessione->setStatementObserver(
          [trace](const archive::StatementRun& run) { trace->push_back(run); });
    frmRealizzazione.get();
    Form1->show();
    QEventLoop idle;
    const QMetaObject::Connection quit =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &idle,
                         &QEventLoop::quit);
    idle.exec();
    QObject::disconnect(quit);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (trace != nullptr) form_DB->Connessione->setStatementObserver({});
    if (!shell::StartupDone) throw std::runtime_error("the start-up did not end");
    Form1->hide();
    return seconds;
  }

  // The replay of one traced start of this kind, on a copy of the archive
  // in the state that start found.
  BareReplay traced(Start kind) {
    start();  // the steady state of a later start
    putFlagsBack(kind);
    QFile::remove(replayCopy);
    if (!QFile::copy(archive.path(), replayCopy)) throw std::runtime_error("cannot copy the archive");
    std::vector<archive::StatementRun> runs;
    start(&runs);
    return BareReplay(replayCopy, std::move(runs));
  }
};

template <int Years>
struct Office : BusyOffice {
  Office() : BusyOffice(Years) {}
};

// The office of as many years as the benchmark's argument, its programs'
// folder the program's.
BusyOffice& office(benchmark::State& state) {
  BusyOffice& chosen = state.range(0) == 5 ? static_cast<BusyOffice&>(testsupport::BenchmarkSetup<Office<5>>())
                                           : testsupport::BenchmarkSetup<Office<10>>();
  core::SetProgramsFolder(chosen.archive.folder() + u'/');
  return chosen;
}

void runStartup(benchmark::State& state, Start kind) {
  BusyOffice& office = ::office(state);
  const BareReplay replay = office.traced(kind);
  double project = 0;
  double bare = 0;
  double slowest = 0;
  for (auto _ : state) {
    office.putFlagsBack(kind);
    replay.putFlagsBack(kind);
    const double seconds = office.start();
    state.SetIterationTime(seconds);
    project += seconds;
    slowest = std::max(slowest, seconds);
    bare += replay.run();
  }
  state.counters["slowest_ms"] = slowest * 1000;
  state.counters["replay_ms"] = bare * 1000 / double(state.iterations());
  state.counters["ratio"] = project / bare;
  state.counters["statements"] = double(replay.size());
}

void BM_StartupLaterStart(benchmark::State& state) { runStartup(state, Start::Later); }
void BM_StartupFirstInNewYear(benchmark::State& state) { runStartup(state, Start::FirstOfYear); }
void BM_StartupFirstRolloverOfAllYears(benchmark::State& state) { runStartup(state, Start::FirstEver); }

// The argument: the years of history.
BENCHMARK(BM_StartupLaterStart)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_StartupFirstInNewYear)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_StartupFirstRolloverOfAllYears)
    ->Arg(5)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
