// "Esporta xml" of the body editor: bodies of many shapes written through
// the suite's one FatturaPA writer, each file valid against the schema in
// force and read back by the suite's own import with the same lines and
// totals; the file name; the refusals that leave no file and no mark; a
// program killed before any write of an export, which leaves exactly the
// recorded files after its next start.

#include "einvoice/FatturaPaText.h"
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/BodyExport.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoice/tests/KilledExport.h"
#include "einvoiceeditor/FirmProgressive.h"
#include "einvoiceeditor/Startup.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <pugixml.hpp>

using namespace quintelo;
using namespace Qt::StringLiterals;

namespace quintelotest {
namespace {

// The tests put invoice bodies in the archive, press the editor's export and check the file, the
// message, the export mark and the firm's counter. ExportTest prepares a firm and three customers
// and has helpers that insert a body and its blocks by SQL. exportLastBody works on the list's
// last body, so a test inserts the body it wants exported last. BodyExportKill builds on
// ExportTest and runs the same export in a child process killed at one write after another, then
// checks the folder after the next start. This path is relative to the shared test data.
constexpr const char* kSchema = "fatturapa/Schema_VFPR12_v1.2.3_localimport.xsd";

// Why the schema check cannot run here; "" when it can.
QString schemaMissing() {
  if (testsupport::sharedDataPath(QString::fromLatin1(kSchema)).isEmpty())
    return testsupport::sharedDataMissing(QString::fromLatin1(kSchema));
  // The second need is the xmllint program itself. The reason is returned as text so that a test
  // can put it in its skip message.
  if (QStandardPaths::findExecutable(u"xmllint"_s).isEmpty()) return u"xmllint (libxml2-utils) is not installed"_s;
  return {};
}

// xmllint's complaints about the file; "" when the schema accepts it.
QString schemaErrors(const QString& path) {
  QProcess p;
  // --noout leaves out the printed document, and --nonet forbids xmllint to fetch anything from
  // the network, so the schema has to be complete on disk.
  p.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, u"--schema"_s,
                         testsupport::sharedDataPath(QString::fromLatin1(kSchema)), path});
  // The limit is 60 seconds. A timeout comes back as text, so it fails the caller's comparison
  // with "" just as a schema error does.
  if (!p.waitForFinished(60000)) return u"xmllint did not finish"_s;
  // The exit code decides, not the error output, because xmllint writes a line there for a valid
  // file too.
  return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// "Esporta xml" of the last body, answered with Yes to the question of a
// re-export and the path; the message shown.
QString exportLastBody(forms::testkit::ScriptedPrompter& prompts, bool again, const QString& path) {
  // The bodies were inserted by SQL, which the open query has not seen. It is read again before
  // the move to the last row.
  form_DB->TablePA_Body->requery();
  form_DB->TablePA_Body->last();
  // Runs after the move, so that it acts with the body to be exported as the current one.
  Form1->btnRequeryClick();
  // Drops answers and messages left from before, so that the text returned belongs to this export.
  prompts.clear();
  // The re-export question comes before the file dialog, so its Yes is queued ahead of the path.
  if (again) prompts.answerYes();
  prompts.answerFile(path);
  // The handler is called directly on the editor, without opening its window as a modal.
  frmModifica_PA_Body->spdFatturaElettronicaClick();
  return prompts.lastText();
}

// Base for the export tests. Its helpers write straight to the archive and bypass the forms, so
// that a test can also build bodies the forms might not let through. They are public because
// everyBlock, a free function, uses them.
class ExportTest : public QuinteloTest {
 public:
  // The three customers cover the kinds of recipient: a company with a recipient code, a public
  // office with an office code, and a foreign firm with neither. The firm's country and VAT number
  // are what the expected file names start with.
  void prepareArchive() override {
    execMain(u"UPDATE ditta SET RagSoc = 'Trasporti Velmora S.r.l.', PIva = '01234567890', CodFisc = '01234567890', "
             u"RegimeFiscale = 'RF01', Via = 'Via Roma', Numero = '12', Cap = '14100', Comune = 'Asti', "
             u"Provincia = 'AT', IdPaese = 'IT'"_s);
    execMain(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, Iva, CodFiscale, IdPaese, Codice, Via, Cap, Citta, "
             u"Provincia) VALUES ('Rossi S.r.l.', 'Rossi S.r.l.', '09876543210', '09876543210', 'IT', 'M5UXCR1', "
             u"'Corso Italia 5', '10100', 'Torino', 'TO')"_s);
    execMain(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, CodFiscale, IdPaese, PubblicaAmministrazione, "
             u"CodiceUnivocoUfficio, Via, Cap, Citta, Provincia) VALUES ('Comune di Asti', 'Comune di Asti', "
             u"'80001230123', 'IT', true, 'UFE3GH', 'Piazza San Secondo 1', '14100', 'Asti', 'AT')"_s);
    execMain(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, CodFiscale, IdPaese, Via, Cap, Citta) VALUES "
             u"('Dupont SARL', 'Dupont SARL', 'FR12345678901', 'FR', 'Rue de Paris 9', '75001', 'Paris')"_s);
  }
  // Bodies need the customer's ID, which the archive hands out, so it is looked up by name.
  int customer(const char* name) {
    return form_DB->TablePA_CessionarioCommittente->lookup(u"Cliente"_s, {QString::fromLatin1(name)}, u"ID"_s).toInt();
  }
  // A body for the customer, with the extra assignments.
  int body(const char* customerName, const QString& format, const QString& assignments = {}) {
    // The defaults fit one line of 100 at 22 %, which gives the total of 122. Progressive 7 is the
    // reason why so many tests expect a file name ending in 00007.
    const int id = addBody(u"CessionarioCommittente_ID, DatiTrasmissione_FormatoTrasmissione, "
                           u"DatiTrasmissione_ProgressivoInvio, DatiGenerali_TipoDocumento, DatiGenerali_Divisa, "
                           u"DatiGenerali_Data, DatiGenerali_Numero, ImportoTotaleDocumento"_s,
                           u"%1, '%2', '7', 'TD01', 'EUR', #3/5/2024#, '125/A', 122"_s.arg(customer(customerName)).arg(format));
    // Applied as an update after the insert, so an assignment may also replace a default, such as
    // a progressive of '123456' in place of '7'.
    if (!assignments.isEmpty()) execPa(u"UPDATE PA_FE_Body SET %1 WHERE Id = %2"_s.arg(assignments).arg(id));
    return id;
  }
  // Returns the highest Id, which is the row just added as long as Ids grow. The values are pasted
  // into the statement, so callers pass finished SQL literals, quotes included.
  int insert(const QString& table, const QString& columns, const QString& values) {
    execPa(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns, values));
    return storedPa(u"SELECT max(Id) FROM "_s + table).toInt();
  }
  // The line's total is quantity times price, so 2 at 50 stores 100. An empty nature is stored as
  // NULL, not as an empty text. The number also ends the description, as %2 stands twice in the
  // pattern.
  int line(int body, int number, double quantity, double price, double rate, const QString& nature = {}) {
    return insert(u"PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s,
                  u"PA_FE_Body_Id, NumeroLinea, Descrizione, Quantita, PrezzoUnitario, PrezzoTotale, AliquotaIva, Natura"_s,
                  u"%1, %2, 'Trasporto collettame %2', %3, %4, %5, %6, %7"_s.arg(body)
                      .arg(number)
                      .arg(quantity)
                      .arg(price)
                      .arg(quantity * price)
                      .arg(rate)
                      .arg(nature.isEmpty() ? u"NULL"_s : u"'"_s + nature + u"'"_s));
  }
  // The taxable amount and the tax are given by the caller and not worked out from the lines,
  // which lets a test store a summary that does not match them.
  void summary(int body, double rate, double taxable, double tax, const QString& nature = {}, const char* eligibility = "I") {
    insert(u"PA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s,
           u"PA_FE_Body_Id, AliquotaIva, ImponibileImporto, Imposta, EsigibilitaIva, Natura"_s,
           u"%1, %2, %3, %4, '%5', %6"_s.arg(body).arg(rate).arg(taxable).arg(tax).arg(QString::fromLatin1(eligibility))
               .arg(nature.isEmpty() ? u"NULL"_s : u"'"_s + nature + u"'"_s));
  }
  // A pension-fund row of TC22 with that contribution at the VAT rate.
  void fund(int body, double contribution, const QString& withholding, double rate = 22) {
    // The contribution is not added to the summary here; the caller has to allow for it or expect
    // a refusal.
    insert(u"PA_FE_Body_DatiCassaPrevidenziale"_s,
           u"PA_FE_Body_Id, TipoCassa, AlCassa, ImportoContributoCassa, AliquotaIva, Ritenuta"_s,
           u"%1, 'TC22', 4, %2, %3, %4"_s.arg(body).arg(contribution).arg(rate)
               .arg(withholding.isEmpty() ? u"NULL"_s : u"'"_s + withholding + u"'"_s));
  }
  // Stores two rows, the block and its one instalment, tied by the Id that the first insert
  // returns. Two calls therefore make two blocks. The due date goes between # signs as
  // month/day/year.
  void payment(int body, const char* condition, double amount, const char* due) {
    const int block = insert(u"PA_FE_Body_DatiPagamento"_s, u"PA_FE_Body_Id, CondizioniPagamento"_s,
                             u"%1, '%2'"_s.arg(body).arg(QString::fromLatin1(condition)));
    insert(u"PA_FE_Body_DatiPagamento_Dettaglio"_s,
           u"PA_FE_Body_Id, PA_FE_Body_DatiPagamento_Id, ModalitaPagamento, ImportoPagamento, DataScadenzaPagamento, "
           u"Iban, IstitutoFinanziario"_s,
           u"%1, %2, 'MP05', %3, #%4#, 'IT60X0542811101000000123456', 'Banca di Asti'"_s.arg(body).arg(block).arg(amount)
               .arg(QString::fromLatin1(due)));
  }
  // "Esporta xml" answered with the path; the message shown.
  QString exportTo(const QString& path) { return exportLastBody(prompts, false, path); }
  // Reads the newest body, since the rows come by descending Id and the first value is taken.
  bool exported() { return storedPa(u"SELECT Esportato FROM PA_FE_Body ORDER BY Id DESC"_s).toBool(); }
  // Holds the attachments and the exported files. BodyExportKill lists and empties this whole
  // folder, so nothing that has to last may be kept in it there.
  testsupport::TempDir files;
};

