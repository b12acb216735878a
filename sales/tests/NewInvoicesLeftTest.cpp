// A new invoice or credit note begun with "Aggiungi", its customer chosen,
// and its save refused while another workstation holds the archive past
// the busy wait: Yes to "Uscire senza salvare?" closes the editor with the
// archive as before "Aggiungi" (no document, no instalment, the
// transmission counter untouched); No, and "Indietro" once the archive is
// free, stores the document once, with its number and its transmission
// progressive (no instalment: with no row it has nothing to pay).
#include "sales/CreditNoteEditor.h"
#include "sales/CreditNoteList.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "shipments/tests/IndietroWhileHeld.h"

#include <functional>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;

namespace {

class NewInvoicesLeftTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30/60', 2, 30, 60)"_s);
    const int term = int(archive_->connection().lastIdentity());
    exec(u"UPDATE opzioni SET ModPagamento_Id = %1, AliquotaIva = 22, Iva_Id = 0"_s.arg(term));
    exec(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
         u"PubblicaAmministrazione) VALUES ('Rossi', 'Rossi Srl', 'Rossi Srl', false, false)"_s);
    // The year's documents so far: invoice 4 and credit note 2, progressive 9.
    exec(u"INSERT INTO fattura (Num, Data, Carico, FattNota, Storico, NonNumerare, DatiTrasmissione_NumeroInterno) "
         u"VALUES (4, Date(), false, false, false, false, 8)"_s);
    exec(u"INSERT INTO fattura (Num, Data, Carico, FattNota, Storico, NonNumerare, DatiTrasmissione_NumeroInterno) "
         u"VALUES (2, Date(), false, true, false, false, 9)"_s);
    for (archive::Query* q : {form_DB->Table3, form_DB->TableNotaCredito, form_DB->Table7, form_DB->TableModPaga,
                              form_DB->Table5, form_DB->TableSerieFatturazione, form_DB->TableOpzioni, form_DB->Table12,
                              form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
                              form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
      q->open();
  }
  // What "Aggiungi" must not leave behind when the document is left.
  QString archiveState() {
    return u"%1 documents, %2 instalments, counter %3"_s.arg(count(u"fattura"_s))
        .arg(count(u"FatturaScadenze"_s))
        .arg(stored(u"select max(Ultimo) from ContatoreProgressivoInvio"_s).toString());
  }
};

struct NewDocumentKind {
  const char* name;
  bool creditNote;
  int number;        // the number it is given
  int transmission;  // and its transmission progressive
  std::function<forms::Form*()> list;
};

TEST_F(NewInvoicesLeftTest, ANewDocumentLeftWhileTheArchiveIsHeldWritesNothingAndNoStoresItOnce) {
  const NewDocumentKind kinds[] = {
      {"invoice", false, 5, 10, [] { return static_cast<forms::Form*>(frmGrigliaFatture.get()); }},
      {"credit note", true, 3, 11, [] { return static_cast<forms::Form*>(frmGrigliaNoteCredito.get()); }},
  };
  for (const NewDocumentKind& kind : kinds) {
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (leave ? ", left" : ", saved later"));
      prompts.clear();
      const QString before = archiveState();
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        EXPECT_EQ(d.text(u"DBEdit2"_s), QString::number(kind.number));
        d.choose(u"DBLookupComboBox2"_s, u"Rossi Srl"_s);
        shipmentstest::IndietroWhileHeld(f, prompts, archive_->path(), leave, [] {}, [&] {
          // Still nothing stored: only the save once the archive is free.
          EXPECT_EQ(archiveState(), before);
        });
      });
      Driver(kind.list()).click(u"spdInserisci"_s);
      EXPECT_EQ(modals.leftOpen(), 0);
      bool toldBusy = false;
      for (const forms::MessageRequest& m : prompts.messages())
        toldBusy = toldBusy || m.text.contains(u"Un'altra postazione sta scrivendo"_s);
      EXPECT_TRUE(toldBusy);
      if (leave) {
        EXPECT_EQ(archiveState(), before);
        continue;
      }
      const QString mine = u" from fattura where FattNota = %1 and Cliente = 'Rossi Srl'"_s.arg(
          kind.creditNote ? u"true"_s : u"false"_s);
      EXPECT_EQ(count(u"fattura where Cliente = 'Rossi Srl'"_s), 1);
      EXPECT_EQ(stored(u"select Num"_s + mine).toInt(), kind.number);
      EXPECT_EQ(stored(u"select DatiTrasmissione_NumeroInterno"_s + mine).toInt(), kind.transmission);
      EXPECT_EQ(stored(u"select max(Ultimo) from ContatoreProgressivoInvio"_s).toInt(), kind.transmission);
      const QString instalments =
          u" from FatturaScadenze s inner join fattura f on s.Fattura_ID = f.Id where f.Cliente = 'Rossi Srl'"_s;
      // No row yet: nothing to pay, so no instalment.
      EXPECT_NEAR(stored(u"select TotFattura"_s + mine).toDouble(), 0, 0.005);
      EXPECT_EQ(stored(u"select count(*)"_s + instalments).toInt(), 0);
      // The next kind starts from a customer of its own.
      exec(u"DELETE FROM FatturaScadenze"_s);
      exec(u"UPDATE fattura SET Cliente = 'Rossi Srl (%1)' WHERE Cliente = 'Rossi Srl'"_s.arg(QString::fromLatin1(kind.name)));
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
