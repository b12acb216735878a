// The totals of a sales document by VAT rate, the detail totals, the invoice
// list's filter, the deletion of an invoice with everything that hangs on it
// and the names of an exported invoice.
#include "platform/archive/Archive.h"
#include "sales/DocumentTotals.h"
#include "sales/InvoiceRecords.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace sales;

namespace {

// Checks the totals, names and filter text on tables of literal cases, then the deletions and the
// order-number search on a temporary archive. The row helper takes the VAT rate before the
// discount, the reverse of their order in TotalsRow. In the archive tests invoiceWithEverything
// stores an invoice with its dependent rows and hanging counts what is left of it. A deletion is
// thus judged by two counts: nothing for the invoice removed, seven rows for one that must stay
// whole.
TotalsRow row(double quantity, double price, double vat, double discount = 0) {
  return TotalsRow{quantity, price, discount, vat};
}

TEST(DocumentTotals, RoundedPerRateAndSummed) {
  // Rows are added up by rate and nature before rounding: three times 0.333 is 0.999, so 1.00,
  // where rounding each row would give 0.99. In the mixed case rate 22 has 10.005 + 0.015 = 10.02
  // with VAT 2.20, and the document's taxable amount is the sum of the rounded lines, 2.50 + 10.01
  // + 10.02 = 22.53. Lines come out by rising rate.
  const struct {
    const char* name;
    std::vector<TotalsRow> rows;
    double taxable, vat, total;
    std::vector<VatRateTotal> byRate;
  } cases[] = {
      {"three thirds once rounded", {row(1, 0.333, 22), row(1, 0.333, 22), row(1, 0.333, 22)}, 1.00, 0.22, 1.22,
       {{22, 1.00, 0.22}}},
      {"no rows", {}, 0, 0, 0, {}},
      {"a row without quantity counts nowhere", {TotalsRow{std::nullopt, 500, 0, 22}, row(2, 10, 22)}, 20, 4.40,
       24.40, {{22, 20, 4.40}}},
      {"rates 22, 10 and exempt", {row(1, 10.005, 22), row(3, 3.335, 10), row(1, 2.50, 0), row(1, 0.015, 22)},
       22.53, 3.20, 25.73, {{0, 2.50, 0}, {10, 10.01, 1.00}, {22, 10.02, 2.20}}},
      {"discount on the net amount", {row(3, 10, 22, 10)}, 27, 5.94, 32.94, {{22, 27, 5.94}}},
      {"a rate with decimals counts as stored", {row(1, 100, 5.5), row(1, 100, 6)}, 200, 11.50, 211.50,
       {{5.5, 100, 5.50}, {6, 100, 6.00}}},
      {"two natures of one rate are two lines",
       {TotalsRow{1, 95.52, 0, 0, QStringLiteral("N1")}, TotalsRow{1, 26.58, 0, 0, QStringLiteral("N3.1")},
        TotalsRow{1, 4.48, 0, 0, QStringLiteral("N1")}},
       126.58, 0, 126.58, {{0, 100, 0, QStringLiteral("N1")}, {0, 26.58, 0, QStringLiteral("N3.1")}}},
  };
  // 119 rows whose decimal sum is 9.406,005: the half cent rounds up, in the
  // taxable amount and in the total (the doubles added one by one lose it).
  std::vector<TotalsRow> month(118, row(1, 79.485, 22));
  // 118 x 79.485 = 9379.23, and this row brings the sum to 9406.005, exactly on the half cent.
  month.push_back(row(1, 26.775, 22));
  const DocumentTotals monthTotals = ComputeDocumentTotals(month);
  // Compared exactly: the result has to be the same double as the two-decimal literal, with no
  // tolerance to hide a lost half cent.
  EXPECT_EQ(monthTotals.taxable, 9406.01);
  EXPECT_EQ(monthTotals.vat, 2069.32);
  EXPECT_EQ(monthTotals.total, 11475.33);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentTotals t = ComputeDocumentTotals(c.rows);
    EXPECT_DOUBLE_EQ(t.taxable, c.taxable);
    EXPECT_DOUBLE_EQ(t.vat, c.vat);
    EXPECT_DOUBLE_EQ(t.total, c.total);
    // Both lists are indexed together below, so a different size must end the test here.
    ASSERT_EQ(t.byRate.size(), c.byRate.size());
    double taxable = 0, vat = 0;
    for (size_t i = 0; i < t.byRate.size(); ++i) {
      EXPECT_EQ(t.byRate[i].rate, c.byRate[i].rate);
      EXPECT_EQ(t.byRate[i].nature, c.byRate[i].nature);
      EXPECT_DOUBLE_EQ(t.byRate[i].taxable, c.byRate[i].taxable);
      EXPECT_DOUBLE_EQ(t.byRate[i].vat, c.byRate[i].vat);
      // Adds up the rounded lines again, to check that the summary by rate accounts for the whole
      // of the document's amounts.
      taxable += t.byRate[i].taxable;
      vat += t.byRate[i].vat;
    }
    // Adding doubles may leave an error in the last bits, far below a cent, hence the small
    // tolerance.
    EXPECT_NEAR(taxable, t.taxable, 1e-9);
    EXPECT_NEAR(vat, t.vat, 1e-9);
  }
}

