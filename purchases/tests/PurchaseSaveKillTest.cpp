// A purchase-invoice row save killed (SIGKILL) after each row it writes: the
// invoice is found afterwards as it was before the save, its rows, header
// totals and instalments in agreement. The save runs in a child process,
// this test program started again on the child test.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "purchases/PurchaseInvoice.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <tuple>

using forms::testkit::Driver;
using namespace purchases;

namespace {

// The parent hands the connection string of its archive to the child through this variable. An
// ordinary run of the test program does not have it, and the child test then skips itself.
const QString kArchiveVariable = QStringLiteral("VELMORA_PURCHASE_SAVE_ARCHIVE");

// The invoice before the save: rows 1 x 100 and 2 x 50 at 22 %, 244 in two
// instalments of 122. The save makes the first row's price 110,25.
constexpr double kOldPrice = 100, kNewPrice = 110.25;
// The new total worked out: 110,25 + 2 x 50 = 210,25 taxable, 22 % of it is 46,255, rounded to
// 46,26, which makes 256,51. A change to a seeded price, quantity or rate has to be carried into
// these constants by hand.
constexpr double kOldTotal = 244, kNewTotal = 256.51;

// Writes the invoice the test starts from and returns its Id. The payment term and the VAT rate go
// in first because the header, the rows and the instalments refer to their Ids.
int seed(archive::Connection& c) {
  for (const char* sql :
       {"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30/60', 2, 30, 60)",
        "INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"})
    c.execute(QString::fromUtf8(sql));
  const int term = testsupport::StoredValue(c, QStringLiteral("select max(Id) from ModPagamento")).toInt();
  const int iva = testsupport::StoredValue(c, QStringLiteral("select max(Id) from Iva")).toInt();
  c.execute(QStringLiteral("UPDATE opzioni SET AliquotaIva = 22, Iva_ID = %1").arg(iva));
  // The header amounts are typed in, not computed: 200 taxable + 44 tax = 244. They must agree
  // with the rows inserted below, or the comparison after a kill would fail without the save being
  // at fault.
  archive::Execute(c,
                   QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, "
                                  "Data, DataRegistrazione, RitenutaAcconto, ModPagamento_Id, TotImponibile, "
                                  "TotImposta, TotFattura) VALUES (true, false, false, 1, 'A/1', #01/15/2023#, "
                                  "#01/16/2023#, 0, ?, 200, 44, 244)"),
                   {term});
  // Taken before the rows are inserted, since those inserts would put their own identity in its
  // place.
  const int id = int(c.lastIdentity());
  // Each row is worth 100 taxable and 122 with tax: 1 x 100 and 2 x 50, times 1.22. Together they
  // give the 200 and the 244 of the header.
  for (const auto& [line, quantity, price] : {std::tuple{1, 1.0, kOldPrice}, std::tuple{2, 2.0, 50.0}})
    archive::Execute(c,
                     QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Descrizione, Um, ValoreUnitario, "
                                    "Sconto, AliquotaIva, Iva_ID, TotaleImponibile, PrezzoCompleto) VALUES (?, ?, "
                                    "'Gasolio', ?, ?, 0, 22, ?, ?, ?)"),
                     {id, line, quantity, price, iva, quantity * price, quantity * price * 1.22});
  // Instalments 1 and 2 fall due on 14 February and 14 March 2023, 122 each.
  for (int n : {1, 2})
    archive::Execute(c,
                     QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, ModPagamento_Id, "
                                    "Tipo, Importo, Pagato) VALUES (?, ?, ?, ?, 'C', 122, false)"),
                     {id, n, QDate(2023, 1 + n, 14), term});
  return id;
}

