// A new quote, voucher, invoice or credit note, "Aggiungi" to its save,
// killed (SIGKILL) after each row the program writes meanwhile: at the next
// start the archive holds no row of it, or the document as its save stores
// it (numbered, with its customer, an invoice or credit note with its
// transmission progressive and, with no row, nothing to pay and so no
// instalment), never a numbered one without a customer. The work
// runs in a child process, this test program started again on the child
// test with the archive, the kind and the kill point in its environment.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/CreditNoteList.h"
#include "sales/InvoiceList.h"
#include "sales/QuoteWindows.h"
#include "sales/VoucherWindows.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"

#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;

namespace {

const QString kArchiveVariable = u"VELMORA_NEW_DOCUMENT_ARCHIVE"_s;
const QString kKindVariable = u"VELMORA_NEW_DOCUMENT_KIND"_s;

struct Kind {
  const char* name;
  const char* documents;  // count(*) from ...
  const char* whole;      // the same, as the save stores the document
};
constexpr char kWholeSalesDocument[] =
    " where Cliente_ID > 0 and Num = 1 and DatiTrasmissione_NumeroInterno = 1 and (select count(*) from "
    "FatturaScadenze s where s.Fattura_ID = fattura.Id) = 0";
const Kind kKinds[] = {{"quote", "PreventiTestata", " where Cliente_ID > 0 and Numero = 1"},
                       {"voucher", "Buoni", " where Cliente_ID > 0 and Numero = 1"},
                       {"invoice", "fattura", kWholeSalesDocument},
                       {"credit note", "fattura", kWholeSalesDocument}};

forms::Form* listOf(int kind) {
  switch (kind) {
    case 0:
      return frmGrigliaPreventivi.get();
    case 1:
      return frmGrigliaBuoni.get();
    case 2:
      return frmGrigliaFatture.get();
    default:
      return frmGrigliaNoteCredito.get();
  }
}

void seed(archive::Connection& c) {
  c.execute(u"INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"_s);
  c.execute(u"INSERT INTO Clienti (NominativoVisualizzato, NominativoDocumenti, Annullato, NonEliminabile) VALUES "
            u"('Rossi Trasporti', 'Rossi Trasporti S.r.l.', false, false)"_s);
  if (testsupport::StoredValue(c, u"select count(*) from opzioni"_s).toInt() == 0)
    c.execute(u"INSERT INTO opzioni (AliquotaIva) VALUES (22)"_s);
  // The payment term of the invoices and credit notes: two instalments.
  c.execute(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30/60', 2, 30, "
            u"60)"_s);
  c.execute(u"UPDATE opzioni SET ModPagamento_Id = (select max(Id) from ModPagamento)"_s);
}

TEST(NewDocumentKill, AKillBeforeTheSaveEndsLeavesNoRowOfTheNewDocument) {
  for (int k = 0; k < int(std::size(kKinds)); ++k) {
    const Kind& kind = kKinds[k];
    SCOPED_TRACE(kind.name);
    const QString count = u"select count(*) from "_s + QString::fromLatin1(kind.documents);
    const int killed = testsupport::KillEachWriteOfANewRecord(
        u"NewDocumentChild.*"_s, kArchiveVariable, {{kKindVariable, QString::number(k)}}, seed,
        [&](archive::Connection& c) {
          return testsupport::StoredRecords{testsupport::StoredValue(c, count).toInt(),
                                            testsupport::StoredValue(c, count + QString::fromLatin1(kind.whole)).toInt()};
        });
    EXPECT_GE(killed, 1);
  }
}

// The child side: "Aggiungi" on the list, the customer chosen and
// "Indietro" (which saves); the process kills itself at the given row
// change, counted from before "Aggiungi".
TEST(NewDocumentChild, AddsOneWithItsCustomer) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of NewDocumentKill";
  const int kind = qEnvironmentVariableIntValue(qPrintable(kKindVariable));
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  for (archive::Query* q : {form_DB->Table16, form_DB->Table11, form_DB->Table7, form_DB->TableOpzioni,
                            form_DB->TablePorto, form_DB->TableBuoni, form_DB->TableUnitaMisura, form_DB->TableIva,
                            form_DB->TablePersonalizzazioni, form_DB->TableGriglie, form_DB->Table3,
                            form_DB->TableNotaCredito, form_DB->TableModPaga, form_DB->Table5,
                            form_DB->TableSerieFatturazione, form_DB->Table12, form_DB->TableAspetto,
                            form_DB->TableVettore, form_DB->TablePersonale, form_DB->TableContabilitaCercaConti})
    q->open();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  {
    // Let go of the connection before the forms, the data module with it, go.
    const testsupport::KillAtRowChange kill(c);
    Driver(listOf(kind)).click(u"spdInserisci"_s);
    EXPECT_GT(kill.changes(), 0);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
