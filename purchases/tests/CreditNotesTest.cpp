// The supplier credit notes without their windows: the list's filter text,
// a note created with its number and rows, its totals with the withholding,
// the copy of a purchase invoice's rows and the deletion, each all or
// nothing under a refusing trigger.
#include "purchases/CreditNotes.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace purchases;

namespace {

// Each row fills the boxes in the order number, progressive number, date from and to, registration
// from and to, supplier, and pairs them with the exact filter text expected. A box that gives no
// usable condition is dropped silently, without an error.
TEST(SupplierCreditNoteFilter, FilledBoxesOnlyJoinedInOrder) {
  // Dropped are a lone "*", the blank date mask, dates not filled out to dd/mm/yyyy, "12a" and
  // "-3" as progressive numbers, and supplier 0. A kept number gets a trailing "*" and its quote
  // doubled, so D'A becomes 'D''A*'. An upper date bound carries 23.59.59, which keeps documents
  // stamped later on that last day.
  const struct {
    SupplierCreditNoteBoxes boxes;
    const char* filter;
  } cases[] = {
      {{}, ""},
      {{"*", "", "  /  /    ", "  /  /    ", "", "", 0}, ""},
      {{"", "", "05/03/20  ", "5/3/2024", "", "", 0}, ""},
      {{"", "12a", "", "", "", "", 0}, ""},
      {{"", "-3", "", "", "", "", 0}, ""},
      {{"D'A", "", "", "", "", "", 0}, "NumeroCarico like 'D''A*'"},
      {{"", "", "", "", "", "", 7}, "Fornitore_ID = 7"},
      {{"NC", " 12 ", "01/02/2024", "29/02/2024", "", "31/03/2024", 0},
       "NumeroCarico like 'NC*' and ProgressivoCarico = 12 and Data >= #01/02/2024# and Data <= #29/02/2024 23.59.59# and "
       "DataRegistrazione <= #31/03/2024 23.59.59#"},
      {{"", "", "", "", "01/01/2024", "", 3}, "DataRegistrazione >= #01/01/2024# and Fornitore_ID = 3"},
  };
  // The expected text is streamed as the failure message, since the cases have no names of their
  // own.
  for (const auto& c : cases)
    EXPECT_EQ(SupplierCreditNoteFilter(c.boxes), QString::fromUtf8(c.filter)) << c.filter;
}

class CreditNoteStore : public ::testing::Test {
 protected:
  archive::Connection& c() { return db.connection(); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(c(), sql); }
  // The text is appended as it is after "from", so a bare table name counts the whole table,
  // whichever document its rows belong to.
  int count(const QString& from) { return stored(QStringLiteral("select count(*) from ") + from).toInt(); }
  // Gives the new note's Id. Repeated calls use the same number and dates, so two notes of one
  // test differ by their Id and progressive number.
  int note(double withholding = 0) {
    NewSupplierCreditNote head;
    head.number = QStringLiteral("NC/1");
    head.date = QDate(2024, 3, 1);
    head.registration = QDate(2024, 3, 4);
    head.withholding = withholding;
    return CreateSupplierCreditNote(c(), head, false);
  }
  // Each row is 2 x 50 = 100, less 10% = 90, plus 22% VAT = 109.8. Row n has the code Gn, which
  // lets a test pick one copy, and the account 99, which differs from the account the import is
  // given.
  int invoiceWithRows(int rows) {
    c().execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, NumeroCarico, Data) VALUES (true, false, 'A/7', "
                               "#2/10/2024#)"));
    // The highest Id is taken to be the invoice just inserted, so nothing may be inserted into
    // fattura between the two statements.
    const int id = stored(QStringLiteral("select max(Id) from fattura")).toInt();
    for (int i = 1; i <= rows; ++i)
      c().execute(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, Sconto, "
                                 "AliquotaIva, TotaleImponibile, PrezzoCompleto, Descrizione, Codice, "
                                 "ContabilitaConti_ID) VALUES (%1, %2, 2, 50, 10, 22, 90, 109.8, 'Gomma %2', 'G%2', 99)")
                      .arg(id)
                      .arg(i));
    return id;
  }
  // The path of this archive is also what AddRefusingTrigger needs, so the triggers land in the
  // same archive the connection works on.
  testsupport::TempArchive db;
};

// Seven purchase invoices already hold the progressive numbers 1 to 7, and the note must still get
// 1: notes count apart from invoices, told by FattNota.
TEST_F(CreditNoteStore, NumberedInItsSequenceAndTotalledWithTheWithholding) {
  for (int i = 1; i <= 7; ++i)
    c().execute(QStringLiteral("INSERT INTO fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione) VALUES "
                               "(true, false, %1, #1/5/2024#)")
                    .arg(i));
  const int id = note(10);
  EXPECT_EQ(stored(QStringLiteral("select ProgressivoCarico from fattura where Id = %1").arg(id)).toInt(), 1);
  EXPECT_TRUE(stored(QStringLiteral("select FattNota from fattura where Id = %1").arg(id)).toBool());
  // Discounts apply one after the other, not summed: 2 x 50 = 100, less 10% = 90, less 5% = 85.5.
  // VAT at 22% is 18.81, so the row totals 104.31.
  SupplierCreditNoteRow row;
  row.amounts.quantity = 2;
  row.amounts.price = 50;
  row.amounts.discounts[0] = 10;
  row.amounts.discounts[1] = 5;
  row.amounts.vat = 22;
  row.description = QStringLiteral("Reso gomme");
  AddSupplierCreditNoteRow(c(), id, row);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale from NotaCreditoCaricoRighe")).toDouble(), 104.31);
  // The withholding is an amount, not a percentage, and leaves taxable and VAT alone: only the
  // stored document total drops, 104.31 - 10 = 94.31.
  const DocumentTotals t = StoreSupplierCreditNoteTotals(c(), id, false);
  EXPECT_DOUBLE_EQ(t.taxable, 85.5);
  EXPECT_DOUBLE_EQ(t.vat, 18.81);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble(), 94.31);
  // Without rows: minus the withholding.
  const int empty = note(10);
  // The row sums count as zero here, so 0 - 10 = -10 is stored rather than nothing or zero.
  StoreSupplierCreditNoteTotals(c(), empty, false);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(empty)).toDouble(), -10);
  EXPECT_EQ(stored(QStringLiteral("select ProgressivoCarico from fattura where Id = %1").arg(empty)).toInt(), 2);
}

