// The instalments and cash-book rows of purchase documents: due dates by the
// terms' rules, amounts that add up, texts, payment at once, the credit
// note's kinds, a refresh keeping dates and payments, terms the split cannot
// follow, and a refused row leaving everything as it was.
#include "core/InstalmentRows.h"
#include "platform/archive/Archive.h"
#include "purchases/Instalments.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace purchases;

namespace {

// One FatturaScadenze row as the tests read it back. A null date arrives as an invalid QDate, and
// cashRow holds the Id of the linked finanzia row, or null.
struct Instalment {
  int number;
  QDate due;
  double amount;
  bool paid;
  QDate paidOn;
  QString text;
  QVariant cashRow;
};

class PurchaseInstalments : public ::testing::Test {
 protected:
  testsupport::TempArchive db;
  // Initialised from db, so it must stay declared after it: members are built in the order of
  // their declaration.
  archive::Connection& c = db.connection();

  // The number of instalments is given apart from the list of days, so a test can ask for 0
  // instalments, or for 13 with a single day filled in. Returns the Id of the new terms.
  int addTerms(int count, std::vector<int> days, bool endOfMonth = false, bool commercial = false,
               bool atStart = false) {
    QString cols = QStringLiteral("Descrizione, NumeroScadenze, FatturaFineMese, AnnoCommerciale, CalcolaScadenzeFineMeseInizio");
    QString vals = QStringLiteral("'t', %1, %2, %3, %4").arg(count).arg(endOfMonth).arg(commercial).arg(atStart);
    // Column names and values grow side by side in the same order; the days go to GG1Scadenza,
    // GG2Scadenza and so on, numbered from 1.
    for (size_t i = 0; i < days.size(); ++i) {
      cols += QStringLiteral(", GG%1Scadenza").arg(i + 1);
      vals += QStringLiteral(", %1").arg(days[i]);
    }
    c.execute(QStringLiteral("insert into ModPagamento (%1) values (%2)").arg(cols, vals));
    return int(c.lastIdentity());
  }
  // Only the flags of the fattura row are stored; number, dates, total, supplier, bank and terms
  // live in the returned head alone. A test that reads the head back from the archive must store
  // those fields first. Date and registration differ by five days so that a test can tell which of
  // the two was used.
  PurchaseDocumentHead head(int terms, PurchaseKind kind = PurchaseKind::Invoice) {
    c.execute(QStringLiteral("insert into fattura (Carico, FattNota, Storico) values (true, %1, false)")
                  .arg(kind == PurchaseKind::CreditNote));
    PurchaseDocumentHead h;
    h.kind = kind;
    h.id = int(c.lastIdentity());
    h.number = QStringLiteral("A/7");
    h.date = QDate(2023, 1, 15);
    h.registration = QDate(2023, 1, 20);
    h.total = 200;
    h.supplier = 4;
    h.bank = 2;
    h.terms = terms;
    return h;
  }
  // Rows come sorted by due date and then by number, so index 0 is the earliest instalment and not
  // necessarily number 1.
  std::vector<Instalment> instalments(int id) {
    archive::Query q(&c);
    q.setSql(QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza, Numero").arg(id));
    q.open();
    std::vector<Instalment> rows;
    for (q.first(); !q.eof(); q.next()) {
      // Null is tested first, so that an empty date field reads as an invalid date and compares
      // equal to QDate().
      auto d = [&](const char* f) {
        return q.fieldByName(QString::fromLatin1(f)).isNull() ? QDate() : q.fieldByName(QString::fromLatin1(f)).asDateTime().date();
      };
      // The values are positional and must follow the field order of Instalment.
      rows.push_back({q.fieldByName(QStringLiteral("Numero")).asInteger(), d("DataScadenza"),
                      q.fieldByName(QStringLiteral("Importo")).asFloat(), q.fieldByName(QStringLiteral("Pagato")).asBoolean(),
                      d("DataPagamento"), q.fieldByName(QStringLiteral("Operazione")).asString(),
                      q.fieldByName(QStringLiteral("Finanzia_id")).value()});
    }
    return rows;
  }
  // Reads the first field of the first row as an integer, whatever the query selects; one test
  // uses it to read a cash-book amount.
  int count(const QString& sql) {
    archive::Query q(&c);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
  }
};

// All cases start from the document date, 15 January 2023, and not from the registration of the
// 20th.
TEST_F(PurchaseInstalments, DueDatesFollowTheTermsRules) {
  // Plain days: 15 January + 30 = 14 February. The commercial year counts 30 days as a month,
  // giving 15 February. End of month moves the date to the last day of its month, 28 February.
  // With atStart the move comes first: 15 January becomes 31 January, and 30 days later is 2
  // March.
  const struct {
    std::vector<int> days;
    bool endOfMonth, commercial, atStart;
    std::vector<QDate> due;
  } cases[] = {
      {{30, 60, 90}, false, false, false, {QDate(2023, 2, 14), QDate(2023, 3, 16), QDate(2023, 4, 15)}},
      {{30, 60, 90}, false, true, false, {QDate(2023, 2, 15), QDate(2023, 3, 15), QDate(2023, 4, 15)}},
      {{30, 60, 90}, true, true, false, {QDate(2023, 2, 28), QDate(2023, 3, 31), QDate(2023, 4, 30)}},
      {{30}, true, false, false, {QDate(2023, 2, 28)}},
      {{30}, true, false, true, {QDate(2023, 3, 2)}},
  };
  for (const auto& k : cases) {
    const PurchaseDocumentHead h =
        head(addTerms(int(k.days.size()), k.days, k.endOfMonth, k.commercial, k.atStart));
    // The document Id marks the failing case, since the cases carry no name.
    SCOPED_TRACE(h.id);
    EXPECT_EQ(BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, false).outcome, InstalmentOutcome::Written);
    const auto rows = instalments(h.id);
    // An ASSERT, because the loop below indexes k.due by the rows found and would run past its end
    // if there were more.
    ASSERT_EQ(rows.size(), k.due.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].due, k.due[i]);
      EXPECT_EQ(rows[i].number, int(i) + 1);
      EXPECT_FALSE(rows[i].paid);
    }
  }
}

