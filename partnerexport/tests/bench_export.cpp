// One outcome export of 20,000 closed shipments in one file: the selections,
// the lines, the file and the marks, in one write transaction.
#include "partnerexport/OutcomeExport.h"
#include "partnerexport/OutcomeLayout.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QDateTime>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kShipments = 20000;

// Fills a temporary archive with one customer, one bordereau and the shipments that point to both.
// Each identity is read straight after its own insert, before another insert on the same
// connection.
struct ManyShipments {
  ManyShipments() {
    auto& c = archive.connection();
    c.execute(u"INSERT INTO Clienti (Cliente) VALUES ('Halvento Trasporti')"_s);
    customer = int(c.lastIdentity());
    archive::Execute(c, u"INSERT INTO Borderau (Codice, Cliente_id) VALUES ('B1', ?)"_s, {customer});
    const qint64 bordereau = c.lastIdentity();
    archive::TransactionGuard t(c);
    archive::Command insert(c);
    // Nine placeholders bound by position: the values in the loop must keep this order, and the
    // literals between them (True, False, 2024, '07' and the rest) take no parameter.
    insert.setCommandText(
        u"INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id, Chiusa, OrdineRitiro, Data_Bolla_Fattura, "
        u"DataConsegna, AnnoBollettazione, FilialeBollettazione, MittenteNominativo, ImportoContrassegno, "
        u"ImportoPortoAssegnato, Colli, Peso, Reso) VALUES (?, ?, ?, True, False, ?, ?, 2024, '07', "
        u"'MITTENTE SPA', ?, 0, ?, ?, ?)"_s);
    for (int i = 0; i < kShipments; ++i) {
      // The command is reused, so the previous shipment's nine values must go first. Both dates
      // stay within 2 March weeks' reach of the month, from day 1 to day 28, inside the range
      // exported below. With i = 30: SP00030, dated 3 March, delivered 5 March, 25.5 to collect, 4
      // parcels, 30.5 of weight, Reso true.
      insert.clearParameters();
      for (const QVariant& v :
           {QVariant(u"SP%1"_s.arg(i, 5, 10, QChar(u'0'))), QVariant(customer), QVariant(bordereau),
            QVariant(QDateTime(QDate(2024, 3, 1 + i % 28), QTime(0, 0))),
            QVariant(QDateTime(QDate(2024, 3, 2 + i % 27), QTime(10, 0))), QVariant(i % 3 == 0 ? 25.5 : 0.0),
            QVariant(1 + i % 9), QVariant(0.5 + i % 100), QVariant(i % 10 == 0)})
        insert.addParameter(v);
      insert.execute();
    }
    t.commit();
  }
  testsupport::TempArchive archive;
  testsupport::TempDir dir;
  int customer = 0;
};

void BM_ExportTwentyThousandShipments(benchmark::State& state) {
  ManyShipments& s = testsupport::BenchmarkSetup<ManyShipments>();
  const partnerexport::OutcomeLayout& layout = *partnerexport::LayoutOfButton(1);
  const QString path = s.dir.file(u"esiti.txt"_s);
  forms::testkit::ScriptedPrompter prompts;
  for (auto _ : state) {
    // Only run() is timed: removing the last file, queuing the answers and building the flow
    // happen with the clock stopped. Answers are cleared and queued afresh for each round.
    state.PauseTiming();
    QFile::remove(path);
    prompts.clear();
    prompts.answerYes();
    prompts.answerFile(path);
    partnerexport::OutcomeExport flow(s.archive.connection(), layout,
                                      partnerexport::PartnerCustomer{s.customer, u"Halvento Trasporti"_s},
                                      partnerexport::ExportScope::byDate(u"01/03/2024"_s, u"31/03/2024"_s));
    state.ResumeTiming();
    if (flow.run() != partnerexport::ExportOutcome::Written) state.SkipWithError("export not written");
  }
  // Three iterations count as 60,000 items; the figure comes from the constant, not from the lines
  // written.
  state.SetItemsProcessed(state.iterations() * kShipments);
}
BENCHMARK(BM_ExportTwentyThousandShipments)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