// A body with every block once.
void everyBlock(ExportTest& t, int body, const QString& attachment) {
  // The first line's Id is kept, because the codes, the discount and the other data hang on it.
  // The lines come to 2 x 50 and 1 x 20, together 120.
  const int first = t.line(body, 1, 2, 50, 22);
  t.line(body, 2, 1, 20, 22);
  t.insert(u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici"_s,
           u"PA_FE_Body_Id, PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, CodiceTipo, CodiceValore"_s,
           u"%1, %2, 'EAN', '8001234567890'"_s.arg(body).arg(first));
  // A discount of 0 % puts the block in the file and leaves the line's total at 100. Any other
  // value would need a different PrezzoTotale.
  t.insert(u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto"_s,
           u"PA_FE_Body_Id, PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, Tipo, Percentuale"_s,
           u"%1, %2, 'SC', 0"_s.arg(body).arg(first));
  t.insert(u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Altro"_s,
           u"PA_FE_Body_Id, PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, TipoDato, RiferimentoTesto, RiferimentoNumero, "
           u"RiferimentoData"_s,
           u"%1, %2, 'BOLLA', 'Bolla 12', 12, #3/1/2024#"_s.arg(body).arg(first));
  // The lines' 120 and the fund's 4,80 at 22 %.
  t.summary(body, 22, 124.8, 27.46);
  t.insert(u"PA_FE_Body_DatiRitenuta"_s, u"PA_FE_Body_Id, TipoRitenuta, ImportoRitenuta, AliquotaRitenuta, CausalePagamento"_s,
           u"%1, 'RT02', 4, 20, 'A'"_s.arg(body));
  // A withholding row without its type is no row of the file.
  t.insert(u"PA_FE_Body_DatiRitenuta"_s, u"PA_FE_Body_Id, ImportoRitenuta, AliquotaRitenuta"_s, u"%1, 9, 20"_s.arg(body));
  // 4 % of the lines' 120 is 4.80. It raises the summary's taxable amount to 124.80, on which 22 %
  // is 27.456, rounded to 27.46.
  t.insert(u"PA_FE_Body_DatiCassaPrevidenziale"_s,
           u"PA_FE_Body_Id, TipoCassa, AlCassa, ImportoContributoCassa, ImponibileCassa, AliquotaIva"_s,
           u"%1, 'TC22', 4, 4.8, 120, 22"_s.arg(body));
  t.insert(u"PA_FE_Body_ScontoMaggiorazione"_s, u"PA_FE_Body_Id, Tipo, Importo"_s, u"%1, 'SC', 1"_s.arg(body));
  t.insert(u"PA_FE_Body_Causali"_s, u"PA_FE_Body_Id, Descrizione"_s, u"%1, 'Trasporto di marzo'"_s.arg(body));
  // These five kinds of document share one set of columns, so one loop fills them. The names of
  // the reference table and of its key column are built from the kind's own table name.
  for (const char* kind : {"DatiOrdineAcquisto", "DatiContratto", "DatiConvenzione", "DatiRicezione", "DatiFattureCollegate"}) {
    const QString table = u"PA_FE_Body_"_s + QString::fromLatin1(kind);
    // Four letters of the kind make the document's number: DatiOrdineAcquisto gives Ordi-1 and
    // DatiContratto gives Cont-1. Each document in the file can so be told from the others.
    const int doc = t.insert(table, u"PA_FE_Body_Id, IdDocumento, Data, NumItem, CodiceCUP, CodiceCIG"_s,
                             u"%1, '%2-1', #2/1/2024#, '3', 'CUP1', 'CIG1'"_s.arg(body).arg(QString::fromLatin1(kind).mid(4, 4)));
    t.insert(table + u"_Riferimenti"_s, u"PA_FE_Body_Id, "_s + table + u"_Id, RiferimentoNumeroLinea"_s,
             u"%1, %2, 1"_s.arg(body).arg(doc));
  }
  t.insert(u"PA_FE_Body_DatiSAL"_s, u"PA_FE_Body_Id, RiferimentoFase"_s, u"%1, 2"_s.arg(body));
  const int ddt = t.insert(u"PA_FE_Body_DatiDDT"_s, u"PA_FE_Body_Id, NumeroDDT, DataDDT"_s, u"%1, 'D12', #3/4/2024#"_s.arg(body));
  t.insert(u"PA_FE_Body_DatiDDT_Riferimenti"_s, u"PA_FE_Body_Id, PA_FE_Body_DatiDDT_Id, RiferimentoNumeroLinea"_s,
           u"%1, %2, 2"_s.arg(body).arg(ddt));
  t.payment(body, "TP02", 122, "4/30/2024");
  // The row stores the path, not the content, so the file has to exist on disk when the export
  // runs.
  t.insert(u"PA_FE_Body_Allegati"_s, u"PA_FE_Body_Id, NomeAttachment, FormatoAttachment, DescrizioneAttachment, PercorsoCompleto"_s,
           u"%1, 'ddt.pdf', 'PDF', 'Documento di trasporto', '%2'"_s.arg(body).arg(attachment));
}

