// The VAT settlement computation on hand-computed settlements: documents,
// takings, rates and the previous settlement in, rows and totals out.

#include "accounting/BalanceSheet.h"
#include "core/Commercial.h"
#include "accounting/VatSettlement.h"
#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/CommitMidRead.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <tuple>

using namespace accounting;
using namespace Qt::StringLiterals;

namespace {

// Rates: 1 "Iva 22%", 2 "Iva 10%", 3 nature N2.1, 4 nature N2.2, 5 nature "n2.1" (not the code).
class VatArchive {
 public:
  // Iva is emptied first so that keys 1 to 5 belong to the tests alone: the cases refer to rates
  // by these numbers, and they use 97, 98 and 99 as keys that must not exist.
  VatArchive() {
    exec(u"DELETE FROM Iva"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva) VALUES (1, 'Iva 22%', 22)"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva) VALUES (2, 'Iva 10%', 10)"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (3, 'Esente art. 15', 0, 'N2.1')"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (4, 'Non soggetta', 0, 'N2.2')"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice) VALUES (5, 'Minuscola', 0, 'n2.1')"_s);
  }
  void exec(const QString& sql) { archive.connection().execute(sql); }
  archive::Connection& c() { return archive.connection(); }

  // A purchase document registered at the date ("M/D/YYYY H:MM:SS" as Access writes it).
  int purchase(const QString& registered, bool creditNote = false, const QString& number = u"F/1"_s) {
    // Purchases and sales share one counter because both are rows of fattura, told apart by
    // Carico. The first document of a fresh archive has Id 1.
    const int id = ++lastDocument_;
    // %3 fills both Data and DataRegistrazione, so a test purchase has one date for both. Split
    // payment is stored as True on every purchase made here, which lets the cases show that the
    // flag does not exclude purchases.
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, ScissionePagamenti) "
         u"VALUES (%1, True, %2, #%3#, #%3#, '%4', True)"_s.arg(id).arg(creditNote ? u"True"_s : u"False"_s, registered, number));
    return id;
  }
  // A received purchase of that FatturaPA kind (fattura.TipoDocumento).
  int received(const QString& registered, const QString& kind, bool creditNote = false) {
    // The kind is added by an update after the plain insert, so a document made by purchase()
    // alone keeps no kind and stands for one entered by hand.
    const int id = purchase(registered, creditNote);
    exec(u"UPDATE fattura SET TipoDocumento = '%1' WHERE Id = %2"_s.arg(kind).arg(id));
    return id;
  }
  int sale(const QString& date, bool creditNote = false, bool split = false) {
    const int id = ++lastDocument_;
    // %1 is used twice: the invoice number equals the Id. That is why the first sale of an archive
    // is named "1/A" in the list of what was left out.
    exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num, SerieFatturazione, ScissionePagamenti) "
         u"VALUES (%1, False, %2, #%3#, %1, 'A', %4)"_s.arg(id).arg(creditNote ? u"True"_s : u"False"_s, date,
                                                                 split ? u"True"_s : u"False"_s));
    return id;
  }
  // A row of the document: its stored taxable, the rate's percentage and key.
  void purchaseRow(int document, double taxable, double rate, int ivaId, const QString& scarico = u"Null"_s) {
    // scarico is pasted in as an SQL literal (Null, True or False), so the empty state can be
    // stored as well as the two others. QString::arg writes a double with six significant digits,
    // enough for the amounts used here; a longer amount would be stored rounded.
    exec(u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID, Scarico) VALUES (%1, %2, %3, %4, %5)"_s
             .arg(document).arg(taxable).arg(rate).arg(ivaId).arg(scarico));
  }
  // Rows of a supplier's credit note live in their own table and are given as positive amounts;
  // the computation turns the sign. The document should be made with purchase(..., true), as the
  // cases do.
  void supplierNoteRow(int document, double taxable, double rate, int ivaId) {
    exec(u"INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, TotaleImponibile, AliquotaIva, Iva_Id) VALUES (%1, %2, %3, %4)"_s
             .arg(document).arg(taxable).arg(rate).arg(ivaId));
  }
  // The taxable is passed separately from quantity, price and discount and is not derived from
  // them, so a case must give figures that agree: 2 x 50 less 10% goes with 90.
  void saleRow(int document, double quantity, double price, double discount, double taxable, double rate, int ivaId) {
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id) "
         u"VALUES (%1, %2, %3, %4, %5, %6, %7)"_s.arg(document).arg(quantity).arg(price).arg(discount).arg(taxable).arg(rate).arg(ivaId));
  }
  void customerNoteRow(int document, double taxable, double rate, int ivaId) {
    // The quantity is fixed at 1 and %2 fills both the unit price and the stored taxable, so the
    // two agree whatever amount is given.
    exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, TotaleImponibile, AliquotaIva, Iva_Id) "
         u"VALUES (%1, 1, %2, %2, %3, %4)"_s.arg(document).arg(taxable).arg(rate).arg(ivaId));
  }
  // The amounts are gross: 122 at 22 stands for 100 of taxable and 22 of VAT. The text 'Incasso'
  // reappears in the name of a taking that was left out.
  void taking(const QString& date, double in, double out, double rate, int ivaId) {
    exec(u"INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, AliquotaIva, Iva_Id, Corrispettivi) "
         u"VALUES (#%1#, 'Incasso', %2, %3, %4, %5, True)"_s.arg(date).arg(in).arg(out).arg(rate).arg(ivaId));
  }
  // Stores a settlement's heading only, without rows, and returns its Id. Reading max(Id) back
  // finds the new row because nothing else adds settlements in between. A second call for the same
  // year and quarter throws, since the archive keeps one settlement per period.
  int quarter(int year, int quarter, double carried = 0, double debit = 0, double credit = 0) {
    exec(u"INSERT INTO ContabilitaChiusuraIvaTrimestre (Anno, Trimestre, CreditoResiduoTrimestrePassato, "
         u"TotaleIvaDebito, TotaleIvaCredito) VALUES (%1, %2, %3, %4, %5)"_s.arg(year).arg(quarter).arg(carried).arg(debit).arg(credit));
    return testsupport::StoredValue(c(), u"select max(Id) from ContabilitaChiusuraIvaTrimestre"_s).toInt();
  }
  // The monthly twin of quarter(), in a table of its own, so month 2 and quarter 2 of the same
  // year do not collide.
  int month(int year, int month, double carried = 0, double debit = 0, double credit = 0) {
    exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Anno, Mese, CreditoResiduoMesePassato, TotaleIvaDebito, "
         u"TotaleIvaCredito) VALUES (%1, %2, %3, %4, %5)"_s.arg(year).arg(month).arg(carried).arg(debit).arg(credit));
    return testsupport::StoredValue(c(), u"select max(Id) from ContabilitaChiusuraIvaMensile"_s).toInt();
  }

  testsupport::TempArchive archive;

 private:
  int lastDocument_ = 0;
};

