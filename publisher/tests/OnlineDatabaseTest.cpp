#include "core/Deployment.h"
#include "core/Secrets.h"
#include "publisher/OnlineDatabase.h"
#include "testsupport/mariadb/ExchangeCounter.h"
#include "testsupport/mariadb/MariaDbServer.h"
#include "testsupport/TestSupport.h"

#include <QDate>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <thread>

using namespace publisher;
using namespace publishertest;
using namespace Qt::StringLiterals;

namespace {

// A shipment as the table takes it, with its code, town and delivery date.
OnlineShipment shipment(const QString& code, const QString& town, const QVariant& delivered, double weight = 12.5) {
  OnlineShipment s;
  s.values = {code, town, QDate(2024, 3, 4), u"MI"_s, qint64(2), weight, u"Privato"_s, u"Forlì"_s, u"20100"_s,
              u"FC"_s, u"47121"_s, u"Franco"_s, 0.0, 150.25, u"Pallet"_s, QDate(2024, 3, 1), u"B-1"_s,
              QDate(1999, 12, 31), u"D'1\\x"_s, delivered, qint64(2024), qint64(1), u"Nessuna"_s, QString(),
              u"Consegnato"_s, 1.2, qint64(7), 0.75};
  return s;
}

// The settings of the test server's web database, its CA included.
OnlineSettings webSettings(const MariaDbServer& server, const QString& password = QString::fromLatin1(kWebPassword)) {
  OnlineSettings s;
  s.host = u"127.0.0.1"_s;
  s.database = u"web"_s;
  s.user = QString::fromLatin1(kWebUser);
  s.storedPassword = core::EncryptSecret(password);
  s.port = server.port();
  s.caFile = server.caFile();
  return s;
}

class OnlineDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = StartWebServer().release();
  }
  static void TearDownTestSuite() { delete std::exchange(server, nullptr); }
  void SetUp() override {
    if (server == nullptr) GTEST_SKIP() << "the web database could not be created on the test server";
    if (!server->skipReason().isEmpty()) GTEST_SKIP() << server->skipReason().toStdString();
    core::SetProgramsFolder(programs.path());
    server->sql(u"TRUNCATE TABLE web.spedizioni;"_s);
  }
  void TearDown() override { core::SetProgramsFolder({}); }

  OnlineSettings settings(const QString& password = QString::fromLatin1(kWebPassword)) const {
    return webSettings(*server, password);
  }
  QString online(const QString& select) const {
    return QString::fromUtf8(server->sql(u"SELECT "_s + select + u" FROM web.spedizioni ORDER BY id;"_s)).trimmed();
  }

  static MariaDbServer* server;
  testsupport::TempDir programs;
};

MariaDbServer* OnlineDatabaseTest::server = nullptr;

TEST_F(OnlineDatabaseTest, NewCodesAreInsertedAndKnownOnesUpdatedWithEveryColumn) {
  OnlineDatabase db(settings());
  EXPECT_TRUE(db.encrypted());
  db.upload({shipment(u"SP1"_s, u"Città di Castello"_s, QVariant()), shipment(u"SP2"_s, u"Sant'Angelo"_s, QDate(2000, 1, 1))});
  const QString first = online(u"codice, dataaggiornamentoweb IS NOT NULL"_s);
  db.upload({shipment(u"SP2"_s, u"Bolzano/Bozen"_s, QDate(2024, 3, 9), 7.25), shipment(u"SP3"_s, u"Ñuñoa"_s, QVariant())});
  EXPECT_EQ(first, u"SP1\t1\nSP2\t1"_s);
  EXPECT_EQ(online(u"codice, destinatariocomune, peso, IFNULL(dataconsegna, 'NULL')"_s),
            u"SP1\tCittà di Castello\t12.500\tNULL\nSP2\tBolzano/Bozen\t7.250\t2024-03-09\nSP3\tÑuñoa\t12.500\tNULL"_s);
  // Every column of one row, as the archive gave it.
  EXPECT_EQ(online(u"codice, destinatariocomune, dataappuntamento, destinatarioprovincia, colli, peso, "
                   u"tipodestinazione, mittentecomune, destinatariocap, mittenteprovincia, mittentecap, tipoporto, "
                   u"importoportoassegnato, importocontrassegno, descrizionetipologiamerce, data_bolla_fattura, "
                   u"numero_bolla_fattura, dataddt, numeroddt, IFNULL(dataconsegna, 'NULL'), annobollettazione, "
                   u"riconsegnamittente, descrizioneanomalie, descrizionegiacenze, statoconsegna, metrilineari, "
                   u"cliente_id, volume"_s)
                .section(u'\n', 0, 0),
            u"SP1\tCittà di Castello\t2024-03-04\tMI\t2\t12.500\tPrivato\tForlì\t20100\tFC\t47121\tFranco\t0.00\t150.25\t"
            u"Pallet\t2024-03-01\tB-1\t1999-12-31\tD'1\\\\x\tNULL\t2024\t1\tNessuna\t\tConsegnato\t1.200\t7\t0.750"_s);
}

