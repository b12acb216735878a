// The postcode search at typing speed over the street rows of every shipped
// municipality (7,904, one row each, loaded as the callers load a town's
// rows): one keystroke in a filter box to the grid filtered and painted.
// Beside it, the same keystroke in the town list over all the towns, and
// the callers' load of the rows.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "masterdata/PostcodeSearch.h"
#include "masterdata/Towns.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

const QString kAllStreetRows = QStringLiteral(
    "SELECT id_cap, Frazione, NumeroCivico, IndirizziItalia.Cap, Comune_ID, Indirizzo, Comuni.Comune FROM "
    "IndirizziItalia INNER JOIN Comuni ON IndirizziItalia.Comune_ID = Comuni.ID order by Frazione, Indirizzo");

// What a user types, one keystroke after another, in the first box.
const QStringList kKeystrokes = {QStringLiteral("S"),      QStringLiteral("Sa"),    QStringLiteral("San"),
                                 QStringLiteral("San "),   QStringLiteral("San G"), QStringLiteral("San Gi"),
                                 QStringLiteral("San G"),  QStringLiteral("San "),  QStringLiteral("*"),
                                 QStringLiteral("*ago"),   QStringLiteral("*agon"), QStringLiteral("B"),
                                 QStringLiteral("Bo"),     QStringLiteral("Bol"),   QStringLiteral("Sant'"),
                                 QStringLiteral("Sant'A"), QString()};

struct Places {
  testsupport::TempArchive archive;
  int rows = 0;

  Places() {
    archive.connection().execute(QStringLiteral(
        "INSERT INTO IndirizziItalia (Comune_ID, Frazione, Indirizzo, NumeroCivico, Cap) "
        "SELECT Id, Comune, 'Via Roma', '', Cap FROM Comuni"));
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->Table8, form_DB->TableGriglie, form_DB->TablePersonalizzazioni})
      q->open();
    load();
    rows = form_DB->TableIndirizziItalia->recordCount();
    if (rows != 7904) throw std::runtime_error("not every municipality has its row");
    frmTrovaCap->resize(1280, 800);
    frmTrovaCap->showModeless();
    frmGrigliaComuni->resize(1280, 800);
  }
  void load() {
    archive::Query& streets = *form_DB->TableIndirizziItalia;
    streets.close();
    streets.setFilter(QString());
    streets.setSql(kAllStreetRows);
    streets.open();
  }
};

Places& setup() { return testsupport::BenchmarkSetup<Places>(); }

void BM_PostcodeSearchKeystroke(benchmark::State& state) {
  Places& p = setup();
  frmTrovaCap->showModeless();
  std::size_t k = 0;
  int shown = 0;
  for (auto _ : state) {
    frmTrovaCap->Edit1->setText(kKeystrokes[int(k++ % kKeystrokes.size())]);
    QPixmap grid = frmTrovaCap->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    shown += frmTrovaCap->DBGrid1->model()->rowCount();
  }
  state.counters["rows"] = p.rows;
  state.counters["shown_per_key"] = double(shown) / double(state.iterations());
}
BENCHMARK(BM_PostcodeSearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_TownListKeystroke(benchmark::State& state) {
  setup();
  frmTrovaCap->hide();
  frmGrigliaComuni->showModeless();
  std::size_t k = 0;
  for (auto _ : state) {
    frmGrigliaComuni->Edit2->setText(kKeystrokes[int(k++ % kKeystrokes.size())]);
    QPixmap grid = frmGrigliaComuni->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
  }
  frmGrigliaComuni->Edit2->clear();
  frmGrigliaComuni->hide();
  state.counters["rows"] = form_DB->Table8->recordCount();
}
BENCHMARK(BM_TownListKeystroke)->Unit(benchmark::kMillisecond);

// For comparison: the caller's load of the rows before the search opens.
void BM_LoadAllStreetRows(benchmark::State& state) {
  Places& p = setup();
  for (auto _ : state) p.load();
}
BENCHMARK(BM_LoadAllStreetRows)->Unit(benchmark::kMillisecond);

}  // namespace
