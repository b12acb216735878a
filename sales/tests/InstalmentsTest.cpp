// The instalment plan of a sales document and its generation in the archive:
// amounts that add up, due dates, texts, the immediate payment with its
// cash-book rows, refresh keeping what was paid, and a refused row leaving
// everything as it was.
#include "platform/archive/Archive.h"
#include "sales/Instalments.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>
#include <string>

using namespace sales;

namespace {

// Checks the planning functions on plain values, then GenerateInstalments against a temporary
// archive. Both halves start from this head: 31/01/2024, total 100, taxable 80. The two amounts
// differ, so an instalment of 80 can only come from the split-payment rule. GenerateTest stores
// the same invoice, puts the stored key into its own copy of the head, and each test then changes
// that copy before calling the generator. The generator reads the head it is handed and the term
// row behind head.term, so what a test sets in memory counts even when the stored invoice differs.
SalesDocumentHead invoice15() {
  SalesDocumentHead head;
  head.id = 1;
  head.number = 15;
  head.series = QStringLiteral("A");
  head.date = QDate(2024, 1, 31);
  head.total = 100;
  head.taxable = 80;
  return head;
}

TEST(SplitAmount, AllButTheLastRoundedTheLastTakesTheRest) {
  // The amounts other than the last are the base divided by the count, rounded to cents, and the
  // last is the base less their sum: 100 / 3 gives 33.33 twice, and 100 - 66.66 leaves 33.34. With
  // 1000 / 6 the rounding goes up, so the last is smaller: 1000 - 5 x 166.67 = 166.65. A count of
  // 0 gives an empty list.
  const struct {
    double base;
    int count;
    std::vector<double> amounts;
  } cases[] = {
      {100.00, 3, {33.33, 33.33, 33.34}},
      {1000.00, 6, {166.67, 166.67, 166.67, 166.67, 166.67, 166.65}},
      {99.99, 1, {99.99}},
      {-100.00, 3, {-33.33, -33.33, -33.34}},
      {50, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    const std::vector<double> got = SplitAmount(c.base, c.count);
    // Stops here on a wrong size, because the loop indexes c.amounts by the size of got and would
    // read past its end.
    ASSERT_EQ(got.size(), c.amounts.size());
    // The last amount comes from a subtraction, so the comparison allows the last few bits of a
    // double to differ.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.amounts[i]);
  }
}

TEST(InstalmentTexts, NumberSeriesAndDateEachWhenPresent) {
  SalesDocumentHead head = invoice15();
  // The trailing space belongs to the text: it is stored as it is, and the archive tests compare
  // against it.
  EXPECT_EQ(InstalmentText(head, 2, false), QStringLiteral("2° Rata Fattura  N° 15 A  Data: 31/01/2024 "));
  EXPECT_EQ(InstalmentText(head, 1, true), QStringLiteral("Pagamento Fattura  N° 15 A  Data: 31/01/2024 "));
  EXPECT_EQ(EmissionText(head), QStringLiteral("Emessa fattura n° 15 A  Data: 31/01/2024 "));
  head.kind = SalesKind::CreditNote;
  // The series brings its own leading space, so without one the text goes from "N° 15 A  Data" to
  // "N° 15  Data" and no gap is left behind.
  head.series.clear();
  EXPECT_EQ(InstalmentText(head, 1, false), QStringLiteral("1° Rata Nota di credito  N° 15  Data: 31/01/2024 "));
  EXPECT_EQ(EmissionText(head), QStringLiteral("Emessa Nota di credito n° 15  Data: 31/01/2024 "));
  // A series of 250 characters makes the text too long, which sends it through the cut to 198.
  head.series = QString(250, u'S');
  EXPECT_EQ(InstalmentText(head, 1, false).size(), 198);
  // The longest text kept whole has 199 characters, while one of 200 is cut to 198, not to 199. A
  // limit changed in one place only would show in this pair.
  EXPECT_EQ(CutOperationText(QString(199, u'x')).size(), 199);
  EXPECT_EQ(CutOperationText(QString(200, u'x')).size(), 198);
}

TEST(PlanInstalments, DueDatesAmountsAndTheImmediatePayment) {
  SalesDocumentHead head = invoice15();
  PaymentTerm term;
  term.count = 3;
  term.days = {30, 60, 90};
  // Thirty calendar days after 31/01/2024 is 01/03/2024, whose month end would be 31/03. The
  // expected 29/02 shows that with this flag 30 days count as one month, and the end of the month
  // is taken afterwards.
  term.commercialYear = true;
  term.endOfMonth = true;
  // The last argument is the day to fall back on. It has no effect here, because the head has a
  // date of its own.
  std::vector<PlannedInstalment> plan = PlanInstalments(head, term, QDate(2025, 5, 5));
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].due, QDate(2024, 2, 29));
  EXPECT_EQ(plan[1].due, QDate(2024, 3, 31));
  EXPECT_EQ(plan[2].due, QDate(2024, 4, 30));
  EXPECT_DOUBLE_EQ(plan[2].amount, 33.34);
  EXPECT_FALSE(plan[0].paid);

