// A year of an office that buys abroad and at home, integrates the VAT of
// its foreign purchases, invoices itself and gives goods away: each
// received file (schema-valid, checked with xmllint where the reference
// data is there) imported on its registration day, four sales, and every
// monthly and quarterly settlement computed and stored in turn. Each
// period's VAT due, VAT deductible and carried credit are the ones worked
// out by hand; what each document owes its supplier is what the law makes
// it owe; a second import of the year changes nothing.

#include "accounting/CumulativePayment.h"
#include "accounting/VatSettlement.h"
#include "core/Commercial.h"
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoice/tests/ReceivedFigures.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"
#include "einvoice/tests/SchemaCheck.h"
#include "purchases/Instalments.h"

#include <gtest/gtest.h>
#include <string>

using namespace receivedtest;
using einvoicetest::SchemaErrors;
using einvoicetest::SchemaMissing;
using namespace Qt::StringLiterals;

namespace {

constexpr auto kOfficeVat = "09876543210";  // the ImportTest office's

// The placeholders are numbered by argument, not by place: Natura is the fourth argument but
// stands second in the element, where the schema's order wants it. With no nature, %4 becomes
// nothing and the element is left out.
QString Summary(const char* rate, const char* taxable, const char* tax, const char* nature = "") {
  const QString natura = *nature ? u"<Natura>%1</Natura>"_s.arg(QLatin1StringView(nature)) : QString();
  return u"<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA>%4<ImponibileImporto>%2</ImponibileImporto>"
         u"<Imposta>%3</Imposta></DatiRiepilogo>"_s.arg(QLatin1StringView(rate), QLatin1StringView(taxable),
                                                         QLatin1StringView(tax), natura);
}

// States one payment with one due date, so a file that has it is expected to give exactly one
// instalment. The amount is the stated one and need not equal the document's total.
QString Payment(const char* due, const char* amount) {
  return u"<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento><ModalitaPagamento>MP05"
         u"</ModalitaPagamento><DataScadenzaPagamento>%1</DataScadenzaPagamento><ImportoPagamento>%2"
         u"</ImportoPagamento></DettaglioPagamento></DatiPagamento>"_s.arg(QLatin1StringView(due),
                                                                         QLatin1StringView(amount));
}

// A line at rate 0.00, which has to name its nature. The quantity is 1.00, so the same amount
// serves as unit price and line total. The file also needs a Summary with the same nature and
// amount.
QString NatureLine(int number, const char* total, const char* nature) {
  return PricedLine(number, "1.00", total, total, "0.00", {}, u"<Natura>%1</Natura>"_s.arg(QLatin1StringView(nature)));
}

// One received file together with what its import must store. The XML is built from the texts and
// the checks use the numbers, so an amount changed in lines or payments must be changed in the
// doubles too.
struct YearFile {
  std::string name;
  QString kind;  // TipoDocumento
  QDate registered;
  QString sellerVat, sellerName, sellerNation;
  QString lines;     // DettaglioLinee and DatiRiepilogo
  QString payments;  // DatiPagamento, "" for none
  // Expected in the stored document with the file's own sign: the TD17 credit note is negative,
  // while the TD04 is positive here and is subtracted only in the settlement and the cash book.
  double taxable, vat, total;
  double owed;  // its instalments and its cash-book row; 0: neither
};

// The order matters: the tests pick rows 1, 2 and 5 by index, and the position gives each file its
// number. The kind decides the side of the VAT: TD17, TD18 and TD19 count as due and as deductible
// (March 440 and 440), TD20 only as deductible (July 88), TD27 only as due (June 44), and TD01,
// TD24 and TD04 only on the purchase side.
const YearFile kYear[] = {
    {"fuel bought at home", u"TD01"_s, {2024, 1, 15}, u"01234567890"_s, u"Carburanti Srl"_s, u"IT"_s,
     PricedLine(1, "1.00", "5000.00", "5000.00", "22.00") + Summary("22.00", "5000.00", "1100.00"),
     Payment("2024-02-15", "6100.00"), 5000, 1100, 6100, 6100},
    {"a service bought abroad, no payment data", u"TD17"_s, {2024, 2, 12}, u"11111111111"_s, u"Software GmbH"_s,
     u"DE"_s, PricedLine(1, "1.00", "500.00", "500.00", "22.00") + Summary("22.00", "500.00", "110.00"), {}, 500, 110,
     610, 0},
    {"goods from the Union with the foreign supplier's payment", u"TD18"_s, {2024, 3, 5}, u"22222222222"_s,
     u"Reifen GmbH"_s, u"DE"_s,
     PricedLine(1, "1.00", "2000.00", "2000.00", "22.00") + Summary("22.00", "2000.00", "440.00"),
     Payment("2024-03-31", "2000.00"), 2000, 440, 2440, 2000},
    {"goods held in Italy", u"TD19"_s, {2024, 4, 9}, u"33333333333"_s, u"Ricambi BV"_s, u"NL"_s,
     PricedLine(1, "1.00", "300.00", "300.00", "10.00") + Summary("10.00", "300.00", "30.00"), {}, 300, 30, 330, 0},
    {"a credit note's integration", u"TD17"_s, {2024, 5, 14}, u"11111111111"_s, u"Software GmbH"_s, u"DE"_s,
     PricedLine(1, "1.00", "-100.00", "-100.00", "22.00") + Summary("22.00", "-100.00", "-22.00"), {}, -100, -22,
     -122, 0},
    {"goods given away by the office", u"TD27"_s, {2024, 6, 3}, QString::fromLatin1(kOfficeVat),
     u"Trasporti Velmora"_s, u"IT"_s,
     PricedLine(1, "1.00", "200.00", "200.00", "22.00") + Summary("22.00", "200.00", "44.00"), {}, 200, 44, 244, 0},
    {"a self-invoice for an irregular invoice", u"TD20"_s, {2024, 7, 8}, u"44444444444"_s, u"Officina Rossi"_s,
     u"IT"_s, PricedLine(1, "1.00", "400.00", "400.00", "22.00") + Summary("22.00", "400.00", "88.00"), {}, 400, 88,
     488, 0},
    {"subcontracting in domestic reverse charge", u"TD01"_s, {2024, 8, 6}, u"55555555555"_s, u"Edile Srl"_s, u"IT"_s,
     NatureLine(1, "800.00", "N6.3") + Summary("0.00", "800.00", "0.00", "N6.3"), Payment("2024-09-30", "800.00"), 800,
     0, 800, 800},
    {"goods from the Union without payment data", u"TD18"_s, {2024, 9, 16}, u"22222222222"_s, u"Reifen GmbH"_s,
     u"DE"_s, PricedLine(1, "1.00", "150.00", "150.00", "22.00") + Summary("22.00", "150.00", "33.00"), {}, 150, 33,
     183, 0},
    {"a service bought abroad, part of it not subject", u"TD17"_s, {2024, 10, 7}, u"11111111111"_s,
     u"Software GmbH"_s, u"DE"_s,
     PricedLine(1, "1.00", "250.00", "250.00", "22.00") + NatureLine(2, "40.00", "N2.2") +
         Summary("22.00", "250.00", "55.00") + Summary("0.00", "40.00", "0.00", "N2.2"),
     {}, 290, 55, 345, 0},
    {"a deferred invoice", u"TD24"_s, {2024, 11, 12}, u"01234567890"_s, u"Carburanti Srl"_s, u"IT"_s,
     PricedLine(1, "1.00", "600.00", "600.00", "22.00") + Summary("22.00", "600.00", "132.00"),
     Payment("2024-12-31", "732.00"), 600, 132, 732, 732},
    {"a supplier's credit note", u"TD04"_s, {2024, 12, 10}, u"01234567890"_s, u"Carburanti Srl"_s, u"IT"_s,
     PricedLine(1, "1.00", "100.00", "100.00", "22.00") + Summary("22.00", "100.00", "22.00"),
     Payment("2024-12-20", "122.00"), 100, 22, 122, 122},
};

// A period's figures as worked out by hand.
struct Period {
  int period;
  // A period carries on what is left of carried + credit - debit, never below zero. January leaves
  // 0 + 1100 - 440 = 660 for February; October gives 374 + 55 - 715 = -286, which is VAT to pay,
  // so November starts from 0.
  double carried, debit, credit;
};
// Sales: January 2.000, April 500, July 1.000, October 3.000, all at 22 %.
const Period kMonths[] = {{1, 0, 440, 1100},  {2, 660, 110, 110}, {3, 660, 440, 440}, {4, 660, 140, 30},
                          {5, 550, -22, -22}, {6, 550, 44, 0},    {7, 506, 220, 88},  {8, 374, 0, 0},
                          {9, 374, 33, 33},   {10, 374, 715, 55}, {11, 0, 0, 132},    {12, 132, 0, -22}};
// Debit and credit are the sums of the three months: the second quarter has 140 - 22 + 44 = 162
// due and 30 - 22 + 0 = 8 deductible, and leaves 660 + 8 - 162 = 506. The carried credit is not
// such a sum: the fourth quarter ends at 374 + 165 - 715 = -176 and carries nothing on, though
// November and December alone leave 110.
const Period kQuarters[] = {{1, 0, 990, 1650}, {2, 660, 162, 8}, {3, 506, 253, 121}, {4, 374, 715, 165}};

// Adds to the import fixture the year's sales, the import of kYear and the storing and checking of
// settlements. A test that checks settlements imports first, since they are computed from what the
// database holds at that moment.
class ReceivedYear : public ::testing::Test, public ImportTest {
 protected:
  void SetUp() override {
    // The table is emptied so that the two rates can take fixed Ids; the sales lines below refer
    // to Id 1.
    exec(u"DELETE FROM Iva"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva) VALUES (1, 'Iva 22%', 22)"_s);
    exec(u"INSERT INTO Iva (Id, Descrizione, Iva) VALUES (2, 'Iva 10%', 10)"_s);
    // The cash-book rows the tests expect in finanzia are those written with this option on.
    setOption(u"DuplicaFatturazioneInPrimaNota"_s, true);
    int number = 0;
    // The dates are month first, as the # literals below are read: 1/10/2024 is 10 January. Read
    // day first, it would move January's 440 of VAT to October.
    for (const char* date : {"1/10/2024", "4/20/2024", "7/15/2024", "10/20/2024"}) {
      // Paired with the dates by position, so both lists must stay the same length. At 22 % the
      // prices give 440, 110, 220 and 660 of VAT due.
      const double price = std::vector<double>{2000, 500, 1000, 3000}[size_t(number)];
      // Carico False makes these sales; the last test counts only documents with Carico true and
      // so does not see them. The row has no totals: the amounts are in its line below.
      exec(u"INSERT INTO fattura (Id, Carico, FattNota, Data, Num, SerieFatturazione, ScissionePagamenti) VALUES "
           u"(%1, False, False, #%2#, %3, 'A', False)"_s.arg(9000 + number).arg(QLatin1StringView(date)).arg(number + 1));
      // One unit without discount, so %2 fills both the unit price and the line's taxable amount.
      exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_Id) VALUES "
           u"(%1, 1, %2, 0, %2, 22, 1)"_s.arg(9000 + number).arg(price));
      ++number;
    }
  }
  void exec(const QString& sql) { db().execute(sql); }

  // Builds the same XML for the same row and number, which is what makes the second import of the
  // year a repetition of the first.
  QByteArray fileOf(const YearFile& f, int number) {
    InvoiceFile file;
    file.supplierVat = f.sellerVat;
    file.supplierName = f.sellerName;
    file.supplierNation = f.sellerNation;
    InvoiceBody& body = file.bodies[0];
    body.type = f.kind;
    body.number = QString::number(number);
    // The document is dated two days before its registration. In kYear both days fall in the same
    // month, so the expected periods hold by either date; a row registered on the 1st or 2nd would
    // break that.
    body.date = f.registered.addDays(-2).toString(Qt::ISODate);
    body.generalExtra = u"<ImportoTotaleDocumento>%1</ImportoTotaleDocumento>"_s.arg(f.total, 0, 'f', 2);
    body.lines = f.lines;
    body.payments = f.payments;
    return XmlOf(file);
  }
  // The year imported, each file on its registration day; the documents' ids.
  std::vector<int> importYear() {
    std::vector<int> ids;
    int number = 0;
    for (const YearFile& f : kYear) {
      SCOPED_TRACE(f.name);
      // Must be set before the import, which takes its registration day from here.
      today = f.registered;
      // The number is raised here and used again for the document below, so file name and document
      // number agree, and suppliers that return during the year still get distinct names.
      const QString name = u"IT%1_%2.xml"_s.arg(f.sellerVat).arg(++number);
      const QString path = files.write(name, fileOf(f, number));
      if (SchemaMissing().isEmpty()) {
        EXPECT_EQ(SchemaErrors(path), QString());
      }
      const einvoice::ImportOutcome out = importFile(path);
      EXPECT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
      // This holds for the second import as well: a file already registered must still be reported
      // as one document, not refused or skipped. EXPECT is used because ASSERT cannot stand in a
      // function that returns a value.
      EXPECT_EQ(out.documents.size(), 1u);
      reports.push_back(einvoice::ImportReport(out));
      // A failed import leaves a 0 in its place, so that ids, reports and kYear keep matching by
      // index.
      ids.push_back(out.documents.empty() ? 0 : out.documents[0].id);
    }
    return ids;
  }
  // Every settlement of the kind stored in turn, each carrying the one before.
  void settle(accounting::SettlementPeriod kind, int periods) {
    const accounting::SettlementTables& t = accounting::TablesOf(kind);
    for (int p = 1; p <= periods; ++p) {
      // The period's row is created first with only its year and number; its Id is then read back
      // as the highest one, and the computed figures are stored into that row.
      exec(u"INSERT INTO %1 (Anno, %2) VALUES (2024, %3)"_s.arg(t.settlement, t.periodField).arg(p));
      const int id = value(u"select max(Id) from %1"_s.arg(t.settlement)).toInt();
      accounting::StoreSettlement(db(), kind, id, accounting::ComputeSettlement(db(), kind, 2024, p, false));
    }
  }
  // Reads the stored row rather than a fresh computation, so it checks both the figures and the
  // fields they were written to.
  void expectSettled(accounting::SettlementPeriod kind, const Period& p) {
    const accounting::SettlementTables& t = accounting::TablesOf(kind);
    // The first arg call fills %1 to %3 with the names, and the chained one fills the remaining %4
    // with the period.
    const auto field = [&](const QString& name) {
      return value(u"select %1 from %2 where Anno = 2024 and %3 = %4"_s.arg(name, t.settlement, t.periodField)
                       .arg(p.period))
          .toDouble();
    };
    EXPECT_DOUBLE_EQ(field(t.carriedField), p.carried);
    EXPECT_DOUBLE_EQ(field(u"TotaleIvaDebito"_s), p.debit);
    EXPECT_DOUBLE_EQ(field(u"TotaleIvaCredito"_s), p.credit);
  }
  // What is still owed on a document: Entrata holds the debt to the supplier and Uscita what
  // reduces it. An unpaid purchase is positive, a credit note negative, a paid one 0. Without rows
  // both sums are NULL, read as 0. Rounding removes the binary residue before the exact
  // comparison.
  double cashBookBalance(int document) {
    const auto sum = [&](const char* field) {
      return value(u"select sum(%1) from finanzia where Fattura_ID = %2"_s.arg(QLatin1StringView(field)).arg(document))
          .toDouble();
    };
    return core::RoundTo2Decimals(sum("Entrata") - sum("Uscita"));
  }

  // One report per imported file, in the order of kYear; it must be cleared before another import
  // for the indexes to match.
  std::vector<QString> reports;
};