TEST(DetailTotals, AtTheOptionsRate) {
  const DetailTotals none = ComputeDetailTotals(0, 22);
  EXPECT_DOUBLE_EQ(none.taxable + none.vat + none.total, 0);
  const DetailTotals t = ComputeDetailTotals(10.005, 22);
  // The three rounded amounts have to agree with one another: 10.01 + 2.20 = 12.21.
  EXPECT_DOUBLE_EQ(t.taxable, 10.01);
  EXPECT_DOUBLE_EQ(t.total, 12.21);
  EXPECT_DOUBLE_EQ(t.vat, 2.20);
}

TEST(InvoiceNames, ExportFileAndMailSubject) {
  // There is no space between "numero" and the number, and the file name takes only the year of
  // the date.
  EXPECT_EQ(InvoiceMailSubject(12, QDate(2025, 3, 3)), QStringLiteral("Fattura numero12 del : 03/03/2025"));
  EXPECT_EQ(InvoiceExportFileName(12, QDate(2025, 3, 3), QStringLiteral("pdf")), QStringLiteral("Fattura_12_2025.pdf"));
  // An empty extension still leaves the dot at the end of the name.
  EXPECT_EQ(InvoiceExportFileName(7, QDate(2024, 1, 9), QString()), QStringLiteral("Fattura_7_2024."));
}