// 200 / 3 is rounded to 66.67 for the first two; the last gets what is left, 200 - 133.34 = 66.66,
// so that the three add up to the total exactly.
TEST_F(PurchaseInstalments, TheLastInstalmentTakesTheRoundingDifference) {
  const PurchaseDocumentHead h = head(addTerms(3, {30, 60, 90}));
  BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, false);
  const auto rows = instalments(h.id);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].amount, 66.67);
  EXPECT_DOUBLE_EQ(rows[1].amount, 66.67);
  EXPECT_DOUBLE_EQ(rows[2].amount, 66.66);
  // The text carries the instalment's ordinal and the document date, not the due date; the double
  // spaces and the trailing one are part of it.
  EXPECT_EQ(rows[1].text, QStringLiteral("2° Rata Fattura di acquisto  N° A/7  Data: 15/01/2023 "));
}

// The flag of InstalmentText chooses between the numbered "Rata" wording and the one for payment
// at once. The head is filled in by hand here, as these functions need no archive.
TEST_F(PurchaseInstalments, TextsCarryNumberAndDateOnlyWhenFilled) {
  PurchaseDocumentHead h;
  h.number = QStringLiteral("12");
  h.date = QDate(2023, 1, 15);
  EXPECT_EQ(InstalmentText(h, 1, false), QStringLiteral("1° Rata Fattura di acquisto  N° 12  Data: 15/01/2023 "));
  EXPECT_EQ(InstalmentText(h, 1, true), QStringLiteral("Pagamento Fattura di acquisto  N° 12  Data: 15/01/2023 "));
  EXPECT_EQ(DocumentRowText(h), QStringLiteral("Ricevuta fattura n° 12  Data: 15/01/2023 "));
  h.kind = PurchaseKind::CreditNote;
  EXPECT_EQ(InstalmentText(h, 2, false), QStringLiteral("2° Rata Nota di credito Fornitore  N° 12  Data: 15/01/2023 "));
  EXPECT_EQ(InstalmentText(h, 1, true), QStringLiteral("Nota di credito da Fornitore  N° 12  Data: 15/01/2023 "));
  // A fresh head has neither number nor date, and both their labels vanish from the instalment
  // text. The document row's text keeps its "n°" even with no number after it.
  h = PurchaseDocumentHead{};
  EXPECT_EQ(DocumentRowText(h), QStringLiteral("Ricevuta fattura n° "));
  EXPECT_EQ(InstalmentText(h, 1, false), QStringLiteral("1° Rata Fattura di acquisto "));
  // 300 digits push the text well over the limit, and the cut applies to the finished text, not to
  // the number alone: 199 characters remain.
  h.number = QString(300, u'9');
  EXPECT_EQ(InstalmentText(h, 1, false).size(), 199);
  EXPECT_EQ(CutOperationText(QString(200, u'x')), QString(199, u'x'));
}

