#include "core/Deployment.h"
#include "core/Secrets.h"
#include "platform/forms/testkit/TestKit.h"
#include "publisher/OnlineDatabase.h"
#include "publisher/PublisherWindows.h"
#include "testsupport/mariadb/ExchangeCounter.h"
#include "testsupport/mariadb/MariaDbServer.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/TempArchive.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace publisher;
using namespace publishertest;
using namespace Qt::StringLiterals;
using forms::testkit::Driver;

namespace {

class PublisherWindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = StartWebServer().release();
  }
  static void TearDownTestSuite() { delete std::exchange(server, nullptr); }

  void SetUp() override {
    core::SetProgramsFolder(programs.path());
    core::WriteArchiveLocation(archive.path(), programs.path());
    auto& c = archive.connection();
    const int year = QDate::currentDate().year();
    addCustomer(1, u"Rossi Trasporti"_s, true);
    addCustomer(2, u"Bianchi Logistica"_s, false);
    addShipment(u"SP100"_s, 1, QDateTime(QDate(year, 3, 5), QTime(9, 0)), 3, u"Caffè Àlpino"_s);
    addShipment(u"SP101"_s, 1, QDateTime(QDate(year, 12, 31), QTime(19, 30)), 1, u"Città Nuova"_s);
    addShipment(u"SP102"_s, 2, QDateTime(QDate(year, 6, 1), QTime(0, 0)), 3, u"Verdi"_s);
    addShipment(u"SP103"_s, 1, QDateTime(QDate(year - 1, 6, 1), QTime(0, 0)), 3, u"Vecchia"_s);
    const int port = server != nullptr ? server->port() : 1;
    archive::Execute(c,
                     u"UPDATE Ditta SET NomeHostOnline = '127.0.0.1', NomeDbOnline = 'web', UtenteDbOnline = ?, "
                     u"PasswordDbOnline = ?, PortaDbOnline = ?, CertificatoCADbOnline = ?"_s,
                     {QString::fromLatin1(kWebUser), core::EncryptSecret(QString::fromLatin1(kWebPassword)), port,
                      server != nullptr ? server->caFile() : QString()});
    if (server != nullptr && server->skipReason().isEmpty()) server->sql(u"TRUNCATE TABLE web.spedizioni;"_s);
  }
  void TearDown() override {
    forms::destroyAllForms();
    form_DB().close();
    core::SetProgramsFolder({});
  }
  bool haveServer() const { return server != nullptr && server->skipReason().isEmpty(); }
  void addCustomer(int id, const QString& name, bool published) {
    auto& c = archive.connection();
    archive::Execute(c, u"INSERT INTO Clienti (Id, Cliente, NominativoVisualizzato) VALUES (?, ?, ?)"_s, {id, name, name});
    archive::Execute(c, u"INSERT INTO OpzioniClientiSpeciali (Nominativo, Attivo, Cliente_id, Rondavo) VALUES (?, True, ?, ?)"_s,
                     {name, id, published});
  }
  void addShipment(const QString& code, int customer, const QDateTime& date, int state, const QString& consignee) {
    archive::Execute(archive.connection(),
                     u"INSERT INTO Spedizioni (Codice, Cliente_id, Data_Bolla_Fattura, StatoConsegna_id, StatoConsegna, "
                     u"DestinatarioNominativo, DestinatarioComune, Peso) VALUES (?, ?, ?, ?, 'Da Consegnare', ?, ?, 2.5)"_s,
                     {code, customer, date, state, consignee, consignee});
  }
  // `count` more shipments of this year for the published customer, coded
  // "SQ0000" on; more than a page of the grid.
  void addYearOfShipments(int count) {
    archive::TransactionGuard work(archive.connection());
    const QDateTime day(QDate(QDate::currentDate().year(), 2, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i)
      addShipment(u"SQ%1"_s.arg(i, 4, 10, QChar(u'0')), 1, day.addSecs(60 * i), 3, u"Destinatario %1"_s.arg(i));
    work.commit();
  }
  Driver& start() {
    Form1->showModeless();
    driver = std::make_unique<Driver>(Form1);
    return *driver;
  }
  // "Avanti", and in the second step "Carica Spedizioni" confirmed.
  void uploadFromSecondStep(Driver& d) {
    prompter.answerYes();
    modals.then([](forms::Form& step) {
      Driver s(&step);
      ASSERT_TRUE(s.click(u"BitBtn6"_s));
      ASSERT_TRUE(s.click(u"spdIndietro"_s));
    });
    ASSERT_TRUE(d.click(u"spdAvanti"_s));
  }
  QStringList listedCodes() const {
    QStringList codes;
    archive::Query& q = form_DB().TableSpedizioni;
    for (int row = 0; row < q.recordCount(); ++row) codes << q.valueAt(row, q.fieldIndex(u"Codice"_s)).toString();
    codes.sort();
    return codes;
  }

  static MariaDbServer* server;
  testsupport::TempArchive archive;
  testsupport::TempDir programs;
  forms::testkit::ScriptedPrompter prompter;
  forms::testkit::ModalScript modals;
  std::unique_ptr<Driver> driver;
};

