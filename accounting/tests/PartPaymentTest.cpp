// A document's instalments add up to what it owes: what an instalment's
// record takes off an instalment (a part payment) stays owed on the
// document's next unpaid instalment, or on a new one due the same day, and
// the user is told where; and a total brought below what was paid leaves
// an unpaid instalment below zero, which the schedule and the cumulative
// payment show as the counterpart owing the office. The schedule, the cash
// book and the cumulative payment agree with the instalments, on the
// purchase side and on the sales side alike.
#include "DueDateFixture.h"

#include "accounting/CumulativePayment.h"
#include "accounting/DueDates.h"
#include "accounting/InstalmentRecord.h"
#include "accounting/PaymentSchedule.h"
#include "core/Commercial.h"
#include "core/DataModule.h"
#include "platform/regional/Regional.h"
#include "purchases/Instalments.h"
#include "testsupport/archive/RefusingTrigger.h"

using accountingtest::DueDateTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

using accountingtest::Side;
const Side kSides[] = {{"a purchase invoice", true, u"C"_s}, {"a sales invoice", false, u"F"_s}};

class PartPayment : public DueDateTest {
 protected:
  void SetUp() override {
    DueDateTest::SetUp();
    setMirrorOption(true);
  }

  // The document with its instalments (amount, due date) numbered 1, 2, ...
  void addInvoice(const Side& side, int id, double total, const std::vector<std::pair<double, QDate>>& instalments) {
    addDocument(id, side.purchase, 1);
    exec(u"update fattura set TotFattura = %1, NumeroCarico = '%2' where Id = %2"_s.arg(total).arg(id));
    int number = 0;
    for (const auto& [amount, due] : instalments) {
      const int instalment = id * 10 + ++number;
      addInstalment(instalment, id, side.kind, amount, due);
      exec(u"update FatturaScadenze set Numero = %1 where Id = %2"_s.arg(number).arg(instalment));
    }
  }
  // TableFatturaScadenze on the document's instalments, as its editor
  // holds them, standing on one.
  void standOnInstalmentOf(int document, int instalment) {
    core::ReopenQuery(*form_DB->TableFatturaScadenze,
                      u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza, Numero"_s.arg(document));
    ASSERT_TRUE(form_DB->TableFatturaScadenze->locate(u"Id"_s, instalment));
  }
  // The instalment's record: its amount typed (when given), paid today.
  void payInRecord(const Side& side, int document, int instalment, const QString& amount = {}) {
    standOnInstalmentOf(document, instalment);
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      if (!amount.isEmpty()) retype(d, u"DBEdit4"_s, amount);
      d.click(u"Button1"_s);
      d.click(u"spdIndietro"_s);
      EXPECT_FALSE(f.isVisible());
    });
    accounting::ShowInstalmentRecord(side.purchase ? accounting::InstalmentSide::Supplier
                                                   : accounting::InstalmentSide::Customer);
    EXPECT_EQ(modals.leftOpen(), 0);
  }

  double sum(const QString& sql) {
    archive::Query q(&archive_->connection());
    q.setSql(sql);
    q.open();
    core::DecimalSum s;
    const int amount = q.fieldIndex(u"Importo"_s);
    for (q.first(); !q.eof(); q.next()) s.add(q.field(amount).asFloat());
    return core::RoundTo2Decimals(s.value());
  }
  // What the schedule of due dates and the cumulative payment offer of the
  // counterpart (one document each test), what the cash book holds paid
  // and what all its instalments add up to.
  struct Agreed {
    double scheduled, offered, paidInCashBook, instalments;
  };
  Agreed agreedOf(const Side& side, int document) {
    const auto view = side.purchase ? accounting::ScheduleView::SupplierDueDates : accounting::ScheduleView::CustomerDueDates;
    const QString outgoing = side.purchase ? u"Uscita - Entrata"_s : u"Entrata - Uscita"_s;
    return {sum(accounting::ScheduleViewSql(view)),
            sum(accounting::OfferedInstalmentsSql(
                side.purchase ? accounting::Counterpart::Supplier : accounting::Counterpart::Customer, 1)),
            core::RoundTo2Decimals(stored(u"select sum(%1) from finanzia where Fattura_ID = %2 and "
                                          u"FatturaScadenze_Id > 0"_s.arg(outgoing).arg(document))
                                       .toDouble()),
            sum(u"select Importo from FatturaScadenze where Fattura_ID = %1"_s.arg(document))};
  }
  void expectAgreed(const Side& side, int document, double owed, double paid) {
    const Agreed a = agreedOf(side, document);
    EXPECT_DOUBLE_EQ(a.scheduled, owed);
    EXPECT_DOUBLE_EQ(a.offered, owed);
    EXPECT_DOUBLE_EQ(a.paidInCashBook, paid);
    EXPECT_DOUBLE_EQ(a.instalments, core::RoundTo2Decimals(owed + paid));
  }
};

