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

// Runs `twin` once to record it, then in each iteration `before` (untimed),
// `work` timed as the iteration's time, `before` again and the replay on
// `bare`. Counters: the replay's time (replay_ms) and the work's time over it
// (ratio). With `twin` another piece of work than `work` (a job beside the
// bare read of the whole result it shows).
inline void RunBesideBareTwinOf(benchmark::State& state, archive::Connection& c, sqlite3* bare,
                                const std::function<void()>& before, const std::function<void()>& work,
                                const std::function<void()>& twin) {
  before();
  const BareReplay replay = BareReplay::record(c, twin);
  double project = 0, seconds = 0;
  for (auto _ : state) {
    before();
    QElapsedTimer clock;
    clock.start();
    work();
    const double taken = double(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(taken);
    project += taken;
    before();
    seconds += replay.run(bare);
  }
  state.counters["replay_ms"] = seconds * 1000 / double(state.iterations());
  state.counters["ratio"] = project / seconds;
}

// The same with `work` its own twin: the statements it ran, replayed.
inline void RunBesideBareTwin(benchmark::State& state, archive::Connection& c, sqlite3* bare,
                              const std::function<void()>& before, const std::function<void()>& work) {
  RunBesideBareTwinOf(state, c, bare, before, work, work);
}

}  // namespace testsupport
