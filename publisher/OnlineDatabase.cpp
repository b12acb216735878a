#include "publisher/OnlineDatabase.h"

#include "core/Secrets.h"
#include "platform/archive/Archive.h"

#include <mysql.h>
#include <errmsg.h>

#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace publisher {

namespace {

constexpr char kLockName[] = "velmora_spedizioni_web";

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

// The columns that take a bound value (all but dataaggiornamentoweb).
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

// The values of one statement bound in place: texts as UTF-8, dates as
// MYSQL_TIME, numbers as 64-bit integers or doubles.
class Binder {
 public:
  explicit Binder(std::size_t count) : binds_(count), texts_(count), times_(count), ints_(count), doubles_(count),
                                       nulls_(count), lengths_(count) {
    std::memset(binds_.data(), 0, sizeof(MYSQL_BIND) * count);
  }
  void set(std::size_t i, Form form, const QVariant& v) {
    MYSQL_BIND& b = binds_[i];
    std::memset(&b, 0, sizeof b);
    nulls_[i] = 0;
    b.is_null = &nulls_[i];
    switch (form) {
      case Form::Text:
        texts_[i] = v.toString().toUtf8();
        lengths_[i] = static_cast<unsigned long>(texts_[i].size());
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = texts_[i].data();
        b.buffer_length = lengths_[i];
        b.length = &lengths_[i];
        break;
      case Form::Date: {
        b.buffer_type = MYSQL_TYPE_DATE;
        const QDate d = v.toDate();
        if (v.isNull() || !d.isValid()) {
          nulls_[i] = 1;
          break;
        }
        MYSQL_TIME& t = times_[i];
        std::memset(&t, 0, sizeof t);
        t.year = static_cast<unsigned>(d.year());
        t.month = static_cast<unsigned>(d.month());
        t.day = static_cast<unsigned>(d.day());
        t.time_type = MYSQL_TIMESTAMP_DATE;
        b.buffer = &t;
        break;
      }
      case Form::Integer:
      case Form::Flag:
        ints_[i] = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &ints_[i];
        break;
      case Form::Decimal:
        doubles_[i] = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &doubles_[i];
        break;
    }
  }
  MYSQL_BIND* data() { return binds_.data(); }

