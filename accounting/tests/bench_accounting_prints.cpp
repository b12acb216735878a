// The VAT settlement of a quarter of 20,000 documents of 5 rows and 2,000
// takings and of one of its months, computed and stored; and the balance
// sheet of a year of 20,000 documents of 5 rows and 20,000 movements over
// 500 accounts, computed and written as work rows.
#include "accounting/BalanceSheet.h"
#include "accounting/VatSettlement.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>

namespace {

// Times the VAT settlement and the balance sheet on one filled temporary archive. The constructor
// of Books inserts rates, accounts, documents with their rows and cash movements, and keeps the
// ids of a quarterly and a monthly closing record. The benchmarks take it from setup() ahead of
// their timed loops, so the filling is not measured, while each pass times both the computing and
// the writing of a result. Dates, rates and accounts are remainders of the loop counters, so every
// build holds the same data.
constexpr int kDocuments = 20000;
constexpr int kRowsPerDocument = 5;
constexpr int kMovements = 20000;
constexpr int kTakings = 2000;
constexpr int kAccounts = 500;

struct Books {
  testsupport::TempArchive archive;
  int quarterId = 0;
  int monthId = 0;

  Books() {
    archive::Connection& c = archive.connection();
    // One transaction spans about 142,000 inserts and is committed only once the closing ids have
    // been read.
    archive::TransactionGuard work(c);
    // Frees the ids 1 to 6, which are given explicitly below. Rates 1 to 4 are 5, 10, 15 and 20; 5
    // and 6 are zero and carry a nature code instead.
    c.execute(QStringLiteral("DELETE FROM Iva"));
    for (int r = 1; r <= 6; ++r)
      c.execute(QStringLiteral("INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (%1, 'Aliquota %1', %2, %3)")
                    .arg(r)
                    .arg(r <= 4 ? r * 5 : 0)
                    .arg(r == 5 ? QStringLiteral("'N2.1'") : r == 6 ? QStringLiteral("'N2.2'") : QStringLiteral("Null")));
    for (int a = 1; a <= kAccounts; ++a)
      c.execute(QStringLiteral("INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (%1, 'Conto %1')").arg(a));
    archive::Command document(c);
    document.setCommandText(QStringLiteral(
        "INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, ScissionePagamenti) VALUES (?, ?, ?, ?, ?, False)"));
    archive::Command purchase(c);
    purchase.setCommandText(QStringLiteral(
        "INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID, ContabilitaConti_ID) VALUES (?, ?, ?, ?, ?)"));
    archive::Command sale(c);
    sale.setCommandText(QStringLiteral("INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, "
                                       "AliquotaIva, Iva_Id, ContabilitaConti_ID) VALUES (?, 2, ?, 10, ?, ?, ?, ?)"));
    // Half purchases and half sales, all in the first quarter of 2024.
    for (int d = 1; d <= kDocuments; ++d) {
      const bool isPurchase = d % 2 == 0;
      // Days stop at 28, so the date exists in February too: document 1 falls on 2 February,
      // document 2 on 3 March.
      const QDateTime date(QDate(2024, d % 3 + 1, d % 28 + 1), QTime(10, 0));
      // The command is reused for every document, so the previous values are dropped first. Values
      // are bound by position and must follow the order of the question marks.
      document.clearParameters();
      for (const QVariant& v : {QVariant(d), QVariant(isPurchase), QVariant(false), QVariant(date), QVariant(date)})
        document.addParameter(v);
      document.execute();
      for (int r = 0; r < kRowsPerDocument; ++r) {
        // Five neighbouring rates out of six: document 1 takes 2 to 6, document 2 takes 3 to 6 and
        // then 1.
        const int rate = (d + r) % 6 + 1;
        // Accounts repeat every 100 documents: document 1 uses 6 to 10, document 100 uses 1 to 5.
        // As 100 is even, an account receives 200 rows that are all purchases or all sales.
        const int account = (d * kRowsPerDocument + r) % kAccounts + 1;
        archive::Command& row = isPurchase ? purchase : sale;
        row.clearParameters();
        const double amount = 10.0 + r;
        if (isPurchase) {
          for (const QVariant& v : {QVariant(d), QVariant(amount), QVariant(rate * 5.0), QVariant(rate), QVariant(account)})
            row.addParameter(v);
        } else {
          // The statement fixes quantity 2 and discount 10, so the taxable total is 1.8 times the
          // unit price: 10 gives 20 less 10 per cent, 18.
          for (const QVariant& v : {QVariant(d), QVariant(amount), QVariant(amount * 1.8), QVariant(rate * 5.0),
                                    QVariant(rate), QVariant(account)})
            row.addParameter(v);
        }
        row.execute();
      }
    }
    archive::Command movement(c);
    movement.setCommandText(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, AliquotaIva, "
                                           "Iva_Id, Corrispettivi, ContabilitaConti_ID) VALUES (?, 'Movimento', ?, ?, "
                                           "22, 4, ?, ?)"));
    for (int m = 0; m < kMovements + kTakings; ++m) {
      const bool takings = m < kTakings;
      movement.clearParameters();
      // Even movements bring in 122 and odd ones pay out 30. Month and account follow the same
      // counter, so income falls in odd months and on odd accounts, payments on even ones.
      for (const QVariant& v : {QVariant(QDateTime(QDate(2024, m % 12 + 1, m % 28 + 1), QTime(9, 0))),
                                QVariant(m % 2 == 0 ? 122.0 : 0.0), QVariant(m % 2 == 1 ? 30.0 : 0.0), QVariant(takings),
                                QVariant(m % kAccounts + 1)})
        movement.addParameter(v);
      movement.execute();
    }
    c.execute(QStringLiteral("INSERT INTO ContabilitaChiusuraIvaTrimestre (Anno, Trimestre) VALUES (2024, 1)"));
    // Read before the next insert, which would replace the last identity.
    quarterId = static_cast<int>(c.lastIdentity());
    c.execute(QStringLiteral("INSERT INTO ContabilitaChiusuraIvaMensile (Anno, Mese) VALUES (2024, 2)"));
    monthId = static_cast<int>(c.lastIdentity());
    work.commit();
  }
};