// Terms with 0 instalments mean payment at once: one instalment for the whole 200, already paid on
// the document date. The cash book gets two rows that balance, the document and its payment.
TEST_F(PurchaseInstalments, PaymentAtOnceIsPaidWithItsCashBookRows) {
  for (PurchaseKind kind : {PurchaseKind::Invoice, PurchaseKind::CreditNote}) {
    const bool invoice = kind == PurchaseKind::Invoice;
    const PurchaseDocumentHead h = head(addTerms(0, {}), kind);
    const InstalmentRun run = BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true);
    const auto rows = instalments(h.id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].paid);
    EXPECT_EQ(rows[0].paidOn, h.date);
    EXPECT_DOUBLE_EQ(rows[0].amount, 200);
    archive::Query cash(&c);
    // The order by Id matters: the document row is inserted before the payment row, and the checks
    // below read them in that sequence.
    cash.setSql(QStringLiteral("select * from finanzia where Fattura_ID = %1 order by Id").arg(h.id));
    cash.open();
    ASSERT_EQ(cash.recordCount(), 2);
    EXPECT_EQ(cash.fieldByName(QStringLiteral("Id")).value(), run.documentRow);
    // The document row of an invoice is type 3 with 200 in Entrata; that of a credit note is type
    // 4 with 200 in Uscita. The payment row then takes the opposite column, with type C or B.
    EXPECT_EQ(cash.fieldByName(QStringLiteral("Tipo")).asString(), invoice ? QStringLiteral("3") : QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(cash.fieldByName(invoice ? QStringLiteral("Entrata") : QStringLiteral("Uscita")).asFloat(), 200);
    cash.next();
    EXPECT_EQ(cash.fieldByName(QStringLiteral("Tipo")).asString(), invoice ? QStringLiteral("C") : QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(cash.fieldByName(invoice ? QStringLiteral("Uscita") : QStringLiteral("Entrata")).asFloat(), 200);
    // The payment row is dated by the registration, 20 January, while the instalment's payment
    // date is the document's, 15 January.
    EXPECT_EQ(cash.fieldByName(QStringLiteral("Data")).asDateTime().date(), h.registration);
    // The instalment points at the payment row, not at the document row, through Finanzia_id.
    EXPECT_EQ(cash.fieldByName(QStringLiteral("Id")).value().toInt(), rows[0].cashRow.toInt());
    // The instalment carries the same type letter as its payment row, so the two can be matched by
    // kind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1 and Tipo = '%2'")
                        .arg(h.id)
                        .arg(invoice ? QStringLiteral("C") : QStringLiteral("B"))),
              1);
  }
}

TEST_F(PurchaseInstalments, OneInstalmentTakesTheWholeTotal) {
  PurchaseDocumentHead h = head(addTerms(1, {60}));
  // Half a cent over 100: a single instalment gets the total as it stands, with no rounding to
  // cents, because there is nothing to share out.
  h.total = 100.005;
  BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, false);
  const auto rows = instalments(h.id);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].amount, 100.005);
}

