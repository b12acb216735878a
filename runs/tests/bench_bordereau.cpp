// A bordereau of 2,000 shipments: loading its shipments as "Modifica" does
// and painting the editor's grid, then re-pricing every unbilled shipment
// (one in ten is billed) with the totals after it.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "runs/BordereauEditor.h"
#include "runs/CustomerDocuments.h"
#include "shipments/ShipmentEditor.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kShipments = 2000;

// Building the object does all the preparation: it fills the archive, opens it on the shared
// connection and readies the editor window.
struct Bordereau {
  testsupport::TempArchive archive;

  Bordereau() {
    archive::Connection& c = archive.connection();
    // One transaction holds all the inserts, which spares a commit for each of the 2,000
    // shipments.
    c.beginTransaction();
    c.execute(QStringLiteral("INSERT INTO Clienti (Cliente) VALUES ('Rossi')"));
    c.execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, Data) VALUES (1, 'B1', Date())"));
    // The ids 1 and 1 are those of the customer and bordereau just inserted into empty tables. The
    // second marker fills both Chiusa and Fatturato, so shipments 0, 10, 20 and so on, 200 in all,
    // are closed and billed, and 1,800 stay open.
    for (int i = 0; i < kShipments; ++i)
      c.execute(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, Colli, Peso, Chiusa, Fatturato, "
                               "ImportoCompetenze) VALUES (1, 1, 'S%1', 2, 10.5, %2, %2, 5)")
                    .arg(i)
                    .arg(i % 10 == 0 ? QStringLiteral("true") : QStringLiteral("false")));
    // Committed before the shared connection opens the same archive, which could not see the rows
    // otherwise.
    c.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->Table7, form_DB->TableBorderau, form_DB->TableGriglie,
                              form_DB->TablePersonalizzazioni})
      q->open();
    form_DB->TableBorderau->setSql(QStringLiteral("select * from Borderau"));
    form_DB->TableBorderau->open();
    // A charge calculation that writes a charge from the weight.
    shipments::TfrmModificaSpedizioni::PricingHook = [](shipments::TfrmModificaSpedizioni&, const QString&) {
      // Works on the current record of the shared shipments query and leaves it in edit, without
      // posting: a weight of 10.5 turns the charge of 5 into 21.
      archive::Query& q = *form_DB->TableSpedizioni;
      q.edit();
      q.fieldByName(QStringLiteral("ImportoCompetenze")).setAsFloat(q.fieldByName(QStringLiteral("Peso")).asFloat() * 2);
    };
    runs::frmModificaBorderau->resize(1280, 800);
    runs::frmModificaBorderau->PageControl1->setCurrentIndex(1);
  }
};

void BM_OpenBordereau(benchmark::State& state) {
  testsupport::BenchmarkSetup<Bordereau>();
  for (auto _ : state) {
    runs::LoadBordereauShipments();
    // Grabbing renders the grid into a pixmap, so the painting is timed without a window on
    // screen.
    QPixmap grid = runs::frmModificaBorderau->DBGrid3->grab();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = form_DB->TableSpedizioni->recordCount();
}
BENCHMARK(BM_OpenBordereau)->Unit(benchmark::kMillisecond);

void BM_RepriceBordereau(benchmark::State& state) {
  testsupport::BenchmarkSetup<Bordereau>();
  // Loaded once, outside the timed loop. Every pass then works on the same rows, and since the
  // charge comes from the weight and not from the old charge, repeating it gives 21 again.
  runs::LoadBordereauShipments();
  int repriced = 0;
  for (auto _ : state) {
    repriced = runs::RepriceShownShipments(*form_DB->TableSpedizioni);
    runs::frmModificaBorderau->btnTotaliBorderauClick();
  }
  state.counters["repriced"] = repriced;
}
BENCHMARK(BM_RepriceBordereau)->Unit(benchmark::kMillisecond);

}  // namespace