// A row as (rate, purchase, takings, taxable, VAT), for comparing sets.
using RowKey = std::tuple<int, bool, bool, double, double>;
// The set makes the order of the rows irrelevant, but identical rows would collapse into one.
// Amounts are compared exactly, without tolerance, so the computation must return values rounded
// to the same double as the literal: 19.8, not 19.800000000000001 or the like.
std::set<RowKey> keys(const std::vector<SettlementRow>& rows) {
  std::set<RowKey> out;
  for (const SettlementRow& r : rows) out.insert({r.ivaId, r.carico, r.corrispettivi, r.taxable, r.vat});
  return out;
}

// The members are filled by position, so their order is part of every table below. The three
// expectations left at their defaults demand emptiness: a case that says nothing of nonTaxable or
// leftOut fails if the settlement has any.
struct Case {
  const char* name;
  std::function<void(VatArchive&)> fill;
  SettlementPeriod kind = SettlementPeriod::Quarter;
  int year = 2024;
  int period = 2;
  bool special = false;
  std::set<RowKey> rows;
  std::set<RowKey> nonTaxable = {};
  QStringList leftOut = {};
};

// The case's settlement on a fresh archive, its rows and what it left out
// checked.
Settlement ExpectSettled(const Case& c) {
  // Each case has its own archive, so document numbers restart at 1 and no case sees another's
  // rows. The checks are EXPECT, since gtest's ASSERT macros cannot be used in a function that
  // returns a value; the settlement goes back to the caller for further checks.
  VatArchive a;
  c.fill(a);
  const Settlement s = ComputeSettlement(a.c(), c.kind, c.year, c.period, c.special);
  EXPECT_EQ(keys(s.rows), c.rows);
  EXPECT_EQ(keys(s.nonTaxableRows), c.nonTaxable);
  EXPECT_EQ(s.leftOut, c.leftOut);
  return s;
}

