// Work on one row that must cost the same however big the archive grows:
// the "in use" check before deleting a town or a freight term that 2,000
// shipments use, and a save refused because another workstation changed the
// same field, read back on the list of all shipments; each at 1x (40,000
// shipments) and 10x (400,000). Beside each, in the same iteration, the bare
// replay of the statements it ran (replay_ms, and its time over it: ratio).

#include "core/RefusedPost.h"
#include "core/References.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BesideBareTwin.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using namespace Qt::StringLiterals;

constexpr int kUsed = 2000;  // shipments using the town and the freight term
constexpr int kTown = 900001;
constexpr int kFreightTerm = 900002;

struct Shipments {
  testsupport::TempArchive archive;
  explicit Shipments(int count) {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard guard(c);
    archive::Command add(c);
    add.setCommandText(u"INSERT INTO Spedizioni (Codice, DestinatarioComune_id, TipoPorto_id, DestinatarioNominativo, "
                       "Colli, Peso) VALUES (?, ?, ?, ?, ?, ?)"_s);
    const int every = count / kUsed;
    for (int i = 0; i < count; ++i) {
      add.clearParameters();
      add.addParameter(u"S%1"_s.arg(i));
      add.addParameter(i % every == 0 ? kTown : 1 + i % 8000);
      add.addParameter(i % every == 1 ? kFreightTerm : 1 + i % 3);
      add.addParameter(u"Destinatario %1"_s.arg(i % 20000));
      add.addParameter(1 + i % 4);
      add.addParameter(2.5 + i % 50);
      add.execute();
    }
    guard.commit();
  }
};

Shipments& shipments(int count) {
  static std::map<int, std::unique_ptr<Shipments>> made;
  std::unique_ptr<Shipments>& s = made[count];
  if (!s) s = std::make_unique<Shipments>(count);
  return *s;
}

void inUse(benchmark::State& state, const QString& master, int id) {
  Shipments& s = shipments(int(state.range(0)));
  archive::Connection& c = s.archive.connection();
  sqlite3* bare = testsupport::OpenBareArchive(s.archive.path());
  QString refusal;
  testsupport::RunBesideBareTwin(state, c, bare, [] {}, [&] { refusal = core::DeleteObstacle(c, master, id); });
  sqlite3_close(bare);
  if (!refusal.contains(u"spedizioni (%1)"_s.arg(kUsed))) state.SkipWithError(refusal.toUtf8().constData());
}

void BM_InUseCheckOfATown(benchmark::State& state) { inUse(state, u"Comuni"_s, kTown); }
void BM_InUseCheckOfAFreightTerm(benchmark::State& state) { inUse(state, u"FatturaPorto"_s, kFreightTerm); }
BENCHMARK(BM_InUseCheckOfATown)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_InUseCheckOfAFreightTerm)
    ->Arg(40000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

// The list of all shipments open on one of them; this workstation changes
// its parcels while another one changes them too: the refused save reads
// the row back with this user's input on top.
void BM_RefusedSaveOnTheListOfAllShipments(benchmark::State& state) {
  Shipments& s = shipments(int(state.range(0)));
  archive::Connection& c = s.archive.connection();
  sqlite3* bare = testsupport::OpenBareArchive(s.archive.path());
  archive::Query list(&c);
  list.setSql(u"select * from Spedizioni order by Id"_s);
  list.open();
  const int key = int(state.range(0)) / 2;
  int round = 0;
  core::RowInput input;
  auto refuse = [&] {
    if (list.state() != archive::DataSetState::Browse) list.cancel();
    if (!list.locate(u"Id"_s, key)) return;
    list.edit();
    list.fieldByName(u"Colli"_s).setValue(100 + round);
    input = core::InputOf(list, u"Id"_s);
    const QByteArray elsewhere = "UPDATE Spedizioni SET Colli = " + QByteArray::number(200 + round++) +
                                 " WHERE Id = " + QByteArray::number(key);
    sqlite3_exec(bare, elsewhere.constData(), nullptr, nullptr, nullptr);
  };
  core::RowReread reread;
  testsupport::RunBesideBareTwin(state, c, bare, refuse, [&] {
    try {
      list.post();
    } catch (const archive::RowChangedError&) {
    }
    reread = core::GiveInputBack(list, u"Id"_s, input);
  });
  if (list.state() != archive::DataSetState::Browse) list.cancel();
  sqlite3_close(bare);
  if (reread.deleted || reread.changedElsewhere.isEmpty()) state.SkipWithError("the row was not read back");
}
BENCHMARK(BM_RefusedSaveOnTheListOfAllShipments)
    ->Arg(40000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

}  // namespace
