// The export's flow: documents refused by the validity check (each wrong
// datum named, no file, no mark), the checks and questions before the file
// and the save the editor runs first, the attachment that is gone, the mark
// set only once the file is in place, and exactly the recorded files after
// an export killed before any of its writes.
#include "core/Errors.h"
#include "core/ProgramState.h"
#include "core/StagedFiles.h"
#include "einvoice/DocumentExport.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoice/FatturaPaReader.h"
#include "einvoice/tests/ExportFixture.h"
#include "einvoice/tests/KilledExport.h"
#include "sales/CreditNoteEditor.h"
#include "sales/Numbering.h"
#include "sales/CreditNoteList.h"
#include "sales/SeriesEditor.h"
#include "testsupport/archive/CommitMidRead.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>

using namespace einvoicetest;
using forms::testkit::Driver;

namespace {

class ExportFlow : public ExportTest {
 protected:
  // A private customer's invoice with one row and one instalment.
  int plainInvoice(const QString& customerColumns = QStringLiteral("Cliente, Iva, Codice) VALUES ('Rossi S.r.l.', "
                                                                   "'09876543210', 'M5UXCR1'")) {
    const int id = document(customer(customerColumns), false);
    row(id, false, 1, 1, 100, 0, 22, kIva22);
    totals(id, false);
    instalment(id, QStringLiteral("04/02/2025"), 122);
    return id;
  }
  bool exportPlain(int id) {
    einvoice::ExportEditor editor;
    editor.documentId = [id] { return id; };
    return einvoice::ExportDocument(*form_DB->Connessione, einvoice::DocumentKind::Invoice, editor);
  }
  QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
  QString target() const { return folder.file(QStringLiteral("IT01234567890_00007.xml")); }
};

TEST_F(ExportFlow, RefusedDocumentsNameEachWrongDatumAndWriteNothing) {
  struct Case {
    const char* what;
    std::function<int()> setUp;
    const char* line;  // the line of the message that names the datum
  };
  const Case cases[] = {
      {"company CAP empty",
       [&] {
         exec(QStringLiteral("UPDATE ditta SET Cap = ''"));
         return plainInvoice();
       },
       "Ditta, Cap: manca (è obbligatorio)"},
      {"Nome without Cognome",
       [&] { return plainInvoice(QStringLiteral("Nome, CodFiscale) VALUES ('Mario', 'RSSMRA80A01H501U'")); },
       "Cliente Mario, Cognome: manca (è obbligatorio)"},
      {"terms without method",
       [&] {
         exec(QStringLiteral("UPDATE ModPagamento SET PA_ModalitaPagamento_Codice = '' WHERE Id = %1").arg(terms));
         return plainInvoice();
       },
       "Modalità di pagamento Bonifico 30 gg, PA_ModalitaPagamento_Codice: manca (è obbligatorio)"},
      {"line 0",
       [&] {
         const int id = plainInvoice();
         exec(QStringLiteral("UPDATE fattdett SET NumeroRiga = 0 WHERE NumFatt = %1").arg(id));
         return id;
       },
       "Riga 0, NumeroRiga: vale 0, fuori dall'intervallo da 1 a 9999"},
      {"euro sign",
       [&] {
         const int id = plainInvoice();
         exec(QStringLiteral("UPDATE fattdett SET Descrizione = 'Trasporto € 100' WHERE NumFatt = %1").arg(id));
         return id;
       },
       "Riga 1, Descrizione: contiene il carattere non ammesso «€»"},
      {"Cyrillic letter",
       [&] { return plainInvoice(QStringLiteral("Cliente, Iva, Codice) VALUES ('Петров S.r.l.', '09876543210', "
                                                "'M5UXCR1'")); },
       "Cliente Петров S.r.l., Cliente: contiene il carattere non ammesso «П»"},
      {"81-character name",
       [&] {
         return plainInvoice(QStringLiteral("Cliente, Iva, Codice) VALUES ('%1', '09876543210', 'M5UXCR1'")
                                 .arg(QString(81, QLatin1Char('A'))));
       },
       "Cliente AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA, Cliente: è più "
       "lungo di 80 caratteri (81)"},
      {"bare nature N2",
       [&] {
         exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva, Pa_Natura_Codice) VALUES ('Non soggetta', 0, 'N2')"));
         const int vat = int(archive_->connection().lastIdentity());
         const int id = plainInvoice();
         row(id, false, 2, 1, 10, 0, 0, vat);
         return id;
       },
       "Aliquota Iva Non soggetta, Natura: la natura N2 non è più accettata dal Sistema di Interscambio: usare una "
       "natura di dettaglio (N2.1, N2.2, ...)"},
      {"rate 0 on a VAT record without nature",
       [&] {
         exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva, Pa_Natura_Codice) VALUES ('Esente', 0, '')"));
         const int vat = int(archive_->connection().lastIdentity());
         const int id = plainInvoice();
         row(id, false, 2, 1, 10, 0, 0, vat);
         return id;
       },
       "Riga 2, Natura dell'aliquota Iva «Esente»: manca (è obbligatorio)"},
      {"rate 0 on a VAT record that is gone",
       [&] {
         const int id = plainInvoice();
         row(id, false, 2, 1, 10, 0, 0, 999);
         return id;
       },
       "Riga 2, Natura (l'aliquota Iva della riga, Iva_Id 999, non è in archivio): manca (è obbligatorio)"},
      {"line total not price times quantity less discount",
       [&] {
         const int id = plainInvoice();
         row(id, false, 2, 3, 10, 10, 22, kIva22);
         exec(QStringLiteral("UPDATE fattdett SET TotaleImponibile = 27.02 WHERE NumFatt = %1 AND NumeroRiga = 2").arg(id));
         return id;
       },
       "Riga 2, TotaleImponibile: vale 27,02 ma prezzo unitario per quantità meno lo sconto dà 27,00: il Sistema di "
       "Interscambio scarta il file (00423)"},
      {"regime gone from the schema",
       [&] {
         exec(QStringLiteral("UPDATE ditta SET RegimeFiscale = 'RF03'"));
         return plainInvoice();
       },
       "Ditta, RegimeFiscale: il codice «RF03» non è nella tabella dei codici"},
      {"negative quantity",
       [&] {
         const int id = plainInvoice();
         exec(QStringLiteral("UPDATE fattdett SET Um = -2 WHERE NumFatt = %1").arg(id));
         return id;
       },
       "Riga 1, Quantità: quantità negativa non ammessa"},
      {"packages over 9999",
       [&] {
         exec(QStringLiteral("INSERT INTO Personale (Personale, Iva, IdPaese) VALUES ('Bianchi', '11223344556', 'IT')"));
         const int carrier = int(archive_->connection().lastIdentity());
         const int id = plainInvoice();
         exec(QStringLiteral("UPDATE fattura SET DatiAnagraficiVettore = true, Personale_ID = %1, Colli = 12345 "
                             "WHERE Id = %2")
                  .arg(carrier)
                  .arg(id));
         return id;
       },
       "Fattura n. 7, Colli: vale 12345, fuori dall'intervallo da 1 a 9999"},
      {"a date after today",
       [&] {
         const int id = plainInvoice();
         exec(QStringLiteral("UPDATE fattura SET Data = #%1# WHERE Id = %2")
                  .arg(QDate::currentDate().addDays(1).toString(QStringLiteral("MM/dd/yyyy")))
                  .arg(id));
         return id;
       },
       nullptr},
      {"a bank IBAN with a wrong check digit",
       [&] {
         exec(QStringLiteral("UPDATE Bank SET Iban = 'IT61X0542811101000000123456' WHERE Id = %1").arg(bank));
         return plainInvoice();
       },
       "Scadenza 02/04/2025, Iban: non è un IBAN valido (la lunghezza del suo paese o le cifre di controllo)"},
      {"an Italian IBAN of 25 characters",
       [&] {
         exec(QStringLiteral("UPDATE Bank SET Iban = 'IT60X05428111010000001234' WHERE Id = %1").arg(bank));
         return plainInvoice();
       },
       "Scadenza 02/04/2025, Iban: non è un IBAN valido (la lunghezza del suo paese o le cifre di controllo)"},
      {"a description of 1001 characters",
       [&] {
         const int id = plainInvoice();
         exec(QStringLiteral("UPDATE fattdett SET Descrizione = '%1' WHERE NumFatt = %2")
                  .arg(QString(1001, QLatin1Char('a')))
                  .arg(id));
         return id;
       },
       "Riga 1, Descrizione: è più lungo di 1000 caratteri (1001)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QStringLiteral("UPDATE ditta SET Cap = '47121', RegimeFiscale = 'RF01'"));
    exec(QStringLiteral("UPDATE ModPagamento SET PA_ModalitaPagamento_Codice = 'MP05' WHERE Id = %1").arg(terms));
    const int id = c.setUp();
    prompts.clear();
    EXPECT_FALSE(exportPlain(id));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    const QStringList lines = prompts.lastText().split(QLatin1Char('\n'));
    // The date is today's plus one: its line is made here.
    const QString line = c.line ? QString::fromUtf8(c.line)
                                : QStringLiteral("Fattura n. 7, Data: il %1 è dopo la data di oggi: il Sistema di "
                                                 "Interscambio scarta il file (00403)")
                                      .arg(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(lines.contains(line)) << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.fileRequests().empty());
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_FALSE(exported(id));
  }
  // A progressive the file name cannot carry never reaches the export: its
  // column holds whole numbers only.
  const int id = plainInvoice();
  for (const char* text : {"1-2", "1/2"}) {
    SCOPED_TRACE(text);
    try {
      exec(QStringLiteral("UPDATE fattura SET DatiTrasmissione_ProgressivoInvio = '%1' WHERE Id = %2")
               .arg(QString::fromLatin1(text))
               .arg(id));
      ADD_FAILURE() << "stored";
    } catch (const archive::ArchiveError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"DatiTrasmissione_ProgressivoInvio")) << e.what();
    }
  }
}

