// The monthly check of the busiest customer's November (829 shipments, a
// statement of 844 lines) on an archive of five years of an office and on
// the same with five older years before them: the check reads the same rows
// on both. Beside it the twin: one lookup of the code's index per distinct
// code of the statement and the month's rows, through the engine alone.
#include "monthlycheck/MonthlyCheck.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCustomers = 2000;
constexpr int kPerYear = 40'000;   // shipments of the office
constexpr int kBusiestMonth = 829;  // the customer's November of the last year

template <int Years>
struct Office {
  testsupport::TempArchive archive;
  std::vector<monthlycheck::StatementLine> statement;
  QStringList codes;

  Office() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard transaction(c);
    for (int k = 1; k <= kCustomers; ++k)
      archive::Execute(c, u"INSERT INTO Clienti (Codice) VALUES (?)"_s, {u"C%1"_s.arg(k)});
    archive::Command insert(c);
    insert.setCommandText(u"INSERT INTO Spedizioni (Codice, Cliente_id, ImportoCompetenze, Data_Bolla_Fattura, "
                          u"MittenteNominativo, DestinatarioNominativo) VALUES (?, ?, ?, ?, 'Mittente', 'Destinatario')"_s);
    const int lastYear = 2024;
    int n = 0;
    const auto ship = [&](const QString& code, int customer, double amount, const QDateTime& when) {
      insert.clearParameters();
      for (const QVariant& v : QVariantList{code, customer, amount, when}) insert.addParameter(v);
      insert.execute();
      ++n;
    };
    for (int year = lastYear - Years + 1; year <= lastYear; ++year) {
      for (int i = 0; i < kPerYear; ++i) {
        const QDateTime when(QDate(year, 1, 1).addDays(i % 365), QTime(9, 0));
        // A customer in four is the busiest one; every month of it is as big.
        const int customer = i % 4 == 0 ? 1 : 2 + i % (kCustomers - 1);
        if (customer == 1 && year == lastYear && when.date().month() == 11) continue;
        ship(u"S%1-%2"_s.arg(year).arg(i, 6, 10, QChar(u'0')), customer, 5.0 + i % 40, when);
      }
    }
    for (int i = 0; i < kBusiestMonth; ++i) {
      const QString code = u"N%1"_s.arg(i, 4, 10, QChar(u'0'));
      ship(code, 1, 7.5 + i % 13, QDateTime(QDate(lastYear, 11, 1 + i % 30), QTime(10, 0)));
      codes << code;
      // 15 codes come on two lines, one code in 40 differs.
      const double amount = 7.5 + i % 13 + (i % 40 == 7 ? 1.0 : 0.0);
      if (i < 15) {
        statement.push_back(line(code, amount - 2.0));
        statement.push_back(line(code, 2.0));
      } else {
        statement.push_back(line(code, amount));
      }
    }
    transaction.commit();
  }
  static monthlycheck::StatementLine line(const QString& code, double amount) {
    monthlycheck::StatementLine l;
    l.Codice = code;
    l.ImpCal = amount;
    return l;
  }
};

template <int Years>
void BM_MonthlyCheck(benchmark::State& state) {
  auto& office = testsupport::BenchmarkSetup<Office<Years>>();
  int anomalies = 0;
  for (auto _ : state)
    anomalies = monthlycheck::RunMonthlyCheck(office.archive.connection(), 1, u"PC1"_s, 11, 2024, office.statement).anomalies;
  state.counters["lines"] = double(office.statement.size());
  state.counters["anomalies"] = anomalies;
}
BENCHMARK(BM_MonthlyCheck<5>)->Name("BM_MonthlyCheck/5years")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlyCheck<10>)->Name("BM_MonthlyCheck/10years")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The twin: per distinct code one indexed lookup, then the month's rows;
// with `Writes`, the check's own writes too (its work rows and anomalies
// replaced in one transaction).
template <int Years, bool Writes>
void BM_PerCodeLookupsTwin(benchmark::State& state) {
  auto& office = testsupport::BenchmarkSetup<Office<Years>>();
  sqlite3* db = office.archive.openBare();
  sqlite3_stmt* byCode = nullptr;
  sqlite3_prepare_v2(db, "SELECT Cliente_id, ImportoCompetenze FROM Spedizioni WHERE Codice = ?", -1, &byCode, nullptr);
  sqlite3_stmt* month = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT Codice, Cliente_id, ImportoCompetenze FROM Spedizioni WHERE Data_Bolla_Fattura >= "
                     "'2024-11-01 00:00:00' AND Data_Bolla_Fattura <= '2024-11-30 23:59:59' ORDER BY "
                     "Data_Bolla_Fattura, Codice",
                     -1, &month, nullptr);
  sqlite3_stmt* work = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO TempControlloAD (NomeComputer, Cliente_ID, Codice, ImpCal, ImportoCalcolato, Passato) "
                     "VALUES ('PC2', 1, ?, ?, ?, 0)", -1, &work, nullptr);
  for (auto _ : state) {
    if (Writes) {
      sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM TempControlloAD WHERE NomeComputer = 'PC2'; DELETE FROM "
                       "TempControlloAd_Risultati WHERE NomeComputer = 'PC2'", nullptr, nullptr, nullptr);
      for (const monthlycheck::StatementLine& l : office.statement) {
        const QByteArray utf8 = l.Codice.toUtf8();
        sqlite3_bind_text(work, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(work, 2, l.ImpCal);
        sqlite3_bind_double(work, 3, l.ImpCal);
        sqlite3_step(work);
        sqlite3_reset(work);
      }
    }
    double total = 0;
    for (const QString& code : office.codes) {
      const QByteArray utf8 = code.toUtf8();
      sqlite3_bind_text(byCode, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(byCode) == SQLITE_ROW)
        if (sqlite3_column_int64(byCode, 0) == 1) total += sqlite3_column_double(byCode, 1);
      sqlite3_reset(byCode);
    }
    while (sqlite3_step(month) == SQLITE_ROW)
      if (sqlite3_column_int64(month, 1) == 1) total += sqlite3_column_double(month, 2);
    sqlite3_reset(month);
    if (Writes) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(total);
  }
  sqlite3_finalize(work);
  sqlite3_finalize(byCode);
  sqlite3_finalize(month);
  sqlite3_close(db);
}
BENCHMARK(BM_PerCodeLookupsTwin<5, false>)->Name("BM_PerCodeLookupsTwin/5years")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerCodeLookupsTwin<10, false>)->Name("BM_PerCodeLookupsTwin/10years")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerCodeLookupsTwin<5, true>)->Name("BM_PerCodeLookupsAndWritesTwin/5years")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PerCodeLookupsTwin<10, true>)->Name("BM_PerCodeLookupsAndWritesTwin/10years")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
