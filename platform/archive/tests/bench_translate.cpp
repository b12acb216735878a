// Cost of translating Access SQL per statement: cached (the forms' case: the
// same texts again and again) and uncached (a new text every time).
#include "platform/archive/AccessSql.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

namespace sql = archive::sql;

const QString kJoinQuery = QStringLiteral(
    "SELECT top 1 FatturaScadenze.Id, FatturaScadenze.Numero, FatturaScadenze.DataScadenza, Fornitor.Fornitore, "
    "Clienti.NominativoVisualizzato as Cliente, ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Importo, "
    "\"N° \" & fattura.Num & \" Data: \" & fattura.Data as Scelta "
    "FROM ((((FatturaScadenze LEFT JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN Clienti ON "
    "FatturaScadenze.Cliente_id = Clienti.Id) LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = "
    "ModPagamento.id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN fattura ON "
    "FatturaScadenze.Fattura_ID = fattura.ID WHERE FatturaScadenze.Importo > %1 and FatturaScadenze.Pagato = False and FatturaScadenze.DataScadenza "
    "<= #3/15/2024 0.0.0# ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Numero");

const QString kShortQuery = QStringLiteral("select * from Clienti where Id = %1 order by NonEliminabile, NominativoVisualizzato");

const QString kUpdateJoin = QStringLiteral(
    "UPDATE (Spedizioni INNER JOIN TempTracciato ON Spedizioni.Codice = TempTracciato.NumeroSpedizione) "
    "INNER JOIN Borderau ON TempTracciato.NumeroBordero = Borderau.Codice SET TempTracciato.NonValido = "
    "True WHERE Spedizioni.Storico=false and TempTracciato.Cliente_ID=%1");

void BM_TranslateCached(benchmark::State& state, const QString& text) {
  const QString fixed = text.arg(7);
  sql::translate(fixed);
  for (auto _ : state) benchmark::DoNotOptimize(sql::translate(fixed));
}

// A different text each time (the number in it changes), so every call translates.
void BM_TranslateUncached(benchmark::State& state, const QString& text) {
  qint64 key = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sql::translate(text.arg(++key)));
}

// Statements that are long or deep: every pass costs in proportion to the
// length (a list of n values, a SELECT of n additions of 60 each), and one
// past the depth bound is refused before any pass. range(0) is n.
QString longStatement(const char* kind, qint64 n, qint64 key) {
  const QString k = QString::fromLatin1(kind);
  if (k == u"in_list")
    return QStringLiteral("select * from T where a in (%1") .arg(key) + QStringLiteral(", 1").repeated(n) + u')';
  if (k == u"iif_items") {  // n items, each IIf nested 60 deep
    const QString item = QStringLiteral("IIf(a = 1, ").repeated(60) + QStringLiteral("b") + QStringLiteral(", 0)").repeated(60);
    return QStringLiteral("select %1").arg(key) + (QStringLiteral(", ") + item).repeated(n) + QStringLiteral(" from T");
  }
  return QStringLiteral("select %1 from T where ").arg(key) + QStringLiteral("(").repeated(n) + QStringLiteral("a") +
         QStringLiteral(")").repeated(n);
}

void BM_TranslateLong(benchmark::State& state, const char* kind) {
  static qint64 key = 0;  // a new text at every call, repetitions included
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(sql::translate(longStatement(kind, state.range(0), ++key)));
    } catch (const archive::ArchiveError&) {
      // The refusal is what is measured for a statement past the bound.
    }
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_TranslateLong, in_list, "in_list")->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranslateLong, iif_items, "iif_items")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranslateLong, brackets_past_the_bound, "brackets")
    ->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TranslateCached, short_select, kShortQuery);
BENCHMARK_CAPTURE(BM_TranslateCached, five_join_select, kJoinQuery);
BENCHMARK_CAPTURE(BM_TranslateCached, update_join, kUpdateJoin);
BENCHMARK_CAPTURE(BM_TranslateUncached, short_select, kShortQuery);
BENCHMARK_CAPTURE(BM_TranslateUncached, five_join_select, kJoinQuery);
BENCHMARK_CAPTURE(BM_TranslateUncached, update_join, kUpdateJoin);

BENCHMARK_MAIN();
