#pragma once
// An SMTP server for one test: python3 with aiosmtpd on 127.0.0.1 at a free
// port, with a self-signed certificate for 127.0.0.1 made by openssl, stopped
// when the object goes. What it received is read back from its folder.
//
//   testsupport::SmtpTestServer server(testsupport::SmtpTestServer::Mode::StartTls);
//   if (!server.available()) GTEST_SKIP() << server.unavailableReason();
//   ASSERT_TRUE(server.start()) << server.failure();

#include "testsupport/TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class SmtpTestServer {
 public:
  enum class Mode {
    StartTls,         // STARTTLS required, then AUTH LOGIN required
    ImplicitTls,      // TLS from the first byte, AUTH required
    Plain,            // no TLS, no AUTH
    PlainOffersAuth,  // no TLS, AUTH offered and required in the clear
  };

  explicit SmtpTestServer(Mode mode, QString user = QStringLiteral("utente"),
                          QString password = QStringLiteral("segreta"));
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  // Whether python3 with aiosmtpd and openssl are on this machine; the test
  // skips when not.
  bool available() const;
  QString unavailableReason() const;

  // Starts the server and waits (at most 20 s) until it accepts connections.
  bool start();
  QString failure() const { return failure_; }

  int port() const { return port_; }
  QString caFile() const;  // the server's certificate, the one CA to trust
  QString user() const { return user_; }
  QString password() const { return password_; }

  struct Attachment {
    QString name;
    QString type;
    QByteArray data;
  };
  // A message as received, and as Python's e-mail parser reads it.
  struct Received {
    QStringList recipients;  // the envelope's
    QByteArray content;      // the bytes received
    QString from, to, cc, subject;
    QString text;     // the plain-text body, decoded
    QString charset;  // of the text part
    QList<Attachment> attachments;
  };
  // The messages received so far, in the order received.
  QList<Received> messages() const;
  // The commands received so far among STARTTLS, AUTH <mechanism>, MAIL.
  QStringList commands() const;

 private:
  Mode mode_;
  QString user_;
  QString password_;
  TempDir dir_;
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  QString failure_;
};

}  // namespace testsupport
