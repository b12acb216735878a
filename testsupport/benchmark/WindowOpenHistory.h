#pragma once
// A window opened as the main window opens it after a start, on the archive
// of a busy office at ten years and at twenty (testsupport::OfficeHistory),
// beside the bare read of the list it shows: the statement of that list
// read whole straight on SQLite on the same file. For the benchmark
// programs that link velmora_testarchive and the window's library.

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/BesideBareTwin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace testsupport {

// The data module's connection on the office of `years` years, one office
// at a time: a new office is made (its copy given to `prepare` first, the
// data module's connection closed meanwhile) when the years change.
inline OfficeHistory& UseOffice(int years, const std::function<void(OfficeHistory&)>& prepare = {}) {
  static std::unique_ptr<OfficeHistory> current;
  if (current && current->years() == years) return *current;
  if (!current) AtBenchmarkEnd([] {
      if (form_DB.created()) form_DB->Connessione->close();
      current.reset();
    });
  form_DB->Connessione->close();
  current.reset();
  current = std::make_unique<OfficeHistory>(years);
  if (prepare) {
    current->connection().close();
    prepare(*current);
    current->connection().open(current->connectionString());
  }
  form_DB->Connessione->open(current->connectionString());
  return *current;
}

// The longest the window's thread went without coming back to its event
// loop over `settle` of its events (what a step left to do afterwards: a
// timer's work, a read at idle), in milliseconds.
inline double LongestBlockMs(std::chrono::milliseconds settle = std::chrono::milliseconds(300)) {
  QEventLoop loop;
  QTimer tick;
  QElapsedTimer clock;
  double longest = 0;
  qint64 last = 0;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, double(now - last) / 1e6);
    last = now;
    if (now >= std::chrono::nanoseconds(settle).count()) loop.quit();
  });
  clock.start();
  tick.start();
  loop.exec();
  return longest;
}

// The program as a start leaves it on `office`, before the refresh of the
// shared lists that the caller runs next: every window and the data module
// made anew on their first use, the data module's connection open.
inline void AsAtAStart(OfficeHistory& office) {
  forms::destroyAllForms();
  form_DB->Connessione->open(office.connectionString());
}

// One step holding the window, with the events it left processed: its
// milliseconds, or the longest block of the window's thread after it
// (LongestBlockMs) when longer.
inline double HeldMs(const std::function<void()>& step) {
  QElapsedTimer clock;
  clock.start();
  step();
  QApplication::processEvents();
  return std::max(double(clock.nsecsElapsed()) / 1e6, LongestBlockMs());
}

// `step` up to the modal window it opens shown (its modal loop begun, the
// events before it processed), `inside` then run in it: the milliseconds
// the window's thread was held, or the longest block after it (inside the
// modal loop, LongestBlockMs) when longer; the modal window then closed.
inline double HeldUntilModalMs(const std::function<void()>& step,
                               const std::function<double(forms::Form&)>& inside = {}) {
  QElapsedTimer clock;
  double taken = 0;
  forms::testkit::ModalScript script;
  script.then([&](forms::Form& shownModally) {
    QApplication::processEvents();
    taken = double(clock.nsecsElapsed()) / 1e6;
    taken = std::max(taken, LongestBlockMs());
    if (inside) taken = inside(shownModally);
    shownModally.close();
  });
  clock.start();
  step();
  return taken;
}

// `open` (from the click to the window shown and painted, its events
// processed: the milliseconds it held the window's thread, HeldMs or
// HeldUntilModalMs) after `before` (untimed: the window closed and the
// shared lists as a start leaves them), each iteration's time, beside
// `twin` (the bare read of the list the window shows, or the open itself),
// recorded once and replayed straight on SQLite on the archive file
// `path`. Counters: longest_ms (the longest open), replay_ms and ratio (the
// opens' time over the replays').
inline void OpenBesideBareTwin(benchmark::State& state, const QString& path, const std::function<void()>& before,
                               const std::function<double()>& open, const std::function<void()>& twin) {
  before();
  const BareReplay replay = BareReplay::record(*form_DB->Connessione, twin);
  sqlite3* bare = OpenBareArchive(path);
  double held = 0, replayed = 0, longest = 0;
  for (auto _ : state) {
    before();
    const double ms = open();
    state.SetIterationTime(ms / 1000);
    held += ms;
    longest = std::max(longest, ms);
    before();
    replayed += replay.run(bare) * 1000;
  }
  sqlite3_close(bare);
  state.counters["longest_ms"] = longest;
  state.counters["replay_ms"] = replayed / double(state.iterations());
  state.counters["ratio"] = held / replayed;
}

// The same beside the bare read of every row of `statement`; counter rows:
// the statement's.
inline void OpenBesideBareRead(benchmark::State& state, const QString& path, const std::function<void()>& before,
                               const std::function<double()>& open, const QString& statement) {
  OpenBesideBareTwin(state, path, before, open, [&] {
    archive::Query whole(form_DB->Connessione);
    whole.setSql(statement);
    whole.open();
    state.counters["rows"] = whole.recordCount();
  });
}

// The arguments of a window's open: the years of history, ten and twenty;
// and whether it is the window's first open after a start (1: the window
// made in the open, AsAtAStart) or a later one (0).
inline void OpenAtTenAndTwentyYears(benchmark::internal::Benchmark* b) {
  for (int first : {1, 0})
    for (int years : {10, 20}) b->Args({years, first});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

// The shared lists as a start leaves them (`refresh`, the start's refresh of
// the connection), no window shown; for a window's `first` open after a
// start every window and the data module made anew first.
inline void AfterAStart(bool first, OfficeHistory& office, const std::function<void()>& refresh) {
  if (first) {
    AsAtAStart(office);
  } else {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && qobject_cast<forms::Form*>(w) != nullptr) w->hide();
  }
  refresh();
}

}  // namespace testsupport
