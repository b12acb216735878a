// A bordereau's silent recompute: "Calcola" in batch over 2,000 shipments
// of one customer against 5,000 tariff rows (50 provinces, 100 weight bands
// each, the catch-all rows among them).

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shipments/PricingRows.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentsWindows.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kShipments = 2000;
constexpr int kProvinces = 50;
constexpr int kBands = 100;

QString Province(int i) { return i == 0 ? QStringLiteral("ZZ") : QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')); }

void BatchCalcolaOverABordereau(benchmark::State& state) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  {
    archive::TransactionGuard guard(c);
    c.execute(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, Arrotondamento_chili, Peso_Volume) "
                             "VALUES ('C1', 'Rossi', 5, 2.5)"));
    c.execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice) VALUES (1, 'B1')"));
    for (int p = 0; p < kProvinces; ++p)
      for (int b = 0; b < kBands; ++b)
        c.execute(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, "
                                 "ProvinciaTariffa, Fisso, Tipologia) VALUES (1, '%1', '', %2, %3, 8, 9, false, '')")
                      .arg(Province(p))
                      .arg(b * 10)
                      .arg(b * 10 + 9));
    for (int i = 0; i < kShipments; ++i)
      c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Peso, Volume, "
                               "TipoPorto_id, DestinatarioProvincia, DestinatarioCap, TipoDestinazione_codice) "
                               "VALUES ('S%1', 1, 1, %2, 0.01, 1, '%3', '00100', 'C')")
                    .arg(i)
                    .arg(i % 990 + 0.5)
                    .arg(Province(i % (kProvinces + 10))));  // some provinces without rows: the "ZZ" pass
    guard.commit();
  }
  form_DB->Connessione->open(archive.connectionString());
  shipments::RegisterWindows();
  archive::Query& q = *form_DB->TableSpedizioni;
  q.setSql(QStringLiteral("select * from Spedizioni where Borderau_id = 1"));
  q.open();
  shipments::TfrmModificaSpedizioni& editor = *shipments::frmModificaSpedizioni;
  // The recompute as one all-or-nothing change, as the bordereau runs it.
  for (auto _ : state) {
    archive::TransactionGuard guard(*form_DB->Connessione);
    const shipments::PricingBatch batch(q);
    for (q.first(); !q.eof(); q.next()) {
      editor.Button1Click();
      if (q.state() != archive::DataSetState::Browse) q.post();
    }
    guard.commit();
  }
  state.counters["shipments/s"] =
      benchmark::Counter(static_cast<double>(kShipments) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  archive::Query priced(form_DB->Connessione);
  priced.setSql(QStringLiteral("select count(*) from Spedizioni where ImportoCompetenze > 0"));
  priced.open();
  if (priced.field(0).asInteger() != kShipments) state.SkipWithError("not every shipment was priced");
  forms::destroyAllForms();
}
BENCHMARK(BatchCalcolaOverABordereau)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
