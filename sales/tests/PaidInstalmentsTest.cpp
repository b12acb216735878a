// A sales invoice or credit note of 200 in two instalments, the first paid
// with its cash-book row, then changed in its editor as a user changes it:
// whatever the change, every paid instalment still equals its cash-book
// row, the unpaid ones add up to the rest of the total, and every
// instalment belongs to the document's customer.
#include "core/InstalmentRows.h"
#include "core/tests/InstalmentInvariants.h"
#include "sales/CreditNoteEditor.h"
#include "sales/CreditNoteList.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "sales/Instalments.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;

namespace {

// TermChosenAgain and TermChosenAgainDropping make the same choice in the editor. They differ in
// the answer to the prompt: No keeps the paid instalment, Yes gives it up.
enum class Change { TotalRaised, TotalLowered, TermChosenAgain, TermChosenAgainDropping, CustomerChanged, TermCleared };

struct Case {
  // Becomes the last part of the test's name, so it has to be unique among the cases and made of
  // letters, digits and underscores, as GoogleTest requires.
  std::string name;
  SalesKind kind;
  Change change;
};
// GoogleTest finds this by argument-dependent lookup and prints the name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PaidInstalmentsTest : public shelltest::MasterFormsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30/60', 2, 30, 60)"_s);
    // Read straight after the insert: the next insert replaces the connection's last identity.
    term = lastId();
    exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) VALUES "
         u"('30/60/90', 3, 30, 60, 90)"_s);
    otherTerm = lastId();
    exec(u"UPDATE opzioni SET ModPagamento_Id = %1, AliquotaIva = 22, Iva_Id = 0, DuplicaFatturazioneInPrimaNota = "
         u"true"_s.arg(term));
    exec(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
         u"PubblicaAmministrazione, Pagamento_ID) VALUES ('Rossi', 'Rossi Srl', 'Rossi Srl', false, false, %1)"_s.arg(term));
    rossi = lastId();
    // Bianchi's own term is 30/60/90, not the document's 30/60. Choosing him in the editor
    // therefore also tests whether his term pushes out the one the paid instalment was made with.
    exec(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
         u"PubblicaAmministrazione, Pagamento_ID) VALUES ('Bianchi', 'Bianchi Spa', 'Bianchi Spa', false, false, %1)"_s
             .arg(otherTerm));
    bianchi = lastId();
    for (archive::Query* q : {form_DB->Table3, form_DB->TableNotaCredito, form_DB->Table7, form_DB->TableModPaga,
                              form_DB->Table5, form_DB->TableSerieFatturazione, form_DB->TableOpzioni, form_DB->Table12,
                              form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
                              form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
      q->open();
    const bool invoice = GetParam().kind == SalesKind::Invoice;
    // Both kinds of document live in fattura, told apart by FattNota. The literal is month first;
    // 30 days after 3 March is 2 April 2025, the due date used below.
    exec(u"INSERT INTO fattura (Carico, FattNota, Storico, NonNumerare, Num, Data, Cliente_ID, Cliente, "
         u"ModPagamento_Id, TotFattura, TotImponibile) VALUES (false, %1, false, false, 3, #03/03/2025#, %2, "
         u"'Rossi Srl', %3, 200, 200)"_s.arg(invoice ? u"false"_s : u"true"_s)
             .arg(rossi)
             .arg(term));
    document = lastId();
    setRows(200);
    // The head is read back from the archive, so it must be stored by now. The term has two
    // instalments, so 200 splits into 100 and 100.
    GenerateInstalments(db(), ReadSalesDocumentHead(db(), GetParam().kind, document), false, false);
    // The first instalment paid through the due dates, with its cash-book row.
    const int first = stored(u"select Id from FatturaScadenze where Numero = 1"_s).toInt();
    // %1 is a column name: an invoice is money in (Entrata, type F), a credit note money out
    // (Uscita, type N). The amount equals the first instalment's.
    exec(u"INSERT INTO finanzia (Tipo, %1, FatturaScadenze_Id, Fattura_ID, Cliente_id, Data) VALUES ('%2', 100, "
         u"%3, %4, %5, #04/02/2025#)"_s.arg(invoice ? u"Entrata"_s : u"Uscita"_s, invoice ? u"F"_s : u"N"_s)
             .arg(first)
             .arg(document)
             .arg(rossi));
    // Closes the link in both directions: the cash-book row already holds the instalment's Id, and
    // here the instalment takes that row's. No other insert may come between, or lastId() would
    // name the wrong row.
    exec(u"UPDATE FatturaScadenze SET Pagato = true, DataPagamento = #04/02/2025#, Finanzia_id = %1 WHERE Id = %2"_s
             .arg(lastId())
             .arg(first));
    // The query was opened before the document was inserted, so it is read again and then placed
    // on the document, the record the list is to open in the editor.
    archive::Query& documents = invoice ? *form_DB->Table3 : *form_DB->TableNotaCredito;
    documents.requery();
    documents.locate(u"Id"_s, document);
  }

  archive::Connection& db() { return archive_->connection(); }
  int lastId() { return int(db().lastIdentity()); }
  // The document's one row, of this amount with no VAT.
  void setRows(double amount) {
    // Deleting before inserting leaves one row however often this is called: with 200 in SetUp,
    // then with 300 or 60 from a test. The header totals are not touched, so an open editor needs
    // recomputeTotals() afterwards.
    if (GetParam().kind == SalesKind::Invoice) {
      exec(u"DELETE FROM fattdett WHERE NumFatt = %1"_s.arg(document));
      exec(u"INSERT INTO fattdett (NumFatt, Um, Descrizione, ValoreUnitario, AliquotaIva, NumeroRiga) VALUES "
           u"(%1, 1, 'Trasporti', %2, 0, 1)"_s.arg(document).arg(amount));
    } else {
      exec(u"DELETE FROM NotaCreditoRighe WHERE NotaCredito_ID = %1"_s.arg(document));
      exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, Descrizione, ValoreUnitario, AliquotaIva, NumeroRiga) "
           u"VALUES (%1, 1, 'Reso', %2, 0, 1)"_s.arg(document).arg(amount));
    }
  }

  // The editor opened from its list, the script working it, then closed.
  void inEditor(const std::function<void(forms::Form&, Driver&)>& script) {
    // Queued before the click below, because the click opens the editor as a modal form and the
    // script has to run while it is open.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(f, d);
      d.click(u"spdIndietro"_s);
    });
    if (GetParam().kind == SalesKind::Invoice)
      Driver(frmGrigliaFatture.get()).click(u"spdAvanti"_s);
    else
      Driver(frmGrigliaNoteCredito.get()).click(u"spdAvanti"_s);
  }
  void recomputeTotals(forms::Form& f) {
    // Calls the form's own click handler, since setRows() writes behind the editor's back. The
    // cast relies on inEditor() having opened the form that matches the kind.
    if (GetParam().kind == SalesKind::Invoice)
      static_cast<TForm7&>(f).SpeedButton3Click();
    else
      static_cast<TfrmNotaCredito&>(f).SpeedButton10Click();
  }

  int term = 0, otherTerm = 0, rossi = 0, bianchi = 0, document = 0;
};

