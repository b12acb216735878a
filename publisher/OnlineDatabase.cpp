#include "publisher/OnlineDatabase.h"

#include "core/Secrets.h"
#include "platform/archive/Archive.h"

#include <mysql.h>
#include <errmsg.h>
#include <mysqld_error.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace publisher {

namespace {

constexpr char kLockName[] = "velmora_spedizioni_web";

// An upload's statements: up to a thousand rows each, and no bigger than this.
constexpr std::size_t kBatchRows = 1000;
constexpr qsizetype kBatchBytes = 1024 * 1024;

enum class Form { Text, Date, Integer, Decimal, Flag };

struct Column {
  const char16_t* column;
  const char16_t* field;  // of Spedizioni; none for the server's now()
  Form form;
};

const Column kColumns[] = {
    {u"codice", u"Codice", Form::Text},
    {u"destinatariocomune", u"DestinatarioComune", Form::Text},
    {u"dataappuntamento", u"DataAppuntamento", Form::Date},
    {u"destinatarioprovincia", u"DestinatarioProvincia", Form::Text},
    {u"colli", u"Colli", Form::Integer},
    {u"peso", u"Peso", Form::Decimal},
    {u"tipodestinazione", u"TipoDestinazione", Form::Text},
    {u"mittentecomune", u"MittenteComune", Form::Text},
    {u"destinatariocap", u"DestinatarioCap", Form::Text},
    {u"mittenteprovincia", u"MittenteProvincia", Form::Text},
    {u"mittentecap", u"MittenteCap", Form::Text},
    {u"tipoporto", u"TipoPorto", Form::Text},
    {u"importoportoassegnato", u"ImportoPortoAssegnato", Form::Decimal},
    {u"importocontrassegno", u"ImportoContrassegno", Form::Decimal},
    {u"descrizionetipologiamerce", u"DescrizioneTipologiaMerce", Form::Text},
    {u"data_bolla_fattura", u"Data_Bolla_Fattura", Form::Date},
    {u"numero_bolla_fattura", u"Numero_Bolla_Fattura", Form::Text},
    {u"dataddt", u"DataDDT", Form::Date},
    {u"numeroddt", u"NumeroDDT", Form::Text},
    {u"dataconsegna", u"DataConsegna", Form::Date},
    {u"annobollettazione", u"AnnoBollettazione", Form::Integer},
    {u"riconsegnamittente", u"RiconsegnaMittente", Form::Flag},
    {u"descrizioneanomalie", u"DescrizioneAnomalie", Form::Text},
    {u"descrizionegiacenze", u"DescrizioneGiacenze", Form::Text},
    {u"statoconsegna", u"StatoConsegna", Form::Text},
    {u"metrilineari", u"MetriLineari", Form::Decimal},
    {u"cliente_id", u"Cliente_id", Form::Integer},
    {u"dataaggiornamentoweb", nullptr, Form::Date},
    {u"volume", u"Volume", Form::Decimal},
};

// The columns that take a value of the shipment (all but dataaggiornamentoweb).
std::vector<const Column*> boundColumns() {
  std::vector<const Column*> out;
  for (const Column& c : kColumns)
    if (c.field != nullptr) out.push_back(&c);
  return out;
}

QString text(const char* s) { return QString::fromUtf8(s); }

// The client library once per process, before any thread makes a handle.
void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// The archive's day zero: an empty date of many stored rows.
const QDate kDayZero(1899, 12, 30);

// Whether a server at host:port offers TLS, read from the greeting it sends
// in clear before anything else: its capability flags.
enum class TlsOffer { Offered, NotOffered, Unknown };

TlsOffer ServerTlsOffer(const QByteArray& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.constData(), QByteArray::number(port > 0 ? port : 3306).constData(), &hints, &found) != 0)
    return TlsOffer::Unknown;
  TlsOffer offer = TlsOffer::Unknown;
  for (addrinfo* a = found; a != nullptr && offer == TlsOffer::Unknown; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const timeval timeout{15, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      // The packet: 3 bytes of length, 1 of sequence, then the protocol
      // version 10, the server's version ending in NUL, 4 bytes of thread
      // id, 8 of scramble, a filler and the lower 2 bytes of capabilities.
      QByteArray greeting;
      char buffer[512];
      for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        greeting.append(buffer, n);
        if (greeting.size() >= 4) {
          const int length = static_cast<unsigned char>(greeting[0]) | static_cast<unsigned char>(greeting[1]) << 8 |
                             static_cast<unsigned char>(greeting[2]) << 16;
          if (greeting.size() >= 4 + length || greeting.size() > 4096) break;
        }
      }
      if (greeting.size() > 5 && greeting[4] == 10) {
        const qsizetype end = greeting.indexOf('\0', 5);
        const qsizetype flags = end + 1 + 4 + 8 + 1;
        if (end > 0 && greeting.size() >= flags + 2) {
          const unsigned capabilities = static_cast<unsigned char>(greeting[flags]) |
                                        static_cast<unsigned char>(greeting[flags + 1]) << 8;
          offer = (capabilities & CLIENT_SSL) != 0 ? TlsOffer::Offered : TlsOffer::NotOffered;
        }
      }
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return offer;
}

}  // namespace

