// A lookup box over the customers (20,000 and 40,000 of them): what its
// first layout costs after its list was read again (the first open of a
// window that shows it, after the program started), when the box asks for
// the width of the longest value its list offers. Twice the customers must
// not make the window's first open twice as slow.
#include "platform/archive/Archive.h"
#include "platform/forms/LookupComboBox.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>

namespace {

template <int Customers>
struct CustomerList {
  testsupport::TempDir dir;
  archive::Connection connection;
  archive::Query query{&connection};
  forms::DataSource source;
  forms::DbLookupComboBox box;

  CustomerList() {
    const QString path = dir.file(QStringLiteral("archivio.mdb"));
    archive::createEmptyArchive(path);
    connection.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    connection.execute(
        QStringLiteral("CREATE TABLE Clienti (Id COUNTER PRIMARY KEY, NominativoVisualizzato TEXT(255))"));
    archive::TransactionGuard work(connection);
    archive::Command insert(connection);
    insert.setCommandText(QStringLiteral("INSERT INTO Clienti (NominativoVisualizzato) VALUES (?)"));
    static const char* const kinds[] = {"Trasporti", "Autotrasporti e Logistica", "S.r.l.", "Spedizioni Rapide"};
    for (int i = 0; i < Customers; ++i) {
      insert.clearParameters();
      insert.addParameter(QStringLiteral("Cliente %1 %2").arg(i, 5, 10, QChar(u'0')).arg(QLatin1String(kinds[i % 4])));
      insert.execute();
    }
    work.commit();
    query.setSql(QStringLiteral("select * from Clienti order by NominativoVisualizzato"));
    query.open();
    source.setDataSet(&query);
    box.setListSource(&source, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
  }
};

template <int Customers>
void BM_LookupBoxFirstLayout(benchmark::State& state) {
  CustomerList<Customers>& list = testsupport::BenchmarkSetup<CustomerList<Customers>>();
  for (auto _ : state) {
    state.PauseTiming();
    list.query.requery();  // the list read again, as a start reads it
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.box.sizeHint());
  }
}
BENCHMARK(BM_LookupBoxFirstLayout<20000>)->Name("BM_LookupBoxFirstLayout/20000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBoxFirstLayout<40000>)->Name("BM_LookupBoxFirstLayout/40000")->Unit(benchmark::kMillisecond);

}  // namespace
