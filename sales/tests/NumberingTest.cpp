#include "core/AtomicPost.h"
// New document numbers under the series and shared-sequence rules, the
// number/date sequence warning, and two workstations numbering at once.
#include "core/TransmissionCounter.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/DocumentEditing.h"
#include "sales/Numbering.h"
#include "sales/tests/TwoWorkstations.h"
#include "schema/Schema.h"
#include "testsupport/TestSupport.h"
#include "testsupport/HoldingReader.h"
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
  // The invoice editor's archive made beside the main one, open.
  void openEditorArchive(archive::Connection& editor) {
    const QString editorPath = QDir(archive.folder()).filePath(QString::fromLatin1(schema::kInvoiceArchiveFileName));
    archive::ConnectionSettings settings = archive::ConnectionSettings::parse(archive.connectionString());
    settings.dataSource = editorPath;
    schema::createInvoiceArchive(editorPath, settings.toString());
    editor.open(settings.toString());
  }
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
  archive::Connection editor;
  openEditorArchive(editor);
  for (const char* progressive : {"00042", "17", "A9"})
    archive::Execute(editor, QStringLiteral("INSERT INTO PA_FE_Body (DatiTrasmissione_ProgressivoInvio) VALUES (?)"),
                     {QString::fromLatin1(progressive)});
  EXPECT_EQ(NextTransmissionNumber(c()), 43);
  EXPECT_EQ(core::TakeFirmTransmissionProgressive(c(), core::HighestOfEditorArchive(editor)), 44);
  EXPECT_EQ(NextTransmissionNumber(c()), 45);
}