TEST(VatSettlement, ComputesTheRowsOfHandComputedSettlements) {
  // Expected rows read as rate key, purchase, takings, taxable, VAT. A sale is therefore a row
  // with both flags false. In the first case 2 x 50 = 100, less 10% is 90, and 22% of that is
  // 19.80.
  const std::vector<Case> cases = {
      {"2 x 50 less 10% at 22: the stored 90 and 19.80",
       [](VatArchive& a) { a.saleRow(a.sale(u"5/10/2024"_s), 2, 50, 10, 90, 22, 1); }, SettlementPeriod::Quarter, 2024, 2,
       false, {{1, false, false, 90, 19.8}}},
      {"rows of an older archive with no stored taxable count as their document and the balance have them",
       [](VatArchive& a) {
         // The row with Null taxable counts 2 x 100 less 10% = 180 and the credit note's counts 1
         // x 20 = 20. With the stored 1000 this gives 1000 + 180 - 20 = 1160, and 22% of it is
         // 255.20.
         const int s = a.sale(u"5/10/2024"_s);
         a.saleRow(s, 1, 1000, 0, 1000, 22, 1);
         a.exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id) "
                u"VALUES (%1, 2, 100, 10, Null, 22, 1)"_s.arg(s));
         a.exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, TotaleImponibile, AliquotaIva, "
                u"Iva_Id) VALUES (%1, 1, 20, Null, 22, 1)"_s.arg(a.sale(u"5/11/2024"_s, true)));
       },
       SettlementPeriod::Quarter, 2024, 2, false, {{1, false, false, 1160, 255.2}}},
      {"a lone supplier credit note of 100 at 22",
       [](VatArchive& a) { a.supplierNoteRow(a.purchase(u"4/3/2024"_s, true), 100, 22, 1); }, SettlementPeriod::Quarter,
       2024, 2, false, {{1, true, false, -100, -22}}},
      {"credit notes net against their side of the rate",
       [](VatArchive& a) {
         // Netting is by rate and by side. Purchases at 22: 300 - 100 = 200, VAT 44. Sales at 22:
         // 500 - 200 = 300, VAT 66. The 10% sales have only a credit note, so their row stays
         // negative at -40 and -4 and is not set off against the 10% purchase of 50.
         const int p = a.purchase(u"4/3/2024"_s);
         a.purchaseRow(p, 300, 22, 1);
         a.purchaseRow(p, 50, 10, 2);
         a.supplierNoteRow(a.purchase(u"4/9/2024"_s, true), 100, 22, 1);
         a.saleRow(a.sale(u"4/4/2024"_s), 1, 500, 0, 500, 22, 1);
         a.customerNoteRow(a.sale(u"4/5/2024"_s, true), 200, 22, 1);
         a.customerNoteRow(a.sale(u"4/6/2024"_s, true), 40, 10, 2);
       },
       SettlementPeriod::Quarter, 2024, 2, false,
       {{1, true, false, 200, 44}, {2, true, false, 50, 5}, {1, false, false, 300, 66}, {2, false, false, -40, -4}}},
      {"a discount row lowers the taxable and the VAT; the rate keeps its decimals",
       [](VatArchive& a) {
         // The discount is an ordinary row with a negative price: 100 - 10 = 90, VAT 19.80.
         const int s = a.sale(u"4/4/2024"_s);
         a.saleRow(s, 1, 100, 0, 100, 22, 1);
         a.saleRow(s, 1, -10, 0, -10, 22, 1);
         // Key 2 is 10% in Iva but this row stores 5.5, and the expected VAT is 5.50: the
         // percentage comes from the document row, while the key only groups it.
         a.saleRow(s, 1, 100, 0, 100, 5.5, 2);
       },
       SettlementPeriod::Quarter, 2024, 2, false, {{1, false, false, 90, 19.8}, {2, false, false, 100, 5.5}}},
      {"takings of 122 at 22 give 100 and 22; at rate 0 a row of zeros",
       [](VatArchive& a) {
         // The VAT is taken out of the gross amount: 122 / 1.22 = 100, leaving 22. The 50 at rate
         // 0 uses key 2, which has no nature code, and still yields a row, but with zero taxable
         // and zero VAT.
         a.taking(u"5/2/2024"_s, 122, 0, 22, 1);
         a.taking(u"5/3/2024"_s, 50, 0, 0, 2);
       },
       SettlementPeriod::Quarter, 2024, 2, false, {{1, false, true, 100, 22}, {2, false, true, 0, 0}}},
      {"Scarico true is out, empty is in; split payment leaves out sales only",
       [](VatArchive& a) {
         const int p = a.purchase(u"4/3/2024"_s);  // stored with split payment on
         // Only this row is excluded: 40 + 10 = 50 remain, VAT 11. A condition that merely
         // compared Scarico with False would lose the row with Null.
         a.purchaseRow(p, 100, 22, 1, u"True"_s);
         a.purchaseRow(p, 40, 22, 1, u"Null"_s);
         a.purchaseRow(p, 10, 22, 1, u"False"_s);
         // The split-payment sale and the split-payment credit note both stay out, so no sales row
         // is expected at all, not even one of -70.
         a.saleRow(a.sale(u"4/4/2024"_s, false, true), 1, 700, 0, 700, 22, 1);
         a.customerNoteRow(a.sale(u"4/5/2024"_s, true, true), 70, 22, 1);
       },
       SettlementPeriod::Quarter, 2024, 2, false, {{1, true, false, 50, 11}}},
      {"the Q2 2024 window runs from 04/01 to the last second of 06/30",
       [](VatArchive& a) {
         // The amounts differ in size so that a document on the wrong side of a boundary shows in
         // the total. Sales count 10 + 20 = 30, VAT 6.60; the 1 of the last second of March and
         // the 1000 of July do not. The taking of 11 gross at 10% gives 10 and 1.
         a.saleRow(a.sale(u"3/31/2024 23:59:59"_s), 1, 1, 0, 1, 22, 1);
         a.saleRow(a.sale(u"4/1/2024"_s), 1, 10, 0, 10, 22, 1);
         a.saleRow(a.sale(u"6/30/2024 23:59:59"_s), 1, 20, 0, 20, 22, 1);
         a.saleRow(a.sale(u"7/1/2024"_s), 1, 1000, 0, 1000, 22, 1);
         a.purchaseRow(a.purchase(u"6/30/2024 23:59:59"_s), 5, 10, 2);
         a.purchaseRow(a.purchase(u"7/1/2024"_s), 500, 10, 2);
         a.taking(u"6/30/2024 23:59:59"_s, 11, 0, 10, 2);
         a.taking(u"7/1/2024"_s, 1100, 0, 10, 2);
       },
       SettlementPeriod::Quarter, 2024, 2, false,
       {{1, false, false, 30, 6.6}, {2, true, false, 5, 0.5}, {2, false, true, 10, 1}}},
      {"TrimestriSpeciali: quarter 1 settles last year's fourth quarter of sales",
       [](VatArchive& a) {
         // Only sales and their credit notes move back: 100 - 10 = 90 from the last quarter of
         // 2024. Purchases and takings keep to January to March 2025, giving 50 and 12.20 / 1.22 =
         // 10. The 900, the 700 and the 1220 each lie in the window of the other kind.
         a.saleRow(a.sale(u"11/15/2024"_s), 1, 100, 0, 100, 22, 1);
         a.customerNoteRow(a.sale(u"12/31/2024 23:59:59"_s, true), 10, 22, 1);
         a.saleRow(a.sale(u"2/10/2025"_s), 1, 900, 0, 900, 22, 1);
         a.purchaseRow(a.purchase(u"2/10/2025"_s), 50, 22, 1);
         a.purchaseRow(a.purchase(u"12/10/2024"_s), 700, 22, 1);
         a.taking(u"1/2/2025"_s, 12.2, 0, 22, 1);
         a.taking(u"12/2/2024"_s, 1220, 0, 22, 1);
       },
       SettlementPeriod::Quarter, 2025, 1, true,
       {{1, false, false, 90, 19.8}, {1, true, false, 50, 11}, {1, false, true, 10, 2.2}}},
      {"a month: 29 February in, 1 March out, takings from the first day",
       [](VatArchive& a) {
         // This case runs with the special flag set and still settles February's own sales: the
         // flag does not move the windows of a month.
         a.saleRow(a.sale(u"2/29/2024 18:30:00"_s), 1, 100, 0, 100, 22, 1);
         a.saleRow(a.sale(u"3/1/2024"_s), 1, 900, 0, 900, 22, 1);
         a.taking(u"2/1/2024"_s, 122, 0, 22, 1);
         a.taking(u"1/31/2024"_s, 1220, 0, 22, 1);
       },
       SettlementPeriod::Month, 2024, 2, true, {{1, false, false, 100, 22}, {1, false, true, 100, 22}}},
      {"N2.1 and N2.2 rates go to the non-taxable rows only, takings gross; other codes are ordinary",
       [](VatArchive& a) {
         // The nature code is matched with its case: key 5 holds "n2.1" and so stays among the
         // ordinary rows at 20 with zero VAT. The supplier's credit note keeps its minus sign
         // among the non-taxable rows, and the taking counts its full 80, unlike an ordinary
         // taking at rate 0.
         a.saleRow(a.sale(u"4/4/2024"_s), 1, 50, 0, 50, 0, 3);
         a.supplierNoteRow(a.purchase(u"4/3/2024"_s, true), 30, 0, 4);
         a.taking(u"4/5/2024"_s, 80, 0, 0, 3);
         a.saleRow(a.sale(u"4/6/2024"_s), 1, 20, 0, 20, 0, 5);
       },
       SettlementPeriod::Quarter, 2024, 2, false, {{5, false, false, 20, 0}},
       {{3, false, false, 50, 0}, {4, true, false, -30, 0}, {3, false, true, 80, 0}}},
      {"rows of a rate that is no longer in Iva are named",
       [](VatArchive& a) {
         // None of the three rows reaches a total; each is reported by document instead. The list
         // is compared in order, and it runs purchase, sale, taking although the sale was stored
         // first. Dates are written day first: 4/11/2024 in the SQL becomes 11/04/2024.
         a.saleRow(a.sale(u"4/10/2024"_s), 1, 10, 0, 10, 22, 99);
         a.purchaseRow(a.purchase(u"4/11/2024"_s, false, u"X/9"_s), 10, 22, 98);
         a.taking(u"4/12/2024"_s, 10, 0, 22, 97);
       },
       SettlementPeriod::Quarter, 2024, 2, false, {}, {},
       {u"Fattura di acquisto n. X/9 del 11/04/2024"_s, u"Fattura n. 1/A del 10/04/2024"_s,
        u"Corrispettivo del 12/04/2024: Incasso"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSettled(c);
  }
}

