// A new purchase invoice or supplier credit note, "Aggiungi" to its save,
// killed (SIGKILL) after each row the program writes meanwhile: at the next
// start the archive holds no document, or the whole document as its save
// stores it (its supplier's number and supplier, its progressive and, with
// no row, nothing to pay and so no instalment), never a numbered one
// without them. The work
// runs in a child process, this test program started again on the child
// test with the archive, the kind and the kill point in its environment.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNoteList.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchasesWindows.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace purchases;

namespace {

const QString kArchiveVariable = QStringLiteral("VELMORA_NEW_PURCHASE_ARCHIVE");
const QString kKindVariable = QStringLiteral("VELMORA_NEW_PURCHASE_KIND");

const char* const kKinds[] = {"invoice", "credit note"};

void seed(archive::Connection& c) {
  c.execute(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES "
                           "('30 60', 2, 30, 60)"));
  const int terms = testsupport::StoredValue(c, QStringLiteral("select max(Id) from ModPagamento")).toInt();
  c.execute(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, %1)")
                .arg(terms));
  if (testsupport::StoredValue(c, QStringLiteral("select count(*) from opzioni")).toInt() == 0)
    c.execute(QStringLiteral("INSERT INTO opzioni (AliquotaIva) VALUES (22)"));
  c.execute(QStringLiteral("UPDATE opzioni SET Carico_ModPagamento_Id = %1, NumerazioneUnicaNoteCredito = false, "
                           "DuplicaFatturazioneInPrimaNota = false")
                .arg(terms));
}

TEST(NewPurchaseDocumentKill, AKillBeforeTheSaveEndsLeavesNoDocumentOrTheWholeOne) {
  for (int k = 0; k < int(std::size(kKinds)); ++k) {
    SCOPED_TRACE(kKinds[k]);
    const int killed = testsupport::KillEachWriteOfANewRecord(
        QStringLiteral("NewPurchaseDocumentChild.*"), kArchiveVariable, {{kKindVariable, QString::number(k)}}, seed,
        [](archive::Connection& c) {
          return testsupport::StoredRecords{
              testsupport::StoredValue(c, QStringLiteral("select count(*) from fattura")).toInt(),
              testsupport::StoredValue(c, QStringLiteral("select count(*) from fattura where Fornitore_ID > 0 and "
                                                         "NumeroCarico = 'N/1' and ProgressivoCarico = 1 and (select "
                                                         "count(*) from FatturaScadenze s where s.Fattura_ID = "
                                                         "fattura.Id) = 0"))
                  .toInt()};
        });
    // The document's row at least: a kill before its save's commit.
    EXPECT_GE(killed, 1);
  }
}

// The child side: "Aggiungi" on the list, the supplier's number typed, the
// supplier chosen and "Indietro" (which saves); the process kills itself at
// the given row change, counted from before "Aggiungi".
TEST(NewPurchaseDocumentChild, AddsOneWithItsSupplier) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of NewPurchaseDocumentKill";
  const bool creditNote = qEnvironmentVariableIntValue(qPrintable(kKindVariable)) == 1;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  purchases::RegisterWindows();
  for (archive::Query* q : {form_DB->Table5, form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni,
                            form_DB->TablePersonalizzazioni, form_DB->TableGriglie, form_DB->TablePersonale,
                            form_DB->TableVetture, form_DB->TableContabilitaCercaConti,
                            form_DB->TableMovimentiCaricoTestata, form_DB->TableNotaCreditoFornitore})
    q->open();
  // The editors made first: their first making stores their grids' layouts.
  ASSERT_NE(frmCarico.get(), nullptr);
  ASSERT_NE(frmNotaCreditoFornitore.get(), nullptr);
  modals.then([](forms::Form& f) {
    Driver d(&f);
    auto* number = d.find<QLineEdit>(QStringLiteral("DBEdit2"));
    number->setFocus();
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("N/1"));
    d.key(QStringLiteral("DBEdit2"), Qt::Key_Return);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  {
    // Let go of the connection before the forms, the data module with it, go.
    const testsupport::KillAtRowChange kill(c);
    forms::Form* list =
        creditNote ? static_cast<forms::Form*>(frmGrigliaNoteCreditoFornitori.get()) : frmGrigliaCarico.get();
    Driver(list).click(QStringLiteral("spdInserisci"));
    EXPECT_GT(kill.changes(), 0);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
