// The shipment search at typing speed over 100,000 shipments sorted by a
// column title: one keystroke in "Destinatario" filtering the list, with the
// grid painted, beside its bare twin (the same rows filtered and sorted by
// plain SQLite and read whole). Compare medians of interleaved runs:
//   shipments_bench_search_keystroke --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "shipments/SelectionSearches.h"
#include "shipments/tests/ShipmentSearchBench.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times one search keystroke over 100,000 shipments, once through the search form with its grid
// painted and once through a plain SQLite statement. Shipments fills the archive, opens the form
// and sorts it, and both benchmarks ask BenchmarkSetup for it before their timed loops. Each
// iteration takes the next prefix from kKeystrokes and starts again after the fifth. Both report
// the average number of rows found per key, so that a difference in the rows shows up beside the
// times.
constexpr int kShipments = 100000;

// Typing a consignee's name: each keystroke narrows the one before, the
// first of the next name starts again.
const char* const kKeystrokes[] = {"R", "Ro", "Ros", "Ross", "Rossi"};

// Holds the archive as a member, so the data lasts as long as the setup object that the open form
// depends on.
struct Shipments {
  testsupport::TempArchive archive;

  // Throws when the rows are not all loaded or the sort is not the expected one, so a wrong
  // starting state is never measured.
  Shipments() {
    archive::Connection& c = archive.connection();
    // The customer and the bordereau come first: each shipment points to id 1 of both, and the
    // bare select's inner joins would drop a shipment without them.
    c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato) VALUES ('Rossi', 'Rossi')"));
    c.execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice) VALUES (1, 'B1')"));
    sqlite3* db = archive.openBare();
    // One transaction and one prepared insert keep the 100,000 rows quick to write.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, DestinatarioNominativo, "
                       "DestinatarioComune, DestinatarioProvincia, DestinatarioCap, StatoConsegna) VALUES (?, 1, 1, ?, "
                       "?, ?, ?, 'Da Consegnare')",
                       -1, &insert, nullptr);
    // Chosen so that each prefix narrows the list: of the 12 names 8 begin with "R", 5 with "Ro",
    // 3 with "Ros", 2 with "Ross" and 1 with "Rossi".
    const char* const names[] = {"Rossi", "Rosa", "Ronchi", "Russo", "Bianchi", "Verdi", "Romano", "Ricci", "Rossetti",
                                 "Esposito", "Colombo", "Rizzo"};
    const char* const towns[] = {"Milano", "Roma", "Torino", "Bergamo", "Napoli"};
    for (int i = 0; i < kShipments; ++i) {
      const QByteArray code = QByteArray("SP") + QByteArray::number(i);
      // 7919 has no factor in common with 100,000, so each number from 0 to 99,999 comes up once
      // and out of order: i = 1 gives "Rosa 7919", i = 13 gives "Rosa 2947". The sort therefore
      // has real work to do. The largest product, about 792 million, still fits an int.
      const QByteArray name = QByteArray(names[i % 12]) + ' ' + QByteArray::number((i * 7919) % kShipments);
      const char* town = towns[i % 5];
      // The code and the name are rebuilt for each row, so SQLite takes copies; the town and the
      // literals outlive the statement and need none.
      sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, town, -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 4, "MI", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 5, "20100", -1, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    // The statement goes before the connection, since sqlite3_close refuses to close while one is
    // left.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    archive::Query& q = shipmentsbench::OpenWholeShipmentSearch(archive);
    if (q.recordCount() != kShipments) throw std::runtime_error("shipments not loaded");
    shipments::TfrmCercaSpedizioni& search = *shipments::frmCercaSpedizioni;
    search.resize(1280, 800);
    search.showModeless();
    // Sorted by the title "Destinatario".
    search.DBGrid1TitleClick(3);
    // Proves that title 3 is the consignee's column; only the start is compared, which leaves room
    // for a direction after it.
    if (!q.sort().startsWith(QStringLiteral("DestinatarioNominativo"))) throw std::runtime_error("not sorted");
  }
};

