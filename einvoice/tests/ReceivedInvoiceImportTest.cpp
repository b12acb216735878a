// Received FatturaPA files into purchase documents: the official samples,
// the line reader's worked examples, documents, payments and instalments,
// the supplier and the addressee, and all-or-nothing.
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"
#include "purchases/PurchaseInvoice.h"
#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace einvoice;
using namespace receivedtest;

namespace {

// Returns an empty list when the shared data folder is absent, which the callers turn into a skip.
// Full paths are kept because two tests pick a sample by its folder and name together.
QStringList sampleFiles() {
  const QString data = testsupport::sharedDataDir();
  QStringList files;
  if (data.isEmpty()) return files;
  for (const char* folder : {"fatturapa/samples", "fatturapa/samples-1.2.3"}) {
    QDir dir(data + u'/' + QLatin1String(folder));
    for (const QString& f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
      files << dir.filePath(f);
  }
  return files;
}

// What a sample holds, read apart from the import: per body its number, its
// lines, the taxable and VAT of its summaries and its payment details.
struct SampleBody {
  QString number;
  int lines = 0;
  double taxable = 0, tax = 0;
  int payments = 0;
  double paid = 0;
};
std::vector<SampleBody> readSample(const QString& path, QString* supplier) {
  pugi::xml_document doc;
  doc.load_file(path.toLocal8Bit().constData());
  const pugi::xml_node root = doc.document_element();
  const pugi::xml_node who =
      root.child("FatturaElettronicaHeader").child("CedentePrestatore").child("DatiAnagrafici").child("Anagrafica");
  *supplier = QString::fromUtf8(who.child("Denominazione").child_value());
  // A person has Cognome and Nome in place of Denominazione. The surname goes first because the
  // test below expects the import to store the name in that order.
  if (supplier->isEmpty())
    *supplier = QString::fromUtf8(who.child("Cognome").child_value()) + u' ' + QString::fromUtf8(who.child("Nome").child_value());
  std::vector<SampleBody> bodies;
  for (pugi::xml_node b : root.children("FatturaElettronicaBody")) {
    SampleBody s;
    s.number = QString::fromUtf8(b.child("DatiGenerali").child("DatiGeneraliDocumento").child("Numero").child_value());
    for (pugi::xml_node l : b.child("DatiBeniServizi").children("DettaglioLinee")) {
      (void)l;
      ++s.lines;
    }
    for (pugi::xml_node r : b.child("DatiBeniServizi").children("DatiRiepilogo")) {
      s.taxable += QString::fromUtf8(r.child("ImponibileImporto").child_value()).toDouble();
      s.tax += QString::fromUtf8(r.child("Imposta").child_value()).toDouble();
    }
    // Details are counted across all DatiPagamento blocks of the body, since the import is
    // expected to write one instalment per DettaglioPagamento, whichever block holds it.
    for (pugi::xml_node block : b.children("DatiPagamento"))
      for (pugi::xml_node p : block.children("DettaglioPagamento")) {
        ++s.payments;
        s.paid += QString::fromUtf8(p.child("ImportoPagamento").child_value()).toDouble();
      }
    bodies.push_back(s);
  }
  return bodies;
}

TEST(ReceivedSamples, EveryOfficialSampleBecomesItsPurchaseInvoices) {
  const QStringList files = sampleFiles();
  if (files.isEmpty()) GTEST_SKIP() << testsupport::sharedDataMissing(QStringLiteral("fatturapa/samples")).toStdString();
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    // A fresh archive per sample: registration numbers start at 1 for each file, and a supplier
    // created by an earlier sample cannot be matched by a later one.
    ImportTest t;
    QString supplier;
    const std::vector<SampleBody> expected = readSample(path, &supplier);
    const ImportOutcome out = t.importFile(path);
    ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
    // Fatal on purpose, because the loop below indexes out.documents by the positions in
    // `expected`.
    ASSERT_EQ(out.documents.size(), expected.size());
    EXPECT_GT(out.supplierId, 0);
    EXPECT_EQ(t.value(QStringLiteral("select Fornitore from Fornitor where Id = %1").arg(out.supplierId)).toString(),
              supplier.trimmed());
    for (size_t i = 0; i < expected.size(); ++i) {
      const ImportedDocument& d = out.documents[i];
      EXPECT_EQ(d.kind, purchases::PurchaseKind::Invoice);
      EXPECT_EQ(d.progressive, int(i) + 1);  // consecutive registration numbers
      EXPECT_EQ(d.number, expected[i].number);
      const QString id = QString::number(d.id);
      // The file's lines by their numbers, and after them the rows that
      // bring the lines' sums to the summary's.
      EXPECT_EQ(t.value(QStringLiteral("select count(*) from Movimenti where NumeroRiga <= %1 and Fattura_ID = ")
                            .arg(expected[i].lines) +
                        id)
                    .toInt(),
                expected[i].lines);
      // Half a cent of tolerance absorbs the noise of summing doubles, while a total that is off
      // by a whole cent still fails.
      EXPECT_NEAR(t.value(QStringLiteral("select TotImponibile from fattura where Id = ") + id).toDouble(),
                  expected[i].taxable, 0.005);
      EXPECT_NEAR(t.value(QStringLiteral("select TotImposta from fattura where Id = ") + id).toDouble(),
                  expected[i].tax, 0.005);
      if (expected[i].payments > 0) {
        EXPECT_NEAR(t.value(QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = ") + id)
                        .toDouble(),
                    expected[i].paid, 0.005);
      }
      // This count is checked even when the file states no payments: such a body must then have no
      // row of type 'C'. The sum above is compared only when there are payments to add up.
      EXPECT_EQ(t.value(QStringLiteral("select count(*) from FatturaScadenze where Tipo = 'C' and Fattura_ID = ") + id)
                    .toInt(),
                expected[i].payments);
      // The rows added to reach the summary's totals need a VAT rate as much as the file's own
      // lines do.
      EXPECT_EQ(t.value(QStringLiteral("select count(*) from Movimenti where Iva_ID is null and Fattura_ID = ") + id)
                    .toInt(),
                0);
    }
    // The staging rows of this workstation are gone again.
    EXPECT_EQ(t.count(QStringLiteral("TempXml_FatturaRighe")), 0);
  }
}

TEST(ReceivedSamples, AReimportWritesNothing) {
  const QStringList files = sampleFiles();
  if (files.isEmpty()) GTEST_SKIP() << testsupport::sharedDataMissing(QStringLiteral("fatturapa/samples")).toStdString();
  ImportTest t;
  // value(0) gives an empty path when no sample matches, where indexing an empty list would be out
  // of range.
  const QString fpr03 = files.filter(QStringLiteral("samples-1.2.3/IT01234567890_FPR03")).value(0);
  ASSERT_FALSE(t.importFile(fpr03).documents.empty());
  // Taken after the first import, so that equality means the second one neither added nor changed
  // a row in the compared tables.
  const QString before = t.snapshot();
  const ImportOutcome again = t.importFile(fpr03);
  EXPECT_FALSE(again.wroteSomething());
  EXPECT_EQ(t.snapshot(), before);
  EXPECT_TRUE(ImportReport(again).startsWith(QStringLiteral("Termine importazione documento")));
}

// One discount case: the price expected after folding, and the four percentage slots. An empty
// optional means the slot is unused, which is not the same as a discount of 0.
struct LineCase {
  const char* name;
  const char* xml;  // the children of DettaglioLinee after NumeroLinea
  double price;
  std::optional<double> d1, d2, d3, d4;
};

// Percentages can wait in the four slots because they apply to the stored price later. An amount
// cannot wait, so it changes the price at once, and percentages stated before it must then be
// worked into the price first, or the order of the file would be lost. Surcharges, and a discount
// for which no slot is left, go into the price too.
TEST(ReceivedLines, DiscountsAndSurchargesFoldAsTheFileStatesThem) {
  const char* head = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>x</Descrizione>"
                     "<PrezzoUnitario>100</PrezzoUnitario>";
  // Worked from a price of 100. Two surcharges of 10 % give 100 × 1.1 × 1.1 = 121. Discounts of 1
  // to 4 % fill the slots and the fifth, 5 %, gives 95. 10 % and then 5 off give 100 × 0.9 − 5 =
  // 85 with empty slots. In the mixed case 100 − 5 = 95, less 20 % is 76, plus 1 is 77, and the
  // last 50 % has no amount after it, so it keeps the first slot.
  const LineCase cases[] = {
      {"two percentage discounts",
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>5</Percentuale></ScontoMaggiorazione>",
       100, 10, 5, {}, {}},
      {"a surcharge amount", "<ScontoMaggiorazione><Tipo>MG</Tipo><Importo>2.50</Importo></ScontoMaggiorazione>", 102.5,
       {}, {}, {}, {}},
      {"two surcharges compound",
       "<ScontoMaggiorazione><Tipo>MG</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>MG</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>",
       121, {}, {}, {}, {}},
      {"a discount amount lowers the price and takes no slot",
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>5</Importo></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>",
       95, 10, {}, {}, {}},
      {"a fifth discount lowers the price",
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>1</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>2</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>3</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>4</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>5</Percentuale></ScontoMaggiorazione>",
       95, 1, 2, 3, 4},
      {"a percentage then an amount: the amount comes off the discounted price",
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>5</Importo></ScontoMaggiorazione>",
       85, {}, {}, {}, {}},
      {"an amount, a percentage, an amount, a percentage",
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>5</Importo></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>20</Percentuale></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>MG</Tipo><Importo>1</Importo></ScontoMaggiorazione>"
       "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>50</Percentuale></ScontoMaggiorazione>",
       77, 50, {}, {}, {}},
      {"no SC or MG type: nothing applied",
       "<ScontoMaggiorazione><Tipo>XX</Tipo><Percentuale>10</Percentuale></ScontoMaggiorazione>", 100, {}, {}, {}, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    const std::string text = std::string(head) + c.xml + "</DettaglioLinee>";
    // Stops on a slip in a case's XML, which would otherwise be read as a line with no content.
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const ReceivedLine l = ReadReceivedLine(doc.first_child());
    // The comparison allows a few units in the last place, which products such as 100 × 1.1 × 1.1
    // need.
    EXPECT_DOUBLE_EQ(l.price, c.price);
    // An empty optional equals only another empty one, so a slot holding 0 fails where the case
    // expects none.
    EXPECT_EQ(l.discounts[0], c.d1);
    EXPECT_EQ(l.discounts[1], c.d2);
    EXPECT_EQ(l.discounts[2], c.d3);
    EXPECT_EQ(l.discounts[3], c.d4);
  }
}

// The line here is deliberately irregular: two article codes of different types, no Quantita, and
// the withholding flag and nature code in small letters. The reader is expected to sort the codes
// by CodiceTipo, fall back to a quantity of 1 and accept either letter case.
TEST(ReceivedLines, CodesQuantityWithholdingAndOtherData) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<DettaglioLinee><NumeroLinea>3</NumeroLinea>"
      "<CodiceArticolo><CodiceTipo>EAN13</CodiceTipo><CodiceValore>8001234567890</CodiceValore></CodiceArticolo>"
      "<CodiceArticolo><CodiceTipo>INTERNO</CodiceTipo><CodiceValore>ART-7</CodiceValore></CodiceArticolo>"
      "<Descrizione>Bancale</Descrizione><PrezzoUnitario>4.5</PrezzoUnitario><PrezzoTotale>4.5</PrezzoTotale>"
      "<AliquotaIVA>0.00</AliquotaIVA><Ritenuta>si</Ritenuta><Natura>n4</Natura>"
      "<AltriDatiGestionali><TipoDato>X</TipoDato><RiferimentoTesto>abc</RiferimentoTesto></AltriDatiGestionali>"
      "</DettaglioLinee>"));
  const ReceivedLine l = ReadReceivedLine(doc.first_child());
  EXPECT_EQ(l.number, 3);
  // The EAN13 entry becomes the bar code and the INTERNO entry the article code, though both come
  // from the same repeated element.
  EXPECT_EQ(l.barCode, QStringLiteral("8001234567890"));
  EXPECT_EQ(l.code, QStringLiteral("ART-7"));
  EXPECT_DOUBLE_EQ(l.quantity, 1);  // no Quantita
  EXPECT_TRUE(l.withholding);
  EXPECT_EQ(l.nature, QStringLiteral("N4"));
  EXPECT_EQ(l.otherData, QStringLiteral("[TipoDato:X|Testo:|abc]]"));
  // At rate 0 the nature gives the description, and a code without a wording of its own, as N2, is
  // returned unchanged. Another rate is written with a decimal comma and without needless zeros:
  // 22 becomes "22 %" and 5.5 becomes "5,5 %".
  EXPECT_EQ(NewVatRateDescription(0, QStringLiteral("n4")), QStringLiteral("esenti"));
  EXPECT_EQ(NewVatRateDescription(22, {}), QStringLiteral("22 %"));
  EXPECT_EQ(NewVatRateDescription(5.5, {}), QStringLiteral("5,5 %"));
  EXPECT_EQ(NewVatRateDescription(0, QStringLiteral("N2")), QStringLiteral("N2"));
}