TEST_F(PurchaseInstalments, RefreshKeepsThePaidInstalmentAndSpreadsTheRest) {
  PurchaseDocumentHead h = head(addTerms(3, {30, 60, 90}));
  BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true);
  // Marks the first instalment paid and moves its due date from 14 to 18 February. A refresh that
  // worked the dates out again from the terms would put the 14th back, so the check on the 18th
  // tells the two apart.
  c.execute(QStringLiteral("update FatturaScadenze set Pagato = true, DataPagamento = #02/20/2023#, DataScadenza = #02/18/2023# "
                           "where Fattura_ID = %1 and Numero = 1").arg(h.id));
  h.total = 300;
  const InstalmentRun run = BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
  const auto rows = instalments(h.id);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].due, QDate(2023, 2, 18));
  EXPECT_TRUE(rows[0].paid);
  EXPECT_EQ(rows[0].paidOn, QDate(2023, 2, 20));
  EXPECT_EQ(rows[2].number, 3);
  // The paid instalment keeps its amount; the unpaid ones share the rest.
  EXPECT_DOUBLE_EQ(rows[0].amount, 66.67);
  // 300 - 66.67 = 233.33 is left for two instalments: 116.665 rounds to 116.67, and the last takes
  // 116.66. With the paid 66.67 the sum is 300 again.
  EXPECT_DOUBLE_EQ(rows[1].amount, 116.67);
  EXPECT_DOUBLE_EQ(rows[2].amount, 116.66);
  // The refresh leaves one document row, not a second beside the first, and its amount follows the
  // new total of 300.
  EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 1);
  EXPECT_EQ(count(QStringLiteral("select Entrata from finanzia where Id = %1").arg(run.documentRow.toInt())), 300);
  // Only the paid instalment counts here, although three are stored.
  EXPECT_DOUBLE_EQ(core::PaidAmount(core::ReadStoredInstalments(c, h.id)), 66.67);
}

// A document without instalments (one stored when it had nothing to pay)
// has its total split by its terms at its refresh, with its document row.
TEST_F(PurchaseInstalments, RefreshWithoutInstalmentsSplitsTheTotalByTheTerms) {
  const PurchaseDocumentHead h = head(addTerms(2, {30, 60}));
  // No rebuild ran before this refresh, so there are no dates or payments to keep, and the due
  // dates come from the terms as in a rebuild.
  const InstalmentRun run = BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
  const auto rows = instalments(h.id);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0].amount + rows[1].amount, 200);
  EXPECT_EQ(rows[0].due, QDate(2023, 2, 14));
  EXPECT_FALSE(run.documentRow.isNull());
  EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 1);
}

// A document with nothing to pay owes nothing: a rebuild or a refresh makes
// no instalment and no cash-book row of 0.00 and takes away those it had
// (three of 0.00 and a document row of 0.00 stored before), unless a refresh
// keeps a payment of it; once it has a total, its refresh splits it by the
// terms. Invoices and credit notes alike.
TEST_F(PurchaseInstalments, NothingToPayMakesNoInstalmentAndNoCashBookRow) {
  const int threeTerms = addTerms(3, {30, 60, 90});
  // Used as a template: arg returns a new string and leaves the placeholder here in place for the
  // next document.
  const QString cashRows = QStringLiteral("select count(*) from finanzia where Fattura_ID = %1");
  for (const PurchaseKind kind : {PurchaseKind::Invoice, PurchaseKind::CreditNote})
    for (const InstalmentMode mode : {InstalmentMode::Rebuild, InstalmentMode::Refresh}) {
      SCOPED_TRACE(std::to_string(int(kind)) + (mode == InstalmentMode::Rebuild ? " rebuild" : " refresh"));
      PurchaseDocumentHead h = head(threeTerms, kind);
      h.total = 0;
      // First run on a document with no rows at all, so the outcome does not depend on having
      // something to remove.
      EXPECT_EQ(BuildPurchaseInstalments(c, h, mode, true).outcome, InstalmentOutcome::NothingToPay);
      EXPECT_TRUE(instalments(h.id).empty());
      EXPECT_EQ(count(cashRows.arg(h.id)), 0);

      // Puts in the rows of 0.00 directly, since the functions under test make none for a zero
      // total. They are unpaid, which is why even a refresh may take them away.
      for (int n = 1; n <= 3; ++n)
        c.execute(QStringLiteral("insert into FatturaScadenze (Fattura_ID, Numero, Importo, Pagato) values (%1, %2, 0, "
                                 "false)")
                      .arg(h.id)
                      .arg(n));
      c.execute(QStringLiteral("insert into finanzia (Fattura_ID, Tipo, Entrata, Uscita) values (%1, '3', 0, 0)").arg(h.id));
      EXPECT_EQ(BuildPurchaseInstalments(c, h, mode, true).outcome, InstalmentOutcome::NothingToPay);
      EXPECT_TRUE(instalments(h.id).empty());
      EXPECT_EQ(count(cashRows.arg(h.id)), 0);
      // Owing the whole amount in one instalment follows the same rule: a zero total writes
      // nothing.
      EXPECT_EQ(OweWholeAmount(c, h, QDate(2023, 1, 15), true).outcome, InstalmentOutcome::NothingToPay);
      EXPECT_TRUE(instalments(h.id).empty());

      h.total = 90;
      // A refresh in both rounds of the mode loop, because the document now has a total but no
      // instalments. 90 / 3 gives 30 each, with no rounding difference.
      const InstalmentRun run = BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
      EXPECT_EQ(run.outcome, InstalmentOutcome::Written);
      const auto rows = instalments(h.id);
      ASSERT_EQ(rows.size(), 3u);
      for (const Instalment& i : rows) EXPECT_DOUBLE_EQ(i.amount, 30);
      EXPECT_EQ(count(cashRows.arg(h.id)), 1);

      // A payment is kept: what is left to pay goes on the unpaid ones.
      c.execute(QStringLiteral("update FatturaScadenze set Pagato = true where Fattura_ID = %1 and Numero = 1").arg(h.id));
      // The total is back to zero, but 30 is already paid. That payment stops the removal seen
      // above: all three rows stay, and the paid one still says 30.
      h.total = 0;
      BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
      EXPECT_EQ(instalments(h.id).size(), 3u);
      EXPECT_EQ(count(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = %1 and Pagato = true "
                                     "and Importo = 30")
                          .arg(h.id)),
                1);
    }
}