OnlineError::OnlineError(const QString& what, const QString& serverText, bool outcomeUnknown)
    : std::runtime_error((what + serverText).toStdString()),
      what_(what),
      serverText_(serverText),
      outcomeUnknown_(outcomeUnknown) {}

const std::vector<QString>& OnlineColumns() {
  static const std::vector<QString> names = [] {
    std::vector<QString> out;
    for (const Column& c : kColumns) out.push_back(QString::fromUtf16(c.column));
    return out;
  }();
  return names;
}

QString DateToMySqlText(const QDate& date) { return date.toString(u"yyyy-MM-dd"_s); }

OnlineSettings ReadOnlineSettings(archive::Query& company, QString* missing) {
  OnlineSettings s;
  const auto textOf = [&company](const QString& field) {
    const archive::Field f = company.findField(field);
    return f.isValid() ? f.asString().trimmed() : QString();
  };
  const auto need = [missing](const QString& value, const QString& setting) {
    if (!value.isEmpty()) return true;
    if (missing)
      *missing = u"Attenzione E' necessario impostare la variabile "_s + setting +
                 u", tra le Opzioni del programma per poter continuare."_s;
    return false;
  };
  if (missing) missing->clear();
  // The TLS settings first: they are no part of the order of the messages.
  s.caFile = textOf(u"CertificatoCADbOnline"_s);
  if (const archive::Field f = company.findField(u"NonCifrataDbOnline"_s); f.isValid()) s.allowUnencrypted = f.asBoolean();
  const QString database = textOf(u"NomeDbOnline"_s);
  if (!need(database, u"NomeDb Mysql"_s)) return s;
  s.database = database;
  s.storedPassword = company.fieldByName(u"PasswordDbOnline"_s).asString();
  s.port = company.fieldByName(u"PortaDbOnline"_s).asInteger();
  const QString user = textOf(u"UtenteDbOnline"_s);
  if (!need(user, u"Username DB Mysql"_s)) return s;
  s.user = user;
  const QString host = textOf(u"NomeHostOnline"_s);
  if (!need(host, u"Host Mysql"_s)) return s;
  s.host = host;
  return s;
}

OnlineShipment OnlineShipmentOf(archive::Query& shipments) {
  OnlineShipment row;
  row.values.reserve(28);
  for (const Column* c : boundColumns()) {
    const archive::Field f = shipments.fieldByName(QString::fromUtf16(c->field));
    switch (c->form) {
      case Form::Text: row.values.push_back(f.isNull() ? QString() : f.asString()); break;
      case Form::Date: row.values.push_back(f.isNull() ? QVariant() : QVariant(f.asDateTime().date())); break;
      case Form::Integer: row.values.push_back(f.isNull() ? qint64(0) : f.asLargeInt()); break;
      case Form::Decimal: row.values.push_back(f.isNull() ? 0.0 : f.asFloat()); break;
      case Form::Flag: row.values.push_back(qint64(!f.isNull() && f.asBoolean() ? 1 : 0)); break;
    }
  }
  return row;
}