TEST(ReceivedDocuments, TheDocumentTypeGivesTheKindOrNothing) {
  ImportTest t;
  InvoiceFile s;
  // Five bodies in one file, each given its own number in the loop, so that none is taken for a
  // document already imported.
  s.bodies = {InvoiceBody{}, InvoiceBody{}, InvoiceBody{}, InvoiceBody{}, InvoiceBody{}};
  // "td01" in small letters is expected to be left out: the document type is compared as written,
  // unlike the nature code of a line.
  const char* types[] = {"TD01", "TD04", "TD24", "td01", "TD06"};
  for (int i = 0; i < 5; ++i) {
    s.bodies[i].type = QString::fromLatin1(types[i]);
    s.bodies[i].number = QString::number(i + 1);
  }
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 3u);
  EXPECT_EQ(out.documents[0].kind, purchases::PurchaseKind::Invoice);
  EXPECT_EQ(out.documents[1].kind, purchases::PurchaseKind::CreditNote);
  EXPECT_EQ(out.documents[2].kind, purchases::PurchaseKind::Invoice);
  ASSERT_EQ(out.skipped.size(), 2u);
  // Bodies are counted from 1, so "td01" at index 3 is body 4 and "TD06" at index 4 is body 5. The
  // closing message uses the same count.
  EXPECT_EQ(out.skipped[0].body, 4);
  EXPECT_EQ(out.skipped[1].body, 5);
  EXPECT_TRUE(out.skipped[1].reason.contains(QStringLiteral("TD06")));
  // Separate sequences: invoices 1, 2; the credit note 1.
  EXPECT_EQ(out.documents[0].progressive, 1);
  EXPECT_EQ(out.documents[1].progressive, 1);
  EXPECT_EQ(out.documents[2].progressive, 2);
  // A credit note's line is also recorded in NotaCreditoCaricoRighe, tied to the note by
  // NotaCredito_ID; the default body has one line, hence one row.
  EXPECT_EQ(t.value(QStringLiteral("select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = %1")
                        .arg(out.documents[1].id))
                .toInt(),
            1);
  const QString report = ImportReport(out);
  EXPECT_TRUE(report.contains(QStringLiteral("Documento 5 del file non importato")));
}

// The counterpart of the separate sequences tested above: with this option on, a credit note that
// follows invoice 1 takes number 2 instead of starting at 1.
TEST(ReceivedDocuments, SharedNumberingContinuesTheInvoicesSequence) {
  ImportTest t;
  t.setOption(QStringLiteral("NumerazioneUnicaNoteCredito"), true);
  InvoiceFile s;
  s.bodies = {InvoiceBody{}, InvoiceBody{}};
  s.bodies[1].type = QStringLiteral("TD04");
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 2u);
  EXPECT_EQ(out.documents[1].progressive, 2);
}