TEST_F(CreditNoteStore, ImportingTwiceKeepsOneCopyAfterTheRowsThatStay) {
  const int id = note();
  SupplierCreditNoteRow byHand;
  // This row has no source invoice, which is what sets it apart from the imported copies when a
  // later import replaces them.
  byHand.amounts.quantity = 1;
  AddSupplierCreditNoteRow(c(), id, byHand);
  const int invoice = invoiceWithRows(2);
  const CreditedInvoice credited{invoice, QStringLiteral("A/7"), QDate(2024, 2, 10)};
  // The returned number is the rows copied by this run. The second run takes away the first run's
  // two copies before the count is checked, so the note has 1 + 2 = 3 rows, not 5, and the highest
  // row number stays 3.
  EXPECT_EQ(ImportInvoiceRows(c(), id, credited, QDate(2024, 3, 4), 5), 2);
  EXPECT_EQ(ImportInvoiceRows(c(), id, credited, QDate(2024, 3, 4), 5), 2);
  EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 3);
  EXPECT_EQ(stored(QStringLiteral("select max(NumeroRiga) from NotaCreditoCaricoRighe")).toInt(), 3);
  // The copy's note names the credited invoice and its date; the leading space is part of the
  // stored text.
  EXPECT_EQ(stored(QStringLiteral("select Note from NotaCreditoCaricoRighe where Codice = 'G1'")).toString(),
            QStringLiteral(" Fattura numero: A/7 Data: 10/02/2024"));
  // The account passed to the import replaces the 99 of the invoice row.
  EXPECT_EQ(stored(QStringLiteral("select ContabilitaConti_ID from NotaCreditoCaricoRighe where Codice = 'G1'")).toInt(), 5);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreTotale from NotaCreditoCaricoRighe where Codice = 'G2'")).toDouble(),
                   109.8);
  // The invoice emptied meanwhile: its copies go, the row by hand stays.
  c().execute(QStringLiteral("DELETE FROM Movimenti"));
  // An import that finds no rows still clears the earlier copies and returns 0.
  EXPECT_EQ(ImportInvoiceRows(c(), id, credited, QDate(2024, 3, 4), 5), 0);
  EXPECT_EQ(count(QStringLiteral("NotaCreditoCaricoRighe")), 1);
}

TEST_F(CreditNoteStore, ARefusedStatementLeavesImportAndDeleteUndone) {
  const int id = note();
  const int invoice = invoiceWithRows(3);
  const CreditedInvoice credited{invoice, QStringLiteral("A/7"), QDate(2024, 2, 10)};
  // This import has to run before the trigger exists, so that there are three copies to lose when
  // the next one is refused.
  ImportInvoiceRows(c(), id, credited, QDate(2024, 3, 4), 5);
  c().execute(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(id));
  c().execute(QStringLiteral("INSERT INTO finanzia (Fattura_ID, Tipo) VALUES (%1, '4')").arg(id));
  // An instalment of the invoice, not of the note: it must outlive the note's deletion.
  c().execute(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(invoice));
  // Counts of whole tables in one string, so a single comparison shows a change in whichever table
  // it happens. Here it starts as "3 2 1 2".
  const auto rows = [this] {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(count(QStringLiteral("NotaCreditoCaricoRighe")))
        .arg(count(QStringLiteral("FatturaScadenze")))
        .arg(count(QStringLiteral("finanzia")))
        .arg(count(QStringLiteral("fattura")));
  };
  const QString before = rows();
  // The third copy is refused, when G1 and G2 could already be in; the earlier three copies must
  // come back as well.
  testsupport::AddRefusingTrigger(db.path(), QStringLiteral("terza"),
                                  QStringLiteral("BEFORE INSERT ON NotaCreditoCaricoRighe WHEN NEW.Codice = 'G3'"));
  EXPECT_ANY_THROW(ImportInvoiceRows(c(), id, credited, QDate(2024, 3, 4), 5));
  EXPECT_EQ(rows(), before);
  // Refuses the deletion of the note's own fattura row, so rows of it deleted before that point
  // have to be restored. The condition on Note lets the same trigger be passed later by clearing
  // the field.
  testsupport::AddRefusingTrigger(db.path(), QStringLiteral("nota"),
                                  QStringLiteral("BEFORE DELETE ON fattura WHEN OLD.Note = 'bloccata'"));
  c().execute(QStringLiteral("UPDATE fattura SET Note = 'bloccata' WHERE Id = %1").arg(id));
  EXPECT_ANY_THROW(DeleteSupplierCreditNote(c(), id));
  EXPECT_EQ(rows(), before);
  c().execute(QStringLiteral("UPDATE fattura SET Note = Null WHERE Id = %1").arg(id));
  DeleteSupplierCreditNote(c(), id);
  // Exactly the note's rows, instalments and cash-book rows went.
  EXPECT_EQ(rows(), QStringLiteral("0 1 0 1"));
}

}  // namespace
