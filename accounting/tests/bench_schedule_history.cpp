// The payments of the schedule ("Pagamenti Fornitori", "Pagamenti Clienti")
// in the archive of a busy office at five years and at ten
// (testsupport::OfficeHistory, its sales invoices' instalments the
// customers' and, beside each sales invoice, a purchase invoice of one of
// 500 suppliers with two instalments, every instalment of the past years
// paid: about 11,500 paid instalments of the suppliers and 5,500 of the
// customers a year), so that what the window costs must follow what it
// shows, not the history.
//
// Each list opened as the main window's button opens it (the first page
// shown and painted), its grid dragged to its end, and a title clicked
// (each of the grid's, once and twice), each
// beside its bare twin: every row of the view's own statement read straight
// on SQLite (replay_ms, and the job's time over it: ratio). Counter
// longest_ms: the longest the window was held by one step of the job.
#include "accounting/PaymentSchedule.h"
#include "accounting/PaymentScheduleList.h"
#include "accounting/CashBook.h"
#include "accounting/CashBookEntry.h"
#include "accounting/InstalmentRecord.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "masterdata/ConnectionRefresh.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/testkit/TestKit.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/BesideBareTwin.h"
#include "testsupport/benchmark/WindowOpenHistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void exec(sqlite3* db, const char* statement) {
  if (sqlite3_exec(db, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("schedule: ") + sqlite3_errmsg(db));
}

template <int Years>
struct Office {
  testsupport::OfficeHistory archive{Years};

  Office() {
    archive.connection().close();
    sqlite3* db = testsupport::OpenBareArchive(archive.path());
    exec(db, "BEGIN");
    exec(db, "UPDATE FatturaScadenze SET Tipo = 'F'");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
             "INSERT INTO Fornitor (Fornitore, Annullato) SELECT 'Fornitore ' || printf('%04d', i), 0 FROM n");
    exec(db, "INSERT INTO fattura (Fornitore_ID, Data, DataRegistrazione, Num, ProgressivoCarico, FattNota, Carico, "
             "Storico) SELECT (SELECT Min(Id) FROM Fornitor) + ID % 500, Data, DataRegistrazione, Num, Num, 0, -1, "
             "Storico FROM fattura WHERE Carico = 0");
    exec(db, "INSERT INTO FatturaScadenze (Fattura_ID, Fornitore_id, Numero, DataScadenza, DataPagamento, Pagato, "
             "Tipo) SELECT f.ID, f.Fornitore_ID, k.n, date(f.Data, '+' || (30 * k.n) || ' days') || ' 00:00:00', "
             "CASE WHEN f.Storico <> 0 THEN date(f.Data, '+' || (30 * k.n + 5) || ' days') || ' 00:00:00' END, "
             "CASE WHEN f.Storico <> 0 THEN -1 ELSE 0 END, 'C' FROM fattura f CROSS JOIN (SELECT 1 AS n UNION ALL "
             "SELECT 2) k WHERE f.Carico <> 0");
    exec(db, "COMMIT");
    sqlite3_close(db);
    archive.connection().open(archive.connectionString());
  }
};

testsupport::OfficeHistory& officeArchive(int years) {
  if (years == 5) return testsupport::BenchmarkSetup<Office<5>>().archive;
  if (years == 20) return testsupport::BenchmarkSetup<Office<20>>().archive;
  return testsupport::BenchmarkSetup<Office<10>>().archive;
}

// The shared connection on the archive of this many years.
testsupport::OfficeHistory& scheduleOn(int years) {
  static QString open;
  testsupport::OfficeHistory& archive = officeArchive(years);
  if (open != archive.path()) {
    form_DB->Connessione->close();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->TableGriglie, form_DB->TableOpzioni}) q->open();
    frmScadenziario->resize(1280, 800);
    open = archive.path();
  }
  return archive;
}

accounting::ScheduleView viewOf(const benchmark::State& state) {
  return state.range(1) == 0 ? accounting::ScheduleView::SupplierPayments : accounting::ScheduleView::CustomerPayments;
}

// One step of a job, holding the window: its milliseconds.
double held(const std::function<void()>& step) {
  QElapsedTimer clock;
  clock.start();
  step();
  QCoreApplication::processEvents();
  return double(clock.nsecsElapsed()) / 1e6;
}

