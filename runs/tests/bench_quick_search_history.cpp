// The quick search and a zone added to a delivery run in the archive of a
// busy office at five years and at ten (testsupport::OfficeHistory: the same
// current year on both), so that their cost must not grow with the older
// years.
//
// The quick search from "cerca": "Conta Records", a sort by a title, the
// scroll to the end of the result and of the grid shown, with the boxes
// empty (every current shipment) and with one filled (a customer's name, a
// number of packages),
// each beside its bare twin: every row of the search's own statement read
// straight on SQLite (replay_ms, and the job's time over it: ratio).
//
// A zone of one postcode holding 20 shipments to deliver among the history
// of the same postcode, added to a run, beside the statements it ran
// replayed on SQLite.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "runs/DeliveryRunRules.h"
#include "runs/QuickSearch.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/OfficeHistory.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/BesideBareTwin.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPostcode = "24121";

template <int Years>
struct Office {
  testsupport::OfficeHistory archive{Years};
  int run = 0;
  int zone = 0;

  Office() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard work(c);
    // 20 of this year's shipments to deliver in the postcode, and one
    // shipment in 200 of every year delivered there.
    c.execute(u"UPDATE Spedizioni SET DestinatarioCap = '%1', StatoConsegna_id = 1, Chiusa = true WHERE Id Mod 200 = 7"_s
                  .arg(QLatin1String(kPostcode)));
    c.execute(u"UPDATE Spedizioni SET DestinatarioCap = '%1', StatoConsegna_id = 3, Chiusa = false WHERE Id IN (SELECT "
              "TOP 20 Id FROM Spedizioni WHERE Storico = false AND Id Mod 200 = 11 ORDER BY Id)"_s
                  .arg(QLatin1String(kPostcode)));
    c.execute(u"INSERT INTO Zoner (Descrizione) VALUES ('Bergamo centro')"_s);
    zone = archive::FirstValue(c, u"SELECT Max(Id) FROM Zoner"_s).toInt();
    archive::Execute(c, u"INSERT INTO ZoneCap (Zona_Id, Cap) VALUES (?, ?)"_s, {zone, QString::fromLatin1(kPostcode)});
    c.execute(u"INSERT INTO DistinteUscita (Codice, Data, Storico) VALUES ('Z1', Date(), false)"_s);
    run = archive::FirstValue(c, u"SELECT Max(Id) FROM DistinteUscita"_s).toInt();
    work.commit();
  }
};

testsupport::OfficeHistory& officeArchive(int years, int* run = nullptr, int* zone = nullptr) {
  auto pick = [&](auto& office) -> testsupport::OfficeHistory& {
    if (run) *run = office.run;
    if (zone) *zone = office.zone;
    return office.archive;
  };
  if (years == 5) return pick(testsupport::BenchmarkSetup<Office<5>>());
  return pick(testsupport::BenchmarkSetup<Office<10>>());
}

// The shared connection and the window on the archive of this many years.
testsupport::OfficeHistory& quickSearchOn(int years) {
  static QString open;
  testsupport::OfficeHistory& archive = officeArchive(years);
  if (open != archive.path()) {
    form_DB->Connessione->close();
    form_DB->Connessione->open(archive.connectionString());
    form_DB->TableGriglie->open();
    runs::frmGrigliaRicercheVeloci->resize(1280, 800);
    open = archive.path();
  }
  return archive;
}

// The boxes of a case: 0 empty, 1 a customer's name, 2 a number of packages.
void fillBoxes(int filter) {
  runs::TfrmGrigliaRicercheVeloci& w = *runs::frmGrigliaRicercheVeloci;
  w.btnResetFiltriClick();
  if (filter == 1) w.Edit1->setText(u"Cliente 0000"_s);
  if (filter == 2) w.Edit8->setText(u"3"_s);
}

