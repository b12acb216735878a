// The figures of a received document read back to the cent: the stored
// totals (the VAT register), the VAT settlement of the month and the
// instalments are the file's, with a pension-fund contribution, with line
// totals the supplier rounded; a number that is not a finite number of its
// field refuses the file; a credit note that came first is linked to the
// invoice it names when that invoice comes.
#include "core/Commercial.h"
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoice/tests/ReceivedFigures.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"
#include "platform/archive/Archive.h"
#include "purchases/CreditNotes.h"

#include <gtest/gtest.h>

using namespace einvoice;
using namespace receivedtest;

namespace {

QString Summary(const char* rate, const char* taxable, const char* tax, const char* nature = "") {
  return QStringLiteral("<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA>%4<ImponibileImporto>%2</ImponibileImporto>"
                        "<Imposta>%3</Imposta></DatiRiepilogo>")
      .arg(QString::fromLatin1(rate), QString::fromLatin1(taxable), QString::fromLatin1(tax),
           *nature ? QStringLiteral("<Natura>%1</Natura>").arg(QString::fromLatin1(nature)) : QString());
}

QString Payment(const char* amount) {
  return QStringLiteral("<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
                        "<ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2024-04-30"
                        "</DataScadenzaPagamento><ImportoPagamento>%1</ImportoPagamento></DettaglioPagamento>"
                        "</DatiPagamento>")
      .arg(QString::fromLatin1(amount));
}

struct FileCase {
  const char* name;
  QString type = QStringLiteral("TD01");
  QString generalExtra;  // inside DatiGeneraliDocumento
  QString lines;         // DettaglioLinee and DatiRiepilogo
  const char* payment;
  double taxable, vat, total;  // as the file states them
};

// Each case in an archive of its own: the register, the settlement and the
// instalments are the file's taxable, VAT and amount due, and the closing
// message finds nothing to warn of.
void ExpectTheFilesFigures(const FileCase& c) {
  SCOPED_TRACE(c.name);
  ImportTest t;
  InvoiceFile s;
  s.bodies[0].type = c.type;
  s.bodies[0].generalExtra = c.generalExtra;
  s.bodies[0].lines = c.lines;
  s.bodies[0].payments = Payment(c.payment);
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
  ASSERT_EQ(out.documents.size(), 1u);
  const Figures f = FiguresOf(t.db(), out.documents[0].id);
  ExpectRegisteredAt(f, c.type, c.taxable, c.vat, c.total);
  EXPECT_DOUBLE_EQ(core::RoundTo2Decimals(f.instalments), c.total);
  const QString report = ImportReport(out);
  EXPECT_FALSE(report.contains(QStringLiteral("Attenzione"))) << report.toStdString();
}

QString Contribution(const char* rate, const char* amount, const char* base, const char* vat,
                     const QString& extra = {}) {
  return QStringLiteral("<DatiCassaPrevidenziale><TipoCassa>TC22</TipoCassa><AlCassa>%1</AlCassa>"
                        "<ImportoContributoCassa>%2</ImportoContributoCassa><ImponibileCassa>%3</ImponibileCassa>"
                        "<AliquotaIVA>%4</AliquotaIVA>%5</DatiCassaPrevidenziale>")
      .arg(QString::fromLatin1(rate), QString::fromLatin1(amount), QString::fromLatin1(base), QString::fromLatin1(vat),
           extra);
}

QString Withholding(const char* amount) {
  return QStringLiteral("<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>%1</ImportoRitenuta>"
                        "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento>"
                        "</DatiRitenuta>")
      .arg(QString::fromLatin1(amount));
}

QString DeclaredTotal(const char* amount) {
  return QStringLiteral("<ImportoTotaleDocumento>%1</ImportoTotaleDocumento>").arg(QString::fromLatin1(amount));
}

QString Lines(int from, int count, const char* quantity, const char* price, const char* total, const char* rate,
              const QString& extra = {}) {
  QString lines;
  for (int n = from; n < from + count; ++n) lines += PricedLine(n, quantity, price, total, rate, extra);
  return lines;
}

}  // namespace

