// A 300-stop delivery run on real towns: the ordering by distance from
// Milano, and the closing of its shipments with an open hold each.

#include "platform/archive/Archive.h"
#include "runs/DeliveryRunRules.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

int fill(archive::Connection& c) {
  c.execute(u"INSERT INTO DistinteUscita (Codice, Data, DataInizioConsegne, Chiusa) VALUES ('B', #3/3/2024#, #3/4/2024#, false)"_s);
  const int run = static_cast<int>(c.lastIdentity());
  c.execute(u"INSERT INTO Spedizioni (Codice, DestinatarioComune, DestinatarioCap, DestinatarioProvincia, "
            "StatoConsegna_id, Chiusa, Reso) SELECT top 300 Cap, Comune, Cap, Provincia, 3, false, false FROM Comuni "
            "WHERE Latitudine is not null ORDER BY Id"_s);
  c.execute(u"INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id) SELECT %1, Id FROM Spedizioni"_s.arg(run));
  c.execute(u"INSERT INTO Giacenze (Codice, Spedizione_id, DataInizio, Chiusa) SELECT 1, Id, #2/1/2024#, false FROM Spedizioni"_s);
  return run;
}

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
    c.execute(u"UPDATE Giacenze SET Chiusa = false"_s);
    state.ResumeTiming();
    runs::CloseRunShipments(c, run, {});
  }
}
BENCHMARK(CloseThreeHundredShipments)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