// A job of the quick search beside the bare read of every row its search
// finds; `before` runs untimed first.
void quickSearchJob(benchmark::State& state, const std::function<void()>& before, const std::function<void()>& job) {
  testsupport::OfficeHistory& archive = quickSearchOn(int(state.range(0)));
  forms::testkit::ScriptedPrompter prompts;
  fillBoxes(int(state.range(1)));
  archive::Query& result = *form_DB->TableCercaVeloci;
  runs::frmGrigliaRicercheVeloci->btnCercaClick();
  const QString search = result.sqlText();
  const auto readWhole = [&] {
    archive::Query whole(form_DB->Connessione);
    whole.setSql(search);
    whole.open();
    state.counters["rows"] = whole.recordCount();
  };
  int rowsRead = 0;
  const auto timed = [&] {
    job();
    rowsRead = result.rowsRead();
  };
  sqlite3* bare = testsupport::OpenBareArchive(archive.path());
  testsupport::RunBesideBareTwinOf(state, *form_DB->Connessione, bare, before, timed, readWhole);
  sqlite3_close(bare);
  state.counters["rows_read"] = rowsRead;
}

void BM_QuickSearchCount(benchmark::State& state) {
  quickSearchJob(state, [] {}, [] {
    runs::frmGrigliaRicercheVeloci->btnCercaClick();
    runs::frmGrigliaRicercheVeloci->ContaRecords1Click();
  });
}

// The title of `field`'s column clicked: the whole result sorted by it.
void BM_QuickSearchTitleSort(benchmark::State& state, const char* field) {
  quickSearchJob(state, [] { runs::frmGrigliaRicercheVeloci->btnCercaClick(); }, [field] {
    runs::TfrmGrigliaRicercheVeloci& w = *runs::frmGrigliaRicercheVeloci;
    w.DBGrid1TitleClick(w.DBGrid1->columnOfField(QString::fromLatin1(field)));
  });
}

void BM_QuickSearchScrollToTheEnd(benchmark::State& state) {
  quickSearchJob(state, [] { runs::frmGrigliaRicercheVeloci->btnCercaClick(); }, [] {
    archive::Query& result = *form_DB->TableCercaVeloci;
    while (result.canFetchMore()) result.fetchMore();
  });
}

// The grid of the window shown, scrolled to its end as a user drags its bar
// down again and again: at each step the grid reads on, lays out its new
// rows and paints.
void BM_QuickSearchGridScrolledToTheEnd(benchmark::State& state) {
  runs::TfrmGrigliaRicercheVeloci& w = *runs::frmGrigliaRicercheVeloci;
  w.showModeless();
  int steps = 0;
  quickSearchJob(state, [] { runs::frmGrigliaRicercheVeloci->btnCercaClick(); }, [&w, &steps] {
    archive::Query& result = *form_DB->TableCercaVeloci;
    QScrollBar* bar = w.DBGrid1->verticalScrollBar();
    for (steps = 0; result.canFetchMore(); ++steps) {
      bar->setValue(bar->maximum());
      QCoreApplication::processEvents();
    }
  });
  w.hide();
  state.counters["steps"] = steps;
}

// The arguments: the years of history, and the boxes (0 empty, 1 the
// customer, 2 the packages).
void quickSearchCases(benchmark::internal::Benchmark* b) {
  for (int filter : {0, 1, 2})
    for (int years : {5, 10}) b->Args({years, filter});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}
BENCHMARK(BM_QuickSearchCount)->Apply(quickSearchCases);
// The slowest sorts: a text of the customers joined, and the recipient's
// name (20,000 of each).
BENCHMARK_CAPTURE(BM_QuickSearchTitleSort, Cliente, "Cliente")->Apply(quickSearchCases);
BENCHMARK_CAPTURE(BM_QuickSearchTitleSort, Destinatario, "DestinatarioNominativo")->Apply(quickSearchCases);
BENCHMARK(BM_QuickSearchScrollToTheEnd)->Apply(quickSearchCases);
BENCHMARK(BM_QuickSearchGridScrolledToTheEnd)->Apply(quickSearchCases);

void BM_ZoneAddedToARun(benchmark::State& state) {
  int run = 0, zone = 0;
  testsupport::OfficeHistory& archive = officeArchive(int(state.range(0)), &run, &zone);
  archive::Connection& c = archive.connection();
  int added = 0;
  sqlite3* bare = testsupport::OpenBareArchive(archive.path());
  testsupport::RunBesideBareTwin(state, c, bare, [&] { runs::DeleteRunRows(c, run); },
                                 [&] { added = runs::AddZoneToRun(c, run, zone); });
  sqlite3_close(bare);
  state.counters["added"] = added;
}
// The argument: the years of history.
BENCHMARK(BM_ZoneAddedToARun)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

}  // namespace
