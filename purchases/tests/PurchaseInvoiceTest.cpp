// The amounts of a purchase row, the invoice totals from its rows with the
// withholding, their post together with the instalments, and the invoice's
// removal with everything that hangs on it, all or nothing.
#include "core/DataModule.h"
#include "purchases/PurchaseInvoice.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <gtest/gtest.h>

using namespace purchases;

namespace {

// Builds a row from its four figures. Discounts are filled from the first place on, and places not
// given keep the default of PurchaseRow. The list must not be longer than the places the row has.
PurchaseRow row(double q, double p, std::initializer_list<double> discounts, double vat) {
  PurchaseRow r;
  r.quantity = q;
  r.price = p;
  int i = 0;
  for (double d : discounts) r.discounts[i++] = d;
  r.vat = vat;
  return r;
}

TEST(PurchaseRowAmounts, TaxableUnroundedTotalToCents) {
  // Discounts apply one after the other: 2 x 50 = 100, less 10% is 90, less 5% is 85.5, and with
  // 22% VAT 104.31. For 19.99 less 33% the taxable stays 13.3933, and the total 16.3398 becomes
  // 16.34. A discount of -5 is ignored, so 100 stays 100.
  const struct {
    PurchaseRow row;
    double taxable, total;
  } cases[] = {
      {row(2, 50, {10, 5}, 22), 85.5, 104.31},
      {row(1, 19.99, {33}, 22), 13.3933, 16.34},
      {row(0, 50, {}, 22), 0, 0},
      {row(1, 100, {10, 10}, 0), 81, 81},
      {row(1, 100, {-5, 0}, 5.5), 100, 105.5},
  };
  for (const auto& c : cases) {
    const RowAmounts a = AmountsOf(c.row);
    // The taxable is not rounded and is compared with a tolerance. The total is already in cents
    // and has to match as a double.
    EXPECT_NEAR(a.taxable, c.taxable, 1e-9);
    EXPECT_DOUBLE_EQ(a.total, c.total);
  }
}

// The rows at the taxable their editor stores (quantity times price less
// the discounts, unrounded).
DocumentTotals TotalsOfRows(std::initializer_list<PurchaseRow> rows, double withholding) {
  // The third member stays empty: these rows have a rate and no code such as the 'N4' used further
  // down.
  std::vector<RegisteredRow> registered;
  for (const PurchaseRow& r : rows) registered.push_back({AmountsOf(r).taxable, r.vat, {}});
  return RegisteredTotalsOf(registered, withholding);
}

TEST(PurchaseTotals, EachRateRoundedTheTotalsTheirSumsLessTheWithholding) {
  // Both rows are at 22%, so they are added before rounding: 85.5 + 13.3933 = 98.8933, rounded to
  // 98.89. The VAT on it is 21.76 and the total 120.65.
  DocumentTotals t = TotalsOfRows({row(2, 50, {10, 5}, 22), row(1, 19.99, {33}, 22)}, 0);
  EXPECT_DOUBLE_EQ(t.taxable, 98.89);
  EXPECT_DOUBLE_EQ(t.vat, 21.76);
  EXPECT_DOUBLE_EQ(t.total, 120.65);
  // 100 + 22 - 20 = 102. The next case shows that the withholding is an amount and not a
  // percentage: with no rows at all it is still taken off, and the total is -20.
  t = TotalsOfRows({row(1, 100, {}, 22)}, 20);
  EXPECT_DOUBLE_EQ(t.total, 102);
  t = TotalsOfRows({}, 20);
  EXPECT_DOUBLE_EQ(t.taxable, 0);
  EXPECT_DOUBLE_EQ(t.total, -20);
  t = TotalsOfRows({row(1, 100, {}, 5.5)}, 0);
  EXPECT_DOUBLE_EQ(t.vat, 5.5);
  // Half a cent at two rates: the rates' 10,13 and 20,13, not 30,25.
  t = TotalsOfRows({row(1, 10.125, {}, 22), row(1, 20.125, {}, 10)}, 0);
  // At 22%, 10.13 gives 2.23 of VAT; at 10%, 20.13 gives 2.01. Together that is 30.26 taxable,
  // 4.24 VAT and 34.50 in total.
  EXPECT_DOUBLE_EQ(t.taxable, 30.26);
  EXPECT_DOUBLE_EQ(t.vat, 4.24);
  EXPECT_DOUBLE_EQ(t.total, 34.5);
}

// A VAT difference adds to its rate's VAT alone, an amount outside the
// summary to the total alone.
TEST(PurchaseTotals, DifferenceRowsCountWhereTheirKindSays) {
  // 3.75 at 22% gives 0.825, rounded to 0.83, and the difference row makes it 0.84. The taxable is
  // 3.75 + 500 = 503.75. The 2 outside the summary appears only in the total: 503.75 + 0.84 + 2 =
  // 506.59.
  const std::vector<RegisteredRow> rows{{3.75, 22, {}},
                                        {0, 22, {}, RowKind::VatDifference, 0.01},
                                        {500, 0, QStringLiteral("N4")},
                                        {2, 0, {}, RowKind::OutsideSummary}};
  const DocumentTotals t = RegisteredTotalsOf(rows, 0);
  EXPECT_DOUBLE_EQ(t.taxable, 503.75);
  EXPECT_DOUBLE_EQ(t.vat, 0.84);
  EXPECT_DOUBLE_EQ(t.total, 506.59);
}

// Fixture for the stored side. One invoice has a single row and two instalments at 0, and the
// shared datasets stand on it, because RecalcPurchaseInvoiceTotals takes no argument and works
// through them.
class PurchaseInvoiceStore : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true"));
    form_DB->TableOpzioni->open();
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) "
                        "VALUES ('30 60', 2, 30, 60)"));
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, NumeroCarico, Data, DataRegistrazione, "
                        "RitenutaAcconto, ModPagamento_Id) VALUES (true, false, false, '9', #01/15/2023#, "
                        "#01/16/2023#, 20, %1)")
             .arg(stored(QStringLiteral("select max(Id) from ModPagamento")).toInt()));
    id = stored(QStringLiteral("select max(Id) from fattura")).toInt();
    // One row of 100 at 22%. With the withholding of 20 on the invoice, the total the tests expect
    // is 100 + 22 - 20 = 102.
    exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, NumeroRiga, Um, ValoreUnitario, AliquotaIva) "
                        "VALUES (%1, 1, 1, 100, 22)")
             .arg(id));
    head = form_DB->TableMovimentiCaricoTestata;
    head->open();
    // Opening alone does not choose the invoice: the recalculation concerns the record the dataset
    // stands on, so it must be moved there first.
    ASSERT_TRUE(head->locate(QStringLiteral("Id"), id));
    instalments = form_DB->TableFatturaScadenze;
    instalments->setSql(
        QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id));
    instalments->open();
    // Both instalments are inserted with SQL after their dataset was opened, and start at 0 so
    // that any amount found later was written by the recalculation.
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo) VALUES (%1, 1, #02/14/2023#, 0)").arg(id));
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo) VALUES (%1, 2, #03/16/2023#, 0)").arg(id));
  }
  int id = 0;
  archive::Query* head = nullptr;
  archive::Query* instalments = nullptr;
};

