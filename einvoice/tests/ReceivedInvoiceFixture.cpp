/*
 * Builds FatturaPA XML from plain structs and runs the importer on it against a temporary archive.
 * XmlOf turns an InvoiceFile into bytes, import writes them to the temporary directory, and
 * importFile passes the path to ImportReceivedFile with a context made from the fixture's public
 * fields, so a test changes those fields before it imports. Afterwards the test reads single
 * values and counts, or compares two snapshot texts. Values enter the XML unescaped, which lets a
 * test produce a file that is not well formed.
 */
#include "einvoice/tests/ReceivedInvoiceFixture.h"

#include "platform/archive/Archive.h"

namespace receivedtest {

// One price serves as unit price and line total because the quantity is fixed at 1.00. The number
// is filled in first; the three-string arg then replaces %2, %3 and %4 in one pass, so a percent
// sign inside `extra` is not taken for a placeholder.
QString Line(int number, const QString& price, const QString& rate, const QString& extra) {
  return QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Riga %1</Descrizione>"
                        "<Quantita>1.00</Quantita><PrezzoUnitario>%2</PrezzoUnitario>%4<PrezzoTotale>%2</PrezzoTotale>"
                        "<AliquotaIVA>%3</AliquotaIVA></DettaglioLinee>")
      .arg(number)
      .arg(price, rate, extra);
}

QByteArray XmlOf(const InvoiceFile& s) {
  QString x = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
      "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567890"
      "</IdCodice></IdTrasmittente><ProgressivoInvio>1</ProgressivoInvio><FormatoTrasmissione>FPR12"
      "</FormatoTrasmissione><CodiceDestinatario>%1</CodiceDestinatario>%2</DatiTrasmissione>")
                  .arg(s.recipientCode,
                       s.recipientPec.isEmpty() ? QString()
                                                : QStringLiteral("<PECDestinatario>%1</PECDestinatario>").arg(s.recipientPec));
  x += QStringLiteral("<CedentePrestatore><DatiAnagrafici>");
  // An empty VAT number or tax code drops its whole element, while an empty Numero or Data in a
  // body stays as an empty element.
  if (!s.supplierVat.isEmpty())
    x += QStringLiteral("<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>%1</IdCodice></IdFiscaleIVA>").arg(s.supplierVat);
  if (!s.supplierTaxCode.isEmpty()) x += QStringLiteral("<CodiceFiscale>%1</CodiceFiscale>").arg(s.supplierTaxCode);
  // Arguments follow the placeholder numbers, not their position in the text: the regime is passed
  // last because it is %6, though it stands second.
  x += QStringLiteral("<Anagrafica><Denominazione>%1</Denominazione></Anagrafica><RegimeFiscale>%6</RegimeFiscale>"
                      "</DatiAnagrafici><Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>%2</CAP><Comune>%3</Comune>"
                      "<Provincia>%4</Provincia><Nazione>%5</Nazione></Sede></CedentePrestatore>")
           .arg(s.supplierName, s.supplierCap, s.supplierTown, s.supplierProvince, s.supplierNation, s.supplierRegime);
  x += QStringLiteral("<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>%1"
                      "</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Trasporti Velmora</Denominazione>"
                      "</Anagrafica></DatiAnagrafici><Sede><Indirizzo>Via Torino 3</Indirizzo><CAP>00145</CAP>"
                      "<Comune>Roma</Comune><Provincia>RM</Provincia><Nazione>IT</Nazione></Sede>"
                      "</CessionarioCommittente></FatturaElettronicaHeader>")
           .arg(s.buyerVat);
  for (const InvoiceBody& b : s.bodies) {
    x += QStringLiteral("<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>%1</TipoDocumento>"
                        "<Divisa>%6</Divisa><Data>%2</Data><Numero>%3</Numero>%4</DatiGeneraliDocumento>%5"
                        "</DatiGenerali>")
             .arg(b.type, b.date, b.number, b.generalExtra, b.linked, b.currency);
    // Without goods the body loses its `lines` text too, including a DatiRiepilogo a test appended
    // there.
    if (b.withGoods) x += QStringLiteral("<DatiBeniServizi>") + b.lines + QStringLiteral("</DatiBeniServizi>");
    x += b.payments + QStringLiteral("</FatturaElettronicaBody>");
  }
  x += QStringLiteral("</p:FatturaElettronica>");
  return x.toUtf8();
}

ImportTest::ImportTest() {
  db().execute(QStringLiteral("update ditta set PIva = '09876543210', CodFisc = '09876543210'"));
  setOption(QStringLiteral("AggiornaAutomaticamenteInformazioniDaXml"), true);
}

einvoice::ImportOutcome ImportTest::import(const QByteArray& bytes, const QString& name) {
  return importFile(files.write(name, bytes));
}

einvoice::ImportOutcome ImportTest::importFile(const QString& path) {
  einvoice::ImportContext context;
  context.computerName = computer;
  // `answer` is read when the import asks, not when the context is built.
  context.importNotAddressed = [this] {
    ++questions;
    return answer;
  };
  context.today = today;
  return einvoice::ImportReceivedFile(db(), path, context);
}

QVariant ImportTest::value(const QString& sql) { return testsupport::StoredValue(db(), sql); }

// The text is pasted after "from", so a caller may add a condition, as in "Movimenti where
// Fattura_ID = 5".
int ImportTest::count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toInt(); }

// A column name cannot be a bound parameter, so it goes into the SQL text and only the value is
// bound.
void ImportTest::setOption(const QString& field, const QVariant& v) {
  archive::Command cmd(db());
  cmd.setCommandText(QStringLiteral("update opzioni set %1 = ?").arg(field));
  cmd.addParameter(v);
  cmd.execute();
}

QString ImportTest::snapshot() {
  QString text;
  // A further table the import comes to write must be added here, or the comparisons will not
  // notice changes in it.
  for (const char* table : {"fattura", "Movimenti", "NotaCreditoCaricoRighe", "FatturaScadenze", "finanzia", "Fornitor",
                            "Comuni", "Iva", "PA_Natura", "TempXml_FatturaRighe", "TempXml_Pagamenti",
                            "TempXml_NotaCredito"}) {
    archive::Query q(&db());
    q.setSql(QStringLiteral("select * from %1").arg(QLatin1String(table)));
    q.open();
    text += QLatin1String(table) + QStringLiteral(":%1\n").arg(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
      for (int i = 0; i < q.fieldCount(); ++i) text += q.field(i).asString() + u'|';
      text += u'\n';
    }
  }
  return text;
}

}  // namespace receivedtest
