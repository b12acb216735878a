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

}  // namespace

BENCHMARK_CAPTURE(BM_TranslateCached, short_select, kShortQuery);
BENCHMARK_CAPTURE(BM_TranslateCached, five_join_select, kJoinQuery);
BENCHMARK_CAPTURE(BM_TranslateCached, update_join, kUpdateJoin);
BENCHMARK_CAPTURE(BM_TranslateUncached, short_select, kShortQuery);
BENCHMARK_CAPTURE(BM_TranslateUncached, five_join_select, kJoinQuery);
BENCHMARK_CAPTURE(BM_TranslateUncached, update_join, kUpdateJoin);

BENCHMARK_MAIN();
