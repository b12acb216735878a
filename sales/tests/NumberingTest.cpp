// New document numbers under the series and shared-sequence rules, the
// number/date sequence warning, and two workstations numbering at once.
#include "core/TransmissionCounter.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/Numbering.h"
#include "sales/tests/TwoWorkstations.h"
#include "schema/Schema.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/HoldingReader.h"
#include "testsupport/archive/TempArchive.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string_view>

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
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::CreditNote, {}, own, 2024), 4);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::CreditNote, {}, shared, 2024), 21);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, {}, own, 2024), 21);
  EXPECT_EQ(NextTransmissionNumber(c()), 42);
}

// The invoice editor's bodies stored before both programs drew from the
// firm's counter hold higher progressives than the main archive knows of:
// the main program drawing first after the upgrade goes above them, and the
// editor's next draw above that.
TEST_F(NumberingTest, TheMainProgramDrawingFirstGoesAboveTheEditorsBodies) {
  addDocument(1, QStringLiteral("02/01/2024"), false, {}, false, false, false, 5);
  EXPECT_EQ(NextTransmissionNumber(c()), 6) << "no editor's archive beside the main one";
  const QString editorPath = QDir(archive.folder()).filePath(QString::fromLatin1(schema::kInvoiceArchiveFileName));
  archive::ConnectionSettings settings = archive::ConnectionSettings::parse(archive.connectionString());
  settings.dataSource = editorPath;
  schema::createInvoiceArchive(editorPath, settings.toString());
  archive::Connection editor;
  editor.open(settings.toString());
  for (const char* progressive : {"00042", "17", "A9"})
    archive::Execute(editor, QStringLiteral("INSERT INTO PA_FE_Body (DatiTrasmissione_ProgressivoInvio) VALUES (?)"),
                     {QString::fromLatin1(progressive)});
  EXPECT_EQ(NextTransmissionNumber(c()), 43);
  EXPECT_EQ(core::TakeFirmTransmissionProgressive(c(), core::HighestOfEditorArchive(editor)), 44);
  EXPECT_EQ(NextTransmissionNumber(c()), 45);
}

// A new document whose commit is refused (another workstation holding a
// read) is left unstored with the user's values, told to the user, nothing
// in the archive; at the next try its number is drawn again and the archive
// holds the one document with everything typed.
TEST_F(NumberingTest, ANumberedDocumentRefusedAtItsCommitIsStoredWholeAtTheNextTry) {
  forms::testkit::ScriptedPrompter prompts;
  archive::Query quotes(&c());
  quotes.setSql(QStringLiteral("select * from PreventiTestata where Storico = false"));
  quotes.open();
  const auto numberAndFill = [&] {
    quotes.fieldByName(QStringLiteral("Numero")).setValue(NextQuoteNumber(c(), 2025));
    quotes.fieldByName(QStringLiteral("Data")).setValue(QDate(2025, 3, 3));
    quotes.fieldByName(QStringLiteral("Storico")).setValue(false);
  };
  quotes.append();
  quotes.fieldByName(QStringLiteral("Note")).setValue(QStringLiteral("consegna al piano"));
  {
    testsupport::HoldingReader reader(archive.path());
    ASSERT_TRUE(reader.holding());
    EXPECT_FALSE(PostNumbered(quotes, numberAndFill));
  }
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Un'altra postazione sta scrivendo"))) << prompts.lastText().toStdString();
  EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select count(*) from PreventiTestata")).toInt(), 0);
  EXPECT_EQ(quotes.state(), archive::DataSetState::Insert);
  EXPECT_EQ(quotes.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("consegna al piano"));

  ASSERT_TRUE(PostNumbered(quotes, numberAndFill));
  EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select count(*) from PreventiTestata")).toInt(), 1);
  EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select Note from PreventiTestata where Numero = 1")).toString(),
            QStringLiteral("consegna al piano"));
  EXPECT_EQ(quotes.recordCount(), 1);
  EXPECT_EQ(quotes.fieldByName(QStringLiteral("Id")).asInteger(),
            testsupport::StoredValue(c(), QStringLiteral("select Id from PreventiTestata")).toInt());
}