  head.splitPayment = true;
  // Without a document date both the due date and the payment date come from the day passed in,
  // 05/05/2025.
  head.date = QDate();
  // A count of 0 means immediate payment: one instalment, already paid, whose text begins with
  // "Pagamento" and not with "1° Rata".
  term.count = 0;
  plan = PlanInstalments(head, term, QDate(2025, 5, 5));
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].due, QDate(2025, 5, 5));
  // Split payment schedules the taxable 80 and leaves the VAT out of what the customer owes.
  EXPECT_DOUBLE_EQ(plan[0].amount, 80);
  EXPECT_TRUE(plan[0].paid);
  EXPECT_EQ(plan[0].paidOn, QDate(2025, 5, 5));
  EXPECT_TRUE(plan[0].text.startsWith(QStringLiteral("Pagamento Fattura ")));

  // A negative count is not taken as immediate payment: it plans nothing.
  term.count = -1;
  EXPECT_TRUE(PlanInstalments(head, term, QDate(2025, 5, 5)).empty());
}

// Gives each test a new archive holding two payment terms and invoice 15/A, with head describing
// that same invoice. Tests change head freely, since gtest builds a new fixture object for each of
// them.
class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, "
                        "GG3Scadenza, AnnoCommerciale, FatturaFineMese) VALUES ('30/60/90 fm', 3, 30, 60, 90, true, "
                        "true)"));
    // The identity has to be read before the next insert replaces it.
    threeMonths = int(archive.connection().lastIdentity());
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze) VALUES ('Rimessa diretta', 0)"));
    immediate = int(archive.connection().lastIdentity());
    // Dates between # signs are written month first in these statements, so this is 31 January.
    // Customer 7 and bank 2 are bare keys, with no row inserted for them here.
    exec(QStringLiteral("INSERT INTO fattura (Num, SerieFatturazione, Data, TotFattura, TotImponibile, Cliente_ID, "
                        "Banca_ID, Carico, FattNota, Storico) VALUES (15, 'A', #01/31/2024#, 100, 80, 7, 2, false, "
                        "false, false)"));
    head = invoice15();
    // Replaces the fixed id 1 of invoice15 with the stored key, which the instalment and cash-book
    // rows refer to.
    head.id = int(archive.connection().lastIdentity());
    head.customer = 7;
    head.bank = 2;
  }
  void exec(const QString& sql) { archive.connection().execute(sql); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive.connection(), sql); }
  // The text is put straight after "from", so it must begin with a table name and may go on with a
  // condition.
  int count(const QString& where) { return stored(QStringLiteral("select count(*) from ") + where).toInt(); }

  testsupport::TempArchive archive;
  SalesDocumentHead head;
  int threeMonths = 0;
  int immediate = 0;
};