MariaDbServer* PublisherWindowFixture::server = nullptr;

TEST_F(PublisherWindowFixture, AMissingArchiveIsNamedWithWhatToDoAndTheProgramEnds) {
  const QString missing = programs.file(u"altrove/archivio.mdb"_s);
  core::WriteArchiveLocation(missing, programs.path());
  start();
  EXPECT_TRUE(Form1->programEnded());
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_TRUE(prompter.lastText().startsWith(u"Impossibile aprire l'archivio "_s + missing)) << prompter.lastText().toStdString();
  EXPECT_TRUE(prompter.lastText().contains(u"Lavora in rete"_s));
  EXPECT_EQ(prompter.lastCaption(), u"Rondavo"_s);
}

TEST_F(PublisherWindowFixture, TheFirstStepShowsThisYearsShipmentsAndFiltersThem) {
  Driver& d = start();
  EXPECT_TRUE(prompter.messages().empty()) << prompter.lastText().toStdString();
  // The whole year, its last evening included.
  EXPECT_EQ(listedCodes(), (QStringList{u"SP100"_s, u"SP101"_s, u"SP102"_s}));
  // Only the customers published on the web are offered.
  EXPECT_EQ(form_DB().TableClienti.recordCount(), 1);
  ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, u"Rossi Trasporti"_s));
  EXPECT_EQ(listedCodes(), (QStringList{u"SP100"_s, u"SP101"_s}));
  ASSERT_TRUE(d.type(u"Edit1"_s, u"SP100"_s));
  d.key(u"Edit1"_s, Qt::Key_Return);
  EXPECT_EQ(listedCodes(), QStringList{u"SP100"_s});
  ASSERT_TRUE(d.click(u"BitBtn3"_s));
  ASSERT_TRUE(d.click(u"BitBtn2"_s));
  EXPECT_EQ(listedCodes(), (QStringList{u"SP100"_s, u"SP101"_s, u"SP102"_s, u"SP103"_s}));
  // A title click sorts by its column, the direction turning at each click.
  ASSERT_TRUE(d.clickTitle(u"DBGrid1"_s, 0));
  EXPECT_EQ(form_DB().TableSpedizioni.sort(), u"Codice ASC"_s);
  ASSERT_TRUE(d.clickTitle(u"DBGrid1"_s, 2));
  EXPECT_EQ(form_DB().TableSpedizioni.sort(), u"DestinatarioComune DESC"_s);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"publisher/filtro"_s)));
}

// A customer linked to two partners that both publish on the web is
// offered once.
TEST_F(PublisherWindowFixture, ACustomerOfTwoPartnersIsOfferedOnce) {
  archive::Execute(archive.connection(),
                   u"INSERT INTO OpzioniClientiSpeciali (Nominativo, Attivo, Cliente_id, Rondavo) VALUES ('Altro', True, 1, True)"_s);
  start();
  archive::Query& customers = form_DB().TableClienti;
  ASSERT_EQ(customers.recordCount(), 1);
  EXPECT_EQ(customers.valueAt(0, customers.fieldIndex(u"Cliente"_s)).toString(), u"Rossi Trasporti"_s);
}