TEST_F(NumberingTest, SeriesCountOnlyWhenTheCompanyWorksWithSeveral) {
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("A"), {}, 2024), 1);
  EXPECT_EQ(NextTransmissionNumber(c()), 1);
  addDocument(5, QStringLiteral("02/01/2024"), false, QStringLiteral("A"));
  addDocument(9, QStringLiteral("02/01/2024"), false, QStringLiteral("B'C"));
  NumberingRules multiple;
  multiple.multipleSeries = true;
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("A"), multiple, 2024), 6);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("B'C"), multiple, 2024), 10);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QStringLiteral("A"), {}, 2024), 10);
  EXPECT_EQ(NextDocumentNumber(c(), SalesKind::Invoice, QString(), multiple, 2024), 10);
}

// Every sequence counts the documents dated in the year of the new one,
// whatever their historic flag says: a workstation left open over New Year
// (2026's documents still current) starts 2027 at 1, a document of 2027
// already there does not carry the old numbers on, and a document of 2026
// registered late takes 2026's next number.
TEST_F(NumberingTest, EverySequenceCountsByTheYearOfTheDocumentsDate) {
  for (int n = 1; n <= 57; ++n) addDocument(n, QStringLiteral("12/%1/2026").arg(n % 28 + 1), false);
  for (int n = 1; n <= 4; ++n) addDocument(n, QStringLiteral("12/10/2026"), true);
  for (const char* table : {"PreventiTestata", "Buoni"})
    for (int n = 1; n <= 12; ++n)
      exec(QStringLiteral("INSERT INTO %1 (Numero, Data, Storico) VALUES (%2, #12/15/2026#, false)")
               .arg(QString::fromLatin1(table))
               .arg(n));
  const NumberingRules own;
  const auto next = [&](SalesKind kind, int year) { return NextDocumentNumber(c(), kind, {}, own, year); };
  EXPECT_EQ(next(SalesKind::Invoice, 2027), 1);
  EXPECT_EQ(next(SalesKind::CreditNote, 2027), 1);
  EXPECT_EQ(NextQuoteNumber(c(), 2027), 1);
  EXPECT_EQ(NextVoucherNumber(c(), 2027), 1);
  // The first of 2027 taken, the rest of 2027 goes on from it, 2026 from 57.
  addDocument(1, QStringLiteral("01/02/2027"), false);
  exec(QStringLiteral("INSERT INTO Buoni (Numero, Data, Storico) VALUES (1, #1/2/2027#, false)"));
  EXPECT_EQ(next(SalesKind::Invoice, 2027), 2);
  EXPECT_EQ(next(SalesKind::Invoice, 2026), 58);
  EXPECT_EQ(next(SalesKind::CreditNote, 2026), 5);
  EXPECT_EQ(NextVoucherNumber(c(), 2027), 2);
  EXPECT_EQ(NextVoucherNumber(c(), 2026), 13);
  EXPECT_EQ(NextQuoteNumber(c(), 2026), 13);
  // After the rollover flagged 2026 historic, nothing changes.
  exec(QStringLiteral("UPDATE fattura SET Storico = true WHERE Data < #1/1/2027#"));
  exec(QStringLiteral("UPDATE Buoni SET Storico = true WHERE Data < #1/1/2027#"));
  EXPECT_EQ(next(SalesKind::Invoice, 2026), 58);
  EXPECT_EQ(next(SalesKind::Invoice, 2027), 2);
  EXPECT_EQ(NextVoucherNumber(c(), 2026), 13);
}

