// The invoice editor opened from the invoice list ("Avanti") on the archive
// of a busy office at five years and at ten (testsupport::OfficeHistory,
// 20,000 customers), as its first open after a start finds it: the
// customers, banks, payment modes and VAT rates just read again, so that
// every lookup box of the editor lays itself out anew. From the click to
// the editor shown, as its modal loop begins; its closing is not timed.
#include "core/DataModule.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/InvoiceList.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The data module on one office at a time.
struct Office {
  testsupport::OfficeHistory archive;
  explicit Office(int years) : archive(years) {
    form_DB->Connessione->open(archive.connectionString());
    for (const Tform_DB::SharedQuery& shared : form_DB->sharedQueries())
      if (shared.group == SharedQueryGroup::WholeTable) shared.query->open();
    sales::frmGrigliaFatture->resize(1280, 800);
    sales::frmGrigliaFatture->showModeless();
  }
  ~Office() {
    sales::frmGrigliaFatture->hide();
    for (const Tform_DB::SharedQuery& shared : form_DB->sharedQueries()) shared.query->close();
    form_DB->Connessione->close();
  }
};

void useOffice(int years) {
  static std::unique_ptr<Office> current;
  if (current && current->archive.years() == years) return;
  if (!current) testsupport::AtBenchmarkEnd([] { current.reset(); });
  current.reset();
  current = std::make_unique<Office>(years);
}

void BM_InvoiceEditorFirstOpen(benchmark::State& state) {
  useOffice(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (archive::Query* q : {form_DB->Table7, form_DB->Table5, form_DB->TableModPaga, form_DB->TableIva}) q->requery();
    form_DB->Table3->last();
    forms::testkit::ModalScript script;
    script.then([&state](forms::Form& editor) {
      state.PauseTiming();
      editor.close();
    });
    state.ResumeTiming();
    sales::frmGrigliaFatture->spdAvantiClick();
    state.ResumeTiming();
  }
}
// The argument: the years of history.
BENCHMARK(BM_InvoiceEditorFirstOpen)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