TEST_F(ExportFlow, RefusalThroughTheEditorAndItsScreenshot) {
  const int id = plainInvoice(QStringLiteral("Nome, Cognome, CodFiscale, Cap) VALUES ('Mario', '', "
                                             "'RSSMRA80A01H501U', '4712'"));
  exec(QStringLiteral("UPDATE fattdett SET Descrizione = 'Trasporto € 100' WHERE NumFatt = %1").arg(id));
  exportInvoice(id, QString());
  ASSERT_EQ(prompts.messages().size(), 1u);
  const QString text = prompts.lastText();
  EXPECT_TRUE(text.contains(QStringLiteral("Cliente Mario, Cognome: manca (è obbligatorio)")));
  EXPECT_TRUE(text.contains(QStringLiteral("Cliente Mario, Cap: non è un CAP di cinque cifre")));
  EXPECT_TRUE(text.contains(QStringLiteral("Riga 1, Descrizione: contiene il carattere non ammesso «€»")));
  EXPECT_FALSE(exported(id));
  EXPECT_TRUE(filesInFolder().isEmpty());
  EXPECT_EQ(modals.leftOpen(), 0);

  // The message as the user sees it.
  QMessageBox box;
  box.setWindowTitle(prompts.lastCaption());
  box.setText(text);
  box.setIcon(QMessageBox::NoIcon);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.show();
  QApplication::processEvents();
  EXPECT_TRUE(Driver(&box).screenshot(forms::testkit::screenshotPath(QStringLiteral("einvoice/export-refused"))));
}

