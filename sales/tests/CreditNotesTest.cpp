// The credit note's archive work without its windows: the rows copied from
// the credited invoice, the fee rows, the list's filter and the texts and
// accounts of a copied row.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/CreditNotes.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentLists.h"
#include "sales/FeeRows.h"
#include "sales/tests/SalesFixture.h"
#include "sales/tests/TwoWorkstations.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <gtest/gtest.h>

using namespace sales;
using namespace Qt::StringLiterals;

namespace {

// Archive fixture for credit note rows. Tests write invoice rows into fattdett, have
// CopyInvoiceRows or AppendFeeRow turn them or the options into NotaCreditoRighe rows, and read
// the result back with stored and count. The invoices and the note share the table fattura and
// differ by FattNota, so storeDocuments has to run before rows are copied. The numbering test
// instead starts child processes that work on the same archive through its connection string.
class CreditNotesTest : public salestest::SalesFormsTest {
 protected:
  // The note 50 and the invoices 7 and 8 the copies go between.
  void storeDocuments() {
    // Id 50 is also the noteId that credited() fills in, so the two must change together.
    exec(u"INSERT INTO fattura (Id, FattNota, Carico) VALUES (50, true, false)"_s);
    for (const int invoice : {7, 8})
      exec(u"INSERT INTO fattura (Id, FattNota, Carico) VALUES (%1, false, false)"_s.arg(invoice));
  }
  // An invoice row: "Um, ValoreUnitario, AliquotaIva, TipoRiga, NumeroRiga".
  void invoiceRow(int invoice, const QString& values) {
    // The values are spliced in as SQL text, so strings bring their own quotes. A sixth value,
    // Descrizione, follows the five named above; the tests find the copied rows by it.
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, AliquotaIva, TipoRiga, NumeroRiga, Descrizione) "
         u"VALUES (%1, %2)"_s.arg(invoice).arg(values));
  }
  // The note's date and the invoice's date differ on purpose, so a test can tell which of them a
  // copied row received. The invoice's time is midnight, which CopiedRowNote leaves out of its
  // text.
  CreditedInvoice credited(int invoice, int number) {
    CreditedInvoice c;
    c.noteId = 50;
    c.noteDate = QDate(2024, 3, 5);
    c.invoiceId = invoice;
    c.number = number;
    c.series = u"A"_s;
    c.date = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
    return c;
  }
  // Three different numbers, so a mixed-up account shows: kind T takes 200, kind S takes 300 and
  // the other kinds tested take 100.
  const CreditNoteAccounts accounts{100, 200, 300};
};

