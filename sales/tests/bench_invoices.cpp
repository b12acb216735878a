// The invoice list over 20,000 invoices: opening it (requery and paint), a
// filter typed in its boxes, the numbers of a new invoice drawn and posted,
// and the totals of an invoice of 500 rows.
#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentTotals.h"
#include "sales/InvoiceList.h"
#include "sales/Numbering.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QDate>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// Measures the invoice list and the work behind a new invoice on one seeded archive. Invoices
// writes the rows in a single transaction, connects the data module, opens the queries and shows
// the list; each benchmark calls data() before its loop, which keeps that setup out of the timing.
// The list benchmarks go through the window and its shared query Table3, the other two through the
// numbering and totals functions on the same connection.
constexpr int kInvoices = 20000;
constexpr int kRows = 500;

struct Invoices {
  testsupport::TempArchive archive;
  // Id of the last invoice seeded, the one that carries the 500 rows.
  int big = 0;

  Invoices() {
    archive::Connection& c = archive.connection();
    c.beginTransaction();
    for (int i = 1; i <= kInvoices; ++i)
      c.execute(QStringLiteral("INSERT INTO fattura (Num, Data, Cliente, Cliente_ID, TotFattura, Carico, FattNota, "
                               "Storico, NonNumerare, SerieFatturazione, DatiTrasmissione_NumeroInterno) VALUES (%1, "
                               "#%2/%3/2025#, 'Cliente %4', %4, %5, false, false, false, false, '%6', %1)")
                    .arg(i)
                    .arg(1 + i % 12)
                    .arg(1 + i % 28)
                    .arg(i % 300)
                    .arg(i * 1.5)
                    .arg(i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("B")));
    // Read before the rows are inserted, because each of them changes the last identity.
    big = int(c.lastIdentity());
    // The rows mix discounts and VAT rates: r = 0 has value 0.333, discount 10 and VAT 10; r = 4
    // has 1.665, no discount and VAT 22.
    for (int r = 0; r < kRows; ++r)
      c.execute(QStringLiteral("INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva) VALUES (%1, "
                               "%2, %3, %4, %5)")
                    .arg(big)
                    .arg(1 + r % 4)
                    .arg(0.333 * (r + 1))
                    .arg(r % 5 == 0 ? 10 : 0)
                    .arg(r % 3 == 0 ? 10 : 22));
    c.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->Table3, form_DB->Table7, form_DB->Table5, form_DB->TableModPaga,
                              form_DB->TableOpzioni, form_DB->TableGriglie, form_DB->TablePersonalizzazioni})
      q->open();
    // Stops the run when the list's statement does not bring all 20,000, so that no time is
    // reported for a shorter list.
    if (form_DB->Table3->recordCount() != kInvoices) throw std::runtime_error("invoices not loaded");
    sales::frmGrigliaFatture->resize(1280, 800);
    sales::frmGrigliaFatture->showModeless();
  }
};

Invoices& data() { return testsupport::BenchmarkSetup<Invoices>(); }

void BM_OpenInvoiceList(benchmark::State& state) {
  data();
  for (auto _ : state) {
    sales::frmGrigliaFatture->BitBtn3Click();
    form_DB->Table3->requery();
    // grab paints the grid at once into a pixmap; without it the painting would wait for the event
    // loop, which does not run here, and go untimed.
    QPixmap grid = sales::frmGrigliaFatture->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(BM_OpenInvoiceList)->Unit(benchmark::kMillisecond);

void BM_FilterInvoiceList(benchmark::State& state) {
  data();
  int shown = 0;
  for (auto _ : state) {
    // Series A belongs to the multiples of three, so from 1,000 to 9,000 there are 2,667 such
    // invoices, numbers 1,002 to 9,000.
    sales::frmGrigliaFatture->txtDaNumero->setText(QStringLiteral("1000"));
    sales::frmGrigliaFatture->txtANumero->setText(QStringLiteral("9000"));
    sales::frmGrigliaFatture->txtSerie->setText(QStringLiteral("A"));
    sales::frmGrigliaFatture->FiltraClick();
    shown = form_DB->Table3->recordCount();
    QPixmap grid = sales::frmGrigliaFatture->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    // Still inside the timed loop, so its cost is part of the result.
    sales::frmGrigliaFatture->BitBtn3Click();
  }
  state.counters["shown"] = shown;
}
BENCHMARK(BM_FilterInvoiceList)->Unit(benchmark::kMillisecond);

// Nothing is taken back between passes: each one leaves another invoice in the archive, and the
// next number is drawn over a table one row longer.
void BM_NewInvoiceNumbers(benchmark::State& state) {
  data();
  archive::Connection& c = *form_DB->Connessione;
  archive::Query& q = *form_DB->Table3;
  const sales::NumberingRules rules;
  for (auto _ : state) {
    q.append();
    // The numbers are drawn inside the callback, not before the call, so that PostNewRecordWith
    // has the drawing and the post together in its hands.
    core::PostNewRecordWith(q, QStringLiteral("Id"), [&] {
      q.fieldByName(QStringLiteral("Num")).setValue(sales::NextDocumentNumber(c, sales::SalesKind::Invoice, {}, rules, QDate::currentDate().year()));
      q.fieldByName(QStringLiteral("DatiTrasmissione_NumeroInterno")).setValue(sales::NextTransmissionNumber(c));
      q.fieldByName(QStringLiteral("Carico")).setValue(false);
      q.fieldByName(QStringLiteral("FattNota")).setValue(false);
      q.fieldByName(QStringLiteral("Storico")).setValue(false);
      q.fieldByName(QStringLiteral("NonNumerare")).setValue(false);
      q.fieldByName(QStringLiteral("Data")).setValue(QDate::currentDate());
    });
  }
}
BENCHMARK(BM_NewInvoiceNumbers)->Unit(benchmark::kMillisecond);

// The rows are read from the archive again in each pass, so the time covers the reading as well as
// the sums.
void BM_TotalsOf500Rows(benchmark::State& state) {
  Invoices& d = data();
  double total = 0;
  for (auto _ : state) {
    total = sales::ComputeDocumentTotals(sales::ReadInvoiceRows(*form_DB->Connessione, d.big)).total;
    benchmark::DoNotOptimize(total);
  }
  state.counters["total"] = total;
}
BENCHMARK(BM_TotalsOf500Rows)->Unit(benchmark::kMillisecond);

}  // namespace
