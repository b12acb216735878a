#include "core/Deployment.h"
#include "core/Secrets.h"
#include "publisher/OnlineDatabase.h"
#include "publisher/tests/MariaDbServer.h"
#include "testsupport/TestSupport.h"

#include <QDate>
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

TEST_F(OnlineDatabaseTest, AWrongPasswordAndAnotherCaAreRefused) {
  struct Case { const char* what; OnlineSettings settings; };
  OnlineSettings otherCa = settings();
  otherCa.caFile = server->otherCaFile();
  const Case cases[] = {{"wrong password", settings(u"Sbagliata"_s)}, {"another CA", otherCa}};
  for (const Case& c : cases) {
    try {
      OnlineDatabase db(c.settings);
      ADD_FAILURE() << c.what << " connected";
    } catch (const OnlineError& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kConnectFailed))) << c.what;
      EXPECT_FALSE(e.serverText().isEmpty()) << c.what;
    }
  }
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

// A server that offers no TLS: refused unless the company data allow it.
TEST(OnlineDatabaseWithoutTls, IsRefusedUnlessAnUnencryptedConnectionIsAllowed) {
  MariaDbServer plain(false);
  if (!plain.skipReason().isEmpty()) GTEST_SKIP() << plain.skipReason().toStdString();
  ASSERT_TRUE(plain.createWebDatabase());
  testsupport::TempDir programs;
  core::SetProgramsFolder(programs.path());
  OnlineSettings s = webSettings(plain);
  s.caFile.clear();
  try {
    OnlineDatabase db(s);
    ADD_FAILURE() << "connected without TLS";
  } catch (const OnlineError& e) {
    EXPECT_TRUE(e.message().contains(u"cifrata"_s)) << e.message().toStdString();
  }
  s.allowUnencrypted = true;
  OnlineDatabase db(s);
  EXPECT_FALSE(db.encrypted());
  db.upload({shipment(u"P1"_s, u"Udine"_s, QVariant())});
  plain.stop();
  try {
    OnlineDatabase again(s);
    ADD_FAILURE() << "connected to a stopped server";
  } catch (const OnlineError& e) {
    EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(kConnectFailed)));
  }
  core::SetProgramsFolder({});
}

}  // namespace