TEST_F(GenerateTest, ImmediatePaymentWithTheCashBookMirrorRows) {
  head.term = immediate;
  // The value returned is the key of the emission row in the cash book, as the check on finanzia
  // with Id = %2 confirms.
  const QVariant emission = GenerateInstalments(archive.connection(), head, false, true);
  ASSERT_FALSE(emission.isNull());
  // The immediate payment is dated with the invoice, 31/01/2024, and not with the day the test
  // runs.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Pagato = true and Numero = 1 and Tipo = 'F' and "
                                 "Importo = 100 and DataPagamento = #01/31/2024#")),
            1);
  EXPECT_EQ(stored(QStringLiteral("select Operazione from FatturaScadenze")).toString(),
            QStringLiteral("Pagamento Fattura  N° 15 A  Data: 31/01/2024 "));
  // Issuing an invoice is booked on the Uscita side with Tipo '1'. The receipt below stands on the
  // Entrata side with the instalment's own Tipo 'F'.
  EXPECT_EQ(count(QStringLiteral("finanzia where Tipo = '1' and Uscita = 100 and Fattura_ID = %1 and Id = %2")
                      .arg(head.id)
                      .arg(emission.toInt())),
            1);
  const int instalment = stored(QStringLiteral("select Id from FatturaScadenze")).toInt();
  EXPECT_EQ(count(QStringLiteral("finanzia where Tipo = 'F' and Entrata = 100 and FatturaScadenze_Id = %1 and "
                                 "Cliente_id = 7 and Banca_ID = 2")
                      .arg(instalment)),
            1);
  // The link runs both ways: the receipt holds the instalment's key and the instalment holds the
  // receipt's. A rebuild has to renew both together.
  EXPECT_EQ(stored(QStringLiteral("select Finanzia_id from FatturaScadenze")).toInt(),
            stored(QStringLiteral("select Id from finanzia where Tipo = 'F'")).toInt());
  // A second rebuild replaces, it does not add.
  GenerateInstalments(archive.connection(), head, false, true);
  // The two rows are the emission and the one receipt. Four would mean that the earlier pair had
  // been left in place.
  EXPECT_EQ(count(QStringLiteral("finanzia")), 2);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 1);
}

TEST_F(GenerateTest, RefreshKeepsThePaidInstalmentAndSpreadsTheRestOverTheUnpaidOnes) {
  head.term = threeMonths;
  GenerateInstalments(archive.connection(), head, false, false);
  ASSERT_EQ(count(QStringLiteral("FatturaScadenze")), 3);
  exec(QStringLiteral("UPDATE FatturaScadenze SET Pagato = true, DataPagamento = #03/01/2024# WHERE Numero = 1"));
  // What remains is one paid and one unpaid instalment, 33.33 each, although the term still counts
  // three.
  exec(QStringLiteral("DELETE FROM FatturaScadenze WHERE Numero = 3"));
  head.total = 250;
  // A refresh shares out the total less what is paid: 250 - 33.33 = 216.67, all on the one unpaid
  // instalment. The deleted third is not made again.
  GenerateInstalments(archive.connection(), head, true, false);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 2);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Numero = 1 and Pagato = true and Importo = 33.33 and "
                                 "DataScadenza = #02/29/2024# and DataPagamento = #03/01/2024#")),
            1);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Numero = 2 and Pagato = false and Importo = 216.67 and "
                                 "DataScadenza = #03/31/2024#")),
            1);
  // All paid: what is left is one more instalment, due with the last one.
  exec(QStringLiteral("UPDATE FatturaScadenze SET Pagato = true WHERE Numero = 2"));
  // By now 33.33 + 216.67 = 250 is paid, so 50 is left with no unpaid instalment to carry it.
  head.total = 300;
  GenerateInstalments(archive.connection(), head, true, false);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Numero = 3 and Pagato = false and Importo = 50 and "
                                 "DataScadenza = #03/31/2024# and Operazione = '3° Rata Fattura  N° 15 A  Data: "
                                 "31/01/2024 '")),
            1);
}