// The kind of a received purchase settles its VAT where the law does: an
// integration (the office charging itself the VAT of a purchase whose
// seller charged none) as payable and as deductible, with the sales of its
// rate and in the non-taxable rows where its nature puts it; a
// self-supply payable only; a self-invoice for an irregular invoice, an
// ordinary invoice and one entered by hand deductible only.
TEST(VatSettlement, AReceivedDocumentsKindSettlesItsVatOnItsSides) {
  // An integration appears here as two expected rows with the same amounts, one with the purchase
  // flag true and one with it false. The lower-case kind is also stored with a leading space, so
  // the match must ignore both.
  const std::vector<Case> cases = {
      {"a service bought abroad (TD17) of 500 at 22: 110 payable and 110 deductible",
       [](VatArchive& a) { a.purchaseRow(a.received(u"2/12/2024"_s, u"TD17"_s), 500, 22, 1); },
       SettlementPeriod::Month, 2024, 2, false, {{1, true, false, 500, 110}, {1, false, false, 500, 110}}},
      {"goods from the Union (TD18) beside a sale and a customer credit note of the rate: one sales row",
       [](VatArchive& a) {
         // The sales side joins all three documents: 2000 + 1000 - 100 = 2900, and 440 + 220 - 22
         // = 638 of VAT. The purchase side has the 2000 alone.
         a.purchaseRow(a.received(u"3/5/2024"_s, u"TD18"_s), 2000, 22, 1);
         a.saleRow(a.sale(u"3/6/2024"_s), 1, 1000, 0, 1000, 22, 1);
         a.customerNoteRow(a.sale(u"3/7/2024"_s, true), 100, 22, 1);
       },
       SettlementPeriod::Month, 2024, 3, false, {{1, true, false, 2000, 440}, {1, false, false, 2900, 638}}},
      {"goods held in Italy (TD19, written in lower case) at 10 in a quarter",
       [](VatArchive& a) { a.purchaseRow(a.received(u"4/8/2024"_s, u" td19"_s), 300, 10, 2); },
       SettlementPeriod::Quarter, 2024, 2, false, {{2, true, false, 300, 30}, {2, false, false, 300, 30}}},
      {"a negative integration (a credit note's, TD17) lowers both sides",
       [](VatArchive& a) {
         // The row itself is negative and the document is not flagged as a credit note, so the
         // sign comes from the stored amount. Deductible: 1000 - 100 = 900, VAT 198. Payable: -100
         // and -22, because the hand-entered purchase has no payable side.
         a.purchaseRow(a.received(u"5/10/2024"_s, u"TD17"_s), -100, 22, 1);
         a.purchaseRow(a.purchase(u"5/11/2024"_s), 1000, 22, 1);
       },
       SettlementPeriod::Month, 2024, 5, false, {{1, true, false, 900, 198}, {1, false, false, -100, -22}}},
      {"TrimestriSpeciali move the sales only: an integration is due in the quarter it is registered",
       [](VatArchive& a) {
         // With the flag set, quarter 2 takes sales from January to March, hence the 50 of 12
         // March. The payable side of an integration follows the purchase window instead: April's
         // 100 counts on both sides, giving 50 + 100 = 150 and VAT 33, and March's 1000 counts on
         // neither.
         a.purchaseRow(a.received(u"4/10/2024"_s, u"TD17"_s), 100, 22, 1);
         a.purchaseRow(a.received(u"3/10/2024"_s, u"TD17"_s), 1000, 22, 1);
         a.saleRow(a.sale(u"3/12/2024"_s), 1, 50, 0, 50, 22, 1);
       },
       SettlementPeriod::Quarter, 2024, 2, true, {{1, true, false, 100, 22}, {1, false, false, 150, 33}}},
      {"a self-supply (TD27) of 200 at 22: 44 payable, nothing deductible",
       [](VatArchive& a) { a.purchaseRow(a.received(u"6/3/2024"_s, u"TD27"_s), 200, 22, 1); },
       SettlementPeriod::Month, 2024, 6, false, {{1, false, false, 200, 44}}},
      {"a self-invoice for an irregular invoice (TD20), an ordinary one and one by hand: deductible only",
       [](VatArchive& a) {
         // Two kinds and one document without a kind, all on the deductible side: 400 + 100 = 500
         // at 22 gives 110, and 50 at 10 gives 5. No sales row is expected.
         a.purchaseRow(a.received(u"7/3/2024"_s, u"TD20"_s), 400, 22, 1);
         a.purchaseRow(a.received(u"7/4/2024"_s, u"TD01"_s), 100, 22, 1);
         a.purchaseRow(a.purchase(u"7/5/2024"_s), 50, 10, 2);
       },
       SettlementPeriod::Quarter, 2024, 3, false, {{1, true, false, 500, 110}, {2, true, false, 50, 5}}},
      {"an integration at a non-taxable nature is a non-taxable row of each side",
       [](VatArchive& a) {
         // One document can feed both lists: its row of 70 at nature N2.1 goes to the non-taxable
         // rows of each side, its row of 100 at 22 to the ordinary rows of each side.
         const int p = a.received(u"8/6/2024"_s, u"TD17"_s);
         a.purchaseRow(p, 70, 0, 3);
         a.purchaseRow(p, 100, 22, 1);
       },
       SettlementPeriod::Month, 2024, 8, false, {{1, true, false, 100, 22}, {1, false, false, 100, 22}},
       {{3, true, false, 70, 0}, {3, false, false, 70, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settlement s = ExpectSettled(c);
    // Each side's totals are its rows'.
    double debit = 0, credit = 0;
    // The conditional yields one of the two variables itself, so the VAT is added to credit for a
    // purchase row and to debit for any other. The sum is rounded before comparing because adding
    // doubles can leave a tiny remainder.
    for (const SettlementRow& r : s.rows) (r.carico ? credit : debit) += r.vat;
    EXPECT_DOUBLE_EQ(s.totals.totaleIvaDebito, core::RoundTo2Decimals(debit));
    EXPECT_DOUBLE_EQ(s.totals.totaleIvaCredito, core::RoundTo2Decimals(credit));
  }
}

// Four invoices at 22 % charge 4,46 + 6,93 + 4,46 + 4,00 = 19,85 of VAT,
// where 22 % of their summed taxable (90,18) is 19,84; two at 10 % charge
// 1,01 each, where 10 % of 20,10 is 2,01; a credit note of 20,26 at 22 %
// takes back the 4,46 it charged. Purchases the same, and two non-taxable
// sales of 10,005 count 10,01 each. The settlement, of the quarter and of
// the month, declares what the documents charged.
TEST(VatSettlement, DeclaresTheVatEachDocumentCharged) {
  const auto fill = [](VatArchive& a) {
    // Every document is in May, so the same archive must give the same rows for quarter 2 and for
    // month 5.
    const int first = a.sale(u"5/2/2024"_s);
    a.saleRow(first, 3, 6.7533, 0, 20.2599, 22, 1);  // 20,26 and 4,46
    // 10% of 10.05 is 1.005, charged as 1.01. The second invoice does the same, so the rate's VAT
    // is 2.02 and not the 2.01 of the summed 20.10.
    a.saleRow(first, 1, 10.05, 0, 10.05, 10, 2);
    const int second = a.sale(u"5/3/2024"_s);
    // 22% of 31.49 is 6.9278, rounded up to 6.93.
    a.saleRow(second, 1, 31.49, 0, 31.49, 22, 1);
    a.saleRow(second, 1, 10.05, 0, 10.05, 10, 2);
    a.saleRow(a.sale(u"5/6/2024"_s), 1, 20.26, 0, 20.26, 22, 1);
    // 22% of 18.17 is 3.9974, rounded up to 4.00.
    a.saleRow(a.sale(u"5/7/2024"_s), 1, 18.17, 0, 18.17, 22, 1);
    a.customerNoteRow(a.sale(u"5/20/2024"_s, true), 20.26, 22, 1);
    // Two separate documents on purpose: each is rounded to 10.01 before adding, which makes
    // 20.02, where the unrounded sum would be 20.01.
    a.saleRow(a.sale(u"5/8/2024"_s), 1, 10.005, 0, 10.005, 0, 3);
    a.saleRow(a.sale(u"5/9/2024"_s), 1, 10.005, 0, 10.005, 0, 3);
    const int bought = a.purchase(u"5/2/2024"_s);
    // The purchases store 20.26 directly, where the first sale stores 20.2599; both sides must
    // still end with the same figures.
    a.purchaseRow(bought, 20.26, 22, 1);
    a.purchaseRow(bought, 10.05, 10, 2);
    const int more = a.purchase(u"5/3/2024"_s);
    a.purchaseRow(more, 31.49, 22, 1);
    a.purchaseRow(more, 10.05, 10, 2);
    a.purchaseRow(a.purchase(u"5/6/2024"_s), 20.26, 22, 1);
    a.purchaseRow(a.purchase(u"5/7/2024"_s), 18.17, 22, 1);
    a.supplierNoteRow(a.purchase(u"5/20/2024"_s, true), 20.26, 22, 1);
  };
  // At 22 the taxable is 90.18 - 20.26 = 69.92 and the VAT 19.85 - 4.46 = 15.39. Taking 22% of
  // 69.92 would give 15.38, so the cent tells the two methods apart.
  const std::set<RowKey> rows = {{1, true, false, 69.92, 15.39},
                                 {2, true, false, 20.1, 2.02},
                                 {1, false, false, 69.92, 15.39},
                                 {2, false, false, 20.1, 2.02}};
  for (const auto& [kind, period] : {std::pair{SettlementPeriod::Quarter, 2}, std::pair{SettlementPeriod::Month, 5}}) {
    SCOPED_TRACE(kind == SettlementPeriod::Quarter ? "quarter" : "month");
    VatArchive a;
    fill(a);
    const Settlement s = ComputeSettlement(a.c(), kind, 2024, period, false);
    EXPECT_EQ(keys(s.rows), rows);
    EXPECT_EQ(keys(s.nonTaxableRows), (std::set<RowKey>{{3, false, false, 20.02, 0}}));
    // 15.39 + 2.02 = 17.41 on each side. There are no takings, so the payable total equals the VAT
    // of the sales.
    EXPECT_DOUBLE_EQ(s.totals.venditaImposta, 17.41);
    EXPECT_DOUBLE_EQ(s.totals.acquistiImposta, 17.41);
    EXPECT_DOUBLE_EQ(s.totals.totaleIvaDebito, 17.41);
    EXPECT_DOUBLE_EQ(s.totals.venditaNonSoggetta, 20.02);
  }
}

// A quarter's sales, a row of an older archive without its stored taxable
// among them: the settlement's taxable is the balance's total of their
// account, and the invoice's own.
TEST(VatSettlement, TheSalesTaxableIsTheBalancesWithARowWithoutStoredTaxable) {
  VatArchive a;
  a.exec(u"INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (7, 'Ricavi da trasporti')"_s);
  const int s = a.sale(u"5/10/2024"_s);
  // Both rows name account 7, which the balance is asked for at the end. This one counts its
  // stored 3 x 59.70 = 179.10.
  a.exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id, "
         u"ContabilitaConti_ID) VALUES (%1, 3, 59.7, 0, 179.1, 22, 1, 7)"_s.arg(s));
  // Without a stored taxable the row counts 2 x 100 less 10% = 180, so the quarter has 359.10. Its
  // VAT is 79.002, rounded to 79.00.
  a.exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id, "
         u"ContabilitaConti_ID) VALUES (%1, 2, 100, 10, Null, 22, 1, 7)"_s.arg(s));
  const Settlement settlement = ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false);
  // An ASSERT, because the lines after it index the first row and must not run on an empty list.
  ASSERT_EQ(settlement.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(settlement.rows[0].taxable, 359.1);
  EXPECT_DOUBLE_EQ(settlement.rows[0].vat, 79.0);
  EXPECT_DOUBLE_EQ(settlement.rows[0].taxable,
                   AccountBalance(a.c(), DateWindow{QDate(2024, 4, 1), QDate(2024, 6, 30)}, 0, 7));
}

// One document or taking for each total. Sales VAT is 440 + 10 = 450, the payable total adds the
// 22 of the takings for 472, and the deductible total is the purchase's 220. The non-taxable
// amounts are kept apart by kind, with the credit note negative, and enter no ordinary taxable.
TEST(VatSettlement, TotalsAddTheRowsOfEachKind) {
  VatArchive a;
  a.purchaseRow(a.purchase(u"4/3/2024"_s), 1000, 22, 1);
  a.saleRow(a.sale(u"4/4/2024"_s), 1, 2000, 0, 2000, 22, 1);
  a.saleRow(a.sale(u"4/4/2024"_s), 1, 100, 0, 100, 10, 2);
  a.taking(u"4/5/2024"_s, 122, 0, 22, 1);
  a.saleRow(a.sale(u"4/6/2024"_s), 1, 50, 0, 50, 0, 3);
  a.supplierNoteRow(a.purchase(u"4/3/2024"_s, true), 30, 0, 4);
  a.taking(u"4/5/2024"_s, 80, 0, 0, 4);
  const SettlementTotals t = ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false).totals;
  EXPECT_DOUBLE_EQ(t.acquistiImponibile, 1000);
  EXPECT_DOUBLE_EQ(t.acquistiImposta, 220);
  EXPECT_DOUBLE_EQ(t.venditaImponibile, 2100);
  EXPECT_DOUBLE_EQ(t.venditaImposta, 450);
  EXPECT_DOUBLE_EQ(t.corrispettiviImponibile, 100);
  EXPECT_DOUBLE_EQ(t.corrispettiviImposta, 22);
  EXPECT_DOUBLE_EQ(t.totaleIvaDebito, 472);
  EXPECT_DOUBLE_EQ(t.totaleIvaCredito, 220);
  EXPECT_DOUBLE_EQ(t.acquistiNonSoggetta, -30);
  EXPECT_DOUBLE_EQ(t.venditaNonSoggetta, 50);
  EXPECT_DOUBLE_EQ(t.corrispettiviNonSoggetta, 80);
}

