// A bordereau's silent recompute: "Calcola" in batch over 2,000 shipments
// of one customer against 5,000 tariff rows (50 provinces, 100 weight bands
// each, the catch-all rows among them), beside its floor: the same rows
// read and updated through bare prepared statements, the tariff rows read
// once into a table by province, the same charge rule on the values.

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shipments/PricingRows.h"
#include "shipments/PricingRules.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentsWindows.h"
#include "shipments/TariffRule.h"
#include "testsupport/archive/TempArchive.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QHash>
#include <vector>

namespace {

// Prices the shipments of one bordereau in two ways, through the editor form on the archive layer
// and through bare SQLite statements. FillArchive gives each benchmark the same customer, tariff
// bands and shipments in a temporary archive of its own, and both run three timed passes over
// them. The bare one calls ChargeableWeight, WeightBand and StandardCharge directly and does its
// own reading and writing around them. Each ends by checking the number of priced shipments and
// reports an error when it falls short, so that a run that skipped work does not pass for a fast
// one.
constexpr int kShipments = 2000;
constexpr int kProvinces = 50;
constexpr int kBands = 100;

// Index 0 is the catch-all; the others are padded to two digits, so 1 gives P01 and 49 gives P49.
QString Province(int i) { return i == 0 ? QStringLiteral("ZZ") : QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')); }

// The customer and the bordereau go in first, because the tariffs and shipments refer to both as
// id 1.
void FillArchive(archive::Connection& c) {
  {
    // One transaction for all 7,000 tariff and shipment rows, so that filling costs one commit and
    // not one for each insert.
    archive::TransactionGuard guard(c);
    c.execute(QStringLiteral("INSERT INTO Clienti (Codice, Cliente, Arrotondamento_chili, Peso_Volume) "
                             "VALUES ('C1', 'Rossi', 5, 2.5)"));
    c.execute(QStringLiteral("INSERT INTO Borderau (Cliente_id, Codice) VALUES (1, 'B1')"));
    // Band b runs from b * 10 to b * 10 + 9: band 0 is 0 to 9, band 99 is 990 to 999. The
    // whole-number limits leave gaps between 9 and 10, which do no harm because the lookup
    // compares a whole number from WeightBand.
    for (int p = 0; p < kProvinces; ++p)
      for (int b = 0; b < kBands; ++b)
        c.execute(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, "
                                 "ProvinciaTariffa, Fisso, Tipologia) VALUES (1, '%1', '', %2, %3, 8, 9, false, '')")
                      .arg(Province(p))
                      .arg(b * 10)
                      .arg(b * 10 + 9));
    // Weights run from 0.5 to 989.5 and then start again, which keeps them under the top limit of
    // 999. The provinces go round 60 names, of which P50 to P59 have no tariff rows: shipment 50
    // asks for P50 and can only be priced by a "ZZ" row.
    for (int i = 0; i < kShipments; ++i)
      c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Peso, Volume, "
                               "TipoPorto_id, DestinatarioProvincia, DestinatarioCap, TipoDestinazione_codice) "
                               "VALUES ('S%1', 1, 1, %2, 0.01, 1, '%3', '00100', 'C')")
                    .arg(i)
                    .arg(i % 990 + 0.5)
                    .arg(Province(i % (kProvinces + 10))));  // some provinces without rows: the "ZZ" pass
    guard.commit();
  }
}

