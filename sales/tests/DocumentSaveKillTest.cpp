// A document save killed (SIGKILL) after each row it writes: the invoice and
// the credit note are found afterwards as they were before the save, their
// rows, header totals and instalments in agreement. The save runs in a child
// process, this test program started again on the child test with the
// archive and the kill point in its environment.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/CreditNoteList.h"
#include "sales/DocumentTotals.h"
#include "sales/InvoiceList.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;

namespace {

// Repeats one price change on a seeded document, killing the process one row change later each
// time until a run gets through. DocumentSaveKill is the parent: for each try it builds a new
// archive with seed, starts DocumentSaveChild on it and reads the result back with expectWhole.
// The child takes its archive and document kind from the two variables named here, drives the
// list, the document editor and the row editor, and arms the kill just before the click that
// saves. The parent learns the outcome from the archive, the exit code and the output.
const QString kArchiveVariable = QStringLiteral("VELMORA_SAVE_ARCHIVE");
const QString kKindVariable = QStringLiteral("VELMORA_SAVE_CREDIT_NOTE");

// The document before the save: rows 1 x 100 and 2 x 50 at 22 %, 244 in
// two instalments of 122. The save makes the first row's price 110,25.
constexpr double kOldPrice = 100, kNewPrice = 110.25;
// The new taxable amount is 110.25 + 2 x 50 = 210.25; with 22 % VAT that is 256.505, rounded to
// 256.51.
constexpr double kOldTotal = 244, kNewTotal = 256.51;

// Stores the one document that expectWhole later reads, and returns its id. Its figures must agree
// from the start: 1 x 100 and 2 x 50 make 200 taxable, 44 VAT and 244 in total, split into two
// instalments of 122.
int seed(archive::Connection& c, bool creditNote) {
  for (const char* sql :
       {"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30/60', 2, 30, 60)",
        "INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22%', 22)",
        "INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
        "PubblicaAmministrazione, ScissionePagamenti) VALUES ('Rossi', 'Rossi Srl', 'Rossi Srl', false, false, false)"})
    c.execute(QString::fromUtf8(sql));
  // The archive assigns the lookup ids, and the highest one is that of the row just inserted.
  const int term = testsupport::StoredValue(c, QStringLiteral("select max(Id) from ModPagamento")).toInt();
  const int iva = testsupport::StoredValue(c, QStringLiteral("select max(Id) from Iva")).toInt();
  const int customer = testsupport::StoredValue(c, QStringLiteral("select max(Id) from Clienti")).toInt();
  c.execute(QStringLiteral("UPDATE opzioni SET ModPagamento_Id = %1, AliquotaIva = 22, Iva_Id = %2").arg(term).arg(iva));
  archive::Execute(c,
                   QStringLiteral("INSERT INTO fattura (Num, Data, Cliente_ID, Cliente, ModPagamento_Id, Carico, "
                                  "FattNota, Storico, NonNumerare, TotImponibile, TotImposta, TotFattura) VALUES (3, "
                                  "#03/03/2025#, ?, 'Rossi Srl', ?, false, ?, false, false, 200, 44, 244)"),
                   {customer, term, creditNote});
  const int id = int(c.lastIdentity());
  const QString rows = creditNote ? QStringLiteral("NotaCreditoRighe (NotaCredito_ID")
                                  : QStringLiteral("fattdett (NumFatt");
  // The text in rows ends after the key column, inside the open bracket, and the rest of the
  // statement continues it. Each row stores 100 net and 122 with VAT.
  for (const auto& [line, quantity, price] : {std::tuple{1, 1.0, kOldPrice}, std::tuple{2, 2.0, 50.0}})
    archive::Execute(c,
                     QStringLiteral("INSERT INTO ") + rows +
                         QStringLiteral(", Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_Id, "
                                        "TotaleImponibile, ValoreTotale, NumeroRiga, TipoRiga, Storico) VALUES (?, "
                                        "'Trasporto', ?, ?, 0, 22, ?, ?, ?, ?, 'A', false)"),
                     {id, quantity, price, iva, quantity * price, quantity * price * 1.22, line});
  for (int n : {1, 2})
    archive::Execute(c,
                     QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, "
                                    "ModPagamento_Id, Tipo, Importo, Pagato) VALUES (?, ?, ?, ?, ?, ?, 122, false)"),
                     {id, customer, n, QDate(2025, 3 + n, 2), term, creditNote ? QStringLiteral("N") : QStringLiteral("F")});
  return id;
}