TEST_F(PurchaseInvoiceStore, TotalsArePostedWithTheInstalmentsAndTheCashBookRow) {
  ASSERT_TRUE(RecalcPurchaseInvoiceTotals());
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble(), 102);
  // Only the sum is checked: however 102 is divided, the instalments have to add up to the
  // invoice's total.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = %1").arg(id)).toDouble(), 102);
  // The invoice and its cash-book row are linked by Finanzia_id. The link must be in the archive
  // and also in the open dataset, or a later post from that dataset could put the old value back.
  const QVariant cashRow = stored(QStringLiteral("select Id from finanzia where Tipo = '3' and Fattura_ID = %1").arg(id));
  EXPECT_EQ(stored(QStringLiteral("select Finanzia_id from fattura where Id = %1").arg(id)).toInt(), cashRow.toInt());
  EXPECT_EQ(head->fieldByName(QStringLiteral("Finanzia_id")).asInteger(), cashRow.toInt());
  EXPECT_EQ(instalments->recordCount(), 2);

  // Without rows the recalculation still succeeds: the taxable falls to 0 and the withholding
  // alone leaves a total of -20.
  exec(QStringLiteral("DELETE FROM Movimenti"));
  ASSERT_TRUE(RecalcPurchaseInvoiceTotals());
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotImponibile from fattura where Id = %1").arg(id)).toDouble(), 0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble(), -20);
}