TEST(ReceivedDocuments, WithholdingRowsAndVatAsTheFileGivesThem) {
  ImportTest t;
  // The rates the file uses are removed first, so the import has to create them and the
  // descriptions checked below are the ones it wrote.
  t.db().execute(QStringLiteral("delete * from Iva where Iva = 22 or Pa_Natura_Codice = 'N2.2'"));
  InvoiceFile s;
  s.bodies[0].generalExtra = QStringLiteral(
      "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>100.00</ImportoRitenuta></DatiRitenuta>"
      "<DatiRitenuta><TipoRitenuta>RT02</TipoRitenuta><ImportoRitenuta>20.50</ImportoRitenuta></DatiRitenuta>");
  // Line puts its `extra` text before PrezzoTotale, but Natura belongs after AliquotaIVA. The
  // third line therefore gets it by replacing the finished AliquotaIVA element with itself plus
  // the nature.
  s.bodies[0].lines = Line(1, QStringLiteral("100.00"), QStringLiteral("22.00")) +
                      Line(2, QStringLiteral("50.00"), QStringLiteral("22.00")) +
                      Line(3, QStringLiteral("30.00"), QStringLiteral("0.00"), QStringLiteral("")).replace(
                          QStringLiteral("<AliquotaIVA>0.00</AliquotaIVA>"),
                          QStringLiteral("<AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura>"));
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 1u);
  const QString id = QString::number(out.documents[0].id);
  // Both DatiRitenuta blocks count: 100.00 + 20.50 = 120.50.
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select RitenutaAcconto from fattura where Id = ") + id).toDouble(), 120.5);
  // The full price includes VAT: 100 × 1.22 = 122.
  EXPECT_DOUBLE_EQ(
      t.value(QStringLiteral("select PrezzoCompleto from Movimenti where NumeroRiga = 1 and Fattura_ID = ") + id)
          .toDouble(),
      122);
  // One new rate "22 %" for both rows, one for the nature.
  EXPECT_EQ(t.value(QStringLiteral("select count(*) from Iva where Iva = 22")).toInt(), 1);
  EXPECT_EQ(t.value(QStringLiteral("select Descrizione from Iva where Iva = 22")).toString(), QStringLiteral("22 %"));
  EXPECT_EQ(t.value(QStringLiteral("select Descrizione from Iva where Iva = 0 and Pa_Natura_Codice = 'N2.2' and "
                                   "ImportatoXml = true"))
                .toString(),
            QStringLiteral("non soggette - altri casi"));
  // The document's cash-book row when the options keep the documents there.
  EXPECT_TRUE(t.value(QStringLiteral("select Finanzia_id from fattura where Id = ") + id).isNull());
  // Totals from the rows, less the withholding.
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImponibile from fattura where Id = ") + id).toDouble(), 180);
  // VAT is 22 on the first line, 11 on the second and 0 on the third, so 33. The document total is
  // then 180 + 33 − 120.50 = 92.50.
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImposta from fattura where Id = ") + id).toDouble(), 33);
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotFattura from fattura where Id = ") + id).toDouble(), 92.5);
}

// Lines with discounts read back to the cent: the purchase rows, VAT and
// totals are the file's line totals, and a purchase whose rows do not give
// the file's summary says so in the closing message.
TEST(ReceivedDocuments, DiscountedLinesGiveTheFilesTotalsToTheCent) {
  // Differs from the fixture's Line in that the line total is stated apart from the unit price, as
  // discounted lines and the mismatch case need.
  const auto line = [](int number, const char* price, const QString& adjustments, const char* total) {
    return QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Riga</Descrizione><Quantita>1.00"
                          "</Quantita><PrezzoUnitario>%2</PrezzoUnitario>%3<PrezzoTotale>%4</PrezzoTotale>"
                          "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
        .arg(number)
        .arg(QString::fromLatin1(price), adjustments, QString::fromLatin1(total));
  };
  // The DatiRiepilogo block. It follows the lines in the same string because XmlOf wraps the whole
  // of `lines` in DatiBeniServizi.
  const auto summary = [](const char* taxable, const char* tax) {
    return QStringLiteral("<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>%1</ImponibileImporto>"
                          "<Imposta>%2</Imposta></DatiRiepilogo>")
        .arg(QString::fromLatin1(taxable), QString::fromLatin1(tax));
  };
  // %2 stands twice, for the opening and the closing tag, and both are filled by one argument. The
  // value comes last and whole numbers appear without decimals, so 10 is written as "10".
  const auto adjustment = [](const char* type, const char* element, double value) {
    return QStringLiteral("<ScontoMaggiorazione><Tipo>%1</Tipo><%2>%3</%2></ScontoMaggiorazione>")
        .arg(QString::fromLatin1(type), QString::fromLatin1(element))
        .arg(value);
  };
  // 10 % and then 5,00 off: 100 becomes 90 and then 85, and 110 becomes 99 and then 94. The first
  // case adds these to 179, on which 22 % is 39.38.
  const QString tenThenFive = adjustment("SC", "Percentuale", 10) + adjustment("SC", "Importo", 5);
  QString fivePercentages;
  // 10, 20, 30, 40 and 50 per cent, one more than the four slots hold, so part of the discount has
  // to end up in the price.
  for (int p = 1; p <= 5; ++p) fivePercentages += adjustment("SC", "Percentuale", p * 10);
  // One document and what must be registered for it. The last three members have defaults, so the
  // plain cases leave them out.
  struct Case {
    const char* name;
    QString lines;
    double taxable, tax;  // as registered
    const char* note;     // the closing message's words on the difference; none: no note
    QString generalExtra = {};  // inside DatiGeneraliDocumento
    double withholding = 0;
    double beyond = 0;  // what the declared total holds beyond taxable and VAT
  };
  const QString fullPrice = line(1, "100.00", {}, "100.00") + summary("100.00", "22.00");
  // Goes in through generalExtra, because ImportoTotaleDocumento belongs to DatiGeneraliDocumento
  // and not to the goods block.
  const auto declared = [](const char* total) {
    return QStringLiteral("<ImportoTotaleDocumento>%1</ImportoTotaleDocumento>").arg(QString::fromLatin1(total));
  };
  // The declared totals all start from 100 + 22 = 122. With a withholding of 20 the file declares
  // 102, which is already net and must not be reduced a second time. With a stamp duty of 2 it
  // declares 124, and the 2 beyond taxable and VAT is expected in the document total but in
  // neither TotImponibile nor TotImposta.
  const Case cases[] = {
      {"10 % then 5,00 off 100 and 110",
       line(1, "100.00", tenThenFive, "85.00") + line(2, "110.00", tenThenFive, "94.00") + summary("179.00", "39.38"),
       179, 39.38, nullptr},
      // 1000 × 0,9 × 0,8 × 0,7 × 0,6 × 0,5; the purchase row has four slots.
      {"five percentages in a row", line(1, "1000.00", fivePercentages, "151.20") + summary("151.20", "33.26"), 151.2,
       33.26, nullptr},
      // The supplier's line total stands, whatever its price times its quantity.
      {"a line total the file states apart from its price",
       line(1, "100.00", {}, "90.00") + summary("90.00", "19.80"), 90, 19.8, nullptr},
      // The VAT the summary states stands, its difference a row of its own.
      {"a summary whose tax is not its taxable at its rate", line(1, "90.00", {}, "90.00") + summary("90.00", "19.79"),
       90, 19.79, nullptr},
      // The total the file declares stands: one beyond taxable and VAT (a
      // stamp duty with no line of its own) keeps the difference as a row of
      // its own, one net of the withholding is the total.
      {"a declared total", fullPrice, 100, 22, nullptr, declared("122.00")},
      {"a declared total net of the withholding", fullPrice, 100, 22, nullptr,
       QStringLiteral("<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>20.00</ImportoRitenuta>"
                      "</DatiRitenuta>") +
           declared("102.00"),
       20},
      {"a declared total with a stamp duty", fullPrice, 100, 22, nullptr,
       QStringLiteral("<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo>") +
           declared("124.00"),
       0, 2},
  };
  // The cases share one archive, so each body takes a new number. With the same supplier, number
  // and date, the second case would be recognised as the first document and not registered.
  ImportTest t;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InvoiceFile s;
    s.bodies[0].number = QString::number(++number);
    s.bodies[0].lines = c.lines;
    s.bodies[0].generalExtra = c.generalExtra;
    const ImportOutcome out = t.import(XmlOf(s));
    ASSERT_EQ(out.documents.size(), 1u);
    const QString id = QString::number(out.documents[0].id);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImponibile from fattura where Id = ") + id).toDouble(), c.taxable);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImposta from fattura where Id = ") + id).toDouble(), c.tax);
    // The stamp duty case gives 100 + 22 + 2 − 0 = 124 and the withholding case 100 + 22 + 0 − 20
    // = 102, the totals the two files declare.
    EXPECT_NEAR(t.value(QStringLiteral("select TotFattura from fattura where Id = ") + id).toDouble(),
                c.taxable + c.tax + c.beyond - c.withholding, 1e-9);
    const QString report = ImportReport(out);
    // With a null note the check turns round: the message must not contain the words that report a
    // difference in the registered totals.
    EXPECT_TRUE(c.note ? report.contains(QString::fromUtf8(c.note))
                       : !report.contains(QStringLiteral("è stato registrato con")))
        << report.toStdString();
  }
}