TEST_F(OnlineDatabaseTest, TruncateEmptiesTheTable) {
  OnlineDatabase db(settings());
  db.upload({shipment(u"SP1"_s, u"Roma"_s, QVariant())});
  db.truncate();
  EXPECT_EQ(online(u"count(*)"_s), u"0"_s);
}

TEST_F(OnlineDatabaseTest, AFailedUploadLeavesTheTableAsItWas) {
  OnlineDatabase db(settings());
  db.upload({shipment(u"SP1"_s, u"Roma"_s, QVariant())});
  // A code longer than the column: the strict server refuses the insert.
  try {
    db.upload({shipment(u"SP1"_s, u"Milano"_s, QVariant()), shipment(u"SP2"_s, u"Pisa"_s, QVariant()),
               shipment(QString(80, u'X'), u"Bari"_s, QVariant())});
    FAIL() << "the insert was not refused";
  } catch (const OnlineError& e) {
    EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kInsertFailed))) << e.message().toStdString();
  }
  EXPECT_EQ(online(u"codice, destinatariocomune"_s), u"SP1\tRoma"_s);
}

TEST_F(OnlineDatabaseTest, TwoUploadsAtOnceLeaveOneRowPerCode) {
  std::vector<OnlineShipment> batch;
  for (int i = 0; i < 60; ++i) batch.push_back(shipment(u"C%1"_s.arg(i), u"Lecco"_s, QVariant()));
  const OnlineSettings s = settings();
  std::atomic<int> failures = 0;
  const auto uploader = [&] {
    try {
      OnlineDatabase db(s);
      db.upload(batch);
    } catch (const OnlineError&) {
      ++failures;
    }
  };
  std::thread a(uploader), b(uploader);
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(online(u"count(*), count(distinct codice)"_s), u"60\t60"_s);
}

TEST_F(OnlineDatabaseTest, AWrongPasswordIsRefused) {
  try {
    OnlineDatabase db(settings(u"Sbagliata"_s));
    ADD_FAILURE() << "connected";
  } catch (const OnlineError& e) {
    EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kConnectFailed)));
    EXPECT_TRUE(e.serverText().contains(u"Access denied"_s)) << e.message().toStdString();
    EXPECT_TRUE(e.serverText().startsWith(u"il server 127.0.0.1:%1 ha rifiutato l'utente"_s.arg(server->port())))
        << e.message().toStdString();
  }
  // A server that is down: an Italian sentence first, the library's text after it.
  int down = 0;
  { ExchangeCounter gone(server->port()); down = gone.port(); }
  OnlineSettings s = settings();
  s.port = down;
  try {
    OnlineDatabase db(s);
    ADD_FAILURE() << "connected";
  } catch (const OnlineError& e) {
    EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kConnectFailed)));
    EXPECT_TRUE(e.serverText().startsWith(u"il server 127.0.0.1:%1 non è raggiungibile"_s.arg(down)))
        << e.message().toStdString();
    EXPECT_TRUE(e.serverText().contains(u"\nCan't connect"_s)) << e.message().toStdString();
  }
}

// The archive's day zero, what an empty date became in many stored rows, is
// no date online; the real dates around 2000 stay as they are.
TEST_F(OnlineDatabaseTest, TheArchivesDayZeroIsSentAsNoDate) {
  struct Case { QVariant date; const char* online; };
  const Case cases[] = {{QVariant(), "NULL"},
                        {QDate(1899, 12, 30), "NULL"},
                        {QDate(1899, 12, 31), "1899-12-31"},
                        {QDate(1999, 12, 31), "1999-12-31"},
                        {QDate(2000, 1, 1), "2000-01-01"}};
  std::vector<OnlineShipment> rows;
  QStringList expected;
  for (const Case& c : cases) {
    rows.push_back(shipment(u"Z%1"_s.arg(rows.size()), u"Como"_s, c.date));
    expected << QString::fromLatin1(c.online);
  }
  OnlineDatabase db(settings());
  db.upload(rows);
  EXPECT_EQ(online(u"IFNULL(dataconsegna, 'NULL')"_s), expected.join(u'\n'));
}