// Another workstation stores a purchase and a sale of the quarter, in one
// transaction, while the computation reads: the result is the quarter of
// one moment (before them), and the next computation holds both.
TEST(VatSettlement, ReadsOneMomentWhileAnotherWorkstationSavesDocuments) {
  VatArchive a;
  a.purchaseRow(a.purchase(u"4/3/2024"_s), 1000, 22, 1);
  a.saleRow(a.sale(u"4/4/2024"_s), 1, 2000, 0, 2000, 22, 1);
  // The Ids 10 and 11 are written out because these statements bypass the helpers' counter, which
  // has used 1 and 2. Each document repeats the amounts already stored, so counting both exactly
  // doubles the totals.
  const QStringList documents = {
      u"INSERT INTO fattura (Id, Carico, FattNota, Data, DataRegistrazione, NumeroCarico, ScissionePagamenti) "
      u"VALUES (10, True, False, #4/3/2024#, #4/3/2024#, 'F/2', True)"_s,
      u"INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, Iva_ID) VALUES (10, 1000, 22, 1)"_s,
      u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num, SerieFatturazione, ScissionePagamenti) "
      u"VALUES (11, False, False, #4/4/2024#, 11, 'A', False)"_s,
      u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id) "
      u"VALUES (11, 1, 2000, 0, 2000, 22, 1)"_s};
  SettlementTotals during;
  {
    // The connection string is passed so that the statements can run on a connection other than
    // the one that computes. The inner block ends the helper's life before the second computation.
    testsupport::CommitMidRead other(a.c(), a.archive.connectionString(), documents, u"Movimenti"_s);
    ASSERT_TRUE(other.holding());
    during = ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false).totals;
    // Without these two checks the test could pass with the documents never having been saved
    // during the read.
    EXPECT_TRUE(other.triggered());
    EXPECT_TRUE(other.stored());
  }
  // 220 and 440 are the VAT of the first two documents alone. A mixture such as 220 with 880 would
  // mean that purchases and sales were read at different moments.
  EXPECT_DOUBLE_EQ(during.totaleIvaCredito, 220);
  EXPECT_DOUBLE_EQ(during.totaleIvaDebito, 440);
  const SettlementTotals after = ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false).totals;
  EXPECT_DOUBLE_EQ(after.totaleIvaCredito, 440);
  EXPECT_DOUBLE_EQ(after.totaleIvaDebito, 880);
}