TEST_F(ExportTest, BodiesOfEveryShapeGiveFilesTheSchemaAcceptsAndTheImportReadsBack) {
  const QString attachment = files.write(u"ddt.pdf"_s, "%PDF-1.4 documento di trasporto");
  // Each shape inserts one body when build is called, and lines is the number of detail lines its
  // file must hold.
  struct Shape {
    const char* name;
    std::function<void()> build;
    int lines;
    double taxable;
  };
  const Shape shapes[] = {
      {"ogni-blocco",
       [&] {
         // The switches are set along with the fields they belong to, such as DatiTrasporto with
         // the carrier and the weights. Art73 is stored as 'si' in small letters on purpose: the
         // file must carry SI.
         const int id = body("Rossi S.r.l.", u"FPR12"_s,
                             u"DatiGenerali_DatiBollo = true, DatiGenerali_DatiBollo_BolloVirtuale = 'SI', "
                             u"DatiGenerali_DatiBollo_ImportoBollo = 2, Arrotondamento = 0.01, Art73 = 'si', "
                             u"DatiTrasporto = true, DatiAnagraficiVettore = true, Vettore_IdPaese = 'IT', "
                             u"Vettore_IdCodice = '05555555555', Vettore_Denominazione = 'Bianchi Autotrasporti', "
                             u"Vettore_NumeroLicenzaGuida = 'AT1234567', MezzoTrasporto = 'Autocarro', NumeroColli = 4, "
                             u"UnitaMisuraPeso = 'KG', PesoLordo = 120.5, PesoNetto = 100, DataOraRitiro = #3/5/2019 "
                             u"14:30:00#, DataInizioTrasporto = #3/5/2024#, TipoResa = 'EXW', IndirizzoResa = true, "
                             u"Resa_Indirizzo = 'Via Po', Resa_CAP = '10100', Resa_Comune = 'Torino', Resa_Provincia = "
                             u"'TO', Resa_Nazione = 'IT', FatturaPrincipale = true, NumeroFatturaPrincipale = '98', "
                             u"DataFatturaPrincipale = #2/1/2024#, DatiVeicoli = true, DatiVeicoli_Data = #6/15/2020#, "
                             u"DatiVeicoli_TotalePercorso = '12000'"_s);
         everyBlock(*this, id, attachment);
       },
       2, 120},
      {"pubblica-amministrazione-piu-pagamenti",
       [&] {
         // The public office takes the FPA12 format and the summary carries S for the VAT. Its two
         // payments make a repeated payment block.
         const int id = body("Comune di Asti", u"FPA12"_s);
         line(id, 1, 1, 100, 22);
         summary(id, 22, 100, 22, {}, "S");
         payment(id, "TP01", 50, "4/30/2024");
         payment(id, "TP01", 50, "5/31/2024");
       },
       1, 100},
      {"estero-blocchi-ripetuti-nature",
       [&] {
         // Both lines are at rate 0 for different reasons, so each has its nature and a summary of
         // its own: 300 under N3.2 and 50 under N2.1.
         const int id = body("Dupont SARL", u"FPR12"_s);
         line(id, 1, 1, 300, 0, u"N3.2"_s);
         line(id, 2, 1, 50, 0, u"N2.1"_s);
         summary(id, 0, 300, 0, u"N3.2"_s);
         summary(id, 0, 50, 0, u"N2.1"_s);
         // Two delivery notes without line references, so that this block is repeated in the file.
         for (const char* n : {"D1", "D2"})
           insert(u"PA_FE_Body_DatiDDT"_s, u"PA_FE_Body_Id, NumeroDDT, DataDDT"_s,
                  u"%1, '%2', #3/1/2024#"_s.arg(id).arg(QString::fromLatin1(n)));
         payment(id, "TP02", 350, "4/30/2024");
       },
       2, 350},
  };
  // The firm's telephone and e-mail with its contacts switched off: neither
  // contact block is written.
  execMain(u"UPDATE ditta SET Tel = '0141123456', Email = 'ufficio@velmora.it', Contatti = false"_s);
  // Asked once, before the loop. When the schema or xmllint is absent, the other checks still run
  // for each shape.
  const QString missing = schemaMissing();
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    // Built inside the loop, so that each body is the newest when it is numbered and exported.
    s.build();
    // Each its own number, with a digit (the exchange system wants one): the
    // import takes a number it has as the same document.
    execPa(u"UPDATE PA_FE_Body SET DatiGenerali_Numero = '%1' WHERE Id = (SELECT max(Id) FROM PA_FE_Body)"_s
               .arg(u"1/"_s + QString::fromLatin1(s.name).left(12)));
    const QString path = files.file(QString::fromLatin1(s.name) + u".xml"_s);
    // The space at the end is part of the program's message, and the comparison is exact.
    EXPECT_EQ(exportTo(path).toStdString(), "Fattura esportata con successo ! ");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(exported());
    // The proposed name comes from the firm and progressive 7. The test answers with a path of its
    // own, so the proposal is checked apart from the file written.
    EXPECT_EQ(prompts.fileRequests().back().fileName, u"IT01234567890_00007.xml"_s);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(path.toLocal8Bit().constData()));
    EXPECT_STREQ(xml.document_element().name(), "p:FatturaElettronica");
    EXPECT_EQ(xml.select_nodes("//DettaglioLinee").size(), static_cast<size_t>(s.lines));
    EXPECT_FALSE(xml.select_node("//ContattiTrasmittente"));
    EXPECT_FALSE(xml.select_node("//CedentePrestatore/Contatti"));
    // The body with every block has two withholding rows, one of them without a type. One element
    // at most shows that the latter was left out.
    EXPECT_LE(xml.select_nodes("//DatiRitenuta").size(), 1u);
    // Only the body with every block sets this field, so the check applies where the element is
    // found.
    if (const pugi::xpath_node art73 = xml.select_node("//Art73")) {
      EXPECT_STREQ(art73.node().child_value(), "SI");
    }
    if (missing.isEmpty()) {
      EXPECT_EQ(schemaErrors(path), QString());
    }
    // Read back by the suite's import into the main archive, as a purchase.
    const einvoice::ImportOutcome outcome =
        einvoice::ImportReceivedFile(archive_->connection(), path, {[] { return true; }, u"PC1"_s, QDate::currentDate()});
    EXPECT_TRUE(outcome.refusal.isEmpty()) << outcome.refusal.toStdString();
    // Stops here if the import gave no document, since the next check reads the first one. For the
    // body with every block it expects 3 rows: two lines and one pension-fund contribution.
    ASSERT_EQ(outcome.documents.size(), 1u) << einvoice::ImportReport(outcome).toStdString();
    // A row for each line, and one for each pension-fund contribution.
    EXPECT_EQ(outcome.documents[0].rowsWritten,
              s.lines + static_cast<int>(xml.select_nodes("//DatiCassaPrevidenziale").size()));
  }
  // The skip is placed after the loop, so it reports the schema check as not done without holding
  // back the other checks.
  if (!missing.isEmpty()) GTEST_SKIP() << "the files were not checked against the schema: " << missing.toStdString();
}

