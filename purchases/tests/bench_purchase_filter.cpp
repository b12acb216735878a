// The supplier document lists at typing speed over 20,000 documents each:
// one keystroke in the purchase-invoice list's supplier box, or in the
// credit-note list's number box, to the grid filtered and painted.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceList.h"
#include "testsupport/archive/TempArchive.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvoices = 20000;

const QStringList kNumberKeystrokes = {QStringLiteral("N"), QStringLiteral("NC"), QStringLiteral("NC1"),
                                       QStringLiteral("NC12"), QStringLiteral("NC1"), QStringLiteral("*"),
                                       QStringLiteral("NC7"), QString()};

const QStringList kKeystrokes = {QStringLiteral("G"), QStringLiteral("Go"), QStringLiteral("Gom"),
                                 QStringLiteral("L'"), QStringLiteral("L'A"), QStringLiteral("*"),
                                 QStringLiteral("R"), QString()};

struct Invoices {
  testsupport::TempArchive archive;

  Invoices() {
    archive::Connection& c = archive.connection();
    const char* const names[] = {"Gomme", "L''Aquila Ricambi", "Ricambi", "Carburanti", "Officina"};
    c.beginTransaction();
    for (int i = 0; i < kInvoices; ++i)
      c.execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, "
                               "Data, DataRegistrazione, Fornitore, TotFattura) VALUES (true, false, false, %1, "
                               "'%1', #03/01/2024#, #03/01/2024#, '%2 %1', 100)")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(names[i % 5])));
    for (int i = 0; i < kInvoices; ++i)
      c.execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, "
                               "Data, DataRegistrazione, Fornitore, Fornitore_ID, TotFattura) VALUES (true, true, "
                               "false, %1, 'NC%1', #03/01/2024#, #03/01/2024#, '%2', %3, 50)")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(names[i % 5]))
                    .arg(i % 5 + 1));
    c.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->TableMovimentiCaricoTestata, form_DB->TableNotaCreditoFornitore,
                              form_DB->TableOpzioni, form_DB->TableGriglie, form_DB->Table9})
      q->open();
    if (form_DB->TableMovimentiCaricoTestata->recordCount() != kInvoices) throw std::runtime_error("not loaded");
    purchases::frmGrigliaCarico->resize(1280, 800);
    purchases::frmGrigliaCarico->showModeless();
    purchases::frmGrigliaNoteCreditoFornitori->resize(1280, 800);
    purchases::frmGrigliaNoteCreditoFornitori->showModeless();
  }
};

std::unique_ptr<Invoices> invoices;

void BM_PurchaseListKeystroke(benchmark::State& state) {
  if (!invoices) invoices = std::make_unique<Invoices>();
  std::size_t k = 0;
  for (auto _ : state) {
    purchases::frmGrigliaCarico->Edit1->setText(kKeystrokes[int(k++ % kKeystrokes.size())]);
    QPixmap grid = purchases::frmGrigliaCarico->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = kInvoices;
}
BENCHMARK(BM_PurchaseListKeystroke)->Unit(benchmark::kMillisecond);

void BM_CreditNoteListKeystroke(benchmark::State& state) {
  if (!invoices) invoices = std::make_unique<Invoices>();
  std::size_t k = 0;
  for (auto _ : state) {
    purchases::frmGrigliaNoteCreditoFornitori->Edit1->setText(kNumberKeystrokes[int(k++ % kNumberKeystrokes.size())]);
    QPixmap grid = purchases::frmGrigliaNoteCreditoFornitori->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["rows"] = form_DB->TableNotaCreditoFornitore->recordCount();
}
BENCHMARK(BM_CreditNoteListKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::destroyAllForms();
  invoices.reset();
  return 0;
}
