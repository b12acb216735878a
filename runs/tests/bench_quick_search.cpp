// The quick search over 200,000 shipments of 50 customers, from "cerca" to
// the painted grid: three boxes filled (customer, destination town,
// delivery state), and every box reset (every current shipment, of which
// the first page is read).
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "runs/QuickSearch.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kShipments = 200000;

// Fills the archive in one transaction, then opens it on the shared connection that the search
// window uses.
struct Shipments {
  testsupport::TempArchive archive;

  Shipments() {
    archive::Connection& c = archive.connection();
    c.beginTransaction();
    // Every fifth customer is a Rossi, which makes 10 of the 50: "Rossi 0", "Rossi 5" and so on.
    for (int i = 0; i < 50; ++i)
      c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato) VALUES ('%1 %2', '%1 %2')")
                    .arg(i % 5 == 0 ? QStringLiteral("Rossi") : QStringLiteral("Bianchi"))
                    .arg(i));
    for (int i = 0; i < 500; ++i)
      c.execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice, Data) VALUES (%1, 'B%2', Date())")
                    .arg(i % 50 + 1)
                    .arg(i));
    // Two of the towns begin with "Rom", so that text in the town box fits more than one town.
    const QStringList towns{QStringLiteral("Roma"), QStringLiteral("Milano"), QStringLiteral("Torino"),
                            QStringLiteral("Romano di Lombardia"), QStringLiteral("Napoli")};
    const QStringList states{QStringLiteral("Consegnato"), QStringLiteral("Da Consegnare"),
                             QStringLiteral("In Giacenza")};
    archive::Command insert(c);
    insert.setCommandText(QStringLiteral(
        "INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, CodiceBarre, DestinatarioNominativo, "
        "DestinatarioComune, MittenteNominativo, StatoConsegna, Colli, Chiusa, Reso, Storico, Data_Bolla_Fattura) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, false, false, Date())"));
    // A shipment and its bordereau share the customer because 500 is a multiple of 50: shipment
    // 1234 gets customer 35 and bordereau 235, which was made for customer 35. Rossi shipments are
    // those with i divisible by 5, delivered ones those divisible by 3, so Rossi, "Rom" and
    // "Consegnato" meet in every fifteenth, 13,334 in all, each going to Roma.
    for (int i = 0; i < kShipments; ++i) {
      insert.clearParameters();
      insert.addParameter(i % 50 + 1);
      insert.addParameter(i % 500 + 1);
      insert.addParameter(QStringLiteral("S%1").arg(i));
      insert.addParameter(QStringLiteral("80%1").arg(i));
      insert.addParameter(QStringLiteral("Destinatario %1").arg(i % 997));
      insert.addParameter(towns[i % towns.size()]);
      insert.addParameter(QStringLiteral("Mittente %1").arg(i % 101));
      insert.addParameter(states[i % states.size()]);
      insert.addParameter(i % 7 + 1);
      // Follows the same step of 3 as the states, so exactly the "Consegnato" shipments are
      // closed.
      insert.addParameter(i % 3 == 0);
      insert.execute();
    }
    // The shared connection opened next sees the rows only once they are committed.
    c.commit();
    form_DB->Connessione->open(archive.connectionString());
    form_DB->TableGriglie->open();
    runs::frmGrigliaRicercheVeloci->resize(1280, 800);
  }
};

// Searches with whatever the boxes hold, so the caller fills or resets them first. The counters
// describe the last search.
void searchAndPaint(benchmark::State& state) {
  for (auto _ : state) {
    runs::frmGrigliaRicercheVeloci->btnCercaClick();
    QPixmap grid = runs::frmGrigliaRicercheVeloci->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = form_DB->TableCercaVeloci->recordCount();
  state.counters["rows_read"] = form_DB->TableCercaVeloci->rowsRead();
}

void BM_QuickSearchThreeBoxes(benchmark::State& state) {
  testsupport::BenchmarkSetup<Shipments>();
  // The window is shared by both benchmarks and keeps its text, so each starts from a reset.
  runs::frmGrigliaRicercheVeloci->btnResetFiltriClick();
  runs::frmGrigliaRicercheVeloci->Edit1->setText(QStringLiteral("Rossi"));
  runs::frmGrigliaRicercheVeloci->Edit6->setText(QStringLiteral("Rom"));
  runs::frmGrigliaRicercheVeloci->Edit7->setText(QStringLiteral("Consegnato"));
  searchAndPaint(state);
}
BENCHMARK(BM_QuickSearchThreeBoxes)->Unit(benchmark::kMillisecond);

void BM_QuickSearchBoxesReset(benchmark::State& state) {
  testsupport::BenchmarkSetup<Shipments>();
  runs::frmGrigliaRicercheVeloci->btnResetFiltriClick();
  searchAndPaint(state);
}
BENCHMARK(BM_QuickSearchBoxesReset)->Unit(benchmark::kMillisecond);

}  // namespace
