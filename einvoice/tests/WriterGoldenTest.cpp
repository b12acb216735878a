// The sales export's files are the same, byte for byte, as the ones kept in
// tests/golden: documents of every shape the sales export builds (private
// and public-administration customers, a foreign customer, a credit note
// with its invoice, orders, a carrier, discounts, natures, instalments,
// attachments, the seller's optional blocks). A file that differs is left
// in the build tree beside the kept one, for comparison.

#include "einvoice/FatturaPaWriter.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace einvoice;
using namespace Qt::StringLiterals;

namespace {

// The seller shared by all three documents. With false only the basic data is filled; with true
// the optional blocks are added, which only the public-administration invoice asks for. A change
// here therefore alters the input of every kept file.
PaCompany company(bool everything) {
  PaCompany c;
  c.country = u"IT"_s;
  c.vatNumber = u"01234567890"_s;
  c.taxCode = u"rssmra80a01h501u"_s;
  c.transmitsWithTaxCode = everything;
  c.personal.name = u"Trasporti Velmora S.r.l."_s;
  c.taxRegime = u"RF01"_s;
  // The address is filled by position: street, number, postal code, town, province, country. All
  // six are strings, so a swapped pair would still compile and show up only as different bytes.
  // The province is in lower case here and in upper case in the other address below.
  c.seat = {u"Via Roma"_s, u"12"_s, u"14100"_s, u"Asti"_s, u"at"_s, u"IT"_s};
  if (everything) {
    c.register_ = u"Albo Autotrasportatori"_s;
    c.registerProvince = u"AT"_s;
    c.registerNumber = u"AT/1234"_s;
    c.registerDate = QDate(2001, 5, 3);
    // Blocks such as this one, the REA data, the contacts, the representative and the intermediary
    // each have a flag beside their values; a new optional block of that kind needs both set.
    c.hasPermanentEstablishment = true;
    c.permanentEstablishment = {u"Via Milano"_s, u"3"_s, u"20100"_s, u"Milano"_s, u"MI"_s, u"IT"_s};
    c.hasRea = true;
    c.reaOffice = u"at"_s;
    c.reaNumber = u"123456"_s;
    c.reaCapital = 10000;
    c.reaShareholder = u"SM"_s;
    c.reaLiquidation = u"LN"_s;
    c.hasContacts = true;
    c.phone = u"0141123456"_s;
    c.email = u"info@velmora.example"_s;
    c.administrationReference = u"RIF-AMM"_s;
    c.hasTaxRepresentative = true;
    c.taxRepresentativeCountry = u"IT"_s;
    c.taxRepresentativeCode = u"09999999999"_s;
    c.taxRepresentative.firstName = u"Luca"_s;
    c.taxRepresentative.lastName = u"Bianchi"_s;
    c.taxRepresentative.title = u"Dott"_s;
    c.hasIntermediary = true;
    c.intermediaryCountry = u"IT"_s;
    c.intermediaryCode = u"08888888888"_s;
    c.intermediary.name = u"Studio Conti"_s;
    c.issuer = u"TZ"_s;
    c.yearInNumber = true;
    c.multipleSeries = true;
  }
  return c;
}

// Builds one document row from its figures. The discount is a percentage, and it comes before the
// nature in the parameters, so a row with a nature but no discount has to pass 0 explicitly.
PaRow row(int number, double quantity, double price, double rate, double discount = 0, const QString& nature = {}) {
  PaRow r;
  r.number = number;
  // Only row 1 carries an article code, so a document of two rows covers a row with a code and one
  // without.
  r.code = number == 1 ? u"TR01"_s : QString();
  r.description = u"Trasporto collettame riga %1"_s.arg(number);
  r.quantity = quantity;
  r.unitPrice = price;
  r.discount = discount;
  // Quantity 2 at 50 with 10% off gives 2 * 50 * 0.9 = 90. The result is not rounded here: 3 *
  // 0.335 goes on as about 1.005.
  r.total = quantity * price * (1 - discount / 100);
  r.rate = rate;
  r.vatFound = true;
  r.vatDescription = rate == 0 ? u"Non soggetta"_s : u"Iva 22%"_s;
  r.nature = nature;
  return r;
}

// The plain case: a domestic company with a seven-character recipient code, two rows at 22% and
// one bank instalment. The total is set by hand, so changing a row does not change it.
PaExport privateInvoice() {
  PaExport d;
  d.company = company(false);
  d.customer.found = true;
  d.customer.vatNumber = u"09876543210"_s;
  d.customer.taxCode = u"09876543210"_s;
  d.customer.sdiCode = u"M5UXCR1"_s;
  // The accented letter makes the comparison depend on the text encoding of the output as well as
  // on its content.
  d.customer.personal.name = u"Società Rossi S.r.l."_s;
  d.customer.seat = {u"Corso Italia"_s, u"5"_s, u"10100"_s, u"Torino"_s, u"TO"_s, u"IT"_s};
  PaDocument& doc = d.document;
  doc.number = 15;
  doc.date = QDate(2024, 3, 5);
  doc.progressive = u"7"_s;
  doc.format = u"FPR12"_s;
  doc.currency = u"EUR"_s;
  doc.total = 134.2;
  // The phrase has 39 characters with its trailing space, so eight copies make 312, more than the
  // 200 that the FatturaPA schema allows in one Causale element. The kept file fixes how such a
  // long reason comes out.
  doc.reason = QStringLiteral("Servizio di trasporto e distribuzione; ").repeated(8);
  doc.rows = {row(1, 2, 50, 22, 10), row(2, 1, 44, 22)};
  doc.paymentCondition = u"TP02"_s;
  PaInstalment i;
  i.due = QDate(2024, 4, 30);
  i.amount = 134.2;
  i.mode = u"MP05"_s;
  i.bankFound = true;
  i.beneficiary = u"Trasporti Velmora"_s;
  i.bankName = u"Banca di Asti"_s;
  // The IBAN goes in with lower-case letters and spaces, as a user might type it, so its written
  // form is also fixed by the kept bytes.
  i.iban = u"it60 x054 2811 1010 0000 0123 456"_s;
  doc.instalments = {i};
  return d;
}

PaExport publicAdministrationInvoice() {
  PaExport d;
  d.company = company(true);
  d.customer.found = true;
  d.customer.publicAdministration = true;
  d.customer.officeCode = u"UFE3GH"_s;
  d.customer.taxCode = u"80001230123"_s;
  d.customer.personal.name = u"Comune di Asti"_s;
  d.customer.seat = {u"Piazza San Secondo"_s, u"1"_s, u"14100"_s, u"Asti"_s, u"AT"_s, u"IT"_s};
  d.customer.hasPermanentEstablishment = true;
  // The house number is left empty but keeps its place in the list, since the postal code and the
  // town after it are matched by position.
  d.customer.permanentEstablishment = {u"Via Ufficio"_s, {}, u"14100"_s, u"Asti"_s, u"AT"_s, u"IT"_s};
  PaDocument& doc = d.document;
  doc.number = 3;
  doc.date = QDate(2024, 6, 1);
  doc.series = u"A"_s;
  doc.progressive = u"123456"_s;
  doc.format = u"FPA12"_s;
  doc.stampDuty = 2;
  // The two rows of 100 and the stamp duty of 2 make 202. The 22 of VAT on the first row is not
  // included, the document being under split payment, and the two instalments of 101 add up to the
  // same figure.
  doc.total = 202;
  doc.splitPayment = true;
  // The second row has rate 0 and therefore names a nature, N2.1; the first is taxed at 22% and
  // leaves it empty.
  doc.rows = {row(1, 1, 100, 22), row(2, 1, 100, 0, 0, u"N2.1"_s)};
  doc.orders = {{u"ORD-7"_s, QDate(2024, 5, 2), u"CONV-1"_s, u"CUP123"_s, u"CIG456"_s}};
  PaCarrier carrier;
  carrier.country = u"IT"_s;
  carrier.vatNumber = u"05555555555"_s;
  carrier.personal.firstName = u"Mario"_s;
  carrier.personal.lastName = u"Verdi"_s;
  carrier.licence = u"AT1234567"_s;
  doc.carrier = carrier;
  doc.packages = 4;
  doc.appearance = u"Scatole"_s;
  doc.transportDate = QDateTime(QDate(2024, 5, 30), QTime(8, 15));
  doc.freightCode = u"exw"_s;
  doc.paymentCondition = u"TP01"_s;
  PaInstalment first;
  first.due = QDate(2024, 7, 1);
  first.amount = 101;
  first.mode = u"MP01"_s;
  // Copied once amount and mode are set, so the second instalment differs only in its due date.
  PaInstalment second = first;
  second.due = QDate(2024, 8, 1);
  doc.instalments = {first, second};
  PaAttachment a;
  a.name = u"ddt.pdf"_s;
  a.format = u"PDF"_s;
  a.description = u"Documento di trasporto"_s;
  a.path = u"/percorso/ddt.pdf"_s;
  // The content is given directly as Base64 text, so nothing in this function needs the file named
  // by the path to exist.
  a.base64 = "JVBERi0xLjQ=";
  doc.attachments = {a};
  return d;
}

// A foreign private person: first and last name in place of a company name, a tax code but no VAT
// number, a postal code that is not five digits and no province. The tax code and the country are
// in lower case.
PaExport foreignCreditNote() {
  PaExport d;
  d.company = company(false);
  d.customer.found = true;
  d.customer.taxCode = u"fr123abc"_s;
  d.customer.personal.firstName = u"Jean"_s;
  d.customer.personal.lastName = u"Dupont"_s;
  d.customer.personal.title = u"M."_s;
  d.customer.seat = {u"Rue de Paris"_s, u"9"_s, u"75001 X"_s, u"Paris"_s, {}, u"fr"_s};
  d.customer.hasTaxRepresentative = true;
  d.customer.representativeCountry = u"IT"_s;
  d.customer.representativeCode = u"07777777777"_s;
  d.customer.representativeName = u"Rappresentanze S.p.A."_s;
  PaDocument& doc = d.document;
  doc.kind = DocumentKind::CreditNote;
  doc.number = 2;
  doc.date = QDate(2024, 2, 10);
  doc.progressive = u"12A"_s;
  doc.format = u"FPR12"_s;
  // Three units at 0.335 come to 1.005, half a cent beyond two decimals, so this row is sensitive
  // to any change in how amounts are rounded or formatted.
  doc.rows = {row(1, 3, 0.335, 0, 0, u"N3.2"_s)};
  // These two fields identify the credited invoice. It is not the one built by privateInvoice,
  // which has the same number 15 but another date.
  doc.creditedNumber = 15;
  doc.creditedDate = QDate(2024, 1, 20);
  return d;
}

// The name is the stem of both the kept and the written file. The data is a function, so each
// document is built only when its turn comes.
struct Golden {
  const char* name;
  PaExport (*data)();
};

TEST(WriterGolden, TheSalesExportWritesTheSameBytesAsBefore) {
  const Golden cases[] = {{"privato", &privateInvoice},
                          {"pubblica-amministrazione", &publicAdministrationInvoice},
                          {"nota-di-credito-estero", &foreignCreditNote}};
  // The kept files are read from the source tree, while differing output goes next to the programs
  // directory, so a run never overwrites the expected files.
  const QDir kept(testsupport::sourceDir() + u"/einvoice/tests/golden"_s);
  const QDir actual(QDir(testsupport::programsDir()).filePath(u"../golden-actual"_s));
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = FatturaPaBytes(c.data());
    const QString name = QString::fromLatin1(c.name) + u".xml"_s;
    QFile file(kept.filePath(name));
    // A kept file that cannot be opened counts as different, so a newly added case fails and
    // leaves its bytes in the output directory. The file is opened without text mode, so line
    // endings are compared as they are.
    const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
    if (!same) {
      QDir().mkpath(actual.path());
      QFile out(actual.filePath(name));
      if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    // A failed expectation does not stop the loop, so one run reports every differing document.
    EXPECT_TRUE(same) << "differs from " << kept.filePath(name).toStdString() << "; written: "
                      << actual.filePath(name).toStdString();
  }
}

}  // namespace