TEST(VatSettlement, CarriesTheCreditOfThePreviousSettlement) {
  // A previous settlement, the period then settled, and the credit expected to carry over. The
  // archive holds no documents, so the result depends on the previous settlement alone.
  struct Carry {
    SettlementPeriod kind;
    PeriodKey previous;
    PeriodKey settled;
    double carried, debit, credit, expected;
  };
  // The expected credit is carried + credit - debit, but not below zero: 200 + 500 - 300 = 400,
  // while 100 + 500 - 700 gives 0. A settlement that is not the one directly before carries
  // nothing. The last case adds 0.1 and 0.2, which is not exactly 0.3 in doubles.
  const Carry cases[] = {
      {SettlementPeriod::Quarter, {2024, 1}, {2024, 2}, 200, 300, 500, 400},
      {SettlementPeriod::Quarter, {2024, 4}, {2025, 1}, 0, 100, 150, 50},
      {SettlementPeriod::Quarter, {2024, 1}, {2024, 2}, 100, 700, 500, 0},
      {SettlementPeriod::Quarter, {2023, 1}, {2024, 2}, 100, 0, 500, 0},  // not the previous quarter
      {SettlementPeriod::Month, {2024, 12}, {2025, 1}, 10, 20, 40, 30},
      {SettlementPeriod::Month, {2025, 1}, {2025, 2}, 0.1, 0, 0.2, 0.3},
  };
  for (const Carry& c : cases) {
    // The settled period as one number, for example 202402, names the failing case.
    SCOPED_TRACE(c.settled.year * 100 + c.settled.period);
    VatArchive a;
    if (c.kind == SettlementPeriod::Quarter)
      a.quarter(c.previous.year, c.previous.period, c.carried, c.debit, c.credit);
    else
      a.month(c.previous.year, c.previous.period, c.carried, c.debit, c.credit);
    EXPECT_DOUBLE_EQ(ComputeSettlement(a.c(), c.kind, c.settled.year, c.settled.period, false).carriedCredit,
                     c.expected);
  }
}