// A file imported again after its purchase was edited leaves the edit as it
// is; a document typed by hand that the file fills gets its totals and
// instalments over the rows it took.
TEST(ReceivedDocuments, ImportedAgainAfterAnEditTheTotalsStillEqualTheRows) {
  ImportTest t;
  InvoiceFile s;
  s.bodies[0].lines = Line(1, QStringLiteral("100.00"), QStringLiteral("22.00")) +
                      Line(2, QStringLiteral("50.00"), QStringLiteral("22.00"));
  // A single instalment of 183.00, which is the two lines plus VAT: 150 × 1.22.
  s.bodies[0].payments = QStringLiteral(
      "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento><ModalitaPagamento>MP05"
      "</ModalitaPagamento><DataScadenzaPagamento>2024-04-30</DataScadenzaPagamento><ImportoPagamento>183.00"
      "</ImportoPagamento></DettaglioPagamento></DatiPagamento>");
  const ImportOutcome first = t.import(XmlOf(s));
  ASSERT_EQ(first.documents.size(), 1u);
  const QString id = QString::number(first.documents[0].id);
  // The user removes line 2 and the document's totals follow.
  t.db().execute(QStringLiteral("delete * from Movimenti where NumeroRiga = 2 and Fattura_ID = ") + id);
  // The totals are changed by hand because the delete above is plain SQL and recalculates nothing.
  t.db().execute(QStringLiteral("update fattura set TotImponibile = 100, TotImposta = 22, TotFattura = 122 where Id = ") + id);
  // Taken after the edit, so the comparison proves that the edited state survives, not the
  // imported one.
  const QString before = t.snapshot();
  const ImportOutcome again = t.import(XmlOf(s));
  EXPECT_EQ(t.snapshot(), before);
  EXPECT_FALSE(again.wroteSomething());
  EXPECT_TRUE(ImportReport(again).contains(QStringLiteral("Fattura n. 7 già importata")))
      << ImportReport(again).toStdString();
  EXPECT_EQ(t.count(QStringLiteral("Movimenti where Fattura_ID = ") + id), 1);

  // A document of the same supplier, number and date typed by hand with no rows.
  t.db().execute(QStringLiteral("update fattura set ImportatoXml = false, TotImponibile = 0, TotImposta = 0, "
                                "TotFattura = 0 where Id = ") + id);
  // The amount is set to 0 but the instalment row stays. The sum of 183 checked below therefore
  // shows that the amounts were worked out again for an existing document.
  t.db().execute(QStringLiteral("update FatturaScadenze set Importo = 0 where Fattura_ID = ") + id);
  t.db().execute(QStringLiteral("delete * from Movimenti where Fattura_ID = ") + id);
  const ImportOutcome filled = t.import(XmlOf(s));
  ASSERT_EQ(filled.documents.size(), 1u);
  // The file must fill the existing document and not create a second one; the checks that follow
  // still read by the id of the first import.
  EXPECT_TRUE(filled.documents[0].existed);
  EXPECT_EQ(filled.documents[0].rowsWritten, 2);
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotImponibile from fattura where Id = ") + id).toDouble(), 150);
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select TotFattura from fattura where Id = ") + id).toDouble(), 183);
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = ") + id).toDouble(),
                   183);
  EXPECT_TRUE(ImportReport(filled).contains(QStringLiteral("2 righe aggiunte, totali e scadenze ricalcolati")));
}

// The note and its invoice arrive in the same file, invoice first, so the reference has to be
// resolved against a document registered moments earlier in the same import.
TEST(ReceivedDocuments, ACreditNoteNamesTheInvoiceItCredits) {
  ImportTest t;
  InvoiceFile s;
  s.bodies = {InvoiceBody{}, InvoiceBody{}};
  s.bodies[0].number = QStringLiteral("15");
  s.bodies[1].type = QStringLiteral("TD04");
  s.bodies[1].number = QStringLiteral("NC1");
  // The reference carries the supplier's number and date. The date matches InvoiceBody's default
  // date, which the first body keeps.
  s.bodies[1].linked = QStringLiteral(
      "<DatiFattureCollegate><IdDocumento>15</IdDocumento><Data>2024-03-15</Data></DatiFattureCollegate>");
  ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 2u);
  const QString note = QString::number(out.documents[1].id);
  EXPECT_EQ(t.value(QStringLiteral("select NCFattIDRif from fattura where Id = ") + note).toInt(), out.documents[0].id);
  // NCFattNumRif holds the registration number given by the archive, here 1, and not the
  // supplier's number 15.
  EXPECT_EQ(t.value(QStringLiteral("select NCFattNumRif from fattura where Id = ") + note).toInt(), 1);
  // A reference to an invoice the archive does not hold: 0, with its date.
  InvoiceFile other;
  other.bodies[0].type = QStringLiteral("TD04");
  other.bodies[0].number = QStringLiteral("NC2");
  other.bodies[0].linked = QStringLiteral(
      "<DatiFattureCollegate><IdDocumento>99</IdDocumento><Data>2024-01-10</Data></DatiFattureCollegate>");
  out = t.import(XmlOf(other));
  ASSERT_EQ(out.documents.size(), 1u);
  const QString id = QString::number(out.documents[0].id);
  // An invoice that is not in the archive does not stop the import: the note is registered with
  // reference 0, and the date from the file is kept as the trace of what it credits.
  EXPECT_EQ(t.value(QStringLiteral("select NCFattIDRif from fattura where Id = ") + id).toInt(), 0);
  EXPECT_EQ(t.value(QStringLiteral("select NCFattDataRif from fattura where Id = ") + id).toDate(), QDate(2024, 1, 10));
}

