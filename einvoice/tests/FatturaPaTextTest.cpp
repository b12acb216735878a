// The texts of a FatturaPA file as tables of worked examples: number forms,
// document numbers, file names, recipient codes, payment codes, reason
// pieces, VAT summaries and the coherence report.
#include "einvoice/FatturaPaText.h"

#include <gtest/gtest.h>

// Lets GoogleTest show a QString as readable text when a check fails. It is found through the
// argument's namespace, and QString lives in the global one, so it must stay outside the unnamed
// namespace below.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using namespace einvoice;

namespace {

// PaAmount fixes two decimals; PaDecimal keeps what the value has, at least two decimals and at
// most eight.
TEST(FatturaPaText, NumberForms) {
  struct Case {
    double value;
    const char* amount;
    const char* decimal;
  };
  // 2.675 is held in binary as slightly less than that, so plain formatting would give 2.67; the
  // expected 2.68 needs a rounding that allows for it. -0.001 must lose its sign when it rounds to
  // zero, 1000 gets no thousands separator, and 1.123456789 is rounded at the eighth decimal.
  const Case cases[] = {
      {122.5, "122.50", "122.50"},       {0, "0.00", "0.00"},
      {12.345, "12.35", "12.345"},       {333.333, "333.33", "333.333"},
      {1000, "1000.00", "1000.00"},      {10.333333, "10.33", "10.333333"},
      {2.675, "2.68", "2.675"},          {-0.001, "0.00", "-0.001"},
      {0.000001, "0.00", "0.000001"},    {1.123456789, "1.12", "1.12345679"},
      {12345678.9, "12345678.90", "12345678.90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PaAmount(c.value), QString::fromLatin1(c.amount));
    EXPECT_EQ(PaDecimal(c.value), QString::fromLatin1(c.decimal));
  }
  EXPECT_EQ(PaRate(22), QStringLiteral("22.00"));
  EXPECT_EQ(PaRate(15), QStringLiteral("15.00"));
  EXPECT_EQ(PaRate(0), QStringLiteral("0.00"));
  EXPECT_EQ(PaDate(QDate(2019, 3, 3)), QStringLiteral("2019-03-03"));
}

// The parts come as number, year, series, joined by slashes. The year is that of the document's
// own date, and the series appears only when the flag is on and the text is not empty, so 12 with
// an empty series ends as "12/2019" without a trailing slash.
TEST(FatturaPaText, DocumentNumbers) {
  struct Case {
    int number;
    QDate date;
    const char* series;
    bool year, multiple;
    const char* text;
  };
  const QDate y2024(2024, 5, 2), march2019(2019, 3, 3), dec2019(2019, 12, 20);
  const Case cases[] = {
      {15, y2024, "A", true, true, "15/2024/A"}, {15, y2024, "A", false, true, "15/A"},
      {15, y2024, "A", true, false, "15/2024"},  {15, y2024, "A", false, false, "15"},
      {12, march2019, "B", true, true, "12/2019/B"}, {12, march2019, "", true, true, "12/2019"},
      {12, march2019, "B", false, true, "12/B"}, {45, dec2019, "", true, false, "45/2019"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DocumentNumberText(c.number, c.date, QString::fromLatin1(c.series), c.year, c.multiple),
              QString::fromLatin1(c.text));
  }
}

// The progressive always fills five places: "7" is padded to 00007 and "ABC123" is cut to its
// first five characters.
TEST(FatturaPaText, FileNames) {
  PaCompany c;
  c.country = QStringLiteral("IT");
  c.vatNumber = QStringLiteral("01234567890");
  c.taxCode = QStringLiteral("rssmra80a01h501u");
  EXPECT_EQ(ExportFileName(c, QStringLiteral("7")), QStringLiteral("IT01234567890_00007.xml"));
  EXPECT_EQ(ExportFileName(c, QStringLiteral("ABC123")), QStringLiteral("IT01234567890_ABC12.xml"));
  EXPECT_EQ(ExportFileName(c, QStringLiteral("12345")), QStringLiteral("IT01234567890_12345.xml"));
  // The VAT number is still set, so it is the flag that decides which identifier is used. The tax
  // code also has to be put into upper case.
  c.transmitsWithTaxCode = true;
  EXPECT_EQ(ExportFileName(c, QStringLiteral("7")), QStringLiteral("ITRSSMRA80A01H501U_00007.xml"));
}

TEST(FatturaPaText, RecipientCodes) {
  struct Case {
    const char* format;
    bool pa;
    const char* office;
    const char* code;
    const char* country;
    const char* expected;
  };
  // The format column is used twice: as input to RecipientCode and as the result expected from
  // TransmissionFormat for the same customer. In the first case both codes are filled in, which
  // shows that the office code wins for a public administration.
  const Case cases[] = {
      {"FPA12", true, "uf4x2z", "ABC1234", "IT", "UF4X2Z"},   // the office code, upper case
      {"FPR12", false, "", "", "IT", "0000000"},              // consumer or PEC only
      {"FPR12", false, "", "0000000", "IT", "0000000"},
      {"FPR12", false, "", "m5uxcr1", "IT", "M5UXCR1"},
      {"FPR12", false, "", "ABCDEFGHIJ", "IT", "ABCDEFG"},    // first seven
      {"FPR12", false, "", "", "FR", "XXXXXXX"},              // abroad
      {"FPR12", false, "", "", "it", "0000000"},              // Italy typed in lower case
      {"FPR12", false, "", "", "", "0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    PaCustomer customer;
    customer.publicAdministration = c.pa;
    customer.officeCode = QString::fromLatin1(c.office);
    customer.sdiCode = QString::fromLatin1(c.code);
    customer.seat.country = QString::fromLatin1(c.country);
    EXPECT_EQ(RecipientCode(QString::fromLatin1(c.format), customer), QString::fromLatin1(c.expected));
    EXPECT_EQ(TransmissionFormat(customer), QString::fromLatin1(c.format));
  }
}

// With the first argument true, the count decides the condition (0 gives TP02, 3 gives TP01) and
// the mode passes through, even when empty. With it false, the result is TP01 and MP01 though
// count and mode are empty.
TEST(FatturaPaText, PaymentCodes) {
  EXPECT_EQ(PaymentCodesFor(true, 0, QStringLiteral("MP05")).condition, QStringLiteral("TP02"));
  EXPECT_EQ(PaymentCodesFor(true, 3, QStringLiteral("MP05")).condition, QStringLiteral("TP01"));
  EXPECT_EQ(PaymentCodesFor(true, 3, QStringLiteral("MP05")).mode, QStringLiteral("MP05"));
  EXPECT_EQ(PaymentCodesFor(true, 3, QString()).mode, QString());
  EXPECT_EQ(PaymentCodesFor(false, 0, QString()).condition, QStringLiteral("TP01"));
  EXPECT_EQ(PaymentCodesFor(false, 0, QString()).mode, QStringLiteral("MP01"));
}

// Joining the pieces must give back the text exactly, with no separator added or space dropped. An
// empty reason gives no piece at all, not one empty piece.
TEST(FatturaPaText, LongReasonInPiecesOf200) {
  const QString reason = QString(450, QLatin1Char('a'));
  const QStringList pieces = ReasonPieces(reason);
  ASSERT_EQ(pieces.size(), 3);
  EXPECT_EQ(pieces[0].size(), 200);
  EXPECT_EQ(pieces[2].size(), 50);
  EXPECT_EQ(pieces.join(QString()), reason);
  EXPECT_TRUE(ReasonPieces(QString()).isEmpty());
}

// Builds a row that agrees with itself: quantity 1 and a unit price equal to the total. A test
// that wants a mismatch changes one field afterwards.
PaRow row(int number, double total, double rate, int vatId, const char* nature, bool found = true) {
  PaRow r;
  r.number = number;
  r.quantity = 1;
  r.unitPrice = total;
  r.total = total;
  r.rate = rate;
  r.vatId = vatId;
  r.vatFound = found;
  r.nature = QString::fromLatin1(nature);
  return r;
}

TEST(FatturaPaText, VatSummaries) {
  // The rows' example: 100.10 and 0.05 at 22 and an exempt row.
  auto s = VatSummaries({row(1, 100.10, 22, 1, ""), row(2, 0.05, 22, 1, ""), row(3, 50, 0, 8, "N3.1")});
  // The exempt row is given last and comes out first, since the summaries are sorted by rate. The
  // size is asserted because the lines below index into the result.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].rate, 0);
  EXPECT_EQ(s[0].nature, QStringLiteral("N3.1"));
  EXPECT_DOUBLE_EQ(s[0].taxable, 50);
  EXPECT_DOUBLE_EQ(s[1].taxable, 100.15);
  EXPECT_DOUBLE_EQ(s[1].vat, 22.03);
  EXPECT_TRUE(s[1].nature.isEmpty());

  // By rate and nature, each row once, as the stored totals: two exempt
  // natures are two lines, a row without VAT record a line without nature,
  // a record at 22 that names a nature a line of its own; a row without a
  // quantity counts nowhere.
  PaRow noQuantity = row(8, 500, 22, 1, "");
  // An absent quantity is different from zero. Were the row counted, its 500 would raise the 22 %
  // line from 100 to 600.
  noQuantity.quantity.reset();
  s = VatSummaries({row(1, 100, 22, 1, ""), row(2, 10, 22, 30, "N4"), row(3, 40, 0, 8, "N3.1"),
                    row(4, 60, 0, 14, "N4"), row(5, 5, 0, 99, "", false), row(6, 20, 10, 2, ""),
                    row(7, 25, 4, 4, ""), noQuantity});
  // Sorted by rate, then by nature with the empty one first. N4 appears at 0 and at 22 because the
  // rate and the nature together make the key.
  const struct {
    double rate;
    const char* nature;
    double taxable, vat;
  } expected[] = {{0, "", 5, 0},     {0, "N3.1", 40, 0}, {0, "N4", 60, 0},     {4, "", 25, 1},
                  {10, "", 20, 2},   {22, "", 100, 22},  {22, "N4", 10, 2.2}};
  ASSERT_EQ(s.size(), std::size(expected));
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s[i].rate, expected[i].rate);
    EXPECT_EQ(s[i].nature, QString::fromLatin1(expected[i].nature));
    EXPECT_DOUBLE_EQ(s[i].taxable, expected[i].taxable);
    EXPECT_DOUBLE_EQ(s[i].vat, expected[i].vat);
  }
  EXPECT_TRUE(VatSummaries({}).empty());
}

TEST(FatturaPaText, CoherenceReport) {
  // 3 x 0.333 = 0.999 differs from the stored 1.00, so the row is reported, while the sum rounded
  // to 1.00 agrees with the total. The message uses a decimal comma and drops trailing zeros: "1"
  // and "0,999".
  PaRow third = row(1, 1.00, 22, 1, "");
  third.quantity = 3;
  third.unitPrice = 0.333;
  // Computed 0.999 against the stored 1.00; the taxable total is compared
  // after rounding the sum (1.00 agrees), the VAT and the grand total are not.
  EXPECT_EQ(CoherenceReport({third}, 1.00, 0.22, 1.00 + 0.22),
            QStringLiteral("La riga numero:1 ha un imponibile di : 1 diverso da quello calcolato: 0,999\n"));

  // Rows first, in order, then the totals.
  PaRow a = row(1, 10, 22, 1, ""), b = row(2, 20, 22, 1, "");
  // Only the stored totals change; quantity times price still gives 10 and 20. The stored taxable
  // total 32 is the sum of 11 and 21, yet it is reported, because the comparison uses the computed
  // 30. VAT 6.6 and total 36.6 fit that 30, so there are exactly three lines.
  a.total = 11;
  b.total = 21;
  const QStringList lines = CoherenceReport({a, b}, 32, 6.6, 30 + 6.6).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("La riga numero:1 ha un imponibile di : 11 ")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("La riga numero:2 ")));
  EXPECT_EQ(lines[2], QStringLiteral("Il totale imponibile della fattura: ha un imponibile di : 32 diverso da quello "
                                     "calcolato: 30"));

  // 22 % of 12.5 is 2.75 and the total 15.25: an empty report is how agreement is expressed.
  EXPECT_TRUE(CoherenceReport({row(1, 12.5, 22, 1, "")}, 12.5, 2.75, 15.25).isEmpty());
  // Half-cent rows at two rates: the totals stored as the sums of each
  // rate's rounded figures (10,13 + 20,13, 2,23 + 2,01) agree.
  EXPECT_EQ(CoherenceReport({row(1, 10.125, 22, 1, ""), row(2, 20.125, 10, 2, "")}, 30.26, 4.24, 34.50), QString());
}

}  // namespace