TEST_F(ExportFlow, ChecksBeforeTheFile) {
  // Progressive missing: first page, focus on its box.
  int id = plainInvoice();
  exec(QStringLiteral("UPDATE fattura SET DatiTrasmissione_ProgressivoInvio = Null WHERE Id = %1").arg(id));
  openInvoice(id, [this](sales::TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(2);
    d.click(QStringLiteral("spdEsportaXml"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il numero progressivo di trasmissione"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit4"));
    d.click(QStringLiteral("spdIndietro"));
  });

  // No rows.
  id = document(customer(QStringLiteral("Cliente, Iva, Codice) VALUES ('Neri', '09876543210', 'M5UXCR1'")), false);
  prompts.clear();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione mancano le Righe di dettaglio della fattura! Prego inserirle"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));

  // The customer gone: the save's own message.
  id = plainInvoice();
  exec(QStringLiteral("UPDATE fattura SET Cliente_ID = 99999 WHERE Id = %1").arg(id));
  prompts.clear();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il cliente della fattura"));

  // A public administration without office code; a company customer with
  // neither code nor certified address.
  id = plainInvoice(QStringLiteral("Cliente, CodFiscale, PubblicaAmministrazione) VALUES ('Comune', '00606620409', "
                                   "true"));
  prompts.clear();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Codice Univoco Ufficio")));
  id = plainInvoice(QStringLiteral("Cliente, Iva) VALUES ('Gialli', '09876543210'"));
  prompts.clear();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("la pec o il codice sdi")));
  EXPECT_TRUE(filesInFolder().isEmpty());
  EXPECT_TRUE(prompts.fileRequests().empty());
}

TEST_F(ExportFlow, UnsavedInvoiceIsSavedFirstAndAFailedSaveStops) {
  const int id = plainInvoice();
  // A missing date: the save's message, nothing written.
  openInvoice(id, [this](sales::TForm7&, Driver& d) {
    d.focus(QStringLiteral("DBEdit1"));
    d.key(QStringLiteral("DBEdit1"), Qt::Key_A, Qt::ControlModifier);
    d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
    d.click(QStringLiteral("spdEsportaXml"));
    // The save's own message, then the export stopped.
    ASSERT_GE(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[prompts.messages().size() - 2].text, QStringLiteral("Attenzione manca la data"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("L'esportazione non è stata eseguita: le modifiche del documento non sono state salvate."));
    EXPECT_TRUE(prompts.fileRequests().empty());
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("05/03/2025"));
    // Saved, then exported with the date typed.
    prompts.answerFile(target());
    d.click(QStringLiteral("spdEsportaXml"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Fattura esportata con successo !"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  Xml xml;
  read(target(), xml);
  EXPECT_EQ(xml.text("//DatiGeneraliDocumento/Data"), QStringLiteral("2025-03-05"));
  EXPECT_TRUE(exported(id));
  ASSERT_EQ(prompts.fileRequests().size(), 1u);
  const forms::FileRequest& dialog = prompts.fileRequests().front();
  EXPECT_EQ(dialog.title, QStringLiteral("Scegli il file xml"));
  EXPECT_EQ(dialog.fileName, QStringLiteral("IT01234567890_00007.xml"));
  EXPECT_EQ(dialog.startFolder, folder.path());
  EXPECT_EQ(dialog.filter, QStringLiteral("Archivi Xml|*.xml"));
}

TEST_F(ExportFlow, QuestionsAndDialogDecideWhetherTheFileIsWritten) {
  const int id = plainInvoice();
  exec(QStringLiteral("UPDATE fattura SET TotImponibile = 90 WHERE Id = %1").arg(id));
  exec(QStringLiteral("UPDATE opzioni SET VerificaCoerenza_FattureElett_PrimaEsportazione = true"));
  // Coherence "No".
  prompts.answerNo();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore vuoi proseguire lo stesso ?"));
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Il totale imponibile della fattura: ha un imponibile di : "
                                                           "90 diverso da quello calcolato: 100")));
  EXPECT_TRUE(prompts.fileRequests().empty());
  // Coherence "Yes", dialog cancelled.
  prompts.answerYes();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_TRUE(filesInFolder().isEmpty());
  EXPECT_FALSE(exported(id));
  // Overwrite "No": the file there stays as it was.
  exec(QStringLiteral("UPDATE opzioni SET VerificaCoerenza_FattureElett_PrimaEsportazione = false"));
  testsupport::TempDir other;
  const QString existing = other.write(QStringLiteral("fattura.xml"), QByteArray("vecchio"));
  prompts.answerFile(existing);
  prompts.answerNo();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Il file e' gia' presente ! Sovrascriverlo ?"));
  QFile old(existing);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("vecchio"));
  old.close();
  EXPECT_FALSE(exported(id));
  // Overwrite "Yes": the file replaced whole, nothing left beside it.
  prompts.answerFile(existing);
  prompts.answerYes();
  EXPECT_TRUE(exportPlain(id));
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fattura.xml")});
  EXPECT_TRUE(exported(id));
  EXPECT_EQ(prompts.unused(), 0);
  if (!haveSchema()) GTEST_SKIP() << "schema check of the file: " << schemaMissing().toStdString();
  EXPECT_EQ(schemaErrors(existing), QString());
}

