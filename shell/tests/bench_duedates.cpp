// The due dates over 50,000 instalments of 10,000 documents: the start-up
// reminder's four queries filling its grids, and the payment schedule
// opened on the customers' unpaid instalments and shown.
#include "accounting/PaymentSchedule.h"
#include "accounting/PaymentScheduleList.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shell/DueDateReminder.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Builds a large temporary archive and measures two readers of it with Google Benchmark. The
// Schedule constructor generates the rows through the archive's own connection, then opens the
// application's shared connection on the same archive. Both benchmarks call setup() ahead of their
// loops, so this work stays out of the measured time. They then act on the global forms and
// queries, which therefore need that shared connection to be open.
constexpr int kInstalments = 50000;
constexpr int kDocuments = 10000;
// Fixed, so the reminder gets the same date on whatever day the benchmark runs; about half of the
// generated due dates fall before it.
const QDate kToday(2026, 6, 30);

struct Schedule {
  testsupport::TempArchive archive;

  Schedule() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard work(c);
    for (int i = 1; i <= 500; ++i)
      c.execute(QStringLiteral("INSERT INTO Clienti (Id, NominativoVisualizzato, Annullato) VALUES (%1, 'Cliente %1', false)").arg(i));
    for (int i = 1; i <= 100; ++i)
      c.execute(QStringLiteral("INSERT INTO Fornitor (Id, Fornitore, Annullato) VALUES (%1, 'Fornitore %1', false)").arg(i));
    for (int d = 1; d <= kDocuments; ++d)
      c.execute(QStringLiteral("INSERT INTO fattura (ID, Data, Num, Carico, FattNota, Cliente_ID, Fornitore_ID) VALUES "
                               "(%1, #%2/%3/2026#, %1, %4, false, %5, %6)")
                    .arg(d)
                    .arg(d % 12 + 1)
                    .arg(d % 28 + 1)
                    .arg(d % 5 == 0 ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(d % 500 + 1)
                    .arg(d % 100 + 1));
    for (int i = 0; i < kInstalments; ++i) {
      // Five consecutive instalments share a document, so kInstalments must not exceed five times
      // kDocuments or the last ones would name documents never inserted. For i = 20 this gives
      // document 5, instalment 1, due 21 September, amount 120, unpaid, supplier 6.
      const int document = i / 5 + 1;
      // Must match the Carico rule of the documents above, and the party ids below repeat their
      // formulas too. Of the 40,000 customer instalments, 26,667 are unpaid.
      const bool supplier = document % 5 == 0;
      const bool paid = i % 3 == 0;
      c.execute(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, Pagato, "
                               "DataPagamento, Operazione, Tipo, Cliente_id, Fornitore_id, ModPagamento_Id, Banca_ID) "
                               "VALUES (%1, %2, #%3/%4/2026#, %5, %6, %7, 'Rata %2 documento %1', '%8', %9, %10, 1, 1)")
                    .arg(document)
                    .arg(i % 5 + 1)
                    .arg(i % 12 + 1)
                    .arg(i % 28 + 1)
                    .arg(100 + i % 900)
                    .arg(paid ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(paid ? QStringLiteral("#7/1/2026#") : QStringLiteral("null"))
                    .arg(supplier ? QStringLiteral("C") : QStringLiteral("F"))
                    .arg(supplier ? QStringLiteral("null") : QString::number(document % 500 + 1))
                    .arg(supplier ? QString::number(document % 100 + 1) : QStringLiteral("null")));
    }
    // The rows are committed before the shared connection opens, since it is a second connection
    // and should find them complete.
    work.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->TableGriglie, form_DB->TableOpzioni}) q->open();
    frmScadenziario->resize(1280, 800);
  }
};

Schedule& setup() { return testsupport::BenchmarkSetup<Schedule>(); }

void BM_ReminderQueries(benchmark::State& state) {
  setup();
  for (auto _ : state)
    benchmark::DoNotOptimize(shell::FillDueDateReminder(*form_DB->Connessione, kToday, *shell::frmPromemoriaScadenze));
  // Counts StringGrid1 alone, less two of its rows: a grid of 40 rows reports 38.
  state.counters["listed"] = shell::frmPromemoriaScadenze->StringGrid1->rowCount() - 2;
}
BENCHMARK(BM_ReminderQueries)->Unit(benchmark::kMillisecond);

void BM_ScheduleListShown(benchmark::State& state) {
  setup();
  archive::Query& list = *form_DB->TableCercaFattureScadenze;
  for (auto _ : state) {
    list.close();
    list.setSql(accounting::ScheduleViewSql(accounting::ScheduleView::CustomerDueDates));
    list.open();
    frmScadenziario->BitBtn3Click();
    frmScadenziario->showModeless();
    // Handles the events pending after the form is shown, such as painting, so that their cost
    // counts in the iteration.
    QApplication::processEvents();
  }
  state.counters["rows"] = list.recordCount();
}
BENCHMARK(BM_ScheduleListShown)->Unit(benchmark::kMillisecond);

}  // namespace