// A professional's invoice: the fee, the pension-fund contribution on it at
// its own rate or nature, the withholding on the fee (or on both). The
// contribution is taxable like a line: in the totals, the settlement's
// purchases and VAT, and the instalments add up to the amount due.
TEST(ReceivedFigures, APensionFundContributionIsTaxedAsTheFileStatesIt) {
  const QString fee = PricedLine(1, "1.00", "4952.30", "4952.30", "22.00", {}, QStringLiteral("<Ritenuta>SI</Ritenuta>"));
  const QString exempt = QStringLiteral("<Natura>N2.2</Natura>");
  const FileCase cases[] = {
      {"4 % on 4.952,30, withholding 20 % on the fee", QStringLiteral("TD01"),
       Withholding("990.46") + Contribution("4.00", "198.09", "4952.30", "22.00") + DeclaredTotal("6283.48"),
       fee + Summary("22.00", "5150.39", "1133.09"), "5293.02", 5150.39, 1133.09, 5293.02},
      {"the contribution under withholding too", QStringLiteral("TD01"),
       Withholding("1030.08") +
           Contribution("4.00", "198.09", "4952.30", "22.00", QStringLiteral("<Ritenuta>SI</Ritenuta>")) +
           DeclaredTotal("6283.48"),
       fee + Summary("22.00", "5150.39", "1133.09"), "5253.40", 5150.39, 1133.09, 5253.40},
      {"no withholding", QStringLiteral("TD01"),
       Contribution("4.00", "40.00", "1000.00", "22.00") + DeclaredTotal("1268.80"),
       PricedLine(1, "1.00", "1000.00", "1000.00", "22.00") + Summary("22.00", "1040.00", "228.80"), "1268.80", 1040,
       228.8, 1268.8},
      {"fee and contribution outside VAT, by their nature", QStringLiteral("TD01"),
       Contribution("4.00", "40.00", "1000.00", "0.00", exempt) + DeclaredTotal("1040.00"),
       PricedLine(1, "1.00", "1000.00", "1000.00", "0.00", {}, exempt) + Summary("0.00", "1040.00", "0.00", "N2.2"),
       "1040.00", 1040, 0, 1040},
      {"a credit note with its contribution", QStringLiteral("TD04"),
       Contribution("4.00", "40.00", "1000.00", "22.00") + DeclaredTotal("1268.80"),
       PricedLine(1, "1.00", "1000.00", "1000.00", "22.00") + Summary("22.00", "1040.00", "228.80"), "1268.80", 1040,
       228.8, 1268.8},
  };
  for (const FileCase& c : cases) ExpectTheFilesFigures(c);
}

// Line totals the supplier rounded line by line, from prices below the cent
// and from line discounts: the document is registered and settled at those
// totals and their VAT per rate, never at quantity times price.
TEST(ReceivedFigures, LineTotalsTheSupplierRoundedStandToTheCent) {
  const QString third = QStringLiteral("<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>33.33</Percentuale>"
                                       "</ScontoMaggiorazione>");
  const FileCase cases[] = {
      // 7 x 1,2345 = 8,6415 a line, 86,415 in all.
      {"prices below the cent", QStringLiteral("TD01"), DeclaredTotal("105.41"),
       Lines(1, 10, "7.00", "1.2345", "8.64", "22.00") + Summary("22.00", "86.40", "19.01"), "105.41", 86.4, 19.01,
       105.41},
      // 10,00 less 33,33 % = 6,667 a line, 66,67 in all.
      {"line discounts", QStringLiteral("TD01"), DeclaredTotal("81.37"),
       Lines(1, 10, "1.00", "10.00", "6.67", "22.00", third) + Summary("22.00", "66.70", "14.67"), "81.37", 66.7, 14.67,
       81.37},
      // At 22 % 43,2075 and VAT 9,51 reckoned, at 10 % 5,0235.
      {"two rates", QStringLiteral("TD01"), DeclaredTotal("58.20"),
       Lines(1, 5, "7.00", "1.2345", "8.64", "22.00") + Lines(6, 5, "3.00", "0.3349", "1.00", "10.00") +
           Summary("10.00", "5.00", "0.50") + Summary("22.00", "43.20", "9.50"),
       "58.20", 48.2, 10, 58.2},
      {"a credit note", QStringLiteral("TD04"), DeclaredTotal("105.41"),
       Lines(1, 10, "7.00", "1.2345", "8.64", "22.00") + Summary("22.00", "86.40", "19.01"), "105.41", 86.4, 19.01,
       105.41},
  };
  for (const FileCase& c : cases) ExpectTheFilesFigures(c);
}

