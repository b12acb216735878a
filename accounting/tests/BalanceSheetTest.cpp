// The balance sheet and the account statement on hand-computed cases.

#include "accounting/BalanceSheet.h"
#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

#include <functional>

using namespace accounting;
using namespace Qt::StringLiterals;

namespace {

// Runs the balance sheet and account statement code against a temporary archive and compares the
// results with totals worked out by hand. A test fills the tables with SQL through Books, computes
// totals or statement lines for the year 2024, and in two of the tests writes them to the Temp
// tables and reads them back. Documents must be inserted before their rows, since a row is tied to
// its document by the id that the insert returns. Balances are signed: sales and money received
// add, purchases and money paid out subtract, and credit notes reverse the sign of their side.
const DateWindow kYear{QDate(2024, 1, 1), QDate(2024, 12, 31)};
// Must equal the Id that the Books constructor gives to 'Corrispettivi'; the expected totals use
// it as the map key for takings.
constexpr int kTakings = 3;

// Accounts 1 "Trasporti", 2 "Carburanti", 3 "Corrispettivi" (the takings
// account); 9 was deleted from the chart.
class Books {
 public:
  Books() {
    for (const char* sql : {"INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (1, 'Trasporti')",
                            "INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (2, 'Carburanti')",
                            "INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (3, 'Corrispettivi')"})
      exec(QString::fromLatin1(sql));
  }
  void exec(const QString& sql) { archive.connection().execute(sql); }
  archive::Connection& c() { return archive.connection(); }

  // Inserts the header shared by invoices and credit notes, purchase or sale, and returns the id
  // its rows need. The date goes unquoted between # marks, month first: "3/10/2024" is read back
  // as 10 March. The same date serves as document and registration date, and the id doubles as
  // Num.
  int document(bool purchase, bool creditNote, const QString& date, const QString& number = u"F/1"_s,
               int progressive = 1) {
    const int id = ++last_;
    // arg() fills the lowest-numbered place left, so the calls must follow the numbering: the id
    // takes both %1, the four strings %2 to %5, and progressive %6.
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, Num, SerieFatturazione, NumeroCarico, "
         u"ProgressivoCarico) VALUES (%1, %2, %3, #%4#, #%4#, %1, 'B', '%5', %6)"_s.arg(id)
             .arg(purchase ? u"True"_s : u"False"_s, creditNote ? u"True"_s : u"False"_s, date, number)
             .arg(progressive));
    return id;
  }
  // account and scarico are SQL text rather than values, so a caller can pass Null, True or a
  // number. The description is placed between single quotes as it stands, so it must not contain
  // one.
  void purchaseRow(int doc, double taxable, const QString& account, const QString& scarico = u"Null"_s,
                   const QString& description = u"Gasolio"_s) {
    exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, ContabilitaConti_ID, Scarico, Descrizione) VALUES "
         u"(%1, %2, %3, %4, '%5')"_s.arg(doc).arg(taxable).arg(account, scarico, description));
  }
  void supplierNoteRow(int doc, double taxable, int account) {
    exec(u"INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, TotaleImponibile, ContabilitaConti_ID, Descrizione) "
         u"VALUES (%1, %2, %3, 'Reso')"_s.arg(doc).arg(taxable).arg(account));
  }
  // The quantity goes into Um and the discount is a percentage: quantity 2, price 10 and discount
  // 10 are expected to total 18.
  void saleRow(int doc, double quantity, double price, double discount, const QString& account,
               const QString& description = u"Trasporto"_s) {
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, ContabilitaConti_ID, Descrizione) VALUES "
         u"(%1, %2, %3, %4, %5, '%6')"_s.arg(doc).arg(quantity).arg(price).arg(discount).arg(account, description));
  }
  void customerNoteRow(int doc, double quantity, double price, int account) {
    exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, Sconto, ContabilitaConti_ID, "
         u"Descrizione) VALUES (%1, %2, %3, 0, %4, 'Storno')"_s.arg(doc).arg(quantity).arg(price).arg(account));
  }
  // One movement can hold both an amount in and an amount out. For takings, in is gross and rate
  // is the VAT percentage contained in it, so 122 at 22 is 100 net.
  void movement(const QString& date, double in, double out, const QString& account, bool takings = false,
                double rate = 0) {
    exec(u"INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, ContabilitaConti_ID, Corrispettivi, AliquotaIva) "
         u"VALUES (#%1#, 'Movimento', %2, %3, %4, %5, %6)"_s.arg(date).arg(in).arg(out).arg(account,
                                                                                        takings ? u"True"_s : u"False"_s)
             .arg(rate));
  }

  testsupport::TempArchive archive;

 private:
  // Last document id given out. Incremented before use, so ids start at 1 in each Books, and
  // invoices and credit notes share the sequence because both go into fattura.
  int last_ = 0;
};

