// The credit-note list at typing speed over 5,000 notes: one keystroke in a
// filter box (number, dates, series), to the list filtered and its grid
// painted.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Builder.h"
#include "sales/CreditNoteList.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/FilterKeystrokes.h"

#include <benchmark/benchmark.h>

namespace {

// Times single keystrokes in the list's filter boxes. Notes writes the archive and commits it,
// then opens the data module's connection on it, then the queries, and shows the list last: each
// step needs the one before. The benchmark hands the list, its query and the key sequence to the
// shared typing helper.
constexpr int kNotes = 5000;

// Each entry is the whole text of a box after the key. All boxes end empty, so a new round starts
// unfiltered.
const testsupport::Keystroke kKeystrokes[] = {
    {"Edit2", "1"}, {"Edit2", "12"},  {"Edit2", "12x"}, {"Edit2", ""}, {"maskDaData", "01/03/2026"},
    {"maskAData", "31/03/2026"},      {"Edit3", "A"},   {"Edit3", "O'N"}, {"Edit3", ""}, {"maskDaData", ""},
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
      // The command is used again for each note and addParameter appends, so the previous row's
      // values must go first.
      insert.clearParameters();
      insert.addParameter(i + 1);
      // Days stop at 28, so every month has them. The range typed above, March, holds the 417
      // notes with i % 12 equal to 2.
      insert.addParameter(QDate(2026, i % 12 + 1, i % 28 + 1));
      // Passed as a parameter, O'Neill needs no doubled apostrophe.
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

void BM_CreditNoteListKeystroke(benchmark::State& state) {
  testsupport::BenchmarkSetup<Notes>();
  testsupport::TypeFilterKeystrokes(state, *sales::frmGrigliaNoteCredito, *form_DB->TableNotaCredito, kKeystrokes,
                                    kNotes);
}
BENCHMARK(BM_CreditNoteListKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