TEST_F(ReceivedYear, EachPeriodSettlesTheVatTheLawMakesPayableAndDeductible) {
  const std::vector<int> ids = importYear();
  // The loop below indexes ids, reports and kYear together, so a different size ends the test
  // here.
  ASSERT_EQ(ids.size(), std::size(kYear));
  for (size_t i = 0; i < ids.size(); ++i) {
    const YearFile& f = kYear[i];
    SCOPED_TRACE(f.name);
    const QString report = reports[i];
    EXPECT_FALSE(report.contains(u"controllare"_s)) << report.toStdString();
    EXPECT_EQ(value(u"select TipoDocumento from fattura where Id = %1"_s.arg(ids[i])).toString(), f.kind);
    // The query's %1 is filled with the current document's Id; a NULL result reads as 0.
    const auto stored = [&](const QString& sql) { return value(sql.arg(ids[i])).toDouble(); };
    EXPECT_DOUBLE_EQ(stored(u"select TotImponibile from fattura where Id = %1"_s), f.taxable);
    EXPECT_DOUBLE_EQ(stored(u"select TotImposta from fattura where Id = %1"_s), f.vat);
    EXPECT_DOUBLE_EQ(stored(u"select TotFattura from fattura where Id = %1"_s), f.total);
    EXPECT_DOUBLE_EQ(stored(u"select sum(Importo) from FatturaScadenze where Fattura_ID = %1"_s), f.owed);
    // The sum above is 0 both for no instalment and for one of amount 0; the count tells them
    // apart.
    EXPECT_EQ(stored(u"select count(*) from FatturaScadenze where Fattura_ID = %1"_s), f.owed == 0 ? 0 : 1);
    // The TD04 has a positive instalment of 122 but a balance of -122, since it lowers what is
    // owed to the supplier.
    EXPECT_DOUBLE_EQ(cashBookBalance(ids[i]), f.kind == u"TD04" ? -f.owed : f.owed);
    if (f.owed == 0) {
      EXPECT_TRUE(report.contains(u"non si deve nulla al fornitore"_s)) << report.toStdString();
      EXPECT_TRUE(value(u"select Finanzia_id from fattura where Id = %1"_s.arg(ids[i])).isNull());
    }
  }
  // The office gave the goods away itself: it is no supplier of its own.
  EXPECT_EQ(value(u"select count(*) from Fornitor where Iva = '%1'"_s.arg(QLatin1StringView(kOfficeVat))).toInt(), 0);
  // No supplier is linked, yet the name from the file is still kept on the document, as the next
  // check shows.
  EXPECT_EQ(value(u"select Fornitore_ID from fattura where Id = %1"_s.arg(ids[5])).toInt(), 0);
  EXPECT_EQ(value(u"select Fornitore from fattura where Id = %1"_s.arg(ids[5])).toString(), u"Trasporti Velmora"_s);

  // Done before any settlement is stored: no document may be left out of a period, or the totals
  // checked below would not cover the whole year.
  for (const auto kind : {accounting::SettlementPeriod::Month, accounting::SettlementPeriod::Quarter})
    for (int period = 1; period <= (kind == accounting::SettlementPeriod::Month ? 12 : 4); ++period)
      EXPECT_TRUE(accounting::ComputeSettlement(db(), kind, 2024, period, false).leftOut.isEmpty());
  settle(accounting::SettlementPeriod::Month, 12);
  for (const Period& p : kMonths) {
    SCOPED_TRACE("month " + std::to_string(p.period));
    expectSettled(accounting::SettlementPeriod::Month, p);
  }
  // The months are already stored by now, yet the first quarter must still start with 0 carried:
  // each kind follows only its own chain of settlements.
  settle(accounting::SettlementPeriod::Quarter, 4);
  for (const Period& p : kQuarters) {
    SCOPED_TRACE("quarter " + std::to_string(p.period));
    expectSettled(accounting::SettlementPeriod::Quarter, p);
  }
  // What the year carries into the next: 132 - 22 of December, nothing
  // after the fourth quarter's VAT due.
  EXPECT_DOUBLE_EQ(accounting::ComputeSettlement(db(), accounting::SettlementPeriod::Month, 2025, 1, false).carriedCredit,
                   110);
  EXPECT_DOUBLE_EQ(
      accounting::ComputeSettlement(db(), accounting::SettlementPeriod::Quarter, 2025, 1, false).carriedCredit, 0);
  // The integration's part not subject to VAT is on both sides' non-taxable lines.
  for (const auto& [kind, period] :
       {std::pair{accounting::SettlementPeriod::Month, 10}, std::pair{accounting::SettlementPeriod::Quarter, 4}}) {
    // October and the fourth quarter have the same sales side: the 3000 sale plus the
    // integration's 250. The purchase side of the quarter adds November's 600 and takes off
    // December's credit note of 100, giving 750.
    const accounting::Settlement s = accounting::ComputeSettlement(db(), kind, 2024, period, false);
    EXPECT_DOUBLE_EQ(s.totals.acquistiNonSoggetta, 40);
    EXPECT_DOUBLE_EQ(s.totals.venditaNonSoggetta, 40);
    EXPECT_DOUBLE_EQ(s.totals.venditaImponibile, 3250);
    EXPECT_DOUBLE_EQ(s.totals.acquistiImponibile, period == 10 ? 250 : 250 + 600 - 100);
  }

  // A second import of the year changes nothing.
  const QString before = snapshot();
  reports.clear();
  importYear();
  EXPECT_EQ(snapshot(), before);
}