namespace {

// A credit note with every number the import reads, each in a slot "{Name}"
// with a valid value.
struct Slot {
  const char* name;      // the slot
  const char* element;   // how the refusal names it
  const char* valid;
  const char* outOfRange;  // a number beyond the field's range; none: the bad texts only
  const char* belowRange = nullptr;  // a number below it, where the field has a sign the schema allows
};
constexpr Slot kSlots[] = {
    {"NumeroLinea", "NumeroLinea", "1", "10000"},
    {"Quantita", "Quantita della linea 1", "2.00", "-1.00"},
    {"PrezzoUnitario", "PrezzoUnitario della linea 1", "50.00", "123456789012.00"},
    {"Percentuale", "Percentuale della linea 1", "10.00", "100.01"},
    {"Importo", "Importo della linea 1", "1.00", "-123456789012.00"},
    {"PrezzoTotale", "PrezzoTotale della linea 1", "88.00", "123456789012.00"},
    {"AliquotaIVA", "AliquotaIVA della linea 1", "22.00", "122.00"},
    // A withholding is kept from what the supplier is paid: never less than nothing.
    {"ImportoRitenuta", "ImportoRitenuta", "10.00", "123456789012.00", "-10.00"},
    {"AliquotaRitenuta", "AliquotaRitenuta", "20.00", "100.50"},
    {"ImportoBollo", "ImportoBollo", "0.00", "123456789012.00"},
    {"ScontoTotale", "Importo di ScontoMaggiorazione", "0.00", "123456789012.00"},
    {"AlCassa", "AlCassa della cassa previdenziale TC22", "4.00", "400.00"},
    {"ImportoContributoCassa", "ImportoContributoCassa della cassa previdenziale TC22", "3.52", "123456789012.00"},
    {"ImponibileCassa", "ImponibileCassa della cassa previdenziale TC22", "88.00", "123456789012.00"},
    {"CassaAliquotaIVA", "AliquotaIVA della cassa previdenziale TC22", "22.00", "100.50"},
    {"ImportoTotaleDocumento", "ImportoTotaleDocumento", "111.65", "123456789012.00"},
    {"ArrotondamentoDocumento", "Arrotondamento del documento", "0.00", "123456789012.00"},
    {"RiferimentoNumeroLinea", "RiferimentoNumeroLinea", "1", "0"},
    {"SpeseAccessorie", "SpeseAccessorie", "0.00", "123456789012.00"},
    {"Arrotondamento", "Arrotondamento", "0.00", "123456789012.00"},
    {"ImponibileImporto", "ImponibileImporto", "91.52", "123456789012.00"},
    {"Imposta", "Imposta", "20.13", "123456789012.00"},
    {"GiorniTerminiPagamento", "GiorniTerminiPagamento", "30", "1000"},
    {"ImportoPagamento", "ImportoPagamento", "101.65", "123456789012.00"},
};

QByteArray HostileFile(const char* slot, const QString& value) {
  InvoiceFile s;
  InvoiceBody& b = s.bodies[0];
  b.type = QStringLiteral("TD04");
  b.generalExtra = QStringLiteral(
      "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>{ImportoRitenuta}</ImportoRitenuta>"
      "<AliquotaRitenuta>{AliquotaRitenuta}</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
      "<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>{ImportoBollo}</ImportoBollo></DatiBollo>"
      "<DatiCassaPrevidenziale><TipoCassa>TC22</TipoCassa><AlCassa>{AlCassa}</AlCassa><ImportoContributoCassa>"
      "{ImportoContributoCassa}</ImportoContributoCassa><ImponibileCassa>{ImponibileCassa}</ImponibileCassa>"
      "<AliquotaIVA>{CassaAliquotaIVA}</AliquotaIVA></DatiCassaPrevidenziale>"
      "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>{ScontoTotale}</Importo></ScontoMaggiorazione>"
      "<ImportoTotaleDocumento>{ImportoTotaleDocumento}</ImportoTotaleDocumento>"
      "<Arrotondamento>{ArrotondamentoDocumento}</Arrotondamento>");
  b.linked = QStringLiteral(
      "<DatiFattureCollegate><IdDocumento>1</IdDocumento><RiferimentoNumeroLinea>{RiferimentoNumeroLinea}"
      "</RiferimentoNumeroLinea><Data>2024-03-01</Data></DatiFattureCollegate>");
  b.lines = QStringLiteral(
      "<DettaglioLinee><NumeroLinea>{NumeroLinea}</NumeroLinea><Descrizione>Riga</Descrizione><Quantita>{Quantita}"
      "</Quantita><PrezzoUnitario>{PrezzoUnitario}</PrezzoUnitario><ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>"
      "{Percentuale}</Percentuale></ScontoMaggiorazione><ScontoMaggiorazione><Tipo>SC</Tipo><Importo>{Importo}"
      "</Importo></ScontoMaggiorazione><PrezzoTotale>{PrezzoTotale}</PrezzoTotale><AliquotaIVA>{AliquotaIVA}"
      "</AliquotaIVA></DettaglioLinee>"
      "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><SpeseAccessorie>{SpeseAccessorie}</SpeseAccessorie>"
      "<Arrotondamento>{Arrotondamento}</Arrotondamento><ImponibileImporto>{ImponibileImporto}</ImponibileImporto>"
      "<Imposta>{Imposta}</Imposta></DatiRiepilogo>");
  b.payments = QStringLiteral(
      "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento><ModalitaPagamento>MP05"
      "</ModalitaPagamento><DataRiferimentoTerminiPagamento>2024-03-15</DataRiferimentoTerminiPagamento>"
      "<GiorniTerminiPagamento>{GiorniTerminiPagamento}</GiorniTerminiPagamento><ImportoPagamento>"
      "{ImportoPagamento}</ImportoPagamento></DettaglioPagamento></DatiPagamento>");
  QString xml = QString::fromUtf8(XmlOf(s));
  for (const Slot& other : kSlots)
    xml.replace(u'{' + QLatin1String(other.name) + u'}',
                qstrcmp(other.name, slot) == 0 ? value : QString::fromLatin1(other.valid));
  return xml.toUtf8();
}

}  // namespace