TEST_P(PaidInstalmentsTest, PaidInstalmentsKeepTheirCashBookRowsAndTheRestIsScheduledForTheCustomer) {
  const Change change = GetParam().change;
  double total = 200;
  inEditor([&](forms::Form& f, Driver& d) {
    switch (change) {
      case Change::TotalRaised:
      case Change::TotalLowered:
        // With 300, the unpaid instalments must make up 200 beside the 100 paid. With 60 the total
        // falls below the payment, which must bring the message looked for further down.
        total = change == Change::TotalRaised ? 300 : 60;
        setRows(total);
        recomputeTotals(f);
        break;
      case Change::TermChosenAgain:
        // The answer is set before the choice, because the prompt comes up while the choice is
        // being made.
        prompts.answerNo();
        d.choose(u"DBLookupComboBox6"_s, u"30/60/90"_s);
        break;
      case Change::TermChosenAgainDropping:
        prompts.answerYes();
        d.choose(u"DBLookupComboBox6"_s, u"30/60/90"_s);
        break;
      case Change::CustomerChanged:
        prompts.answerNo();
        d.choose(u"DBLookupComboBox2"_s, u"Bianchi Spa"_s);
        break;
      case Change::TermCleared:
        prompts.answerNo();
        d.key(u"DBLookupComboBox6"_s, Qt::Key_Backspace);
        break;
    }
  });
  // A form still open here would mean that "Indietro" did not close the editor.
  EXPECT_EQ(modals.leftOpen(), 0);

  coretest::ExpectInstalmentsHoldTogether(db(), document, total, u"Cliente_id"_s);
  const std::vector<core::StoredInstalment> rows = core::ReadStoredInstalments(db(), document);
  const int customer = stored(u"select Cliente_ID from fattura where Id = %1"_s.arg(document)).toInt();
  if (change == Change::TermChosenAgainDropping) {
    // Yes gave up the payment, so the new term 30/60/90 is laid out afresh: three instalments,
    // none paid.
    EXPECT_EQ(core::PaidAmount(rows), 0);
    EXPECT_EQ(rows.size(), 3u);
  } else {
    EXPECT_DOUBLE_EQ(core::PaidAmount(rows), 100) << "the payment stays";
  }
  // These four changes must first tell the user what has been paid. The assertion on the list
  // being filled guards front() below, which is undefined on an empty one.
  if (change == Change::TermChosenAgain || change == Change::TermChosenAgainDropping || change == Change::TermCleared ||
      change == Change::CustomerChanged) {
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages().front().text.contains(u"1ª rata del 02/04/2025 di 100,00 pagata il 02/04/2025"_s))
        << prompts.messages().front().text.toStdString();
  }
  if (change == Change::TotalLowered) {
    bool told = false;
    // Searches all the messages, as the warning need not be the first one.
    for (const auto& m : prompts.messages()) told = told || m.text.contains(u"inferiore a quanto già pagato"_s);
    EXPECT_TRUE(told) << "a total below what was paid is said";
  }
  if (change == Change::CustomerChanged) {
    EXPECT_EQ(customer, bianchi);
  }
  if (change != Change::TermChosenAgainDropping) {
    // Holds for three different reasons: the new term was refused, Bianchi's own term was not
    // taken over, and the cleared term came back.
    EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = %1"_s.arg(document)).toInt(), term)
        << "a kept payment keeps the term its instalments were made with";
  }
}

std::vector<Case> cases() {
  std::vector<Case> all;
  // std::pair deduces const char* for the literals, so names of different lengths still share one
  // type and can stand in one list.
  for (const auto& [kind, prefix] : {std::pair{SalesKind::Invoice, "Invoice"}, std::pair{SalesKind::CreditNote, "CreditNote"}})
    for (const auto& [change, name] :
         {std::pair{Change::TotalRaised, "TotalRaised"}, std::pair{Change::TotalLowered, "TotalLowered"},
          std::pair{Change::TermChosenAgain, "TermChosenAgain"},
          std::pair{Change::TermChosenAgainDropping, "TermChosenAgainDropping"},
          std::pair{Change::CustomerChanged, "CustomerChanged"}, std::pair{Change::TermCleared, "TermCleared"}}) {
      // Two kinds times six changes give twelve cases, with names such as InvoiceTotalRaised.
      all.push_back({std::string(prefix) + name, kind, change});
    }
  return all;
}

INSTANTIATE_TEST_SUITE_P(SalesDocuments, PaidInstalmentsTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
