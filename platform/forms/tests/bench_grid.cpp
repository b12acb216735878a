// The grid over 100,000 rows: model reset with first paint, moving to the
// last row with its paint, and a requery of the dataset with the grid's
// reset, offscreen.
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>

namespace {

// The constructor keeps exactly this many rows, and half of it is the threshold that ends the
// doubling loop.
constexpr int kRows = 100000;

// Builds an archive of numbered shipments and a shown grid for the benchmarks to share, but leaves
// the source without a dataset, so each benchmark attaches the query itself. Member order matters:
// the query takes the connection's address, and destruction runs in reverse, so the grid goes
// before its source and query, and the directory holding the archive goes last.
struct BigList {
  testsupport::TempDir dir;
  archive::Connection connection;
  archive::Query query{&connection};
  forms::DataSource source;
  forms::DbGrid grid;

  BigList() {
    const QString path = dir.file(QStringLiteral("archivio.mdb"));
    archive::createEmptyArchive(path);
    connection.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    connection.execute(QStringLiteral(
        "CREATE TABLE Spedizioni (Id COUNTER PRIMARY KEY, Codice TEXT(20), Destinatario TEXT(60), "
        "Localita TEXT(50), Provincia TEXT(2), Colli INTEGER, Peso DOUBLE, Importo CURRENCY, "
        "Data_Bolla_Fattura DATETIME, Chiusa YESNO)"));
    {
      archive::TransactionGuard work(connection);
      // The seed rows vary by remainder: i = 30 gives code S30, 3 packages, weight 37.5, amount
      // 315, day 3 and an open shipment. The day stays within 1 to 28, so it is valid in the month
      // used.
      for (int i = 0; i < 100; ++i)
        connection.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Destinatario, Localita, Provincia, Colli, "
                                          "Peso, Importo, Data_Bolla_Fattura, Chiusa) VALUES ('S%1', "
                                          "'Destinatario numero %1', 'Bologna', 'BO', %2, %3, %4, #01/%5/2024#, %6)")
                               .arg(i)
                               .arg(i % 7 + 1)
                               .arg(i * 1.25)
                               .arg(i * 10.5)
                               .arg(i % 28 + 1)
                               .arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false")));
      // Id is left out so that the copied rows get new counter values instead of duplicate keys.
      const QString columns = QStringLiteral(
          "Codice, Destinatario, Localita, Provincia, Colli, Peso, Importo, Data_Bolla_Fattura, Chiusa");
      // Each pass copies the whole table, so the count returned is half the new total. The passes
      // insert 100, 200, 400 and so on; the tenth inserts 51,200, which ends the loop at 102,400
      // rows.
      while (connection.execute(QStringLiteral("INSERT INTO Spedizioni (%1) SELECT %1 FROM Spedizioni").arg(columns)) <
             kRows / 2) {
      }
      // Trims the surplus by key, which gives the exact total only if the counter ran from 1
      // without gaps; the count check after opening the query confirms it.
      connection.execute(QStringLiteral("DELETE FROM Spedizioni WHERE Id > %1").arg(kRows));
      work.commit();
    }
    query.setSql(QStringLiteral("select * from Spedizioni order by Id"));
    query.open();
    if (query.recordCount() != kRows) throw std::runtime_error("wrong row count");
    grid.resize(1000, 700);
    grid.setColumns({{QStringLiteral("Codice"), 80},
                     {QStringLiteral("Destinatario"), 200},
                     {QStringLiteral("Localita"), 120},
                     {QStringLiteral("Provincia"), 40},
                     {QStringLiteral("Colli"), 50},
                     {QStringLiteral("Peso"), 70},
                     {QStringLiteral("Importo"), 90},
                     {QStringLiteral("Data_Bolla_Fattura"), 90},
                     {QStringLiteral("Chiusa"), 50}});
    // An invalid colour means no special colour for closed rows. Odd seeds are closed and even
    // ones open, so both outcomes occur.
    grid.setRowColour([](const forms::GridRow& row) {
      return row.asBoolean(QStringLiteral("Chiusa")) ? QColor() : QColor(Qt::red);
    });
    grid.bind(&source);
    grid.show();
  }
};

BigList& big() { return testsupport::BenchmarkSetup<BigList>(); }

// Attaching the dataset resets the model; grab() paints the visible rows.
void BM_GridResetAndFirstPaint(benchmark::State& state) {
  BigList& b = big();
  for (auto _ : state) {
    // Detaching first makes the later attach a real change in every pass. The cursor returns to
    // the first row while the source is detached; all of this is timed.
    b.source.setDataSet(nullptr);
    b.query.first();
    b.source.setDataSet(&b.query);
    QPixmap shot = b.grid.grab();
    benchmark::DoNotOptimize(shot);
  }
  state.counters["rows"] = b.grid.model()->rowCount();
}
BENCHMARK(BM_GridResetAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_GridGoToLastRowAndPaint(benchmark::State& state) {
  BigList& b = big();
  // Attached before the loop, so the timing leaves it out.
  b.source.setDataSet(&b.query);
  for (auto _ : state) {
    b.query.last();
    QPixmap atEnd = b.grid.grab();
    // Going back lets the next pass move the full distance again; one iteration therefore covers
    // two moves and two paints.
    b.query.first();
    QPixmap atStart = b.grid.grab();
    benchmark::DoNotOptimize(atEnd);
    benchmark::DoNotOptimize(atStart);
  }
}
BENCHMARK(BM_GridGoToLastRowAndPaint)->Unit(benchmark::kMillisecond);

void BM_GridPaintAtLastRow(benchmark::State& state) {
  BigList& b = big();
  b.source.setDataSet(&b.query);
  // The move happens before timing starts, leaving only the paint to be measured.
  b.query.last();
  for (auto _ : state) {
    QPixmap shot = b.grid.grab();
    benchmark::DoNotOptimize(shot);
  }
  b.query.first();
}
BENCHMARK(BM_GridPaintAtLastRow)->Unit(benchmark::kMillisecond);

// The cursor alone, without painting: the grid follows it.
void BM_GridFollowsCursorToLastAndFirst(benchmark::State& state) {
  BigList& b = big();
  b.source.setDataSet(&b.query);
  for (auto _ : state) {
    // One iteration is a round trip, so the reported time covers two moves.
    b.query.last();
    b.query.first();
  }
}
BENCHMARK(BM_GridFollowsCursorToLastAndFirst)->Unit(benchmark::kMillisecond);

// For comparison: the dataset's own requery (the archive's work) with the
// grid's reset and paint.
void BM_RequeryWithGrid(benchmark::State& state) {
  BigList& b = big();
  b.source.setDataSet(&b.query);
  for (auto _ : state) {
    // The source stays attached, so the grid's response to the requery counts too.
    b.query.requery();
    QPixmap shot = b.grid.grab();
    benchmark::DoNotOptimize(shot);
  }
}
BENCHMARK(BM_RequeryWithGrid)->Unit(benchmark::kMillisecond);

}  // namespace