// The foreign supplier of goods from the Union is owed what it invoiced,
// not the VAT the office integrates: its instalment, the document's
// cash-book row and their payment agree, after a later refresh of the
// document too, and nothing stays open against it.
TEST_F(ReceivedYear, AnIntegrationsStatedPaymentIsWhatItsCashBookRowOwes) {
  const YearFile& f = kYear[2];
  // Guards the index above: another row put before this one in kYear would otherwise change what
  // is tested.
  ASSERT_EQ(f.kind, u"TD18"_s);
  today = f.registered;
  const einvoice::ImportOutcome out = import(fileOf(f, 3));
  ASSERT_EQ(out.documents.size(), 1u);
  const int id = out.documents[0].id;
  // The stated payment of 2000 is below the document's total of 2440 by exactly the integrated VAT
  // of 440, and the report must not present that as a difference.
  EXPECT_FALSE(einvoice::ImportReport(out).contains(u"differenza"_s)) << einvoice::ImportReport(out).toStdString();
  // The debt in Entrata is expected to be 2000 at every call, even after payment; only the balance
  // changes, because the payment is entered on the other side.
  const auto expectOwed = [&](double instalment, double balance) {
    EXPECT_DOUBLE_EQ(value(u"select sum(Importo) from FatturaScadenze where Fattura_ID = %1"_s.arg(id)).toDouble(),
                     instalment);
    EXPECT_DOUBLE_EQ(value(u"select Entrata from finanzia where Tipo = '3' and Fattura_ID = %1"_s.arg(id)).toDouble(),
                     2000);
    EXPECT_DOUBLE_EQ(cashBookBalance(id), balance);
  };
  expectOwed(2000, 2000);
  // A later store of the document's totals refreshes its instalments.
  const purchases::PurchaseDocumentHead head =
      purchases::ReadPurchaseDocumentHead(db(), purchases::PurchaseKind::Invoice, id);
  // Written shows that the refresh really rewrote the instalments; the check after it shows that
  // they were not raised to the total of 2440.
  EXPECT_EQ(purchases::BuildPurchaseInstalments(db(), head, purchases::InstalmentMode::Refresh, true).outcome,
            purchases::InstalmentOutcome::Written);
  expectOwed(2000, 2000);
  // Paid as every supplier's instalment is.
  const int supplier = value(u"select Fornitore_ID from fattura where Id = %1"_s.arg(id)).toInt();
  // The order is fixed: start the payment for the supplier, choose the instalment, then pay what
  // was chosen. The three calls share the same computer, which ties the choice to this payment.
  accounting::StartCumulativePayment(db(), computer, accounting::Counterpart::Supplier, supplier);
  accounting::ChooseInstalment(db(), computer,
                               value(u"select Id from FatturaScadenze where Fattura_ID = %1"_s.arg(id)).toInt());
  EXPECT_EQ(accounting::PayChosenInstalments(db(), computer, {QDate(2024, 3, 31), {}, {}, {}}, true).paid, 1);
  expectOwed(2000, 0);
}

}  // namespace