// Each pass lets the child get one row change further than the pass before, until a save reaches
// its end without being killed. This tries the kill points in turn without the test having to know
// how many rows the save writes. The limit of 40 only keeps the loop finite should the save never
// finish.
TEST(PurchaseSaveKill, AKilledRowSaveLeavesTheInvoiceAsItWas) {
  int killed = 0;
  bool finished = false;
  for (int killAfter = 1; killAfter <= 40 && !finished; ++killAfter) {
    // A new archive for each pass, so that each kill meets the same untouched invoice and nothing
    // is carried over from an earlier pass.
    testsupport::TempArchive archive;
    archive::Connection& c = archive.connection();
    const int id = seed(c);
    const testsupport::ChildRun child = testsupport::RunChildTest(QStringLiteral("PurchaseSaveChild.*"), killAfter,
                                                                  {{kArchiveVariable, archive.connectionString()}});
    if (!child.killed) {
      // Exit code 0 alone is not enough: a child that skipped its test, or whose filter matched
      // none, also ends with 0. The line with one passed test shows that the save really ran.
      ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
      ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
      finished = true;
    } else {
      ++killed;
    }
    // From here on the parent reads through its own connection what the child left in the archive,
    // whether it was killed or not.
    const double total =
        testsupport::StoredValue(c, QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble();
    const double price =
        testsupport::StoredValue(c, QStringLiteral("select ValoreUnitario from Movimenti where NumeroRiga = 1")).toDouble();
    const double instalments =
        testsupport::StoredValue(c, QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = %1").arg(id))
            .toDouble();
    SCOPED_TRACE(finished ? std::string("the save ran to its end") : "killed after row change " + std::to_string(killAfter));
    // Works the totals out again from the stored rows and compares them with the header. A save
    // cut between the row and the header would show here, even if each value taken alone looked
    // plausible.
    EXPECT_DOUBLE_EQ(RegisteredTotalsOf(RegisteredRowsOf(c, PurchaseKind::Invoice, id), 0).total, total)
        << "the header totals are those of the rows";
    // Only the sum is compared: 256,51 does not halve into whole cents, so the two instalments
    // need not be equal. The tolerance takes up the rounding of a sum of doubles.
    EXPECT_NEAR(instalments, total, 0.001) << "the instalments add up to the total";
    if (finished) {
      EXPECT_EQ(price, kNewPrice);
      EXPECT_EQ(total, kNewTotal);
    } else {
      EXPECT_EQ(price, kOldPrice);
      EXPECT_EQ(total, kOldTotal);
    }
  }
  // Fails when the save was still being killed at the 40th row change; the state after a complete
  // save would then never have been checked.
  EXPECT_TRUE(finished);
  // The row, the header and the two instalments: at least four rows written.
  EXPECT_GE(killed, 4);
}

// The child side: the invoice editor on the seeded invoice, its first row
// opened, the price typed and "Indietro" (which saves).
TEST(PurchaseSaveChild, SavesTheFirstRowsPrice) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  // Without the variable there is no seeded archive to work on, so a plain run of all tests passes
  // over this one.
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of PurchaseSaveKill";
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  // The forms work on these shared queries of the data module, so they are opened by hand before
  // the editor is shown.
  for (archive::Query* q : {form_DB->Table5, form_DB->Table8, form_DB->TableIva, form_DB->TablePa_Natura,
                            form_DB->TablePersonalizzazioni, form_DB->TableGriglie, form_DB->Table9,
                            form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale, form_DB->TableVetture,
                            form_DB->TableContabilitaCercaConti, form_DB->TableMovimentiCaricoTestata})
    q->open();
  const int id = testsupport::StoredValue(c, QStringLiteral("select max(Id) from fattura")).toInt();
  // The header query must stand on the seeded invoice before the editor is shown, and the rows and
  // instalments opened below are those of the same Id.
  ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id));
  archive::Query& rows = *form_DB->TableMovimentiCarico;
  rows.setSql(QStringLiteral("select * from Movimenti where Fattura_ID = %1 order by NumeroRiga").arg(id));
  rows.open();
  form_DB->TableFatturaScadenze->setSql(
      QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id));
  form_DB->TableFatturaScadenze->open();
  int changes = 0;
  // The steps are handed over before showInvoice() is called below, and those for the row form
  // before the click that opens it. Each form then finds its script waiting when it comes up.
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<TfrmCarico&>(f);
    editor.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(rows.locate(QStringLiteral("NumeroRiga"), 1));
    modals.then([&](forms::Form& row) {
      Driver r(&row);
      auto* price = r.find<QLineEdit>(QStringLiteral("DBEdit5"));
      price->setFocus();
      price->selectAll();
      r.type(QStringLiteral("DBEdit5"), QStringLiteral("110,25"));
      r.key(QStringLiteral("DBEdit5"), Qt::Key_Return);
      // Set up only after the typing and just before the click, so that the count begins with the
      // save itself. In a killed pass nothing after the click runs.
      const testsupport::KillAtRowChange kill(c);
      r.click(QStringLiteral("spdIndietro"));
      // Read while the counter still exists; it ends with this block.
      changes = kill.changes();
    });
    Driver(&f).click(QStringLiteral("spdAvantiDett"));
    editor.close();
  });
  frmCarico->showInvoice();
  // Guards against an empty success: had the save written nothing, or a step above returned early,
  // the count would still be 0.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