TEST_F(ExportFlow, AttachmentGoneStopsBeforeTheFileAndTheMark) {
  const int id = plainInvoice();
  testsupport::TempDir files;
  const QString kept = files.write(QStringLiteral("a.pdf"), QByteArray("uno"));
  exec(QStringLiteral("INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, PercorsoCompleto) VALUES (%1, "
                      "'a.pdf', '%2')")
           .arg(id)
           .arg(kept));
  exec(QStringLiteral("INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, PercorsoCompleto) VALUES (%1, "
                      "'b.pdf', '%2')")
           .arg(id)
           .arg(files.file(QStringLiteral("b.pdf"))));
  prompts.answerFile(target());
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Attenzione non è più presente il file allegato : ") + files.file(QStringLiteral("b.pdf")));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_TRUE(filesInFolder().isEmpty());
  EXPECT_FALSE(exported(id));
}

// A file the exchange system would refuse for its size (over 5 MB, here
// through a 6 MB attachment) is not written and the invoice not marked;
// the message names the limit and what the attachments take.
TEST_F(ExportFlow, AFileOverFiveMegabytesIsRefusedAndNothingMarked) {
  const int id = plainInvoice();
  testsupport::TempDir files;
  const QString large = files.write(QStringLiteral("scansione.pdf"), QByteArray(6 * 1024 * 1024, 'x'));
  exec(QStringLiteral("INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, PercorsoCompleto) VALUES (%1, "
                      "'scansione.pdf', '%2')")
           .arg(id)
           .arg(large));
  prompts.answerFile(target());
  EXPECT_FALSE(exportPlain(id));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("oltre i 5 MB"))) << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("gli allegati ne occupano 8,00 MB")))
      << prompts.lastText().toStdString();
  EXPECT_TRUE(filesInFolder().isEmpty());
  EXPECT_FALSE(exported(id));
  // Within the limit it goes.
  exec(QStringLiteral("DELETE FROM Fattura_Allegati"));
  prompts.answerFile(target());
  EXPECT_TRUE(exportPlain(id));
  EXPECT_TRUE(exported(id));
}

// The share capital, a text of the company form, is read as every typed
// amount: a dot groups the thousands, a comma marks the decimals.
TEST_F(ExportFlow, TheShareCapitalIsReadTheItalianWay) {
  const int id = plainInvoice();
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {{"10.000", "10000.00"}, {"10.000,00", "10000.00"}, {"10000", "10000.00"}, {"10000,50", "10000.50"},
               {"1.250.000,5", "1250000.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    exec(QStringLiteral("UPDATE ditta SET Iscrizione_REA = true, Iscrizione_REA_Ufficio = 'FC', "
                        "Iscrizione_REA_NumeroREA = '123456', Iscrizione_REA_StatoLiquidazione = 'LN', "
                        "Iscrizione_REA_CapitaleSociale = '%1'")
             .arg(QString::fromLatin1(c.typed)));
    exec(QStringLiteral("UPDATE fattura SET EsportatoXml = false"));
    QFile::remove(target());
    prompts.answerFile(target());
    ASSERT_TRUE(exportPlain(id)) << prompts.lastText().toStdString();
    Xml xml;
    read(target(), xml);
    EXPECT_EQ(xml.text("//IscrizioneREA/CapitaleSociale"), QString::fromLatin1(c.written));
  }
}