// An integration of a domestic reverse charge (TD16) and one of goods
// bought from San Marino (TD28) are not registered among the purchases:
// the import says so and registers no document, instalment or cash-book
// row of them: their VAT is entered by hand.
TEST_F(ReceivedYear, TheKindsThePurchasesDoNotRegisterAreToldAndRegisterNothing) {
  for (const char* kind : {"TD16", "TD28"}) {
    SCOPED_TRACE(kind);
    // A copy of the TD17 row, which the year's import accepts; with the kind changed, the skip can
    // be put down to the document type.
    YearFile f = kYear[1];
    f.kind = QString::fromLatin1(kind);
    f.registered = {2024, 9, 2};
    today = f.registered;
    const QString path = files.write(u"%1.xml"_s.arg(f.kind), fileOf(f, 30));
    if (SchemaMissing().isEmpty()) {
      EXPECT_EQ(SchemaErrors(path), QString());
    }
    const einvoice::ImportOutcome out = importFile(path);
    EXPECT_TRUE(out.documents.empty());
    // Must stop the test when it fails, since the next line reads the first skipped entry.
    ASSERT_EQ(out.skipped.size(), 1u);
    EXPECT_EQ(out.skipped[0].reason, u"il tipo documento %1 non si registra tra gli acquisti"_s.arg(f.kind));
    // These counts cover whole tables, so the second kind also proves that the first left nothing
    // behind. The sales of SetUp do not disturb them: they have Carico False and were inserted
    // without instalments or cash-book rows.
    EXPECT_EQ(value(u"select count(*) from fattura where Carico = true"_s).toInt(), 0);
    EXPECT_EQ(value(u"select count(*) from FatturaScadenze"_s).toInt(), 0);
    EXPECT_EQ(value(u"select count(*) from finanzia"_s).toInt(), 0);
  }
}
