// The quote and voucher lists at typing speed over 10,000 documents each: one
// keystroke in a filter box, to the list filtered and its grid painted.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "sales/QuoteWindows.h"
#include "sales/VoucherWindows.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/FilterKeystrokes.h"

#include <benchmark/benchmark.h>

namespace {

// Gives the quote list and the voucher list the same 10,000 documents and times keystrokes in the
// filter boxes of each. Documents seeds both tables in one transaction and only then opens the
// data module's connection, the queries and the two windows, since the queries read through that
// connection. Each benchmark types the same keys, so the two results can be compared.
constexpr int kDocuments = 10000;

// The boxes take the day first, the literals in the seed the month first. March holds 834
// documents of each kind, and every box is empty again at the end.
const testsupport::Keystroke kKeystrokes[] = {
    {"Edit1", "R"},  {"Edit1", "Ro"}, {"Edit1", "Ros"}, {"Edit1", "O'N"}, {"Edit1", ""},
    {"Edit2", "1"},  {"Edit2", "12"}, {"Edit2", "12x"}, {"Edit2", ""},    {"maskDaData", "01/03/2026"},
    {"maskAData", "31/03/2026"},      {"maskDaData", ""}, {"maskAData", ""}};

struct Documents {
  testsupport::TempArchive archive;

  Documents() {
    archive::Connection& c = archive.connection();
    // The apostrophe is doubled because the names are put straight into the SQL text.
    const char* const names[] = {"Rossi", "Bianchi", "O''Neill", "Trasporti", "Verdi", "Romano"};
    c.beginTransaction();
    for (int i = 0; i < kDocuments; ++i) {
      // The marker %1 serves twice, as number and in the name: i = 2 gives (3, #3/3/2026#,
      // 'O''Neill 3', false).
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
    // The two windows are of different classes; the casts give the list one element type.
    for (forms::Form* list : {static_cast<forms::Form*>(sales::frmGrigliaPreventivi.get()),
                              static_cast<forms::Form*>(sales::frmGrigliaBuoni.get())}) {
      list->resize(1280, 800);
      list->showModeless();
    }
  }
};

// Both lists are set up and shown here too, though only the quotes are typed into.
void BM_QuoteListKeystroke(benchmark::State& state) {
  testsupport::BenchmarkSetup<Documents>();
  testsupport::TypeFilterKeystrokes(state, *sales::frmGrigliaPreventivi, *form_DB->Table16, kKeystrokes, kDocuments);
}
BENCHMARK(BM_QuoteListKeystroke)->Unit(benchmark::kMillisecond);

void BM_VoucherListKeystroke(benchmark::State& state) {
  testsupport::BenchmarkSetup<Documents>();
  testsupport::TypeFilterKeystrokes(state, *sales::frmGrigliaBuoni, *form_DB->TableBuoni, kKeystrokes, kDocuments);
}
BENCHMARK(BM_VoucherListKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
