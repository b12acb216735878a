#include "platform/mail/Mail.h"
#include "testsupport/mail/SmtpTestServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testsupport::SmtpTestServer;

namespace {

TEST(SmtpUrl, PortZeroMeansTwentyFiveAndImplicitTlsIsSmtps) {
  struct Case {
    mail::Security security;
    int port;
    const char* url;
  };
  const Case cases[] = {
      {mail::Security::Plain, 0, "smtp://mail.example.it:25"},
      {mail::Security::StartTls, 587, "smtp://mail.example.it:587"},
      {mail::Security::ImplicitTls, 465, "smtps://mail.example.it:465"},
      {mail::Security::ImplicitTls, -1, "smtps://mail.example.it:25"},
  };
  for (const Case& c : cases) {
    mail::SmtpSettings s;
    s.host = QStringLiteral("mail.example.it");
    s.port = c.port;
    s.security = c.security;
    EXPECT_EQ(mail::SmtpUrl(s), QString::fromLatin1(c.url));
  }
}

TEST(AttachmentContentType, ByExtensionWithUnknownTypesAsOctetStream) {
  EXPECT_EQ(mail::AttachmentContentType(QStringLiteral("/doc/fattura 12.pdf")), QStringLiteral("application/pdf"));
  EXPECT_EQ(mail::AttachmentContentType(QStringLiteral("FATTURA.PDF")), QStringLiteral("application/pdf"));
  EXPECT_EQ(mail::AttachmentContentType(QStringLiteral("dati.qqzz9")), QStringLiteral("application/octet-stream"));
  EXPECT_EQ(mail::AttachmentContentType(QStringLiteral("senza estensione")),
            QStringLiteral("application/octet-stream"));
  EXPECT_NE(mail::AttachmentContentType(QStringLiteral("conti.xlsx")), QStringLiteral("application/pdf"));
}

TEST(EncodeHeaderText, AsciiStaysAndOtherTextBecomesUtf8EncodedWordsOfLegalLength) {
  EXPECT_EQ(mail::EncodeHeaderText(QStringLiteral("Fattura 12")), QByteArray("Fattura 12"));
  const QString text = QStringLiteral("Fattura numero 12 del : 15/03/2024 – € perché così è più già ò");
  const QByteArray encoded = mail::EncodeHeaderText(text);
  QString decoded;
  for (const QByteArray& line : encoded.split('\n')) {
    const QByteArray word = line.trimmed();
    EXPECT_LE(word.size(), 75);
    ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
    decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
  }
  EXPECT_EQ(decoded, text);
}

TEST(MimeText, AMissingAttachmentIsAnErrorNamingTheFile) {
  mail::Message m{QStringLiteral("a@b.it"), {QStringLiteral("c@d.it")}, {}, QStringLiteral("x"), QStringLiteral("y"),
                  {QStringLiteral("/non/esiste/fattura.pdf")}};
  try {
    mail::MimeText(m);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("/non/esiste/fattura.pdf")));
  }
}

TEST(AddressProblem, OnlyOnePlainAddressPasses) {
  struct Case {
    const char* address;
    bool ok;
  };
  const Case cases[] = {
      {"cliente@example.it", true},
      {" rossi.mario+fatture@trasporti-rossi.it ", true},
      {"cliente@example.it\nBcc: spia@example.org", false},
      {"cliente@example.it\r\nBcc: spia@example.org", false},
      {"cliente@example.it\r", false},
      {"cliente@example.it\tx", false},
      {"a@b.it, c@d.it", false},
      {"a@b.it;c@d.it", false},
      {"Mario <a@b.it>", false},
      {"a@b.it>", false},
      {"\"a\"@b.it", false},
      {"senza-chiocciola", false},
      {"@example.it", false},
      {"a@", false},
      {"a@@b.it", false},
      {"a@b.it.", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const QString problem = mail::AddressProblem(QString::fromUtf8(c.address));
    EXPECT_EQ(problem.isEmpty(), c.ok) << c.address << ": " << problem.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(problem.contains(u'\n') || problem.contains(u'\r')) << problem.toStdString();
    }
  }
}