// The delete of an exported invoice says the file was sent and names it.
TEST_F(ExportFlow, TheDeleteOfASentInvoiceNamesTheFile) {
  const int id = plainInvoice();
  form_DB->Table3->requery();
  ASSERT_TRUE(form_DB->Table3->locate(QStringLiteral("Id"), id));
  prompts.answerNo();
  Driver(sales::frmGrigliaFatture.get()).click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la fattura?"));
  exec(QStringLiteral("UPDATE fattura SET EsportatoXml = true WHERE Id = %1").arg(id));
  prompts.answerNo();
  Driver(sales::frmGrigliaFatture.get()).click(QStringLiteral("spdElimina"));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("nel file IT01234567890_00007.xml")))
      << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral("Sei sicuro di voler eliminare la fattura?")));
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  prompts.answerYes();
  Driver(sales::frmGrigliaFatture.get()).click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("fattura")), 0);
}

// A series whose invoices the export would refuse is told at its save, by
// the export's own rule on the number: a character the file cannot carry
// (the apostrophe typed becomes «´»), a number over 20 characters.
TEST_F(ExportFlow, TheSeriesEditorRefusesASeriesTheExportCannotCarry) {
  exec(QStringLiteral("UPDATE ditta SET FatturaAnno = true, FatturazioneMultipla = true"));
  const struct {
    const char* typed;
    const char* problem;  // "" stored
  } cases[] = {{"D'A", "contiene il carattere non ammesso \u00AB\u00B4\u00BB"},
               {"SEDELEGALEROMA", "è più lungo di 20 caratteri"},
               {"PA", ""}};
  sales::TfrmSerieFatturazione& editor = *sales::frmSerieFatturazione;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.click(QStringLiteral("Button4"));
      d.type(QStringLiteral("DBEdit1"), QString::fromUtf8(c.typed));
      prompts.clear();
      d.click(QStringLiteral("bitSalva"));
      if (*c.problem) {
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.problem))) << prompts.lastText().toStdString();
        form_DB->TableSerieFatturazione->cancel();
      } else {
        EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      }
      d.click(QStringLiteral("spdIndietro"));
    });
    editor.showModal();
    EXPECT_EQ(modals.leftOpen(), 0);
  }
  EXPECT_EQ(count(QStringLiteral("SerieFatturazione")), 1);
  EXPECT_EQ(stored(QStringLiteral("select Serie from SerieFatturazione")).toString(), QStringLiteral("PA"));
  EXPECT_EQ(einvoice::SeriesNumberProblem(QStringLiteral("SEDELEGALEROMA"), false), QString());
}

// A document already exported goes out again only after the question and
// under the firm's next progressive, so under a new file name; "No" writes
// nothing, and the file sent stays as it was.
TEST_F(ExportFlow, AnExportedInvoiceExportedAgainTakesANewProgressiveAndFileName) {
  const int id = plainInvoice();
  prompts.answerFile(target());
  ASSERT_TRUE(exportPlain(id));
  QFile sent(target());
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  const QByteArray sentBytes = sent.readAll();
  sent.close();
  prompts.clear();
  prompts.answerNo();
  EXPECT_FALSE(exportPlain(id));
  EXPECT_EQ(prompts.lastText(), einvoice::ExportAgainQuestion(QStringLiteral("IT01234567890_00007.xml")));
  EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_ProgressivoInvio from fattura where Id = %1").arg(id)).toInt(), 7);
  prompts.clear();
  prompts.answerYes();
  const QString again = folder.file(QStringLiteral("IT01234567890_00008.xml"));
  prompts.answerFile(again);
  ASSERT_TRUE(exportPlain(id));
  EXPECT_EQ(prompts.fileRequests().back().fileName, QStringLiteral("IT01234567890_00008.xml"));
  EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_ProgressivoInvio from fattura where Id = %1").arg(id)).toInt(), 8);
  EXPECT_TRUE(exported(id));
  Xml xml;
  read(again, xml);
  EXPECT_EQ(xml.text("//ProgressivoInvio"), QStringLiteral("8"));
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  EXPECT_EQ(sent.readAll(), sentBytes);
}

TEST_F(ExportFlow, MarkAndFormatFollowTheFileInPlace) {
  // A customer turned public administration since the invoice was made.
  const int id = plainInvoice(QStringLiteral("Cliente, CodFiscale, PubblicaAmministrazione, CodiceUnivocoUfficio) "
                                             "VALUES ('Comune di Forlì', '00606620409', true, 'UFY9MH'"));
  openInvoice(id, [this, id](sales::TForm7& editor, Driver& d) {
    prompts.answerFile(target());
    d.click(QStringLiteral("spdEsportaXml"));
    // The editor shows the mark on the same invoice, unchanged.
    EXPECT_TRUE(editor.DBCheckBox2->isChecked());
    EXPECT_EQ(editor.invoiceId(), id);
    EXPECT_FALSE(editor.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("IT01234567890_00007.xml")});
  EXPECT_TRUE(exported(id));
  EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_FormatoTrasmissione from fattura where Id = %1").arg(id))
                .toString(),
            QStringLiteral("FPA12"));
  Xml xml;
  read(target(), xml);
  EXPECT_EQ(xml.text("//FormatoTrasmissione"), QStringLiteral("FPA12"));
  EXPECT_EQ(xml.text("//CodiceDestinatario"), QStringLiteral("UFY9MH"));

  // A folder that cannot take the file: the framework's error, no mark.
  const int second = plainInvoice();
  exec(QStringLiteral("UPDATE fattura SET EsportatoXml = false WHERE Id = %1").arg(second));
  prompts.answerFile(folder.file(QStringLiteral("manca/IT01234567890_00007.xml")));
  EXPECT_THROW(exportPlain(second), core::FileError);
  EXPECT_FALSE(exported(second));
}

