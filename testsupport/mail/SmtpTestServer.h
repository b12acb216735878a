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
#include <QJsonObject>
#include <QList>
#include <QMap>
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

// A plain-socket SMTP server for one test (python3 alone; openssl for
// STARTTLS) that misbehaves as its script says: silent from one stage on,
// the link dropped inside DATA, one recipient refused with a multi-line
// reply, SMTPUTF8 offered, the message read slowly. Every connection gets
// the same script.
//
//   testsupport::ScriptedSmtpServer::Script script;
//   script.stall = QStringLiteral("end");
//   testsupport::ScriptedSmtpServer server(script);
//   if (!server.available()) GTEST_SKIP() << server.unavailableReason();
//   ASSERT_TRUE(server.start()) << server.failure();
class ScriptedSmtpServer {
 public:
  // The server's certificate under STARTTLS; caFile() is the one to trust.
  enum class Certificate {
    Good,              // for 127.0.0.1, valid
    Expired,           // for 127.0.0.1, expired yesterday
    OtherName,         // valid, for altro.example only
    UnknownAuthority,  // valid, but caFile() is another authority's
  };
  struct Script {
    // "greeting", "ehlo", "starttls", "auth", "mail", "rcpt", "data", "end"
    // (the whole message received and kept, its end never answered),
    // "quit"; empty: it answers everything.
    QString stall;
    bool dropInsideData = false;
    QMap<QString, QStringList> refuse;  // recipient: the lines of the reply to its RCPT
    bool refuseOnce = false;            // each refused on its first RCPT only
    bool smtpUtf8 = false;
    bool startTls = false;  // STARTTLS offered, then AUTH with user() and password()
    Certificate certificate = Certificate::Good;
    QStringList authMechanisms{QStringLiteral("LOGIN")};  // offered once the link is protected
    bool authInTheClear = false;  // AUTH offered before STARTTLS too (or with no TLS at all)
    QStringList mailReply;        // the reply to MAIL; empty "250 2.1.0 Ok"
    bool closeAfterEnd = false;   // the link closed right after the reply to the message's end
    int readBytesPerSecond = 0;
    QStringList endReply;  // the reply to the message's end; empty "250 2.0.0 Ok: in coda"
  };

  explicit ScriptedSmtpServer(Script script);
  ~ScriptedSmtpServer();
  ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
  ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

  bool available() const;
  QString unavailableReason() const;
  bool start();
  QString failure() const { return failure_; }
  int port() const { return port_; }
  QString caFile() const;
  QString user() const { return QStringLiteral("utente"); }
  QString password() const { return QStringLiteral("segreta"); }

  QList<SmtpTestServer::Received> messages() const;
  // Every command line received, in order (AUTH without its arguments).
  QStringList commands() const;
  // "STALLED <stage>" once it went silent, "DROPPED" once it cut the link.
  QStringList events() const;

 private:
  Script script_;
  TempDir dir_;
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  QString failure_;
};

}  // namespace testsupport
