// The upload of 10,000 shipments to the web table (indexed on its code) on a
// private MariaDB server (TLS, compressed, as the publisher connects), beside
// its bare twin: the same rows sent as ready-made multi-row INSERTs of 1,000
// rows each on the same kind of connection, in one transaction. Both run on the server
// directly and through a relay that holds every round trip 20 ms, as a far
// web host would; the re-upload updates every row.
#include "core/Deployment.h"
#include "core/Secrets.h"
#include "publisher/OnlineDatabase.h"
#include "testsupport/TestSupport.h"
#include "testsupport/benchmark/BenchmarkSetup.h"
#include "testsupport/mariadb/ExchangeCounter.h"
#include "testsupport/mariadb/MariaDbServer.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace Qt::StringLiterals;
using namespace publisher;
using namespace publishertest;

namespace {

constexpr int kShipments = 10000;
constexpr int kFarMilliseconds = 20;

// Rows depend on the index alone, so both sides of the comparison send the same data on each run.
// The values are positional: 28 of them, index 0 to 27, in the column order of the INSERT below.
// The quotes, backslash and accented letters make escaping and UTF-8 conversion part of the work.
std::vector<OnlineShipment> Shipments() {
  std::vector<OnlineShipment> rows;
  rows.reserve(kShipments);
  for (int i = 0; i < kShipments; ++i) {
    OnlineShipment s;
    // The test for 5 comes first: row 35 is divisible by both and gets no value. Row 7 gets
    // 1899-12-30, which the bare twin writes as NULL, and row 8 gets 2024-01-09.
    const QVariant delivered = i % 5 == 0 ? QVariant() : i % 7 == 0 ? QVariant(QDate(1899, 12, 30)) : QVariant(QDate(2024, 1, 1).addDays(i % 300));
    s.values = {u"SP%1"_s.arg(i, 7, 10, QChar(u'0')), u"Sant'Angelo \\ Città %1"_s.arg(i % 97), QDate(2024, 3, 4),
                u"MI"_s, qint64(i % 9 + 1), (i % 400) / 4.0, u"Privato"_s, u"Forlì"_s, u"20100"_s, u"FC"_s,
                u"47121"_s, u"Franco"_s, 0.0, i % 3 == 0 ? 150.25 : 0.0, u"Pallet \"EPAL\""_s, QDate(2024, 3, 1),
                u"B-%1"_s.arg(i), QDate(1999, 12, 31), u"D'%1"_s.arg(i), delivered, qint64(2024), qint64(i % 2),
                i % 11 == 0 ? u"Collo danneggiato, pacco riconsegnato all'autista"_s : QString(), QString(),
                u"Consegnato"_s, 1.2, qint64(7), 0.75};
    rows.push_back(std::move(s));
  }
  return rows;
}

// Members are built in this order before the constructor body runs and destroyed in reverse: the
// relay goes before the server it forwards to, and the temporary folder goes last.
struct Server {
  testsupport::TempDir programs;
  std::unique_ptr<MariaDbServer> server = StartWebServer();
  std::unique_ptr<ExchangeCounter> far;
  std::vector<OnlineShipment> rows = Shipments();
  Server() {
    core::SetProgramsFolder(programs.path());
    // Without a server far stays null, so settings() may be called only after ready() has answered
    // true.
    if (!ready()) return;
    // A web table is looked up by its code: indexed on it.
    server->sql(u"ALTER TABLE web.spedizioni ADD INDEX (codice);"_s);
    far = std::make_unique<ExchangeCounter>(server->port(), kFarMilliseconds);
  }
  ~Server() { core::SetProgramsFolder({}); }
  bool ready() const { return server != nullptr && server->skipReason().isEmpty(); }
  OnlineSettings settings(bool throughFar) const {
    OnlineSettings s;
    s.host = u"127.0.0.1"_s;
    s.database = u"web"_s;
    s.user = QString::fromLatin1(kWebUser);
    s.storedPassword = core::EncryptSecret(QString::fromLatin1(kWebPassword));
    s.port = throughFar ? far->port() : server->port();
    s.caFile = server->caFile();
    return s;
  }
  // TRUNCATE leaves the table's definition in place, so the index added in the constructor
  // survives the emptying.
  void empty() const { server->sql(u"TRUNCATE TABLE web.spedizioni;"_s); }
};

Server* Ready(benchmark::State& state) {
  Server& s = testsupport::BenchmarkSetup<Server>();
  if (!s.ready()) {
    state.SkipWithError("no private MariaDB server (mariadb-server, openssl)");
    return nullptr;
  }
  return &s;
}

// Emptying the table is kept off the clock, while making the settings, building OnlineDatabase and
// destroying it count along with the upload.
void BM_Upload10000(benchmark::State& state) {
  Server* s = Ready(state);
  if (s == nullptr) return;
  const bool far = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    s->empty();
    // Reset after the emptying and before each pass, so the figure read after the loop covers the
    // last upload and not the sum of three.
    if (far) s->far->reset();
    state.ResumeTiming();
    OnlineDatabase db(s->settings(far));
    db.upload(s->rows);
  }
  if (far) state.counters["round_trips"] = s->far->roundTrips();
}
BENCHMARK(BM_Upload10000)->Arg(0)->Arg(1)->ArgName("far")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reupload10000(benchmark::State& state) {
  Server* s = Ready(state);
  if (s == nullptr) return;
  const bool far = state.range(0) != 0;
  s->empty();
  // Fills the table over the direct port even in the far case, outside the timed loop, so the
  // first timed pass already meets stored rows.
  OnlineDatabase(s->settings(false)).upload(s->rows);
  for (auto _ : state) {
    if (far) s->far->reset();
    OnlineDatabase db(s->settings(far));
    db.upload(s->rows);
  }
  if (far) state.counters["round_trips"] = s->far->roundTrips();
}
BENCHMARK(BM_Reupload10000)->Arg(0)->Arg(1)->ArgName("far")->Unit(benchmark::kMillisecond)->Iterations(3);

