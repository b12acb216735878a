#include "publisher/OnlineDatabase.h"

#include "core/Secrets.h"
#include "platform/archive/Archive.h"

#include <mysql.h>
#include <errmsg.h>

#include <QHash>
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

OnlineError::OnlineError(const QString& what, const QString& serverText)
    : std::runtime_error((what + serverText).toStdString()), what_(what), serverText_(serverText) {}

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
  ~Impl() {
    if (db != nullptr) mysql_close(db);
  }
  [[noreturn]] void fail(const char16_t* failure) const {
    throw OnlineError(QString::fromUtf16(failure), text(mysql_error(db)));
  }
  // Sends the statements of one exchange and reads every result; the rows
  // of the last one that has rows go to *rows.
  void query(const QByteArray& sql, const char16_t* failure, std::vector<QStringList>* rows = nullptr) {
    if (mysql_real_query(db, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) fail(failure);
    for (;;) {
      if (MYSQL_RES* result = mysql_store_result(db)) {
        if (rows != nullptr) {
          rows->clear();
          const unsigned columns = mysql_num_fields(result);
          while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            QStringList values;
            for (unsigned i = 0; i < columns; ++i)
              values << (row[i] == nullptr ? QString() : QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i])));
            rows->push_back(values);
          }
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
  if (!connected) throw OnlineError(failed, detail);
}

OnlineDatabase::~OnlineDatabase() = default;

bool OnlineDatabase::encrypted() const { return mysql_get_ssl_cipher(d->db) != nullptr; }

void OnlineDatabase::truncate() { d->query("truncate table spedizioni", kTruncateFailed); }

void OnlineDatabase::upload(const std::vector<OnlineShipment>& shipments, const std::function<void(int done)>& progress) {
  // Another workstation's upload ends first. The lock goes with the
  // connection at the latest.
  // The transaction starts in the same exchange.
  struct Rollback {
    MYSQL* db;
    bool committed = false;
    ~Rollback() {
      if (!committed) mysql_query(db, "ROLLBACK");
    }
  } transaction{d->db};
  std::vector<QStringList> rows;
  d->query(QByteArray("SELECT GET_LOCK('") + kLockName + "', " + QByteArray::number(kLockWaitSeconds) +
               "), @@max_allowed_packet; START TRANSACTION",
           kLookupFailed, &rows);
  if (rows.empty() || rows.front().value(0) != u"1"_s)
    throw OnlineError(QString::fromUtf16(kLookupFailed),
                      u"un'altra postazione sta aggiornando le spedizioni online: riprovare più tardi."_s);
  // Statements stay well inside the server's packet limit.
  const qsizetype budget = std::clamp<qsizetype>(rows.front().value(1).toLongLong() / 2, 16 * 1024, kBatchBytes);

  // A code met twice is inserted, then updated: what stays is one row with
  // the values of its last shipment.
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

  // The codes the table has, read a batch at a time with the server's own
  // comparison of codes.
  std::vector<bool> known(unique.size(), false);
  const auto inList = [this](std::size_t from, std::size_t to, const std::vector<const OnlineShipment*>& list) {
    QByteArray codes;
    for (std::size_t i = from; i < to; ++i) codes += (i == from ? "" : ",") + d->quoted(list[i]->code());
    return codes;
  };
  for (std::size_t from = 0; from < unique.size();) {
    std::size_t to = from;
    qsizetype bytes = 0;
    while (to < unique.size() && to - from < kBatchRows && bytes < budget) bytes += unique[to++]->code().size() * 2 + 4;
    d->query("SELECT codice FROM spedizioni WHERE codice IN (" + inList(from, to, unique) + ")", kLookupFailed, &rows);
    QSet<QString> stored, sent;
    for (const QStringList& r : rows) stored.insert(r.value(0));
    for (std::size_t i = from; i < to; ++i) {
      known[i] = stored.contains(unique[i]->code());
      sent.insert(unique[i]->code());
    }
    // A stored code that only the server's comparison matched (another
    // case, trailing blanks): the codes not found as they are are asked one
    // by one.
    const bool unmatched = std::any_of(stored.begin(), stored.end(), [&](const QString& c) { return !sent.contains(c); });
    if (unmatched)
      for (std::size_t i = from; i < to; ++i)
        if (!known[i]) {
          d->query("SELECT count(*) FROM spedizioni WHERE codice = " + d->quoted(unique[i]->code()), kLookupFailed,
                   &rows);
          known[i] = !rows.empty() && rows.front().value(0) != u"0"_s;
        }
    from = to;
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
  d->query(QByteArray("COMMIT; SELECT RELEASE_LOCK('") + kLockName + "')", kUpdateFailed);
  transaction.committed = true;
}

}  // namespace publisher