TEST(MimeText, HeadersNeverCarryARawLineBreak) {
  // A subject with line breaks is encoded, not cut into headers.
  mail::Message m{QStringLiteral("a@b.it"), {QStringLiteral("c@d.it")}, {}, QStringLiteral("Oggetto\r\nBcc: x@y.it"),
                  QStringLiteral("testo"), {}};
  const QByteArray text = mail::MimeText(m);
  const QByteArray headers = text.left(text.indexOf("\r\n\r\n") + 2);
  for (const QByteArray& line : headers.split('\n')) {
    EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
    EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << "a lone line feed in " << line.toStdString();
  }
  // Addresses with one are refused.
  for (const char* address : {"c@d.it\r\nBcc: x@y.it", "c@d.it\nBcc: x@y.it"}) {
    mail::Message bad = m;
    bad.subject = QStringLiteral("x");
    bad.cc = {QString::fromUtf8(address)};
    EXPECT_THROW(mail::MimeText(bad), std::runtime_error) << address;
    bad.cc.clear();
    bad.from = QString::fromUtf8(address);
    EXPECT_THROW(mail::MimeText(bad), std::runtime_error) << address;
  }
}

// ---- against a real server ----

class SmtpServerTest : public ::testing::Test {
 protected:
  // The server of the mode, started; the test skips without python3 and
  // aiosmtpd.
  SmtpTestServer& server(SmtpTestServer::Mode mode) {
    server_ = std::make_unique<SmtpTestServer>(mode);
    if (!server_->available()) return *server_;
    EXPECT_TRUE(server_->start()) << server_->failure().toStdString();
    return *server_;
  }
  mail::SmtpSettings settings(mail::Security security, bool authenticate) const {
    mail::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server_->port();
    s.security = security;
    s.authenticate = authenticate;
    s.userName = server_->user();
    s.password = server_->password();
    s.caFile = server_->caFile();
    s.connectTimeoutSeconds = 10;
    s.timeoutSeconds = 30;
    return s;
  }
  mail::Message message() {
    const QString pdf = dir_.write(QStringLiteral("fattura 12.pdf"), pdfBytes());
    return {QStringLiteral("ufficio@velmora.it"), {QStringLiteral("rossi@example.it")}, {},
            QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"), QStringLiteral("Perché così\nSeconda riga"),
            {pdf}};
  }
  static QByteArray pdfBytes() {
    QByteArray b("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i) b += static_cast<char>(i * 7 % 256);
    return b;
  }
  void expectDelivered(const SmtpTestServer::Received& r) {
    EXPECT_EQ(r.recipients, QStringList{QStringLiteral("rossi@example.it")});
    EXPECT_EQ(r.from, QStringLiteral("ufficio@velmora.it"));
    EXPECT_EQ(r.to, QStringLiteral("rossi@example.it"));
    EXPECT_EQ(r.subject, QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"));
    EXPECT_EQ(r.text.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("Perché così\nSeconda riga"));
    EXPECT_EQ(r.charset.toLower(), QStringLiteral("utf-8"));
    ASSERT_EQ(r.attachments.size(), 1);
    EXPECT_EQ(r.attachments[0].name, QStringLiteral("fattura 12.pdf"));
    EXPECT_EQ(r.attachments[0].type, QStringLiteral("application/pdf"));
    EXPECT_EQ(r.attachments[0].data, pdfBytes());
  }

  std::unique_ptr<SmtpTestServer> server_;
  testsupport::TempDir dir_;
};

#define SKIP_WITHOUT_SERVER()                                                            \
  if (!server_->available()) GTEST_SKIP() << server_->unavailableReason().toStdString(); \
  ASSERT_GT(server_->port(), 0)

TEST_F(SmtpServerTest, StartTlsThenAuthLoginDeliversTheMessageWhole) {
  server(SmtpTestServer::Mode::StartTls);
  SKIP_WITHOUT_SERVER();
  const mail::SendResult r = mail::Send(settings(mail::Security::StartTls, true), message());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(server_->commands(), (QStringList{"STARTTLS", "AUTH LOGIN", "MAIL"}));
  const auto got = server_->messages();
  ASSERT_EQ(got.size(), 1);
  expectDelivered(got[0]);
}

TEST_F(SmtpServerTest, ImplicitTlsDeliversTheMessage) {
  server(SmtpTestServer::Mode::ImplicitTls);
  SKIP_WITHOUT_SERVER();
  const mail::SendResult r = mail::Send(settings(mail::Security::ImplicitTls, true), message());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(server_->commands(), (QStringList{"AUTH LOGIN", "MAIL"}));
  const auto got = server_->messages();
  ASSERT_EQ(got.size(), 1);
  expectDelivered(got[0]);
}

TEST_F(SmtpServerTest, PlainWithoutAuthenticationDeliversAMessageWithoutAttachments) {
  server(SmtpTestServer::Mode::Plain);
  SKIP_WITHOUT_SERVER();
  mail::Message m = message();
  m.attachments.clear();
  const mail::SendResult r = mail::Send(settings(mail::Security::Plain, false), m);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const auto got = server_->messages();
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0].subject, m.subject);
  EXPECT_EQ(got[0].text.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("Perché così\nSeconda riga"));
  EXPECT_TRUE(got[0].attachments.isEmpty());
}

