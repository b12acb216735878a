// The customer list at typing speed over 20,000 customers: one keystroke in
// "Ricerca Per Cliente" followed by Enter, to the grid filtered and painted
// with its row colours.
#include "contacts/CustomerList.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 20000;

// The timed loop takes these texts in turn: growing prefixes, a star inside a word and alone,
// names with an apostrophe, and lastly an empty text before the cycle restarts with "R".
const QStringList kKeystrokes = {QStringLiteral("R"),    QStringLiteral("Ro"),     QStringLiteral("Ros"),
                                 QStringLiteral("Ross"), QStringLiteral("Ros*i"),  QStringLiteral("B"),
                                 QStringLiteral("Bi"),   QStringLiteral("D'"),     QStringLiteral("D'A"),
                                 QStringLiteral("*"),    QStringLiteral("Tr"),     QString()};

struct Customers {
  testsupport::TempArchive archive;

  Customers() {
    archive::Connection& c = archive.connection();
    const char* const names[] = {"Rossi", "Bianchi", "D'Amico", "Trasporti", "Verdi", "Esposito", "Romano", "Colombo"};
    c.beginTransaction();
    for (int i = 0; i < kCustomers; ++i) {
      // The running number keeps the eight repeated names distinct: 0 gives "Rossi 0" and 8 gives
      // "Rossi 8".
      const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(names[i % 8]), QString::number(i));
      // The apostrophe is doubled because the name stands inside a quoted SQL literal. The three
      // cycles overlap: row 0 takes 255, 65280 and true, row 15 takes both numbers with false, and
      // row 1 takes 16777215, 0 and false.
      c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, Citta, NumeroColore, "
                               "ColoreCategoria, NonEliminabile, Annullato) VALUES ('%1', '%1', 'Roma', %2, %3, %4, "
                               "false)")
                    .arg(QString(name).replace('\'', "''"))
                    .arg(i % 3 == 0 ? 255 : 16777215)
                    .arg(i % 5 == 0 ? 65280 : 0)
                    .arg(i % 97 == 0 ? QStringLiteral("true") : QStringLiteral("false")));
    }
    c.commit();
    // Comes after the commit, so that the rows are already stored when the program's own tables
    // are opened.
    form_DB->Connessione->open(archive.connectionString());
    for (archive::Query* q : {form_DB->Table7, form_DB->TableCategoriaClienti, form_DB->TableGriglie,
                              form_DB->TablePersonalizzazioni})
      q->open();
    if (form_DB->Table7->recordCount() != kCustomers) throw std::runtime_error("customers not loaded");
    frmClienti->resize(1280, 800);
    frmClienti->showModeless();
  }
};

void BM_CustomerListKeystroke(benchmark::State& state) {
  // Stands ahead of the timed loop, so the set-up is not part of the measured time.
  testsupport::BenchmarkSetup<Customers>();
  std::size_t k = 0;
  int shown = 0;
  for (auto _ : state) {
    frmClienti->Edit1->setText(kKeystrokes[int(k++ % kKeystrokes.size())]);
    frmClienti->FiltraClick();
    // Rendering into a pixmap makes the painting happen within the timed pass instead of at some
    // later event.
    QPixmap grid = frmClienti->DBGrid1->grab();
    benchmark::DoNotOptimize(grid);
    shown += form_DB->Table7->recordCount();
  }
  state.counters["rows"] = kCustomers;
  // The rows left after each pass are added up in shown, so this is their average per keystroke.
  state.counters["shown_per_key"] = double(shown) / double(state.iterations());
}
BENCHMARK(BM_CustomerListKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
