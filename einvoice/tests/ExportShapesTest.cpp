// Invoices and credit notes of every shape exported as a user does it
// ("Esporta xml" on the invoice editor; the credit-note export on the note's
// Id), each written file checked against the FatturaPA 1.2.3 schema and read
// back for its key values.
#include "einvoice/DocumentExport.h"
#include "einvoice/tests/ExportFixture.h"

#include <QFileInfo>

using namespace einvoicetest;

namespace {

// One kind of document as the test table holds it: setUp stores the rows and gives the Id, run()
// exports that Id, and check reads the file that comes out. The name does double duty as the trace
// text and as the file name, so it must be unique in the table and usable as a file name.
struct Shape {
  const char* name;
  std::function<int()> setUp;  // the document's Id
  // Gets the file already parsed. Schema, message and progressive are checked for each shape in
  // run(), so only the values particular to the shape belong here.
  std::function<void(const ExportTest::Xml&)> check;
  // Picks the export call and the expected message; the setUp must pass the same choice to
  // document(), row() and totals(). Being last with a default, it is written only by the credit
  // notes.
  bool creditNote = false;
};

class ExportShapes : public ExportTest {
 protected:
  // Takes one shape from stored rows to checked file. It returns void because the ASSERT macros
  // leave the function with a bare return: a shape without a readable file ends here, and the loop
  // in the test still goes on to the next one.
  void run(const Shape& shape) {
    SCOPED_TRACE(shape.name);
    const int id = shape.setUp();
    const QString path = folder.file(QString::fromLatin1(shape.name) + QStringLiteral(".xml"));
    // Cleared after setUp and before the export, so that the last text and caption read below can
    // only come from this export and not from the shape before it.
    prompts.clear();
    if (shape.creditNote) {
      // The answer is queued before the call, since the export asks for the file name while it
      // runs and there is no chance to answer afterwards.
      prompts.answerFile(path);
      EXPECT_TRUE(einvoice::ExportCreditNote(*form_DB->Connessione, id));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Nota di credito esportata con successo !"));
    } else {
      exportInvoice(id, path);
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Fattura esportata con successo !"));
    }
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
    // Nothing below makes sense without a file. The last message is printed with the failure
    // because it is the export's own account of why it stopped.
    ASSERT_TRUE(QFile::exists(path)) << prompts.lastText().toStdString();
    EXPECT_TRUE(exported(id));
    EXPECT_EQ(schemaErrors(path), QString());
    Xml xml;
    read(path, xml);
    ASSERT_TRUE(xml.ok);
    // The same 7 is expected for each shape, although they all run in one archive. A set-up that
    // moves the progressive on would fail here and not in its own check.
    EXPECT_EQ(xml.text("//FatturaElettronicaHeader/DatiTrasmissione/ProgressivoInvio"), QStringLiteral("7"));
    shape.check(xml);
  }
};

// The phrase has 39 characters, so twelve of them make 468, cut to 450: pieces of 200, 200 and 50.
// The cuts at 200 and 400 fall inside words and the text ends on "trasporto", so no piece begins
// or ends with a space that trimming or XML reading could change.
const QString kLongReason = QStringLiteral("Servizio di trasporto e distribuzione; ").repeated(12).left(450);

TEST_F(ExportShapes, EveryShapeGivesAFileTheSchemaAccepts) {
  if (!haveSchema()) GTEST_SKIP() << schemaMissing().toStdString();
  // Holds the attachments' sources apart from the exported files. The archive stores only their
  // paths, so the directory has to live until the last shape has run.
  testsupport::TempDir files;
  const QString attachmentA = files.write(QStringLiteral("ddt.pdf"), QByteArray("%PDF-1.4 documento di trasporto"));
  // The length 9 is four bytes, a space and "foto". The space also ends the escape \xe0: without
  // it the f, a hex digit, would be read as part of it. The bytes are not valid UTF-8, so a detour
  // through text would spoil them and show in the Base64 check.
  const QString attachmentB = files.write(QStringLiteral("foto.jpg"), QByteArray("\xff\xd8\xff\xe0 foto", 9));

  // The set-ups run one at a time inside run(), not while the table is built, and they share one
  // archive. What one of them changes therefore stays for those after it, which makes the order
  // matter. The captures by reference hold because the table is used up before the test returns.
  const Shape shapes[] = {
      {"privato",
       [&] {
         // The text starts inside the column list and stops before the closing bracket, because
         // customer() puts the rest of the INSERT around it. A bracket added at the end would
         // break the statement. The recipient code is in lower case on purpose: the file must
         // carry M5UXCR1.
         const int c = customer(QStringLiteral("Cliente, Iva, Codice, CodFiscale) VALUES ('Società Rossi "
                                                 "S.r.l.', '09876543210', 'm5uxcr1', '09876543210'"));
         exec(QStringLiteral("INSERT INTO Personale (Personale, Iva, IdPaese, NumeroLicenzaGuida) VALUES "
                               "('Autotrasporti Bianchi', '11223344556', 'IT', 'FO1234567')"));
         // Read straight after its own INSERT: the next one, into FatturaPorto, replaces the last
         // identity, and the document would then name the wrong carrier.
         const int carrier = int(archive_->connection().lastIdentity());
         exec(QStringLiteral("INSERT INTO FatturaPorto (Descrizione, Codice) VALUES ('Franco partenza', 'EXW')"));
         const int freight = int(archive_->connection().lastIdentity());
         // An open fragment like the customer's. The chained arg() calls scan the text again each
         // time, so the reason, put in first, must not contain a percent sign followed by a digit.
         const int id = document(c, false,
                                   QStringLiteral("Causale, DatiAnagraficiVettore, Personale_ID, Colli, Porto_ID, "
                                                  "DataTrasporto) VALUES ('%1', true, %2, 12, %3, #03/03/2025 08:30:00#")
                                       .arg(kLongReason)
                                       .arg(carrier)
                                       .arg(freight));
         // After the row number come quantity, unit price, discount in percent, VAT rate and VAT
         // record. Rows 1 and 2 share the 22 % record so that they meet in one summary; rows 5 and
         // 6 share rate 0 but not the nature, so they must stay apart.
         row(id, false, 1, 1, 100.10, 0, 22, kIva22);
         row(id, false, 2, 1, 0.05, 0, 22, kIva22);
         row(id, false, 3, 3, 10, 15, 10, kIva10, QStringLiteral("Consegna al piano"));
         row(id, false, 4, 2, 12.5, 0, 4, kIva4);
         row(id, false, 5, 1, 40, 0, 0, kN31, QStringLiteral("Trasporto per l'esportazione"));
         row(id, false, 6, 1, 7.5, 0, 0, kN4, QStringLiteral("Servizio esente"));
         totals(id, false);
         // The amount is given by hand and not derived from the rows; the file must repeat it as
         // stored.
         instalment(id, QStringLiteral("04/02/2025"), 201.87);
         // The insertion order is the order the checks expect: Allegati[1] is the PDF and
         // Allegati[2] the picture. The three texts go into one arg() call, which replaces them in
         // a single pass, so a percent sign in the temporary path cannot be taken for a
         // placeholder.
         for (const QString& path : {attachmentA, attachmentB})
           exec(QStringLiteral("INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, FormatoAttachment, "
                                 "PercorsoCompleto) VALUES (%1, '%2', '%3', '%4')")
                      .arg(id)
                      .arg(QFileInfo(path).fileName(), QFileInfo(path).suffix().toUpper(), path));
         return id;
       },
       [&](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//DatiTrasmissione/CodiceDestinatario"), QStringLiteral("M5UXCR1"));
         EXPECT_EQ(x.count("//PECDestinatario"), 0);
         EXPECT_EQ(x.text("//CedentePrestatore//Denominazione"), QStringLiteral("Società Trasporti Velmora S.r.l."));
         EXPECT_EQ(x.text("//CedentePrestatore/Sede/Comune"), QStringLiteral("Forlì"));
         EXPECT_EQ(x.text("//CedentePrestatore/Sede/Provincia"), QStringLiteral("FC"));
         EXPECT_EQ(x.text("//CessionarioCommittente//Denominazione"), QStringLiteral("Società Rossi S.r.l."));
         EXPECT_EQ(x.text("//CessionarioCommittente/Sede/Comune"), QStringLiteral("Forlì"));
         EXPECT_EQ(x.text("//DatiGeneraliDocumento/TipoDocumento"), QStringLiteral("TD01"));
         EXPECT_EQ(x.text("//DatiGeneraliDocumento/Numero"), QStringLiteral("7"));
         EXPECT_EQ(x.count("//DatiGeneraliDocumento/Causale"), 3);
         // The last piece is what follows the first 400 characters, so this also shows that no
         // character is lost or repeated at the two cuts.
         EXPECT_EQ(x.text("//DatiGeneraliDocumento/Causale[3]"), kLongReason.mid(400));
         EXPECT_EQ(x.text("//DatiTrasporto/NumeroColli"), QStringLiteral("12"));
         EXPECT_EQ(x.text("//DatiTrasporto/TipoResa"), QStringLiteral("EXW"));
         EXPECT_EQ(x.text("//DatiTrasporto/DataInizioTrasporto"), QStringLiteral("2025-03-03"));
         EXPECT_EQ(x.text("//DatiAnagraficiVettore/Anagrafica/Denominazione"), QStringLiteral("Autotrasporti Bianchi"));
         EXPECT_EQ(x.text("//DettaglioLinee[NumeroLinea='3']/ScontoMaggiorazione/Percentuale"), QStringLiteral("15.00"));
         // The discount is per unit: 15 % of 10 is 1.50, and the row total is 3 x (10 - 1.50) =
         // 25.50.
         EXPECT_EQ(x.text("//DettaglioLinee[NumeroLinea='3']/ScontoMaggiorazione/Importo"), QStringLiteral("1.50"));
         EXPECT_EQ(x.text("//DettaglioLinee[NumeroLinea='3']/PrezzoTotale"), QStringLiteral("25.50"));
         EXPECT_EQ(x.text("//DettaglioLinee[NumeroLinea='5']/Natura"), QStringLiteral("N3.1"));
         EXPECT_EQ(x.count("//DettaglioLinee[NumeroLinea='1']/Natura"), 0);
         // Six rows give five summaries: 0 with N3.1, 0 with N4, then 4, 10 and 22. They are
         // sorted by rate and then by nature, which the two checks by position below rely on.
         EXPECT_EQ(x.count("//DatiRiepilogo"), 5);
         EXPECT_EQ(x.text("//DatiRiepilogo[1]/Natura"), QStringLiteral("N3.1"));
         EXPECT_EQ(x.text("//DatiRiepilogo[2]/Natura"), QStringLiteral("N4"));
         // 100.10 + 0.05 = 100.15, and 22 % of it is 22.033, written as 22.03.
         EXPECT_EQ(x.text("//DatiRiepilogo[AliquotaIVA='22.00']/ImponibileImporto"), QStringLiteral("100.15"));
         EXPECT_EQ(x.text("//DatiRiepilogo[AliquotaIVA='22.00']/Imposta"), QStringLiteral("22.03"));
         EXPECT_EQ(x.text("//DatiRiepilogo[AliquotaIVA='10.00']/Imposta"), QStringLiteral("2.55"));
         EXPECT_EQ(x.text("//DatiRiepilogo[AliquotaIVA='4.00']/Imposta"), QStringLiteral("1.00"));
         EXPECT_EQ(x.text("//DatiPagamento/CondizioniPagamento"), QStringLiteral("TP01"));
         EXPECT_EQ(x.text("//DettaglioPagamento/ModalitaPagamento"), QStringLiteral("MP05"));
         EXPECT_EQ(x.text("//DettaglioPagamento/ImportoPagamento"), QStringLiteral("201.87"));
         EXPECT_EQ(x.text("//DettaglioPagamento/IBAN"), QStringLiteral("IT60X0542811101000000123456"));
         EXPECT_EQ(x.count("//Allegati"), 2);
         EXPECT_EQ(x.text("//Allegati[1]/NomeAttachment"), QStringLiteral("ddt.pdf"));
         EXPECT_EQ(x.text("//Allegati[1]/Attachment"),
                   QString::fromLatin1(QByteArray("%PDF-1.4 documento di trasporto").toBase64()));
         EXPECT_EQ(x.text("//Allegati[2]/Attachment"),
                   QString::fromLatin1(QByteArray("\xff\xd8\xff\xe0 foto", 9).toBase64()));
       }},
      {"consumatore",
       [&] {
         // A private person: names in place of Cliente, and neither VAT number nor recipient code.
         // The file must then use Nome and Cognome, leave IdFiscaleIVA out and give the tax code
         // in upper case.
         const int c = customer(QStringLiteral("Nome, Cognome, CodFiscale) VALUES ('Mario', 'Rossi', "
                                                 "'rssmra80a01h501u'"));
         const int id = document(c, false);
         row(id, false, 1, 1, 50, 0, 22, kIva22);
         totals(id, false);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//CodiceDestinatario"), QStringLiteral("0000000"));
         EXPECT_EQ(x.count("//PECDestinatario"), 0);
         EXPECT_EQ(x.count("//CessionarioCommittente//IdFiscaleIVA"), 0);
         EXPECT_EQ(x.text("//CessionarioCommittente//CodiceFiscale"), QStringLiteral("RSSMRA80A01H501U"));
         EXPECT_EQ(x.text("//CessionarioCommittente//Nome"), QStringLiteral("Mario"));
         EXPECT_EQ(x.text("//CessionarioCommittente//Cognome"), QStringLiteral("Rossi"));
         // This set-up stores no instalment, so the whole payment block has to be absent, not
         // present and empty.
         EXPECT_EQ(x.count("//DatiPagamento"), 0);
       }},
      {"solo-pec",
       [&] {
         // Without a recipient code the file carries seven zeros, and the certified mail address
         // becomes the way to reach the customer.
         const int c = customer(QStringLiteral("Cliente, Iva, Pec) VALUES ('Verdi S.n.c.', '12345678903', "
                                                 "'verdi@pec.example.it'"));
         const int id = document(c, false);
         row(id, false, 1, 2, 30, 0, 22, kIva22);
         totals(id, false);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//CodiceDestinatario"), QStringLiteral("0000000"));
         EXPECT_EQ(x.text("//PECDestinatario"), QStringLiteral("verdi@pec.example.it"));
         EXPECT_EQ(x.text("//CessionarioCommittente//IdFiscaleIVA/IdCodice"), QStringLiteral("12345678903"));
       }},
      {"pubblica-amministrazione",
       [&] {
         // The tax code is the only identifier here, and the office code of six characters takes
         // the place of the usual seven. Split payment is set on the customer and again on the
         // document below.
         const int c = customer(QStringLiteral("Cliente, CodFiscale, PubblicaAmministrazione, CodiceUnivocoUfficio, "
                                                 "ScissionePagamenti) VALUES ('Comune di Forlì', '00606620409', true, "
                                                 "'ufy9mh', true"));
         const int id = document(c, false, QStringLiteral("ScissionePagamenti, ImportoMarcaBollo) VALUES (true, 2"));
         // Needs the document's Id, so it follows document(). Dates between # signs are month
         // first: 02/15 is 15 February, as the check on DatiOrdineAcquisto/Data confirms.
         exec(QStringLiteral("INSERT INTO OrdiniClienti (Fattura_ID, Numero, Data, CodiceCig, CodiceCup) VALUES "
                               "(%1, 'DET-45', #02/15/2025#, 'Z1A2B3C4D5', 'D61H18000010004')")
                    .arg(id));
         row(id, false, 1, 1, 1000, 0, 22, kIva22);
         row(id, false, 2, 1, 2, 0, 0, kN4, QStringLiteral("Rimborso bollo"));
         totals(id, false);
         // With split payment the customer does not pay the VAT to the supplier: 1000 + 2 are due,
         // while the document total still includes the 220 of VAT and is 1222.00.
         instalment(id, QStringLiteral("04/02/2025"), 1002);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(QString::fromUtf8(x.doc.document_element().attribute("versione").value()), QStringLiteral("FPA12"));
         EXPECT_EQ(x.text("//FormatoTrasmissione"), QStringLiteral("FPA12"));
         EXPECT_EQ(x.text("//CodiceDestinatario"), QStringLiteral("UFY9MH"));
         EXPECT_EQ(x.text("//DatiBollo/BolloVirtuale"), QStringLiteral("SI"));
         EXPECT_EQ(x.text("//DatiBollo/ImportoBollo"), QStringLiteral("2.00"));
         EXPECT_EQ(x.text("//DatiOrdineAcquisto/IdDocumento"), QStringLiteral("DET-45"));
         EXPECT_EQ(x.text("//DatiOrdineAcquisto/Data"), QStringLiteral("2025-02-15"));
         EXPECT_EQ(x.text("//DatiOrdineAcquisto/CodiceCUP"), QStringLiteral("D61H18000010004"));
         EXPECT_EQ(x.text("//DatiOrdineAcquisto/CodiceCIG"), QStringLiteral("Z1A2B3C4D5"));
         // Both summaries carry the S, the one at 22 % and also the exempt one, which has no VAT
         // to split.
         EXPECT_EQ(x.count("//DatiRiepilogo[EsigibilitaIVA='S']"), 2);
         EXPECT_EQ(x.text("//ImportoTotaleDocumento"), QStringLiteral("1222.00"));
       }},
      {"estero-con-partita-iva",
       [&] {
         // The country is typed in lower case and must come out as DE in both the VAT identifier
         // and the address. As no recipient code is stored, the country alone leads to XXXXXXX.
         const int c = customer(QStringLiteral("Cliente, Iva, Via, Cap, Citta, IdPaese) VALUES ('Spedition Müller "
                                                 "GmbH', '123456789', 'Hauptstraße 5', '10115', 'Berlin', 'de'"));
         const int id = document(c, false);
         row(id, false, 1, 1, 800, 0, 0, kN32, QStringLiteral("Trasporto intracomunitario"));
         totals(id, false);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//CodiceDestinatario"), QStringLiteral("XXXXXXX"));
         EXPECT_EQ(x.text("//CessionarioCommittente//IdFiscaleIVA/IdPaese"), QStringLiteral("DE"));
         EXPECT_EQ(x.text("//CessionarioCommittente//IdFiscaleIVA/IdCodice"), QStringLiteral("123456789"));
         EXPECT_EQ(x.text("//CessionarioCommittente/Sede/CAP"), QStringLiteral("10115"));
         EXPECT_EQ(x.text("//CessionarioCommittente/Sede/Nazione"), QStringLiteral("DE"));
         EXPECT_EQ(x.text("//DatiRiepilogo/Natura"), QStringLiteral("N3.2"));
       }},
      {"estero-senza-partita-iva",
       [&] {
         // A foreign customer with only a tax code: it goes into IdFiscaleIVA as the identifier,
         // whole, so its own GB prefix stays in IdCodice beside the IdPaese.
         const int c = customer(QStringLiteral("Nome, Cognome, CodFiscale, Via, Cap, Citta, IdPaese) VALUES "
                                                 "('John', 'Smith', 'GB1234567890', 'Baker Street 221', 'NW1 6XE', "
                                                 "'London', 'GB'"));
         const int id = document(c, false);
         row(id, false, 1, 1, 300, 0, 0, kN31, QStringLiteral("Trasporto verso Londra"));
         totals(id, false);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//CessionarioCommittente//IdFiscaleIVA/IdPaese"), QStringLiteral("GB"));
         EXPECT_EQ(x.text("//CessionarioCommittente//IdFiscaleIVA/IdCodice"), QStringLiteral("GB1234567890"));
         // The schema takes five digits only, so "NW1 6XE" is replaced by zeros, whereas the
         // German 10115 above is kept.
         EXPECT_EQ(x.text("//CessionarioCommittente/Sede/CAP"), QStringLiteral("00000"));
       }},
      {"nota-con-fattura",
       [&] {
         // Puts the year into document numbers, and it stays on for the rest of the table. The
         // shape that expects the plain number 7 must therefore stand before this one.
         exec(QStringLiteral("UPDATE ditta SET FatturaAnno = true"));
         const int c = customer(QStringLiteral("Cliente, Iva, Codice) VALUES ('Rossi S.p.A.', '09876543210', "
                                                 "'M5UXCR1'"));
         const int id = document(c, true, QStringLiteral("NCFattNumRif, NCFattDataRif) VALUES (45, #12/20/2019#"));
         // Credit notes are kept in fattura too. The date is moved to 2020 so that the two numbers
         // need different years: 7/2020 for the note from its own date, 45/2019 for the invoice
         // from the date it refers to.
         exec(QStringLiteral("UPDATE fattura SET Data = #01/10/2020# WHERE Id = %1").arg(id));
         row(id, true, 1, 1, 20, 0, 22, kIva22, QStringLiteral("Storno parziale"));
         totals(id, true);
         instalment(id, QStringLiteral("02/10/2020"), 24.4);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//TipoDocumento"), QStringLiteral("TD04"));
         EXPECT_EQ(x.text("//DatiGeneraliDocumento/Numero"), QStringLiteral("7/2020"));
         EXPECT_EQ(x.text("//DatiFattureCollegate/IdDocumento"), QStringLiteral("45/2019"));
         EXPECT_EQ(x.text("//DatiFattureCollegate/Data"), QStringLiteral("2019-12-20"));
         EXPECT_EQ(x.text("//DatiRiepilogo/Imposta"), QStringLiteral("4.40"));
         EXPECT_EQ(x.text("//DettaglioPagamento/ImportoPagamento"), QStringLiteral("24.40"));
       },
       true},
      {"nota-senza-fattura",
       [&] {
         const int c = customer(QStringLiteral("Cliente, Iva, Codice) VALUES ('Bianchi S.r.l.', '12345678903', "
                                                 "'ABC1234'"));
         // No reference number or date is given, and the linked-invoice block must then be missing
         // altogether.
         const int id = document(c, true);
         row(id, true, 1, 1, 10, 0, 10, kIva10, QStringLiteral("Abbuono"));
         totals(id, true);
         return id;
       },
       [](const ExportTest::Xml& x) {
         EXPECT_EQ(x.text("//TipoDocumento"), QStringLiteral("TD04"));
         EXPECT_EQ(x.count("//DatiFattureCollegate"), 0);
       },
       true},
  };
  for (const Shape& shape : shapes) run(shape);
}

}  // namespace