// Letters typed into a closed picker search its list without filtering the
// grid at each key: the grid is filtered once the typing pauses, or at once
// when the picker is left; a choice from the drop-down filters at once.
TEST_F(PublisherWindowFixture, KeysTypedIntoAPickerFilterTheGridOnceTheTypingPauses) {
  addCustomer(3, u"Rossini Spedizioni"_s, true);
  addShipment(u"SP104"_s, 3, QDateTime(QDate(QDate::currentDate().year(), 4, 2), QTime(10, 0)), 3, u"Neri"_s);
  Driver& d = start();
  int reads = 0;
  const QObject counting;  // the count ends with the test; the shipments' query does not
  QObject::connect(&form_DB().TableSpedizioni, &archive::Query::dataSetChanged, &counting, [&reads] { ++reads; });
  const QStringList wholeYear{u"SP100"_s, u"SP101"_s, u"SP102"_s, u"SP104"_s};
  ASSERT_EQ(listedCodes(), wholeYear);

  ASSERT_TRUE(d.type(u"DBLookupComboBox1"_s, u"Rossi"_s));
  EXPECT_EQ(Form1->DBLookupComboBox1->text(), u"Rossi Trasporti"_s);
  EXPECT_EQ(reads, 0) << "a key filtered the grid";
  EXPECT_EQ(listedCodes(), wholeYear);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reads > 0; }, 5000));
  EXPECT_EQ(listedCodes(), (QStringList{u"SP100"_s, u"SP101"_s}));
  const int once = reads;
  QTest::qWait(400);
  EXPECT_EQ(reads, once) << "the pause filtered the grid twice";

  // Typed again, the picker left before the pause: filtered as it is left.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  ASSERT_TRUE(d.type(u"DBLookupComboBox1"_s, u"Rossin"_s));
  EXPECT_EQ(Form1->DBLookupComboBox1->text(), u"Rossini Spedizioni"_s);
  EXPECT_EQ(reads, once);
  d.key(u"DBLookupComboBox1"_s, Qt::Key_Tab);
  EXPECT_GT(reads, once);
  EXPECT_EQ(listedCodes(), QStringList{u"SP104"_s});

  const int left = reads;
  ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, u"Rossi Trasporti"_s));
  EXPECT_GT(reads, left);
  EXPECT_EQ(listedCodes(), (QStringList{u"SP100"_s, u"SP101"_s}));
}

TEST_F(PublisherWindowFixture, MissingOnlineSettingsNameTheFirstOneOnly) {
  archive::Execute(archive.connection(), u"UPDATE Ditta SET NomeDbOnline = '', UtenteDbOnline = '', NomeHostOnline = ''"_s);
  start();
  ASSERT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.lastText(), u"Attenzione E' necessario impostare la variabile NomeDb Mysql, tra le Opzioni del "
                                 u"programma per poter continuare."_s);
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di errore"_s);
}

TEST_F(PublisherWindowFixture, BothStepsUploadTheFilteredShipmentsAndEmptyTheTable) {
  if (!haveServer()) GTEST_SKIP() << (server ? server->skipReason() : u"no web database on the test server"_s).toStdString();
  Driver& d = start();
  ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, u"Rossi Trasporti"_s));
  prompter.answerYes();
  modals.then([](forms::Form& step) {
    Driver s(&step);
    EXPECT_FALSE(s.find<QLabel>(u"lblCifratura"_s)->isVisible());
    ASSERT_TRUE(s.click(u"BitBtn6"_s));
    EXPECT_TRUE(s.screenshot(forms::testkit::screenshotPath(u"publisher/trasferisci"_s)));
    ASSERT_TRUE(s.click(u"spdIndietro"_s));
  });
  ASSERT_TRUE(d.click(u"spdAvanti"_s));
  EXPECT_EQ(prompter.lastText(), u"Aggiornamento effettuato con successo !"_s);
  EXPECT_EQ(QString::fromUtf8(server->sql(u"SELECT codice, destinatariocomune FROM web.spedizioni ORDER BY codice;"_s)),
            u"SP100\tCaffè Àlpino\nSP101\tCittà Nuova\n"_s);

  // No: nothing is sent; Yes: the table is emptied.
  prompter.answerNo();
  prompter.answerYes();
  modals.then([](forms::Form& step) {
    Driver s(&step);
    ASSERT_TRUE(s.click(u"BitBtn2"_s));
    ASSERT_TRUE(s.click(u"BitBtn2"_s));
    ASSERT_TRUE(s.click(u"spdIndietro"_s));
  });
  ASSERT_TRUE(d.click(u"spdAvanti"_s));
  EXPECT_EQ(prompter.lastText(), u"archivio azzerato con successo !"_s);
  EXPECT_EQ(QString::fromUtf8(server->sql(u"SELECT count(*) FROM web.spedizioni;"_s)).trimmed(), u"0"_s);
}

