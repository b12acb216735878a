#pragma once
// A list at typing speed: one keystroke per iteration in one of its filter
// boxes, to the list filtered and its grid painted.

#include "platform/archive/Archive.h"

#include <QLineEdit>
#include <QPixmap>
#include <QString>
#include <benchmark/benchmark.h>
#include <span>

namespace testsupport {

// The text of a filter box (its object name) after a keystroke.
struct Keystroke {
  const char* box;
  const char* text;
};

// Types the keystrokes in turn, one per iteration, into the list's boxes and
// paints its grid (`DBGrid1`); `query` is the list's dataset. Reports the
// archive's `rows` and the rows shown per keystroke.
template <typename List>
void TypeFilterKeystrokes(benchmark::State& state, List& list, archive::Query& query,
                          std::span<const Keystroke> keystrokes, int rows) {
  std::size_t k = 0;
  qint64 shown = 0;
  for (auto _ : state) {
    const Keystroke& key = keystrokes[k++ % keystrokes.size()];
    list.template findChild<QLineEdit*>(QString::fromLatin1(key.box))->setText(QString::fromLatin1(key.text));
    QPixmap grid = list.DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    shown += query.recordCount();
  }
  state.counters["rows"] = rows;
  state.counters["shown_per_key"] = double(shown) / double(state.iterations());
}

}  // namespace testsupport