TEST_F(PurchaseInvoiceStore, ARefusedInstalmentLeavesTheTotalsUnposted) {
  // The trigger refuses the second instalment and lets the first one through, so the test can show
  // that what was accepted is undone as well.
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("no_update"),
                                  QStringLiteral("BEFORE UPDATE ON FatturaScadenze WHEN NEW.Numero = 2"));
  EXPECT_FALSE(RecalcPurchaseInvoiceTotals());
  // The total is null as it was at the start, the instalments are still at 0 and no cash-book row
  // is left behind: the whole post is one unit.
  EXPECT_TRUE(stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).isNull());
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = %1").arg(id)).toDouble(), 0);
  EXPECT_EQ(count(QStringLiteral("finanzia")), 0);
}

TEST_F(PurchaseInvoiceStore, DeleteRemovesExactlyTheInvoiceAndWhatHangsOnIt) {
  // The recalculation gives the invoice its cash-book row, so the delete has something in finanzia
  // to be refused.
  ASSERT_TRUE(RecalcPurchaseInvoiceTotals());
  exec(QStringLiteral("INSERT INTO fattura (Carico) VALUES (true)"));
  const int other = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  for (const char* t : {"Movimenti", "FatturaScadenze", "finanzia"})
    exec(QStringLiteral("INSERT INTO %1 (Fattura_ID) VALUES (%2)").arg(QString::fromLatin1(t)).arg(other));

  // The refusal must surface as an exception and leave everything in place: 1 + 1 rows in
  // Movimenti, 2 + 1 instalments and the invoice itself.
  archive_->refuseDeletes(QStringLiteral("finanzia"), QStringLiteral("rifiutato"));
  EXPECT_ANY_THROW(DeletePurchaseInvoice(archive_->connection(), id));
  EXPECT_EQ(count(QStringLiteral("Movimenti")), 2);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 3);
  EXPECT_EQ(count(QStringLiteral("fattura where Id = %1").arg(id)), 1);
}

TEST_F(PurchaseInvoiceStore, DeleteLeavesOtherDocuments) {
  // A second document with one row in each dependent table. It shows that the delete goes by the
  // invoice's Id and does not empty the tables.
  exec(QStringLiteral("INSERT INTO fattura (Carico) VALUES (true)"));
  const int other = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  for (const char* t : {"Movimenti", "FatturaScadenze", "finanzia"})
    exec(QStringLiteral("INSERT INTO %1 (Fattura_ID) VALUES (%2)").arg(QString::fromLatin1(t)).arg(other));
  ASSERT_TRUE(RecalcPurchaseInvoiceTotals());
  DeletePurchaseInvoice(archive_->connection(), id);
  for (const char* t : {"Movimenti", "FatturaScadenze", "finanzia"}) {
    EXPECT_EQ(count(QStringLiteral("%1 where Fattura_ID = %2").arg(QString::fromLatin1(t)).arg(id)), 0) << t;
    EXPECT_EQ(count(QStringLiteral("%1 where Fattura_ID = %2").arg(QString::fromLatin1(t)).arg(other)), 1) << t;
  }
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
}

}  // namespace