TEST_F(ExportTest, TheFileNameTakesFiveCharactersOfTheProgressiveTheElementAll) {
  struct Case {
    const char* progressive;
    const char* name;
  };
  // A short progressive is filled with zeros on the left, so 7 gives 00007, 12A gives 0012A and an
  // empty one 00000. A longer one keeps its first five characters: 123456 gives 12345.
  for (const Case c : {Case{"", "IT01234567890_00000.xml"}, Case{"7", "IT01234567890_00007.xml"},
                       Case{"12A", "IT01234567890_0012A.xml"}, Case{"123456", "IT01234567890_12345.xml"}}) {
    einvoice::PaCompany company;
    company.country = u"IT"_s;
    company.vatNumber = u"01234567890"_s;
    EXPECT_EQ(einvoice::ExportFileName(company, QString::fromLatin1(c.progressive)), QString::fromLatin1(c.name));
  }
  // The same rule through a real export, which also shows that the element in the file is not
  // shortened with the name.
  const int id = body("Rossi S.r.l.", u"FPR12"_s, u"DatiTrasmissione_ProgressivoInvio = '123456'"_s);
  line(id, 1, 1, 100, 22);
  summary(id, 22, 100, 22);
  const QString path = files.file(u"f.xml"_s);
  exportTo(path);
  EXPECT_EQ(prompts.fileRequests().back().fileName, u"IT01234567890_12345.xml"_s);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_file(path.toLocal8Bit().constData()));
  // The element holds all six characters although the proposed name above holds five.
  EXPECT_STREQ(xml.select_node("//ProgressivoInvio").node().child_value(), "123456");
}

// A body changed after its export is asked about at its save, and its next
// export (asked too) takes a new progressive from the firm's counter and so
// a new file name: the exchange system refuses a name it has received. The
// earlier file stays as it was.
TEST_F(ExportTest, AnExportedBodyChangedGoesOutAgainUnderANewProgressiveAndFileName) {
  const int id = body("Rossi S.r.l.", u"FPR12"_s);
  line(id, 1, 1, 100, 22);
  summary(id, 22, 100, 22);
  const QString first = files.file(u"IT01234567890_00007.xml"_s);
  EXPECT_EQ(exportTo(first), u"Fattura esportata con successo ! "_s);
  // The bytes of the first file are kept to show at the end that the second export did not touch
  // it.
  QFile sent(first);
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  const QByteArray sentBytes = sent.readAll();
  // Closed now because the same object is opened again at the end, and an open QFile cannot be
  // opened a second time.
  sent.close();

  // The change: asked before it is saved; No stores nothing.
  TfrmModifica_PA_Body& editor = *frmModifica_PA_Body;
  form_DB->TablePA_Body->edit();
  form_DB->TablePA_Body->fieldByName(u"DatiGenerali_Numero"_s).setAsString(u"126/A"_s);
  // The field was changed through the query, not typed in the window, so the editor's mark of a
  // change is set by hand.
  editor.modified = true;
  prompts.clear();
  prompts.answerNo();
  editor.spdSalvaClick();
  // The No stops the save, and the editor reports that through saveFailed.
  EXPECT_TRUE(editor.saveFailed);
  EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione: la fattura è già stata esportata"_s)) << prompts.lastText().toStdString();
  EXPECT_EQ(storedPa(u"SELECT DatiGenerali_Numero FROM PA_FE_Body WHERE Id = %1"_s.arg(id)).toString(), u"125/A"_s);
  prompts.clear();
  // The same change is still pending after the No, so a second save with a Yes is enough to store
  // it.
  prompts.answerYes();
  editor.spdSalvaClick();
  EXPECT_FALSE(editor.saveFailed);
  EXPECT_EQ(storedPa(u"SELECT DatiGenerali_Numero FROM PA_FE_Body WHERE Id = %1"_s.arg(id)).toString(), u"126/A"_s);

  // Exported again: asked, under the firm's next progressive.
  form_DB->TablePA_Body->requery();
  form_DB->TablePA_Body->last();
  Form1->btnRequeryClick();
  prompts.clear();
  // The Yes to the re-export question is queued here and the path below it, in the order in which
  // the program asks.
  prompts.answerYes();
  const QString second = files.file(u"IT01234567890_00008.xml"_s);
  prompts.answerFile(second);
  frmModifica_PA_Body->spdFatturaElettronicaClick();
  EXPECT_EQ(prompts.lastText(), u"Fattura esportata con successo ! "_s);
  // The question and the success message make at least two. The check stops the test before the
  // first message is read from a shorter list.
  ASSERT_GE(prompts.messages().size(), 2u);
  // The question names the file already sent, under 7, while the dialog proposes the new one,
  // under 8.
  EXPECT_TRUE(prompts.messages()[0].text.contains(u"nel file IT01234567890_00007.xml"_s)) << prompts.messages()[0].text.toStdString();
  EXPECT_EQ(prompts.fileRequests().back().fileName, u"IT01234567890_00008.xml"_s);
  // The new progressive is stored on the body as well, so the archive and the file agree.
  EXPECT_EQ(storedPa(u"SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body WHERE Id = %1"_s.arg(id)).toString(), u"8"_s);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_file(second.toLocal8Bit().constData()));
  // The element holds the progressive as stored, 8; the zeros belong to the file name alone.
  EXPECT_STREQ(xml.select_node("//ProgressivoInvio").node().child_value(), "8");
  EXPECT_STREQ(xml.select_node("//DatiGeneraliDocumento/Numero").node().child_value(), "126/A");
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  EXPECT_EQ(sent.readAll(), sentBytes);
}

