// A new purchase invoice or supplier credit note begun with "Aggiungi",
// its number and supplier typed, and its save refused while another
// workstation holds the archive past the busy wait: Yes to "Uscire senza
// salvare?" closes the editor with the archive as before "Aggiungi" (no
// document, no instalment); No, and "Indietro" once the archive is free,
// stores the document once, with its progressive (no instalment: with no
// row it has nothing to pay). A progressive another workstation takes while
// the new document is open is drawn again at its save, and said.
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/tests/CreditNoteFixture.h"
#include "shipments/tests/IndietroWhileHeld.h"
#include "testsupport/TestSupport.h"

#include <functional>

using forms::testkit::Driver;
using namespace purchases;

namespace purchasestest {
namespace {

struct NewPurchaseKind {
  const char* name;
  bool creditNote;
  int progressive;  // the one it is given
  const char* instalmentType;
  std::function<forms::Form*()> list;
};

TEST_F(CreditNoteTest, ANewPurchaseDocumentLeftWhileTheArchiveIsHeldWritesNothingAndNoStoresItOnce) {
  // This year's registrations so far: credit note 3 and invoice 6.
  addNote(complete(), 3);
  exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, Data, DataRegistrazione, "
                      "NumeroCarico) VALUES (true, false, false, 6, Date(), Date(), 'FA/6')"));
  form_DB->TableMovimentiCaricoTestata->open();
  // The editors made before: their first making stores their grids' layouts.
  ASSERT_NE(frmCarico.get(), nullptr);
  ASSERT_NE(frmNotaCreditoFornitore.get(), nullptr);
  const NewPurchaseKind kinds[] = {
      {"invoice", false, 7, "C", [] { return static_cast<forms::Form*>(frmGrigliaCarico.get()); }},
      {"credit note", true, 4, "B", [] { return static_cast<forms::Form*>(frmGrigliaNoteCreditoFornitori.get()); }},
  };
  const auto archiveState = [this] {
    return QStringLiteral("%1 documents, %2 instalments").arg(count(QStringLiteral("fattura"))).arg(count(QStringLiteral("FatturaScadenze")));
  };
  for (const NewPurchaseKind& kind : kinds) {
    const QString number = QStringLiteral("%1/%2").arg(kind.creditNote ? QStringLiteral("NC") : QStringLiteral("FA"));
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (leave ? ", left" : ", saved later"));
      prompts.clear();
      const QString before = archiveState();
      const QString typed = number.arg(leave ? 8 : 9);
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        EXPECT_EQ(d.text(QStringLiteral("DBEdit9")), QString::number(kind.progressive));
        enter(d, "DBEdit2", typed);
        d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
        shipmentstest::IndietroWhileHeld(f, prompts, archive_->path(), leave, [] {}, [&] {
          // Still nothing stored: only the save once the archive is free.
          EXPECT_EQ(archiveState(), before);
        });
      });
      Driver(kind.list()).click(QStringLiteral("spdInserisci"));
      EXPECT_EQ(modals.leftOpen(), 0);
      bool toldBusy = false;
      for (const forms::MessageRequest& m : prompts.messages())
        toldBusy = toldBusy || m.text.contains(QStringLiteral("Un'altra postazione sta scrivendo"));
      EXPECT_TRUE(toldBusy);
      if (leave) {
        EXPECT_EQ(archiveState(), before);
        continue;
      }
      const QString mine = QStringLiteral(" from fattura where NumeroCarico = '%1'").arg(typed);
      EXPECT_EQ(stored(QStringLiteral("select count(*)") + mine).toInt(), 1);
      EXPECT_EQ(stored(QStringLiteral("select ProgressivoCarico") + mine).toInt(), kind.progressive);
      EXPECT_EQ(stored(QStringLiteral("select FattNota") + mine).toBool(), kind.creditNote);
      EXPECT_EQ(stored(QStringLiteral("select Fornitore_ID") + mine).toInt(), supplier);
      const QString instalments = QStringLiteral(
                                      " from FatturaScadenze s inner join fattura f on s.Fattura_ID = f.Id where "
                                      "f.NumeroCarico = '%1'")
                                      .arg(typed);
      // No row yet: nothing to pay, so no instalment.
      EXPECT_NEAR(stored(QStringLiteral("select TotFattura") + mine).toDouble(), 0, 0.005);
      EXPECT_EQ(stored(QStringLiteral("select count(*)") + instalments).toInt(), 0);
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A new invoice or credit note left by Escape right after its number and a
// supplier whose terms are three instalments is stored, as "Indietro"
// stores it, but with nothing to pay it owes nothing: no instalment of 0.00
// and no cash-book row of 0.00, with the cash book mirroring documents.
TEST_F(CreditNoteTest, ANewDocumentLeftByEscapeWithNothingToPayHasNoInstalmentAndNoCashBookRow) {
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
                      "VALUES ('30 60 90', 3, 30, 60, 90)"));
  const int threeTerms = stored(QStringLiteral("select max(Id) from ModPagamento")).toInt();
  exec(QStringLiteral("UPDATE Fornitor SET Pagamento_ID = %1 WHERE Id = %2").arg(threeTerms).arg(supplier));
  exec(QStringLiteral("UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true"));
  for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni}) q->requery();
  form_DB->TableMovimentiCaricoTestata->open();
  const NewPurchaseKind kinds[] = {
      {"invoice", false, 1, "C", [] { return static_cast<forms::Form*>(frmGrigliaCarico.get()); }},
      {"credit note", true, 1, "B", [] { return static_cast<forms::Form*>(frmGrigliaNoteCreditoFornitori.get()); }},
  };
  for (const NewPurchaseKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const QString typed = kind.creditNote ? QStringLiteral("NC/21") : QStringLiteral("FA/21");
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      enter(d, "DBEdit2", typed);
      d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
      d.key(Qt::Key_Escape);
      EXPECT_FALSE(f.isVisible());
      if (f.isVisible()) f.abandon();
    });
    Driver(kind.list()).click(QStringLiteral("spdInserisci"));
    EXPECT_EQ(modals.leftOpen(), 0);
    const int id = stored(QStringLiteral("select Id from fattura where NumeroCarico = '%1'").arg(typed)).toInt();
    ASSERT_GT(id, 0) << "not stored";
    EXPECT_EQ(stored(QStringLiteral("select ModPagamento_Id from fattura where Id = %1").arg(id)).toInt(), threeTerms);
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("finanzia where Fattura_ID = %1").arg(id)), 0);
  }
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Importo = 0")), 0);
  EXPECT_EQ(count(QStringLiteral("finanzia where Entrata = 0 and Uscita = 0")), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CreditNoteTest, ANewPurchaseInvoiceWhoseProgressiveIsTakenElsewhereTakesTheNextAtItsSave) {
  form_DB->TableMovimentiCaricoTestata->open();
  bool savedElsewhere = false;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit9")), QStringLiteral("1"));
    savedElsewhere = testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, Data, DataRegistrazione, "
                        "NumeroCarico) VALUES (true, false, false, 1, Date(), Date(), 'ALTRA/1')")});
    enter(d, "DBEdit2", QStringLiteral("FA/1"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaCarico.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  ASSERT_TRUE(savedElsewhere);
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Attenzione il Numero Progressivo 1 è già di un altro documento del %1: il documento prende "
                           "il numero 2")
                .arg(QDate::currentDate().year()));
  EXPECT_EQ(stored(QStringLiteral("select ProgressivoCarico from fattura where NumeroCarico = 'FA/1'")).toInt(), 2);
  EXPECT_EQ(count(QStringLiteral("fattura where ProgressivoCarico = 1")), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
}  // namespace purchasestest
