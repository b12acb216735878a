// "Seleziona tutti i record", the hand-back and the caller's read over
// 50,000 shipments in the shipment search.

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentState.h"
#include "shipments/tests/ShipmentSearchBench.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>

namespace {

// Times three steps as one: selecting all shipments in the search form, handing the selection back
// and reading the chosen rows through SelectionWhereText. A pass that does not read back exactly
// 50,000 rows reports an error.
void SelectAllHandBackAndRead(benchmark::State& state) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato) VALUES ('Rossi', 'Rossi')"));
  c.execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice) VALUES (1, 'B1')"));
  c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id) VALUES ('S', 1, 1)"));
  // Each round copies the whole table into itself: 1 row becomes 2, then 4, and 65,536 after the
  // sixteenth.
  for (int i = 0; i < 16; ++i)
    c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id) SELECT Codice, Cliente_id, "
                             "Borderau_id FROM Spedizioni"));
  // Leaves exactly 50,000 rows when the ids run from 1 without gaps, which the check in the loop
  // counts on.
  c.execute(QStringLiteral("DELETE FROM Spedizioni WHERE Id > 50000"));
  shipmentsbench::OpenWholeShipmentSearch(archive);
  shipments::TfrmCercaSpedizioni& search = *shipments::frmCercaSpedizioni;
  for (auto _ : state) {
    search.Selezionatuttiirecord1Click();
    search.spdAvantiClick();
    archive::Query read(form_DB->Connessione);
    read.setSql(QStringLiteral("SELECT * FROM Spedizioni ") + shipments::SelectionWhereText);
    read.open();
    if (read.recordCount() != 50000) state.SkipWithError("not all shipments came back");
  }
  // Closes the forms while their archive still exists.
  forms::destroyAllForms();
}
BENCHMARK(SelectAllHandBackAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