// A code the table has in another case or with trailing blanks is the same
// code to the server: its row is updated, not doubled, as a lookup of that
// code alone would find it.
TEST_F(OnlineDatabaseTest, KnownCodesAreMatchedAsTheServerComparesThem) {
  server->sql(u"INSERT INTO web.spedizioni (codice, destinatariocomune) VALUES ('ab-1', 'Vecchio'), ('CD-2', 'Vecchio');"_s);
  OnlineDatabase db(settings());
  db.upload({shipment(u"AB-1"_s, u"Nuovo"_s, QVariant()), shipment(u"CD-2 "_s, u"Nuovo"_s, QVariant()),
             shipment(u"EF-3"_s, u"Nuovo"_s, QVariant())});
  EXPECT_EQ(online(u"codice, destinatariocomune"_s), u"ab-1\tNuovo\nCD-2\tNuovo\nEF-3\tNuovo"_s);
}

// Thousands of shipments travel in a few exchanges with the server, new
// codes and known ones alike, and a code met twice keeps its last values.
TEST_F(OnlineDatabaseTest, AnUploadTakesOneRoundTripPerFewHundredShipments) {
  ExchangeCounter relay(server->port());
  ASSERT_NE(relay.port(), 0);
  OnlineSettings s = settings();
  s.port = relay.port();
  constexpr int kRows = 3000;
  std::vector<OnlineShipment> first, second;
  for (int i = 0; i < kRows; ++i) first.push_back(shipment(u"RT%1"_s.arg(i), u"Prima"_s, QVariant()));
  // Half known, half new, and a code twice.
  for (int i = kRows / 2; i < kRows + kRows / 2; ++i)
    second.push_back(shipment(u"RT%1"_s.arg(i), u"Seconda"_s, QDate(2024, 5, 6)));
  second.push_back(shipment(u"RT0"_s, u"Ultima"_s, QVariant()));
  for (const auto& [rows, what] : {std::pair{&first, "new codes"}, std::pair{&second, "known and new codes"}}) {
    OnlineDatabase db(s);
    relay.reset();
    int reported = 0;
    db.upload(*rows, [&](int done) { reported = done; });
    EXPECT_LE(relay.roundTrips(), int(rows->size()) / 200 + 6) << what;
    EXPECT_EQ(reported, int(rows->size())) << what;
  }
  EXPECT_EQ(online(u"count(*), count(distinct codice), sum(destinatariocomune = 'Seconda'), "
                   u"sum(destinatariocomune = 'Prima'), sum(dataconsegna IS NOT NULL)"_s),
            u"4500\t4500\t3000\t1499\t3000"_s);
  EXPECT_EQ(online(u"destinatariocomune"_s).section(u'\n', 0, 0), u"Ultima"_s);
}

