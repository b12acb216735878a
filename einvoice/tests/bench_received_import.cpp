// The received-invoice import: a file of 2,000 lines into a fresh archive,
// and the refusal of the hostile files (time, and the process's peak
// memory as a counter).
#include "einvoice/ReceivedFile.h"
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace receivedtest;

namespace {

// On Linux ru_maxrss is counted in kilobytes, so 1024.0 turns it into megabytes. It is the
// high-water mark of the whole process and never falls: a benchmark that runs second in the same
// process reports at least the peak of the first.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_ImportTwoThousandLines(benchmark::State& state) {
  InvoiceFile file;
  file.bodies[0].lines.clear();
  for (int i = 1; i <= 2000; ++i)
    file.bodies[0].lines += Line(i, QStringLiteral("%1.50").arg(i % 97), i % 3 ? QStringLiteral("22.00") : QStringLiteral("10.00"));
  const QByteArray bytes = XmlOf(file);
  for (auto _ : state) {
    // Building the fixture and writing the file stay outside the clock; only importFile is
    // measured.
    state.PauseTiming();
    auto t = std::make_unique<ImportTest>();
    const QString path = t->files.write(QStringLiteral("grande.xml"), bytes);
    state.ResumeTiming();
    const einvoice::ImportOutcome out = t->importFile(path);
    benchmark::DoNotOptimize(out.documents.size());
    state.PauseTiming();
    if (out.documents.empty() || out.documents[0].rowsWritten != 2000) state.SkipWithError("import failed");
    // The fixture is destroyed while the clock is still paused, so its teardown does not count.
    t.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ImportTwoThousandLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefuseHostileFiles(benchmark::State& state) {
  const QString data = testsupport::sharedDataDir();
  if (data.isEmpty()) {
    state.SkipWithError("no shared reference data");
    return;
  }
  QDir dir(data + QStringLiteral("/fatturapa/malicious"));
  QStringList paths;
  for (const QString& f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) paths << dir.filePath(f);
  for (auto _ : state) {
    int refused = 0;
    for (const QString& p : paths) refused += einvoice::ReadReceivedFile(p).accepted() ? 0 : 1;
    if (refused != paths.size()) state.SkipWithError("a hostile file was accepted");
    benchmark::DoNotOptimize(refused);
  }
  state.counters["files"] = double(paths.size());
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_RefuseHostileFiles)->Unit(benchmark::kMillisecond);

}  // namespace