// A new document's transmission numbers at its first save: each kept where
// no other document holds it, the progressive also where no body of the
// invoice editor's archive does; one held takes the counter's next, above
// every number and progressive stored, and is told; what is kept raises
// the counter.
TEST_F(NumberingTest, TransmissionNumbersAreKeptWhereFreeAndTheNextTakenWhereHeld) {
  exec(QStringLiteral("INSERT INTO fattura (Num, Data, FattNota, Carico, DatiTrasmissione_NumeroInterno, "
                      "DatiTrasmissione_ProgressivoInvio) VALUES (1, #02/01/2024#, false, false, 6, 12)"));
  {
    archive::Connection editor;
    openEditorArchive(editor);
    archive::Execute(editor, QStringLiteral("INSERT INTO PA_FE_Body (DatiTrasmissione_ProgressivoInvio) VALUES ('00004')"));
  }
  const auto counter = [this] {
    return testsupport::StoredValue(c(), QStringLiteral("select max(Ultimo) from ContatoreProgressivoInvio")).toInt();
  };
  const struct {
    TransmissionNumbers shown, stored;
    const char* told;
  } cases[] = {
      {{3, 5}, {3, 5}, ""},
      {{6, 5}, {13, 5}, "Attenzione il Num. Interno di trasmissione 6 è già di un altro documento: il documento prende il numero 13"},
      {{3, 4}, {3, 13}, "Attenzione il Progressivo Trasmissione 4 è già di un altro documento: il documento prende il progressivo 13"},
      {{6, 12}, {13, 13}, "Attenzione il Num. Interno di trasmissione 6 è già di un altro documento: il documento prende il "
                          "numero 13\nAttenzione il Progressivo Trasmissione 12 è già di un altro documento: il documento "
                          "prende il progressivo 13"},
      // The other field's numbers are no matter.
      {{12, 6}, {12, 6}, ""},
      {{0, 5}, {13, 5}, "Attenzione manca il Num. Interno di trasmissione: il documento prende il numero 13"},
      {{20, 21}, {20, 21}, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.told);
    exec(QStringLiteral("DELETE FROM ContatoreProgressivoInvio"));
    archive::TransactionGuard save(c());
    const TransmissionAtFirstSave at = TransmissionNumbersAtFirstSave(c(), 0, k.shown);
    EXPECT_EQ(at.numbers.internal, k.stored.internal);
    EXPECT_EQ(at.numbers.progressive, k.stored.progressive);
    EXPECT_EQ(at.told, QString::fromUtf8(k.told));
    save.commit();
    EXPECT_EQ(counter(), std::max({k.stored.internal, k.stored.progressive, k.stored == k.shown ? 0 : 13}));
  }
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
    EXPECT_FALSE(core::PostNewRecordWith(quotes, QStringLiteral("Id"), numberAndFill));
  }
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Un'altra postazione sta scrivendo"))) << prompts.lastText().toStdString();
  EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select count(*) from PreventiTestata")).toInt(), 0);
  EXPECT_EQ(quotes.state(), archive::DataSetState::Insert);
  EXPECT_EQ(quotes.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("consegna al piano"));

  ASSERT_TRUE(core::PostNewRecordWith(quotes, QStringLiteral("Id"), numberAndFill));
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
// number it was given is the new year's, so it takes the old year's next
// number; a number typed for its year is kept when free.
TEST_F(NumberingTest, ADocumentMovedIntoAnotherYearTakesThatYearsNextNumber) {
  for (int n = 1; n <= 57; ++n) addDocument(n, QStringLiteral("12/15/2026"), false);
  addDocument(1, QStringLiteral("01/02/2027"), false);
  const int late = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
  for (int n = 1; n <= 4; ++n) addDocument(n, QStringLiteral("12/10/2026"), true);
  addDocument(1, QStringLiteral("01/03/2027"), true);
  const int lateNote = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
  const NumberingRules own;
  const auto invoice = NumberedKind::Invoice;
  EXPECT_EQ(NumberForItsYear(c(), invoice, late, 1, QDate(2026, 12, 31), {}, own), 58);
  EXPECT_FALSE(NumberForItsYear(c(), invoice, late, 1, QDate(2027, 1, 2), {}, own).has_value());
  EXPECT_FALSE(NumberForItsYear(c(), invoice, late, 58, QDate(2026, 12, 31), {}, own).has_value());
  // A credit note takes its own sequence's next unless the two share one.
  EXPECT_EQ(NumberForItsYear(c(), NumberedKind::CreditNote, lateNote, 1, QDate(2026, 12, 31), {}, own), 5);
  NumberingRules shared;
  shared.unifiedCreditNotes = true;
  EXPECT_EQ(NumberForItsYear(c(), NumberedKind::CreditNote, lateNote, 1, QDate(2026, 12, 31), {}, shared), 58);
  EXPECT_EQ(RenumberedText(1, 2026, 58),
            QStringLiteral("Attenzione il numero 1 è già di un altro documento del 2026: il documento prende il numero 58"));
}

// With several series, a document keeps the number that is its own in its
// year and series, whatever the series' list holds now (a deleted series)
// and also without a series, where another series has the same number.
TEST_F(NumberingTest, ADocumentKeepsItsOwnNumberInTheSeriesItHolds) {
  NumberingRules multiple;
  multiple.multipleSeries = true;
  for (int n = 1; n <= 5; ++n) addDocument(n, QStringLiteral("03/02/2026"), false, QStringLiteral("A"));
  addDocument(1, QStringLiteral("03/02/2026"), false, QStringLiteral("PA"));
  const int pa = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
  addDocument(4, QStringLiteral("03/04/2026"), false);
  const int bare = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
  exec(QStringLiteral("DELETE FROM SerieFatturazione"));
  EXPECT_FALSE(NumberForItsYear(c(), NumberedKind::Invoice, pa, 1, QDate(2026, 3, 2), QStringLiteral("PA"), multiple));
  EXPECT_FALSE(NumberForItsYear(c(), NumberedKind::Invoice, bare, 4, QDate(2026, 3, 5), {}, multiple));
  // Typed as another's number of its series, it goes back to its own.
  EXPECT_EQ(NumberForItsYear(c(), NumberedKind::Invoice, pa, 1, QDate(2026, 3, 2), QStringLiteral("A"), multiple), 6);
  EXPECT_EQ(NumberForItsYear(c(), NumberedKind::Invoice, bare, 4, QDate(2026, 3, 5), QStringLiteral("A"), multiple), 6);
  addDocument(2, QStringLiteral("03/04/2026"), false, QStringLiteral("PA"));
  const int second = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
  EXPECT_EQ(NumberForItsYear(c(), NumberedKind::Invoice, second, 1, QDate(2026, 3, 4), QStringLiteral("PA"), multiple), 2);
}

