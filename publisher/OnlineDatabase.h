#pragma once
// The firm's web database: the table "spedizioni", one row per shipment
// code, reached through MariaDB Connector/C over a compressed connection in
// utf8mb4. The connection is encrypted with TLS whenever the server offers
// it, the server's certificate checked against the CA file (the system's
// authorities when none is set) and its name; it goes in clear only to a
// server that offers no TLS, and only when the company data allow it.
//
// Every text goes to the server escaped by the client library's escaping
// function, inside its literal. An upload holds the server lock "velmora_spedizioni_web" for its whole
// run, so two workstations uploading at once take turns, and writes in one
// transaction: on a transactional table a failure leaves the table as it was.

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace archive {
class Query;
}

namespace publisher {

// The connection settings of the company row (ditta).
struct OnlineSettings {
  QString host;
  QString database;
  QString user;
  QString storedPassword;  // encrypted as the archive keeps it
  int port = 0;
  QString caFile;               // CertificatoCADbOnline: the CA that signs the server's certificate
  bool allowUnencrypted = false;  // NonCifrataDbOnline
  // How long any one read or write of an exchange with the server may take:
  // at the bound the exchange fails and the connection is closed, which
  // ends the session with its lock and transaction on the server.
  unsigned exchangeSeconds = 30;
};

// The settings of the current company row, read in the order NomeDbOnline
// (with the password and the port), UtenteDbOnline, NomeHostOnline: the
// first empty one stops the reading, and its message (caption "Messaggio di
// errore") is put in *missing; the later ones stay empty.
OnlineSettings ReadOnlineSettings(archive::Query& company, QString* missing);

// 2020-03-05 for 5 March 2020.
QString DateToMySqlText(const QDate& date);

// The 28 values of a shipment that the table takes from the archive, in the
// table's column order (codice first); dataaggiornamentoweb is the
// server's now(). Texts ("" for a null), dates (null for an empty one; the
// archive's day zero 30/12/1899 is sent as NULL too),
// integers and decimals (0 for a null), the flag (1 or 0).
struct OnlineShipment {
  std::vector<QVariant> values;
  QString code() const { return values.empty() ? QString() : values.front().toString(); }
};

// The table's 29 columns in their order.
const std::vector<QString>& OnlineColumns();

// The current row of the archive's shipment query as the table takes it.
OnlineShipment OnlineShipmentOf(archive::Query& shipments);

// A failure of the web database, with the words that say what
// failed ("Query 1 di aggiornamento spedizioni fallita; Errore:") and the
// server's text after it.
class OnlineError : public std::runtime_error {
 public:
  OnlineError(const QString& what, const QString& serverText, bool outcomeUnknown = false);
  QString message() const { return what_ + serverText_; }
  QString serverText() const { return serverText_; }
  // The COMMIT was sent and its answer lost: the server may hold the
  // upload whole or not at all.
  bool outcomeUnknown() const { return outcomeUnknown_; }

 private:
  QString what_;
  QString serverText_;
  bool outcomeUnknown_ = false;
};

inline constexpr char16_t kConnectFailed[] = u"Attenzione Non ci si puo' connettere al Database OnLine: Errore:";
inline constexpr char16_t kTruncateFailed[] = u"Query di azzeramento archivio Fallita; Errore:";
inline constexpr char16_t kLookupFailed[] = u"Query 1 di aggiornamento spedizioni fallita; Errore:";
inline constexpr char16_t kInsertFailed[] = u"Query 2 di inserimento spedizioni fallita; Errore:";
inline constexpr char16_t kUpdateFailed[] = u"Query 3 di aggiornamento spedizioni fallita; Errore:";
inline constexpr char16_t kCommitFailed[] = u"Conferma dell'aggiornamento spedizioni non riuscita; Errore:";

// One connection, closed when the object goes.
class OnlineDatabase {
 public:
  // Connects with the settings, the password decrypted for this call only.
  // Throws OnlineError (kConnectFailed) when the server cannot be reached,
  // refuses the login, offers no TLS when the company data do not allow a
  // connection in clear, or offers TLS with a certificate the CA (the
  // system's authorities when none is set) does not sign or made for
  // another name.
  explicit OnlineDatabase(const OnlineSettings& settings);
  ~OnlineDatabase();
  OnlineDatabase(const OnlineDatabase&) = delete;
  OnlineDatabase& operator=(const OnlineDatabase&) = delete;

  // Whether the connection is encrypted.
  bool encrypted() const;

  // "truncate table spedizioni". Throws OnlineError (kTruncateFailed).
  void truncate();

  // Inserts the shipments whose code the table lacks and updates the rows
  // of the others (a code met twice is inserted, then updated: its row
  // takes its last shipment's values), under the lock and in one
  // transaction, with few exchanges: the known codes read up to a thousand
  // at a time, the new rows sent as multi-row INSERTs and the updates up to
  // a thousand in one exchange. progress runs after each batch with the
  // shipments done so far. Throws OnlineError (kLookupFailed, kInsertFailed
  // or kUpdateFailed) after rolling back, or kCommitFailed: outcomeUnknown()
  // when the COMMIT was sent and no answer came back.
  void upload(const std::vector<OnlineShipment>& shipments, const std::function<void(int done)>& progress = {});

  // How long an upload waits for another workstation's upload to end.
  static constexpr int kLockWaitSeconds = 120;
  // Ends the connection from another thread (the user stopping an upload):
  // the exchange under way fails at once.
  void abort();

  struct Impl;

 private:
  std::unique_ptr<Impl> d;
};

}  // namespace publisher