TEST_F(ExportFlow, CreditNoteSaveFirstAndTheStaleSaveFailedFlag) {
  const int note = document(customer(QStringLiteral("Cliente, Iva, Codice) VALUES ('Rossi', '09876543210', "
                                                    "'M5UXCR1'")),
                            true);
  row(note, true, 1, 1, 10, 0, 22, kIva22);
  totals(note, true);
  bool modified = true, saveFailed = false;
  int saves = 0;
  einvoice::ExportEditor editor;
  editor.modified = [&] { return modified; };
  editor.saveFailed = [&] { return saveFailed; };
  editor.save = [&] {
    ++saves;
    saveFailed = true;
    forms::showMessage(QStringLiteral("Attenzione manca il Cliente"), QStringLiteral("Messaggio di errore"));
  };
  // The save this export ran failed: its message only.
  EXPECT_FALSE(einvoice::ExportCreditNote(*form_DB->Connessione, note, editor));
  EXPECT_EQ(saves, 1);
  // The save's own message, then the export stopped.
  ASSERT_GE(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[prompts.messages().size() - 2].text, QStringLiteral("Attenzione manca il Cliente"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("L'esportazione non è stata eseguita: le modifiche del documento non sono state salvate."));
  EXPECT_TRUE(prompts.fileRequests().empty());
  // Nothing unsaved: the flag left by an earlier attempt does not stop it.
  modified = false;
  prompts.answerFile(target());
  EXPECT_TRUE(einvoice::ExportCreditNote(*form_DB->Connessione, note, editor));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Nota di credito esportata con successo !"));
  EXPECT_TRUE(exported(note));
  if (!haveSchema()) GTEST_SKIP() << "schema check of the file: " << schemaMissing().toStdString();
  EXPECT_EQ(schemaErrors(target()), QString());
}

// "Esporta xml" pressed in the credit-note editor opened from its list.
TEST_F(ExportFlow, CreditNoteEditorExportsTheNoteItShows) {
  const int note = document(customer(QStringLiteral("Cliente, Iva, Codice) VALUES ('Rossi', '09876543210', "
                                                    "'M5UXCR1'")),
                            true);
  row(note, true, 1, 1, 10, 0, 22, kIva22);
  totals(note, true);
  exec(QStringLiteral("UPDATE fattura SET DatiTrasmissione_ProgressivoInvio = Null WHERE Id = %1").arg(note));
  archive::Query& notes = *form_DB->TableNotaCredito;
  notes.open();
  ASSERT_TRUE(notes.locate(QStringLiteral("Id"), note));
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<sales::TfrmNotaCredito&>(f);
    Driver d(&f);
    editor.PageControl1->setCurrentIndex(1);
    // The box empty: its message, first page, focus on the box.
    d.click(QStringLiteral("spdEsportaXml"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il numero progressivo di trasmissione"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit4"));
    EXPECT_TRUE(prompts.fileRequests().empty());
    // Typed on screen: saved first, then written and marked.
    d.type(QStringLiteral("DBEdit4"), QStringLiteral("8"));
    EXPECT_TRUE(editor.modified);
    prompts.answerFile(folder.file(QStringLiteral("IT01234567890_00008.xml")));
    d.click(QStringLiteral("spdEsportaXml"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Nota di credito esportata con successo !"));
    EXPECT_FALSE(editor.modified);
    EXPECT_EQ(editor.noteId(), note);
    EXPECT_TRUE(editor.customer.exported->isChecked());
    d.click(QStringLiteral("spdIndietro"));
  });
  forms::testkit::Driver(sales::frmGrigliaNoteCredito.get()).click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(exported(note));
  EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_ProgressivoInvio from fattura where Id = %1").arg(note))
                .toInt(),
            8);
  const QString path = folder.file(QStringLiteral("IT01234567890_00008.xml"));
  Xml xml;
  read(path, xml);
  ASSERT_TRUE(xml.ok);
  EXPECT_EQ(xml.text("//TipoDocumento"), QStringLiteral("TD04"));
  EXPECT_EQ(xml.text("//ProgressivoInvio"), QStringLiteral("8"));
  if (!haveSchema()) GTEST_SKIP() << "schema check of the file: " << schemaMissing().toStdString();
  EXPECT_EQ(schemaErrors(path), QString());
}

}  // namespace

