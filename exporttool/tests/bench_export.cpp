// The export of a saved query over 200,000 shipments to a ";" file: the
// query run on the read-only connection, every row turned into its line and
// the file written in Windows-1252, as "Esporta" does after the filter
// window.
#include "core/TextFiles.h"
#include "exporttool/ExportData.h"
#include "exporttool/ExportWriter.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kShipments = 200000;

const QString kSavedQuery =
    u"select Codice, DestinatarioNominativo, DestinatarioComune, DestinatarioProvincia, Data_Bolla_Fattura, "
    u"Colli, Peso, ImportoContrassegno, Chiusa, StatoConsegna from Spedizioni order by Codice"_s;

struct Shipments {
  testsupport::TempArchive archive;
  testsupport::TempDir output;

  Shipments() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard transaction(c);
    archive::Command insert(c);
    insert.setCommandText(u"INSERT INTO Spedizioni (Codice, DestinatarioNominativo, DestinatarioComune, "
                          u"DestinatarioProvincia, Data_Bolla_Fattura, Colli, Peso, ImportoContrassegno, Chiusa, "
                          u"StatoConsegna) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < kShipments; ++i) {
      insert.clearParameters();
      for (const QVariant& v : QVariantList{u"SP%1"_s.arg(i, 7, 10, QChar(u'0')), u"Caffè \"Rossi\" %1"_s.arg(i % 977),
                                            u"Sant'Angelo"_s, u"MI"_s, first.addSecs(qint64(i) * 97), i % 9 + 1,
                                            (i % 400) / 4.0, i % 3 == 0 ? QVariant(15.5) : QVariant(), i % 2 == 0,
                                            u"Da Consegnare"_s})
        insert.addParameter(v);
      insert.execute();
    }
    transaction.commit();
    exporttool::form_DB().connect(archive.connectionString());
  }
  ~Shipments() { exporttool::form_DB().close(); }
};

void BM_ExportOfASavedQueryOverTheShipments(benchmark::State& state) {
  Shipments& s = testsupport::BenchmarkSetup<Shipments>();
  const QStringList ticked = {u"Codice"_s, u"DestinatarioNominativo"_s, u"DestinatarioComune"_s,
                              u"Data_Bolla_Fattura"_s, u"Colli"_s, u"Peso"_s, u"ImportoContrassegno"_s, u"Chiusa"_s};
  const QString path = s.output.file(u"Esportazione.csv"_s);
  for (auto _ : state) {
    archive::Query result(&exporttool::form_DB().ConnessioneLettura);
    exporttool::form_DB().openOnSavedQuery(result, u"Select *"_s, kSavedQuery);
    const QString text = exporttool::ExportText(result, ticked);
    core::SaveTextFile(path, text, false, core::TextEncoding::Windows1252);
    benchmark::DoNotOptimize(text.size());
  }
  state.counters["rows"] = kShipments;
}
BENCHMARK(BM_ExportOfASavedQueryOverTheShipments)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