// The four numbered kinds as their tables hold them.
struct NumberedTable {
  NumberedKind kind;
  const char* table;
  const char* number;
  const char* extra;   // the columns that put a row in the kind's sequence
  const char* values;  // and their values
};
constexpr NumberedTable kNumberedTables[] = {
    {NumberedKind::Invoice, "fattura", "Num", ", FattNota, Carico, NonNumerare", ", false, false, false"},
    {NumberedKind::CreditNote, "fattura", "Num", ", FattNota, Carico, NonNumerare", ", true, false, false"},
    {NumberedKind::Quote, "PreventiTestata", "Numero", "", ""},
    {NumberedKind::Voucher, "Buoni", "Numero", "", ""},
};

// A new document of the kind as a list makes it: the next number of
// today's year, dated today, current.
int AddNumberedToday(archive::Connection& c, const NumberedTable& t) {
  const int year = QDate::currentDate().year();
  int next = 0;
  switch (t.kind) {
    case NumberedKind::Quote: next = NextQuoteNumber(c, year); break;
    case NumberedKind::Voucher: next = NextVoucherNumber(c, year); break;
    case NumberedKind::CreditNote: next = NextDocumentNumber(c, SalesKind::CreditNote, {}, {}, year); break;
    case NumberedKind::Invoice: next = NextDocumentNumber(c, SalesKind::Invoice, {}, {}, year); break;
  }
  archive::Execute(c, QStringLiteral("INSERT INTO %1 (%2, Data, Storico%3) VALUES (?, ?, false%4)")
                          .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.number), QString::fromLatin1(t.extra),
                               QString::fromLatin1(t.values)),
                   {next, QDate::currentDate()});
  return archive::FirstValue(c, QStringLiteral("select max(Id) from ") + QString::fromLatin1(t.table)).toInt();
}

// The document's date retyped and saved as its editor saves it.
bool RedateAndStore(archive::Connection& c, const NumberedTable& t, int id, const QDate& date) {
  archive::Query q(&c);
  q.setSql(QStringLiteral("select * from %1 where Id = %2").arg(QString::fromLatin1(t.table)).arg(id));
  q.open();
  q.edit();
  q.fieldByName(QStringLiteral("Data")).setValue(date);
  return StoreNumberedDocument(q, t.kind);
}

// The numbers of a year's documents of the kind, in order.
QList<int> NumbersOfYear(archive::Connection& c, const NumberedTable& t, int year) {
  archive::Query q(&c);
  QString sql = QStringLiteral("select %1 from %2 where Year(Data) = %3")
                    .arg(QString::fromLatin1(t.number), QString::fromLatin1(t.table))
                    .arg(year);
  if (t.table == std::string_view("fattura"))
    sql += t.kind == NumberedKind::CreditNote ? QStringLiteral(" and FattNota = true") : QStringLiteral(" and FattNota = false");
  q.setSql(sql + QStringLiteral(" order by ") + QString::fromLatin1(t.number));
  q.open();
  QList<int> numbers;
  for (q.first(); !q.eof(); q.next()) numbers << q.field(0).asInteger();
  return numbers;
}

QList<int> OneTo(int last) {
  QList<int> numbers;
  for (int n = 1; n <= last; ++n) numbers << n;
  return numbers;
}