TEST(BalanceSheet, SumsEveryAccountWithTheSignsOfItsSources) {
  struct Case {
    const char* name;
    std::function<void(Books&)> fill;
    // The complete expected result: an account that is missing here must be missing from the
    // balance too. An account whose rows add up to 0 is still present, as the quantity 0 case
    // shows with {1, 0}.
    std::map<int, double> totals;
  };
  const Case cases[] = {
      {"2 x 10.00 less 10%", [](Books& b) { b.saleRow(b.document(false, false, u"3/1/2024"_s), 2, 10, 10, u"1"_s); },
       {{1, 18}}},
      {"a negative discount is not applied",
       [](Books& b) { b.saleRow(b.document(false, false, u"3/1/2024"_s), 2, 10, -5, u"1"_s); }, {{1, 20}}},
      {"quantity 0", [](Books& b) { b.saleRow(b.document(false, false, u"3/1/2024"_s), 0, 10, 0, u"1"_s); }, {{1, 0}}},
      {"sales less customer credit notes",
       [](Books& b) {
         b.saleRow(b.document(false, false, u"3/1/2024"_s), 1, 100, 0, u"1"_s);
         b.customerNoteRow(b.document(false, true, u"3/2/2024"_s), 1, 30, 1);
       },
       {{1, 70}}},
      {"purchases less supplier credit notes; Scarico true is out, empty in",
       [](Books& b) {
         // The row of 100 has Scarico true and drops out; 40 and 60 remain as -100, and the credit
         // note gives back 25, hence -75.
         const int p = b.document(true, false, u"3/1/2024"_s);
         b.purchaseRow(p, 100, u"2"_s, u"True"_s);
         b.purchaseRow(p, 40, u"2"_s, u"Null"_s);
         b.purchaseRow(p, 60, u"2"_s, u"False"_s);
         b.supplierNoteRow(b.document(true, true, u"3/2/2024"_s), 25, 2);
       },
       {{2, -75}}},
      {"takings net of VAT on the takings account, whatever their own account",
       [](Books& b) {
         // 122 / 1.22 = 100, plus 122 at rate 0, makes 222. One movement names account 1 and the
         // other none, yet both land on the takings account.
         b.movement(u"4/1/2024"_s, 122, 0, u"1"_s, true, 22);
         b.movement(u"4/2/2024"_s, 122, 0, u"Null"_s, true, 0);
       },
       {{kTakings, 222}}},
      {"takings add into the takings account's own row",
       [](Books& b) {
         // The sale's 10 and the net takings of 100 must merge under one key, giving 110, instead
         // of one replacing the other.
         b.saleRow(b.document(false, false, u"3/1/2024"_s), 1, 10, 0, u"3"_s);
         b.movement(u"4/1/2024"_s, 122, 0, u"1"_s, true, 22);
       },
       {{kTakings, 110}}},
      {"a movement with both amounts counts in income and in outflow",
       [](Books& b) { b.movement(u"4/1/2024"_s, 30, 10, u"1"_s); }, {{1, 20}}},
      {"rows without an account or of an account no longer in the chart are out",
       [](Books& b) {
         // Expects an empty map, not zero entries: account 9 has rows but no chart entry, so it
         // gets no line.
         const int s = b.document(false, false, u"3/1/2024"_s);
         b.saleRow(s, 1, 10, 0, u"Null"_s);
         b.saleRow(s, 1, 10, 0, u"9"_s);
         b.movement(u"4/1/2024"_s, 30, 0, u"9"_s);
         b.movement(u"4/1/2024"_s, 30, 0, u"Null"_s);
       },
       {}},
      {"any time of the last day is in, the next day out",
       [](Books& b) {
         // Account 2 gets -5 from the purchase and +1 from the movement, so -4. The 1000 and the
         // 100 lie just past either end of the year, and are large enough to show at once if a
         // boundary slips.
         b.saleRow(b.document(false, false, u"12/31/2024 23:59:59"_s), 1, 10, 0, u"1"_s);
         b.saleRow(b.document(false, false, u"1/1/2025"_s), 1, 1000, 0, u"1"_s);
         b.purchaseRow(b.document(true, false, u"12/31/2024 18:00:00"_s), 5, u"2"_s);
         b.movement(u"12/31/2024 20:00:00"_s, 1, 0, u"2"_s);
         b.movement(u"12/31/2023 20:00:00"_s, 100, 0, u"2"_s);
       },
       {{1, 10}, {2, -4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new archive for each case, so rows and document ids do not carry over from the one before.
    Books b;
    c.fill(b);
    const std::map<int, double> totals = ComputeBalance(b.c(), kYear, kTakings);
    // Map equality compares keys and doubles exactly, with no tolerance, so a new case needs
    // amounts whose computed total comes out exact.
    EXPECT_EQ(totals, c.totals);
    // One account alone gives its line of the whole balance, 0 for none.
    for (int account : {1, 2, kTakings, 9}) {
      // Account 9 is asked for as well: even where rows carry it, its balance must be 0, in
      // agreement with the missing line.
      const auto line = totals.find(account);
      EXPECT_EQ(AccountBalance(b.c(), kYear, kTakings, account), line == totals.end() ? 0 : line->second) << account;
    }
  }
}

TEST(BalanceSheet, EachWorkstationKeepsItsOwnRows) {
  Books b;
  b.saleRow(b.document(false, false, u"3/1/2024"_s), 1, 10, 0, u"1"_s);
  b.movement(u"4/1/2024"_s, 0, 4, u"2"_s);
  const auto totals = ComputeBalance(b.c(), kYear, kTakings);
  WriteBalance(b.c(), u"PC1"_s, PeriodText(u"01/01/2024"_s, u"31/12/2024"_s), totals);
  WriteBalance(b.c(), u"PC-2"_s, u"Dal 01/01/2024 al 31/03/2024"_s, {{1, 99}});
  // Writing PC1 a second time must replace its two rows, not add two more, and must leave the PC-2
  // row written in between untouched.
  WriteBalance(b.c(), u"PC1"_s, PeriodText(u"01/01/2024"_s, u"31/12/2024"_s), totals);
  const auto stored = [&](const QString& sql) { return testsupport::StoredValue(b.c(), sql); };
  EXPECT_EQ(stored(u"select count(*) from TempBilancio where NomeComputer = 'PC1'"_s).toInt(), 2);
  EXPECT_EQ(stored(u"select TotaleImponibile from TempBilancio where NomeComputer = 'PC-2'"_s).toDouble(), 99);
  EXPECT_EQ(stored(u"select TotaleImponibile from TempBilancio where NomeComputer = 'PC1' and ContabilitaConti_ID = 2"_s)
                .toDouble(),
            -4);
  EXPECT_EQ(stored(u"select DescrizioneData from TempBilancio where NomeComputer = 'PC1'"_s).toString(),
            u"Dal 01/01/2024 al 31/12/2024"_s);
}

TEST(AccountStatement, ListsEveryRowOfTheAccountByKind) {
  Books b;
  // The two long texts test different limits: the sale's 300 characters are expected back cut to
  // 250, while the purchase's 255 must survive whole, both in the computed line and in the stored
  // row.
  const QString longText = QString(300, u'x');
  const QString purchaseText = QString(255, u'p');
  const int p = b.document(true, false, u"3/10/2024"_s, u"F/889"_s, 7);
  for (int i = 0; i < 3; ++i) b.purchaseRow(p, 10 + i, u"1"_s, u"Null"_s, i == 0 ? purchaseText : u"Gasolio"_s);
  b.purchaseRow(p, 500, u"1"_s, u"True"_s);  // Scarico: not listed
  b.purchaseRow(p, 500, u"2"_s);             // another account
  b.supplierNoteRow(b.document(true, true, u"3/11/2024"_s, u"NC/1"_s, 8), 5, 1);
  const int s = b.document(false, false, u"3/12/2024"_s);
  b.saleRow(s, 3, 9.99, 0, u"1"_s, longText);
  b.customerNoteRow(b.document(false, true, u"3/13/2024"_s), 1, 50, 1);
  // Gives two statement lines, 10 of kind 5 and 5 of kind 6.
  b.movement(u"3/14/2024"_s, 10, 5, u"1"_s);
  // The statement lists takings under the account written on the movement, at 122 gross, whereas
  // the balance moves them to the takings account at 100 net.
  b.movement(u"3/15/2024"_s, 122, 0, u"1"_s, true, 22);  // takings, gross

  const std::vector<StatementLine> lines = ComputeStatement(b.c(), kYear, 1);
  std::vector<int> kinds;
  for (const StatementLine& l : lines) kinds.push_back(l.kind);
  // The order is by kind, not by date or kind number: purchases, supplier credit note, sale,
  // customer credit note, money in, money out. The indexes used below depend on it.
  EXPECT_EQ(kinds, (std::vector<int>{3, 3, 3, 4, 1, 2, 5, 5, 6}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].documentNumber, u"F/889"_s);
    EXPECT_EQ(lines[i].registrationNumber.toInt(), 7);
    EXPECT_EQ(lines[i].documentDate.toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(lines[i].registrationDate.toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(lines[i].kindText, u"Fatture di Acquisto"_s);
  }
  EXPECT_EQ(lines[0].description, purchaseText);
  EXPECT_DOUBLE_EQ(lines[4].amount, 3 * 9.99);
  EXPECT_EQ(lines[4].description.size(), 250);
  EXPECT_EQ(lines[4].series, u"B"_s);
  EXPECT_DOUBLE_EQ(lines[5].amount, 50);
  // amount stays positive and signedAmount carries the direction, so a customer credit note of 50
  // counts as -50.
  EXPECT_DOUBLE_EQ(lines[5].signedAmount, -50);
  EXPECT_EQ(lines[5].kindText, u"Note di credito di Vendita"_s);
  EXPECT_DOUBLE_EQ(lines[6].amount, 10);
  EXPECT_DOUBLE_EQ(lines[7].amount, 122);
  EXPECT_DOUBLE_EQ(lines[8].amount, 5);
  EXPECT_DOUBLE_EQ(lines[8].signedAmount, -5);
  EXPECT_EQ(lines[8].kindText, u"Prima Nota in Avere"_s);

  // A second run gives the same rows, with the whole purchase description.
  for (int run = 0; run < 2; ++run)
    WriteStatement(b.c(), u"PC1"_s, u"Dal 01/01/2024 al 31/12/2024"_s, 1, lines, AccountBalance(b.c(), kYear, kTakings, 1));
  EXPECT_EQ(testsupport::StoredValue(b.c(), u"select count(*) from TempContabilitaConto"_s).toInt(), 9);
  // Amount 10 also occurs on the movement of kind 5, so Tipologia = 3 is needed to pick the first
  // purchase row.
  EXPECT_EQ(testsupport::StoredValue(b.c(), u"select Descrizione from TempContabilitaConto where Tipologia = 3 and "
                                            u"TotaleImponibile = 10"_s)
                .toString(),
            purchaseText);
  // The signed lines add up to 78.97. Taking away the 122 of gross takings leaves -43.03, the
  // account balance checked next.
  EXPECT_DOUBLE_EQ(testsupport::StoredValue(b.c(), u"select sum(TotaleSegnato) from TempContabilitaConto"_s).toDouble(),
                   -(10 + 11 + 12) + 5 + 29.97 - 50 + 10 + 122 - 5);
  // Every line carries the account's balance: the takings are the takings account's, net.
  EXPECT_EQ(testsupport::StoredValue(b.c(), u"select count(*) from TempContabilitaConto where SaldoConto = "
                                            u"-43.03"_s).toInt(),
            9);
}

}  // namespace
