// A 5,000-row, 30-column workbook read end to end through the office suite,
// its start included: the goal is under 2 s a file.

#include "platform/workbook/Workbook.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;
constexpr int kRows = 5000;
constexpr int kColumns = 30;

struct BigWorkbook {
  testsupport::TempDir dir;
  QString path = dir.file(u"carico grande.xlsx"_s);
  BigWorkbook() {
    // Texts, amounts with their format, dates and codes, as the partners send them.
    testsupport::WriteWorkbook(path, uR"(
for r in range(%1):
    row = []
    for c in range(%2):
        k = c % 4
        if k == 0: row.append(f'SP{r:06d}-{c}')
        elif k == 1: row.append(r * 1.25 + c)
        elif k == 2: row.append(datetime.date(2024, 1 + c % 12, 1 + r % 28))
        else: row.append(r * 31 + c)
    ws.append(row)
for row in ws.iter_rows():
    for cell in row:
        if isinstance(cell.value, float): cell.number_format = '#,##0.00'
        elif isinstance(cell.value, datetime.date): cell.number_format = 'dd/mm/yyyy'
)"_s.arg(kRows).arg(kColumns));
  }
};

void Workbook5000Rows30Columns(benchmark::State& state) {
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) {
    state.SkipWithError(why.toStdString().c_str());
    return;
  }
  const BigWorkbook& big = testsupport::BenchmarkSetup<BigWorkbook>();
  for (auto _ : state) {
    const workbook::Workbook book(big.path);
    if (book.sheet().rowCount() != kRows || book.cellText(kColumns - 1, kRows - 1).isEmpty())
      state.SkipWithError("the sheet did not read whole");
    benchmark::DoNotOptimize(book.cellText(0, 0));
  }
  state.counters["rows"] = benchmark::Counter(kRows * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["s_per_row"] =
      benchmark::Counter(kRows * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Wall time: the work is done in the suite's process, not in this one.
BENCHMARK(Workbook5000Rows30Columns)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
