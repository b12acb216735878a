// A lookup box over the customers (20,000 and 40,000 of them): what its
// first layout costs after its list was read again (the first open of a
// window that shows it, after the program started), when the box asks for
// the width of the longest value its list offers. Twice the customers must
// not make the window's first open twice as slow. And a key typed into the
// box in a window, a customer's name key by key (its whole name matches
// only at its last key): the time of a key, the first of a search after the
// list was read again too.
#include "platform/archive/Archive.h"
#include "platform/forms/Form.h"
#include "platform/forms/LookupComboBox.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

template <int Customers>
struct CustomerList {
  // The name of the i-th customer.
  static QString name(int i) {
    static const char* const kinds[] = {"Trasporti", "Autotrasporti e Logistica", "S.r.l.", "Spedizioni Rapide"};
    return QStringLiteral("Cliente %1 %2").arg(i, 5, 10, QChar(u'0')).arg(QLatin1String(kinds[i % 4]));
  }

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
    for (int i = 0; i < Customers; ++i) {
      insert.clearParameters();
      insert.addParameter(name(i));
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

// A window with a lookup on the customers and a box beside it; the letters
// of one name stay one search however slow the machine.
template <int Customers>
struct TypingWindow {
  CustomerList<Customers>& list = testsupport::BenchmarkSetup<CustomerList<Customers>>();
  forms::Form window;
  forms::DbLookupComboBox* box = new forms::DbLookupComboBox(&window);
  QLineEdit* other = new QLineEdit(&window);
  forms::testkit::OneSearchPerFocus oneSearch;

  TypingWindow() {
    box->setListSource(&list.source, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
    forms::testkit::Driver shown(&window);
  }
  // A new search: the box takes the focus again.
  void focusAgain() {
    other->setFocus();
    box->setFocus();
  }
};

// The keys of a customer's name, each timed; the iteration's time is a
// key's, the slowest key a counter. With `ReadAgain` the list is read again
// before each name, and only its first key is timed.
template <int Customers, bool ReadAgain>
void BM_KeyIntoALookup(benchmark::State& state) {
  TypingWindow<Customers> w;
  int turn = 0;
  double slowest = 0;
  for (auto _ : state) {
    const QString name = CustomerList<Customers>::name((turn++ * 7919) % Customers);
    if (ReadAgain) w.list.query.requery();
    w.focusAgain();
    const QString keys = ReadAgain ? name.left(1) : name;
    double taken = 0;
    for (const QChar key : keys) {
      QElapsedTimer clock;
      clock.start();
      QTest::keyClick(w.box, key.toLatin1());
      const double seconds = double(clock.nsecsElapsed()) / 1e9;
      slowest = std::max(slowest, seconds);
      taken += seconds;
    }
    state.SetIterationTime(taken / double(keys.size()));
    if (!ReadAgain && w.box->currentText() != name) state.SkipWithError("the name did not choose its row");
  }
  state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(BM_KeyIntoALookup<20000, false>)
    ->Name("BM_KeyIntoALookup/20000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyIntoALookup<20000, true>)
    ->Name("BM_FirstKeyIntoALookupReadAgain/20000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
