// The transmission progressive of the firm: the editor's bodies and the main
// program's invoices and credit notes name their files in one export folder,
// so they draw from the one counter of the main archive. Drawn at once by
// the two programs (two processes on one archive folder) no progressive is
// given twice; a file that holds another document is never overwritten.

#include "core/TransmissionCounter.h"
#include "einvoice/DocumentExport.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

using forms::testkit::Driver;
using namespace quintelo;
using namespace Qt::StringLiterals;

namespace quintelotest {
namespace {

constexpr char kProgramsVariable[] = "VELMORA_TEST_FIRM_PROGRAMS";
constexpr char kArchiveVariable[] = "VELMORA_TEST_FIRM_ARCHIVE";
constexpr int kDraws = 6;

// "Aggiungi" of the body list, the body saved by its editor: its
// progressive.
QString addBodyThroughTheList(forms::testkit::ModalScript& modals, forms::testkit::ScriptedPrompter& prompts) {
  modals.then([&prompts](forms::Form& f) { SaveNewBody(f, prompts); });
  EXPECT_TRUE(Driver(Form1).click(u"spdInserisci"_s));
  EXPECT_EQ(modals.leftOpen(), 0);
  return testsupport::StoredValue(*form_DB->Connessione,
                                  u"SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body WHERE Id = (SELECT "
                                  u"max(Id) FROM PA_FE_Body)"_s)
      .toString();
}

// A document of the main program numbered as it numbers a new one.
void addInvoice(archive::Connection& main) {
  const int progressive = core::TakeFirmTransmissionProgressive(main);
  archive::Execute(main,
                   u"INSERT INTO fattura (Carico, FattNota, Storico, DatiTrasmissione_NumeroInterno, "
                   u"DatiTrasmissione_ProgressivoInvio) VALUES (false, false, false, ?, ?)"_s,
                   {progressive, QString::number(progressive)});
}

class FirmProgressiveTest : public QuinteloTest {
 protected:
  // The customer the bodies are saved with, also by the child processes.
  void prepareArchive() override {
    execMain(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti) VALUES ('Rossi Srl', "
             u"'Rossi Srl', 'ROSSI S.R.L.')"_s);
  }
};

TEST_F(FirmProgressiveTest, BodiesAndTheMainProgramsDocumentsDrawFromOneCounter) {
  execMain(u"INSERT INTO fattura (Carico, FattNota, Storico, DatiTrasmissione_NumeroInterno) VALUES (false, false, "
           u"false, 7)"_s);
  // The main program's next document: its progressive.
  const auto invoiceAdded = [this] {
    addInvoice(archive_->connection());
    return testsupport::StoredValue(archive_->connection(), u"SELECT max(DatiTrasmissione_NumeroInterno) FROM fattura"_s)
        .toInt();
  };
  EXPECT_EQ(addBodyThroughTheList(modals, prompts), u"8"_s);
  EXPECT_EQ(invoiceAdded(), 9);
  EXPECT_EQ(addBodyThroughTheList(modals, prompts), u"10"_s);
  // A body's progressive typed higher by hand counts too.
  execPa(u"UPDATE PA_FE_Body SET DatiTrasmissione_ProgressivoInvio = '30' WHERE DatiTrasmissione_ProgressivoInvio = "
         u"'10'"_s);
  EXPECT_EQ(addBodyThroughTheList(modals, prompts), u"31"_s);
  EXPECT_EQ(invoiceAdded(), 32);
  // The main archive stays read-only for everything else.
  EXPECT_THROW(form_DB->connessioneVelmora->execute(u"INSERT INTO Clienti (Cliente) VALUES ('x')"_s),
               archive::ArchiveError);
}

// The progressive a new body shows is only proposed: the main program
// drawing it while the editor is open, the body's save draws the next and
// says so; a body left unsaved draws none.
TEST_F(FirmProgressiveTest, ANewBodyDrawsItsProgressiveWhenItIsSaved) {
  modals.then([this](forms::Form& f) {
    EXPECT_EQ(Driver(&f).text(u"DBEdit6"_s), u"1"_s);
    prompts.answerYes();
    Driver(&f).click(u"spdAnnulla"_s);
  });
  ASSERT_TRUE(Driver(Form1).click(u"spdInserisci"_s));
  EXPECT_EQ(core::NextFirmTransmissionProgressive(archive_->connection()), 1);
  modals.then([this](forms::Form& f) {
    EXPECT_EQ(Driver(&f).text(u"DBEdit6"_s), u"1"_s);
    addInvoice(archive_->connection());
    prompts.clear();
    SaveNewBody(f, prompts);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(prompts.lastText(),
              u"Attenzione il progressivo di invio 1 è stato preso da un altro documento: la fattura prende il "
              u"progressivo 2"_s);
  });
  ASSERT_TRUE(Driver(Form1).click(u"spdInserisci"_s));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(storedPa(u"SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body"_s).toString(), u"2"_s);
  // One typed by hand is the body's own: no draw.
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    d.find<QLineEdit>(u"DBEdit6"_s)->clear();
    d.type(u"DBEdit6"_s, u"40"_s);
    SaveNewBody(f, prompts, u"2"_s);
  });
  ASSERT_TRUE(Driver(Form1).click(u"spdInserisci"_s));
  EXPECT_EQ(countPa(u"SELECT count(*) FROM PA_FE_Body WHERE DatiTrasmissione_ProgressivoInvio = '40'"_s), 1);
  // The main program's 1, the body's 2; the 40 typed by hand is no draw.
  EXPECT_EQ(core::NextFirmTransmissionProgressive(archive_->connection()), 3);
}

