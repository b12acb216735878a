// New document numbers under the series and shared-sequence rules, the
// number/date sequence warning, and two workstations numbering at once.
#include "platform/archive/Archive.h"
#include "sales/Numbering.h"
#include "sales/tests/TwoWorkstations.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace sales;

namespace {

class NumberingTest : public ::testing::Test {
 protected:
  void exec(const QString& sql) { archive.connection().execute(sql); }
  void addDocument(int number, const QString& date, bool creditNote, const QString& series = {},
                   bool historic = false, bool notNumbered = false, bool purchase = false, int transmission = 0) {
    exec(QStringLiteral("INSERT INTO fattura (Num, Data, FattNota, SerieFatturazione, Storico, NonNumerare, Carico, "
                        "DatiTrasmissione_NumeroInterno) VALUES (%1, #%2#, %3, '%4', %5, %6, %7, %8)")
             .arg(number)
             .arg(date, creditNote ? "true" : "false", QString(series).replace(u'\'', QStringLiteral("''")), historic ? "true" : "false",
                  notNumbered ? "true" : "false", purchase ? "true" : "false")
             .arg(transmission));
  }
  archive::Connection& c() { return archive.connection(); }
  testsupport::TempArchive archive;
};

TEST_F(NumberingTest, InvoicesAndCreditNotesKeepTheirSequencesUnlessShared) {
  for (int n = 1; n <= 20; ++n) addDocument(n, QStringLiteral("02/01/2024"), false);
  for (int n = 1; n <= 3; ++n) addDocument(n, QStringLiteral("02/01/2024"), true);
  addDocument(90, QStringLiteral("02/01/2023"), false, {}, /*historic=*/true);
  addDocument(80, QStringLiteral("02/01/2024"), false, {}, false, /*notNumbered=*/true);
  addDocument(70, QStringLiteral("02/01/2024"), false, {}, false, false, /*purchase=*/true, 41);
  NumberingRules own;
  NumberingRules shared;
  shared.unifiedCreditNotes = true;
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::CreditNote, {}, own), 4);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::CreditNote, {}, shared), 21);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, {}, own), 21);
  EXPECT_EQ(NextTransmissionNumber(c()), 42);
}

TEST_F(NumberingTest, SeriesCountOnlyWhenTheCompanyWorksWithSeveral) {
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("A"), {}), 1);
  EXPECT_EQ(NextTransmissionNumber(c()), 1);
  addDocument(5, QStringLiteral("02/01/2024"), false, QStringLiteral("A"));
  addDocument(9, QStringLiteral("02/01/2024"), false, QStringLiteral("B'C"));
  NumberingRules multiple;
  multiple.multipleSeries = true;
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("A"), multiple), 6);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("B'C"), multiple), 10);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("A"), {}), 10);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QString(), multiple), 10);
}

TEST_F(NumberingTest, QuotesAndVouchersCountTheCurrentYearOnly) {
  EXPECT_EQ(NextQuoteNumber(c()), 1);
  EXPECT_EQ(NextVoucherNumber(c()), 1);
  exec(QStringLiteral("INSERT INTO PreventiTestata (Numero, Storico) VALUES (4, false)"));
  exec(QStringLiteral("INSERT INTO PreventiTestata (Numero, Storico) VALUES (40, true)"));
  exec(QStringLiteral("INSERT INTO Buoni (Numero, Storico) VALUES (12, false)"));
  EXPECT_EQ(NextQuoteNumber(c()), 5);
  EXPECT_EQ(NextVoucherNumber(c()), 13);
}

TEST_F(NumberingTest, TheSequenceCheckNamesTheNearestLowerDocumentWithALaterDate) {
  addDocument(6, QStringLiteral("03/12/2024"), true);
  addDocument(5, QStringLiteral("03/20/2024"), true);
  addDocument(9, QStringLiteral("01/05/2024"), false);
  const NumberingRules own;
  const std::optional<EarlierDocument> found = CheckCreditNoteSequence(c(), 7, QDate(2024, 3, 10), {}, own);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->number, 6);
  EXPECT_EQ(SequenceWarningText(SalesKind::CreditNote, found->number),
            QStringLiteral("Attenzione la fattura precedente: la numero 6 presenta una data maggiore di quella che "
                           "si sta registrando"));
  EXPECT_FALSE(CheckCreditNoteSequence(c(), 7, QDate(2024, 3, 12), {}, own).has_value());  // same date
  EXPECT_FALSE(CheckCreditNoteSequence(c(), 7, QDate(2025, 3, 1), {}, own).has_value());   // other year
  EXPECT_FALSE(CheckCreditNoteSequence(c(), 0, QDate(2024, 3, 1), {}, own).has_value());
  // An invoice sees the credit notes only when the two share one sequence.
  EXPECT_EQ(CheckInvoiceSequence(c(), 10, QDate(2024, 1, 2), {}, own)->number, 9);
  EXPECT_FALSE(CheckInvoiceSequence(c(), 7, QDate(2024, 3, 10), {}, own).has_value());
  NumberingRules shared;
  shared.unifiedCreditNotes = true;
  EXPECT_EQ(CheckInvoiceSequence(c(), 7, QDate(2024, 3, 10), {}, shared)->number, 6);
}