TEST(VatSettlement, WindowsAndPeriods) {
  const auto q2 = WindowsOf(SettlementPeriod::Quarter, 2024, 2, false);
  ASSERT_TRUE(q2);
  // The literal has the month first and dots in the time. The window holds only dates; the
  // condition adds 23.59.59 to the last one, so documents with a time on 30 June are included.
  EXPECT_EQ(WindowCondition(u"fattura.data"_s, q2->sales),
            u"fattura.data >= #04/01/2024# and fattura.data <= #06/30/2024 23.59.59#"_s);
  // Special quarters shift the sales window by one quarter, across the year's end here, while
  // purchases still start on 1 January 2024.
  const auto special = WindowsOf(SettlementPeriod::Quarter, 2024, 1, true);
  EXPECT_EQ(special->sales.first, QDate(2023, 10, 1));
  EXPECT_EQ(special->sales.last, QDate(2023, 12, 31));
  EXPECT_EQ(special->purchases.first, QDate(2024, 1, 1));
  EXPECT_EQ(WindowsOf(SettlementPeriod::Month, 2024, 2, false)->takings.last, QDate(2024, 2, 29));
  EXPECT_EQ(WindowsOf(SettlementPeriod::Month, 2023, 2, false)->sales.last, QDate(2023, 2, 28));
  // A period outside its range gives no windows at all rather than dates in another year: quarter
  // 5 and month 0 both yield an empty result.
  EXPECT_FALSE(WindowsOf(SettlementPeriod::Quarter, 2024, 5, false));
  EXPECT_FALSE(WindowsOf(SettlementPeriod::Month, 2024, 0, false));
  // Both directions cross the year's end: the period before the first of 2025 is the last of 2024,
  // quarter 4 or month 12.
  EXPECT_EQ(PreviousPeriod(SettlementPeriod::Quarter, {2025, 1}), (PeriodKey{2024, 4}));
  EXPECT_EQ(PreviousPeriod(SettlementPeriod::Month, {2025, 1}), (PeriodKey{2024, 12}));
  EXPECT_EQ(NextPeriod(SettlementPeriod::Quarter, {2024, 4}), (PeriodKey{2025, 1}));
  EXPECT_EQ(NextPeriod(SettlementPeriod::Month, {2024, 11}), (PeriodKey{2024, 12}));
}

// A quarter with its heading already stored and documents of known totals, but not yet settled:
// each test computes and stores the settlement itself.
class StoredSettlement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heading must exist first: StoreSettlement is given its Id and fills in the totals there.
    id_ = a.quarter(2024, 2);
    // Two rates on each of the three kinds: six rows.
    const int p = a.purchase(u"4/3/2024"_s);
    a.purchaseRow(p, 100, 22, 1);
    a.purchaseRow(p, 100, 10, 2);
    const int s = a.sale(u"4/4/2024"_s);
    a.saleRow(s, 1, 200, 0, 200, 22, 1);
    a.saleRow(s, 1, 200, 0, 200, 10, 2);
    a.taking(u"4/5/2024"_s, 122, 0, 22, 1);
    a.taking(u"4/5/2024"_s, 110, 0, 10, 2);
    // The non-taxable sale adds no seventh row, as it is stored in the separate table for such
    // rows.
    a.saleRow(a.sale(u"4/6/2024"_s), 1, 50, 0, 50, 0, 3);
  }
  int rows() {
    return testsupport::StoredValue(a.c(), u"select count(*) from ContabilitaChiusuraIvaTrimestreRighe where "
                                          u"ContabilitaChiusuraIvaTrimestre_ID = %1"_s.arg(id_))
        .toInt();
  }
  // Reads one column of the fixture's heading. A column never filled comes back as a null
  // QVariant, which the tests use to tell "not stored" from zero.
  QVariant stored(const QString& field) {
    return testsupport::StoredValue(a.c(), u"select %1 from ContabilitaChiusuraIvaTrimestre where Id = %2"_s.arg(field).arg(id_));
  }
  VatArchive a;
  int id_ = 0;
};

// Storing replaces the previous rows: adding to them would leave 12 and 2 after the second run.
// Payable VAT is 44 and 20 from sales plus 22 and 10 from takings; deductible is 22 + 10 = 32 from
// purchases.
TEST_F(StoredSettlement, ASecondRunGivesTheSameRows) {
  for (int run = 0; run < 2; ++run)
    StoreSettlement(a.c(), SettlementPeriod::Quarter, id_, ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false));
  EXPECT_EQ(rows(), 6);
  EXPECT_EQ(testsupport::StoredValue(a.c(), u"select count(*) from ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"_s).toInt(), 1);
  EXPECT_DOUBLE_EQ(stored(u"TotaleIvaDebito"_s).toDouble(), 44 + 20 + 22 + 10);
  EXPECT_DOUBLE_EQ(stored(u"TotaleIvaCredito"_s).toDouble(), 32);
  EXPECT_DOUBLE_EQ(stored(u"VenditaImponibileNonSoggetta"_s).toDouble(), 50);
}

