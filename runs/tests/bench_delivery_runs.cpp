// A 300-stop delivery run on real towns: the ordering by distance from
// Milano, and the closing of its shipments with an open hold each.

#include "platform/archive/Archive.h"
#include "runs/DeliveryRunRules.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/TempArchive.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using namespace Qt::StringLiterals;

// Needs an archive without shipments, because the rows and holds are made from everything in
// Spedizioni. The run's id is read before the later inserts replace the last identity.
int fill(archive::Connection& c) {
  c.execute(u"INSERT INTO DistinteUscita (Codice, Data, DataInizioConsegne, Chiusa) VALUES ('B', #3/3/2024#, #3/4/2024#, false)"_s);
  const int run = static_cast<int>(c.lastIdentity());
  // Only towns with a latitude are taken, as the ordering needs coordinates, and sorting by Id
  // picks the same ones each time. The postcode doubles as the shipment's code.
  c.execute(u"INSERT INTO Spedizioni (Codice, DestinatarioComune, DestinatarioCap, DestinatarioProvincia, "
            "StatoConsegna_id, Chiusa, Reso) SELECT top 300 Cap, Comune, Cap, Provincia, 3, false, false FROM Comuni "
            "WHERE Latitudine is not null ORDER BY Id"_s);
  // NumeroRiga is not given, so the stops start without a number.
  c.execute(u"INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id) SELECT %1, Id FROM Spedizioni"_s.arg(run));
  c.execute(u"INSERT INTO Giacenze (Codice, Spedizione_id, DataInizio, Chiusa) SELECT 1, Id, #2/1/2024#, false FROM Spedizioni"_s);
  return run;
}

// The minimum gives a single id even if several towns bear the name.
int milano(archive::Connection& c) {
  archive::Query q(&c);
  q.setSql(u"select min(Id) from Comuni where Comune = 'Milano'"_s);
  q.open();
  return q.field(0).asInteger();
}

void OrderThreeHundredStops(benchmark::State& state) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  const int run = fill(c), start = milano(c);
  for (auto _ : state)
    if (!runs::OrderRunByDistance(c, run, start, u"BENCH"_s)) state.SkipWithError("start town without coordinates");
}
BENCHMARK(OrderThreeHundredStops)->Unit(benchmark::kMillisecond)->Iterations(5);

void CloseThreeHundredShipments(benchmark::State& state) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  const int run = fill(c);
  for (auto _ : state) {
    state.PauseTiming();
    // Opens the holds again while the clock is paused, so each timed closing meets an open hold
    // for every shipment.
    c.execute(u"UPDATE Giacenze SET Chiusa = false"_s);
    state.ResumeTiming();
    runs::CloseRunShipments(c, run, {});
  }
}
BENCHMARK(CloseThreeHundredShipments)->Unit(benchmark::kMillisecond)->Iterations(5);

// The closing of a run of 100 stops on an archive of earlier runs, closed,
// of 20 stops each: 20,000 shipments at 1x, 200,000 at 10x. Beside it, in
// the same iteration, the bare replay of the statements one closing ran
// (replay_ms, and the closing's time over it: ratio). The closing must cost
// what its stops do: the same at 1x and 10x.
constexpr int kStops = 100;
// Sets both the size of an earlier run and how many there are: 20,000 shipments make 1,000 runs,
// 200,000 make 10,000.
constexpr int kEarlierStops = 20;