// The twin: the same rows as plain multi-row INSERTs written beforehand, on
// a TLS, compressed connection, in one transaction.
void BM_BareMultiRowInserts10000(benchmark::State& state) {
  Server* s = Ready(state);
  if (s == nullptr) return;
  const bool far = state.range(0) != 0;
  const OnlineSettings settings = s->settings(far);
  MYSQL* escaper = mysql_init(nullptr);
  std::vector<QByteArray> statements;
  // Escaping can at worst double the bytes, and the function adds a closing zero, hence twice the
  // size plus one. D'7 has 3 bytes, gets room for 7 and comes back as 4, D\'7, before the outer
  // quotes go on.
  const auto quoted = [escaper](const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    QByteArray out(utf8.size() * 2 + 1, Qt::Uninitialized);
    out.truncate(static_cast<qsizetype>(
        mysql_escape_string(out.data(), utf8.constData(), static_cast<unsigned long>(utf8.size()))));
    return '\'' + out + '\'';
  };
  QByteArray names;
  for (const QString& c : OnlineColumns()) names += (names.isEmpty() ? "" : ",") + c.toLatin1();
  for (int from = 0; from < kShipments; from += 1000) {
    QByteArray sql = "INSERT INTO spedizioni (" + names + ") VALUES ";
    for (int i = from; i < std::min(kShipments, from + 1000); ++i) {
      const std::vector<QVariant>& v = s->rows[std::size_t(i)].values;
      QByteArray row = "(";
      for (std::size_t k = 0; k < v.size(); ++k) {
        // now() goes in just before the last value, so 28 values yield 29 items, and the names
        // from OnlineColumns() have to match that count and place.
        if (k == 27) row += "now(),";
        const QVariant& x = v[k];
        // Dates are tested first because 1899-12-30 is a real QDate and not a null variant. An
        // empty QVariant falls to the NULL branch; in Qt 6 a variant holding QString() is not null
        // and goes out as ''.
        if (x.typeId() == QMetaType::QDate) {
          const QDate d = x.toDate();
          row += d == QDate(1899, 12, 30) ? QByteArray("NULL") : "'" + d.toString(u"yyyy-MM-dd"_s).toLatin1() + "'";
        } else if (x.isNull()) {
          row += "NULL";
        } else if (x.typeId() == QMetaType::QString) {
          row += quoted(x.toString());
        } else {
          row += x.toString().toLatin1();
        }
        row += k + 1 < v.size() ? "," : ")";
      }
      sql += (i == from ? "" : ",") + row;
    }
    statements.push_back(sql);
  }
  mysql_close(escaper);
  const QByteArray host = settings.host.toUtf8(), user = settings.user.toUtf8(), ca = settings.caFile.toUtf8();
  for (auto _ : state) {
    state.PauseTiming();
    s->empty();
    state.ResumeTiming();
    MYSQL* db = mysql_init(nullptr);
    mysql_options(db, MYSQL_OPT_COMPRESS, nullptr);
    mysql_options(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const my_bool on = 1;
    mysql_options(db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    mysql_options(db, MYSQL_OPT_SSL_CA, ca.constData());
    if (mysql_real_connect(db, host.constData(), user.constData(), kWebPassword, "web",
                           static_cast<unsigned>(settings.port), nullptr, 0) == nullptr) {
      // The message belongs to the handle, so it is handed over before mysql_close frees it.
      state.SkipWithError(mysql_error(db));
      mysql_close(db);
      return;
    }
    // One commit serves ten statements. After the connection this makes 12 exchanges, so the 20 ms
    // relay adds at least 240 ms.
    mysql_query(db, "START TRANSACTION");
    for (const QByteArray& sql : statements)
      if (mysql_real_query(db, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        state.SkipWithError(mysql_error(db));
        break;
      }
    mysql_query(db, "COMMIT");
    mysql_close(db);
  }
}
BENCHMARK(BM_BareMultiRowInserts10000)->Arg(0)->Arg(1)->ArgName("far")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