// The stored settlement says when its documents were read, so a document
// of the quarter saved later can be told from those it counts.
TEST_F(StoredSettlement, RecordsWhenItWasComputed) {
  EXPECT_TRUE(stored(u"DataCalcolo"_s).isNull());
  // One second of slack on either side allows for a stored time without fractions, and the last
  // check compares only down to the second. It shows that the stored time is the one taken by the
  // computation, not a new one taken when storing.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const Settlement computed = ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false);
  StoreSettlement(a.c(), SettlementPeriod::Quarter, id_, computed);
  const QDateTime at = stored(u"DataCalcolo"_s).toDateTime();
  EXPECT_GE(at, before);
  EXPECT_LE(at, QDateTime::currentDateTime().addSecs(1));
  EXPECT_EQ(at.toString(u"yyyyMMddhhmmss"_s), computed.computedAt.toString(u"yyyyMMddhhmmss"_s));
}

TEST_F(StoredSettlement, ARefusedRowLeavesTheOldRowsAndTotals) {
  // An earlier settlement made by hand, with one row of 5 at 22% and its VAT of 1.10. These
  // figures occur nowhere in the fixture's quarter, so they prove which settlement is stored at
  // the end.
  Settlement old;
  old.rows.push_back({1, u"Iva 22%"_s, true, false, 5, 1.1});
  old.totals.totaleIvaCredito = 1.1;
  StoreSettlement(a.c(), SettlementPeriod::Quarter, id_, old);
  // Added only after the old settlement is in. It refuses an insert once the table holds five
  // rows, and the fresh settlement has six, so storing fails partway, with some new rows already
  // written.
  testsupport::AddRefusingTrigger(a.archive.path(), u"sesta_riga"_s,
                                  u"BEFORE INSERT ON ContabilitaChiusuraIvaTrimestreRighe WHEN (SELECT count(*) FROM "
                                  u"ContabilitaChiusuraIvaTrimestreRighe) >= 5"_s);
  const Settlement fresh = ComputeSettlement(a.c(), SettlementPeriod::Quarter, 2024, 2, false);
  EXPECT_ANY_THROW(StoreSettlement(a.c(), SettlementPeriod::Quarter, id_, fresh));
  // Everything must be back as it was: the single old row and its total, with none of the new rows
  // left behind.
  EXPECT_EQ(rows(), 1);
  EXPECT_DOUBLE_EQ(stored(u"TotaleIvaCredito"_s).toDouble(), 1.1);
  // The old settlement never set its payable total, so either an empty column or zero is right.
  // The fresh value would be 96.
  EXPECT_TRUE(stored(u"TotaleIvaDebito"_s).isNull() || stored(u"TotaleIvaDebito"_s).toDouble() == 0);
}

// Checks which period a new settlement is proposed for and the credit it starts with. The year
// passed in, 2026, is used only where no latest settlement with a period can be followed.
TEST(VatSettlementNext, FollowsTheLatestSettlement) {
  struct Next {
    const char* name;
    std::function<void(VatArchive&)> fill;
    SettlementPeriod kind;
    NewSettlement expected;
  };
  const Next cases[] = {
      {"empty list", [](VatArchive&) {}, SettlementPeriod::Quarter, {{2026, 1}, 0}},
      {"after Q4 2024 credit 1000 debit 400",
       [](VatArchive& a) {
         // The latest is chosen by year and quarter, not by order of entry: quarter 4 of 2023 is
         // stored last and its 9000 is ignored. From quarter 4 of 2024, 1000 - 400 = 600 carries
         // into quarter 1 of 2025. In the cases after it, 1000 - 1200 carries 0, and a debit of
         // -50 counts as 0, so 100 carries and not 150.
         a.quarter(2024, 3, 0, 0, 50);
         a.quarter(2024, 4, 0, 400, 1000);
         a.quarter(2023, 4, 0, 0, 9000);
       },
       SettlementPeriod::Quarter, {{2025, 1}, 600}},
      {"debit 1200 carries 0", [](VatArchive& a) { a.quarter(2024, 4, 0, 1200, 1000); }, SettlementPeriod::Quarter,
       {{2025, 1}, 0}},
      {"a negative debit counts as 0", [](VatArchive& a) { a.quarter(2024, 2, 0, -50, 100); }, SettlementPeriod::Quarter,
       {{2024, 3}, 100}},
      {"December to January", [](VatArchive& a) { a.month(2024, 12, 0, 10, 30); }, SettlementPeriod::Month,
       {{2025, 1}, 20}},
      {"a latest without period", [](VatArchive& a) { a.exec(u"INSERT INTO ContabilitaChiusuraIvaMensile (Anno, TotaleIvaCredito) VALUES (2030, 5)"_s); },
       SettlementPeriod::Month, {{2026, 1}, 0}},
  };
  for (const Next& c : cases) {
    SCOPED_TRACE(c.name);
    VatArchive a;
    c.fill(a);
    // The settlement from 2030 without a month cannot be followed, so the proposal falls back to
    // the first month of 2026 and its credit of 5 is not carried.
    const NewSettlement n = NextSettlement(a.c(), c.kind, 2026);
    EXPECT_EQ(n.key, c.expected.key);
    EXPECT_DOUBLE_EQ(n.carriedCredit, c.expected.carriedCredit);
  }
}

TEST(VatSettlementNext, OneSettlementPerYearAndPeriod) {
  VatArchive a;
  const int first = a.quarter(2024, 2);
  // The last argument is the Id of a settlement to leave out of the search, so one being edited
  // does not count as its own duplicate. With 0 no row is left out and the same period is found.
  EXPECT_FALSE(SettlementExists(a.c(), SettlementPeriod::Quarter, {2024, 2}, first));
  EXPECT_TRUE(SettlementExists(a.c(), SettlementPeriod::Quarter, {2024, 2}, 0));
  // Two workstations adding at once: the archive keeps one.
  EXPECT_ANY_THROW(a.quarter(2024, 2));
  // The first call must succeed although quarter 2 of 2024 exists; only the repeated month is
  // refused.
  a.month(2024, 2);
  EXPECT_ANY_THROW(a.month(2024, 2));
}

}  // namespace