struct OnlineDatabase::Impl {
  MYSQL* db = nullptr;
  QString server;  // host:port, for the messages
  unsigned exchangeSeconds = 30;
  ~Impl() {
    if (db != nullptr) mysql_close(db);
  }
  // The library's text, after an Italian sentence when the link failed
  // (no answer within the bound, the connection cut).
  QString reason() const {
    const unsigned e = mysql_errno(db);
    if (e == CR_SERVER_LOST || e == CR_SERVER_GONE_ERROR || e == CR_SSL_CONNECTION_ERROR)
      return u"il server %1 non ha risposto entro %2 secondi o il collegamento si è interrotto (%3)"_s.arg(server)
          .arg(exchangeSeconds)
          .arg(text(mysql_error(db)));
    return text(mysql_error(db));
  }
  [[noreturn]] void fail(const char16_t* failure) const { throw OnlineError(QString::fromUtf16(failure), reason()); }
  // Sends the statements of one exchange and reads every result; the rows
  // of the last one that has rows go to *rows, those of each one that has
  // rows to *sets.
  void query(const QByteArray& sql, const char16_t* failure, std::vector<QStringList>* rows = nullptr,
             std::vector<std::vector<QStringList>>* sets = nullptr) {
    if (mysql_real_query(db, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) fail(failure);
    if (sets != nullptr) sets->clear();
    for (;;) {
      if (MYSQL_RES* result = mysql_store_result(db)) {
        if (rows != nullptr || sets != nullptr) {
          std::vector<QStringList> read;
          const unsigned columns = mysql_num_fields(result);
          while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            QStringList values;
            for (unsigned i = 0; i < columns; ++i)
              values << (row[i] == nullptr ? QString() : QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i])));
            read.push_back(values);
          }
          if (sets != nullptr) sets->push_back(read);
          if (rows != nullptr) *rows = std::move(read);
        }
        mysql_free_result(result);
      } else if (mysql_field_count(db) != 0) {
        fail(failure);
      }
      const int next = mysql_next_result(db);
      if (next > 0) fail(failure);
      if (next < 0) return;
    }
  }
  // A text between apostrophes, escaped by the client library for the
  // connection's character set and SQL mode.
  QByteArray quoted(const QString& value) const {
    const QByteArray utf8 = value.toUtf8();
    QByteArray out(utf8.size() * 2 + 3, Qt::Uninitialized);
    out[0] = '\'';
    const unsigned long n = mysql_real_escape_string(db, out.data() + 1, utf8.constData(),
                                                     static_cast<unsigned long>(utf8.size()));
    out[static_cast<qsizetype>(n) + 1] = '\'';
    out.truncate(static_cast<qsizetype>(n) + 2);
    return out;
  }
  // One value in the form of its column: an empty, invalid or zero date is
  // NULL, a decimal keeps every digit of the archive's value.
  QByteArray literal(const Column& c, const QVariant& v) const {
    switch (c.form) {
      case Form::Text: return quoted(v.toString());
      case Form::Date: {
        const QDate d = v.toDate();
        if (v.isNull() || !d.isValid() || d == kDayZero) return QByteArrayLiteral("NULL");
        return '\'' + DateToMySqlText(d).toLatin1() + '\'';
      }
      case Form::Integer:
      case Form::Flag: return QByteArray::number(v.toLongLong());
      case Form::Decimal: return QByteArray::number(v.toDouble(), 'g', 17);
    }
    return {};
  }
  // Connects with TLS (the CA file's certificate, or the system's
  // authorities, checking the server's name) or without it.
  bool connect(const OnlineSettings& settings, bool tls, const QByteArray& password);
};