// The button handler takes no shipment: the editor works on the current record of TableSpedizioni,
// so stepping through that dataset is what gives it the next one.
void BatchCalcolaOverABordereau(benchmark::State& state) {
  testsupport::TempArchive archive;
  FillArchive(archive.connection());
  form_DB->Connessione->open(archive.connectionString());
  shipments::RegisterWindows();
  archive::Query& q = *form_DB->TableSpedizioni;
  q.setSql(QStringLiteral("select * from Spedizioni where Borderau_id = 1"));
  q.open();
  shipments::TfrmModificaSpedizioni& editor = *shipments::frmModificaSpedizioni;
  // The recompute as one all-or-nothing change, as the bordereau runs it.
  for (auto _ : state) {
    archive::TransactionGuard guard(*form_DB->Connessione);
    // Made anew in each pass, so nothing it holds carries over to the next. Being declared after
    // the guard, it is also destroyed before it.
    const shipments::PricingBatch batch(q);
    for (q.first(); !q.eof(); q.next()) {
      editor.Button1Click();
      // A row still in Browse has no pending change, so only a row left in edit is posted.
      if (q.state() != archive::DataSetState::Browse) q.post();
    }
    guard.commit();
  }
  // A rate: 2,000 shipments times 3 passes is 6,000, divided by the time measured.
  state.counters["shipments/s"] =
      benchmark::Counter(static_cast<double>(kShipments) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // Counts in the table itself, outside the timed loop. A shipment with a charge of zero would
  // count as not priced.
  archive::Query priced(form_DB->Connessione);
  priced.setSql(QStringLiteral("select count(*) from Spedizioni where ImportoCompetenze > 0"));
  priced.open();
  if (priced.field(0).asInteger() != kShipments) state.SkipWithError("not every shipment was priced");
  // The forms go while the temporary archive still exists; it is removed when the function ends.
  forms::destroyAllForms();
}
BENCHMARK(BatchCalcolaOverABordereau)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();


double Real(sqlite3_stmt* s, int column) { return sqlite3_column_double(s, column); }
// A NULL column comes as a null pointer with length 0 and gives a null string.
QString Text(sqlite3_stmt* s, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
}

// One tariff row without its province, which is the key of the table that holds it. Both limits
// belong to the band.
struct BareTariff {
  double from, to;
  shipments::TariffRates rates;
};

void BareSqliteCalcolaOverABordereau(benchmark::State& state) {
  testsupport::TempArchive archive;
  FillArchive(archive.connection());
  sqlite3* db = archive.openBare();
  // The caller finalizes what it gets; the -1 has SQLite read the text up to its terminator.
  const auto prepare = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return s;
  };
  int priced = 0;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* customer = prepare("SELECT Arrotondamento_chili, Peso_Volume FROM Clienti WHERE Id = 1");
    sqlite3_step(customer);
    const int step = static_cast<int>(Real(customer, 0));
    const double ratio = Real(customer, 1);
    sqlite3_finalize(customer);
    QHash<QString, std::vector<BareTariff>> byProvince;
    // Read again in each pass, so the cost of building the table is part of the time. The order by
    // Id fixes the sequence of the rows within a province.
    sqlite3_stmt* tariffs = prepare(
        "SELECT ProvinciaSigla, DaChili, AChili, Fisso, Tariffa, ProvinciaTariffa FROM Tariffe "
        "WHERE Cliente_id = 1 ORDER BY Id");
    while (sqlite3_step(tariffs) == SQLITE_ROW)
      byProvince[Text(tariffs, 0)].push_back(
          {Real(tariffs, 1), Real(tariffs, 2), {sqlite3_column_int(tariffs, 3) != 0, Real(tariffs, 4), Real(tariffs, 5)}});
    sqlite3_finalize(tariffs);
    sqlite3_stmt* rows = prepare(
        "SELECT Id, Peso, Volume, DestinatarioProvincia, TipoDestinazione_codice, MetriLineari, SpeseTelefoniche, "
        "Consegna_Piani, Altre_Spese FROM Spedizioni WHERE Borderau_id = 1");
    // Runs while the select on the same table is still being stepped; it changes neither Id nor
    // Borderau_id, on which that select depends.
    sqlite3_stmt* update = prepare("UPDATE Spedizioni SET ImportoCompetenze = ? WHERE Id = ?");
    // Starts from zero in each pass, so the check at the end compares one pass with 2,000 and not
    // three with it.
    priced = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const double weight = shipments::ChargeableWeight(Real(rows, 1), Real(rows, 2), step, ratio);
      const std::optional<int> band = shipments::WeightBand(weight);
      if (!band) continue;
      const BareTariff* found = nullptr;
      for (const QString& province : {Text(rows, 3), QStringLiteral("ZZ")}) {
        for (const BareTariff& t : byProvince.value(province))
          if (t.from <= *band && t.to >= *band) {
            found = &t;
            break;
          }
        if (found) break;
      }
      if (!found) continue;
      const double charge = shipments::StandardCharge(found->rates, Text(rows, 4), weight, Real(rows, 5),
                                                      {Real(rows, 6), Real(rows, 7), Real(rows, 8)});
      sqlite3_bind_double(update, 1, charge);
      sqlite3_bind_int(update, 2, sqlite3_column_int(rows, 0));
      sqlite3_step(update);
      // A statement that has been stepped must be reset before new values can be bound to it.
      sqlite3_reset(update);
      ++priced;
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  if (priced != kShipments) state.SkipWithError("not every shipment was priced");
}
BENCHMARK(BareSqliteCalcolaOverABordereau)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
