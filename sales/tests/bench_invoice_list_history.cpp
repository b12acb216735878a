// "Fatture clienti" opened as the main window's button opens it after a
// start (its first open, the window made then, and a later one), on the archive of a busy office at ten years and at twenty
// (testsupport::OfficeHistory): the invoices of this year (the list's own
// statement, the others historic) read, the window shown and painted, its
// lookup boxes laid out, and the longest its thread was then held; beside the bare read of the list's statement.
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "masterdata/ConnectionRefresh.h"
#include "sales/InvoiceList.h"
#include "testsupport/benchmark/WindowOpenHistory.h"

#include <benchmark/benchmark.h>

namespace {

void BM_InvoiceListOpened(benchmark::State& state) {
  testsupport::OfficeHistory& office = testsupport::UseOffice(int(state.range(0)));
  const auto afterStart = [&] {
    testsupport::AfterAStart(state.range(1) != 0, office, [] { shell::RefreshConnection(*form_DB, core::ComputerName); });
  };
  const auto open = [] { return testsupport::HeldUntilModalMs(sales::ShowInvoiceList); };
  testsupport::OpenBesideBareRead(state, office.path(), afterStart, open,
                                  Tform_DB::DefaultSql(QStringLiteral("Table3")).join(u'\n'));
  sales::frmGrigliaFatture->hide();
}
BENCHMARK(BM_InvoiceListOpened)->Apply(testsupport::OpenAtTenAndTwentyYears);

}  // namespace
