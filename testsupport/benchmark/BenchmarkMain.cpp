// The main() of every benchmark program: a headless application unless the
// environment names a platform, the benchmarks the command line selects, then
// the forms and the benchmarks' own set-up closed before the application ends.
#include "platform/forms/Form.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::destroyAllForms();
  testsupport::RunBenchmarkCleanUps();
  return 0;
}
