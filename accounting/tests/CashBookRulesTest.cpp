/*
 * Checks the cash book's text and arithmetic rules without working a window: the condition built
 * from the filter boxes, the rounded totals of the listed rows, and the opening balance of a
 * month. The filter test needs values alone; the sums use the archive fixture, where movement()
 * writes the rows that the functions then read.
 */
#include "AccountingFixture.h"

#include "accounting/CashBook.h"

#include <QDate>

using accountingtest::AccountingTest;
using accounting::CashBookFilter;
using accounting::CashKind;
using namespace Qt::StringLiterals;

namespace {

TEST(CashBookFilterText, BuildsTheConditionsInTheOrderOfTheBoxes) {
  struct Case {
    const char* name;
    CashBookFilter filter;
    QString expected;
  };
  // Starts from a default filter and sets only the boxes of the case, so the untouched ones are
  // tested as empty.
  auto with = [](auto set) {
    CashBookFilter f;
    set(f);
    return f;
  };
  const Case cases[] = {
      {"nothing", {}, QString()},
      {"star alone adds nothing", with([](CashBookFilter& f) { f.operation = u"*"_s; }), QString()},
      {"apostrophe doubled", with([](CashBookFilter& f) { f.customer = u"D'Amico"_s; }),
       u"Cliente like 'D''Amico*'"_s},
      {"dates take whole days", with([](CashBookFilter& f) {
         f.fromDate = u"01/02/2026"_s;
         // The upper bound becomes the day after, with a strict comparison: 28/02/2026 gives <
         // 01/03/2026, and a time on the 28th still matches. The filter text is day first, unlike
         // the SQL of the inserts below.
         f.toDate = u"28/02/2026"_s;
       }),
       u"Data >= #01/02/2026# and Data < #01/03/2026#"_s},
      {"a mask alone or half a date adds nothing", with([](CashBookFilter& f) {
         f.fromDate = u"__/__/____"_s;
         f.toDate = u"12/0_/____"_s;
       }),
       QString()},
      {"all nine in order", with([](CashBookFilter& f) {
         f.fromDate = u"01/01/2026"_s;
         f.toDate = u"31/01/2026"_s;
         f.kind = CashKind::Bank;
         f.operation = u"Fatt"_s;
         f.notes = u"n"_s;
         f.customer = u"c"_s;
         f.supplier = u"s"_s;
         // A star inside the text is kept and one more is added at the end.
         f.paymentMode = u"Ri*ba"_s;
         f.bankId = 4;
       }),
       u"Data >= #01/01/2026# and Data < #01/02/2026# and Tipologia_ID = 2 and Operazione like 'Fatt*' and Note "
       u"like 'n*' and Cliente like 'c*' and Fornitore like 's*' and ModPagamento like 'Ri*ba*' and IdeBanca = 4"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(accounting::CashBookFilterText(c.filter), c.expected);
  }
}

class CashBookSums : public AccountingTest {
 protected:
  // The date is month first, and bank 0 stands for no bank.
  void movement(int id, const QString& date, double in, double out, int bank = 0) {
    exec(u"insert into finanzia (Id, Data, Operazione, Entrata, Uscita, Banca_ID, Storico, Tipo) values (%1, #%2#, "
         u"'m', %3, %4, %5, false, 'A')"_s.arg(id).arg(date).arg(in).arg(out).arg(bank));
  }
};

TEST_F(CashBookSums, TotalsRoundEachSumAndTheirDifference) {
  // 10.125 and 0.375 are exact in binary, so both are true halves: 10.125 must give 10.13, where
  // rounding half to even would give 10.12. The third row has neither amount and must count as
  // zero.
  movement(1, u"01/10/2026"_s, 10.125, 0);
  movement(2, u"01/11/2026"_s, 0, 0.375);
  exec(u"insert into finanzia (Id, Data, Operazione, Storico) values (3, #01/12/2026#, 'vuoto', false)"_s);
  form_DB->TableCercaPrimaNota->requery();
  const accounting::CashBookTotals t = accounting::TotalRows(*form_DB->TableCercaPrimaNota);
  EXPECT_DOUBLE_EQ(t.income, 10.13);
  EXPECT_DOUBLE_EQ(t.outflow, 0.38);
  EXPECT_DOUBLE_EQ(t.total, 9.75);
}

TEST_F(CashBookSums, OpeningBalanceOfAMonth) {
  exec(u"insert into Bank (Id, Banca, SaldoInizioAnno, Annullato) values (7, 'Banca uno', 1000, false)"_s);
  movement(1, u"12/20/2025"_s, 50, 0, 7);   // last year, bank 7
  movement(2, u"01/10/2026"_s, 200, 20, 7);  // January, bank 7
  movement(3, u"02/05/2026"_s, 30, 0, 7);   // February
  movement(4, u"01/15/2026"_s, 0, 5, 8);    // January, another bank
  movement(5, u"01/16/2026"_s, 3, 0, 0);    // January, no bank
  archive::Connection& c = *form_DB->Connessione;
  // The year's start of 1000 already covers what came before, so December's 50 is not added to it:
  // February for bank 7 is 1000 + 200 - 20 = 1180.
  const double bankStart = accounting::BankOpeningBalance(c, 7);
  EXPECT_DOUBLE_EQ(bankStart, 1000);
  EXPECT_DOUBLE_EQ(accounting::BankOpeningBalance(c, 99), 0);
  // January: nothing of the year before the 1st counts for the bank.
  EXPECT_DOUBLE_EQ(accounting::OpeningBalance(c, 1, 2026, bankStart, 7), 1000);
  // February by bank: only bank 7's January movements.
  EXPECT_DOUBLE_EQ(accounting::OpeningBalance(c, 2, 2026, bankStart, 7), 1180);
  // Monthly: every earlier movement of every bank and of none.
  EXPECT_DOUBLE_EQ(accounting::OpeningBalance(c, 2, 2026, 10), 10 + 50 + 180 - 5 + 3);
  EXPECT_DOUBLE_EQ(accounting::OpeningBalance(c, 1, 2025, 10), 10);
}

}  // namespace
