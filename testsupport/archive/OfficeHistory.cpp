/*
 * Generates an office's rows by fixed arithmetic, with no random values, and gives each
 * OfficeHistory its own copy. keptArchive looks for a finished archive under a name made of the
 * span, the current year, the generator number and a hash of the schema; when there is none, fill
 * writes the rows into a temporary archive, which is then copied into that folder. The constructor
 * copies the kept pair of files into its temporary folder and opens the connection there, so a
 * test's writes never reach the kept archive.
 */
#include "testsupport/archive/OfficeHistory.h"

#include "schema/Schema.h"
#include "testsupport/archive/TempArchive.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

namespace {

// Moves on whenever the generated rows change, so that a kept archive of an
// earlier generator is made again.
constexpr int kGeneration = 1;

// One prepared insert, its values bound in order.
class Insert {
 public:
  Insert(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
  }
  ~Insert() { sqlite3_finalize(stmt_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  Insert& operator<<(qint64 value) {
    // SQLite numbers parameters from 1, so the count is raised before it is used. Values must come
    // in the order of the statement's question marks.
    sqlite3_bind_int64(stmt_, ++bound_, value);
    return *this;
  }
  Insert& operator<<(double value) {
    sqlite3_bind_double(stmt_, ++bound_, value);
    return *this;
  }
  Insert& operator<<(const QByteArray& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text: many callers pass temporaries that are gone
    // before run steps the statement.
    sqlite3_bind_text(stmt_, ++bound_, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Insert& null() {
    sqlite3_bind_null(stmt_, ++bound_);
    return *this;
  }
  // Stores the row; its Id.
  qint64 run() {
    if (sqlite3_step(stmt_) != SQLITE_DONE) fail();
    // Makes the statement ready for the next row. Bindings are cleared too, so a value the next
    // row does not bind would be stored as null rather than repeated from this one.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    bound_ = 0;
    // The connection keeps only the latest insert's row id, so it is read before another insert
    // can run.
    return sqlite3_last_insert_rowid(db_);
  }

 private:
  [[noreturn]] void fail() const { throw std::runtime_error(std::string("office history: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int bound_ = 0;
};

void exec(sqlite3* db, const QByteArray& sql) {
  if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("office history: ") + sqlite3_errmsg(db));
}

// The archive's storage of a date ("yyyy-mm-dd 00:00:00").
QByteArray stored(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toLatin1(); }

constexpr qint64 kTrue = -1;  // the archive's yes
constexpr qint64 kFalse = 0;

void fill(sqlite3* db, int years, int daysThisYear) {
  const int thisYear = QDate::currentDate().year();
  // The last year counts as one of the years: five years ending in 2030 begin in 2026.
  const int firstYear = thisYear - years + 1;
  // One transaction for all the rows; otherwise each insert would commit by itself, which is far
  // slower.
  exec(db, "BEGIN");
  exec(db, "UPDATE opzioni SET AnnoStorico = " + QByteArray::number(thisYear));

  Insert customer(db, "INSERT INTO Clienti (Cliente, NominativoVisualizzato, Citta, Provincia, Annullato, "
                      "NonEliminabile) VALUES (?, ?, ?, ?, 0, 0)");
  for (int i = 1; i <= OfficeHistory::kCustomers; ++i) {
    // Padding to five digits makes the names sort as the numbers do, up to "Cliente 20000".
    const QByteArray name = "Cliente " + QByteArray::number(i).rightJustified(5, '0');
    customer << name << name << "Comune " + QByteArray::number(i % 300) << "P" + QByteArray::number(i % 90);
    customer.run();
  }

  Insert bordereau(db, "INSERT INTO Borderau (Cliente_id, Codice, Data, Storico) VALUES (?, ?, ?, ?)");
  Insert shipment(db, "INSERT INTO Spedizioni (Cliente_id, Borderau_id, Codice, Data_Bolla_Fattura, Storico, "
                      "Fatturato, MittenteNominativo, MittenteComune, DestinatarioNominativo, DestinatarioComune, "
                      "DestinatarioProvincia, Colli, Peso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Insert payment(db, "INSERT INTO Pagamenti (Spedizione_id, Cliente_id, TipologiaPagamento, DataScadenza) "
                     "VALUES (?, ?, 'Contrassegno', ?)");
  Insert anomaly(db, "INSERT INTO Anomalie (Spedizione_id, Cliente_id, Data, Descrizione) "
                     "VALUES (?, ?, ?, 'Destinatario assente')");
  Insert invoice(db, "INSERT INTO fattura (Cliente_ID, Data, DataRegistrazione, Num, FattNota, Carico, Storico) "
                     "VALUES (?, ?, ?, ?, 0, 0, ?)");
  Insert invoiceRow(db, "INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione, Storico) VALUES (?, 1, ?, ?)");
  Insert instalment(db, "INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Numero, DataScadenza, DataPagamento, "
                        "Pagato) VALUES (?, ?, 1, ?, ?, ?)");
  Insert billedLine(db, "INSERT INTO FatturaDettaglio_Righe (NumFatt, Spedizione_id, Borderau_id, Codice, Data, "
                        "Descrizione, TipoRiga) VALUES (?, ?, ?, ?, ?, ?, 'S')");

  // Whole-number division gives 222 shipments and 16 invoices a day, so a year of 360 days holds
  // 79,920 shipments and 5,760 invoices.
  const int perDay = OfficeHistory::kShipmentsPerYear / OfficeHistory::kDaysPerYear;
  const int invoicesPerDay = OfficeHistory::kInvoicesPerYear / OfficeHistory::kDaysPerYear;
  // Runs on across days and years, so no two shipments share a code.
  qint64 shipmentNumber = 0;
  for (int year = firstYear; year <= thisYear; ++year) {
    const qint64 historic = year < thisYear ? kTrue : kFalse;
    const QDate first(year, 1, 1);
    std::vector<qint64> invoiceOfDay(static_cast<std::size_t>(invoicesPerDay));
    const int days = year == thisYear ? daysThisYear : OfficeHistory::kDaysPerYear;
    for (int day = 0; day < days; ++day) {
      const QByteArray date = stored(first.addDays(day));
      for (int k = 0; k < invoicesPerDay; ++k) {
        // Invoice numbers start again at 1 each year: the fourth invoice (k = 3) of the third day
        // (day = 2) is 1 + 32 + 3 = 36.
        const int number = 1 + day * invoicesPerDay + k;
        // The remainder plus 1 stays within 1 to 20,000, and each new year starts 7,919 customers
        // further on.
        const qint64 customerId = 1 + (qint64(year) * 7919 + number) % OfficeHistory::kCustomers;
        invoice << customerId << date << date << qint64(number) << historic;
        const qint64 id = invoice.run();
        invoiceOfDay[std::size_t(k)] = id;
        invoiceRow << id << QByteArray("Trasporti del giorno") << historic;
        invoiceRow.run();
        // Only this year's invoices from day 300 on are left unpaid, so an office of 30 days has
        // none.
        const bool paid = year < thisYear || day < 300;
        instalment << id << customerId << stored(first.addDays(day + 30));
        // Both branches bind a date and a flag, which keeps the parameters in step.
        if (paid) instalment << stored(first.addDays(day + 40)) << kTrue;
        else instalment.null() << kFalse;
        instalment.run();
      }
      // The first shipment of a day opens a bordereau, so this 0 is never stored.
      qint64 bordereauId = 0;
      for (int k = 0; k < perDay; ++k, ++shipmentNumber) {
        const qint64 i = shipmentNumber;
        // Shipment 40 goes to customer 1 as a multiple of 20; shipment 45 goes to 2 + 45 / 20 = 4.
        // The others stay within 2 to 20,000, clear of the busiest customer.
        const qint64 customerId =
            i % 20 == 0 ? OfficeHistory::kBusiestCustomer
                        : 2 + (i / OfficeHistory::kShipmentsPerBordereau) % (OfficeHistory::kCustomers - 1);
        // Counted within the day, so a bordereau never spans two days: 222 shipments make eleven
        // of 20 and a last one of 2. It takes the customer of its first shipment.
        if (k % OfficeHistory::kShipmentsPerBordereau == 0) {
          bordereau << customerId << "B" + QByteArray::number(i / OfficeHistory::kShipmentsPerBordereau) << date
                    << historic;
          bordereauId = bordereau.run();
        }
        // One shipment in 40 stays unbilled. Multiples of 40 are also multiples of 20, so these
        // are all the busiest customer's, half of that customer's shipments.
        const bool billed = i % 40 != 0;
        const QByteArray code = "S" + QByteArray::number(i);
        // Since 7 and 20,000 share no factor, the recipients all come up once before any repeats.
        shipment << customerId << bordereauId << code << date << historic << (billed ? kTrue : kFalse)
                 << "Mittente " + QByteArray::number(i % 800) << "Comune " + QByteArray::number(i % 300)
                 << "Destinatario " + QByteArray::number((i * 7) % OfficeHistory::kRecipients)
                 << "Comune " + QByteArray::number((i * 7) % 300) << "P" + QByteArray::number(i % 90)
                 << qint64(1 + i % 4) << 2.5 + double(i % 50);
        const qint64 id = shipment.run();
        if (k % 5 == 0) {
          payment << id << customerId << date;
          payment.run();
        }
        if (k % 40 == 1) {
          anomaly << id << customerId << date;
          anomaly.run();
        }
        if (billed) {
          // Billed lines are dealt out over the day's 16 invoices by position: k = 35 goes to the
          // one at index 3.
          billedLine << invoiceOfDay[std::size_t(k % invoicesPerDay)] << id << bordereauId << code << date
                     << "Spedizione " + code;
          billedLine.run();
        }
      }
    }
  }
  exec(db, "COMMIT");
}

// The kept archive of this many years, made when the build tree has none of
// this generator, schema and year.
QString keptArchive(int years, int daysThisYear) {
  // With the schema's text hashed into the name, a changed schema leads to a new folder instead of
  // an archive of the old layout.
  const QByteArray schemaText = schema::schemaStatements().join(u'\n').toUtf8();
  const QString key = QString::fromLatin1(QCryptographicHash::hash(schemaText, QCryptographicHash::Sha1).toHex().left(10));
  const QDir kept(QStringLiteral(VELMORA_BENCHMARK_ARCHIVE_DIR));
  const QString span = daysThisYear == OfficeHistory::kDaysPerYear ? QStringLiteral("%1y").arg(years)
                                                                   : QStringLiteral("%1y%2d").arg(years).arg(daysThisYear);
  const QString name =
      QStringLiteral("office-%1-%2-g%3-%4").arg(span).arg(QDate::currentDate().year()).arg(kGeneration).arg(key);
  const QString folder = kept.filePath(name);
  const QString archivePath = QDir(folder).filePath(QString::fromLatin1(schema::kArchiveFileName));
  if (QFile::exists(QDir(folder).filePath(QString::fromLatin1(schema::kWorkgroupFileName)))) return folder;

  TempArchive seed;
  // The archive layer lets go of the file before the bare connection fills it.
  seed.connection().close();
  sqlite3* db = seed.openBare();
  try {
    fill(db, years, daysThisYear);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  // Closed before the copy, so that the file is complete on disk when it is read.
  sqlite3_close(db);
  QDir().mkpath(folder);
  // The workgroup file last: its presence marks a complete copy.
  QFile::remove(archivePath);
  // QFile::copy does not overwrite, hence the removal of what an interrupted attempt may have
  // left. If the archive's copy fails, the workgroup file is not copied and the folder does not
  // pass for complete.
  if (!QFile::copy(seed.path(), archivePath) ||
      !QFile::copy(seed.workgroupPath(), QDir(folder).filePath(QString::fromLatin1(schema::kWorkgroupFileName))))
    throw std::runtime_error("office history: cannot keep the archive in " + folder.toStdString());
  return folder;
}

}  // namespace

OfficeHistory::OfficeHistory(int years, int daysThisYear) : years_(years) {
  const QDir kept(keptArchive(years, daysThisYear));
  for (const char* name : {schema::kArchiveFileName, schema::kWorkgroupFileName}) {
    const QString to = dir_.file(QString::fromLatin1(name));
    if (!QFile::copy(kept.filePath(QString::fromLatin1(name)), to))
      throw std::runtime_error("office history: cannot copy " + std::string(name));
    // QFile::copy carries the source's permissions over, so the copy is made writable whatever the
    // kept file allows.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
  connection_ = std::make_unique<archive::Connection>();
  connection_->open(connectionString());
}

OfficeHistory::~OfficeHistory() {
  // A test may have closed the connection already. Members are destroyed in reverse order, so the
  // connection goes before its folder.
  if (connection_ && connection_->connected()) connection_->close();
}

QString OfficeHistory::path() const { return dir_.file(QString::fromLatin1(schema::kArchiveFileName)); }

QString OfficeHistory::connectionString() const { return schema::connectionString(dir_.path()); }

}  // namespace testsupport