// Codes that the server's comparison of the column holds equal (by its
// collation: case, trailing blanks) are one row with the last values, in
// one upload and against the rows already online, on a table with and
// without a key on the code.
TEST_F(OnlineDatabaseTest, CodesEqualForTheServerAreOneRowWithTheLastValues) {
  struct Table {
    const char* collation;
    bool key;
  };
  const Table tables[] = {{"utf8mb4_bin", false}, {"utf8mb4_bin", true}, {"utf8mb4_unicode_ci", true},
                          {"utf8mb4_general_ci", false}};
  struct Upload {
    const char* what;
    std::vector<const char*> online;  // codes there before, town "Vecchio"
    std::vector<const char*> codes;   // uploaded in order, towns "T1", "T2", ...
    const char* rowsBinary;           // codice|town of each row afterwards
    const char* rowsCaseless;
  };
  const Upload uploads[] = {
      {"a trailing blank", {}, {"K1", "K1 "}, "K1 |T2", "K1 |T2"},
      {"a trailing blank online", {"T6"}, {"T6", "T6 "}, "T6|T2", "T6|T2"},
      {"another case", {}, {"k3", "K3"}, "k3|T1,K3|T2", "K3|T2"},
      {"another case online", {"k5"}, {"k5", "K5", "U1", "U1 "}, "k5|T1,K5|T2,U1 |T4", "k5|T2,U1 |T4"},
      {"a group split by another code", {}, {"A1", "B1", "a1 ", "A1"}, "A1|T4,B1|T2,a1 |T3", "A1|T4,B1|T2"},
  };
  const auto restore = qScopeGuard([] {
    server->sql(u"TRUNCATE TABLE web.spedizioni; ALTER TABLE web.spedizioni DROP INDEX IF EXISTS uk_codice, MODIFY "
                u"codice VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NOT NULL;"_s);
  });
  for (const Table& t : tables) {
    bool ok = false;
    const QByteArray said =
        server->sql(u"TRUNCATE TABLE web.spedizioni; "
                    u"ALTER TABLE web.spedizioni DROP INDEX IF EXISTS uk_codice, MODIFY codice VARCHAR(64) CHARACTER "
                    u"SET utf8mb4 COLLATE %1 NOT NULL%2;"_s.arg(QString::fromLatin1(t.collation),
                                                          t.key ? u", ADD UNIQUE KEY uk_codice (codice)"_s : QString()),
                    &ok);
    ASSERT_TRUE(ok) << t.collation << said.toStdString();
    const bool caseless = QByteArrayView(t.collation) != "utf8mb4_bin";
    OnlineDatabase db(settings());
    for (const Upload& u : uploads) {
      SCOPED_TRACE(testing::Message() << t.collation << (t.key ? " key " : " ") << u.what);
      server->sql(u"TRUNCATE TABLE web.spedizioni;"_s);
      for (const char* code : u.online)
        server->sql(u"INSERT INTO web.spedizioni (codice, destinatariocomune) VALUES ('%1', 'Vecchio');"_s.arg(
            QString::fromLatin1(code)));
      std::vector<OnlineShipment> rows;
      for (const char* code : u.codes)
        rows.push_back(shipment(QString::fromLatin1(code), u"T%1"_s.arg(rows.size() + 1), QVariant()));
      for (int twice = 0; twice < 2; ++twice) {  // and a retry gives the same
        try {
          db.upload(rows);
        } catch (const OnlineError& e) {
          ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_EQ(online(u"CONCAT(codice, '|', destinatariocomune)"_s).replace(u'\n', u','),
                  QString::fromLatin1(caseless ? u.rowsCaseless : u.rowsBinary));
      }
    }
  }
}

// A server that accepts and then stops answering: the upload fails at the
// bound of its exchanges with an Italian sentence naming the server, the
// session ends with its lock and transaction, and another upload takes the
// lock at once and finds the table as it was.
TEST_F(OnlineDatabaseTest, ASilentServerEndsTheUploadAtItsBoundAndFreesTheLock) {
  ExchangeCounter relay(server->port());
  ASSERT_NE(relay.port(), 0);
  OnlineSettings s = settings();
  s.port = relay.port();
  s.exchangeSeconds = 2;
  std::vector<OnlineShipment> rows;
  for (int i = 0; i < 2500; ++i) rows.push_back(shipment(u"SIL%1"_s.arg(i), u"Muto"_s, QVariant()));
  {
    OnlineDatabase db(s);
    try {
      // Silent from the second batch on.
      db.upload(rows, [&](int) { relay.holdAnswers(true); });
      ADD_FAILURE() << "the upload ended";
    } catch (const OnlineError& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kInsertFailed))) << e.message().toStdString();
      EXPECT_TRUE(e.serverText().startsWith(u"il server 127.0.0.1:%1 non ha risposto entro 2 secondi"_s.arg(relay.port())))
          << e.message().toStdString();
      EXPECT_FALSE(e.outcomeUnknown());
    }
    // The object still alive: its session is already over.
    OnlineSettings quick = settings();
    quick.exchangeSeconds = 5;
    OnlineDatabase other(quick);
    EXPECT_NO_THROW(other.upload({shipment(u"ALTRO"_s, u"Subito"_s, QVariant())}));
  }
  EXPECT_EQ(online(u"codice"_s), u"ALTRO"_s);
}

// An answer to the COMMIT that never comes: the server holds the upload
// whole, and the failure says that the outcome is not known.
TEST_F(OnlineDatabaseTest, ALostAnswerToTheCommitIsAnUnknownOutcome) {
  ExchangeCounter relay(server->port());
  ASSERT_NE(relay.port(), 0);
  OnlineSettings s = settings();
  s.port = relay.port();
  s.exchangeSeconds = 2;
  std::vector<OnlineShipment> rows;
  for (int i = 0; i < 1500; ++i) rows.push_back(shipment(u"CMT%1"_s.arg(i), u"Fatto"_s, QVariant()));
  {
    OnlineDatabase db(s);
    try {
      db.upload(rows, [&](int done) {
        if (done == int(rows.size())) relay.holdAnswers(true);  // all sent: only the COMMIT is left
      });
      ADD_FAILURE() << "the upload ended";
    } catch (const OnlineError& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kCommitFailed))) << e.message().toStdString();
      EXPECT_TRUE(e.outcomeUnknown());
    }
  }
  EXPECT_EQ(online(u"count(*), count(distinct codice)"_s), u"1500\t1500"_s);
}

