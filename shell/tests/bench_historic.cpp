// The historic invoice list: one year's invoices among 20,000 of six years,
// from the click on "Fatture" of the "Storico" tab to the list shown.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "shell/MainWindow.h"
#include "shell/SuiteWindows.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

// Times how long the main window takes to bring up a filtered invoice list, using a clock of its
// own instead of the library's. The Invoices constructor fills a temporary archive, opens the
// shared connection on it and sets the period on Form1. Each iteration then clicks the button, and
// a scripted callback stops the clock once the list is up.
constexpr int kInvoices = 20000;

struct Invoices {
  testsupport::TempArchive archive;

  Invoices() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard work(c);
    for (int i = 1; i <= 300; ++i)
      c.execute(QStringLiteral("INSERT INTO Clienti (Id, NominativoVisualizzato, Annullato) VALUES (%1, 'Cliente %1', "
                               "false)")
                    .arg(i));
    archive::Command insert(c);
    insert.setCommandText(QStringLiteral("INSERT INTO fattura (Cliente_ID, Cliente, Data, DataRegistrazione, Num, "
                                         "FattNota, Carico, Storico, TotFattura) VALUES (?, ?, ?, ?, ?, false, false, "
                                         "?, ?)"));
    for (int i = 0; i < kInvoices; ++i) {
      // Multiplies before dividing, so the dates advance evenly, about nine invoices a day, from 1
      // January 2019 to 29 December 2024. The year 2022 gets 3,333 of them, i from 10010 to 13342.
      const QDate day = QDate(2019, 1, 1).addDays(i * 6 * 365 / kInvoices);
      insert.clearParameters();
      // The order must follow the seven question marks of the command; Storico is true for the
      // years before 2024.
      for (const QVariant& v : {QVariant(i % 300 + 1), QVariant(QStringLiteral("Cliente %1").arg(i % 300 + 1)),
                                QVariant(day), QVariant(day), QVariant(i % 3000 + 1), QVariant(day.year() < 2024),
                                QVariant(100.0 + i % 900)})
        insert.addParameter(v);
      insert.execute();
    }
    work.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->TableGriglie, form_DB->TableOpzioni}) q->open();
    shell::RegisterSuiteWindows();
    Form1->maskDa->setText(QStringLiteral("01/01/2022"));
    Form1->maskA->setText(QStringLiteral("31/12/2022"));
  }
};

void BM_HistoricInvoiceListOfOneYear(benchmark::State& state) {
  // One archive for every repetition: the shared connection opens on it once.
  testsupport::BenchmarkSetup<Invoices>();
  int rows = 0;
  for (auto _ : state) {
    forms::testkit::ModalScript script;
    QElapsedTimer clock;
    double seconds = 0;
    // Set up before the click, because the callback runs while the list is open. It reads the time
    // first, then the row count, and closes the list so that the click can return.
    script.then([&](forms::Form& list) {
      seconds = double(clock.nsecsElapsed()) / 1e9;
      rows = form_DB->Table3->recordCount();
      list.close();
    });
    clock.start();
    Form1->btnStoricoFattureClientiClick();
    state.SetIterationTime(seconds);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_HistoricInvoiceListOfOneYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
