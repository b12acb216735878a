#pragma once

#include <functional>
#include <memory>

namespace testsupport {

// Runs `cleanUp` when the benchmarks have run and the forms are closed, before
// the application ends; the last registered runs first.
void AtBenchmarkEnd(std::function<void()> cleanUp);

// Runs what AtBenchmarkEnd registered, the last first; the shared benchmark
// main calls it.
void RunBenchmarkCleanUps();

// The set-up of type T (a filled archive, an open window) that a benchmark
// program builds on first use and keeps across its benchmarks; it is
// destroyed at the end of the benchmarks, before the application, so that its
// archive connections and widgets never outlive it.
template <class T>
T& BenchmarkSetup() {
  static std::unique_ptr<T> made;
  if (!made) {
    made = std::make_unique<T>();
    AtBenchmarkEnd([] { made.reset(); });
  }
  return *made;
}

}  // namespace testsupport