// "nan", "inf", an exponent or a number beyond its field in any number the
// import reads refuses the file, naming the element and the value, with
// nothing written; the same file with its valid numbers is registered.
TEST(ReceivedFigures, ANumberThatIsNotAFiniteNumberOfItsFieldRefusesTheFile) {
  const char* const notNumbers[] = {"nan", "NaN", "inf", "-inf", "Infinity", "1e308", "1.5E2",
                                    "99999999999999999999.00"};
  ImportTest t;
  const QString before = t.snapshot();
  for (const Slot& slot : kSlots) {
    std::vector<QString> values(std::begin(notNumbers), std::end(notNumbers));
    values.push_back(QString::fromLatin1(slot.outOfRange));
    if (slot.belowRange) values.push_back(QString::fromLatin1(slot.belowRange));
    for (const QString& value : values) {
      SCOPED_TRACE(std::string(slot.name) + " = " + value.toStdString());
      const ImportOutcome out = t.import(HostileFile(slot.name, value));
      EXPECT_EQ(out.refusal,
                QStringLiteral("il valore \"%1\" di %2 non è valido").arg(value, QLatin1String(slot.element)));
      EXPECT_TRUE(out.documents.empty());
      EXPECT_EQ(t.snapshot(), before);
    }
  }
  const ImportOutcome valid = t.import(HostileFile("", {}));
  ASSERT_TRUE(valid.refusal.isEmpty()) << valid.refusal.toStdString();
  ASSERT_EQ(valid.documents.size(), 1u);
  // 2 x 50 less 10 % less 1,00 a unit = 88, with the contribution 3,52: all of it at 22 %.
  const Figures f = FiguresOf(t.db(), valid.documents[0].id);
  EXPECT_DOUBLE_EQ(f.taxable, 91.52);
  EXPECT_DOUBLE_EQ(f.vat, 20.13);
  EXPECT_DOUBLE_EQ(f.total, 101.65);
}