// The child rows of a body already exported (its blocks: lines, summary,
// payments, attachments) are asked about at their add, their save and
// their delete: "No" leaves the archive as sent. A row's change answered
// Yes is stored, and the next export takes a new progressive and file name.
TEST_F(ExportTest, AnExportedBodysChildRowsAreAskedAboutBeforeTheyAreStored) {
  const QString attachment = files.write(u"ddt.pdf"_s, "%PDF-1.4 documento di trasporto");
  // The body gets one row in each of the four blocks tested, which is why the counts below must
  // stay at 1.
  const int id = body("Rossi S.r.l.", u"FPR12"_s);
  line(id, 1, 1, 100, 22);
  summary(id, 22, 100, 22);
  payment(id, "TP02", 122, "4/30/2024");
  insert(u"PA_FE_Body_Allegati"_s, u"PA_FE_Body_Id, NomeAttachment, FormatoAttachment, DescrizioneAttachment, PercorsoCompleto"_s,
         u"%1, 'ddt.pdf', 'PDF', 'Documento di trasporto', '%2'"_s.arg(id).arg(attachment));
  // The body is exported for real and not just marked, so that its first file and the firm's
  // counter exist for the re-export at the end.
  ASSERT_EQ(exportTo(files.file(u"IT01234567890_00007.xml"_s)), u"Fattura esportata con successo ! "_s);
  ASSERT_TRUE(exported());
  // Compares the start of the text, as the rest of the message differs with what is being done.
  const auto isQuestion = [](const QString& text) {
    return text.startsWith(u"Attenzione: la fattura è già stata esportata"_s);
  };
  const struct {
    const char* query;
    const char* field;  // a text field of the file, changed by the save
    const char* value;
  } blocks[] = {{"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee", "Descrizione", "cambiato"},
                {"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo", "RiferimentoNormativo", "cambiato"},
                {"TablePA_FE_Body_DatiPagamento", "CondizioniPagamento", "TP01"},
                {"TablePA_FE_Body_Allegati", "DescrizioneAttachment", "cambiato"}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.query);
    const QString query = QString::fromLatin1(b.query);
    // Takes off the leading "Table": TablePA_FE_Body_Allegati gives PA_FE_Body_Allegati, the name
    // used in the SQL.
    const QString table = query.mid(5);
    archive::Query& rows = *form_DB->query(query)->query;
    ASSERT_EQ(rows.recordCount(), 1);
    // The stored value is kept, to be compared after the refused save.
    const QString before = storedPa(u"SELECT %1 FROM %2"_s.arg(QString::fromLatin1(b.field), table)).toString();

    prompts.clear();
    // No handler for a modal is queued: after the No, the add has to end without opening the row's
    // form.
    prompts.answerNo();
    AddBlockRow(query);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    EXPECT_EQ(storedPa(u"SELECT count(*) FROM "_s + table).toInt(), 1);

    prompts.clear();
    prompts.answerYes();  // the block's own delete question
    // The answers are used in order, the usual delete question first and the one about the sent
    // file second. The No therefore goes to the second.
    prompts.answerNo();
    DeleteBlockRow(query);
    // Exactly two messages show that both questions were asked and that nothing followed the No.
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    EXPECT_EQ(storedPa(u"SELECT count(*) FROM "_s + table).toInt(), 1);

    ChildRecordForm& form = RecordForm(BodyBlock(query).form);
    form.loadChildren();
    rows.edit();
    rows.fieldByName(QString::fromLatin1(b.field)).setAsString(QString::fromLatin1(b.value));
    // As the change was made through the query, the form is told by hand that there is something
    // to save.
    form.modified = true;
    prompts.clear();
    prompts.answerNo();
    form.spdSalvaClick();
    EXPECT_TRUE(form.saveFailed);
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    // Read from the archive, because the query still shows the changed value until it is
    // cancelled.
    EXPECT_EQ(storedPa(u"SELECT %1 FROM %2"_s.arg(QString::fromLatin1(b.field), table)).toString(), before);
    // The refused change is dropped and the mark cleared, so nothing is pending when the next
    // block is tried.
    rows.cancel();
    form.modified = false;
  }
  EXPECT_EQ(prompts.unexpected(), 0);

  // Answered Yes, the line's change is stored; exported again it goes out
  // under the firm's next progressive.
  archive::Query& lines = *form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee;
  // The form is found through the block's entry, the same way as in the loop.
  ChildRecordForm& lineForm = RecordForm(BodyBlock(u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).form);
  lineForm.loadChildren();
  lines.edit();
  lines.fieldByName(u"Descrizione"_s).setAsString(u"Trasporto corretto"_s);
  lineForm.modified = true;
  prompts.clear();
  prompts.answerYes();
  lineForm.spdSalvaClick();
  // The Yes lets the save go through, which sets the result apart from the refused one above.
  EXPECT_FALSE(lineForm.saveFailed);
  EXPECT_EQ(storedPa(u"SELECT Descrizione FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toString(),
            u"Trasporto corretto"_s);
  prompts.clear();
  prompts.answerYes();  // exported again
  const QString second = files.file(u"IT01234567890_00008.xml"_s);
  prompts.answerFile(second);
  frmModifica_PA_Body->spdFatturaElettronicaClick();
  EXPECT_EQ(prompts.lastText(), u"Fattura esportata con successo ! "_s);
  // The list must hold something before its last element is read.
  ASSERT_FALSE(prompts.fileRequests().empty());
  EXPECT_EQ(prompts.fileRequests().back().fileName, u"IT01234567890_00008.xml"_s);
  // The first file is still beside the new one.
  EXPECT_TRUE(QFile::exists(files.file(u"IT01234567890_00007.xml"_s)));
}

// A file that would pass the exchange system's 5 MB (an attachment of 4 MB
// takes 5.33 MB in the file) is refused naming the limit and what the
// attachments take; no file is written and nothing is marked exported.
TEST_F(ExportTest, AFileOverFiveMegabytesIsRefusedWithNoFileAndNoMark) {
  // The size is 4 x 1024 x 1024 = 4194304 bytes. Base64 turns each 3 bytes into 4 characters, so
  // it takes about 5592400 in the file, or 5.33 MB, over the limit before any other content.
  const QString attachment = files.write(u"grande.pdf"_s, QByteArray(4 * 1024 * 1024, 'x'));
  const int id = body("Rossi S.r.l.", u"FPR12"_s);
  line(id, 1, 1, 100, 22);
  summary(id, 22, 100, 22);
  insert(u"PA_FE_Body_Allegati"_s, u"PA_FE_Body_Id, NomeAttachment, FormatoAttachment, PercorsoCompleto"_s,
         u"%1, 'grande.pdf', 'PDF', '%2'"_s.arg(id).arg(attachment));
  const QString path = files.file(u"IT01234567890_00007.xml"_s);
  const QString message = exportTo(path);
  EXPECT_TRUE(message.contains(u"oltre i 5 MB"_s)) << message.toStdString();
  // The message is for Italian users, so the figure has a decimal comma.
  EXPECT_TRUE(message.contains(u"gli allegati ne occupano 5,33 MB"_s)) << message.toStdString();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(exported());
  // The progressive is still 7: the refused export did not move the body on to another one.
  EXPECT_EQ(storedPa(u"SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body WHERE Id = %1"_s.arg(id)).toString(),
            u"7"_s);
  // The attachment made smaller, the same body goes out.
  files.write(u"grande.pdf"_s, "%PDF-1.4 ridotto");
  // exportTo queues no Yes for a re-export, so this also shows that the refusal left the body
  // unmarked.
  EXPECT_EQ(exportTo(path), u"Fattura esportata con successo ! "_s);
  EXPECT_TRUE(exported());
}

TEST_F(ExportTest, ValuesAreRoundedNeverCutAndMomentsAreWrittenWhole) {
  EXPECT_EQ(einvoice::PaAmount(1500), u"1500.00"_s);
  EXPECT_EQ(einvoice::PaAmount(12.5), u"12.50"_s);
  EXPECT_EQ(einvoice::PaAmount(0), u"0.00"_s);
  // 22.125 is exactly halfway and goes up to 22.13; cutting it would give 22.12.
  EXPECT_EQ(einvoice::PaAmount(22.125), u"22.13"_s);
  // The seconds are written even when they are zero, giving the full form of date and time.
  EXPECT_EQ(einvoice::PaDateTime(QDateTime(QDate(2019, 3, 5), QTime(14, 30))), u"2019-03-05T14:30:00"_s);
}