// A server whose certificate, signed by the right CA, was made for another
// name than the one connected to.
TEST(OnlineDatabaseOfAnotherName, IsRefused) {
  MariaDbServer other(true, u"DNS:web.altro.example"_s);
  if (!other.skipReason().isEmpty()) GTEST_SKIP() << other.skipReason().toStdString();
  ASSERT_TRUE(other.createWebDatabase());
  testsupport::TempDir programs;
  core::SetProgramsFolder(programs.path());
  EXPECT_THROW(OnlineDatabase db(webSettings(other)), OnlineError);
  core::SetProgramsFolder({});
}

// What the connection is for every server, option and CA file: encrypted
// whenever the server offers TLS (and the certificate holds), in clear only
// with a server without TLS and the option ticked, refused otherwise with a
// message that says what to do. The account on the TLS server requires TLS.
TEST(OnlineDatabaseConnection, IsEncryptedWheneverTheServerOffersTls) {
  MariaDbServer tls(true), plain(false);
  for (MariaDbServer* m : {&tls, &plain})
    if (!m->skipReason().isEmpty()) GTEST_SKIP() << m->skipReason().toStdString();
  ASSERT_TRUE(tls.createWebDatabase());
  ASSERT_TRUE(plain.createWebDatabase());
  tls.sql(u"ALTER USER 'velmora'@'127.0.0.1' REQUIRE SSL;"_s);
  testsupport::TempDir programs;
  core::SetProgramsFolder(programs.path());
  enum class Ca { Set, Empty, Wrong };
  enum class Outcome { Encrypted, Plain, Refused };
  struct Case {
    bool serverTls;
    bool allowUnencrypted;
    Ca ca;
    Outcome outcome;
    const char16_t* message;  // part of the refusal's text
  };
  constexpr char16_t kCertificate[] = u"Il certificato del server non è firmato dal certificato CA";
  constexpr char16_t kNoTls[] = u"spuntare \"Consenti la connessione non cifrata\" nelle Opzioni";
  const Case cases[] = {
      {true, false, Ca::Set, Outcome::Encrypted, nullptr},
      {true, false, Ca::Empty, Outcome::Refused, kCertificate},
      {true, false, Ca::Wrong, Outcome::Refused, kCertificate},
      {true, true, Ca::Set, Outcome::Encrypted, nullptr},
      {true, true, Ca::Empty, Outcome::Refused, kCertificate},
      {true, true, Ca::Wrong, Outcome::Refused, kCertificate},
      {false, false, Ca::Set, Outcome::Refused, kNoTls},
      {false, false, Ca::Empty, Outcome::Refused, kNoTls},
      {false, false, Ca::Wrong, Outcome::Refused, kNoTls},
      {false, true, Ca::Set, Outcome::Plain, nullptr},
      {false, true, Ca::Empty, Outcome::Plain, nullptr},
      {false, true, Ca::Wrong, Outcome::Plain, nullptr},
  };
  for (const Case& c : cases) {
    const MariaDbServer& server = c.serverTls ? tls : plain;
    OnlineSettings s = webSettings(server);
    s.allowUnencrypted = c.allowUnencrypted;
    s.caFile = c.ca == Ca::Set ? tls.caFile() : c.ca == Ca::Wrong ? tls.otherCaFile() : QString();
    const std::string what = std::string(c.serverTls ? "TLS server" : "plain server") +
                             (c.allowUnencrypted ? ", clear allowed" : ", clear refused") +
                             (c.ca == Ca::Set ? ", its CA" : c.ca == Ca::Wrong ? ", another CA" : ", no CA");
    try {
      OnlineDatabase db(s);
      EXPECT_NE(c.outcome, Outcome::Refused) << what << " connected";
      EXPECT_EQ(db.encrypted(), c.outcome == Outcome::Encrypted) << what;
      db.upload({shipment(u"T1"_s, u"Udine"_s, QVariant())});
    } catch (const OnlineError& e) {
      EXPECT_EQ(c.outcome, Outcome::Refused) << what << ": " << e.message().toStdString();
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kConnectFailed))) << what;
      if (c.message != nullptr) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.message))) << what << ": " << e.message().toStdString();
      }
    }
  }
  plain.stop();
  OnlineSettings s = webSettings(plain);
  s.allowUnencrypted = true;
  try {
    OnlineDatabase again(s);
    ADD_FAILURE() << "connected to a stopped server";
  } catch (const OnlineError& e) {
    EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kConnectFailed)));
  }
  core::SetProgramsFolder({});
}

}  // namespace
