// A 50,000-row Dolvera workbook imported end to end (the office suite's
// reading of the sheet, staging, pricing, known shipments, bordereau,
// insertion, totals) beside its floor: the bare conversion of the same file
// to text by the suite, with a fresh private profile as every reading has.
// The goal: the import within twice the bare conversion.

#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "platform/workbook/SuiteRun.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <QDir>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;
constexpr int kRows = 50000;

struct MonthWorkbook {
  testsupport::TempDir dir;
  QString path = dir.file(u"carichi del mese.xlsx"_s);
  MonthWorkbook() {
    // A month of one carrier: numbers, consignees, towns, weights and dates
    // with their formats, as the partner's program writes them.
    testsupport::WriteWorkbook(path, uR"(
ws.append(['', '', 'Spedizione', 'Destinatario', 'Localita', 'Prov', 'CAP', 'Colli', 'Peso', 'Data', 'Contrassegno'])
towns = [('Torino', 'TO', '10100'), ('Rivoli', 'TO', '10098'), ('Milano', 'MI', '20121'), ('Napoli', 'NA', '80100')]
for r in range(%1):
    town, prov, cap = towns[r % 4]
    ws.append([None, None, f'D{r:07d}', f'Cliente {r % 977}', town, prov, cap, 1 + r % 5, 1.5 + (r % 400) * 0.75,
               datetime.date(2025, 3, 1 + r % 28), (r % 3) * 12.5])
for row in ws.iter_rows(min_row=2):
    row[8].number_format = '#,##0.00'
    row[9].number_format = 'dd/mm/yyyy'
    row[10].number_format = '#,##0.00'
)"_s.arg(kRows));
  }
};

bool ToolsThere(benchmark::State& state) {
  const QString why = testsupport::WorkbookToolsMissing();
  if (!why.isEmpty()) state.SkipWithError(why.toStdString().c_str());
  return why.isEmpty();
}

void DolveraWorkbook50000RowsImported(benchmark::State& state) {
  if (!ToolsThere(state)) return;
  const MonthWorkbook& book = testsupport::BenchmarkSetup<MonthWorkbook>();
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempArchive archive;
    archive.connection().execute(u"INSERT INTO Clienti (Cliente, Arrotondamento_chili) VALUES ('Dolvera', 5)"_s);
    for (const char* row : {"'TO', '10100', 0, 100, 4.25, 5.5", "'TO', '', 0, 400, 4, 5", "'ZZ', '', 0, 1000, 6, 7"})
      archive.connection().execute(
          u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa) "_s
          u"VALUES (1, %1)"_s.arg(QLatin1String(row)));
    state.ResumeTiming();
    const workbook::Workbook read(book.path);
    partnerimport::ImportPipeline run(archive.connection(), partnerimport::DolveraLayout(), {1, u"Dolvera"_s},
                                      u"PC-BENCH"_s);
    run.fileName = u"carichi del mese.xlsx"_s;
    if (run.run(read.sheet()).imported != kRows) state.SkipWithError("not every row imported");
  }
}
// Wall time: most of the work is the suite's, in its own processes.
BENCHMARK(DolveraWorkbook50000RowsImported)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void DolveraWorkbook50000RowsBareConversion(benchmark::State& state) {
  if (!ToolsThere(state)) return;
  const MonthWorkbook& book = testsupport::BenchmarkSetup<MonthWorkbook>();
  const QString suite = workbook::FindSuite();
  for (auto _ : state) {
    state.PauseTiming();
    testsupport::TempDir out;
    state.ResumeTiming();
    workbook::SuiteRun profile(suite, out.path());
    QProcess p;
    p.start(suite, {u"-env:UserInstallation="_s + workbook::FileUrl(profile.folder() + u"/profilo"_s), u"--headless"_s,
                    u"--convert-to"_s, u"csv"_s, u"--outdir"_s, out.path(), book.path});
    if (!p.waitForFinished(600000) || QDir(out.path()).entryList({u"*.csv"_s}).isEmpty())
      state.SkipWithError("the suite did not convert the workbook");
  }
}
BENCHMARK(DolveraWorkbook50000RowsBareConversion)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