// The credited purchase shows on the note, is kept while the note names it,
// and a note left naming a purchase no longer there is linked again by the
// next import of the file.
TEST(ReceivedDocuments, ACreditedPurchaseIsShownKeptAndLinkedAgain) {
  ImportTest t;
  InvoiceFile s;
  s.bodies = {InvoiceBody{}, InvoiceBody{}};
  s.bodies[0].number = QStringLiteral("101");
  s.bodies[1].type = QStringLiteral("TD04");
  s.bodies[1].number = QStringLiteral("NC1");
  s.bodies[1].linked = QStringLiteral(
      "<DatiFattureCollegate><IdDocumento>101</IdDocumento><Data>2024-03-15</Data></DatiFattureCollegate>");
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 2u);
  const int invoice = out.documents[0].id;
  const QString note = QString::number(out.documents[1].id);
  // NCFattNumRifCarico holds the supplier's own number as text, "101", unlike NCFattNumRif, which
  // holds the registration number.
  EXPECT_EQ(t.value(QStringLiteral("select NCFattNumRifCarico from fattura where Id = ") + note).toString(),
            QStringLiteral("101"));

  // A call that returns normally reaches ADD_FAILURE. The expected exception must name the note by
  // the supplier's number and show its date as day/month/year.
  try {
    purchases::DeletePurchaseInvoice(t.db(), invoice);
    ADD_FAILURE() << "the credited purchase was deleted";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("Impossibile eliminare la fattura: è richiamata dalla nota di credito N° NC1 del 15/03/2024."));
  }
  // A refused deletion must leave the document and its rows in place; the default body has one
  // line, hence one row in Movimenti.
  EXPECT_EQ(t.value(QStringLiteral("select count(*) from fattura where Id = %1").arg(invoice)).toInt(), 1);
  EXPECT_EQ(t.value(QStringLiteral("select count(*) from Movimenti where Fattura_ID = %1").arg(invoice)).toInt(), 1);

  // The purchase gone without a word (as an older program left it): the
  // next import brings it back and the note names it again.
  t.db().execute(QStringLiteral("delete * from Movimenti where Fattura_ID = %1").arg(invoice));
  t.db().execute(QStringLiteral("delete * from FatturaScadenze where Fattura_ID = %1").arg(invoice));
  t.db().execute(QStringLiteral("delete * from fattura where Id = %1").arg(invoice));
  const ImportOutcome again = t.import(XmlOf(s));
  // The purchase is looked up again by supplier number, because the restored row need not have its
  // former id. FattNota = false keeps credit notes out of the search.
  const QVariant back = t.value(QStringLiteral("select Id from fattura where FattNota = false and NumeroCarico = '101'"));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(t.value(QStringLiteral("select NCFattIDRif from fattura where Id = ") + note).toInt(), back.toInt());
  // Checks the whole table and not just this note: no document may refer to an id that fattura
  // does not hold.
  EXPECT_EQ(t.value(QStringLiteral("select count(*) from fattura where NCFattIDRif > 0 and NCFattIDRif not in "
                                   "(select Id from fattura)")).toInt(),
            0);
}

// One combination of file and archive: the payment conditions and number of instalments in the
// file against the mode the archive offers. `matched` tells whether that mode or the default one
// must be chosen.
struct PaymentCase {
  const char* name;
  const char* conditions;
  int payments;
  // 0 stands for a mode without a fixed number of instalments.
  int modeInstalments;  // NumeroScadenze of the archive's MP05 mode
  bool matched;
};

// The method code MP05 alone does not settle the mode. Under TP01 two payments take a mode of two
// instalments, and a mode with no fixed number is refused. Under TP02 a single payment takes a
// mode of one instalment or one with no fixed number. On a refusal the document gets the
// purchases' default mode.
TEST(ReceivedPayments, TheModeFollowsTheMethodAndTheNumberOfInstalments) {
  const PaymentCase cases[] = {
      {"TP01 with two MP05 and a two-instalment mode", "TP01", 2, 2, true},
      {"TP02 takes a mode of one instalment", "TP02", 1, 1, true},
      {"TP02 takes a mode without a fixed number", "TP02", 1, 0, true},
      {"TP01 refuses a mode without a fixed number", "TP01", 1, 0, false},
  };
  for (const PaymentCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTest t;
    // The archive's own modes only: those a fresh archive comes with would
    // match first.
    t.db().execute(QStringLiteral("delete from ModPagamento"));
    t.db().execute(QStringLiteral("insert into ModPagamento (Descrizione, PA_ModalitaPagamento_Codice, NumeroScadenze) "
                                  "values ('Bonifico', 'MP05', %1)")
                       .arg(c.modeInstalments));
    // Reads back the id of the row just inserted, which has to happen before the next insert
    // raises the maximum.
    const int mode = t.value(QStringLiteral("select max(Id) from ModPagamento")).toInt();
    // This mode has no method code, so it can be reached only through the option set below and
    // shows clearly when the import fell back.
    t.db().execute(QStringLiteral("insert into ModPagamento (Descrizione) values ('Rimessa diretta')"));
    const int fallback = t.value(QStringLiteral("select max(Id) from ModPagamento")).toInt();
    t.setOption(QStringLiteral("Carico_ModPagamento_Id"), fallback);
    InvoiceFile s;
    QString details;
    // For i = 0 the detail is due on 2024-04-30 with code RF4, for i = 1 on 2024-05-30 with RF5.
    // Two payments are 60.00 and 61.00, a single one is 121.00, so this block always adds up to
    // 121.
    for (int i = 0; i < c.payments; ++i)
      details += QStringLiteral("<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
                                "<DataScadenzaPagamento>2024-0%1-30</DataScadenzaPagamento>"
                                "<ImportoPagamento>%2</ImportoPagamento><CodicePagamento>RF%1</CodicePagamento>"
                                "</DettaglioPagamento>")
                     .arg(i + 4)
                     .arg(c.payments == 2 ? (i == 0 ? "60.00" : "61.00") : "121.00");
    // The second block brings 1.00 by another method, which makes the sum 122, the total of the
    // default body. It must add an instalment without affecting the mode, which follows the first
    // block.
    s.bodies[0].payments = QStringLiteral("<DatiPagamento><CondizioniPagamento>%1</CondizioniPagamento>%2</DatiPagamento>"
                                          "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento>"
                                          "<DettaglioPagamento><ModalitaPagamento>MP01</ModalitaPagamento>"
                                          "<ImportoPagamento>1.00</ImportoPagamento></DettaglioPagamento>"
                                          "</DatiPagamento>")
                               .arg(QString::fromLatin1(c.conditions), details);
    const ImportOutcome out = t.import(XmlOf(s));
    ASSERT_EQ(out.documents.size(), 1u);
    const QString id = QString::number(out.documents[0].id);
    const int expected = c.matched ? mode : fallback;
    EXPECT_EQ(t.value(QStringLiteral("select ModPagamento_Id from fattura where Id = ") + id).toInt(), expected);
    // Every DatiPagamento, with the file's due dates and amounts (60, 61
    // and 1: the supplier is paid what it billed on each date).
    ASSERT_EQ(t.value(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = ") + id).toInt(),
              c.payments + 1);
    EXPECT_EQ(t.value(QStringLiteral("select DataScadenza from FatturaScadenze where Numero = 1 and Fattura_ID = ") + id)
                  .toDate(),
              QDate(2024, 4, 30));
    EXPECT_DOUBLE_EQ(
        t.value(QStringLiteral("select Importo from FatturaScadenze where Numero = 1 and Fattura_ID = ") + id).toDouble(),
        c.payments == 2 ? 60.0 : 121.0);
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = ") + id).toDouble(),
                     122.0);
    // The instalment carries the same mode as the document, including when that is the default
    // one.
    EXPECT_EQ(t.value(QStringLiteral("select ModPagamento_Id from FatturaScadenze where Numero = 1 and Fattura_ID = ") +
                      id)
                  .toInt(),
              expected);
    // CodicePagamento of the first detail ends up in Dettagli.
    EXPECT_EQ(t.value(QStringLiteral("select Dettagli from FatturaScadenze where Numero = 1 and Fattura_ID = ") + id)
                  .toString(),
              QStringLiteral("RF4"));
  }
}