// Two closed years and this one: a document made from the historic view
// (numbered in this year, dated today) and dated into a past year takes
// that year's next number and the historic flag; moved from one past year
// into another, the other's next; forward into this year, this year's
// next and current again. Every year reads 1..n, none twice, no gap.
TEST_F(NumberingTest, EveryNumberedKindDatedIntoAnotherYearTakesThatYearsNextNumberAndFlag) {
  forms::testkit::ScriptedPrompter prompts;
  const int year = QDate::currentDate().year();
  exec(QStringLiteral("INSERT INTO opzioni (AnnoStorico) VALUES (%1)").arg(year));
  const int older = year - 2, last = year - 1;
  for (const NumberedTable& t : kNumberedTables) {
    SCOPED_TRACE(t.table + std::string(t.kind == NumberedKind::CreditNote ? " credit notes" : ""));
    const auto add = [&](int number, const QDate& date, bool historic) {
      archive::Execute(c(), QStringLiteral("INSERT INTO %1 (%2, Data, Storico%3) VALUES (?, ?, ?%4)")
                                .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.number),
                                     QString::fromLatin1(t.extra), QString::fromLatin1(t.values)),
                       {number, date, historic});
    };
    for (int n = 1; n <= 3; ++n) add(n, QDate(older, 5, n), true);
    for (int n = 1; n <= 4; ++n) add(n, QDate(last, 6, n), true);
    for (int n = 1; n <= 6; ++n) add(n, QDate(year, 1, 1), false);
    const int made = AddNumberedToday(c(), t);
    const auto stored = [&](const char* field) {
      return archive::FirstValue(c(), QStringLiteral("select %1 from %2 where Id = ?")
                                          .arg(QString::fromLatin1(field), QString::fromLatin1(t.table)),
                                 {made});
    };
    const struct {
      const char* step;
      QDate date;
      int number;
      bool historic;
      QList<int> olderYear, lastYear, thisYear;
    } steps[] = {
        {"dated into last year", QDate(last, 12, 15), 5, true, OneTo(3), OneTo(5), OneTo(6)},
        {"from last year into the one before", QDate(older, 12, 20), 4, true, OneTo(4), OneTo(4), OneTo(6)},
        {"forward into this year", QDate(year, 1, 2), 7, false, OneTo(3), OneTo(4), OneTo(7)},
        {"its date retyped in its year", QDate(year, 1, 3), 7, false, OneTo(3), OneTo(4), OneTo(7)},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.step);
      ASSERT_TRUE(RedateAndStore(c(), t, made, s.date));
      EXPECT_EQ(stored(t.number).toInt(), s.number);
      EXPECT_EQ(stored("Storico").toBool(), s.historic);
      EXPECT_EQ(NumbersOfYear(c(), t, older), s.olderYear);
      EXPECT_EQ(NumbersOfYear(c(), t, last), s.lastYear);
      EXPECT_EQ(NumbersOfYear(c(), t, year), s.thisYear);
    }
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("prende il numero 7"))) << prompts.lastText().toStdString();
  }
}

// A document of this year dated into last year: told of a new number, by
// the sequence check as its date is left and by its save, only when last
// year's next is not the number it has.
TEST_F(NumberingTest, ANumberIsToldAsTakenOnlyWhenItChanges) {
  forms::testkit::ScriptedPrompter prompts;
  const int year = QDate::currentDate().year();
  const QString lastYear = QStringLiteral("06/%1/") + QString::number(year - 1);
  const QString thisYear = QStringLiteral("01/%1/") + QString::number(year);
  const struct {
    const char* what;
    bool creditNote;
    int lastYears;  // the documents of its kind last year
    int number;     // the one it stores
  } cases[] = {
      {"a credit note, last year's next its own number", true, 1, 2},
      {"an invoice, last year's next another number", false, 3, 4},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (int n = 1; n <= k.lastYears; ++n) addDocument(n, lastYear.arg(n), k.creditNote);
    for (int n = 1; n <= 2; ++n) addDocument(n, thisYear.arg(n), k.creditNote);
    const int id = testsupport::StoredValue(c(), QStringLiteral("select max(Id) from fattura")).toInt();
    const QDate moved(year - 1, 12, 15);
    const QString told = QStringLiteral("Attenzione il numero 2 è già di un altro documento del %1: il documento "
                                        "prende il numero %2")
                             .arg(year - 1)
                             .arg(k.number);
    const bool renumbered = k.number != 2;

    archive::Query header(&c());
    header.setSql(QStringLiteral("select * from fattura where Id = %1").arg(id));
    header.open();
    header.edit();
    header.fieldByName(QStringLiteral("Data")).setValue(moved);
    prompts.clear();
    EXPECT_EQ(CheckDocumentSequence(header, k.creditNote ? SalesKind::CreditNote : SalesKind::Invoice, id),
              renumbered);
    EXPECT_EQ(prompts.lastText() == told, renumbered) << prompts.lastText().toStdString();
    header.cancel();

    prompts.clear();
    ASSERT_TRUE(RedateAndStore(c(), kNumberedTables[k.creditNote ? 1 : 0], id, moved));
    EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select Num from fattura where Id = %1").arg(id)).toInt(),
              k.number);
    EXPECT_EQ(prompts.lastText() == told, renumbered) << prompts.lastText().toStdString();
    if (!renumbered) {
      EXPECT_TRUE(prompts.messages().empty());
    }
  }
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