// An archive with closed earlier runs and, after them, one open run of kStops shipments, whose id
// is kept in run.
struct RunArchive {
  testsupport::TempArchive archive;
  int run = 0;
  explicit RunArchive(int shipments) {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard guard(c);
    // The three statements are set once and executed again and again with new values, so each use
    // must clear the old parameters and add the new ones in the order of the question marks.
    archive::Command head(c), shipment(c), row(c);
    head.setCommandText(u"INSERT INTO DistinteUscita (Codice, Data, DataInizioConsegne, Chiusa) VALUES (?, ?, ?, ?)"_s);
    shipment.setCommandText(u"INSERT INTO Spedizioni (Codice, DestinatarioComune, StatoConsegna_id, Chiusa, Reso, "
                            "DataConsegna) VALUES (?, 'Milano', ?, ?, false, ?)"_s);
    row.setCommandText(u"INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) VALUES (?, ?, ?)"_s);
    const QDate first(2020, 1, 1);
    auto addRun = [&](const QString& code, const QDate& day, bool closed) {
      head.clearParameters();
      for (const QVariant& v : {QVariant(code), QVariant(QDateTime(day, QTime())), QVariant(QDateTime(day.addDays(1), QTime())),
                                QVariant(closed)})
        head.addParameter(v);
      head.execute();
      return c.lastIdentity();
    };
    // The last identity is the shipment's until the row is inserted, so it is bound before
    // row.execute(). The row number follows from the running count: 0 gives 1, 19 gives 20, and 20
    // starts the next run at 1 again.
    auto addStop = [&](qint64 runId, int n, bool closed, const QDate& day) {
      shipment.clearParameters();
      shipment.addParameter(u"S%1"_s.arg(n));
      shipment.addParameter(closed ? 1 : 3);
      shipment.addParameter(closed);
      shipment.addParameter(closed ? QVariant(QDateTime(day, QTime())) : QVariant());
      shipment.execute();
      row.clearParameters();
      row.addParameter(runId);
      row.addParameter(c.lastIdentity());
      row.addParameter(n % kEarlierStops + 1);
      row.execute();
    };
    int n = 0;
    for (int r = 0; r < shipments / kEarlierStops; ++r) {
      // The days repeat after 1,500 runs: run 1,500 falls on 1 January 2020 again. The open run,
      // at day 1,600, is therefore later than every earlier one.
      const QDate day = first.addDays(r % 1500);
      const qint64 earlier = addRun(u"E%1"_s.arg(r), day, true);
      for (int i = 0; i < kEarlierStops; ++i) addStop(earlier, n++, true, day.addDays(1));
    }
    run = int(addRun(u"R"_s, first.addDays(1600), false));
    for (int i = 0; i < kStops; ++i) addStop(run, n++, false, {});
    guard.commit();
  }
  // The run's shipments open again, as before its closing.
  void reopen(sqlite3* db) const {
    // Puts back the values addStop gave an open shipment: state 3, not closed, no state text and
    // no delivery date.
    const QByteArray sql = "UPDATE Spedizioni SET Chiusa = 0, StatoConsegna_id = 3, StatoConsegna = NULL, DataConsegna = NULL "
                           "WHERE Id IN (SELECT Spedizione_id FROM DistinteUscita_Righe WHERE Distinta_id = " +
                           QByteArray::number(run) + ")";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
};

// Keeps one archive for each size until the program ends, since filling it is slow. The first call
// for a size finds an empty pointer and builds it; the reference stays valid because the map owns
// the object through that pointer.
RunArchive& runArchive(int shipments) {
  static std::map<int, std::unique_ptr<RunArchive>> made;
  std::unique_ptr<RunArchive>& a = made[shipments];
  if (!a) a = std::make_unique<RunArchive>(shipments);
  return *a;
}

void CloseARunOf100Stops(benchmark::State& state) {
  RunArchive& a = runArchive(int(state.range(0)));
  archive::Connection& c = a.archive.connection();
  sqlite3* bare = testsupport::OpenBareArchive(a.archive.path());
  a.reopen(bare);
  // Runs one closing untimed to record its statements. The shipments must be open at this point,
  // so that the recording holds the work of a real closing.
  const testsupport::BareReplay replay =
      testsupport::BareReplay::record(c, [&] { runs::CloseRunShipments(c, a.run, {}); });
  double project = 0, floor = 0;
  for (auto _ : state) {
    a.reopen(bare);
    QElapsedTimer clock;
    clock.start();
    runs::CloseRunShipments(c, a.run, {});
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // Only the closing is reported as the iteration's time; the reopening and the replay stay out
    // of it.
    state.SetIterationTime(seconds);
    project += seconds;
    // The closing has just changed the shipments, so they are opened again for the replay to start
    // from the same state.
    a.reopen(bare);
    floor += replay.run(bare);
  }
  sqlite3_close(bare);
  // Both totals are in seconds: a replay total of 0.07 over 7 iterations gives 10 ms, and a
  // closing total of 0.14 beside it gives a ratio of 2.
  state.counters["replay_ms"] = floor * 1000 / double(state.iterations());
  state.counters["ratio"] = project / floor;
}
BENCHMARK(CloseARunOf100Stops)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

}  // namespace
