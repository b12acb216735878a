// A purchase invoice or supplier credit note of 200 in two instalments, the
// first paid with its cash-book row, then changed in its editor as a user
// changes it: whatever the change, every paid instalment still equals its
// cash-book row, the unpaid ones add up to the rest of the total, and every
// instalment belongs to the document's supplier.
#include "core/DataModule.h"
#include "core/InstalmentRows.h"
#include "core/tests/InstalmentInvariants.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNoteList.h"
#include "purchases/CreditNotes.h"
#include "purchases/Instalments.h"
#include "purchases/PurchaseInvoice.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchasesWindows.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using forms::testkit::Driver;
using namespace purchases;
using namespace Qt::StringLiterals;

namespace {

// Runs one test body over the two document kinds crossed with the changes a user can make in the
// editor. SetUp writes the suppliers, terms, document and paid first instalment straight into the
// archive, then inEditor reopens the data module's queries on that document, shows its editor and
// plays a scripted change before "Indietro". The body then reads the stored instalments back and
// compares them with the total and payment it expects. The ids kept by SetUp tie these steps
// together, so it has to finish before a script runs.
enum class Change { TotalRaised, TotalLowered, TermsChosenAgain, TermsChosenAgainDropping, SupplierChanged, TermsCleared };

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits or underscores.
struct Case {
  std::string name;
  PurchaseKind kind;
  Change change;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PurchasePaidInstalmentsTest : public shelltest::MasterFormsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    purchases::RegisterWindows();
    exec(u"UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true, AliquotaIva = 22"_s);
    exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30 60', 2, 30, 60)"_s);
    terms = lastId();
    exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) VALUES "
         u"('30 60 90', 3, 30, 60, 90)"_s);
    exec(u"INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, %1)"_s.arg(terms));
    supplier = lastId();
    // Here lastId() would give the supplier just inserted, so the three-instalment terms are found
    // as the highest id. The two suppliers thus differ in their terms, which lets a change of
    // supplier show whether the document's own terms were kept.
    exec(u"INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Ricambi Bianchi', false, %1)"_s.arg(
        stored(u"select max(Id) from ModPagamento"_s).toInt()));
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale,
                              form_DB->TableVetture, form_DB->TableContabilitaCercaConti,
                              form_DB->TableNotaCreditoFornitore})
      q->open();
    form_DB->Table5->requery();
    const bool invoice = GetParam().kind == PurchaseKind::Invoice;
    exec(u"INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, DataRegistrazione, "
         u"Fornitore_ID, Fornitore, ModPagamento_Id, TotFattura, TotImponibile, Num) VALUES (true, %1, false, 1, "
         u"'A/1', #01/15/2023#, #01/16/2023#, %2, 'Gomme Roma', %3, 200, 200, 1)"_s
             .arg(invoice ? u"false"_s : u"true"_s)
             .arg(supplier)
             .arg(terms));
    document = lastId();
    setRows(200);
    // The head is read back from the archive, so the document row must already be stored. Its 200
    // over two instalments gives 100 each, the amount the cash-book row below relies on.
    BuildPurchaseInstalments(db(), ReadPurchaseDocumentHead(db(), GetParam().kind, document), InstalmentMode::Rebuild,
                             false);
    // The first instalment paid through the due dates, with its cash-book row.
    const int first = stored(u"select Id from FatturaScadenze where Numero = 1"_s).toInt();
    // An invoice is money out (Uscita, type C), a credit note money in (Entrata, type B). The
    // two-argument arg() fills %1 and %2 in one go, and the chained calls then fill %3 to %5 in
    // order.
    exec(u"INSERT INTO finanzia (Tipo, %1, FatturaScadenze_Id, Fattura_ID, Fornitore_id, Data) VALUES ('%2', 100, "
         u"%3, %4, %5, #02/20/2023#)"_s.arg(invoice ? u"Uscita"_s : u"Entrata"_s, invoice ? u"C"_s : u"B"_s)
             .arg(first)
             .arg(document)
             .arg(supplier));
    // Links the instalment back to its cash-book row. lastId() still means that row only because
    // no other insert comes between.
    exec(u"UPDATE FatturaScadenze SET Pagato = true, DataPagamento = #02/20/2023#, Finanzia_id = %1 WHERE Id = %2"_s
             .arg(lastId())
             .arg(first));
  }

  archive::Connection& db() { return archive_->connection(); }
  int lastId() { return int(db().lastIdentity()); }
  // Replaces the document's rows with a single one of quantity 1 and no VAT, so the document's
  // total equals the amount given. It writes past the editor, so an open document needs its totals
  // recalculated afterwards.
  void setRows(double amount) {
    const bool invoice = GetParam().kind == PurchaseKind::Invoice;
    const QString table = invoice ? u"Movimenti"_s : u"NotaCreditoCaricoRighe"_s;
    const QString key = invoice ? u"Fattura_ID"_s : u"NotaCredito_ID"_s;
    exec(u"DELETE FROM %1 WHERE %2 = %3"_s.arg(table, key).arg(document));
    exec(u"INSERT INTO %1 (%2, Um, ValoreUnitario, AliquotaIva, NumeroRiga) VALUES (%3, 1, %4, 0, 1)"_s.arg(table, key)
             .arg(document)
             .arg(amount));
  }
  // The script is queued before the editor is shown, because it runs while the editor is open. A
  // form still visible after "Indietro" is abandoned, so that a refused save ends in a failed
  // check and not in a blocked test. The ASSERTs here leave only this helper, not the test body.
  void inEditor(const std::function<void(Driver&)>& script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(d);
      d.click(u"spdIndietro"_s);
      if (f.isVisible()) f.abandon();
    });
    if (GetParam().kind == PurchaseKind::Invoice) {
      archive::Query& head = *form_DB->TableMovimentiCaricoTestata;
      // Closed and opened again so that the query sees the document SetUp inserted by SQL.
      head.close();
      head.open();
      ASSERT_TRUE(head.locate(u"Id"_s, document));
      // The invoice editor is shown directly, not through its list, so its instalments query is
      // pointed at this document here.
      form_DB->TableFatturaScadenze->setSql(
          u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero"_s.arg(document));
      form_DB->TableFatturaScadenze->open();
      frmCarico->showInvoice();
    } else {
      form_DB->TableNotaCreditoFornitore->requery();
      ASSERT_TRUE(form_DB->TableNotaCreditoFornitore->locate(u"Id"_s, document));
      frmGrigliaNoteCreditoFornitori->spdAvantiClick();
    }
  }
  int terms = 0, supplier = 0, document = 0;
};

