// The quote and voucher lists at typing speed over 10,000 documents each: one
// keystroke in a filter box, to the list filtered and its grid painted.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "sales/QuoteWindows.h"
#include "sales/VoucherWindows.h"
#include "testsupport/archive/TempArchive.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kDocuments = 10000;

struct Keystroke {
  const char* box;
  const char* text;
};
const Keystroke kKeystrokes[] = {{"Edit1", "R"},   {"Edit1", "Ro"},  {"Edit1", "Ros"}, {"Edit1", "O'N"},
                                 {"Edit1", ""},    {"Edit2", "1"},   {"Edit2", "12"},  {"Edit2", "12x"},
                                 {"Edit2", ""},    {"maskDaData", "01/03/2026"},     {"maskAData", "31/03/2026"},
                                 {"maskDaData", ""}, {"maskAData", ""}};

struct Documents {
  testsupport::TempArchive archive;

  Documents() {
    archive::Connection& c = archive.connection();
    const char* const names[] = {"Rossi", "Bianchi", "O''Neill", "Trasporti", "Verdi", "Romano"};
    c.beginTransaction();
    for (int i = 0; i < kDocuments; ++i) {
      const QString values = QStringLiteral("(%1, #%2/%3/2026#, '%4 %1', false)")
                                 .arg(i + 1)
                                 .arg(i % 12 + 1)
                                 .arg(i % 28 + 1)
                                 .arg(QString::fromLatin1(names[i % 6]));
      c.execute(QStringLiteral("INSERT INTO PreventiTestata (Numero, Data, Cliente, Storico) VALUES ") + values);
      c.execute(QStringLiteral("INSERT INTO Buoni (Numero, Data, Cliente, Storico) VALUES ") + values);
    }
    c.commit();
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->Table16, form_DB->TableBuoni, form_DB->TableGriglie,
                              form_DB->TablePersonalizzazioni})
      q->open();
    for (forms::Form* list : {static_cast<forms::Form*>(sales::frmGrigliaPreventivi.get()),
                              static_cast<forms::Form*>(sales::frmGrigliaBuoni.get())}) {
      list->resize(1280, 800);
      list->showModeless();
    }
  }
};

std::unique_ptr<Documents> documents;

template <typename List>
void keystrokes(benchmark::State& state, List* list, archive::Query& query) {
  if (!documents) documents = std::make_unique<Documents>();
  std::size_t k = 0;
  qint64 shown = 0;
  for (auto _ : state) {
    const Keystroke& key = kKeystrokes[k++ % std::size(kKeystrokes)];
    list->template findChild<QLineEdit*>(QString::fromLatin1(key.box))->setText(QString::fromLatin1(key.text));
    QPixmap grid = list->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    shown += query.recordCount();
  }
  state.counters["rows"] = kDocuments;
  state.counters["shown_per_key"] = double(shown) / double(state.iterations());
}

void BM_QuoteListKeystroke(benchmark::State& state) {
  if (!documents) documents = std::make_unique<Documents>();
  keystrokes(state, sales::frmGrigliaPreventivi.get(), *form_DB->Table16);
}
BENCHMARK(BM_QuoteListKeystroke)->Unit(benchmark::kMillisecond);

void BM_VoucherListKeystroke(benchmark::State& state) {
  if (!documents) documents = std::make_unique<Documents>();
  keystrokes(state, sales::frmGrigliaBuoni.get(), *form_DB->TableBuoni);
}
BENCHMARK(BM_VoucherListKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::destroyAllForms();
  documents.reset();
  return 0;
}