// A job on the list of the view beside the bare read of every row of the
// view; `before` runs untimed first. The job gives the longest step.
void scheduleJob(benchmark::State& state, const std::function<void()>& before, const std::function<double()>& job) {
  testsupport::OfficeHistory& archive = scheduleOn(int(state.range(0)));
  const QString view = accounting::ScheduleViewSql(viewOf(state));
  const auto readWhole = [&] {
    archive::Query whole(form_DB->Connessione);
    whole.setSql(view);
    whole.open();
    state.counters["rows"] = whole.recordCount();
  };
  double longest = 0;
  sqlite3* bare = testsupport::OpenBareArchive(archive.path());
  testsupport::RunBesideBareTwinOf(state, *form_DB->Connessione, bare, before, [&] { longest = std::max(longest, job()); },
                                   readWhole);
  sqlite3_close(bare);
  state.counters["longest_ms"] = longest;
  state.counters["rows_read"] = form_DB->TableCercaFattureScadenze->rowsRead();
  frmScadenziario->hide();
}

// The list shown on the view, the main window's course up to its showing.
void shown(accounting::ScheduleView view) {
  accounting::PrepareScheduleView(view);
  frmScadenziario->showModeless();
}

void BM_ScheduleOpened(benchmark::State& state) {
  const accounting::ScheduleView view = viewOf(state);
  scheduleJob(state, [] { frmScadenziario->hide(); }, [view] { return held([view] { shown(view); }); });
}

// The grid dragged to its end again and again: at each step the grid reads
// on, lays out its new rows and paints.
void BM_ScheduleScrolledToTheEnd(benchmark::State& state) {
  const accounting::ScheduleView view = viewOf(state);
  int steps = 0;
  scheduleJob(state, [view] { shown(view); }, [&steps] {
    archive::Query& list = *form_DB->TableCercaFattureScadenze;
    QScrollBar* bar = frmScadenziario->DBGrid1->verticalScrollBar();
    double longest = 0;
    for (steps = 0; list.canFetchMore(); ++steps)
      longest = std::max(longest, held([bar] { bar->setValue(bar->maximum()); }));
    return longest;
  });
  state.counters["steps"] = steps;
}

// The title of `field`'s column clicked (a second time with `again`: the
// descending order): the whole view sorted by it, the keys of its first
// page read in the new order.
void BM_ScheduleTitleSort(benchmark::State& state, const char* field, bool again = false) {
  const accounting::ScheduleView view = viewOf(state);
  const auto click = [field] {
    TfrmScadenziario& w = *frmScadenziario;
    w.DBGrid1TitleClick(w.DBGrid1->columnOfField(QString::fromLatin1(field)));
  };
  const auto unsorted = [view, again, click] {
    form_DB->TableCercaFattureScadenze->close();
    form_DB->TableCercaFattureScadenze->setSort(QString());
    shown(view);
    if (again) click();
  };
  scheduleJob(state, unsorted, [click] { return held(click); });
}

void BM_ScheduleCounterpartSort(benchmark::State& state) {
  BM_ScheduleTitleSort(state, state.range(1) == 0 ? "Fornitore" : "Cliente");
}

// The arguments: the years of history, and the view (0 the suppliers'
// payments, 1 the customers').
void scheduleCases(benchmark::internal::Benchmark* b) {
  for (int view : {0, 1})
    for (int years : {5, 10}) b->Args({years, view});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}
BENCHMARK(BM_ScheduleOpened)->Apply(scheduleCases);

