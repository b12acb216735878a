/*
 * Times numbering and posting one invoice against a temporary archive filled beforehand. The
 * fixture inserts its rows and commits them, then opens the query through which the timed loop
 * appends. Each pass adds a row that stays, so later passes number against a slightly larger
 * table.
 */
#include "core/AtomicPost.h"
// How long a new invoice holds the archive's write lock: the number and the
// transmission number read and the invoice posted in one transaction, among
// 20,000 invoices of the year and 20,000 of earlier years.
#include "platform/archive/Archive.h"
#include "sales/Numbering.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Invoices {
  testsupport::TempArchive archive;
  // Declared after the archive so that it is destroyed first, while the connection it points to
  // still exists.
  std::unique_ptr<archive::Query> invoices;

  Invoices() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard guard(c);
    archive::Command insert(c);
    insert.setCommandText(QStringLiteral(
        "INSERT INTO fattura (Num, Data, Storico, Carico, FattNota, NonNumerare, DatiTrasmissione_NumeroInterno, "
        "SerieFatturazione) VALUES (?, ?, ?, false, false, false, ?, 'A')"));
    for (int i = 0; i < 40000; ++i) {
      insert.clearParameters();
      // Num restarts in the second half while the transmission number runs on: i = 20000 gives Num
      // 1, transmission number 20001 and Storico false.
      insert.addParameter(i % 20000 + 1);
      insert.addParameter(QDate(i < 20000 ? 2025 : 2026, 1, 1).addDays(i % 300));
      insert.addParameter(i < 20000);
      insert.addParameter(i + 1);
      insert.execute();
    }
    guard.commit();
    invoices = std::make_unique<archive::Query>(&c);
    // Opened for its columns, without loading the 40,000 rows.
    invoices->setSql(QStringLiteral("select * from fattura where Id = 0"));
    invoices->open();
  }
};

void BM_NumberAndPostAnInvoice(benchmark::State& state) {
  // Static, because the library may call this function several times while settling the iteration
  // count; the fill runs once, outside the timed loop.
  static Invoices data;
  archive::Connection& c = data.archive.connection();
  archive::Query& q = *data.invoices;
  for (auto _ : state) {
    q.append();
    core::PostNewRecordWith(q, QStringLiteral("Id"), [&] {
      q.fieldByName(QStringLiteral("Num")).setValue(sales::NextDocumentNumber(c, sales::SalesKind::Invoice, {}, {}, QDate::currentDate().year()));
      q.fieldByName(QStringLiteral("DatiTrasmissione_NumeroInterno")).setValue(sales::NextTransmissionNumber(c));
      q.fieldByName(QStringLiteral("Storico")).setValue(false);
      q.fieldByName(QStringLiteral("Carico")).setValue(false);
      q.fieldByName(QStringLiteral("FattNota")).setValue(false);
      q.fieldByName(QStringLiteral("NonNumerare")).setValue(false);
    });
  }
}
BENCHMARK(BM_NumberAndPostAnInvoice)->Unit(benchmark::kMillisecond);

}  // namespace