// A term edited from three instalments to immediate payment, the invoice
// refreshed: only the paid instalment has a receipt, and texts say "Rata".
TEST_F(GenerateTest, ARefreshUnderATermNowImmediateWritesAReceiptOnlyForThePaidInstalment) {
  head.term = threeMonths;
  // Makes three instalments of 120, so that one paid leaves 240.
  head.total = 360;
  GenerateInstalments(archive.connection(), head, false, true);
  const int first = stored(QStringLiteral("select Id from FatturaScadenze where Numero = 1")).toInt();
  exec(QStringLiteral("UPDATE FatturaScadenze SET Pagato = true, DataPagamento = #03/01/2024# WHERE Id = %1").arg(first));
  // Stands in for the receipt of the payment just marked, since the update above touches only the
  // instalment.
  exec(QStringLiteral("INSERT INTO finanzia (Tipo, Entrata, FatturaScadenze_Id, Fattura_ID, Cliente_id) VALUES "
                      "('F', 120, %1, %2, 7)")
           .arg(first)
           .arg(head.id));
  // The term keeps its key and only its count changes, so head.term still points to it and the
  // next call reads 0.
  exec(QStringLiteral("UPDATE ModPagamento SET NumeroScadenze = 0 WHERE Id = %1").arg(threeMonths));
  GenerateInstalments(archive.connection(), head, true, true);
  // A receipt for each instalment, as the immediate payment writes one, would make more than this
  // single row and more than 120 received.
  EXPECT_EQ(count(QStringLiteral("finanzia where Tipo = 'F'")), 1);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select sum(Entrata) from finanzia where Tipo = 'F'")).toDouble(), 120);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Operazione like 'Pagamento%'")), 0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select sum(Importo) from FatturaScadenze where Pagato = false")).toDouble(),
                   240);
}

TEST_F(GenerateTest, WithoutAnExistingTermNothingIsDeleted) {
  head.term = threeMonths;
  // Leaves three instalments and one emission row, the state that both rounds below must find
  // untouched.
  GenerateInstalments(archive.connection(), head, false, true);
  // A null key and a key without a row are treated alike: the call returns null before it deletes
  // anything, even though a rebuild was asked for.
  for (const QVariant& term : {QVariant(), QVariant(9999)}) {
    head.term = term;
    EXPECT_TRUE(GenerateInstalments(archive.connection(), head, false, true).isNull());
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 3);
    EXPECT_EQ(count(QStringLiteral("finanzia")), 1);
  }
}

// Instalments added by hand to a document without a term (none, or one
// since deleted) follow its total on a refresh, as a term's do, and so does
// its emission row; without instalments either, a refresh makes nothing.
TEST_F(GenerateTest, WithoutATermARefreshFollowsTheTotalWithTheInstalmentsItHas) {
  for (const QVariant& term : {QVariant(), QVariant(9999)}) {
    SCOPED_TRACE(term.toString().toStdString());
    exec(QStringLiteral("DELETE FROM FatturaScadenze"));
    exec(QStringLiteral("DELETE FROM finanzia"));
    head.term = term;
    // Set back because the round before ended with a total of 150.
    head.total = 100;
    EXPECT_TRUE(GenerateInstalments(archive.connection(), head, true, true).isNull());
    EXPECT_EQ(count(QStringLiteral("finanzia")), 0);
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, Tipo, Importo, "
                        "Pagato) VALUES (%1, 7, 1, #02/29/2024#, 'F', 60, false)")
             .arg(head.id));
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, Tipo, Importo, "
                        "Pagato) VALUES (%1, 7, 2, #03/31/2024#, 'F', 40, false)")
             .arg(head.id));
    // The amounts 60 and 40 already add up to the total of 100, so the refresh leaves them uneven
    // and only adds the emission row.
    const QVariant emission = GenerateInstalments(archive.connection(), head, true, true);
    ASSERT_FALSE(emission.isNull());
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Numero = 1 and Importo = 60")), 1);
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Numero = 2 and Importo = 40")), 1);
    // Now the amounts no longer match the total, and the whole 150 is spread evenly over the two
    // unpaid instalments, 75 each.
    head.total = 150;
    GenerateInstalments(archive.connection(), head, true, true);
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Importo = 75 and Pagato = false")), 2);
    EXPECT_EQ(count(QStringLiteral("finanzia")), 1);
    // The emission row is brought up to date under its old key: the id returned by the first
    // refresh still finds it, now with 150.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Uscita from finanzia where Tipo = '1' and Id = %1")
                                .arg(emission.toInt()))
                         .toDouble(),
                     150);
  }
}