// A document registered after New Year and dated in the old year: the
// number it was given (the new year's 1) is the old year's too, so it takes
// the old year's next number; a number of its own year is kept.
TEST_F(NumberingTest, ADocumentMovedIntoAnotherYearTakesThatYearsNextNumberWhenItsNumberIsTaken) {
  for (int n = 1; n <= 57; ++n) addDocument(n, QStringLiteral("12/15/2026"), false);
  addDocument(1, QStringLiteral("01/02/2027"), false);
  const int late = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
  const NumberingRules own;
  EXPECT_EQ(NumberForItsYear(c(), SalesKind::Invoice, late, 1, QDate(2026, 12, 31), {}, own), 58);
  EXPECT_FALSE(NumberForItsYear(c(), SalesKind::Invoice, late, 1, QDate(2027, 1, 2), {}, own).has_value());
  EXPECT_FALSE(NumberForItsYear(c(), SalesKind::Invoice, late, 58, QDate(2026, 12, 31), {}, own).has_value());
  // A credit note numbered 1 does not clash with invoices unless they share one sequence.
  EXPECT_FALSE(NumberForItsYear(c(), SalesKind::CreditNote, late, 1, QDate(2026, 12, 31), {}, own).has_value());
  NumberingRules shared;
  shared.unifiedCreditNotes = true;
  EXPECT_EQ(NumberForItsYear(c(), SalesKind::CreditNote, late, 1, QDate(2026, 12, 31), {}, shared), 58);
  EXPECT_EQ(RenumberedText(1, 2026, 58),
            QStringLiteral("Attenzione il numero 1 è già di un altro documento del 2026: il documento prende il numero 58"));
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

// Two workstations over New Year, each registering documents of 2026 (late)
// and of 2027 in turn: each year's numbers are drawn once, from 1.
TEST_F(NumberingTest, TwoWorkstationsAcrossNewYearDrawEachYearsNumbersOnce) {
  constexpr int kEach = 40;
  for (const char* table : {"fattura", "Buoni"}) {
    SCOPED_TRACE(table);
    salestest::RunTwoWorkstations(QStringLiteral("NumberingChild.CreatesInvoices"),
                                  {{QStringLiteral("VELMORA_NUMBERING_ARCHIVE"), archive.connectionString()},
                                   {QStringLiteral("VELMORA_NUMBERING_COUNT"), QString::number(kEach)},
                                   {QStringLiteral("VELMORA_NUMBERING_KIND"), QString::fromLatin1(table)},
                                   {QStringLiteral("VELMORA_NUMBERING_DATES"), QStringLiteral("2026-12-31,2027-01-02")}});
    const QString number = table == std::string_view("fattura") ? QStringLiteral("Num") : QStringLiteral("Numero");
    for (const int year : {2026, 2027}) {
      SCOPED_TRACE(year);
      salestest::ExpectDrawnOnce(c(), QStringLiteral("select %1 from %2 where Year(Data) = %3")
                                          .arg(number, QString::fromLatin1(table))
                                          .arg(year),
                                 kEach);
      EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select max(%1) from %2 where Year(Data) = %3")
                                                  .arg(number, QString::fromLatin1(table))
                                                  .arg(year))
                    .toInt(),
                kEach);
    }
  }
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
  // The documents' dates in turn; today when none are given.
  QList<QDate> dates;
  for (const QString& d : qEnvironmentVariable("VELMORA_NUMBERING_DATES").split(u',', Qt::SkipEmptyParts))
    dates << QDate::fromString(d, Qt::ISODate);
  if (dates.isEmpty()) dates << QDate::currentDate();
  if (kind == u"PreventiTestata" || kind == u"Buoni") {
    archive::Query documents(&c);
    documents.setSql(QStringLiteral("select * from ") + kind + QStringLiteral(" where Storico = false"));
    documents.open();
    for (int i = 0; i < count; ++i) {
      const QDate date = dates[i % dates.size()];
      documents.append();
      ASSERT_TRUE(PostNumbered(documents, [&] {
        documents.fieldByName(QStringLiteral("Numero"))
            .setValue(kind == u"Buoni" ? NextVoucherNumber(c, date.year()) : NextQuoteNumber(c, date.year()));
        documents.fieldByName(QStringLiteral("Data")).setValue(date);
        documents.fieldByName(QStringLiteral("Storico")).setValue(false);
      }));
    }
    return;
  }
  archive::Query invoices(&c);
  invoices.setSql(QStringLiteral("select * from fattura where Storico = false and Carico = false and FattNota = false"));
  invoices.open();
  for (int i = 0; i < count; ++i) {
    const QDate date = dates[i % dates.size()];
    invoices.append();
    ASSERT_TRUE(PostNumbered(invoices, [&] {
      invoices.fieldByName(QStringLiteral("Num")).setValue(NextDocumentNumber(c, SalesKind::Invoice, {}, {}, date.year()));
      invoices.fieldByName(QStringLiteral("Data")).setValue(date);
      invoices.fieldByName(QStringLiteral("DatiTrasmissione_NumeroInterno")).setValue(NextTransmissionNumber(c));
      invoices.fieldByName(QStringLiteral("Carico")).setValue(false);
      invoices.fieldByName(QStringLiteral("FattNota")).setValue(false);
      invoices.fieldByName(QStringLiteral("Storico")).setValue(false);
      invoices.fieldByName(QStringLiteral("NonNumerare")).setValue(false);
    }));
  }
}

}  // namespace