// The same opens at ten years and at twenty, each the window's first open
// after a start (the window made then) and a later one; the view (0 the
// suppliers' payments, 1 the customers').
void openCases(benchmark::internal::Benchmark* b) {
  for (int view : {0, 1})
    for (int first : {1, 0})
      for (int years : {10, 20}) b->Args({years, view, first});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

// The shared lists as a start leaves them, no window shown; before a first
// open every window made anew.
void afterStart(const benchmark::State& state) {
  testsupport::AfterAStart(state.range(2) != 0, scheduleOn(int(state.range(0))),
                           [] { shell::RefreshConnection(*form_DB, core::ComputerName); });
}

// The list opened as the main window opens it after a start, beside the
// bare read of every row of its view.
void BM_ScheduleOpenedAfterStart(benchmark::State& state) {
  const accounting::ScheduleView view = viewOf(state);
  testsupport::OpenBesideBareRead(
      state, scheduleOn(int(state.range(0))).path(), [&state] { afterStart(state); },
      [view] { return testsupport::HeldUntilModalMs([view] { accounting::OpenScheduleView(view); }); },
      accounting::ScheduleViewSql(view));
}
BENCHMARK(BM_ScheduleOpenedAfterStart)->Apply(openCases);

// A record's open after a start, its list shown first (untimed), beside
// the bare replay of the statements the open ran.
void recordJob(benchmark::State& state, const std::function<void()>& before, const std::function<double()>& open) {
  testsupport::OpenBesideBareTwin(state, scheduleOn(int(state.range(0))).path(), before, open, [&] { open(); });
  frmScadenziario->hide();
}

// The instalment record opened from the list ("Avanti") on its first row.
void BM_InstalmentRecordOpened(benchmark::State& state) {
  const accounting::ScheduleView view = viewOf(state);
  recordJob(state, [&state, view] {
    afterStart(state);
    shown(view);
  }, [] { return testsupport::HeldUntilModalMs([] { frmScadenziario->spdAvantiClick(); }); });
}
BENCHMARK(BM_InstalmentRecordOpened)->Apply(openCases);

// The instalment record's customer box dropped down, the record open on a
// customer's instalment.
void BM_InstalmentCustomerPicker(benchmark::State& state) {
  recordJob(state, [&state] {
    afterStart(state);
    shown(accounting::ScheduleView::CustomerPayments);
  }, [] {
    return testsupport::HeldUntilModalMs([] { frmScadenziario->spdAvantiClick(); }, [](forms::Form&) {
      // Dropped down, and the longest block of the window's thread once
      // it is closed again (an open drop-down holds the event loop's
      // timers back).
      forms::DbLookupComboBox& box = *frmScadenziarioDettaglio->LookClienti;
      QElapsedTimer clock;
      clock.start();
      box.showPopup();
      QCoreApplication::processEvents();
      const double dropped = double(clock.nsecsElapsed()) / 1e6;
      box.hidePopup();
      return std::max(dropped, testsupport::LongestBlockMs());
    });
  });
}

// The cash-book entry opened on the last movement of a customer (one
// added to the office when it has none), after a start.
void BM_CashBookEntryOpened(benchmark::State& state) {
  int movement = 0;
  recordJob(state, [&state, &movement] {
    afterStart(state);
    const auto customers = [] {
      return archive::FirstValue(*form_DB->Connessione,
                                 QStringLiteral("SELECT Max(Id) FROM finanzia WHERE Cliente_id > 0"), {})
          .toInt();
    };
    movement = customers();
    if (movement == 0) {
      form_DB->Connessione->execute(
          QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Cliente_id, Storico, Tipo) "
                         "SELECT Date(), 'Incasso', 100, 0, Min(Id), false, 'A' FROM Clienti"));
      movement = customers();
    }
  }, [&movement] {
    return testsupport::HeldUntilModalMs(
        [&movement] { accounting::OpenCashBookEntry(accounting::MovementByIdSql(movement), true); });
  });
}

// A record's opens: the years, the view its list shows (1 the customers')
// and whether it is the first after a start.
void recordCases(benchmark::internal::Benchmark* b) {
  for (int first : {1, 0})
    for (int years : {10, 20}) b->Args({years, 1, first});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}
BENCHMARK(BM_InstalmentCustomerPicker)->Apply(recordCases);
BENCHMARK(BM_CashBookEntryOpened)->Apply(recordCases);
BENCHMARK(BM_ScheduleScrolledToTheEnd)->Apply(scheduleCases);
BENCHMARK(BM_ScheduleCounterpartSort)->Apply(scheduleCases);
// Every title of the grid but the counterpart's, which the view's side
// shows alone (BM_ScheduleCounterpartSort), clicked once and twice.
constexpr const char* kTitles[] = {"DataScadenza", "DataPagamento", "Operazione",        "Importo",
                                   "DataFattura",  "NumeroFattura", "SerieFatturazione", "ModalitaPagamento",
                                   "Iban",         "Dettagli"};
const bool kTitleSorts = [] {
  for (const bool again : {false, true})
    for (const char* title : kTitles)
      benchmark::RegisterBenchmark(
          (std::string("BM_ScheduleTitleSort/") + title + (again ? "/DESC" : "")).c_str(),
          [title, again](benchmark::State& state) { BM_ScheduleTitleSort(state, title, again); })
          ->Apply(scheduleCases);
  return true;
}();

}  // namespace
