// "Importa tutti i borderau" for a customer with 100 bordereaux, 5,000
// shipments and 1,000 collections: every bordereau with its shipments and
// collections taken into one invoice, then the loose-shipment step. Each
// iteration frees the invoice again (untimed) so the next takes it all in.
#include "platform/archive/Archive.h"
#include "sales/Billing.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Fills a temporary archive once, then times BillBordereauxAndLooseShipments on it.
// FreeInvoiceBilling undoes each pass while the clock stands still, so the next pass finds the
// rows unbilled again. The sizes depend on each other: 5,000 shipments over 100 bordereaux make 50
// for each, and kCollections must divide kShipments evenly for the collections to come to 1,000.
constexpr int kBordereaux = 100;
constexpr int kShipments = 5000;
constexpr int kCollections = 1000;

void BM_BillAllBordereaux(benchmark::State& state) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  // One transaction around the whole seed saves a commit for each of the thousands of inserts.
  c.beginTransaction();
  c.execute(QStringLiteral("INSERT INTO Clienti (Codice, NominativoVisualizzato) VALUES ('C1', 'Cliente')"));
  const int customer = int(c.lastIdentity());
  c.execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, Cliente_ID) VALUES (false, false, false, %1)")
                .arg(customer));
  const int invoice = int(c.lastIdentity());
  std::vector<int> bordereaux;
  for (int b = 0; b < kBordereaux; ++b) {
    c.execute(QStringLiteral("INSERT INTO Borderau (Codice, Data, Cliente_id, Fatturato) VALUES ('B%1', #3/4/2025#, %2, "
                             "false)")
                  .arg(b)
                  .arg(customer));
    bordereaux.push_back(int(c.lastIdentity()));
  }
  // Shipments go round the bordereaux by remainder, so each has one and the seed leaves no loose
  // shipment for the last step.
  for (int s = 0; s < kShipments; ++s) {
    c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Chiusa, Fatturato, OrdineRitiro, "
                             "ImportoCompetenze, DataConsegna) VALUES ('S%1', %2, %3, true, false, false, 12.5, "
                             "#3/5/2025#)")
                  .arg(s)
                  .arg(customer)
                  .arg(bordereaux[size_t(s % kBordereaux)]));
    // Every fifth shipment gets a collection. As 5 divides 100, these all fall on bordereaux 0, 5,
    // 10 up to 95: twenty of them with 50 collections each.
    if (s % (kShipments / kCollections) == 0)
      c.execute(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, ImportoContrassegno, ImportoCompetenze, "
                               "TipologiaPagamento, Fatturato) VALUES (%1, 120.5, 2, 'Contrassegno', false)")
                    .arg(c.lastIdentity()));
  }
  c.commit();
  for (auto _ : state) {
    sales::BillBordereauxAndLooseShipments(c, invoice, customer, bordereaux);
    state.PauseTiming();
    sales::FreeInvoiceBilling(c, invoice);
    state.ResumeTiming();
  }
  // Taken from the constants, 6,000, not counted from the invoice.
  state.counters["lines"] = kShipments + kCollections;
}
BENCHMARK(BM_BillAllBordereaux)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