Books& setup() { return testsupport::BenchmarkSetup<Books>(); }

void BM_VatSettlementQuarter(benchmark::State& state) {
  Books& b = setup();
  std::size_t rows = 0;
  for (auto _ : state) {
    const accounting::Settlement s =
        accounting::ComputeSettlement(b.archive.connection(), accounting::SettlementPeriod::Quarter, 2024, 1, false);
    accounting::StoreSettlement(b.archive.connection(), accounting::SettlementPeriod::Quarter, b.quarterId, s);
    // Overwritten at each pass, so the counter reports one settlement and not a sum.
    rows = s.rows.size() + s.nonTaxableRows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_VatSettlementQuarter)->Unit(benchmark::kMillisecond);

void BM_VatSettlementMonth(benchmark::State& state) {
  Books& b = setup();
  for (auto _ : state) {
    const accounting::Settlement s =
        accounting::ComputeSettlement(b.archive.connection(), accounting::SettlementPeriod::Month, 2024, 2, false);
    accounting::StoreSettlement(b.archive.connection(), accounting::SettlementPeriod::Month, b.monthId, s);
  }
}
BENCHMARK(BM_VatSettlementMonth)->Unit(benchmark::kMillisecond);

void BM_BalanceSheetYear(benchmark::State& state) {
  Books& b = setup();
  // Takes in all the movements and documents, as no date passes 28 December.
  const accounting::DateWindow year{QDate(2024, 1, 1), QDate(2024, 12, 31)};
  std::size_t accounts = 0;
  for (auto _ : state) {
    const auto totals = accounting::ComputeBalance(b.archive.connection(), year, 1);
    accounting::WriteBalance(b.archive.connection(), QStringLiteral("PC1"), QStringLiteral("Dal 01/01/2024 al 31/12/2024"),
                             totals);
    accounts = totals.size();
  }
  state.counters["accounts"] = static_cast<double>(accounts);
}
BENCHMARK(BM_BalanceSheetYear)->Unit(benchmark::kMillisecond);

}  // namespace