// A line (or a pension-fund contribution) at a rate or nature no summary
// of the file states: the file does not say that rate's taxable and VAT,
// so it is refused naming the rate, with nothing written, rather than
// registered at totals that do not make the file's total or VAT the file
// does not declare.
TEST(ReceivedFigures, ALineAtARateWithoutItsSummaryRefusesTheFile) {
  const struct {
    const char* name;
    QString type = QStringLiteral("TD01");
    QString generalExtra;
    QString lines;
    const char* rate;  // as the refusal names it
  } cases[] = {
      {"a line at 10 % beside a summary at 22 % only", QStringLiteral("TD01"), DeclaredTotal("122.00"),
       PricedLine(1, "1.00", "120.00", "120.00", "10.00") + Summary("22.00", "5.00", "1.10"),
       "all'aliquota IVA del 10 %"},
      {"lines at 22 % and 10 %, a summary at 22 %", QStringLiteral("TD01"), DeclaredTotal("122.00"),
       PricedLine(1, "1.00", "100.00", "100.00", "22.00") + PricedLine(2, "1.00", "50.00", "50.00", "10.00") +
           Summary("22.00", "100.00", "22.00"),
       "all'aliquota IVA del 10 %"},
      {"a credit note's line of another nature", QStringLiteral("TD04"), DeclaredTotal("100.00"),
       PricedLine(1, "1.00", "100.00", "100.00", "0.00", {}, QStringLiteral("<Natura>N4</Natura>")) +
           Summary("0.00", "100.00", "0.00", "N2.2"),
       "alla natura IVA N4"},
      {"a contribution at a rate of its own", QStringLiteral("TD01"),
       Contribution("4.00", "40.00", "1000.00", "5.50") + DeclaredTotal("1222.20"),
       PricedLine(1, "1.00", "1000.00", "1000.00", "22.00") + Summary("22.00", "1000.00", "220.00"),
       "all'aliquota IVA del 5,5 %"},
  };
  ImportTest t;
  const QString before = t.snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InvoiceFile s;
    s.bodies[0].type = c.type;
    s.bodies[0].generalExtra = c.generalExtra;
    s.bodies[0].lines = c.lines;
    s.bodies[0].payments = Payment("122.00");
    const ImportOutcome out = t.import(XmlOf(s));
    EXPECT_EQ(out.refusal, QStringLiteral("nel documento 1 del file le righe %1 non hanno il loro riepilogo IVA "
                                          "(DatiRiepilogo)")
                               .arg(QString::fromUtf8(c.rate)));
    EXPECT_TRUE(out.documents.empty());
    EXPECT_EQ(t.snapshot(), before);
  }
}