TEST_F(ExportTest, ABodyTheSchemaCannotHoldIsRefusedNamingTheFieldWithNoFileAndNoMark) {
  // spoil receives the Id of a body that would otherwise go out and breaks one thing in it; named
  // is what the message must contain.
  struct Case {
    const char* name;
    std::function<void(int)> spoil;
    const char* named;  // a part of the message
  };
  const Case cases[] = {
      {"line number over 9999", [&](int id) { execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET NumeroLinea = 12345 WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "Riga 12345, NumeroLinea: vale 12345"},
      {"weight over its digits", [&](int id) { execPa(u"UPDATE PA_FE_Body SET DatiTrasporto = true, PesoLordo = 12345678 WHERE Id = %1"_s.arg(id)); }, "PesoLordo"},
      {"rate 0 without nature", [&](int id) { execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET AliquotaIva = 0 WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "linea 1"},
      {"generic nature N2", [&](int id) { execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET AliquotaIva = 0, Natura = 'N2' WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "Riga 1, Natura: la natura N2 non è più accettata"},
      {"no summary", [&](int id) { execPa(u"DELETE FROM PA_FE_Body_DatiBeniServizi_DatiRiepilogo WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "riepilogo"},
      {"customer gone", [&](int id) { execPa(u"UPDATE PA_FE_Body SET CessionarioCommittente_ID = 99999 WHERE Id = %1"_s.arg(id)); }, "cliente"},
      {"attachment gone", [&](int id) { insert(u"PA_FE_Body_Allegati"_s, u"PA_FE_Body_Id, NomeAttachment, PercorsoCompleto"_s, u"%1, 'x.pdf', '/non/esiste.pdf'"_s.arg(id)); }, "/non/esiste.pdf"},
      {"pension fund left out of the summary", [&](int id) { fund(id, 6, {}); }, "Riepilogo Iva 22,00%: l'imponibile 100,00 non è la somma delle righe e dei contributi di cassa 106,00"},
      {"pension fund at a rate without summary", [&](int id) { fund(id, 1, {}, 10); }, "Riepilogo Iva 10,00%: manca"},
      {"line withholding without its data", [&](int id) { execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET Ritenuta = 'si' WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "Riga 1, Ritenuta: è SI ma il documento non ha i dati della ritenuta (Dati Ritenute): il Sistema di Interscambio scarta il file (00411)"},
      {"line withholding whose only data has no type", [&](int id) {
         execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET Ritenuta = 'SI' WHERE PA_FE_Body_Id = %1"_s.arg(id));
         // A withholding row without its type does not go into the file, so the line marked SI is
         // left without data and meets the same refusal as with no row at all.
         insert(u"PA_FE_Body_DatiRitenuta"_s, u"PA_FE_Body_Id, ImportoRitenuta, AliquotaRitenuta"_s, u"%1, 20, 20"_s.arg(id)); }, "(00411)"},
      {"fund withholding without its data", [&](int id) { fund(id, 0, u"SI"_s); }, "Cassa previdenziale TC22, Ritenuta: è SI ma il documento non ha i dati della ritenuta (Dati Ritenute): il Sistema di Interscambio scarta il file (00415)"},
      {"a date after today", [&](int id) { execPa(u"UPDATE PA_FE_Body SET DatiGenerali_Data = #%1# WHERE Id = %2"_s.arg(QDate::currentDate().addDays(1).toString(u"MM/dd/yyyy"_s)).arg(id)); }, "DatiGenerali_Data: il "},
      {"a number without a digit", [&](int id) { execPa(u"UPDATE PA_FE_Body SET DatiGenerali_Numero = 'A/B' WHERE Id = %1"_s.arg(id)); }, "DatiGenerali_Numero: non contiene alcuna cifra: il Sistema di Interscambio scarta il file (00425)"},
      {"a progressive with a dash", [&](int id) { execPa(u"UPDATE PA_FE_Body SET DatiTrasmissione_ProgressivoInvio = '1-2' WHERE Id = %1"_s.arg(id)); }, "DatiTrasmissione_ProgressivoInvio: contiene il carattere «-», che il nome del file non può contenere"},
      {"a progressive with a slash", [&](int id) { execPa(u"UPDATE PA_FE_Body SET DatiTrasmissione_ProgressivoInvio = '1/2' WHERE Id = %1"_s.arg(id)); }, "DatiTrasmissione_ProgressivoInvio: contiene il carattere «/»"},
      {"Art73 not SI", [&](int id) { execPa(u"UPDATE PA_FE_Body SET Art73 = 'no' WHERE Id = %1"_s.arg(id)); }, "Art73: vale «NO»: il solo valore ammesso è SI"},
      {"an IBAN with a wrong check digit", [&](int id) { payment(id, "TP02", 122, "4/30/2024"); execPa(u"UPDATE PA_FE_Body_DatiPagamento_Dettaglio SET Iban = 'IT61X0542811101000000123456' WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "Iban: non è un IBAN valido"},
      {"an Italian IBAN of 25 characters", [&](int id) { payment(id, "TP02", 122, "4/30/2024"); execPa(u"UPDATE PA_FE_Body_DatiPagamento_Dettaglio SET Iban = 'IT60X05428111010000001234' WHERE PA_FE_Body_Id = %1"_s.arg(id)); }, "Iban: non è un IBAN valido"},
      {"a description of 1001 characters", [&](int id) { execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET Descrizione = '%1' WHERE PA_FE_Body_Id = %2"_s.arg(QString(1001, u'a')).arg(id)); }, "Riga 1, Descrizione: è più lungo di 1000 caratteri (1001)"},
      {"a total wider than its field", [&](int id) { execPa(u"UPDATE PA_FE_Body SET ImportoTotaleDocumento = 123456789012 WHERE Id = %1"_s.arg(id)); }, "ImportoTotaleDocumento: importo fuori dai limiti"},
      {"a line total that is not its price less its discounts", [&](int id) {
         // The body just built has the newest line, so the highest Id is the one the discount must
         // hang on.
         const int line = storedPa(u"SELECT max(Id) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toInt();
         insert(u"PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto"_s, u"PA_FE_Body_Id, PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id, Tipo, Importo"_s, u"%1, %2, 'SC', 5"_s.arg(id).arg(line)); }, "Riga 1, PrezzoTotale: vale 100,00 ma prezzo unitario per quantità meno lo sconto dà 95,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new body for each case, which leaves the earlier ones in the archive spoiled. Being the
    // last, this is the one exported, and the spoilers limit their changes to its Id.
    const int id = body("Rossi S.r.l.", u"FPR12"_s);
    line(id, 1, 1, 100, 22);
    summary(id, 22, 100, 22);
    c.spoil(id);
    const QString path = files.file(u"rifiutato.xml"_s);
    const QString message = exportTo(path);
    // The expected texts hold accented letters and «», so they are read as UTF-8.
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.named))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(exported());
    // The refusal comes before the file dialog, so the user is not asked for a name that would
    // lead to nothing.
    EXPECT_TRUE(prompts.fileRequests().empty());
  }
}

TEST_F(ExportTest, ABodyBuiltThroughTheFormsIsWrittenValidAndReadBack) {
  const QString path = files.file(u"dalle-schede.xml"_s);
  using forms::testkit::Driver;
  // The handlers are nested as the windows are: each is queued just before the click that opens
  // its window, and runs while that window is on top.
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<TfrmModifica_PA_Body&>(f);
    Driver d(&f);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi S.r.l."_s);
    d.type(u"DBEdit9"_s, u"77"_s);
    d.type(u"DBEdit6"_s, u"00009"_s);
    // A detail line through its form, its total by F2.
    editor.PageControl1->setCurrentIndex(1);
    // Lets the page change take effect before its controls are used.
    forms::testkit::settle();
    // Queued ahead of the click on SpeedButton49 below, which opens the line's form.
    modals.then([&](forms::Form& line) {
      auto& form = static_cast<ChildRecordForm&>(line);
      Driver l(&line);
      // The controls are found by the field they edit, so the test does not depend on their names
      // in this form.
      l.type(form.control(u"Descrizione"_s)->objectName(), u"Trasporto Asti - Torino"_s);
      auto* quantity = form.edit(u"Quantita"_s);
      // Emptied first, so that the typed 2 is the whole quantity.
      quantity->clear();
      l.type(quantity->objectName(), u"2"_s);
      l.type(form.control(u"PrezzoUnitario"_s)->objectName(), u"50"_s);
      // F2 works out the line's total from what has been typed, so quantity and price come first:
      // 2 x 50 = 100. With 22 % VAT this leads to the 122 checked further on.
      l.key(form.control(u"PrezzoUnitario"_s)->objectName(), Qt::Key_F2);
      l.type(form.control(u"AliquotaIva"_s)->objectName(), u"22"_s);
      l.click(u"spdIndietro"_s);
      // The form closes when it accepts its row. If it stays open, the last message is printed to
      // tell why.
      EXPECT_FALSE(line.isVisible()) << prompts.lastText().toStdString();
    });
    d.click(u"SpeedButton49"_s);
    // The summary made from it.
    editor.PageControl1->setCurrentIndex(2);
    forms::testkit::settle();
    // Button1 asks before it makes the summary, so the Yes is queued first.
    prompts.answerYes();
    d.click(u"Button1"_s);
    // A payment block with its instalment, proposed from the summary.
    editor.PageControl1->setCurrentIndex(3);
    forms::testkit::settle();
    modals.then([&](forms::Form& block) {
      Driver b(&block);
      // The third level: the instalment opens from within the payment block.
      modals.then([&](forms::Form& instalment) {
        auto& form = static_cast<ChildRecordForm&>(instalment);
        Driver i(&instalment);
        // Proposed before anything is typed: the summary's 100 and its tax of 22.
        EXPECT_DOUBLE_EQ(form.query().fieldByName(u"ImportoPagamento"_s).asFloat(), 122);
        i.choose(form.control(u"ModalitaPagamento"_s)->objectName(), u"bonifico"_s);
        i.click(u"spdIndietro"_s);
        EXPECT_FALSE(instalment.isVisible()) << prompts.lastText().toStdString();
      });
      b.click(u"SpeedButton14"_s);
      // The block is left after its instalment has closed, so that it is stored with the row in
      // it.
      b.click(u"spdIndietro"_s);
      EXPECT_FALSE(block.isVisible()) << prompts.lastText().toStdString();
    });
    d.click(u"SpeedButton85"_s);
    // The path is queued just before the export asks for it, with the body not yet saved by any
    // other button.
    prompts.answerFile(path);
    d.click(u"spdFatturaElettronica"_s);
    // After a successful export the editor closes by itself.
    EXPECT_FALSE(f.isVisible()) << prompts.lastText().toStdString();
  });
  forms::testkit::Driver(Form1).click(u"spdInserisci"_s);
  // No handler may be left, which shows that the windows expected by the nested handlers did open.
  EXPECT_EQ(modals.leftOpen(), 0);
  ASSERT_TRUE(QFile::exists(path)) << prompts.lastText().toStdString();
  EXPECT_TRUE(exported());
  if (const QString missing = schemaMissing(); missing.isEmpty()) {
    EXPECT_EQ(schemaErrors(path), QString());
  }
  const einvoice::ImportOutcome outcome =
      einvoice::ImportReceivedFile(archive_->connection(), path, {[] { return true; }, u"PC1"_s, QDate::currentDate()});
  ASSERT_EQ(outcome.documents.size(), 1u) << einvoice::ImportReport(outcome).toStdString();
  // One detail line and no pension fund, so one row.
  EXPECT_EQ(outcome.documents[0].rowsWritten, 1);
  // The total stored by the import is the same 122 that the forms arrived at.
  EXPECT_DOUBLE_EQ(testsupport::StoredValue(archive_->connection(),
                                            u"SELECT TotFattura FROM fattura WHERE Id = %1"_s.arg(outcome.documents[0].id))
                       .toDouble(),
                   122);
}

// These three names carry the parent's choices to the child process, which shares no memory with
// it: the programs' folder, the path to export to, and whether it is a re-export.
const QString kKillProgramsVariable = u"VELMORA_BODY_KILL_PROGRAMS"_s;
const QString kKillPathVariable = u"VELMORA_BODY_KILL_PATH"_s;
const QString kKillAgainVariable = u"VELMORA_BODY_KILL_AGAIN"_s;
// The whole message, with its space at the end, as the comparisons are exact.
const QString kSuccess = u"Fattura esportata con successo ! "_s;

// Adds to ExportTest a way to put the archives and the folder back to one starting point, and
// readers for the body's mark, its progressive and the firm's counter. The checks use these and
// not the windows, because the export itself ran in another process.
class BodyExportKill : public ExportTest {
 protected:
  // The body as a kill point finds it: not yet exported; or exported under
  // 7 and its line changed to 120 since, for a re-export.
  int freshBody(bool again) {
    // Both archives and the folder are emptied before each kill point, so what an earlier kill
    // left behind cannot pass for the result of this one.
    for (const char* table : {"PA_FE_Body_DatiBeniServizi_DettaglioLinee", "PA_FE_Body_DatiBeniServizi_DatiRiepilogo",
                              "PA_FE_Body", "EsportazioniFile"})
      execPa(u"DELETE FROM "_s + QLatin1String(table));
    // The firm's counter is in the main archive and is cleared too; otherwise the progressives
    // would climb from one kill point to the next and miss the expected 7 and 8.
    execMain(u"DELETE FROM ContatoreProgressivoInvio"_s);
    for (const QString& name : einvoicetest::FolderNames(files.path())) QFile::remove(files.file(name));
    const int id = body("Rossi S.r.l.", u"FPR12"_s);
    line(id, 1, 1, 100, 22);
    summary(id, 22, 100, 22);
    if (again) {
      // A real export, so that the file, the mark and the counter at 7 are the program's own work.
      EXPECT_EQ(exportTo(sent()), kSuccess);
      // No condition is needed, as this body is the only one left. The summary follows the line:
      // 22 % of 120 is 26.4, and a mismatch would be refused.
      execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DettaglioLinee SET PrezzoUnitario = 120, PrezzoTotale = 120"_s);
      execPa(u"UPDATE PA_FE_Body_DatiBeniServizi_DatiRiepilogo SET ImponibileImporto = 120, Imposta = 26.4"_s);
    }
    // Clears the messages of the first export, which are not part of what is tested.
    prompts.clear();
    return id;
  }
  // The file of the first export, made under progressive 7.
  QString sent() { return files.file(einvoicetest::FileNameOf(7)); }
  int progressiveOf(int id) {
    return storedPa(u"SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body WHERE Id = %1"_s.arg(id)).toInt();
  }
  bool exportedBody(int id) { return storedPa(u"SELECT Esportato FROM PA_FE_Body WHERE Id = %1"_s.arg(id)).toBool(); }
  int counter() {
    // With no row in the table max() gives null, which reads as 0.
    return testsupport::StoredValue(archive_->connection(), u"SELECT max(Ultimo) FROM ContatoreProgressivoInvio"_s).toInt();
  }
  // The folder holds the file sent before a re-export and the one of the
  // export the archive records now, and nothing staged; the firm's counter
  // is at every progressive.
  void expectRecordedFilesOnly(int id, bool again, const QByteArray& sentBytes) {
    // The list is built from what the archive says now, so one check serves both for a kill before
    // the commit and for one after it.
    QStringList recorded;
    if (again) recorded << einvoicetest::FileNameOf(7);
    if (exportedBody(id)) recorded << einvoicetest::FileNameOf(progressiveOf(id));
    einvoicetest::ExpectExactlyTheRecordedFiles(files.path(), recorded, counter(),
                                                again ? einvoicetest::FileNameOf(7) : QString(), sentBytes);
    // No row may be left in this table either, once the program's next start or a finished export
    // is behind.
    EXPECT_EQ(countPa(u"SELECT count(*) FROM EsportazioniFile"_s), 0);
  }
};

// The export and the re-export of a body killed (SIGKILL, as "kill -9"
// does) before each of its writes, on both archives and on disk: after the
// program's next start the folder holds exactly the files the archive
// records, and the redo of an export that never committed writes it once.
// The program runs in a child process, this test program started again on
// the child test, on the same programs' folder.
TEST_F(BodyExportKill, AKilledExportLeavesExactlyTheRecordedFiles) {
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "re-export" : "first export");
    // The name the export is expected to reach: 7 for a first export, and 8 for a re-export, as 7
    // has been sent.
    const QString path = files.file(einvoicetest::FileNameOf(again ? 8 : 7));
    // Shared by the lambdas below and set anew at each kill point, because freshBody makes a new
    // body each time.
    int id = 0, before = 0;
    QByteArray sentBytes;
    // The first lambda prepares the body and runs the child with one kill point, the second tells
    // whether the archive recorded the export, and the third checks the outcome and, if needed,
    // does the export again.
    einvoicetest::KillAtEachWrite(
        [&](int killAfter) {
          id = freshBody(again);
          QFile first(sent());
          // A first export has no earlier file, so there is nothing to compare and the bytes stay
          // empty.
          sentBytes = again && first.open(QIODevice::ReadOnly) ? first.readAll() : QByteArray();
          // Needed for the re-export, where the body is marked from the start: only a changed
          // progressive then shows that the new export was recorded.
          before = progressiveOf(id);
          // The child opens the same programs' folder, so it works on the archives just prepared
          // here.
          return testsupport::RunChildTest(u"BodyExportKillChild.*"_s, killAfter,
                                           {{kKillProgramsVariable, programs.path()},
                                            {kKillPathVariable, path},
                                            {kKillAgainVariable, again ? u"1"_s : u"0"_s}});
        },
        [&] { return exportedBody(id) && (!again || progressiveOf(id) != before); },
        [&](bool recorded) {
          // The next start.
          InvoiceStartup(*form_DB).run();
          expectRecordedFilesOnly(id, again, sentBytes);
          // A recorded export is complete after the start, and there is nothing to do again.
          if (recorded) return;
          // The redo, under the name its dialog proposes: a progressive
          // drawn on the main archive before the kill is not given again.
          const QString redo = again ? files.file(einvoicetest::FileNameOf(NextFirmProgressive())) : path;
          // On a re-export the body is still marked from the first one, so the question comes up
          // again and gets its Yes.
          EXPECT_EQ(exportLastBody(prompts, again, redo), kSuccess);
          EXPECT_EQ(prompts.fileRequests().back().fileName, QFileInfo(redo).fileName());
          // The progressive stored on the body must be the one in the name of the file just
          // written.
          EXPECT_EQ(progressiveOf(id), einvoicetest::ProgressiveOfName(redo));
          // The same check again, to show that the export done over leaves one new file and
          // nothing from the killed attempt.
          expectRecordedFilesOnly(id, again, sentBytes);
        });
  }
}

// The child side: the program started on the parent's folder exports its
// last body, killing itself before the write the parent chose.
TEST(BodyExportKillChild, ExportsTheBody) {
  const QString programsFolder = qEnvironmentVariable(qPrintable(kKillProgramsVariable));
  // In an ordinary run of the test program the variable is not set, and the test steps aside
  // instead of exporting from some other folder.
  if (programsFolder.isEmpty()) GTEST_SKIP() << "runs only as the child of BodyExportKill";
  // Has to come before StartUp, which opens the archives.
  core::SetProgramsFolder(programsFolder);
  // This test has no fixture class, so it makes its own scripts for messages and modal windows.
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  Form1->StartUp();
  {
    // Created after StartUp, so that the writes of the start are not among those counted. It is
    // given both connections, because an export writes to both archives.
    const testsupport::KillAtWrite kill({form_DB->Connessione, form_DB->connessioneVelmora});
    // These checks are reached only when the export ends before the chosen write; otherwise the
    // process is gone by then.
    EXPECT_EQ(exportLastBody(prompts, qEnvironmentVariableIntValue(qPrintable(kKillAgainVariable)) == 1,
                             qEnvironmentVariable(qPrintable(kKillPathVariable))),
              kSuccess);
    EXPECT_EQ(prompts.unexpected(), 0);
  }
  // The windows are destroyed while the scripts and the folder setting are still in place, and the
  // folder is reset after that.
  forms::destroyAllForms();
  core::SetProgramsFolder(QString());
}

// A re-export the user stops at any of their answers (the question, the
// dialog, the file already there) draws no progressive from the firm's
// counter: it stays where it was and nothing is written or marked.
TEST_F(BodyExportKill, AReExportStoppedAtAnAnswerLeavesTheCounterAsItWas) {
  // The name the re-export will propose. One of the stops needs a file already lying there.
  const QString next = files.file(einvoicetest::FileNameOf(8));
  for (const einvoicetest::ReExportStop& c : einvoicetest::ReExportStops(next)) {
    SCOPED_TRACE(c.stop);
    // Starts again from a body sent under 7 for each stop, with the counter at 7.
    const int id = freshBody(true);
    if (c.fileThere) {
      // A copy of the first file is put under the next name, so that the program finds it taken
      // and asks.
      ASSERT_TRUE(QFile::copy(sent(), next));
    }
    // Listed after the copy, so that the copied file counts as part of the folder's state before
    // the attempt.
    const QStringList names = einvoicetest::FolderNames(files.path());
    // The starting point is checked, because the same value at the end proves nothing if the
    // counter was elsewhere.
    ASSERT_EQ(counter(), 7);
    // The steps of exportLastBody are repeated here, because that function queues a Yes and a path
    // of its own, while here the answers come from the stop.
    form_DB->TablePA_Body->requery();
    form_DB->TablePA_Body->last();
    Form1->btnRequeryClick();
    c.answers(prompts);
    frmModifica_PA_Body->spdFatturaElettronicaClick();
    EXPECT_EQ(prompts.unexpected(), 0);
    EXPECT_EQ(counter(), 7);
    EXPECT_EQ(progressiveOf(id), 7);
    // The same names as before the attempt: no new file and nothing staged left behind.
    EXPECT_EQ(einvoicetest::FolderNames(files.path()), names);
  }
}

}  // namespace
}  // namespace quintelotest