TEST_F(CreditNotesTest, ACopiedRowTakesTheNotesDateKindAccountAndReference) {
  // The expected text begins with a space, and a date at midnight is written without a time.
  EXPECT_EQ(CopiedRowNote(credited(7, 15)), u" Fattura numero: 15 Serie: A Data: 31/01/2024"_s);
  CreditedInvoice timed = credited(7, 15);
  timed.date = QDateTime(QDate(2024, 1, 31), QTime(10, 30));
  EXPECT_EQ(CopiedRowNote(timed), u" Fattura numero: 15 Serie: A Data: 31/01/2024 10:30:00"_s);
  struct Case {
    const char* kind;
    const char* noteKind;
    int account;
  };
  // T and S are recognised in either case and keep the case they came in. D and C both become N,
  // while A stays as it is; all three take the first account.
  for (const Case& c : {Case{"T", "T", 200}, Case{"t", "t", 200}, Case{"S", "S", 300}, Case{"s", "s", 300},
                        Case{"D", "N", 100}, Case{"C", "N", 100}, Case{"A", "A", 100}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(CopiedRowKind(QString::fromLatin1(c.kind)), QString::fromLatin1(c.noteKind));
    EXPECT_EQ(CopiedRowAccount(QString::fromLatin1(c.kind), accounts).toInt(), c.account);
  }
}

TEST_F(CreditNotesTest, ImportingTwiceKeepsOneCopyAndASecondInvoiceAddsItsRows) {
  storeDocuments();
  invoiceRow(7, u"1, 10, 22, 'T', 1, 'Trasporto'"_s);
  invoiceRow(7, u"2, 5, 10, 'D', 2, 'Dettaglio'"_s);
  invoiceRow(8, u"1, 3, 22, 'A', 1, 'Altro'"_s);
  exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Descrizione, NumeroRiga) VALUES (50, 'a mano', 1)"_s);
  // The row written by hand has no Fattura_ID, so importing an invoice must leave it alone. The
  // second import replaces the first one's copies: it returns 2 again and the invoice still has 2
  // rows, not 4.
  EXPECT_EQ(CopyInvoiceRows(archive_->connection(), credited(7, 15), accounts), 2);
  EXPECT_EQ(CopyInvoiceRows(archive_->connection(), credited(7, 15), accounts), 2);
  EXPECT_EQ(count(u"NotaCreditoRighe where Fattura_ID = 7"_s), 2);
  EXPECT_EQ(CopyInvoiceRows(archive_->connection(), credited(8, 16), accounts), 1);
  // Two rows from invoice 7, one from invoice 8 and the one written by hand make 4.
  EXPECT_EQ(count(u"NotaCreditoRighe where NotaCredito_ID = 50"_s), 4);
  EXPECT_EQ(stored(u"select ContabilitaConti_ID from NotaCreditoRighe where Descrizione = 'Trasporto'"_s).toInt(), 200);
  EXPECT_EQ(stored(u"select TipoRiga from NotaCreditoRighe where Descrizione = 'Dettaglio'"_s).toString(), u"N"_s);
  EXPECT_EQ(stored(u"select Note from NotaCreditoRighe where Descrizione = 'Dettaglio'"_s).toString(),
            u" Fattura numero: 15 Serie: A Data: 31/01/2024"_s);
  // The note's date is expected here, not the invoice's 31/01/2024.
  EXPECT_EQ(stored(u"select Data from NotaCreditoRighe where Descrizione = 'Altro'"_s).toDate(), QDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(stored(u"select ValoreUnitario from NotaCreditoRighe where Descrizione = 'Dettaglio'"_s).toDouble(), 5);
  // An invoice without rows: its earlier copies go, nothing comes.
  exec(u"DELETE FROM fattdett WHERE NumFatt = 8"_s);
  EXPECT_EQ(CopyInvoiceRows(archive_->connection(), credited(8, 16), accounts), 0);
  // The 4 rows less the single copy from invoice 8 leave 3.
  EXPECT_EQ(count(u"NotaCreditoRighe where NotaCredito_ID = 50"_s), 3);
}

TEST_F(CreditNotesTest, ARefusedCopiedRowLeavesTheEarlierCopies) {
  storeDocuments();
  invoiceRow(7, u"1, 10, 22, 'A', 1, 'Prima'"_s);
  CopyInvoiceRows(archive_->connection(), credited(7, 15), accounts);
  invoiceRow(7, u"1, 20, 22, 'A', 2, 'Ultima'"_s);
  // Added only after the first import. It refuses row number 2 alone, so 'Prima' can pass and the
  // import fails at 'Ultima'.
  testsupport::AddRefusingTrigger(archive_->path(), u"no_last_copy"_s,
                                  u"BEFORE INSERT ON NotaCreditoRighe WHEN NEW.NumeroRiga = 2"_s);
  EXPECT_ANY_THROW(CopyInvoiceRows(archive_->connection(), credited(7, 15), accounts));
  // Exactly one 'Prima' may remain: neither a second copy of it nor 'Ultima'.
  EXPECT_EQ(count(u"NotaCreditoRighe"_s), 1);
  EXPECT_EQ(stored(u"select Descrizione from NotaCreditoRighe"_s).toString(), u"Prima"_s);
}

TEST_F(CreditNotesTest, TheFilterTakesOnlyTypedValues) {
  struct Case {
    CreditNoteFilterBoxes boxes;
    const char* filter;
  };
  // The boxes are number, first date, last date, customer and series. A lone * sets no condition,
  // while text that is no number gives a condition no row can meet. An impossible date such as
  // 31/02/2024, or one with a two-digit year, is dropped and the other boxes still count. The last
  // date runs to 23.59.59 to take in its whole day, and quotes in the series are doubled.
  const Case cases[] = {
      {{u"1"_s, {}, {}, {}, {}}, "Num = 1"},
      {{u"*"_s, {}, {}, {}, {}}, ""},
      {{u"1 or 1=1"_s, {}, {}, {}, {}}, "(Num < 0 and Num > 0)"},
      {{{}, u"01/03/2024"_s, u"31/02/2024"_s, {}, {}}, "Data >= #01/03/2024#"},
      {{{}, u"01/03/24"_s, {}, 12, {}}, "Cliente_ID = 12"},
      {{u"7"_s, {}, u"31/03/2024"_s, {}, u"A' or 'x"_s}, "Num = 7 and Data <= #31/03/2024 23.59.59# and SerieFatturazione = 'A'' or ''x'"},
  };
  for (const Case& c : cases) EXPECT_EQ(CreditNoteFilterText(c.boxes), QString::fromLatin1(c.filter));
}

TEST_F(CreditNotesTest, FeeRowsSplitTheGrossAmountAtTheDefaultRate) {
  // 12.2 gross comes out as 10 net, since 10 plus 22 percent is 12.2. The collection fee is 0 to
  // show that its row is still added. With IncrementaNumeroRigaArticoli off, both rows get number
  // 1.
  exec(u"UPDATE opzioni SET Spese_di_Trasporto = 12.2, Spese_di_Incasso = 0, IncrementaNumeroRigaArticoli = false, "
       u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto = 77, "
       u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso = 77"_s);
  // The accounts the options name for the fee rows.
  for (const int account : {77})
    exec(QStringLiteral("INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (%1, 'Conto %1')").arg(account));
  // The options were changed by direct SQL, so the open table has to be read again before
  // AppendFeeRow runs.
  form_DB->TableOpzioni->requery();
  exec(u"INSERT INTO fattura (Id, FattNota, Carico) VALUES (50, true, false)"_s);  // the note of the rows
  archive::Query& rows = *form_DB->TableNCRighe;
  rows.close();
  rows.setSql(u"select * from NotaCreditoRighe where NotaCredito_ID = 50 order by NumeroRiga"_s);
  rows.open();
  // Appended unstored; the row editor's save stores them.
  for (FeeKind kind : {FeeKind::Transport, FeeKind::Collection}) {
    // The null date makes the row take today's date, as the last check expects.
    AppendFeeRow(rows, {kind, FeeDocument::CreditNote, 50, QDate()});
    EXPECT_EQ(rows.state(), archive::DataSetState::Insert);
    rows.post();
  }
  EXPECT_DOUBLE_EQ(stored(u"select ValoreUnitario from NotaCreditoRighe where TipoRiga = 'T'"_s).toDouble(), 10);
  EXPECT_DOUBLE_EQ(stored(u"select ValoreTotale from NotaCreditoRighe where TipoRiga = 'T'"_s).toDouble(), 12.2);
  EXPECT_DOUBLE_EQ(stored(u"select ValoreUnitario from NotaCreditoRighe where TipoRiga = 'S'"_s).toDouble(), 0);
  EXPECT_EQ(stored(u"select Descrizione from NotaCreditoRighe where TipoRiga = 'S'"_s).toString(), u"Spese di Incasso"_s);
  EXPECT_EQ(count(u"NotaCreditoRighe where NumeroRiga = 1 and ContabilitaConti_ID = 77"_s), 2);
  EXPECT_EQ(stored(u"select Data from NotaCreditoRighe where TipoRiga = 'T'"_s).toDate(), QDate::currentDate());
}

// Two workstations adding 50 credit notes each through the list's numbering
// at the same time: every number and transmission number is drawn once.
TEST_F(CreditNotesTest, TwoWorkstationsNumberingNotesAtOnceDrawDifferentNumbers) {
  constexpr int kEach = 50;
  // The text names the child test below as suite and test, so renaming one means changing the
  // other. The variable names must match those the child reads.
  salestest::RunTwoWorkstations(u"CreditNoteNumberingChild.CreatesNotes"_s,
                                {{u"VELMORA_CREDIT_NOTE_ARCHIVE"_s, archive_->connectionString()},
                                 {u"VELMORA_CREDIT_NOTE_COUNT"_s, QString::number(kEach)}});
  salestest::ExpectDrawnOnce(archive_->connection(),
                             u"select Num, DatiTrasmissione_NumeroInterno from fattura where FattNota = true"_s,
                             2 * kEach);
}

// The workstation side of the test above, in a child process.
TEST(CreditNoteNumberingChild, CreatesNotes) {
  // Without the variable, as in an ordinary run, the test skips itself before touching form_DB.
  const QString connection = qEnvironmentVariable("VELMORA_CREDIT_NOTE_ARCHIVE");
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoWorkstationsNumberingNotesAtOnce";
  // A number the other workstation took meanwhile is told: the next one is taken.
  forms::testkit::ScriptedPrompter prompts;
  form_DB->Connessione->open(connection);
  for (archive::Query* q : {form_DB->TableOpzioni, form_DB->TablePersonalizzazioni, form_DB->TableNotaCredito})
    q->open();
  archive::Query& notes = *form_DB->TableNotaCredito;
  // Read once, after the options table is open, and used for all notes of the loop.
  const NumberingRules rules = ReadNumberingRules(*form_DB->Connessione);
  // A missing or unreadable count gives 0, so no note would be added.
  for (int i = qEnvironmentVariableIntValue("VELMORA_CREDIT_NOTE_COUNT"); i > 0; --i) {
    notes.append();
    // Order matters: append opens the new record, this call prepares it under the numbering rules,
    // and only then is it stored with the number it was given.
    BeginNewSalesDocument(notes, SalesKind::CreditNote, rules, u"fatturaNotaCredito"_s);
    ASSERT_TRUE(StoreNewSalesDocument(notes, SalesKind::CreditNote, GivenNumberOf(notes)));
  }
  // The tables are closed before the connection they read through.
  for (archive::Query* q : {form_DB->TableOpzioni, form_DB->TablePersonalizzazioni, form_DB->TableNotaCredito})
    q->close();
  form_DB->Connessione->close();
}

}  // namespace
