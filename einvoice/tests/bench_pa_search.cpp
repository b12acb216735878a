// The public-administration office finder over a realistic register: 60,000
// offices in the first 8,000 municipalities (every shipped one), one
// contains-search ("cerca") to the grid filled and painted.
#include "core/DataModule.h"
#include "einvoice/PaOfficeFinder.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

struct Register {
  testsupport::TempArchive archive;

  Register() {
    archive::Connection& c = archive.connection();
    std::vector<int> towns;
    {
      // The inner block ends the query before the transaction for the inserts begins.
      archive::Query q(&c);
      q.setSql(QStringLiteral("select Id from Comuni order by Id"));
      q.open();
      // Stops at 8,000 towns or at the end of the table, whichever comes first.
      for (q.first(); !q.eof() && towns.size() < 8000; q.next()) towns.push_back(q.field(0).asInteger());
    }
    const QStringList kinds = {QStringLiteral("Comune di "), QStringLiteral("Istituto Comprensivo "),
                               QStringLiteral("Azienda Sanitaria "), QStringLiteral("Agenzia delle Entrate ")};
    archive::TransactionGuard guard(c);
    archive::Command insert(c);
    insert.setCommandText(QStringLiteral(
        "INSERT INTO PA_Amministrazioni_FatturaElettronica (DescrizionePA, DescrizioneUfficio, codice_univoco, "
        "indirizzo, cap, cf, tipologia_istat, Comune_Id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 60000; ++i) {
      // The same command serves all the rows, so the previous row's values are cleared first; the
      // new ones must follow the column order of the INSERT.
      insert.clearParameters();
      insert.addParameter(kinds[i % 4] + QString::number(i));
      insert.addParameter(QStringLiteral("Ufficio ") + QString::number(i % 17));
      // The counter in base 36, padded to five digits, gives each office its own code of seven
      // characters: 35 becomes UF0000Z and 36 becomes UF00010.
      insert.addParameter(QStringLiteral("UF%1").arg(i, 5, 36, QLatin1Char('0')).toUpper());
      insert.addParameter(QStringLiteral("Via Roma ") + QString::number(i % 300));
      insert.addParameter(QStringLiteral("00100"));
      insert.addParameter(QStringLiteral("%1").arg(80000000000LL + i));
      insert.addParameter(QStringLiteral("Pubbliche Amministrazioni"));
      // Wraps round the towns, so with 8,000 of them each gets seven or eight offices. The list
      // must not be empty, since its size is the divisor.
      insert.addParameter(towns[size_t(i) % towns.size()]);
      insert.execute();
    }
    // Committed before form_DB opens its own connection to the same archive, so the finder can see
    // the rows.
    guard.commit();
    form_DB->Connessione->open(archive.connectionString());
    form_DB->TableGriglie->open();
    einvoice::frmTrovaPA->resize(1280, 800);
    // Shown modeless so that the constructor returns and the loop can drive the form.
    einvoice::frmTrovaPA->showModeless();
  }
};

void BM_PaContainsSearch(benchmark::State& state) {
  testsupport::BenchmarkSetup<Register>();
  einvoice::TfrmTrovaPA* finder = einvoice::frmTrovaPA;
  int found = 0;
  for (auto _ : state) {
    finder->BitBtn3Click();
    finder->edit(1)->setText(QStringLiteral("san"));
    // Both texts have to be in their boxes before BitBtn2Click is called.
    finder->edit(2)->setText(QStringLiteral("comune"));
    finder->BitBtn2Click();
    // Grabbing renders the grid at once into a pixmap, so painting counts in each round without
    // waiting for the event loop.
    QPixmap grid = finder->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    found = form_DB->TablePA_fatturazioneElettronica->recordCount();
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_PaContainsSearch)->Unit(benchmark::kMillisecond);

}  // namespace