// 830,00 in three: the first paid whole, the second paid 100,00 of its
// 276,67: the 176,67 left is added to the third.
TEST_F(PartPayment, WhatARecordTakesOffStaysOwedOnTheNextUnpaidInstalment) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.name);
    const int document = side.purchase ? 1002 : 2002;
    addInvoice(side, document, 830,
               {{276.67, QDate(2026, 4, 10)}, {276.67, QDate(2026, 5, 10)}, {276.66, QDate(2026, 6, 10)}});
    const int first = document * 10 + 1, second = first + 1, third = first + 2;
    payInRecord(side, document, first);
    expectAgreed(side, document, 553.33, 276.67);
    prompts.clear();

    payInRecord(side, document, second, u"100"_s);
    EXPECT_EQ(prompts.lastText(), u"Il resto di 176,67 non pagato resta dovuto: è stato aggiunto alla rata n° 3 con "
                                  u"scadenza 10/06/2026, che ora è di 453,33."_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso"_s);
    EXPECT_DOUBLE_EQ(stored(u"select Importo from FatturaScadenze where Id = %1"_s.arg(second)).toDouble(), 100);
    EXPECT_DOUBLE_EQ(stored(u"select Importo from FatturaScadenze where Id = %1"_s.arg(third)).toDouble(), 453.33);
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = %1"_s.arg(document)), 3);
    expectAgreed(side, document, 453.33, 376.67);
    // The record stays on the instalment it saved.
    EXPECT_EQ(form_DB->TableFatturaScadenze->fieldByName(u"Id"_s).asInteger(), second);
  }
}

// 1.220,00 in one instalment paid 800,00: the 420,00 left is a new unpaid
// instalment due the same day, which the document's instalments show.
TEST_F(PartPayment, WithoutAnUnpaidInstalmentAfterItTheRestIsANewOneDueTheSameDay) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.name);
    const int document = side.purchase ? 1003 : 2003;
    addInvoice(side, document, 1220, {{1220, QDate(2026, 4, 30)}});
    prompts.clear();
    payInRecord(side, document, document * 10 + 1, u"800"_s);
    EXPECT_EQ(prompts.lastText(), u"Il resto di 420,00 non pagato resta dovuto: è stata aggiunta la rata n° 2 con "
                                  u"scadenza 30/04/2026 di 420,00."_s);
    archive::Query& rows = *form_DB->TableFatturaScadenze;
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = %1 and Numero = 2 and Importo = 420 and Pagato = false and "
                                          u"DataPagamento is null and DataScadenza = #04/30/2026# and Tipo = '%2' and "
                                          u"ModPagamento_Id = 1 and Banca_ID = 1"_s
                                              .arg(document)
                                              .arg(side.kind)),
              1);
    EXPECT_TRUE(stored(u"select Operazione from FatturaScadenze where Fattura_ID = %1 and Numero = 2"_s.arg(document))
                    .toString()
                    .startsWith(u"2° Rata Fattura"_s));
    expectAgreed(side, document, 420, 800);
  }
}

// The rest's instalment refused: neither the part payment nor its
// cash-book row is stored, and the record keeps the user's input.
TEST_F(PartPayment, ARefusedRestStoresNoPartPayment) {
  const Side& side = kSides[0];
  addInvoice(side, 1003, 1220, {{1220, QDate(2026, 4, 30)}});
  testsupport::AddRefusingTrigger(archive_->path(), u"no_rest"_s, u"BEFORE INSERT ON FatturaScadenze"_s);
  standOnInstalmentOf(1003, 10031);
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    retype(d, u"DBEdit4"_s, u"800"_s);
    d.click(u"Button1"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(frmScadenziarioDettaglio->saveFailed);
    EXPECT_EQ(d.text(u"DBEdit4"_s), u"800,00"_s);
    frmScadenziarioDettaglio->modified = false;
    d.click(u"spdIndietro"_s);
  });
  accounting::ShowInstalmentRecord(accounting::InstalmentSide::Supplier);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 1003"_s), 1);
  EXPECT_DOUBLE_EQ(stored(u"select Importo from FatturaScadenze where Fattura_ID = 1003"_s).toDouble(), 1220);
  EXPECT_EQ(count(u"finanzia"_s), 0);
}

// 1.220,00 paid 800,00, then lowered to 610,00: the unpaid rest is -190,00,
// offered and scheduled as what the supplier owes the office, and its
// payment is money in.
TEST_F(PartPayment, ATotalBelowWhatWasPaidLeavesTheCounterpartOwingTheOffice) {
  const Side& side = kSides[0];
  addInvoice(side, 1003, 1220, {{1220, QDate(2026, 4, 30)}});
  exec(u"update fattura set ModPagamento_Id = 1 where Id = 1003"_s);
  payInRecord(side, 1003, 10031, u"800"_s);
  exec(u"update fattura set TotFattura = 610 where Id = 1003"_s);
  purchases::BuildPurchaseInstalments(
      archive_->connection(),
      purchases::ReadPurchaseDocumentHead(archive_->connection(), purchases::PurchaseKind::Invoice, 1003),
      purchases::InstalmentMode::Refresh, true);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 1003 and Pagato = false and Importo = -190"_s), 1);
  expectAgreed(side, 1003, -190, 800);

  const int rest = stored(u"select Id from FatturaScadenze where Fattura_ID = 1003 and Pagato = false"_s).toInt();
  accounting::StartCumulativePayment(archive_->connection(), u"PC1"_s, accounting::Counterpart::Supplier, 1);
  accounting::ChooseInstalment(archive_->connection(), u"PC1"_s, rest);
  const accounting::CumulativePaymentOutcome out = accounting::PayChosenInstalments(
      archive_->connection(), u"PC1"_s, {QDate(2026, 5, 15), {}, {}, {}}, true);
  EXPECT_EQ(out.paid, 1);
  EXPECT_EQ(count(u"finanzia"_s, u"FatturaScadenze_Id = %1 and Entrata = 190 and Uscita = 0"_s.arg(rest)), 1);
  expectAgreed(side, 1003, 0, 610);
}

}  // namespace