// Unequal instalments stay as the file gives them; a file without
// DatiPagamento is split by the payment mode.
TEST(ReceivedPayments, TheFilesInstalmentsStandAndOnlyAFileWithoutThemIsSplitByTheMode) {
  // The expected instalments in order of Numero. An invalid QDate means that the case does not
  // check the due date.
  struct Case {
    const char* name;
    QString payments;
    std::vector<std::pair<QDate, double>> expected;
  };
  // Both cases bill the default body's 100 + 22 = 122. The file's own split is 100 and 22; an
  // equal split by the two-instalment mode gives 61 and 61. The amounts alone thus show which of
  // the two was used.
  const Case cases[] = {
      {"two unequal instalments",
       QStringLiteral("<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>"
                      "<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
                      "<DataScadenzaPagamento>2025-04-21</DataScadenzaPagamento><ImportoPagamento>100.00</ImportoPagamento>"
                      "</DettaglioPagamento><DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
                      "<DataScadenzaPagamento>2025-05-21</DataScadenzaPagamento><ImportoPagamento>22.00</ImportoPagamento>"
                      "</DettaglioPagamento></DatiPagamento>"),
       {{QDate(2025, 4, 21), 100.0}, {QDate(2025, 5, 21), 22.0}}},
      {"no DatiPagamento", QString(), {{QDate(), 61.0}, {QDate(), 61.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTest t;
    t.db().execute(QStringLiteral("delete from ModPagamento"));
    // The same mode serves both cases. It has two instalments and the method code MP05, so in the
    // first case it fits the file's payments and still must not replace their amounts.
    t.db().execute(QStringLiteral("insert into ModPagamento (Descrizione, PA_ModalitaPagamento_Codice, NumeroScadenze, "
                                  "GG1Scadenza, GG2Scadenza) values ('Bonifico 30 60', 'MP05', 2, 30, 60)"));
    t.setOption(QStringLiteral("Carico_ModPagamento_Id"), t.value(QStringLiteral("select max(Id) from ModPagamento")));
    InvoiceFile s;
    s.bodies[0].payments = c.payments;
    const ImportOutcome out = t.import(XmlOf(s));
    ASSERT_EQ(out.documents.size(), 1u);
    const QString id = QString::number(out.documents[0].id);
    ASSERT_EQ(t.value(QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = ") + id).toInt(),
              int(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      // Numero starts at 1 while the vector starts at 0. The shared tail of the query keeps amount
      // and date on the same instalment.
      const QString which = QStringLiteral(" from FatturaScadenze where Numero = %1 and Fattura_ID = %2").arg(i + 1).arg(id);
      EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select Importo") + which).toDouble(), c.expected[i].second) << i;
      if (c.expected[i].first.isValid()) {
        EXPECT_EQ(t.value(QStringLiteral("select DataScadenza") + which).toDate(), c.expected[i].first) << i;
      }
    }
  }
}

// The first detail gives a reference date and 30 days: from 15 March, 16 days reach the 31st and
// the other 14 lead to 14 April. The second has neither due date nor terms and falls on 15 March,
// the document's date. Its amount of 0.00 does not drop it; it is still instalment 2.
TEST(ReceivedPayments, WithoutADueDateTheTermsDaysCount) {
  ImportTest t;
  InvoiceFile s;
  s.bodies[0].payments = QStringLiteral(
      "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
      "<ModalitaPagamento>MP05</ModalitaPagamento><DataRiferimentoTerminiPagamento>2024-03-15"
      "</DataRiferimentoTerminiPagamento><GiorniTerminiPagamento>30</GiorniTerminiPagamento>"
      "<ImportoPagamento>122.00</ImportoPagamento></DettaglioPagamento><DettaglioPagamento>"
      "<ModalitaPagamento>MP05</ModalitaPagamento><ImportoPagamento>0.00</ImportoPagamento></DettaglioPagamento>"
      "</DatiPagamento>");
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 1u);
  const QString id = QString::number(out.documents[0].id);
  EXPECT_EQ(t.value(QStringLiteral("select DataScadenza from FatturaScadenze where Numero = 1 and Fattura_ID = ") + id)
                .toDate(),
            QDate(2024, 4, 14));
  EXPECT_EQ(t.value(QStringLiteral("select DataScadenza from FatturaScadenze where Numero = 2 and Fattura_ID = ") + id)
                .toDate(),
            QDate(2024, 3, 15));
}

// Each block has its own archive, so a supplier stored or created in one cannot be matched in
// another.
TEST(ReceivedSupplier, MatchedByTheCodesTheFileHasCreatedOrLeftAlone) {
  {
    // A stored supplier without a VAT number is not matched by a file
    // without one.
    ImportTest t;
    // Both codes are empty strings here. A match on VAT number that did not leave out empty values
    // would take this supplier for the one in the file.
    t.db().execute(QStringLiteral("insert into Fornitor (Fornitore, Iva, CodFiscale) values ('Vuoto', '', '')"));
    InvoiceFile s;
    s.supplierVat.clear();
    s.supplierTaxCode = QStringLiteral("RSSMRA80A01F205X");
    const ImportOutcome out = t.import(XmlOf(s));
    EXPECT_NE(t.value(QStringLiteral("select Fornitore from Fornitor where Id = %1").arg(out.supplierId)).toString(),
              QStringLiteral("Vuoto"));
  }
  {
    // Found by tax code; the rename reaches the year's documents only.
    ImportTest t;
    // The stored VAT number differs from the file's, so the tax code alone can link the two. The
    // import is then expected to replace the VAT number with the file's.
    t.db().execute(QStringLiteral("insert into Fornitor (Fornitore, Iva, CodFiscale) values ('Vecchio nome', "
                                  "'11111111111', 'RSSMRA80A01F205X')"));
    const int id = t.value(QStringLiteral("select max(Id) from Fornitor")).toInt();
    // Two documents under the old name, which differ only in Storico; the import may rename the
    // one where it is false.
    t.db().execute(QStringLiteral("insert into fattura (Fornitore_ID, Fornitore, Carico, Storico) values (%1, "
                                  "'Vecchio nome', true, false)")
                       .arg(id));
    t.db().execute(QStringLiteral("insert into fattura (Fornitore_ID, Fornitore, Carico, Storico) values (%1, "
                                  "'Vecchio nome', true, true)")
                       .arg(id));
    InvoiceFile s;
    s.supplierTaxCode = QStringLiteral("RSSMRA80A01F205X");
    // The apostrophe also checks that the name survives being written to the archive; in the query
    // below it is doubled, as SQL requires.
    s.supplierName = QStringLiteral("Nuovo nome d'Italia");
    const ImportOutcome out = t.import(XmlOf(s));
    EXPECT_EQ(out.supplierId, id);
    EXPECT_EQ(t.value(QStringLiteral("select Iva from Fornitor where Id = %1").arg(id)).toString(),
              QStringLiteral("01234567890"));
    // The two are the renamed document and the one just imported. The document with Storico true
    // keeps the old name.
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from fattura where Fornitore = 'Nuovo nome d''Italia'")).toInt(), 2);
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from fattura where Storico = true and Fornitore = 'Vecchio nome'"))
                  .toInt(),
              1);
  }
  {
    // A foreign supplier gets its municipality with the country.
    ImportTest t;
    InvoiceFile s;
    s.supplierNation = QStringLiteral("FR");
    s.supplierTown = QStringLiteral("Lyon");
    s.supplierProvince = QStringLiteral("EE");
    s.supplierCap = QStringLiteral("69001");
    const ImportOutcome out = t.import(XmlOf(s));
    // The municipality is reached through the supplier's Comune_id, so the test covers both the
    // new row in Comuni and its link.
    const int town = t.value(QStringLiteral("select Comune_id from Fornitor where Id = %1").arg(out.supplierId)).toInt();
    EXPECT_EQ(t.value(QStringLiteral("select Comune from Comuni where Id = %1").arg(town)).toString(), QStringLiteral("Lyon"));
    EXPECT_TRUE(t.value(QStringLiteral("select ImportatoXml from Comuni where Id = %1").arg(town)).toBool());
  }
}

TEST(ReceivedSupplier, TheOptionOffWritesNoMasterData) {
  ImportTest t;
  t.setOption(QStringLiteral("AggiornaAutomaticamenteInformazioniDaXml"), false);
  // Removing the 22 % rate gives the import a reason to add one. The counts are taken after this,
  // so a rate created in spite of the option would show.
  t.db().execute(QStringLiteral("delete * from Iva where Iva = 22"));
  const int suppliers = t.count(QStringLiteral("Fornitor"));
  const int rates = t.count(QStringLiteral("Iva"));
  const ImportOutcome out = t.import(XmlOf(InvoiceFile{}));
  ASSERT_EQ(out.documents.size(), 1u);
  // With no supplier record to point to, the id is 0 and the name from the file is written on the
  // document itself.
  EXPECT_EQ(out.supplierId, 0);
  EXPECT_EQ(t.count(QStringLiteral("Fornitor")), suppliers);
  EXPECT_EQ(t.count(QStringLiteral("Iva")), rates);
  EXPECT_EQ(t.value(QStringLiteral("select Fornitore from fattura where Id = %1").arg(out.documents[0].id)).toString(),
            QStringLiteral("Fornitrice Srl"));
  // Without a supplier the same file is still recognised by its name.
  EXPECT_FALSE(t.import(XmlOf(InvoiceFile{})).wroteSomething());
}

// Runs the same file with the option on and off. The two notes, one for the regime and one for the
// nature, must appear both times; the option decides only whether the codes are also added to
// their tables.
TEST(ReceivedSupplier, ANatureOrRegimeTheCodeTablesLackIsAddedOrReported) {
  for (bool option : {true, false}) {
    SCOPED_TRACE(option);
    ImportTest t;
    t.setOption(QStringLiteral("AggiornaAutomaticamenteInformazioniDaXml"), option);
    InvoiceFile s;
    s.supplierRegime = QStringLiteral("RF99");
    // The nature is placed after AliquotaIVA by replacement, since Line's extra text goes in
    // earlier.
    s.bodies[0].lines = Line(1, QStringLiteral("10.00"), QStringLiteral("0.00"))
                            .replace(QStringLiteral("<AliquotaIVA>0.00</AliquotaIVA>"),
                                     QStringLiteral("<AliquotaIVA>0.00</AliquotaIVA><Natura>N9.9</Natura>"));
    const ImportOutcome out = t.import(XmlOf(s));
    ASSERT_EQ(out.documents.size(), 1u);
    ASSERT_EQ(out.notes.filter(QStringLiteral("tabella dei codici")).size(), 2);
    EXPECT_TRUE(out.notes.join(u' ').contains(QStringLiteral("RF99")));
    EXPECT_TRUE(out.notes.join(u' ').contains(QStringLiteral("N9.9")));
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from PA_RegimeFiscale where Codice = 'RF99'")).toInt(), option ? 1 : 0);
    EXPECT_EQ(t.value(QStringLiteral("select count(*) from PA_Natura where Codice = 'N9.9'")).toInt(), option ? 1 : 0);
    EXPECT_TRUE(ImportReport(out).contains(QStringLiteral("N9.9")));
  }
}

TEST(ReceivedAddressee, TheQuestionComesBeforeAnyWriteAndNoLeavesAllAsItWas) {
  ImportTest t;
  InvoiceFile notOurs;
  // Differs from the firm's number set by the fixture, so the import has to ask before it goes on.
  notOurs.buyerVat = QStringLiteral("55555555555");
  const QString before = t.snapshot();
  t.answer = false;
  const ImportOutcome out = t.import(XmlOf(notOurs));
  EXPECT_EQ(t.questions, 1);
  EXPECT_TRUE(out.declined);
  EXPECT_EQ(t.snapshot(), before);
  // The firm's PEC in capitals matches the file's in small letters: no question.
  t.db().execute(QStringLiteral("update ditta set Pec = 'AMMINISTRAZIONE@PEC.VELMORA.IT'"));
  notOurs.recipientPec = QStringLiteral("amministrazione@pec.velmora.it");
  t.questions = 0;
  // `answer` is still false here. Had the question been asked, the import would have been
  // declined, so the one document confirms the match by PEC as well as the counter does.
  EXPECT_EQ(t.import(XmlOf(notOurs)).documents.size(), 1u);
  EXPECT_EQ(t.questions, 0);
}

// The first body is valid and the fault is in the third line of the second. A file counts as a
// whole, so the first document must not remain either, and the refusal quotes the unreadable
// value.
TEST(ReceivedAllOrNothing, AValueThatIsNoNumberInLineThreeLeavesEveryTableAsItWas) {
  ImportTest t;
  InvoiceFile s;
  s.bodies = {InvoiceBody{}, InvoiceBody{}};
  s.bodies[1].number = QStringLiteral("8");
  s.bodies[1].lines = Line(1, QStringLiteral("10.00"), QStringLiteral("22.00")) +
                      Line(2, QStringLiteral("10.00"), QStringLiteral("22.00")) +
                      Line(3, QStringLiteral("1O.00"), QStringLiteral("22.00"));
  // Rows of another workstation's import in the staging tables stay.
  t.db().execute(QStringLiteral("insert into TempXml_FatturaRighe (NomeComputer, NumeroRiga) values ('ALTRA', 1)"));
  // The other workstation's staging row is part of this snapshot, so equality also proves that it
  // was kept.
  const QString before = t.snapshot();
  const ImportOutcome out = t.import(XmlOf(s));
  EXPECT_TRUE(out.refusal.contains(QStringLiteral("1O.00")));
  EXPECT_TRUE(out.documents.empty());
  EXPECT_EQ(t.snapshot(), before);
  EXPECT_TRUE(ImportReport(out).contains(QStringLiteral("non è stato importato")));
}

// The opposite case to the withholding test, where the option is not set and Finanzia_id stays
// null.
TEST(ReceivedDocuments, TheCashBookRowIsWrittenWhenTheOptionsMirrorDocuments) {
  ImportTest t;
  t.setOption(QStringLiteral("DuplicaFatturazioneInPrimaNota"), true);
  // The row comes with the instalments, here of the purchases' default
  // payment terms.
  t.db().execute(QStringLiteral("insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) values ('30 gg', 1, 30)"));
  // Makes the mode just inserted the default for purchases; the file has no DatiPagamento, so its
  // instalment comes from here.
  t.setOption(QStringLiteral("Carico_ModPagamento_Id"), t.value(QStringLiteral("select max(Id) from ModPagamento")));
  const ImportOutcome out = t.import(XmlOf(InvoiceFile{}));
  ASSERT_EQ(out.documents.size(), 1u);
  const QString id = QString::number(out.documents[0].id);
  // The document points to its cash-book row through Finanzia_id, and the row is then read by that
  // id.
  const QVariant row = t.value(QStringLiteral("select Finanzia_id from fattura where Id = ") + id);
  ASSERT_FALSE(row.isNull());
  EXPECT_EQ(t.value(QStringLiteral("select Tipo from finanzia where Id = %1").arg(row.toInt())).toString(),
            QStringLiteral("3"));
  // The amount is the document total with VAT, 100 + 22.
  EXPECT_DOUBLE_EQ(t.value(QStringLiteral("select Entrata from finanzia where Id = %1").arg(row.toInt())).toDouble(), 122);
}

// Each structurally invalid sample lacks one required block, and
// malformed.xml is not well formed: each is refused naming what is wrong,
// with nothing written and no supplier created.
TEST(ReceivedInvalid, EveryInvalidSampleIsRefusedWithNothingWritten) {
  const QString folder = testsupport::sharedDataPath(QStringLiteral("fatturapa/invalid"));
  if (folder.isEmpty()) GTEST_SKIP() << testsupport::sharedDataMissing(QStringLiteral("fatturapa/invalid")).toStdString();
  QDir dir(folder);
  const QStringList names = dir.entryList({QStringLiteral("missing_*.xml"), QStringLiteral("malformed.xml")}, QDir::Files);
  // A folder without matching files fails here; otherwise the loop would run zero times and the
  // test would pass without checking a file.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& f : names) {
    SCOPED_TRACE(f.toStdString());
    ImportTest t;
    const QString before = t.snapshot();
    const ImportOutcome out = t.importFile(dir.filePath(f));
    ASSERT_FALSE(out.refusal.isEmpty());
    if (f.startsWith(u"missing_")) {
      // The file name tells which block is missing: mid(8) drops "missing_", chopped(4) drops
      // ".xml", and underscores become slashes. A file named missing_A_B.xml must be refused with
      // a message containing "A/B".
      const QString block = f.mid(8).chopped(4).replace(u'_', u'/');
      EXPECT_TRUE(out.refusal.contains(block)) << out.refusal.toStdString();
    } else {
      EXPECT_TRUE(out.refusal.contains(QStringLiteral("ben formato"))) << out.refusal.toStdString();
    }
    EXPECT_EQ(t.snapshot(), before);
    // A fresh archive has no supplier, so a count of 0 means the refused file created none.
    EXPECT_EQ(t.count(QStringLiteral("Fornitor")), 0);
  }
}

// The same refusals on files of our own: a block the import reads missing,
// or a bare "&"; a second such file never merges into a first.
TEST(ReceivedInvalid, AFileWithoutABlockTheImportReadsIsRefused) {
  // Cuts from the first opening tag to the end of the closing tag found after it. Both tags must
  // be in the XML, since the positions are used without a check. The bytes come in by value, so
  // the caller's copy stays whole.
  const auto without = [](QByteArray xml, const char* open, const char* close) {
    const qsizetype from = xml.indexOf(open);
    const qsizetype to = xml.indexOf(close, from) + qsizetype(qstrlen(close));
    return xml.remove(from, to - from);
  };
  InvoiceFile plain;
  InvoiceFile noNumber;
  // Leaves an empty Numero element in the file, which must be refused just like a missing one. The
  // empty date below works the same way.
  noNumber.bodies[0].number.clear();
  InvoiceFile noDate;
  noDate.bodies[0].date.clear();
  InvoiceFile noLines;
  noLines.bodies[0].withGoods = false;
  InvoiceFile ampersand;
  // XmlOf does not escape its values, so the "&" reaches the file bare and the XML is not well
  // formed.
  ampersand.supplierName = QStringLiteral("Rossi & Figli Srl");
  const struct {
    const char* name;
    QByteArray xml;
    const char* named;
  } cases[] = {
      {"no header", without(XmlOf(plain), "<FatturaElettronicaHeader>", "</FatturaElettronicaHeader>"),
       "FatturaElettronicaHeader"},
      {"no supplier", without(XmlOf(plain), "<CedentePrestatore>", "</CedentePrestatore>"), "CedentePrestatore"},
      {"no transmission data", without(XmlOf(plain), "<DatiTrasmissione>", "</DatiTrasmissione>"), "DatiTrasmissione"},
      {"no document type", without(XmlOf(plain), "<TipoDocumento>", "</TipoDocumento>"), "TipoDocumento"},
      {"empty number", XmlOf(noNumber), "DatiGeneraliDocumento/Numero"},
      {"empty date", XmlOf(noDate), "DatiGeneraliDocumento/Data"},
      {"no lines", XmlOf(noLines), "DatiBeniServizi"},
      {"a bare ampersand", XmlOf(ampersand), "ben formato"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTest t;
    const QString before = t.snapshot();
    // The second pass meets the same archive, so a partial document left by the first would be
    // found now and change the outcome.
    for (int time = 0; time < 2; ++time) {
      const ImportOutcome out = t.import(c.xml);
      EXPECT_TRUE(out.refusal.contains(QString::fromLatin1(c.named))) << out.refusal.toStdString();
      EXPECT_TRUE(ImportReport(out).contains(QStringLiteral("Il file non è stato importato")));
    }
    EXPECT_EQ(t.snapshot(), before);
    EXPECT_EQ(t.count(QStringLiteral("Fornitor")), 0);
  }
}

// Every way out of an import leaves no staging row of this workstation:
// a complete import, a reimport that finds every line there, a refused file;
// another workstation's rows stay.
TEST(ReceivedStaging, EveryExitEmptiesThisWorkstationsStagingRows) {
  ImportTest t;
  // POSTAZIONE1 is the fixture's own computer name. Its row plays the part of a leftover from an
  // earlier import, which the first import below must clear along with its own rows.
  for (const char* computer : {"POSTAZIONE1", "POSTAZIONE2"})
    t.db().execute(QStringLiteral("insert into TempXml_FatturaRighe (NomeComputer, NumeroRiga) values ('%1', 1)")
                       .arg(QString::fromLatin1(computer)));
  InvoiceFile s;
  s.bodies[0].lines = Line(1, QStringLiteral("10.00"), QStringLiteral("22.00")) +
                      Line(2, QStringLiteral("20.00"), QStringLiteral("22.00"));
  // Adds up this workstation's rows in the four staging tables, using the condition that count
  // accepts after the table name. TempXml_Ddt is included here although snapshot does not cover
  // it.
  const auto staged = [&] {
    int rows = 0;
    for (const char* table : {"TempXml_Ddt", "TempXml_FatturaRighe", "TempXml_Pagamenti", "TempXml_NotaCredito"})
      rows += t.count(QStringLiteral("%1 where NomeComputer = 'POSTAZIONE1'").arg(QString::fromLatin1(table)));
    return rows;
  };
  ASSERT_EQ(t.import(XmlOf(s)).documents.size(), 1u);
  EXPECT_EQ(staged(), 0);
  const ImportOutcome again = t.import(XmlOf(s));
  EXPECT_FALSE(again.wroteSomething());
  EXPECT_EQ(staged(), 0) << "all lines already there";
  // Clearing the number turns the file just accepted into one that is refused, so the third way
  // out runs on the same archive.
  s.bodies[0].number.clear();
  EXPECT_FALSE(t.import(XmlOf(s)).refusal.isEmpty());
  EXPECT_EQ(staged(), 0);
  EXPECT_EQ(t.count(QStringLiteral("TempXml_FatturaRighe where NomeComputer = 'POSTAZIONE2'")), 1);
}

// A body whose summaries give another taxable amount than its lines is
// imported, and the closing message names the difference.
TEST(ReceivedDocuments, TheClosingMessageNamesASummaryThatDisagreesWithTheLines) {
  ImportTest t;
  InvoiceFile s;
  // The summary is appended to the default line of 100.00, so the file says 102.00 where its lines
  // add up to 100.00, and the message must state both and the difference of 2,00.
  s.bodies[0].lines += QStringLiteral("<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>102.00"
                                      "</ImponibileImporto><Imposta>22.44</Imposta></DatiRiepilogo>");
  const ImportOutcome out = t.import(XmlOf(s));
  ASSERT_EQ(out.documents.size(), 1u);
  EXPECT_TRUE(ImportReport(out).contains(QStringLiteral(
      "nel documento 1 del file il riepilogo IVA dà un imponibile di 102,00, le righe sommano 100,00 (differenza 2,00)")))
      << ImportReport(out).toStdString();
  InvoiceFile agreeing;
  agreeing.bodies[0].lines += QStringLiteral("<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>100.00"
                                             "</ImponibileImporto><Imposta>22.00</Imposta></DatiRiepilogo>");
  // The same archive is used again, so the agreeing file needs another number to be imported as a
  // new document and not recognised as the first.
  agreeing.bodies[0].number = QStringLiteral("8");
  EXPECT_FALSE(ImportReport(t.import(XmlOf(agreeing))).contains(QStringLiteral("riepilogo IVA")));

  const QStringList files = sampleFiles();
  // The skip comes after the checks on the test's own files, so those still run where the shared
  // samples are not installed.
  if (files.isEmpty())
    GTEST_SKIP() << testsupport::sharedDataMissing(QStringLiteral("fatturapa/samples-1.2.3")).toStdString();
  // A new archive, so that the sample cannot meet the documents imported above.
  ImportTest official;
  const ImportOutcome fpr03 =
      official.importFile(files.filter(QStringLiteral("samples-1.2.3/IT01234567890_FPR03")).value(0));
  EXPECT_TRUE(ImportReport(fpr03).contains(QStringLiteral("imponibile di 27,00, le righe sommano 25,00")))
      << ImportReport(fpr03).toStdString();
}

}  // namespace