// The year's shipments are shown a page at a time: the start reads the
// first page alone; a title click sorts them all, those not read yet too.
TEST_F(PublisherWindowFixture, TheStartReadsThePageItShowsAndATitleSortsTheWholeYear) {
  addYearOfShipments(600);
  Driver& d = start();
  archive::Query& shipments = form_DB().TableSpedizioni;
  EXPECT_LT(shipments.rowsRead(), 600);
  EXPECT_EQ(shipments.resultCount(), 603);
  const int code = shipments.fieldIndex(u"Codice"_s);
  ASSERT_TRUE(d.clickTitle(u"DBGrid1"_s, 0));
  ASSERT_TRUE(d.clickTitle(u"DBGrid1"_s, 0));
  EXPECT_EQ(shipments.sort(), u"Codice DESC"_s);
  EXPECT_EQ(shipments.valueAt(0, code).toString(), u"SQ0599"_s);
  EXPECT_LT(shipments.rowsRead(), 600);
}

// The start over a year whose shipments' Ids are out of date order (one of
// March stored before February's, last year's entered among this year's):
// its first page is found from the year's lowest Id by a walk in Id order,
// no statement over the shipments sorting the year's keys; the grid shows
// the year's lowest Ids in their order, and the scroll brings every other
// one of the year, in order, once.
TEST_F(PublisherWindowFixture, TheStartFindsTheYearsFirstPageInIdOrderWithoutSortingTheYear) {
  addYearOfShipments(300);
  const int year = QDate::currentDate().year();
  for (int i = 0; i < 40; ++i)
    addShipment(u"SV%1"_s.arg(i), 2, QDateTime(QDate(year - 1, 11, 1 + i % 28), QTime(10, 0)), 3, u"Vecchio"_s);
  addYearOfShipments(300);
  archive::Query year_(&archive.connection());
  year_.setSql(u"select Id from Spedizioni where Data_Bolla_Fattura >= #1/1/%1# and Data_Bolla_Fattura <= "
               u"#12/31/%1 23.59.59# order by Id"_s.arg(year));
  year_.open();
  QList<qint64> expected;
  for (int r = 0; r < year_.recordCount(); ++r) expected << year_.valueAt(r, 0).toLongLong();
  ASSERT_EQ(expected.size(), 603);

  // The data module outlives the tests: no title's sort of an earlier one.
  form_DB().TableSpedizioni.setSort(QString());
  std::vector<archive::StatementRun> ran;
  testsupport::QueryPlans(form_DB().Connessione, archive.path(), [this] { start(); }, &ran);
  std::vector<archive::StatementRun> overShipments;
  for (const archive::StatementRun& run : ran)
    if (run.text.contains(u"Spedizioni"_s)) overShipments.push_back(run);
  const QStringList plans = testsupport::QueryPlans(archive.path(), overShipments);
  ASSERT_FALSE(plans.isEmpty());
  EXPECT_TRUE(plans.filter(u"TEMP B-TREE"_s).isEmpty()) << plans.join(u"; "_s).toStdString();

  archive::Query& shipments = form_DB().TableSpedizioni;
  const auto ids = [&shipments] {
    QList<qint64> read;
    for (int r = 0; r < shipments.recordCount(); ++r) read << shipments.valueAt(r, shipments.fieldIndex(u"Id"_s)).toLongLong();
    return read;
  };
  ASSERT_GT(shipments.rowsRead(), 0);
  EXPECT_LT(shipments.rowsRead(), 603);
  EXPECT_EQ(ids(), expected.mid(0, shipments.rowsRead()));
  EXPECT_EQ(shipments.resultCount(), 603);
  shipments.fetchAll();
  EXPECT_EQ(ids(), expected);
}

// "Carica Spedizioni" sends every shipment of the filter, the pages the
// grid has not shown yet too, and leaves the grid on its row.
TEST_F(PublisherWindowFixture, TheUploadSendsEveryFilteredShipmentNotOnlyThePageShown) {
  if (!haveServer()) GTEST_SKIP() << (server ? server->skipReason() : u"no web database on the test server"_s).toStdString();
  addYearOfShipments(600);
  Driver& d = start();
  ASSERT_TRUE(d.choose(u"DBLookupComboBox1"_s, u"Rossi Trasporti"_s));
  archive::Query& shipments = form_DB().TableSpedizioni;
  shipments.setRecNo(3);
  const QVariant current = shipments.fieldByName(u"Codice"_s).value();
  uploadFromSecondStep(d);
  EXPECT_EQ(prompter.lastText(), u"Aggiornamento effettuato con successo !"_s);
  EXPECT_EQ(QString::fromUtf8(server->sql(u"SELECT count(*), min(codice), max(codice) FROM web.spedizioni;"_s)).trimmed(),
            u"602\tSP100\tSQ0599"_s);
  EXPECT_EQ(shipments.fieldByName(u"Codice"_s).value(), current);
}

