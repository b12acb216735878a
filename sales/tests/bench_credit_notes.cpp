// The credit-note list at typing speed over 5,000 notes: one keystroke in a
// filter box (number, dates, series), to the list filtered and its grid
// painted.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "sales/CreditNoteList.h"
#include "testsupport/archive/TempArchive.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kNotes = 5000;

struct Keystroke {
  const char* box;
  const char* text;
};
const Keystroke kKeystrokes[] = {{"Edit2", "1"},  {"Edit2", "12"}, {"Edit2", "12x"}, {"Edit2", ""},
                                 {"maskDaData", "01/03/2026"},     {"maskAData", "31/03/2026"},
                                 {"Edit3", "A"},  {"Edit3", "O'N"}, {"Edit3", ""},   {"maskDaData", ""},
                                 {"maskAData", ""}};

struct Notes {
  testsupport::TempArchive archive;

  Notes() {
    archive::Connection& c = archive.connection();
    archive::TransactionGuard guard(c);
    archive::Command insert(c);
    insert.setCommandText(QStringLiteral(
        "INSERT INTO fattura (Num, Data, Cliente, Cliente_ID, SerieFatturazione, TotFattura, Storico, Carico, "
        "FattNota) VALUES (?, ?, ?, ?, ?, ?, false, false, true)"));
    const char* const names[] = {"Rossi", "Bianchi", "O'Neill", "Trasporti", "Verdi", "Romano"};
    for (int i = 0; i < kNotes; ++i) {
      insert.clearParameters();
      insert.addParameter(i + 1);
      insert.addParameter(QDate(2026, i % 12 + 1, i % 28 + 1));
      insert.addParameter(QString::fromLatin1(names[i % 6]) + QStringLiteral(" %1").arg(i));
      insert.addParameter(i % 6 + 1);
      insert.addParameter(i % 3 == 0 ? QStringLiteral("A") : QStringLiteral("B"));
      insert.addParameter(100.0 + i);
      insert.execute();
    }
    guard.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->TableNotaCredito, form_DB->Table7, form_DB->TableGriglie,
                              form_DB->TablePersonalizzazioni})
      q->open();
    sales::frmGrigliaNoteCredito->resize(1280, 800);
    sales::frmGrigliaNoteCredito->showModeless();
  }
};

std::unique_ptr<Notes> notes;

void BM_CreditNoteListKeystroke(benchmark::State& state) {
  if (!notes) notes = std::make_unique<Notes>();
  sales::TfrmGrigliaNoteCredito* list = sales::frmGrigliaNoteCredito;
  archive::Query& query = *form_DB->TableNotaCredito;
  std::size_t k = 0;
  qint64 shown = 0;
  for (auto _ : state) {
    const Keystroke& key = kKeystrokes[k++ % std::size(kKeystrokes)];
    list->findChild<QLineEdit*>(QString::fromLatin1(key.box))->setText(QString::fromLatin1(key.text));
    QPixmap grid = list->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    shown += query.recordCount();
  }
  state.counters["rows"] = kNotes;
  state.counters["shown_per_key"] = double(shown) / double(state.iterations());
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
  notes.reset();
  return 0;
}