TEST_F(FirmProgressiveTest, BothProgramsAtOnceNeverGiveOneProgressiveTwice) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (const char* role : {"Editor", "Main"}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProgramsVariable), programs.path());
    env.insert(QString::fromLatin1(kArchiveVariable), archive_->connectionString());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {u"--gtest_filter=FirmProgressiveChild.DrawsAs"_s + QString::fromLatin1(role)});
    children.push_back(std::move(p));
  }
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(180000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  QSet<int> given;
  int draws = 0;
  for (const auto& [connection, sql] :
       {std::pair{&archive_->connection(), u"SELECT DatiTrasmissione_NumeroInterno FROM fattura"_s},
        std::pair{form_DB->Connessione, u"SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body"_s}}) {
    archive::Query q(connection);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next(), ++draws) given.insert(q.field(0).asString().toInt());
  }
  EXPECT_EQ(draws, 2 * kDraws);
  EXPECT_EQ(given.size(), 2 * kDraws);
  EXPECT_FALSE(given.contains(0));
}

// The children of the test above: the editor started on the shared folder
// adding bodies through its list, and the main program numbering documents.
TEST(FirmProgressiveChild, DrawsAsEditor) {
  const QString programsFolder = qEnvironmentVariable(kProgramsVariable);
  if (programsFolder.isEmpty()) GTEST_SKIP() << "runs only as a child of BothProgramsAtOnceNeverGiveOneProgressiveTwice";
  core::SetProgramsFolder(programsFolder);
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  Form1->StartUp();
  for (int i = 0; i < kDraws; ++i) EXPECT_FALSE(addBodyThroughTheList(modals, prompts).isEmpty());
  forms::destroyAllForms();
  core::SetProgramsFolder(QString());
}

TEST(FirmProgressiveChild, DrawsAsMain) {
  const QString connection = qEnvironmentVariable(kArchiveVariable);
  if (qEnvironmentVariable(kProgramsVariable).isEmpty())
    GTEST_SKIP() << "runs only as a child of BothProgramsAtOnceNeverGiveOneProgressiveTwice";
  archive::Connection main;
  main.open(connection);
  for (int i = 0; i < kDraws; ++i) addInvoice(main);
  main.close();
}

// A file of the export folder that holds another document is never
// overwritten: the message names the document, nothing is asked.
TEST_F(FirmProgressiveTest, AFileHoldingAnotherDocumentIsNeverOverwritten) {
  const auto document = [](const char* kind, const char* number, const char* date) {
    return QByteArray("<?xml version=\"1.0\"?><p:FatturaElettronica xmlns:p=\"x\"><FatturaElettronicaBody>"
                      "<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>") +
           kind + "</TipoDocumento><Divisa>EUR</Divisa><Data>" + date + "</Data><Numero>" + number +
           "</Numero></DatiGeneraliDocumento></DatiGenerali></FatturaElettronicaBody></p:FatturaElettronica>";
  };
  const QString path = programs.path() + u"/IT01234567890_00001.xml"_s;
  const QByteArray theirs = document("TD01", "1", "2026-01-31");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(theirs);
  }
  EXPECT_FALSE(einvoice::MayWriteExportFile(path, document("TD01", "4", "2026-02-02")));
  EXPECT_TRUE(prompts.lastText().contains(u"TD01 n. 1 del 2026-01-31"_s)) << prompts.lastText().toStdString();
  EXPECT_EQ(prompts.unused(), 0);
  // The same document again: asked, as before.
  prompts.clear();
  prompts.answerYes();
  EXPECT_TRUE(einvoice::MayWriteExportFile(path, theirs));
  EXPECT_EQ(prompts.lastText(), u"Il file e' gia' presente ! Sovrascriverlo ?"_s);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), theirs);
}

}  // namespace
}  // namespace quintelotest