// A document with nothing to pay owes nothing: a rebuild or a refresh makes
// no instalment and no cash-book row of 0.00 and takes away those it had
// (three of 0.00 and an emission row of 0.00 stored before); once it has a
// total, its refresh splits it by the term.
TEST_F(GenerateTest, NothingToPayMakesNoInstalmentAndNoCashBookRow) {
  head.term = threeMonths;
  for (const SalesKind kind : {SalesKind::Invoice, SalesKind::CreditNote})
    for (const bool refresh : {false, true}) {
      SCOPED_TRACE(std::to_string(int(kind)) + (refresh ? " refresh" : " rebuild"));
      exec(QStringLiteral("DELETE FROM FatturaScadenze"));
      exec(QStringLiteral("DELETE FROM finanzia"));
      head.kind = kind;
      head.total = 0;
      head.taxable = 0;
      // With nothing to pay no emission row is made, so there is no key to return.
      EXPECT_TRUE(GenerateInstalments(archive.connection(), head, refresh, true).isNull());
      EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
      EXPECT_EQ(count(QStringLiteral("finanzia")), 0);

      for (int n = 1; n <= 3; ++n)
        exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, Tipo, Importo, Pagato) "
                            "VALUES (%1, 7, %2, 'F', 0, false)")
                 .arg(head.id)
                 .arg(n));
      exec(QStringLiteral("INSERT INTO finanzia (Fattura_ID, Tipo, Entrata, Uscita) VALUES (%1, '1', 0, 0)").arg(head.id));
      EXPECT_TRUE(GenerateInstalments(archive.connection(), head, refresh, true).isNull());
      EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
      EXPECT_EQ(count(QStringLiteral("finanzia")), 0);

      head.total = 90;
      head.taxable = 90;
      // A refresh in both rounds: with no instalments left to follow, it plans from the term, and
      // 90 over three gives 30 each.
      EXPECT_FALSE(GenerateInstalments(archive.connection(), head, true, true).isNull());
      EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Importo = 30 and Pagato = false")), 3);
      EXPECT_EQ(count(QStringLiteral("finanzia")), 1);
    }
}

TEST_F(GenerateTest, ARefusedInstalmentLeavesTheOldInstalmentsAndCashRows) {
  head.term = immediate;
  GenerateInstalments(archive.connection(), head, false, true);
  // Refuses only the third instalment, so the failure comes after work has been done inside the
  // transaction and the rollback has something to undo.
  testsupport::AddRefusingTrigger(archive.path(), QStringLiteral("no_third"),
                                  QStringLiteral("BEFORE INSERT ON FatturaScadenze WHEN NEW.Numero = 3"));
  head.term = threeMonths;
  EXPECT_ANY_THROW(GenerateInstalments(archive.connection(), head, false, true));
  // The paid instalment of the earlier immediate payment is back, along with its receipt and
  // emission row.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Pagato = true and Numero = 1")), 1);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 1);
  EXPECT_EQ(count(QStringLiteral("finanzia")), 2);
  // A transaction left open by the failed call would swallow whatever the connection did next.
  EXPECT_FALSE(archive.connection().inTransaction());
}

TEST_F(GenerateTest, CreditNoteRowsTakeTheirOwnTypesAndSides) {
  head.kind = SalesKind::CreditNote;
  head.term = immediate;
  GenerateInstalments(archive.connection(), head, false, true);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Tipo = 'N'")), 1);
  // A credit note mirrors the invoice: its emission is Tipo '2' on the Entrata side and its
  // payment Tipo 'N' on the Uscita side.
  EXPECT_EQ(count(QStringLiteral("finanzia where Tipo = '2' and Entrata = 100")), 1);
  EXPECT_EQ(count(QStringLiteral("finanzia where Tipo = 'N' and Uscita = 100")), 1);
}

}  // namespace
