// The supplier document lists at typing speed over 20,000 documents each:
// one keystroke in the purchase-invoice list's supplier box, or in the
// credit-note list's number box, to the grid filtered and painted.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceList.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/benchmark/FilterKeystrokes.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// The number of documents of each kind: the archive holds 20,000 invoices and 20,000 credit notes.
constexpr int kInvoices = 20000;

// Each entry is the whole text of the box after the keystroke, not the character added, so going
// from "NC12" back to "NC1" is a deletion. The seeded numbers run from NC1 to NC20000; 1,111 of
// them begin with NC12 (1 + 10 + 100 + 1,000).
constexpr testsupport::Keystroke kNumberKeystrokes[] = {{"Edit1", "N"},    {"Edit1", "NC"}, {"Edit1", "NC1"},
                                                        {"Edit1", "NC12"}, {"Edit1", "NC1"}, {"Edit1", "*"},
                                                        {"Edit1", "NC7"},  {"Edit1", ""}};

// "L'" and "L'A" bring an apostrophe into the filter, which the seeded "L'Aquila Ricambi"
// contains.
constexpr testsupport::Keystroke kKeystrokes[] = {{"Edit1", "G"},   {"Edit1", "Go"}, {"Edit1", "Gom"}, {"Edit1", "L'"},
                                                  {"Edit1", "L'A"}, {"Edit1", "*"},  {"Edit1", "R"},   {"Edit1", ""}};

// Fills the archive, then opens the data module on it and shows both lists. The archive is a
// member because the open lists go on reading it after the constructor has ended.
struct Invoices {
  testsupport::TempArchive archive;

  Invoices() {
    archive::Connection& c = archive.connection();
    // The apostrophe is doubled because the names are pasted into the statement text; the stored
    // name has one.
    const char* const names[] = {"Gomme", "L''Aquila Ricambi", "Ricambi", "Carburanti", "Officina"};
    // One transaction around all 40,000 inserts spares a commit for each. It must be committed
    // before the data module's own connection opens and reads the rows.
    c.beginTransaction();
    // The first arg() fills each %1 at once, so i = 0 gives number '1' and supplier 'Gomme 1'.
    for (int i = 0; i < kInvoices; ++i)
      c.execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, "
                               "Data, DataRegistrazione, Fornitore, TotFattura) VALUES (true, false, false, %1, "
                               "'%1', #03/01/2024#, #03/01/2024#, '%2 %1', 100)")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(names[i % 5])));
    // Here the supplier name carries no number: i = 7 gives 'NC8' from 'Ricambi' with supplier Id
    // 3.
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
    // Stops the set-up if the invoice list holds anything but the 20,000 invoices, for instance
    // the credit notes as well; the times would then belong to another amount of data.
    if (form_DB->TableMovimentiCaricoTestata->recordCount() != kInvoices) throw std::runtime_error("not loaded");
    purchases::frmGrigliaCarico->resize(1280, 800);
    purchases::frmGrigliaCarico->showModeless();
    purchases::frmGrigliaNoteCreditoFornitori->resize(1280, 800);
    purchases::frmGrigliaNoteCreditoFornitori->showModeless();
  }
};

void BM_PurchaseListKeystroke(benchmark::State& state) {
  testsupport::BenchmarkSetup<Invoices>();
  testsupport::TypeFilterKeystrokes(state, *purchases::frmGrigliaCarico, *form_DB->TableMovimentiCaricoTestata,
                                    kKeystrokes, kInvoices);
}
BENCHMARK(BM_PurchaseListKeystroke)->Unit(benchmark::kMillisecond);

void BM_CreditNoteListKeystroke(benchmark::State& state) {
  testsupport::BenchmarkSetup<Invoices>();
  testsupport::TypeFilterKeystrokes(state, *purchases::frmGrigliaNoteCreditoFornitori,
                                    *form_DB->TableNotaCreditoFornitore, kNumberKeystrokes, kInvoices);
}
BENCHMARK(BM_CreditNoteListKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
