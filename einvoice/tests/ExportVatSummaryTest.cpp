// The VAT summary of an exported invoice and credit note against the
// document's stored totals and its print: rows ending in half a cent at 22 %
// and 10 % and an exempt row with its nature; each rate rounded once, the
// totals the sums of the rates.
#include "core/Commercial.h"
#include "core/PrintHandoff.h"
#include "core/ReportCatalogue.h"
#include "einvoice/DocumentExport.h"
#include "einvoice/tests/ExportFixture.h"
#include "reportprinter/tests/StampaFixture.h"
#include "sales/DocumentTotals.h"

#include <QDir>

using namespace einvoicetest;
using namespace Qt::StringLiterals;

namespace {

class ExportVatSummary : public ExportTest {
 protected:
  // The document's totals stored as its editor stores them, from its rows.
  void storeTotals(int id, bool creditNote) {
    const sales::DocumentTotals t = sales::ComputeDocumentTotals(
        sales::ReadDocumentRows(archive_->connection(), creditNote ? u"NotaCreditoRighe"_s : u"fattdett"_s,
                                creditNote ? u"NotaCredito_ID"_s : u"NumFatt"_s, id));
    exec(QStringLiteral("UPDATE fattura SET TotImponibile = %1, TotImposta = %2, TotFattura = %3 WHERE Id = %4")
             .arg(t.taxable, 0, 'f', 2)
             .arg(t.vat, 0, 'f', 2)
             .arg(t.total, 0, 'f', 2)
             .arg(id));
    instalment(id, QStringLiteral("04/02/2025"), t.total);
  }
  // The document printed to PDF by the report printer (kind 8 the invoice,
  // 4 the credit note), its text.
  QString print(int kind, int id) {
    stampatest::useBuiltTemplates(archive_->path(), programs.path());
    core::ReportInputs in;
    in.ComputerName = u"PC1"_s;
    in.opzioni.TipoEsportazione = 3;
    in.opzioni.StampanteDefault = true;
    (kind == 4 ? in.TableNotaCredito : in.Table3) = core::CurrentRow::at(id);
    return stampatest::printToPdf(archive_->connection(), programs.path(), kind, in,
                                  QDir(core::ExportFolder()).filePath(u"documento.pdf"_s));
  }

  testsupport::TempUserData user;
  testsupport::TempDir programs;
};

// "10.13" as the print shows it.
QString printed(const QString& amount) { return QString(amount).replace(u'.', u','); }

TEST_F(ExportVatSummary, AddsUpToTheStoredTotalsAndEqualsThePrintedVatLines) {
  // The coherence check of the export compares the stored totals with the rows.
  exec(QStringLiteral("UPDATE opzioni SET VerificaCoerenza_FattureElett_PrimaEsportazione = true"));
  for (const bool creditNote : {false, true}) {
    SCOPED_TRACE(creditNote ? "nota di credito" : "fattura");
    prompts.clear();
    const int id = document(customer(QStringLiteral("Cliente, Iva, Codice) VALUES ('Rossi S.r.l.', '09876543210', "
                                                    "'M5UXCR1'")),
                            creditNote);
    row(id, creditNote, 1, 1, 10.125, 0, 22, kIva22);
    row(id, creditNote, 2, 1, 20.125, 0, 10, kIva10);
    row(id, creditNote, 3, 1, 5.125, 0, 0, kN31, QStringLiteral("Trasporto per l'esportazione"));
    storeTotals(id, creditNote);

    const QString path = folder.path() + (creditNote ? u"/nota.xml"_s : u"/fattura.xml"_s);
    if (creditNote) {
      prompts.answerFile(path);
      EXPECT_TRUE(einvoice::ExportCreditNote(*form_DB->Connessione, id));
    } else {
      exportInvoice(id, path);
    }
    EXPECT_EQ(prompts.unexpected(), 0) << prompts.lastText().toStdString();
    EXPECT_EQ(prompts.lastText(), creditNote ? u"Nota di credito esportata con successo !"_s
                                             : u"Fattura esportata con successo !"_s);
    ExportTest::Xml x;
    read(path, x);
    ASSERT_TRUE(x.ok);

    struct Line {
      const char* rate;
      int vatId;
      const char* taxable;
      const char* tax;
    };
    const Line expected[] = {{"0.00", kN31, "5.13", "0.00"}, {"10.00", kIva10, "20.13", "2.01"},
                             {"22.00", kIva22, "10.13", "2.23"}};
    const pugi::xpath_node_set summaries = x.doc.select_nodes("//DatiRiepilogo");
    ASSERT_EQ(summaries.size(), std::size(expected));
    const QString text = print(creditNote ? 4 : 8, id);
    ASSERT_FALSE(text.isEmpty());
    core::DecimalSum taxable, tax;
    for (size_t i = 0; i < summaries.size(); ++i) {
      const pugi::xml_node s = summaries[i].node();
      const Line& e = expected[i];
      SCOPED_TRACE(e.rate);
      const QString sTaxable = QString::fromUtf8(s.child("ImponibileImporto").text().as_string());
      const QString sTax = QString::fromUtf8(s.child("Imposta").text().as_string());
      EXPECT_EQ(QString::fromUtf8(s.child("AliquotaIVA").text().as_string()), QString::fromLatin1(e.rate));
      EXPECT_EQ(sTaxable, QString::fromLatin1(e.taxable));
      EXPECT_EQ(sTax, QString::fromLatin1(e.tax));
      taxable.add(sTaxable.toDouble());
      tax.add(sTax.toDouble());
      // The print's VAT line of the rate shows the same two figures.
      const QString description = stored(QStringLiteral("select Descrizione from Iva where Id = %1").arg(e.vatId)).toString();
      EXPECT_TRUE(stampatest::hasLine(text, {description, printed(sTaxable), printed(sTax)})) << text.toStdString();
    }
    EXPECT_EQ(QString::fromUtf8(summaries[0].node().child("Natura").text().as_string()), u"N3.1"_s);
    const QString where = QStringLiteral(" from fattura where Id = %1").arg(id);
    EXPECT_DOUBLE_EQ(core::RoundTo2Decimals(taxable.value()), stored(u"select TotImponibile"_s + where).toDouble());
    EXPECT_DOUBLE_EQ(core::RoundTo2Decimals(tax.value()), stored(u"select TotImposta"_s + where).toDouble());
    EXPECT_EQ(x.text("//DatiGeneraliDocumento/ImportoTotaleDocumento"), u"39.63"_s);
    EXPECT_TRUE(stampatest::hasLine(text, {u"Totale imponibile"_s, u"€ 35,39"_s})) << text.toStdString();
    EXPECT_TRUE(stampatest::hasLine(text, {u"Totale IVA"_s, u"€ 4,24"_s})) << text.toStdString();
  }
}

}  // namespace