// Another workstation commits the invoice's new rows, totals and instalment
// while the export is reading it: the export holds one saved state, the
// one before, and the next export the one after.
TEST_F(ExportFlow, TheExportReadsOneSavedStateWhileAnotherWorkstationRewritesTheInvoice) {
  const int id = plainInvoice();
  const QString key = QString::number(id);
  const QStringList rewrite = {
      QStringLiteral("UPDATE fattdett SET Um = 2, TotaleImponibile = 200 WHERE NumFatt = ") + key,
      QStringLiteral("UPDATE fattura SET TotImponibile = 200, TotImposta = 44, TotFattura = 244 WHERE Id = ") + key,
      QStringLiteral("UPDATE FatturaScadenze SET Importo = 244 WHERE Fattura_ID = ") + key};
  const auto agrees = [](const einvoice::PaDocument& doc, double taxable, double total) {
    ASSERT_EQ(doc.rows.size(), 1u);
    ASSERT_EQ(doc.instalments.size(), 1u);
    EXPECT_DOUBLE_EQ(doc.rows[0].total, taxable);
    EXPECT_DOUBLE_EQ(doc.taxableTotal, taxable);
    EXPECT_DOUBLE_EQ(doc.total.value_or(0), total);
    EXPECT_DOUBLE_EQ(doc.instalments[0].amount, total);
  };
  archive::Connection& connection = *form_DB->Connessione;
  einvoice::PaExport during;
  {
    testsupport::CommitMidRead other(connection, archive_->connectionString(), rewrite, QStringLiteral("from fattura where"));
    ASSERT_TRUE(other.holding());
    during = einvoice::ReadExport(connection, einvoice::DocumentKind::Invoice, id);
    EXPECT_TRUE(other.triggered());
    EXPECT_TRUE(other.stored());
  }
  agrees(during.document, 100, 122);
  agrees(einvoice::ReadExport(connection, einvoice::DocumentKind::Invoice, id).document, 200, 244);
}

namespace {

const QString kKillArchiveVariable = QStringLiteral("VELMORA_EINVOICE_KILL_ARCHIVE");
const QString kKillPathVariable = QStringLiteral("VELMORA_EINVOICE_KILL_PATH");
const QString kKillInvoiceVariable = QStringLiteral("VELMORA_EINVOICE_KILL_INVOICE");
const QString kKillAgainVariable = QStringLiteral("VELMORA_EINVOICE_KILL_AGAIN");
const QString kKillComputerVariable = QStringLiteral("VELMORA_EINVOICE_KILL_COMPUTER");

// The export of the invoice as the child runs it and the parent does it
// again: Yes to the question of a re-export, the path to the dialog.
bool exportAnswered(archive::Connection& connection, int id, bool again, const QString& path,
                    forms::testkit::ScriptedPrompter& prompts) {
  if (again) prompts.answerYes();
  prompts.answerFile(path);
  einvoice::ExportEditor editor;
  editor.documentId = [id] { return id; };
  return einvoice::ExportDocument(connection, einvoice::DocumentKind::Invoice, editor);
}

class ExportKill : public ExportFlow {
 protected:
  void SetUp() override {
    ExportFlow::SetUp();
    computer_ = core::ComputerName;
    core::ComputerName = QStringLiteral("PC-FATTURE");
  }
  void TearDown() override {
    core::ComputerName = computer_;
    ExportFlow::TearDown();
  }
  // The invoice as a kill point finds it: not yet exported; or exported
  // under 7 and its row changed to 120 since, for a re-export.
  int freshInvoice(bool again) {
    for (const char* table : {"fattdett", "FatturaScadenze", "fattura", "ContatoreProgressivoInvio", "EsportazioniFile"})
      exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    for (const QString& name : FolderNames(folder.path())) QFile::remove(folder.file(name));
    const int id = plainInvoice();
    if (again) {
      prompts.answerFile(target());
      EXPECT_TRUE(exportPlain(id));
      exec(QStringLiteral("UPDATE fattdett SET ValoreUnitario = 120, TotaleImponibile = 120"));
      totals(id, false);
    }
    prompts.clear();
    return id;
  }
  int progressiveOf(int id) {
    return stored(QStringLiteral("select DatiTrasmissione_ProgressivoInvio from fattura where Id = %1").arg(id)).toInt();
  }
  int counter() { return stored(QStringLiteral("select max(Ultimo) from ContatoreProgressivoInvio")).toInt(); }
  // The folder holds the file sent before a re-export and the one of the
  // export the archive records now, and nothing staged; the counter is at
  // every progressive.
  void expectRecordedFilesOnly(int id, bool again, const QByteArray& sent) {
    QStringList recorded;
    if (again) recorded << FileNameOf(7);
    if (exported(id)) {
      recorded << FileNameOf(progressiveOf(id));
      EXPECT_GE(counter(), progressiveOf(id));
    }
    ExpectExactlyTheRecordedFiles(folder.path(), recorded, counter(), again ? FileNameOf(7) : QString(), sent);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from EsportazioniFile")).toInt(), 0);
  }