bool OnlineDatabase::Impl::connect(const OnlineSettings& settings, bool tls, const QByteArray& password) {
  if (db != nullptr) mysql_close(db);
  db = mysql_init(nullptr);
  if (db == nullptr) throw OnlineError(QString::fromUtf16(kConnectFailed), u"memoria insufficiente"_s);
  mysql_options(db, MYSQL_OPT_COMPRESS, nullptr);
  mysql_options(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const unsigned timeout = 15;
  mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // Every read and write of an exchange is bounded: a silent server is
  // never waited on without end.
  exchangeSeconds = std::max(1u, settings.exchangeSeconds);
  mysql_options(db, MYSQL_OPT_READ_TIMEOUT, &exchangeSeconds);
  mysql_options(db, MYSQL_OPT_WRITE_TIMEOUT, &exchangeSeconds);
  server = settings.host + u':' + QString::number(settings.port > 0 ? settings.port : 3306);
  const QByteArray ca = settings.caFile.toUtf8();
  if (tls) {
    const my_bool on = 1;
    mysql_options(db, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_options(db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (!ca.isEmpty()) mysql_options(db, MYSQL_OPT_SSL_CA, ca.constData());
  }
  const QByteArray host = settings.host.toUtf8();
  const QByteArray user = settings.user.toUtf8();
  const QByteArray database = settings.database.toUtf8();
  // Several statements in one exchange, so that an upload sends its updates
  // many at a time.
  return mysql_real_connect(db, host.constData(), user.constData(), password.constData(), database.constData(),
                            static_cast<unsigned>(settings.port), nullptr, CLIENT_MULTI_STATEMENTS) != nullptr;
}

OnlineDatabase::OnlineDatabase(const OnlineSettings& settings) : d(std::make_unique<Impl>()) {
  initLibrary();
  const QString failed = QString::fromUtf16(kConnectFailed);
  bool readable = true;
  QByteArray password = core::DecryptSecret(settings.storedPassword, &readable).toUtf8();
  if (!readable) throw OnlineError(failed, QString::fromUtf16(core::kSecretUnreadableMessage));
  // Encrypted whenever the server offers TLS; in clear only when it offers
  // none and the company data allow it. Nothing is sent before the server's
  // greeting shows whether it offers TLS.
  bool connected = d->connect(settings, true, password);
  QString detail;
  if (!connected) {
    detail = text(mysql_error(d->db));
    if (mysql_errno(d->db) == CR_SSL_CONNECTION_ERROR) {
      if (ServerTlsOffer(settings.host.toUtf8(), settings.port) == TlsOffer::NotOffered) {
        if (settings.allowUnencrypted) {
          connected = d->connect(settings, false, password);
          if (!connected) detail = text(mysql_error(d->db));
        } else {
          detail += u"\nIl server non offre una connessione cifrata (TLS): per collegarsi senza cifratura spuntare "
                    u"\"Consenti la connessione non cifrata\" nelle Opzioni."_s;
        }
      } else {
        detail += u"\nIl certificato del server non è firmato dal certificato CA indicato nelle Opzioni (o, se non è "
                  u"indicato, da un'autorità riconosciuta dal sistema) oppure non è rilasciato per il nome del server."_s;
      }
    }
  }
  password.fill('\0');
  if (!connected) {
    const unsigned e = mysql_errno(d->db);
    QString why;
    if (e == CR_CONNECTION_ERROR || e == CR_CONN_HOST_ERROR || e == CR_UNKNOWN_HOST || e == CR_SERVER_LOST ||
        e == CR_SERVER_GONE_ERROR)
      why = u"il server %1 non è raggiungibile (spento, nome o porta sbagliati nelle Opzioni, o la rete non lo "
            u"consente)."_s.arg(d->server);
    else if (e == ER_ACCESS_DENIED_ERROR || e == ER_DBACCESS_DENIED_ERROR)
      why = u"il server %1 ha rifiutato l'utente, la password o il database indicati nelle Opzioni."_s.arg(d->server);
    else if (e == ER_BAD_DB_ERROR)
      why = u"il server %1 non ha il database indicato nelle Opzioni."_s.arg(d->server);
    throw OnlineError(failed, why.isEmpty() ? detail : why + u'\n' + detail);
  }
}

void OnlineDatabase::abort() {
  // The socket shut from here: the call under way on the upload's thread
  // fails at once, and the server ends the session.
  if (d->db != nullptr) {
    const my_socket fd = mysql_get_socket(d->db);
    if (static_cast<int>(fd) >= 0) ::shutdown(static_cast<int>(fd), SHUT_RDWR);
  }
}

OnlineDatabase::~OnlineDatabase() = default;

bool OnlineDatabase::encrypted() const { return mysql_get_ssl_cipher(d->db) != nullptr; }

void OnlineDatabase::truncate() { d->query("truncate table spedizioni", kTruncateFailed); }

void OnlineDatabase::upload(const std::vector<OnlineShipment>& shipments, const std::function<void(int done)>& progress) {
  // Another workstation's upload ends first. The lock goes with the
  // connection at the latest.
  // The transaction starts in the same exchange.
  // A failure the server answered is rolled back; after one of the link
  // (no answer within the bound, the connection cut) the connection is
  // ended at once, which ends the session with its lock and transaction.
  struct Rollback {
    OnlineDatabase* online;
    MYSQL* db;
    bool committed = false;
    ~Rollback() {
      if (committed) return;
      if (mysql_errno(db) >= CR_MIN_ERROR) online->abort();
      else mysql_query(db, "ROLLBACK");
    }
  } transaction{this, d->db};
  std::vector<QStringList> rows;
  // With the lock: the packet limit, and the type and collation of the
  // table's codes, by which the server compares them.
  // The lock is asked for a few seconds at a time, each ask well inside
  // the bound of a read.
  const int kLockAskSeconds = int(std::clamp(d->exchangeSeconds / 2, 1u, 5u));
  for (int waited = 0;; waited += kLockAskSeconds) {
    d->query(QByteArray("SELECT GET_LOCK('") + kLockName + "', " + QByteArray::number(kLockAskSeconds) +
                 "), @@max_allowed_packet, (SELECT CONCAT(COLLATION_NAME, ' ', IFNULL(CHARACTER_MAXIMUM_LENGTH, 0)) "
                 "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'spedizioni' AND "
                 "COLUMN_NAME = 'codice')",
             kLookupFailed, &rows);
    if ((!rows.empty() && rows.front().value(0) == u"1"_s) || waited + kLockAskSeconds >= kLockWaitSeconds) break;
  }
  if (rows.empty() || rows.front().value(0) != u"1"_s)
    throw OnlineError(QString::fromUtf16(kLookupFailed),
                      u"un'altra postazione sta aggiornando le spedizioni online: riprovare più tardi."_s);
  // Statements stay well inside the server's packet limit.
  const qsizetype budget = std::clamp<qsizetype>(rows.front().value(1).toLongLong() / 2, 16 * 1024, kBatchBytes);
  d->query("START TRANSACTION", kLookupFailed);
  const QString collation = rows.front().value(2).section(u' ', 0, 0);
  const qsizetype codeLength = rows.front().value(2).section(u' ', 1, 1).toLongLong();

  // The codes exactly as sent, in their first order.
  std::vector<const OnlineShipment*> unique;
  {
    QHash<QString, std::size_t> at;
    for (const OnlineShipment& s : shipments) {
      const auto it = at.constFind(s.code());
      if (it == at.constEnd()) {
        at.insert(s.code(), unique.size());
        unique.push_back(&s);
      } else {
        unique[it.value()] = &s;
      }
    }
  }

  // Codes equal as the server compares them (another case, trailing blanks,
  // by the column's collation) are one row, with the values of the last
  // shipment; and a code is known when the table has a code equal to it.
  // The server groups the codes in a temporary table of the column's own
  // type, and finds the stored ones through it, in a few exchanges.
  std::vector<bool> known(unique.size(), false);
  static const QRegularExpression plainName(u"^[A-Za-z0-9_]+$"_s);
  bool grouped = false;
  if (!unique.empty() && plainName.match(collation).hasMatch() && codeLength > 0) try {
    QByteArray exchange =
        "DROP TEMPORARY TABLE IF EXISTS velmora_codici, velmora_gruppi; CREATE TEMPORARY TABLE velmora_codici "
        "(i INT NOT NULL, codice VARCHAR(" + QByteArray::number(codeLength) + ") CHARACTER SET utf8mb4 COLLATE " +
        collation.toLatin1() + " NOT NULL);";
    QByteArray insert;
    std::size_t inInsert = 0;
    const auto endInsert = [&] {
      if (inInsert == 0) return;
      exchange += insert + ';';
      insert.clear();
      inInsert = 0;
      if (exchange.size() > budget) {
        d->query(exchange, kLookupFailed);
        exchange.clear();
      }
    };
    for (std::size_t i = 0; i < unique.size(); ++i) {
      // A code longer than the column is left to the insert, which refuses it.
      if (unique[i]->code().size() > codeLength) continue;
      insert += (inInsert == 0 ? QByteArray("INSERT INTO velmora_codici (i, codice) VALUES (") : QByteArray(",(")) +
                QByteArray::number(qulonglong(i)) + ',' + d->quoted(unique[i]->code()) + ')';
      if (++inInsert == kBatchRows || insert.size() > budget / 2) endInsert();
    }
    endInsert();
    const QByteArray index = codeLength <= 768 ? QByteArray("(INDEX (codice)) ") : QByteArray();
    exchange += "CREATE TEMPORARY TABLE velmora_gruppi " + index +
                "SELECT codice, MIN(i) AS i FROM velmora_codici GROUP BY codice;";
    std::vector<std::vector<QStringList>> answers;
    d->query(exchange +
                 "SELECT c.i, g.i FROM velmora_codici c JOIN velmora_gruppi g ON g.codice = c.codice WHERE c.i <> g.i;"
                 "SELECT DISTINCT g.i FROM spedizioni s JOIN velmora_gruppi g ON g.codice = s.codice",
             kLookupFailed, nullptr, &answers);
    // unique[i] joins the group of its first code, which takes its values
    // when it comes later.
    std::vector<std::size_t> groupOf(unique.size());
    for (std::size_t i = 0; i < unique.size(); ++i) groupOf[i] = i;
    if (answers.size() >= 2) {
      for (const QStringList& r : answers[0]) {
        const std::size_t member = r.value(0).toULongLong(), first = r.value(1).toULongLong();
        if (member < unique.size() && first < member) groupOf[member] = first;
      }
      for (const QStringList& r : answers[1])
        if (const std::size_t first = r.value(0).toULongLong(); first < unique.size()) known[first] = true;
    }
    std::vector<const OnlineShipment*> merged;
    std::vector<bool> mergedKnown;
    std::vector<std::size_t> at(unique.size(), 0);
    // The last shipment of a group by the order sent: the last of its codes'
    // last shipments.
    std::vector<std::ptrdiff_t> lastPosition(unique.size(), -1);
    for (std::size_t i = 0; i < unique.size(); ++i) {
      const std::size_t g = groupOf[i];
      const std::ptrdiff_t position = unique[i] - shipments.data();
      if (g == i) {
        at[i] = merged.size();
        merged.push_back(unique[i]);
        mergedKnown.push_back(known[i]);
        lastPosition[i] = position;
      } else if (position > lastPosition[g]) {
        merged[at[g]] = unique[i];
        lastPosition[g] = position;
      }
    }
    unique = std::move(merged);
    known = std::move(mergedKnown);
    grouped = true;
  } catch (const OnlineError&) {
    // A user not allowed temporary tables compares the codes as they are.
    const unsigned denied = mysql_errno(d->db);
    if (denied != ER_DBACCESS_DENIED_ERROR && denied != ER_TABLEACCESS_DENIED_ERROR &&
        denied != ER_SPECIFIC_ACCESS_DENIED_ERROR)
      throw;
  }
  if (!grouped) {
    // A table whose codes are no text of a known collation: codes as they are.
    for (std::size_t from = 0; from < unique.size(); from += kBatchRows) {
      const std::size_t to = std::min(unique.size(), from + kBatchRows);
      QByteArray codes;
      for (std::size_t i = from; i < to; ++i) codes += (i == from ? "" : ",") + d->quoted(unique[i]->code());
      d->query("SELECT codice FROM spedizioni WHERE codice IN (" + codes + ")", kLookupFailed, &rows);
      QSet<QString> stored;
      for (const QStringList& r : rows) stored.insert(r.value(0));
      for (std::size_t i = from; i < to; ++i) known[i] = stored.contains(unique[i]->code());
    }
  }

  const auto valuesOf = [&](const OnlineShipment& s) {
    QByteArray out = "(";
    std::size_t bound = 0;
    for (const Column& c : kColumns) {
      if (out.size() > 1) out += ',';
      out += c.field == nullptr ? QByteArray("now()") : d->literal(c, s.values.at(bound++));
    }
    return out + ')';
  };
  const auto updateOf = [&](const OnlineShipment& s) {
    QByteArray out = "UPDATE spedizioni SET ";
    std::size_t bound = 0;
    for (const Column& c : kColumns) {
      const QByteArray value = c.field == nullptr ? QByteArray("now()") : d->literal(c, s.values.at(bound++));
      if (&c != &kColumns[0]) out += QString::fromUtf16(c.column).toLatin1() + '=' + value + ',';  // all but codice
    }
    out.chop(1);
    return out + " WHERE codice=" + d->quoted(s.code()) + ';';
  };
  QByteArray names;
  for (const Column& c : kColumns) names += (names.isEmpty() ? "" : ",") + QString::fromUtf16(c.column).toLatin1();

  // The new codes as multi-row INSERTs, the known ones as UPDATEs sent a
  // batch at a time in one exchange.
  std::size_t written = 0;
  const auto advance = [&](std::size_t n) {
    written += n;
    if (progress && !unique.empty()) progress(static_cast<int>(written * shipments.size() / unique.size()));
  };
  for (const bool update : {false, true}) {
    const QByteArray head = update ? QByteArray() : "INSERT INTO spedizioni (" + names + ") VALUES ";
    QByteArray batch = head;
    std::size_t count = 0;
    const auto send = [&] {
      if (count == 0) return;
      d->query(batch, update ? kUpdateFailed : kInsertFailed);
      advance(count);
      batch = head;
      count = 0;
    };
    for (std::size_t i = 0; i < unique.size(); ++i) {
      if (known[i] != update) continue;
      const QByteArray one = update ? updateOf(*unique[i]) : valuesOf(*unique[i]);
      if (count > 0 && (count == kBatchRows || batch.size() + one.size() > budget)) send();
      if (!update && count > 0) batch += ',';
      batch += one;
      ++count;
    }
    send();
  }
  // A COMMIT that fails with the server's own answer changed nothing; one
  // whose answer is lost may have been applied.
  const QByteArray commit = "COMMIT";
  if (mysql_real_query(d->db, commit.constData(), static_cast<unsigned long>(commit.size())) != 0) {
    const bool answered = mysql_errno(d->db) < CR_MIN_ERROR;
    throw OnlineError(QString::fromUtf16(kCommitFailed), d->reason(), !answered);
  }
  transaction.committed = true;
  try {
    d->query(QByteArray("SELECT RELEASE_LOCK('") + kLockName + "')", kCommitFailed);
  } catch (const OnlineError&) {
    // Committed: the lock goes with the session.
  }
}

}  // namespace publisher