// Two workstations adding 100 invoices each at the same time: every invoice
// and every transmission number is drawn once.
// Two child processes of this test program creating documents of one kind
// at once, as two workstations do.
void RunTwoWorkstations(const QString& connectionString, const QString& kind, int each) {
  salestest::RunTwoWorkstations(QStringLiteral("NumberingChild.CreatesInvoices"),
                                {{QStringLiteral("VELMORA_NUMBERING_ARCHIVE"), connectionString},
                                 {QStringLiteral("VELMORA_NUMBERING_COUNT"), QString::number(each)},
                                 {QStringLiteral("VELMORA_NUMBERING_KIND"), kind}});
}

TEST_F(NumberingTest, TwoWorkstationsNumberingQuotesAndVouchersAtOnceDrawDifferentNumbers) {
  constexpr int kEach = 50;
  for (const char* table : {"PreventiTestata", "Buoni"}) {
    SCOPED_TRACE(table);
    RunTwoWorkstations(archive.connectionString(), QString::fromLatin1(table), kEach);
    salestest::ExpectDrawnOnce(c(), QStringLiteral("select Numero from ") + QString::fromLatin1(table), 2 * kEach);
  }
}

TEST_F(NumberingTest, TwoWorkstationsNumberingAtOnceNeverDrawTheSameNumber) {
  constexpr int kEach = 100;
  RunTwoWorkstations(archive.connectionString(), QStringLiteral("fattura"), kEach);
  salestest::ExpectDrawnOnce(c(), QStringLiteral("select Num, DatiTrasmissione_NumeroInterno from fattura"),
                             2 * kEach);
}

// The workstation side of the test above, in a child process.
TEST(NumberingChild, CreatesInvoices) {
  const QString connection = qEnvironmentVariable("VELMORA_NUMBERING_ARCHIVE");
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoWorkstationsNumberingAtOnce";
  archive::Connection c;
  c.open(connection);
  const QString kind = qEnvironmentVariable("VELMORA_NUMBERING_KIND");
  const int count = qEnvironmentVariableIntValue("VELMORA_NUMBERING_COUNT");
  if (kind == u"PreventiTestata" || kind == u"Buoni") {
    archive::Query documents(&c);
    documents.setSql(QStringLiteral("select * from ") + kind + QStringLiteral(" where Storico = false"));
    documents.open();
    for (int i = 0; i < count; ++i) {
      documents.append();
      ASSERT_TRUE(PostNumbered(documents, [&] {
        documents.fieldByName(QStringLiteral("Numero"))
            .setValue(kind == u"Buoni" ? NextVoucherNumber(c) : NextQuoteNumber(c));
        documents.fieldByName(QStringLiteral("Storico")).setValue(false);
      }));
    }
    return;
  }
  archive::Query invoices(&c);
  invoices.setSql(QStringLiteral("select * from fattura where Storico = false and Carico = false and FattNota = false"));
  invoices.open();
  for (int i = 0; i < count; ++i) {
    invoices.append();
    ASSERT_TRUE(PostNumbered(invoices, [&] {
      invoices.fieldByName(QStringLiteral("Num")).setValue(NextDocumentNumber(c, SalesKind::Invoice, {}, {}));
      invoices.fieldByName(QStringLiteral("DatiTrasmissione_NumeroInterno")).setValue(NextTransmissionNumber(c));
      invoices.fieldByName(QStringLiteral("Carico")).setValue(false);
      invoices.fieldByName(QStringLiteral("FattNota")).setValue(false);
      invoices.fieldByName(QStringLiteral("Storico")).setValue(false);
      invoices.fieldByName(QStringLiteral("NonNumerare")).setValue(false);
    }));
  }
}

}  // namespace