// The search handler and the painting are called directly, so both happen inside the timed
// iteration and do not wait for the event loop.
void BM_SortedSearchKeystroke(benchmark::State& state) {
  testsupport::BenchmarkSetup<Shipments>();
  shipments::TfrmCercaSpedizioni& search = *shipments::frmCercaSpedizioni;
  std::size_t k = 0;
  double shown = 0;
  for (auto _ : state) {
    search.Edit9->setText(QString::fromLatin1(kKeystrokes[k++ % std::size(kKeystrokes)]));
    search.btnCercaClick();
    QPixmap grid = search.DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    shown += form_DB->TableCercaSpedizioni->recordCount();
  }
  state.counters["rows"] = kShipments;
  state.counters["shown_per_key"] = shown / double(state.iterations());
}
BENCHMARK(BM_SortedSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same rows filtered, sorted and read whole by SQLite itself,
// each keystroke a statement of its own.
void BM_BareSortedSearchKeystroke(benchmark::State& state) {
  Shipments& shipments = testsupport::BenchmarkSetup<Shipments>();
  sqlite3* db = shipments.archive.openBare();
  sqlite3_stmt* select = nullptr;
  // Prepared once, before the timing; a keystroke only binds a new prefix, and "Ro" becomes the
  // pattern "Ro%". The left join keeps the shipments without a closing day, which the setup's
  // insert does not give.
  sqlite3_prepare_v2(db,
                     "SELECT Spedizioni.id AS IdeSpedizioni, Clienti.NominativoVisualizzato AS Cliente, Borderau.Codice "
                     "AS CodiceBordero, Borderau.id AS IdeBordero, Spedizioni.Codice AS CodiceSpedizione, "
                     "Spedizioni.CodiceBarre, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
                     "Spedizioni.DestinatarioCap, Spedizioni.DestinatarioIndirizzo, Spedizioni.TipoDestinazione, "
                     "Spedizioni.TipoConsegna, Spedizioni.TipoPorto, Spedizioni.DataCons_Tassativa, "
                     "Spedizioni.DisposizioniConsegna, GiorniSettimana.Descrizione AS GiornoChiusura, "
                     "Spedizioni.DestinatarioNominativo, Spedizioni.DescrizioneAnomalie, Spedizioni.DescrizioneGiacenze, "
                     "Spedizioni.DescrizioneUltimaDistinta, Spedizioni.DescrizioneUltimaDistintaReso, "
                     "Spedizioni.ImportoContrassegno, Spedizioni.StatoConsegna FROM ((Spedizioni INNER JOIN Clienti ON "
                     "Spedizioni.Cliente_id = Clienti.Id) INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id) "
                     "LEFT JOIN GiorniSettimana ON Spedizioni.GiornoChiusura_id = GiorniSettimana.id WHERE "
                     "Spedizioni.DestinatarioNominativo LIKE ? || '%' ORDER BY Spedizioni.DestinatarioNominativo",
                     -1, &select, nullptr);
  std::size_t k = 0;
  double shown = 0;
  for (auto _ : state) {
    sqlite3_bind_text(select, 1, kKeystrokes[k++ % std::size(kKeystrokes)], -1, SQLITE_STATIC);
    const int columns = sqlite3_column_count(select);
    qint64 sum = 0;
    int rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      ++rows;
      // Asking for the size of each column makes SQLite produce every value, as a reader of the
      // whole result would; the sum keeps the compiler from dropping the loop.
      for (int i = 0; i < columns; ++i) sum += sqlite3_column_bytes(select, i);
    }
    // Ends this search, without which the next prefix could not be bound.
    sqlite3_reset(select);
    benchmark::DoNotOptimize(sum);
    shown += rows;
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["rows"] = kShipments;
  // Whole rounds of five keys find 66,668, 41,668, 25,001, 16,667 and 8,334 rows, an average of
  // 31,667.6; a run that stops within a round gives another figure.
  state.counters["shown_per_key"] = shown / double(state.iterations());
}
BENCHMARK(BM_BareSortedSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