// A supplier's credit note that came before the invoice it names: the
// invoice, once imported, is the note's credited purchase. A note of
// another supplier, or one already naming a stored purchase, is left as it
// is, and a file refused leaves the note unlinked.
TEST(ReceivedFigures, ACreditNoteThatCameFirstIsLinkedWhenItsInvoiceComes) {
  ImportTest t;
  const auto note = [](const char* number, const char* invoice, const char* supplier) {
    InvoiceFile s;
    s.supplierVat = QString::fromLatin1(supplier);
    s.bodies[0].type = QStringLiteral("TD04");
    s.bodies[0].number = QString::fromLatin1(number);
    s.bodies[0].linked = QStringLiteral(
        "<DatiFattureCollegate><IdDocumento>%1</IdDocumento><Data>2024-03-10</Data></DatiFattureCollegate>")
                             .arg(QString::fromLatin1(invoice));
    return XmlOf(s);
  };
  const auto invoice = [](const char* number, const char* supplier) {
    InvoiceFile s;
    s.supplierVat = QString::fromLatin1(supplier);
    s.bodies[0].number = QString::fromLatin1(number);
    s.bodies[0].date = QStringLiteral("2024-03-10");
    return s;
  };
  const auto idOf = [](const ImportOutcome& out) { return out.documents.empty() ? 0 : out.documents[0].id; };
  const auto credited = [&](int noteId) {
    return t.value(QStringLiteral("select NCFattIDRif from fattura where Id = %1").arg(noteId)).toInt();
  };
  // An invoice 40 already stored, and a note naming it.
  const int forty = idOf(t.import(XmlOf(invoice("40", "01234567890"))));
  const int linked = idOf(t.import(note("NC0", "40", "01234567890")));
  ASSERT_EQ(credited(linked), forty);
  // The user points it at invoice 55 of that date too, keeping 40 as the credited purchase.
  t.db().execute(QStringLiteral("update fattura set NCFattNumRifCarico = '55' where Id = %1").arg(linked));

  const int early = idOf(t.import(note("NC1", "55", "01234567890")));
  const int otherSupplier = idOf(t.import(note("NC2", "55", "11111111111")));
  ASSERT_NE(early, 0);
  ASSERT_NE(otherSupplier, 0);
  EXPECT_EQ(credited(early), 0);

  // A file whose second body is refused writes nothing, the link neither.
  InvoiceFile refused = invoice("55", "01234567890");
  refused.bodies.push_back(InvoiceBody{});
  refused.bodies[1].number = QStringLiteral("56");
  refused.bodies[1].lines = Line(1, QStringLiteral("nan"), QStringLiteral("22.00"));
  EXPECT_FALSE(t.import(XmlOf(refused)).refusal.isEmpty());
  EXPECT_EQ(credited(early), 0);

  const int fiftyFive = idOf(t.import(XmlOf(invoice("55", "01234567890"))));
  ASSERT_NE(fiftyFive, 0);
  EXPECT_EQ(credited(early), fiftyFive);
  EXPECT_EQ(t.value(QStringLiteral("select NCFattNumRif from fattura where Id = %1").arg(early)).toInt(), 1);
  EXPECT_EQ(t.value(QStringLiteral("select NCFattNumRifCarico from fattura where Id = %1").arg(early)).toString(),
            QStringLiteral("55"));
  EXPECT_EQ(credited(otherSupplier), 0);
  EXPECT_EQ(credited(linked), forty);
}

// A file in another currency is refused naming it, with nothing written:
// its amounts are never registered as euros.
TEST(ReceivedFigures, AFileInAnotherCurrencyIsRefusedNamingIt) {
  ImportTest t;
  const QString before = t.snapshot();
  InvoiceFile s;
  s.bodies.push_back(InvoiceBody{});
  s.bodies[1].number = QStringLiteral("8");
  s.bodies[1].currency = QStringLiteral("USD");
  s.bodies[1].lines = PricedLine(1, "1.00", "1000.00", "1000.00", "22.00") + Summary("22.00", "1000.00", "220.00");
  const ImportOutcome out = t.import(XmlOf(s));
  EXPECT_EQ(out.refusal,
            QStringLiteral("il documento 2 del file è in USD (Divisa): si registrano soltanto documenti in euro (EUR)"));
  EXPECT_TRUE(out.documents.empty());
  EXPECT_EQ(t.snapshot(), before);
}