TEST_F(SmtpServerTest, AServerWithoutStartTlsGetsNoCredentials) {
  server(SmtpTestServer::Mode::PlainOffersAuth);
  SKIP_WITHOUT_SERVER();
  const mail::SendResult r = mail::Send(settings(mail::Security::StartTls, true), message());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(QStringLiteral("STARTTLS"))) << r.error.toStdString();
  EXPECT_TRUE(server_->commands().isEmpty()) << server_->commands().join(u',').toStdString();
  EXPECT_TRUE(server_->messages().isEmpty());
  // Nor does the client send them in the clear when asked to.
  EXPECT_FALSE(mail::Send(settings(mail::Security::Plain, true), message()).ok);
  EXPECT_TRUE(server_->commands().isEmpty());
}

TEST_F(SmtpServerTest, AWrongPasswordGivesTheServersReplyAndNoPasswordInIt) {
  server(SmtpTestServer::Mode::StartTls);
  SKIP_WITHOUT_SERVER();
  mail::SmtpSettings s = settings(mail::Security::StartTls, true);
  s.password = QStringLiteral("sbagliata-xyz");
  const mail::SendResult r = mail::Send(s, message());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(QStringLiteral("535"))) << r.error.toStdString();
  EXPECT_FALSE(r.error.contains(QStringLiteral("sbagliata-xyz")));
  EXPECT_TRUE(server_->messages().isEmpty());
}

TEST_F(SmtpServerTest, AnAddressWithALineBreakNeverReachesTheServer) {
  server(SmtpTestServer::Mode::Plain);
  SKIP_WITHOUT_SERVER();
  for (const char* address : {"rossi@example.it\r\nBcc: spia@example.org", "rossi@example.it\nRCPT TO:<spia@x.it>"}) {
    SCOPED_TRACE(address);
    mail::Message m = message();
    m.attachments.clear();
    m.to = {QString::fromUtf8(address)};
    const mail::SendResult r = mail::Send(settings(mail::Security::Plain, false), m);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("non è valido"))) << r.error.toStdString();
    m.to = {QStringLiteral("rossi@example.it")};
    m.from = QString::fromUtf8(address);
    EXPECT_FALSE(mail::Send(settings(mail::Security::Plain, false), m).ok);
  }
  EXPECT_TRUE(server_->messages().isEmpty());
  EXPECT_TRUE(server_->commands().isEmpty()) << server_->commands().join(u',').toStdString();
}

TEST_F(SmtpServerTest, AnUntrustedCertificateIsRefusedBeforeAuthentication) {
  server(SmtpTestServer::Mode::StartTls);
  SKIP_WITHOUT_SERVER();
  mail::SmtpSettings s = settings(mail::Security::StartTls, true);
  s.caFile.clear();  // the system's CAs do not know the test's certificate
  const mail::SendResult r = mail::Send(s, message());
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_FALSE(server_->commands().contains(QStringLiteral("AUTH LOGIN")));
  EXPECT_TRUE(server_->messages().isEmpty());
}

}  // namespace

// ---- against a scripted server on loopback ----