// Two refusals that differ in what they leave: terms with too many instalments are turned down
// before anything is deleted, while missing terms on a rebuild clear what was there.
TEST_F(PurchaseInstalments, NoTermsLeaveNothingAndTooManyTouchNothing) {
  PurchaseDocumentHead h = head(addTerms(2, {30, 60}));
  BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true);
  // Thirteen instalments exceed what the split can follow. The outcome reports it instead of an
  // exception, and the two earlier instalments remain.
  h.terms = addTerms(13, {30});
  EXPECT_EQ(BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true).outcome,
            InstalmentOutcome::TooManyInstalments);
  EXPECT_EQ(instalments(h.id).size(), 2u);
  // A null value stands for a document with no terms. A rebuild then removes both instalments and
  // the document's cash-book row.
  h.terms = QVariant();
  EXPECT_EQ(BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true).outcome, InstalmentOutcome::NoTerms);
  EXPECT_TRUE(instalments(h.id).empty());
  EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 0);
}

// An integration (TD17 to TD19) or a self-invoice (TD20, TD27) owes its
// supplier nothing: no run makes it an instalment or a cash-book row,
// whatever its terms, and its kind comes with the document as the archive
// holds it.
TEST_F(PurchaseInstalments, AKindThatOwesItsSupplierNothingGetsNoInstalmentFromItsTerms) {
  // An empty type counts as an ordinary document and owes. The lower-case "td18" shows that the
  // comparison ignores case.
  const struct {
    const char* type;
    bool owes;
  } kinds[] = {{"", true},      {"TD01", true},  {"TD04", true},  {"TD24", true},  {"TD25", true},
               {"TD20", false}, {"TD17", false}, {"td18", false}, {"TD19", false}, {"TD27", false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    EXPECT_EQ(OwesSupplier(QString::fromLatin1(k.type)), k.owes);
  }
  const int terms = addTerms(2, {30, 60});
  for (const char* type : {"TD17", "TD20", "TD27"}) {
    SCOPED_TRACE(type);
    PurchaseDocumentHead h = head(terms);
    // The helper stores only flags, so type, total and terms are written here before the head is
    // read back. With a total of 200 and valid terms, the type is the one reason left for owing
    // nothing.
    c.execute(QStringLiteral("update fattura set TipoDocumento = '%1', TotFattura = 200, ModPagamento_Id = %2 where "
                             "Id = %3")
                  .arg(QString::fromLatin1(type))
                  .arg(terms)
                  .arg(h.id));
    h = ReadPurchaseDocumentHead(c, PurchaseKind::Invoice, h.id);
    EXPECT_EQ(h.documentType, QString::fromLatin1(type));
    // The refusal must hold in both modes, and for the whole-amount call below, as each could
    // otherwise write rows on its own.
    for (InstalmentMode mode : {InstalmentMode::Rebuild, InstalmentMode::Refresh})
      EXPECT_EQ(BuildPurchaseInstalments(c, h, mode, true).outcome, InstalmentOutcome::NotOwed);
    EXPECT_EQ(OweWholeAmount(c, h, h.date, true).outcome, InstalmentOutcome::NotOwed);
    EXPECT_TRUE(instalments(h.id).empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 0);
  }
}

// A kind that owes its supplier nothing owes what the instalments it has
// state (a foreign supplier's payment in its file, or one added by hand):
// a refresh over its total, terms or none, keeps their amounts, and its
// cash-book row is their sum, not its total with the VAT it integrates.
TEST_F(PurchaseInstalments, AKindThatOwesItsSupplierNothingOwesWhatItsInstalmentsState) {
  // These terms would split a total into two. The single instalment staying single shows that a
  // refresh does not apply them to this kind.
  const int terms = addTerms(2, {30, 60});
  for (const char* type : {"TD18", "TD20"}) {
    for (const QVariant& documentTerms : {QVariant(), QVariant(terms)}) {
      SCOPED_TRACE(std::string(type) + (documentTerms.isNull() ? ", no terms" : ", terms"));
      PurchaseDocumentHead h = head(0);
      h.documentType = QString::fromLatin1(type);
      h.terms = documentTerms;
      // 2440 is 2000 plus 440 of VAT. The supplier is owed the 2000 stated by the instalment, so
      // the two figures cannot be confused in the checks.
      h.total = 2440;
      h.vat = 440;
      const core::InstalmentDocument document{h.id, QStringLiteral("Fornitore_id"), h.supplier, h.bank, h.terms, 0, {}};
      // The instalment is inserted straight into the archive, as a rebuild would make none for
      // this type. It must exist before OwedToSupplier is asked, because the answer is taken from
      // the stored instalments.
      core::InsertInstalment(c, document, {1, QDate(2023, 2, 28), QStringLiteral("C"), 2000, false, {}, {}});
      EXPECT_DOUBLE_EQ(OwedToSupplier(c, h), 2000);
      const InstalmentRun run = BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
      EXPECT_EQ(run.outcome, InstalmentOutcome::Written);
      ASSERT_EQ(instalments(h.id).size(), 1u);
      EXPECT_DOUBLE_EQ(instalments(h.id)[0].amount, 2000);
      EXPECT_DOUBLE_EQ(testsupport::StoredValue(c, QStringLiteral("select Entrata from finanzia where Tipo = '3' and "
                                                                  "Id = %1")
                                                       .arg(run.documentRow.toInt()))
                           .toDouble(),
                       2000);
      // An ordinary kind owes its total.
      h.documentType = QStringLiteral("TD01");
      // Only the type in the head has changed and the instalment of 2000 is still stored, so the
      // answer now comes from the total.
      EXPECT_DOUBLE_EQ(OwedToSupplier(c, h), 2440);
    }
  }
}

// A document without terms (none, the 0 of a received file whose payments
// matched none, or terms since deleted) keeps the instalments it has on a
// refresh of its total, or spreads a new total over them, and its cash-book
// row follows; without instalments either, a refresh makes nothing.
TEST_F(PurchaseInstalments, WithoutTermsARefreshFollowsTheTotalWithTheInstalmentsItHas) {
  // Both kinds run through three forms of missing terms: null, 0, and an Id that no terms in this
  // archive have.
  for (PurchaseKind kind : {PurchaseKind::Invoice, PurchaseKind::CreditNote}) {
    const bool invoice = kind == PurchaseKind::Invoice;
    for (const QVariant& terms : {QVariant(), QVariant(0), QVariant(9999)}) {
      SCOPED_TRACE(std::string(invoice ? "invoice, terms " : "credit note, terms ") + terms.toString().toStdString());
      PurchaseDocumentHead h = head(0, kind);
      h.terms = terms;
      // With neither terms nor instalments there is nothing to spread the 200 over, so no rows
      // appear and the outcome says why.
      EXPECT_EQ(BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true).outcome, InstalmentOutcome::NoTerms);
      EXPECT_TRUE(instalments(h.id).empty());
      EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 0);
      const core::InstalmentDocument document{h.id, QStringLiteral("Fornitore_id"), h.supplier, h.bank, h.terms, 0, {}};
      int number = 0;
      // The three amounts are unequal on purpose but add up to the head's total of 200, so the
      // first refresh has no reason to change them. The type letter follows the kind, C for an
      // invoice and B for a credit note.
      for (const auto& [due, amount] : {std::pair{QDate(2023, 1, 20), 100.0}, {QDate(2023, 2, 28), 50.0},
                                        {QDate(2023, 3, 31), 50.0}})
        core::InsertInstalment(c, document,
                               {++number, due, invoice ? QStringLiteral("C") : QStringLiteral("B"), amount, false, {},
                                QStringLiteral("dal file")});
      const auto amounts = [&] {
        std::vector<double> out;
        for (const Instalment& i : instalments(h.id)) out.push_back(i.amount);
        return out;
      };
      // Looks up the row the run reported and also requires the right type, 3 in Entrata or 4 in
      // Uscita, so a row of the wrong kind is not accepted.
      const auto cashBook = [&](const InstalmentRun& run) {
        return testsupport::StoredValue(c, QStringLiteral("select %1 from finanzia where Tipo = '%2' and Id = %3")
                                               .arg(invoice ? QStringLiteral("Entrata") : QStringLiteral("Uscita"),
                                                    invoice ? QStringLiteral("3") : QStringLiteral("4"))
                                               .arg(run.documentRow.toInt()))
            .toDouble();
      };
      // The total equals the sum of the instalments: 100, 50 and 50 stay as they are instead of
      // being levelled to thirds.
      InstalmentRun run = BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
      EXPECT_EQ(run.outcome, InstalmentOutcome::Written);
      EXPECT_EQ(amounts(), (std::vector<double>{100, 50, 50}));
      EXPECT_DOUBLE_EQ(cashBook(run), 200);
      // A changed total is shared equally, not in the old proportions: 210.01 / 3 rounds to 70,
      // and the last takes 210.01 - 140 = 70.01.
      h.total = 210.01;
      run = BuildPurchaseInstalments(c, h, InstalmentMode::Refresh, true);
      EXPECT_EQ(amounts(), (std::vector<double>{70, 70, 70.01}));
      EXPECT_DOUBLE_EQ(cashBook(run), 210.01);
      EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 1);
      // The due date keeps its stored value, since there are no terms to work out another.
      EXPECT_EQ(instalments(h.id)[0].due, QDate(2023, 1, 20));
      // The text is not kept: the refresh replaces "dal file" with the standard wording.
      EXPECT_EQ(instalments(h.id)[0].text, InstalmentText(h, 1, false));
    }
  }
}

// The first rebuild leaves two instalments of 100 and one document row; this is the state that
// must come back.
TEST_F(PurchaseInstalments, ARefusedRowLeavesInstalmentsAndCashBookAsBefore) {
  PurchaseDocumentHead h = head(addTerms(2, {30, 60}));
  BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true);
  // Numbers 1 and 2 of the new split pass and the third is refused, so the failure comes midway,
  // with the replacement already begun.
  testsupport::AddRefusingTrigger(db.path(), QStringLiteral("third"),
                                  QStringLiteral("BEFORE INSERT ON FatturaScadenze WHEN NEW.Numero = 3"));
  h.terms = addTerms(3, {10, 20, 30});
  EXPECT_ANY_THROW(BuildPurchaseInstalments(c, h, InstalmentMode::Rebuild, true));
  const auto rows = instalments(h.id);
  ASSERT_EQ(rows.size(), 2u);
  // 100 proves the old rows are back: under the new terms the first instalment would have been
  // 66.67.
  EXPECT_DOUBLE_EQ(rows[0].amount, 100);
  EXPECT_EQ(count(QStringLiteral("select count(*) from finanzia where Fattura_ID = %1").arg(h.id)), 1);
}

}  // namespace