// Rows, header totals and instalments agree, and the document is either
// the one before the save or the one the save makes.
void expectWhole(archive::Connection& c, int id, bool creditNote, bool* saved) {
  const std::vector<TotalsRow> rows =
      creditNote ? ReadDocumentRows(c, QStringLiteral("NotaCreditoRighe"), QStringLiteral("NotaCredito_ID"), id)
                 : ReadInvoiceRows(c, id);
  const double total = testsupport::StoredValue(c, QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble();
  const double instalments =
      testsupport::StoredValue(c, QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = %1").arg(id))
          .toDouble();
  // NumeroRiga alone is enough to find the price, because seed stores a single document.
  const double price =
      testsupport::StoredValue(c, creditNote ? QStringLiteral("select ValoreUnitario from NotaCreditoRighe where NumeroRiga = 1")
                                             : QStringLiteral("select ValoreUnitario from fattdett where NumeroRiga = 1"))
          .toDouble();
  EXPECT_DOUBLE_EQ(ComputeDocumentTotals(rows).total, total) << "the header totals are those of the rows";
  EXPECT_NEAR(instalments, total, 0.001) << "the instalments add up to the total";
  EXPECT_EQ(testsupport::StoredValue(c, QStringLiteral("select count(*) from FatturaScadenze")).toInt(), 2);
  // Price and total are tested as pairs, so a new price beside the old total fails even though
  // each value is a known one.
  EXPECT_TRUE((price == kOldPrice && total == kOldTotal) || (price == kNewPrice && total == kNewTotal))
      << "price " << price << ", total " << total;
  *saved = price == kNewPrice;
}

TEST(DocumentSaveKill, AKilledSaveLeavesTheDocumentAsItWas) {
  for (bool creditNote : {false, true}) {
    SCOPED_TRACE(creditNote ? "credit note" : "invoice");
    int killed = 0;
    bool finished = false;
    // Forty is only an upper bound: the loop ends at the first try in which the save completes
    // before the kill point is reached.
    for (int killAfter = 1; killAfter <= 40 && !finished; ++killAfter) {
      // A new archive for each try, so that nothing a killed child left behind reaches the next
      // one.
      testsupport::TempArchive archive;
      const int id = seed(archive.connection(), creditNote);
      const testsupport::ChildRun child = testsupport::RunChildTest(
          QStringLiteral("DocumentSaveChild.*"), killAfter,
          {{kArchiveVariable, archive.connectionString()},
           {kKindVariable, creditNote ? QStringLiteral("1") : QStringLiteral("0")}});
      const QByteArray& output = child.output;
      bool saved = false;
      if (child.killed) {
        ++killed;
        expectWhole(archive.connection(), id, creditNote, &saved);
        // expectWhole accepts the old or the new document; after a kill only the old one will do.
        EXPECT_FALSE(saved) << "killed after row change " << killAfter;
      } else {
        ASSERT_EQ(child.exitCode, 0) << output.toStdString();
        // Exit code 0 alone is not enough: a child whose test was skipped also exits with 0, but
        // then reports no passed test.
        ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        expectWhole(archive.connection(), id, creditNote, &saved);
        EXPECT_TRUE(saved) << "the save ran to its end";
        finished = true;
      }
    }
    EXPECT_TRUE(finished);
    // The row, the header and the instalments: at least four rows written.
    EXPECT_GE(killed, 4);
  }
}

// The child side: the document editor on the seeded document, the first row
// opened, its price typed and "Indietro" (which saves); the process kills
// itself at the given row change.
TEST(DocumentSaveChild, SavesTheFirstRowsPrice) {
  // Empty in an ordinary run of the whole program, where this test has no archive to work on.
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of DocumentSaveKill";
  const bool creditNote = qEnvironmentVariableIntValue(qPrintable(kKindVariable)) == 1;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  // The forms work through the shared connection of form_DB, so it must be open on the parent's
  // archive before the tables are opened.
  c.open(connection);
  for (archive::Query* q :
       {form_DB->TableNotaCredito, form_DB->Table5, form_DB->Table8, form_DB->TableIva, form_DB->TablePa_Natura, form_DB->TablePersonalizzazioni,
        form_DB->TableGriglie, form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->TableSerieFatturazione,
        form_DB->TableOpzioni, form_DB->Table12, form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
        form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
    q->open();
  ASSERT_TRUE((creditNote ? form_DB->TableNotaCredito : form_DB->Table3)->locate(QStringLiteral("Num"), 3));
  int changes = 0;
  const auto typePrice = [&](forms::Form& row) {
    Driver r(&row);
    salestest::retype(r, QStringLiteral("DBEdit4"), QStringLiteral("110,25"));
    // Armed only after the price is typed, so the count covers just the row changes made by the
    // click. When the kill point is reached the process ends inside that click and the line after
    // it never runs.
    const testsupport::KillAtRowChange kill(c);
    r.click(QStringLiteral("spdIndietro"));
    changes = kill.changes();
  };
  // The rows tab, the first row in its editor, then "Indietro" on the editor.
  archive::Query& rows = creditNote ? *form_DB->TableNCRighe : *form_DB->Table4;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    f.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    rows.locate(QStringLiteral("NumeroRiga"), 1);
    // Queued just before the click that opens the row editor, so that typePrice gets that form.
    modals.then(typePrice);
    d.click(QStringLiteral("spdAvantiDett"));
    // The kill is out of scope by now, so anything this click writes is neither counted nor a kill
    // point.
    d.click(QStringLiteral("spdIndietro"));
  });
  forms::Form* list = creditNote ? static_cast<forms::Form*>(frmGrigliaNoteCredito.get()) : frmGrigliaFatture.get();
  Driver(list).click(QStringLiteral("spdAvanti"));
  EXPECT_GT(changes, 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  // Done while prompts and modals, which are local to this test, still exist.
  forms::destroyAllForms();
}

}  // namespace
