// The customer list opened as the main window's "Clienti" opens it after a
// start (its first open, the window made then, and a later one), on the archive of a busy office at ten years and at twenty
// (testsupport::OfficeHistory, 20,000 customers): the customers read, the
// window shown and painted, and the longest its thread was then held; beside the bare read of the list's statement.
#include "contacts/CustomerList.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "masterdata/ConnectionRefresh.h"
#include "testsupport/benchmark/WindowOpenHistory.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CustomerListOpened(benchmark::State& state) {
  testsupport::OfficeHistory& office = testsupport::UseOffice(int(state.range(0)));
  const auto afterStart = [&] {
    testsupport::AfterAStart(state.range(1) != 0, office, [] { shell::RefreshConnection(*form_DB, core::ComputerName); });
  };
  const auto open = [] {
    form_DB->Table7->setFilter(QString());
    return testsupport::HeldUntilModalMs([] { frmClienti->showModal(); });
  };
  testsupport::OpenBesideBareRead(state, office.path(), afterStart, open,
                                  Tform_DB::DefaultSql(QStringLiteral("Table7")).join(u'\n'));
  frmClienti->hide();
}
BENCHMARK(BM_CustomerListOpened)->Apply(testsupport::OpenAtTenAndTwentyYears);

}  // namespace
