/*
 * Keeps one process-wide stack of clean-up functions, filled while the benchmarks run and emptied
 * from the top at the end.
 */
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <utility>
#include <vector>

namespace testsupport {
namespace {

std::vector<std::function<void()>>& cleanUps() {
  static std::vector<std::function<void()>> registered;
  return registered;
}

}  // namespace

void AtBenchmarkEnd(std::function<void()> cleanUp) { cleanUps().push_back(std::move(cleanUp)); }

void RunBenchmarkCleanUps() {
  auto& registered = cleanUps();
  while (!registered.empty()) {
    // Taken off the stack before it runs, so a clean-up may register another, which then runs
    // next.
    const std::function<void()> cleanUp = std::move(registered.back());
    registered.pop_back();
    cleanUp();
  }
}

}  // namespace testsupport