TEST(InvoiceFilter, ConditionsInOrderAndTypedValuesMadeSafe) {
  // Lets a case fill only the boxes it needs inside the table, while the others keep their
  // defaults.
  const auto boxes = [](auto fill) {
    InvoiceFilterBoxes b;
    fill(b);
    return b;
  };
  // The orders column holds the invoice keys found for the typed order number. The filter text
  // only lists them and does no search of its own.
  const struct {
    const char* name;
    InvoiceFilterBoxes boxes;
    std::vector<int> orders;
    const char* filter;
  } cases[] = {
      {"nothing", {}, {}, ""},
      {"stars add nothing", boxes([](auto& b) { b.fromNumber = b.series = b.orderNumber = QStringLiteral("*"); }), {},
       ""},
      {"dates and numbers",
       boxes([](auto& b) {
         b.fromDate = QStringLiteral("05/03/2025");
         // The upper date gets 23.59.59 so that its whole day is included. Dates in the filter
         // stay day first, as typed, unlike the month-first dates of the SQL statements.
         b.toDate = QStringLiteral("31/12/2025");
         b.fromNumber = QStringLiteral("3");
         // The blanks around the number are dropped before it is read.
         b.toNumber = QStringLiteral(" 9 ");
       }),
       {}, "Data >= #05/03/2025# and Data <= #31/12/2025 23.59.59# and Num >= 3 and Num <= 9"},
      {"incomplete or invalid dates count not",
       boxes([](auto& b) {
         // A year of two digits with blanks after it is a date half typed. It adds no condition
         // and does not empty the list.
         b.fromDate = QStringLiteral("05/03/25  ");
         b.toDate = QStringLiteral("31/02/2025");
       }),
       {}, ""},
      {"a number box without a whole number matches nothing",
       boxes([](auto& b) {
         // Text that is not a whole number replaces the entire filter with "Id = 0", so the series
         // set next to it has no effect.
         b.fromNumber = QStringLiteral("1 or 1=1");
         b.series = QStringLiteral("A");
       }),
       {}, "Id = 0"},
      {"series quoted, keys",
       boxes([](auto& b) {
         // Quotes inside the value are doubled, which keeps the whole text within one SQL literal.
         b.series = QStringLiteral("A' or 'x'='x");
         // The customer comes before the series in the result: the order of conditions is fixed by
         // the function, not by the filling of the boxes.
         b.customer = 4;
         b.bank = 2;
         b.paymentMode = 9;
       }),
       {}, "Cliente_ID = 4 and SerieFatturazione = 'A'' or ''x''=''x' and Banca_ID = 2 and ModPagamento_Id = 9"},
      {"order numbers found", boxes([](auto& b) {
         b.orderNumber = QStringLiteral("PO");
         // The keys joined with "or" stand in brackets, because "and" binds tighter and Id = 8
         // alone would otherwise let an invoice past the number condition.
         b.fromNumber = QStringLiteral("2");
       }),
       {5, 8}, "Num >= 2 and (Id = 5 or Id = 8)"},
      {"order number not found empties the list", boxes([](auto& b) {
         // An order number was typed but no invoice was found for it. That must give an empty
         // list, whereas an empty box leaves the filter alone.
         b.orderNumber = QStringLiteral("zz");
         b.customer = 3;
       }),
       {}, "Id = 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InvoiceFilterText(c.boxes, c.orders), QString::fromUtf8(c.filter));
  }
}

// Holds an archive of its own for each test, with helpers that store an invoice and its dependants
// and count what remains.
class InvoiceArchiveTest : public ::testing::Test {
 protected:
  void exec(const QString& sql) { archive.connection().execute(sql); }
  int identity() { return int(archive.connection().lastIdentity()); }
  int count(const QString& where) {
    archive::Query q(&archive.connection());
    q.setSql(QStringLiteral("select count(*) from ") + where);
    q.open();
    return q.field(0).asInteger();
  }
  // An invoice with one of everything that hangs on it.
  int invoiceWithEverything(int number) {
    exec(QStringLiteral("INSERT INTO fattura (Num, Carico, FattNota, Storico) VALUES (%1, false, false, false)")
             .arg(number));
    const int id = identity();
    // The bordereau starts as invoiced, so that freeing it shows as a change of Fatturato.
    exec(QStringLiteral("INSERT INTO Borderau (Codice, Fatturato) VALUES ('B%1', true)").arg(number));
    const int bordereau = identity();
    exec(QStringLiteral("INSERT INTO FatturaBorderau_righe (Fattura_ID, Borderau_ID) VALUES (%1, %2)")
             .arg(id)
             .arg(bordereau));
    exec(QStringLiteral("INSERT INTO Giacenze (Fattura_ID, Fatturato) VALUES (%1, true)").arg(id));
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(id));
    const int due = identity();
    exec(QStringLiteral("INSERT INTO finanzia (Fattura_ID, Tipo) VALUES (%1, '1')").arg(id));
    // This cash-book row knows only the instalment and not the invoice, so a deletion has to find
    // it through FatturaScadenze while the instalments still exist.
    exec(QStringLiteral("INSERT INTO finanzia (FatturaScadenze_Id, Tipo) VALUES (%1, 'F')").arg(due));
    // Each string carries the table and its key column with the bracket left open, and the
    // statement closes it.
    for (const char* table : {"fattdett (NumFatt", "FatturaDettaglio_Righe (NumFatt", "OrdiniClienti (Fattura_ID",
                              "Fattura_Allegati (Fattura_Id"})
      exec(QStringLiteral("INSERT INTO %1) VALUES (%2)").arg(QString::fromLatin1(table)).arg(id));
    return id;
  }
  // Adds up seven tables, so an invoice that is whole counts 7. Borderau and Giacenze are left out
  // because their rows outlive the invoice, and finanzia because one of its rows carries no
  // invoice key.
  int hanging(int id) {
    return count(QStringLiteral("fattdett where NumFatt = %1").arg(id)) +
           count(QStringLiteral("FatturaDettaglio_Righe where NumFatt = %1").arg(id)) +
           count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(id)) +
           count(QStringLiteral("FatturaBorderau_righe where Fattura_ID = %1").arg(id)) +
           count(QStringLiteral("OrdiniClienti where Fattura_ID = %1").arg(id)) +
           count(QStringLiteral("Fattura_Allegati where Fattura_Id = %1").arg(id)) +
           count(QStringLiteral("fattura where Id = %1").arg(id));
  }
  testsupport::TempArchive archive;
};