  QString computer_;
};

// The export and the re-export of an invoice killed (SIGKILL, as "kill -9"
// does) before each of its writes, in the archive and on disk: after the
// next start's finishing of staged files the folder holds exactly the files
// the archive records; the office's redo of an export that never committed
// writes it once. The export runs in a child process, this test program
// started again on the child test.
TEST_F(ExportKill, AKilledExportLeavesExactlyTheRecordedFiles) {
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "re-export" : "first export");
    const QString path = folder.file(FileNameOf(again ? 8 : 7));
    int id = 0, before = 0;
    QByteArray sent;
    KillAtEachWrite(
        [&](int killAfter) {
          id = freshInvoice(again);
          QFile first(target());
          sent = again && first.open(QIODevice::ReadOnly) ? first.readAll() : QByteArray();
          before = progressiveOf(id);
          return testsupport::RunChildTest(QStringLiteral("ExportKillChild.*"), killAfter,
                                           {{kKillArchiveVariable, archive_->connectionString()},
                                            {kKillPathVariable, path},
                                            {kKillInvoiceVariable, QString::number(id)},
                                            {kKillAgainVariable, again ? QStringLiteral("1") : QStringLiteral("0")},
                                            {kKillComputerVariable, core::ComputerName}});
        },
        [&] { return exported(id) && (!again || progressiveOf(id) != before); },
        [&](bool recorded) {
          // The next start.
          core::FinishStagedFiles(*form_DB->Connessione, core::ComputerName);
          expectRecordedFilesOnly(id, again, sent);
          if (recorded) return;
          // The office's redo.
          prompts.clear();
          EXPECT_TRUE(exportAnswered(*form_DB->Connessione, id, again, path, prompts));
          EXPECT_TRUE(exported(id));
          EXPECT_EQ(progressiveOf(id), again ? 8 : 7);
          expectRecordedFilesOnly(id, again, sent);
        });
  }
}

// The child side: the export of the invoice the parent made, the process
// killing itself before the write the parent chose.
TEST(ExportKillChild, ExportsTheInvoice) {
  const QString connection = qEnvironmentVariable(qPrintable(kKillArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of ExportKill";
  core::ComputerName = qEnvironmentVariable(qPrintable(kKillComputerVariable));
  archive::Connection c;
  c.open(connection);
  forms::testkit::ScriptedPrompter prompts;
  const testsupport::KillAtWrite kill({&c});
  EXPECT_TRUE(exportAnswered(c, qEnvironmentVariableIntValue(qPrintable(kKillInvoiceVariable)),
                             qEnvironmentVariableIntValue(qPrintable(kKillAgainVariable)) == 1,
                             qEnvironmentVariable(qPrintable(kKillPathVariable)), prompts));
  EXPECT_EQ(prompts.unexpected(), 0);
  c.close();
}

// A re-export the user stops at any of their answers (the question, the
// dialog, the file already there) draws no progressive: the counter stays
// where it was and nothing is written or marked.
TEST_F(ExportKill, AReExportStoppedAtAnAnswerLeavesTheCounterAsItWas) {
  const QString next = folder.file(FileNameOf(8));
  for (const ReExportStop& c : ReExportStops(next)) {
    SCOPED_TRACE(c.stop);
    const int id = freshInvoice(true);
    if (c.fileThere) {
      ASSERT_TRUE(QFile::copy(target(), next));
    }
    const QStringList names = FolderNames(folder.path());
    ASSERT_EQ(counter(), 7);
    c.answers(prompts);
    EXPECT_FALSE(exportPlain(id));
    EXPECT_EQ(prompts.unexpected(), 0);
    EXPECT_EQ(counter(), 7);
    EXPECT_EQ(progressiveOf(id), 7);
    EXPECT_EQ(FolderNames(folder.path()), names);
  }
}

// A progressive another workstation draws while the user answers goes to
// its document: the re-export draws the next one once the last answer is
// given, and the name the dialog proposed, kept by the user, follows it.
TEST_F(ExportKill, AProgressiveDrawnElsewhereMeanwhileMovesTheProposedName) {
  const int id = freshInvoice(true);
  const QString proposed = folder.file(FileNameOf(8));
  ASSERT_TRUE(QFile::copy(target(), proposed));
  prompts.onMessage([&](const forms::MessageRequest& request) {
    if (request.text.contains(QStringLiteral("Sovrascriverlo"))) {
      EXPECT_EQ(sales::NextTransmissionNumber(archive_->connection()), 8);
    }
  });
  prompts.answerYes();
  prompts.answerFile(proposed);
  prompts.answerYes();
  EXPECT_TRUE(exportPlain(id));
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(progressiveOf(id), 9);
  EXPECT_EQ(counter(), 9);
  EXPECT_EQ(FolderNames(folder.path()),
(QStringList{FileNameOf(7), FileNameOf(8), FileNameOf(9)}));
  EXPECT_EQ(ProgressiveInFile(folder.file(FileNameOf(9))), 9);
  EXPECT_EQ(ProgressiveInFile(proposed), 7);
}

}  // namespace