// Surcharges in cascade that take a line's price past the amounts a price
// can hold refuse the file, as a price read past them does.
TEST(ReceivedFigures, APriceTheSurchargesTakePastTheAmountsRefusesTheFile) {
  ImportTest t;
  const QString before = t.snapshot();
  for (const int surcharges : {40, 1100}) {
    SCOPED_TRACE(surcharges);
    QString cascade;
    for (int i = 0; i < surcharges; ++i)
      cascade += QStringLiteral("<ScontoMaggiorazione><Tipo>MG</Tipo><Percentuale>100.00</Percentuale>"
                                "</ScontoMaggiorazione>");
    InvoiceFile s;
    s.bodies[0].lines = QStringLiteral("<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Riga</Descrizione>"
                                       "<PrezzoUnitario>1000.00</PrezzoUnitario>%1<PrezzoTotale>1000.00</PrezzoTotale>"
                                       "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
                            .arg(cascade);
    const ImportOutcome out = t.import(XmlOf(s));
    EXPECT_EQ(out.refusal, QStringLiteral("il prezzo unitario della linea 1, con i suoi sconti e maggiorazioni, supera "
                                          "gli importi ammessi"));
    EXPECT_EQ(t.snapshot(), before);
  }
}

// The file's payment blocks that do not add up to the amount payable are
// registered as the file gives them, and the closing message says so.
TEST(ReceivedFigures, PaymentBlocksShortOfTheAmountPayableAreTold) {
  ImportTest t;
  InvoiceFile s;
  s.bodies[0].lines = PricedLine(1, "1.00", "1000.00", "1000.00", "22.00") + Summary("22.00", "1000.00", "220.00");
  s.bodies[0].payments = Payment("300.00") + Payment("900.00");
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 1u);
  const Figures f = FiguresOf(t.db(), out.documents[0].id);
  EXPECT_DOUBLE_EQ(f.total, 1220);
  EXPECT_DOUBLE_EQ(f.instalments, 1200);
  EXPECT_TRUE(ImportReport(out).contains(QStringLiteral(
      "Attenzione: nel documento 1 del file i pagamenti sommano 1.200,00, l'importo da pagare è 1.220,00 (differenza "
      "-20,00): controllare le scadenze.")))
      << ImportReport(out).toStdString();
}

// A supplier credit note that takes the rows of an imported invoice credits
// the invoice's figures, its VAT difference and its discount on the total
// with them.
TEST(ReceivedFigures, ACreditNoteTakingTheInvoicesRowsCreditsItsFigures) {
  ImportTest t;
  InvoiceFile s;
  s.bodies[0].generalExtra =
      QStringLiteral("<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>0.59</Importo></ScontoMaggiorazione>") +
      DeclaredTotal("4.00");
  s.bodies[0].lines = Lines(1, 3, "1.00", "1.25", "1.25", "22.00") + Summary("22.00", "3.75", "0.84");
  s.bodies[0].payments = Payment("4.00");
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 1u);
  const int invoice = out.documents[0].id;
  purchases::NewSupplierCreditNote head;
  head.number = QStringLiteral("NC/1");
  head.date = QDate(2024, 4, 1);
  head.registration = QDate(2024, 4, 2);
  const int note = purchases::CreateSupplierCreditNote(t.db(), head, false);
  ASSERT_EQ(purchases::ImportInvoiceRows(t.db(), note, {invoice, QStringLiteral("7"), QDate(2024, 3, 15)},
                                         QDate(2024, 4, 2), QVariant()),
            5);
  const purchases::DocumentTotals credited = purchases::StoreSupplierCreditNoteTotals(t.db(), note, false);
  EXPECT_DOUBLE_EQ(credited.taxable, 3.75);
  EXPECT_DOUBLE_EQ(credited.vat, 0.84);
  EXPECT_DOUBLE_EQ(credited.total, 4);
  // The month's purchases: the invoice less the note.
  const Figures f = FiguresOf(t.db(), invoice);
  EXPECT_DOUBLE_EQ(f.settledTaxable, 0);
  EXPECT_DOUBLE_EQ(f.settledVat, 0);
}