namespace {

// A plain SMTP server on a free port of 127.0.0.1 for one connection: it
// greets, answers each command with the reply the test gives for its verb
// ("250 OK" when none), reads the message after DATA and answers it with
// the reply given for "." (with "silent", it answers nothing at all).
class ScriptedSmtp {
 public:
  explicit ScriptedSmtp(std::map<std::string, std::string> replies, bool silent = false)
      : replies_(std::move(replies)), silent_(silent) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedSmtp() {
    ::shutdown(listener_, SHUT_RDWR);
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    client_ = ::accept(listener_, nullptr, nullptr);
    if (client_ < 0 || silent_) {
      if (silent_) while (::recv(client_, buffer_, sizeof buffer_, 0) > 0) {}
      return;
    }
    say("220 prova ESMTP");
    bool data = false;
    std::string line;
    while (readLine(line)) {
      if (data) {
        if (line != ".") continue;
        data = false;
        say(reply(".", "250 2.0.0 Ok: queued"));
        continue;
      }
      const std::string verb = line.substr(0, line.find(' '));
      if (verb == "EHLO") say("250-prova\r\n250 SIZE 1000000");
      else if (verb == "QUIT") return say("221 2.0.0 Bye");
      else if (verb == "DATA") {
        const std::string r = reply("DATA", "354 End data with <CR><LF>.<CR><LF>");
        data = r.rfind("354", 0) == 0;
        say(r);
      } else say(reply(verb, "250 2.1.0 Ok"));
    }
  }
  std::string reply(const std::string& verb, const std::string& otherwise) const {
    const auto it = replies_.find(verb);
    return it == replies_.end() ? otherwise : it->second;
  }
  void say(const std::string& text) {
    const std::string out = text + "\r\n";
    ::send(client_, out.data(), out.size(), MSG_NOSIGNAL);
  }
  bool readLine(std::string& line) {
    line.clear();
    for (;;) {
      const auto end = pending_.find("\r\n");
      if (end != std::string::npos) {
        line = pending_.substr(0, end);
        pending_.erase(0, end + 2);
        return true;
      }
      const ssize_t n = ::recv(client_, buffer_, sizeof buffer_, 0);
      if (n <= 0) return false;
      pending_.append(buffer_, std::size_t(n));
    }
  }

  std::map<std::string, std::string> replies_;
  bool silent_;
  int listener_ = -1;
  std::atomic<int> client_ = -1;
  int port_ = 0;
  char buffer_[4096];
  std::string pending_;
  std::thread thread_;
};

// A failure says in Italian what failed, then the server's own refusal
// (never the closing 221 in its place), then the library's text.
TEST(SmtpFailures, AreToldInItalianWithTheServersReply) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> replies;
    bool silent;
    const char* sentence;
    const char* reply;  // the server's own words in the message; "" none
  } cases[] = {
      {"recipient refused", {{"RCPT", "550 5.1.1 <rossi@example.it>: Recipient address rejected"}}, false,
       "ha rifiutato il destinatario.", "550 5.1.1 <rossi@example.it>: Recipient address rejected"},
      {"message refused", {{".", "554 5.7.1 Message rejected as spam"}}, false, "ha rifiutato il messaggio.",
       "554 5.7.1 Message rejected as spam"},
      {"sender refused", {{"MAIL", "553 5.7.1 Sender not allowed"}}, false, "ha rifiutato il mittente.",
       "553 5.7.1 Sender not allowed"},
      {"no answer", {}, true, "non ha risposto in tempo", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtp server(c.replies, c.silent);
    ASSERT_GT(server.port(), 0);
    mail::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.connectTimeoutSeconds = 2;
    s.timeoutSeconds = 2;
    const mail::SendResult r = mail::Send(s, {QStringLiteral("ufficio@velmora.it"), {QStringLiteral("rossi@example.it")},
                                              {}, QStringLiteral("Prova"), QStringLiteral("Testo"), {}});
    EXPECT_FALSE(r.ok);
    const QString server127 = QStringLiteral("Il server di posta 127.0.0.1:%1 ").arg(server.port());
    EXPECT_TRUE(r.error.startsWith(server127 + QString::fromUtf8(c.sentence))) << r.error.toStdString();
    if (*c.reply) {
      EXPECT_TRUE(r.error.contains(QStringLiteral("Risposta del server: ") + QString::fromUtf8(c.reply)))
          << r.error.toStdString();
    }
    EXPECT_FALSE(r.error.contains(QStringLiteral("221"))) << r.error.toStdString();
  }
  // A server that is down.
  int port = 0;
  { ScriptedSmtp gone({}); port = gone.port(); }
  mail::SmtpSettings s;
  s.host = QStringLiteral("127.0.0.1");
  s.port = port;
  s.connectTimeoutSeconds = 2;
  s.timeoutSeconds = 2;
  const mail::SendResult r = mail::Send(s, {QStringLiteral("ufficio@velmora.it"), {QStringLiteral("rossi@example.it")},
                                            {}, QStringLiteral("Prova"), QStringLiteral("Testo"), {}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("Il server di posta 127.0.0.1:%1 non è raggiungibile").arg(port)))
      << r.error.toStdString();
}

}  // namespace