TEST_F(PublisherWindowFixture, AWrongPasswordGivesTheConnectMessageAndSendsNothing) {
  archive::Execute(archive.connection(), u"UPDATE Ditta SET PasswordDbOnline = ?"_s, {core::EncryptSecret(u"no"_s)});
  if (!haveServer()) archive::Execute(archive.connection(), u"UPDATE Ditta SET PortaDbOnline = 1"_s);
  Driver& d = start();
  uploadFromSecondStep(d);
  EXPECT_TRUE(prompter.lastText().startsWith(u"Attenzione Non ci si puo' connettere al Database OnLine: Errore:"_s))
      << prompter.lastText().toStdString();
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di errore"_s);
  EXPECT_TRUE(Form2->connectionFailed());
}

TEST_F(PublisherWindowFixture, AnUnencryptedConnectionAllowedByTheOptionsIsStatedInTheSecondStep) {
  archive::Execute(archive.connection(), u"UPDATE Ditta SET NonCifrataDbOnline = True"_s);
  Driver& d = start();
  bool stated = false;
  modals.then([&stated](forms::Form& step) {
    auto* label = Driver(&step).find<QLabel>(u"lblCifratura"_s);
    stated = label->isVisible() && label->text().contains(u"non cifrata"_s);
    ASSERT_TRUE(Driver(&step).click(u"spdIndietro"_s));
  });
  ASSERT_TRUE(d.click(u"spdAvanti"_s));
  EXPECT_TRUE(stated);
  EXPECT_TRUE(form_DB().Settings.allowUnencrypted);
}

// The upload runs off the window's thread: while the server is silent the
// window keeps answering, "Interrompi" ends the upload at once with an
// Italian message, and the session's lock is free for another upload.
TEST_F(PublisherWindowFixture, AnUploadToASilentServerCanBeStoppedAndFreesTheLock) {
  if (!haveServer()) GTEST_SKIP() << (server ? server->skipReason() : u"no web database on the test server"_s).toStdString();
  ExchangeCounter relay(server->port(), 200);
  ASSERT_NE(relay.port(), 0);
  archive::Execute(archive.connection(), u"UPDATE Ditta SET PortaDbOnline = ?"_s, {relay.port()});
  Driver& d = start();
  prompter.answerYes();
  bool stopShown = false;
  int ticks = 0;
  modals.then([&](forms::Form& step) {
    Driver s(&step);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // The window's own thread is free: this runs during the upload.
      auto* stop = s.find<QPushButton>(u"btnInterrompi"_s);
      if (stop == nullptr || !stop->isVisible()) return;
      stopShown = true;
      relay.holdAnswers(true);
      if (++ticks == 5) s.click(u"btnInterrompi"_s);
    });
    watch.start(50);
    ASSERT_TRUE(s.click(u"BitBtn6"_s));
    watch.stop();
    ASSERT_TRUE(s.click(u"spdIndietro"_s));
  });
  ASSERT_TRUE(d.click(u"spdAvanti"_s));
  EXPECT_TRUE(stopShown);
  EXPECT_TRUE(prompter.lastText().startsWith(u"Aggiornamento interrotto dall'utente.\n"_s)) << prompter.lastText().toStdString();
  EXPECT_TRUE(prompter.lastText().endsWith(u"L'aggiornamento è stato annullato: le spedizioni online sono rimaste come "
                                           u"prima."_s))
      << prompter.lastText().toStdString();
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di errore"_s);
  EXPECT_EQ(QString::fromUtf8(server->sql(u"SELECT count(*) FROM web.spedizioni;"_s)).trimmed(), u"0"_s);
  // Another workstation takes the lock at once.
  OnlineSettings other = form_DB().Settings;
  other.port = server->port();
  other.exchangeSeconds = 5;
  OnlineDatabase db(other);
  EXPECT_NO_THROW(db.upload({}));
}

TEST_F(PublisherWindowFixture, AvantiWithoutAnOpenListAsksForAFilter) {
  Driver& d = start();
  form_DB().TableSpedizioni.close();
  ASSERT_TRUE(d.click(u"spdAvanti"_s));
  EXPECT_EQ(prompter.lastText(), u"Inserisci uno o piu' parametri di filtro prima di proseguire !"_s);
  EXPECT_TRUE(modals.shown().isEmpty());
}

}  // namespace