TEST_F(InvoiceArchiveTest, DeleteTakesEverythingAndFreesBordereauxAndHolds) {
  // The second invoice is the control: a delete with too wide a condition would take rows from
  // this one.
  const int kept = invoiceWithEverything(1);
  const int gone = invoiceWithEverything(2);
  DeleteInvoice(archive.connection(), gone);
  EXPECT_EQ(hanging(gone), 0);
  // Each invoice has two cash-book rows, one by its own key and one by its instalment, so two of
  // four remain.
  EXPECT_EQ(count(QStringLiteral("finanzia")), 2);
  // The bordereau is kept and merely marked as not invoiced, and only the one of the deleted
  // invoice.
  EXPECT_EQ(count(QStringLiteral("Borderau where Fatturato = false")), 1);
  EXPECT_EQ(count(QStringLiteral("Giacenze where Fatturato = false")), 1);
  EXPECT_EQ(hanging(kept), 7);
}

TEST_F(InvoiceArchiveTest, ARefusedAttachmentDeleteLeavesTheInvoiceWhole) {
  const int id = invoiceWithEverything(1);
  // The deletion fails at the attachments, and whatever had been removed or freed by then must
  // come back.
  testsupport::AddRefusingTrigger(archive.path(), QStringLiteral("keep_attachments"),
                                  QStringLiteral("BEFORE DELETE ON Fattura_Allegati"));
  EXPECT_ANY_THROW(DeleteInvoice(archive.connection(), id));
  EXPECT_EQ(hanging(id), 7);
  EXPECT_EQ(count(QStringLiteral("finanzia")), 2);
  EXPECT_EQ(count(QStringLiteral("Borderau where Fatturato = true")), 1);
  EXPECT_EQ(count(QStringLiteral("Giacenze where Fatturato = true")), 1);
  EXPECT_FALSE(archive.connection().inTransaction());
}

TEST_F(InvoiceArchiveTest, InstalmentsGoWithTheirCashBookRows) {
  const int id = invoiceWithEverything(1);
  DeleteInvoiceInstalments(archive.connection(), id);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
  EXPECT_EQ(count(QStringLiteral("finanzia where FatturaScadenze_Id is not null")), 0);
  // The emission row hangs on the invoice and not on an instalment, so it stays.
  EXPECT_EQ(count(QStringLiteral("finanzia where Tipo = '1'")), 1);
}

TEST_F(InvoiceArchiveTest, OrderNumbersMatchLiterally) {
  const int a = invoiceWithEverything(1);
  // A number full of characters that a "like" pattern could treat as wildcards.
  exec(QStringLiteral("UPDATE OrdiniClienti SET Numero = 'PO-10%_[x]' WHERE Fattura_ID = %1").arg(a));
  const int b = invoiceWithEverything(2);
  exec(QStringLiteral("UPDATE OrdiniClienti SET Numero = 'po-1055' WHERE Fattura_ID = %1").arg(b));
  // Case does not count, so "po-10" finds both. "10%" finds only the first: read as a wildcard it
  // would also match po-1055.
  const struct {
    const char* text;
    std::vector<int> found;
  } cases[] = {{"po-10", {a, b}}, {"10%", {a}}, {"%_[", {a}}, {"_", {a}}, {"[x]", {a}}, {"%", {a}}, {"1055", {b}},
               {"zz", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> got = InvoicesWithOrderNumber(archive.connection(), QString::fromUtf8(c.text));
    // The order in which the keys come back is not part of the check. The expected lists are in
    // rising key order, a before b.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.found);
  }
}

}  // namespace
