#pragma once
// A piece of work timed beside its bare twin in each iteration of a
// benchmark: the statements it ran on the connection, recorded once and
// replayed straight on SQLite (testsupport::BareReplay). For the benchmark
// programs that link velmora_testarchive.

#include "testsupport/archive/ObservedStatements.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace testsupport {

// Runs `work` once to record it, then in each iteration `before` (untimed),
// `work` timed as the iteration's time, `before` again and the replay on
// `bare`. Counters: the replay's time (replay_ms) and the work's time over it
// (ratio).
inline void RunBesideBareTwin(benchmark::State& state, archive::Connection& c, sqlite3* bare,
                              const std::function<void()>& before, const std::function<void()>& work) {
  before();
  const BareReplay replay = BareReplay::record(c, work);
  double project = 0, twin = 0;
  for (auto _ : state) {
    before();
    QElapsedTimer clock;
    clock.start();
    work();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    project += seconds;
    before();
    twin += replay.run(bare);
  }
  state.counters["replay_ms"] = twin * 1000 / double(state.iterations());
  state.counters["ratio"] = project / twin;
}

}  // namespace testsupport
