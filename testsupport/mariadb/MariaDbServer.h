#pragma once
// A private MariaDB server for the tests: its own data folder made by
// mariadb-install-db in a temporary folder, its own socket there and a free
// port on 127.0.0.1, stopped and removed when the object goes. With TLS it
// serves a certificate signed by a CA made for the test, for the name given
// as a subject alternative name ("IP:127.0.0.1", the address it listens on,
// unless a test wants another).

#include "testsupport/TestSupport.h"

#include <QProcess>
#include <QString>
#include <memory>

namespace publishertest {

class MariaDbServer {
 public:
  explicit MariaDbServer(bool tls, const QString& certificateName = QStringLiteral("IP:127.0.0.1"));
  ~MariaDbServer();
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;

  // Why the server is not running ("" when it is): the test then skips.
  QString skipReason() const { return skipReason_; }
  int port() const { return port_; }
  // The CA that signed the server's certificate, and one that did not.
  QString caFile() const { return folder_.file(QStringLiteral("ca.pem")); }
  QString otherCaFile() const { return folder_.file(QStringLiteral("other-ca.pem")); }

  // Runs statements as the server's administrator through the socket; the
  // client's tab-separated output without column names.
  QByteArray sql(const QString& statements, bool* ok = nullptr) const;

  // The database "web" with the table "spedizioni" and the user "velmora"
  // (password "Segreta1") allowed to use it from 127.0.0.1.
  bool createWebDatabase();

  void stop();

 private:
  bool makeCertificates(const QString& certificateName);
  testsupport::TempDir folder_;
  std::unique_ptr<QProcess> server_;
  QString skipReason_;
  int port_ = 0;
};

// A TLS server with the web database, for a test suite's set-up; null
// when the database could not be made (the server's skip reason otherwise
// says why it is not running).
std::unique_ptr<MariaDbServer> StartWebServer();

inline constexpr char kWebUser[] = "velmora";
inline constexpr char kWebPassword[] = "Segreta1";

}  // namespace publishertest