TEST_P(PurchasePaidInstalmentsTest, PaidInstalmentsKeepTheirCashBookRowsAndTheRestIsScheduledForTheSupplier) {
  const Change change = GetParam().change;
  double total = 200;
  // Captured by reference because the script changes total, which the checks after the editor
  // closes use.
  inEditor([&](Driver& d) {
    switch (change) {
      case Change::TotalRaised:
      case Change::TotalLowered:
        // With 100 already paid, 300 leaves 200 to schedule, while 60 falls below the payment.
        total = change == Change::TotalRaised ? 300 : 60;
        setRows(total);
        if (GetParam().kind == PurchaseKind::Invoice)
          RecalcPurchaseInvoiceTotals();
        else
          RecalcSupplierCreditNoteTotals();
        break;
      case Change::TermsChosenAgain:
        // The answer is queued before the choice that raises the question. No keeps the payment,
        // and with it the document's two-instalment terms.
        prompts.answerNo();
        d.choose(u"DBLookupComboBox6"_s, u"30 60 90"_s);
        break;
      case Change::TermsChosenAgainDropping:
        // Yes gives up the payment: the new terms apply in full, with three unpaid instalments.
        prompts.answerYes();
        d.choose(u"DBLookupComboBox6"_s, u"30 60 90"_s);
        break;
      case Change::SupplierChanged:
        prompts.answerNo();
        d.choose(u"DBLookupComboBox2"_s, u"Ricambi Bianchi"_s);
        break;
      case Change::TermsCleared:
        prompts.answerNo();
        d.key(u"DBLookupComboBox6"_s, Qt::Key_Delete);
        break;
    }
  });
  EXPECT_EQ(modals.leftOpen(), 0);

  coretest::ExpectInstalmentsHoldTogether(db(), document, total, u"Fornitore_id"_s);
  const std::vector<core::StoredInstalment> rows = core::ReadStoredInstalments(db(), document);
  if (change == Change::TermsChosenAgainDropping) {
    EXPECT_EQ(core::PaidAmount(rows), 0);
    EXPECT_EQ(rows.size(), 3u);
  } else {
    // The payment survives at 100 even when the total drops to 60, and the stored terms are still
    // the original ones, also after choosing a supplier with other terms or clearing the field.
    EXPECT_DOUBLE_EQ(core::PaidAmount(rows), 100) << "the payment stays";
    EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = %1"_s.arg(document)).toInt(), terms);
  }
  // These changes must name the paid instalment in their first message, with the amount and date
  // stored by SetUp: #02/20/2023# is month first, shown as 20/02/2023.
  if (change != Change::TotalRaised && change != Change::TotalLowered) {
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages().front().text.contains(u"1ª rata del"_s) &&
                prompts.messages().front().text.contains(u"di 100,00 pagata il 20/02/2023"_s))
        << prompts.messages().front().text.toStdString();
  }
  if (change == Change::TotalLowered) {
    bool told = false;
    for (const auto& m : prompts.messages()) told = told || m.text.contains(u"inferiore a quanto già pagato"_s);
    EXPECT_TRUE(told) << "a total below what was paid is said";
  }
}

// Two kinds by six changes give twelve cases, named for example InvoiceTotalRaised. A new Change
// value is tested only once it is listed here.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (const auto& [kind, prefix] :
       {std::pair{PurchaseKind::Invoice, "Invoice"}, std::pair{PurchaseKind::CreditNote, "CreditNote"}})
    for (const auto& [change, name] :
         {std::pair{Change::TotalRaised, "TotalRaised"}, std::pair{Change::TotalLowered, "TotalLowered"},
          std::pair{Change::TermsChosenAgain, "TermsChosenAgain"},
          std::pair{Change::TermsChosenAgainDropping, "TermsChosenAgainDropping"},
          std::pair{Change::SupplierChanged, "SupplierChanged"}, std::pair{Change::TermsCleared, "TermsCleared"}})
      all.push_back({std::string(prefix) + name, kind, change});
  return all;
}

INSTANTIATE_TEST_SUITE_P(PurchaseDocuments, PurchasePaidInstalmentsTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
