// The cash-book list over a year of 20,000 movements: opening the list on
// its selection, the totals of the rows shown, and a search with two boxes
// filled (kind and operation) with its totals.
#include "accounting/CashBook.h"
#include "accounting/CashBookList.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QLineEdit>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

// Times the cash-book window on a temporary archive that Year fills and then opens through the
// shared form_DB connection. The benchmarks all drive the same Form5 and the same query, so each
// calls BitBtn3Click before it measures or fills the boxes.
constexpr int kMovements = 20000;

struct Year {
  testsupport::TempArchive archive;
  QString sql;

  Year() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard work(c);
    // Every third movement is a "Fattura" with Tipologia_ID 1, 6,667 in all; the others are
    // "Pagamento" with 2 or 3. Even ones bring in 10.25, odd ones pay out 3.5.
    for (int i = 0; i < kMovements; ++i)
      c.execute(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Tipologia_ID, Storico, Tipo) "
                               "VALUES (#%1/%2/2026#, '%3 %4', %5, %6, %7, false, 'A')")
                    .arg(i % 12 + 1)
                    .arg(i % 28 + 1)
                    .arg(i % 3 == 0 ? QStringLiteral("Fattura") : QStringLiteral("Pagamento"))
                    .arg(i)
                    .arg(i % 2 == 0 ? 10.25 : 0)
                    .arg(i % 2 == 1 ? 3.5 : 0)
                    .arg(i % 3 + 1));
    // Must come before the shared connection opens the archive, which would not see uncommitted
    // rows.
    work.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->Table5, form_DB->TableGriglie, form_DB->TableOpzioni}) q->open();
    // Without its TOP 1 the statement selects the whole list. It is kept so that open() can put it
    // back at each pass.
    sql = form_DB->TableCercaPrimaNota->sqlText().replace(QStringLiteral("SELECT TOP 1 "), QStringLiteral("SELECT "));
    open();
    Form5->resize(1280, 800);
    Form5->showModeless();
  }
  void open() {
    archive::Query& list = *form_DB->TableCercaPrimaNota;
    // Closed before its filter and statement are replaced, so that nothing set by an earlier
    // search remains.
    list.close();
    list.setFilter(QString());
    list.setSql(sql);
    list.open();
  }
};

Year& setup() { return testsupport::BenchmarkSetup<Year>(); }

void BM_CashBookOpen(benchmark::State& state) {
  Year& y = setup();
  for (auto _ : state) {
    y.open();
    Form5->BitBtn3Click();
  }
  state.counters["rows"] = form_DB->TableCercaPrimaNota->recordCount();
}
BENCHMARK(BM_CashBookOpen)->Unit(benchmark::kMillisecond);

void BM_CashBookTotals(benchmark::State& state) {
  setup();
  // Outside the loop, so only the totals are timed.
  Form5->BitBtn3Click();
  for (auto _ : state) benchmark::DoNotOptimize(accounting::TotalRows(*form_DB->TableCercaPrimaNota));
}
BENCHMARK(BM_CashBookTotals)->Unit(benchmark::kMillisecond);

void BM_CashBookTwoBoxFilter(benchmark::State& state) {
  setup();
  int shown = 0;
  for (auto _ : state) {
    Form5->BitBtn3Click();
    Form5->flagCassa->setChecked(true);
    Form5->txtOperazione->setText(QStringLiteral("Fatt"));
    Form5->BitBtn2Click();
    shown = form_DB->TableCercaPrimaNota->recordCount();
  }
  state.counters["shown"] = shown;
}
BENCHMARK(BM_CashBookTwoBoxFilter)->Unit(benchmark::kMillisecond);

}  // namespace