// Two workstations at once, each making invoices of this year and dating
// every other one back into last year: each year's numbers are drawn once,
// and last year's run 1..n without a gap.
TEST_F(NumberingTest, TwoWorkstationsDatingDocumentsIntoLastYearDrawEachYearsNumbersOnce) {
  constexpr int kEach = 30;
  const int year = QDate::currentDate().year();
  salestest::RunTwoWorkstations(QStringLiteral("NumberingChild.DatesEveryOtherInvoiceBack"),
                                {{QStringLiteral("VELMORA_NUMBERING_ARCHIVE"), archive.connectionString()},
                                 {QStringLiteral("VELMORA_NUMBERING_COUNT"), QString::number(kEach)}});
  for (const int y : {year - 1, year}) {
    SCOPED_TRACE(y);
    salestest::ExpectDrawnOnce(c(), QStringLiteral("select Num from fattura where Year(Data) = %1").arg(y), kEach);
  }
  EXPECT_EQ(NumbersOfYear(c(), kNumberedTables[0], year - 1), OneTo(kEach));
  EXPECT_EQ(testsupport::StoredValue(c(), QStringLiteral("select count(*) from fattura where Storico = true")).toInt(),
            kEach);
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
      ASSERT_TRUE(core::PostNewRecordWith(documents, QStringLiteral("Id"), [&] {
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
    ASSERT_TRUE(core::PostNewRecordWith(invoices, QStringLiteral("Id"), [&] {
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

// The workstation side of the test above, in a child process.
TEST(NumberingChild, DatesEveryOtherInvoiceBack) {
  const QString connection = qEnvironmentVariable("VELMORA_NUMBERING_ARCHIVE");
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoWorkstationsDatingDocumentsIntoLastYear";
  forms::testkit::ScriptedPrompter prompts;
  archive::Connection c;
  c.open(connection);
  const int count = qEnvironmentVariableIntValue("VELMORA_NUMBERING_COUNT");
  const QDate today = QDate::currentDate();
  archive::Query invoices(&c);
  invoices.setSql(QStringLiteral("select * from fattura where Storico = false and Carico = false and FattNota = false"));
  invoices.open();
  for (int i = 0; i < count; ++i) {
    invoices.append();
    ASSERT_TRUE(core::PostNewRecordWith(invoices, QStringLiteral("Id"), [&] {
      invoices.fieldByName(QStringLiteral("Num")).setValue(NextDocumentNumber(c, SalesKind::Invoice, {}, {}, today.year()));
      invoices.fieldByName(QStringLiteral("Data")).setValue(today);
      invoices.fieldByName(QStringLiteral("Carico")).setValue(false);
      invoices.fieldByName(QStringLiteral("FattNota")).setValue(false);
      invoices.fieldByName(QStringLiteral("Storico")).setValue(false);
      invoices.fieldByName(QStringLiteral("NonNumerare")).setValue(false);
    }));
    if (i % 2 == 1) {
      ASSERT_TRUE(RedateAndStore(c, kNumberedTables[0], invoices.fieldByName(QStringLiteral("Id")).asInteger(),
                                 QDate(today.year() - 1, 12, 15)));
    }
  }
}