 private:
  std::vector<MYSQL_BIND> binds_;
  std::vector<QByteArray> texts_;
  std::vector<MYSQL_TIME> times_;
  std::vector<long long> ints_;
  std::vector<double> doubles_;
  std::vector<my_bool> nulls_;
  std::vector<unsigned long> lengths_;
};

// A prepared statement, closed when it goes.
class Statement {
 public:
  Statement(MYSQL* db, const QString& sql, const char16_t* failure) : failure_(failure) {
    stmt_ = mysql_stmt_init(db);
    if (stmt_ == nullptr) throw OnlineError(QString::fromUtf16(failure_), text(mysql_error(db)));
    const QByteArray utf8 = sql.toUtf8();
    if (mysql_stmt_prepare(stmt_, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0) fail();
  }
  ~Statement() {
    if (stmt_ != nullptr) mysql_stmt_close(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Runs with the values; for a reading statement the number of rows.
  my_ulonglong run(Binder& values, bool reads) {
    if (mysql_stmt_bind_param(stmt_, values.data()) != 0 || mysql_stmt_execute(stmt_) != 0) fail();
    if (!reads) return mysql_stmt_affected_rows(stmt_);
    if (mysql_stmt_store_result(stmt_) != 0) fail();
    const my_ulonglong rows = mysql_stmt_num_rows(stmt_);
    mysql_stmt_free_result(stmt_);
    return rows;
  }

 private:
  [[noreturn]] void fail() { throw OnlineError(QString::fromUtf16(failure_), text(mysql_stmt_error(stmt_))); }
  MYSQL_STMT* stmt_ = nullptr;
  const char16_t* failure_;
};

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
  void query(const QByteArray& sql, const char16_t* failure) {
    if (mysql_query(db, sql.constData()) != 0) throw OnlineError(QString::fromUtf16(failure), text(mysql_error(db)));
  }
};

OnlineDatabase::OnlineDatabase(const OnlineSettings& settings) : d(std::make_unique<Impl>()) {
  initLibrary();
  const QString failed = QString::fromUtf16(kConnectFailed);
  d->db = mysql_init(nullptr);
  if (d->db == nullptr) throw OnlineError(failed, u"memoria insufficiente"_s);
  mysql_options(d->db, MYSQL_OPT_COMPRESS, nullptr);
  mysql_options(d->db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const unsigned timeout = 15;
  mysql_options(d->db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const QByteArray ca = settings.caFile.toUtf8();
  if (!settings.allowUnencrypted) {
    const my_bool on = 1;
    mysql_options(d->db, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_options(d->db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (!ca.isEmpty()) mysql_options(d->db, MYSQL_OPT_SSL_CA, ca.constData());
  } else if (!ca.isEmpty()) {
    // Encrypted and checked when the server offers it.
    const my_bool on = 1;
    mysql_options(d->db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    mysql_options(d->db, MYSQL_OPT_SSL_CA, ca.constData());
  }
  const QByteArray host = settings.host.toUtf8();
  const QByteArray user = settings.user.toUtf8();
  const QByteArray database = settings.database.toUtf8();
  bool readable = true;
  QByteArray password = core::DecryptSecret(settings.storedPassword, &readable).toUtf8();
  if (!readable) throw OnlineError(failed, QString::fromUtf16(core::kSecretUnreadableMessage));
  MYSQL* connected = mysql_real_connect(d->db, host.constData(), user.constData(), password.constData(),
                                        database.constData(), static_cast<unsigned>(settings.port), nullptr, 0);
  password.fill('\0');
  if (connected == nullptr) {
    const unsigned code = mysql_errno(d->db);
    QString detail = text(mysql_error(d->db));
    if (code == CR_SSL_CONNECTION_ERROR)
      detail += u"\nLa connessione deve essere cifrata (TLS) con un certificato del server firmato dal certificato CA "
                u"indicato e rilasciato per il suo nome; una connessione non cifrata si consente solo dalle Opzioni."_s;
    throw OnlineError(failed, detail);
  }
}

OnlineDatabase::~OnlineDatabase() = default;

bool OnlineDatabase::encrypted() const { return mysql_get_ssl_cipher(d->db) != nullptr; }

void OnlineDatabase::truncate() { d->query("truncate table spedizioni", kTruncateFailed); }

void OnlineDatabase::upload(const std::vector<OnlineShipment>& shipments, const std::function<void(int done)>& progress) {
  // Another workstation's upload ends first. The lock goes with the
  // connection at the latest.
  d->query(QByteArray("SELECT GET_LOCK('%1', %2)").replace("%1", kLockName).replace("%2", QByteArray::number(kLockWaitSeconds)),
           kLookupFailed);
  {
    MYSQL_RES* result = mysql_store_result(d->db);
    MYSQL_ROW row = result != nullptr ? mysql_fetch_row(result) : nullptr;
    const bool locked = row != nullptr && row[0] != nullptr && std::strcmp(row[0], "1") == 0;
    if (result != nullptr) mysql_free_result(result);
    if (!locked)
      throw OnlineError(QString::fromUtf16(kLookupFailed),
                        u"un'altra postazione sta aggiornando le spedizioni online: riprovare più tardi."_s);
  }
  d->query("START TRANSACTION", kLookupFailed);
  struct Rollback {
    MYSQL* db;
    bool committed = false;
    ~Rollback() {
      if (!committed) mysql_query(db, "ROLLBACK");
    }
  } transaction{d->db};

  const std::vector<const Column*> columns = boundColumns();
  QString names, marks, sets;
  for (const Column& c : kColumns) {
    const QString name = QString::fromUtf16(c.column);
    const QString value = c.field == nullptr ? u"now()"_s : u"?"_s;
    names += (names.isEmpty() ? QString() : u", "_s) + name;
    marks += (marks.isEmpty() ? QString() : u", "_s) + value;
    if (name != u"codice"_s) sets += (sets.isEmpty() ? QString() : u", "_s) + name + u" = "_s + value;
  }
  Statement lookup(d->db, u"SELECT * FROM spedizioni WHERE codice = ?"_s, kLookupFailed);
  Statement insert(d->db, u"INSERT INTO spedizioni ("_s + names + u") VALUES ("_s + marks + u")"_s, kInsertFailed);
  Statement update(d->db, u"UPDATE spedizioni SET "_s + sets + u" WHERE codice = ?"_s, kUpdateFailed);
  Binder key(1);
  Binder row(columns.size());
  Binder changes(columns.size());
  int done = 0;
  for (const OnlineShipment& shipment : shipments) {
    key.set(0, Form::Text, shipment.code());
    if (lookup.run(key, true) == 0) {
      for (std::size_t i = 0; i < columns.size(); ++i) row.set(i, columns[i]->form, shipment.values.at(i));
      insert.run(row, false);
    } else {
      for (std::size_t i = 1; i < columns.size(); ++i) changes.set(i - 1, columns[i]->form, shipment.values.at(i));
      changes.set(columns.size() - 1, Form::Text, shipment.code());
      update.run(changes, false);
    }
    if (progress) progress(++done);
  }
  d->query("COMMIT", kUpdateFailed);
  transaction.committed = true;
  d->query(QByteArray("SELECT RELEASE_LOCK('") + kLockName + "')", kUpdateFailed);
  if (MYSQL_RES* result = mysql_store_result(d->db)) mysql_free_result(result);
}

}  // namespace publisher
