#include "platform/mail/Mail.h"
#include "testsupport/mail/SmtpTestServer.h"

#include <QFile>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testsupport::SmtpTestServer;

namespace {

// The scheme comes from the security mode alone and the port from the number alone. A port of 0 or
// below falls back to 25 even under implicit TLS, so {ImplicitTls, -1} gives smtps with port 25,
// not 465.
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

// The paths name files the test does not create, so the type has to come from the name. Upper case
// counts the same as lower case, and a name with an unknown extension or none falls back to
// application/octet-stream.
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
  // The euro sign and the long dash lie outside Latin-1, so a Latin-1 shortcut would lose them.
  // The text is also long enough to need more than one encoded word.
  const QString text = QStringLiteral("Fattura numero 12 del : 15/03/2024 – € perché così è più già ò");
  const QByteArray encoded = mail::EncodeHeaderText(text);
  QString decoded;
  // Each folded line is expected to hold one encoded word; trimming takes off the carriage return
  // and the blank that starts a continuation line.
  for (const QByteArray& line : encoded.split('\n')) {
    const QByteArray word = line.trimmed();
    // 75 is the limit RFC 2047 sets for one encoded word. The opening mark takes 10 characters and
    // the closing one 2, which leaves 63 for base64; whole groups of four make that 60, or 45
    // bytes of UTF-8.
    EXPECT_LE(word.size(), 75);
    ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
    // Skips the 10 opening characters and drops the 2 closing ones, hence size - 12. Each word is
    // decoded to text by itself, so a multi-byte character split between two words would come out
    // damaged and fail the comparison below.
    decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
  }
  EXPECT_EQ(decoded, text);
}

// In Italian, naming the file and its folder, never the library's English.
TEST(MimeText, AnAttachmentThatCannotBeReadIsToldInItalianNamingTheFile) {
  testsupport::TempDir dir;
  struct Case {
    QString path;
    const char* says;
  };
  // One byte over the limit: 50 MB is 52428800 bytes and the file has 52428801. The message is
  // expected to say 51 MB, so the size is rounded up; rounded down it would read "50 MB, at most
  // 50 MB".
  QFile huge(dir.file(QStringLiteral("enorme.pdf")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(50) << 20) + 1));  // sparse
  huge.close();
  const Case cases[] = {
      {QStringLiteral("/non/esiste/fattura 12.pdf"), "\"fattura 12.pdf\" non si trova nella cartella /non/esiste"},
      {dir.path(), "è una cartella"},
      {huge.fileName(), "è troppo grande: 51 MB, al massimo 50 MB"},
  };
  for (const Case& c : cases) {
    // The values are, in order, the sender, the recipients, an empty list, the subject, the text
    // and the attachments. The addresses are valid, so the attachment is what makes MimeText
    // throw.
    mail::Message m{QStringLiteral("a@b.it"), {QStringLiteral("c@d.it")}, {}, QStringLiteral("x"), QStringLiteral("y"),
                    {c.path}};
    try {
      mail::MimeText(m);
      // Reached when MimeText returns normally. Without this line a missing exception would pass
      // unnoticed, since the checks on the text sit in the catch block.
      ADD_FAILURE() << "no error for " << c.path.toStdString();
    } catch (const std::runtime_error& e) {
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.startsWith(QStringLiteral("L'allegato \"")) && text.contains(QString::fromUtf8(c.says)))
          << text.toStdString();
      // These are pieces of the system's own English error texts, which must not leak into what
      // the user reads.
      EXPECT_FALSE(text.contains(QStringLiteral("No such file")) || text.contains(QStringLiteral("directory")))
          << text.toStdString();
    }
    // AttachmentProblem has to agree with MimeText: a non-empty text for the paths that make
    // MimeText throw, an empty one for the readable file below.
    EXPECT_EQ(mail::AttachmentProblem(c.path).isEmpty(), false);
  }
  EXPECT_EQ(mail::AttachmentProblem(dir.write(QStringLiteral("buono.pdf"), "%PDF")), QString());
}

// Every header line within 998 bytes, within 78 where the text has blanks;
// unfolded, the subject is the one given.
TEST(MimeText, LongHeadersAreFoldedAndUnfoldBackExactly) {
  // Each piece carries the length reached so far (0, 26, 53, ...), so the pieces differ and a lost
  // or swapped one would show when the subject is unfolded.
  QString words;
  while (words.size() < 1100) words += QStringLiteral("Fattura %1 del 15/03/2024, ").arg(words.size());
  // The last piece starts at 1090, so the cut leaves "Fattura 10" at the end. The subject thus
  // ends in a digit, not in a blank that could be lost, and at 1100 characters it exceeds the 998
  // bytes a line may have.
  words.truncate(1100);
  // With no blank there is nowhere to fold, and 1100 characters do not fit in one line of 998
  // bytes; encoding is the way left to send it.
  const QString unbroken(1100, u'x');
  // The 40 addresses come to 1470 characters before separators, so the To header is over the line
  // limit too and has to be folded like the subject.
  QStringList many;
  for (int i = 0; i < 40; ++i) many << QStringLiteral("cliente.numero%1@trasporti-esempio.it").arg(i);
  for (const QString& subject : {words, unbroken}) {
    mail::Message m{QStringLiteral("a@b.it"), many, {}, subject, QStringLiteral("y"), {}};
    const QByteArray text = mail::MimeText(m);
    // Cuts at the empty line that ends the headers, so the body is not measured. The last header
    // loses its line ending in the cut.
    const QByteArray headers = text.left(text.indexOf("\r\n\r\n"));
    for (const QByteArray& line : headers.split('\n')) {
      // Splitting at the line feed leaves the carriage return on the line, so 998 becomes 999 here
      // and 78 becomes 79 below.
      EXPECT_LE(line.size(), 999) << line.left(40).toStdString();
      // A line with a blank could have been folded there, so it is held to the shorter limit.
      // Continuation lines start with a blank and fall under it as well.
      if (line.contains(' ')) {
        EXPECT_LE(line.size(), 79) << line.toStdString();
      }
    }
    // The 11 skips the line break (2) and "Subject: " (9). The value is read up to the Date
    // header, so the test relies on Date coming right after Subject; a header placed between them
    // would end up in the compared text.
    const qsizetype at = headers.indexOf("\r\nSubject: ") + 11;
    QByteArray folded = headers.mid(at, headers.indexOf("\r\nDate: ") - at);
    if (subject == words) {
      // Removing just the line breaks must give back the subject: the fold goes before a blank
      // that is already there, and that blank stays. A fold that added a blank of its own would
      // fail here.
      EXPECT_EQ(folded.replace("\r\n", ""), subject.toLatin1());
    } else {
      EXPECT_TRUE(folded.startsWith("=?UTF-8?B?")) << folded.left(40).toStdString();
    }
  }
}

// A domain outside ASCII goes out in its ASCII form, in the envelope and in
// the headers alike; the local part is left as it is.
TEST(WireAddress, PunycodesTheDomainAndLeavesTheLocalPart) {
  // The blanks around the address are dropped too. The next line shows that an ASCII domain passes
  // through with its capitals kept.
  EXPECT_EQ(mail::WireAddress(QStringLiteral(" info@caffè.example.it ")), QStringLiteral("info@xn--caff-8oa.example.it"));
  EXPECT_EQ(mail::WireAddress(QStringLiteral("Rossi@Example.IT")), QStringLiteral("Rossi@Example.IT"));
  EXPECT_EQ(mail::WireAddress(QStringLiteral("josé@example.it")), QStringLiteral("josé@example.it"));
  // Only the local part decides: the accented domain below needs no SMTPUTF8 because it travels in
  // its ASCII form, while a local part has no such form.
  EXPECT_TRUE(mail::NeedsSmtpUtf8(QStringLiteral("josé@example.it")));
  EXPECT_FALSE(mail::NeedsSmtpUtf8(QStringLiteral("info@caffè.example.it")));
  mail::Message m{QStringLiteral("ufficio@velmora.it"), {QStringLiteral("info@caffè.example.it")}, {}, QStringLiteral("x"),
                  QStringLiteral("y"), {}};
  EXPECT_TRUE(mail::MimeText(m).contains("\r\nTo: info@xn--caff-8oa.example.it\r\n"));
  // 300 characters are far over the 64 octets SMTP allows for a local part. AddressProblem answers
  // with a text when something is wrong and an empty one when the address is good.
  EXPECT_FALSE(mail::AddressProblem(QString(300, u'a') + QStringLiteral("@example.it")).isEmpty());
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
      // The problem text may quote the address, and it must not carry the address's line break
      // along into a message or a log.
      EXPECT_FALSE(problem.contains(u'\n') || problem.contains(u'\r')) << problem.toStdString();
    }
  }
}

TEST(MimeText, HeadersNeverCarryARawLineBreak) {
  // A subject with line breaks is encoded, not cut into headers.
  mail::Message m{QStringLiteral("a@b.it"), {QStringLiteral("c@d.it")}, {}, QStringLiteral("Oggetto\r\nBcc: x@y.it"),
                  QStringLiteral("testo"), {}};
  const QByteArray text = mail::MimeText(m);
  // The + 2 keeps the line break of the last header, so the check for a carriage return holds for
  // that line too; the split then ends with an empty piece, which the check lets pass.
  const QByteArray headers = text.left(text.indexOf("\r\n\r\n") + 2);
  for (const QByteArray& line : headers.split('\n')) {
    // Looks at the start of the line: the same letters inside an encoded word or after a folding
    // blank would be part of the subject, not a header.
    EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
    EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << "a lone line feed in " << line.toStdString();
  }
  // Addresses with one are refused.
  for (const char* address : {"c@d.it\r\nBcc: x@y.it", "c@d.it\nBcc: x@y.it"}) {
    // A fresh copy with a plain subject, so the exception can come only from the address. The cc
    // list is cleared before the sender is set, which tests the two fields one at a time.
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
    // The new server takes the place of an earlier one. When it is not available it is returned
    // unstarted, and SKIP_WITHOUT_SERVER does the skipping: GTEST_SKIP and ASSERT return without a
    // value, so they cannot be used in a function that returns a reference. This is also why
    // start() is checked with EXPECT.
    server_ = std::make_unique<SmtpTestServer>(mode);
    if (!server_->available()) return *server_;
    EXPECT_TRUE(server_->start()) << server_->failure().toStdString();
    return *server_;
  }
  // Reads port, login and CA file from server_, so server() must have been called and the server
  // started. Tests that need a wrong value change the copy they get back.
  mail::SmtpSettings settings(mail::Security security, bool authenticate) const {
    mail::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server_->port();
    s.security = security;
    s.authenticate = authenticate;
    s.userName = server_->user();
    s.password = server_->password();
    // The CA file lets the client accept the test server's certificate; a test clears it to see
    // the certificate refused.
    s.caFile = server_->caFile();
    s.connectTimeoutSeconds = 10;
    s.timeoutSeconds = 30;
    return s;
  }
  // Writes the attachment into dir_ and passes its path, so the file is there while Send runs. The
  // blank in the file name, the euro sign in the subject and the two-line accented body are there
  // to be damaged by a wrong encoding.
  mail::Message message() {
    const QString pdf = dir_.write(QStringLiteral("fattura 12.pdf"), pdfBytes());
    return {QStringLiteral("ufficio@velmora.it"), {QStringLiteral("rossi@example.it")}, {},
            QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"), QStringLiteral("Perché così\nSeconda riga"),
            {pdf}};
  }
  static QByteArray pdfBytes() {
    QByteArray b("%PDF-1.4\n");
    // 7 and 256 share no factor, so 256 steps in a row give every byte value once (0, 7, 14, ...
    // 252, then 3). Zero bytes, carriage returns and line feeds are therefore in the data, and an
    // attachment sent as text would come out changed.
    for (int i = 0; i < 3000; ++i) b += static_cast<char>(i * 7 % 256);
    return b;
  }
  // Compares with the values message() builds, so the two must be changed together.
  void expectDelivered(const SmtpTestServer::Received& r) {
    EXPECT_EQ(r.recipients, QStringList{QStringLiteral("rossi@example.it")});
    EXPECT_EQ(r.from, QStringLiteral("ufficio@velmora.it"));
    EXPECT_EQ(r.to, QStringLiteral("rossi@example.it"));
    EXPECT_EQ(r.subject, QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"));
    // Mail lines end in CRLF and the text may gain a final line break on the way; both differences
    // are evened out before comparing.
    EXPECT_EQ(r.text.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("Perché così\nSeconda riga"));
    EXPECT_EQ(r.charset.toLower(), QStringLiteral("utf-8"));
    // Must be ASSERT, as the lines below read element 0. It leaves this function only; the calling
    // test goes on.
    ASSERT_EQ(r.attachments.size(), 1);
    EXPECT_EQ(r.attachments[0].name, QStringLiteral("fattura 12.pdf"));
    EXPECT_EQ(r.attachments[0].type, QStringLiteral("application/pdf"));
    EXPECT_EQ(r.attachments[0].data, pdfBytes());
  }

  // Null until server() is called; settings() and the skip macro use it without checking.
  std::unique_ptr<SmtpTestServer> server_;
  testsupport::TempDir dir_;
};

// A macro and not a function, because GTEST_SKIP and ASSERT_GT must return from the test body
// itself. It expands to two statements, so use it on a line of its own and not as the body of an
// if. The second one ends a test whose server has no port to connect to.
#define SKIP_WITHOUT_SERVER()                                                            \
  if (!server_->available()) GTEST_SKIP() << server_->unavailableReason().toStdString(); \
  ASSERT_GT(server_->port(), 0)

TEST_F(SmtpServerTest, StartTlsThenAuthLoginDeliversTheMessageWhole) {
  server(SmtpTestServer::Mode::StartTls);
  SKIP_WITHOUT_SERVER();
  const mail::SendResult r = mail::Send(settings(mail::Security::StartTls, true), message());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // The exact list also fixes the order: the login comes after STARTTLS, hence inside the
  // protected link.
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
  // No STARTTLS in the list: with implicit TLS the link is protected from the first byte.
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
  // This server offers a login but no STARTTLS, so a client that carried on unprotected could send
  // the password in the clear.
  server(SmtpTestServer::Mode::PlainOffersAuth);
  SKIP_WITHOUT_SERVER();
  const mail::SendResult r = mail::Send(settings(mail::Security::StartTls, true), message());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(QStringLiteral("STARTTLS"))) << r.error.toStdString();
  // An empty list means that neither AUTH nor MAIL was given. The same server then serves the
  // second sending, so the list must still be empty at the end.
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
  // 535 is SMTP's code for a failed authentication; finding it in the error shows that the
  // server's reply is passed on.
  EXPECT_TRUE(r.error.contains(QStringLiteral("535"))) << r.error.toStdString();
  EXPECT_FALSE(r.error.contains(QStringLiteral("sbagliata-xyz")));
  EXPECT_TRUE(server_->messages().isEmpty());
}

TEST_F(SmtpServerTest, AnAddressWithALineBreakNeverReachesTheServer) {
  server(SmtpTestServer::Mode::Plain);
  SKIP_WITHOUT_SERVER();
  // One address breaks the line with CRLF and tries to add a header, the other has a lone line
  // feed followed by an SMTP command.
  for (const char* address : {"rossi@example.it\r\nBcc: spia@example.org", "rossi@example.it\nRCPT TO:<spia@x.it>"}) {
    SCOPED_TRACE(address);
    mail::Message m = message();
    m.attachments.clear();
    m.to = {QString::fromUtf8(address)};
    const mail::SendResult r = mail::Send(settings(mail::Security::Plain, false), m);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("non è valido"))) << r.error.toStdString();
    // The recipient is made valid again, so the second sending can fail only because of the
    // sender.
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
  // Only the login is ruled out. STARTTLS itself may well be in the list, because the certificate
  // is shown after that command.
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
  // Opens the socket in the test's thread, so port() can be read as soon as the constructor is
  // done. If a step fails no thread is started and port() stays 0, which the tests check before
  // they connect.
  explicit ScriptedSmtp(std::map<std::string, std::string> replies, bool silent = false)
      : replies_(std::move(replies)), silent_(silent) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so bind lets the system pick a free port. getsockname then writes the
    // chosen address back into the same structure, from which the port is read.
    socklen_t n = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
    // Started after listen, so a client can already connect: the system queues the connection
    // until the thread reaches accept.
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedSmtp() {
    ::shutdown(listener_, SHUT_RDWR);
    // Shutting a socket down wakes a thread blocked on it (on Linux this holds for accept on the
    // listener too), so join can return. The descriptors are closed after join, since closing them
    // earlier could let the thread use a number the system had already given to something else.
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  // Runs in the server's thread and handles one connection to its end: a greeting, then one reply
  // for each command, until QUIT or until the client closes.
  void serve() {
    client_ = ::accept(listener_, nullptr, nullptr);
    if (client_ < 0 || silent_) {
      // Without a greeting the client is left waiting for its own time limit. Reading on and
      // throwing the bytes away holds the connection open until the client gives up; closing it
      // would be a different failure.
      if (silent_) while (::recv(client_, buffer_, sizeof buffer_, 0) > 0) {}
      return;
    }
    say("220 prova ESMTP");
    // True from the 354 reply to the line with a lone dot. In between, lines are message text and
    // must not be taken for commands.
    bool data = false;
    std::string line;
    while (readLine(line)) {
      if (data) {
        // The message text is dropped. A text line that starts with a dot arrives with that dot
        // doubled, as SMTP requires, so it cannot be mistaken for the end.
        if (line != ".") continue;
        data = false;
        say(reply(".", "250 2.0.0 Ok: queued"));
        continue;
      }
      const std::string verb = line.substr(0, line.find(' '));
      // A dash after the code announces another line and a blank marks the last one. Neither
      // STARTTLS nor AUTH is offered, so this server suits only plain sendings without a login.
      if (verb == "EHLO") say("250-prova\r\n250 SIZE 1000000");
      else if (verb == "QUIT") return say("221 2.0.0 Bye");
      else if (verb == "DATA") {
        const std::string r = reply("DATA", "354 End data with <CR><LF>.<CR><LF>");
        // Message text follows only if the reply starts with 354. After a scripted refusal of DATA
        // the client keeps sending commands, and they must be read as such.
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
    // Adds the final line break, so callers write one only between the lines of a longer reply.
    // MSG_NOSIGNAL matters because the client may have left already: without it, writing to a
    // closed connection would raise SIGPIPE and end the whole test program.
    const std::string out = text + "\r\n";
    ::send(client_, out.data(), out.size(), MSG_NOSIGNAL);
  }
  // A read from the socket may bring half a line or several, so bytes are gathered in pending_ and
  // handed out a line at a time. If "DATA\r\nQU" arrives, the line is "DATA" and "QU" waits for
  // the next call. Returns false when the client closes or the read fails.
  bool readLine(std::string& line) {
    line.clear();
    for (;;) {
      const auto end = pending_.find("\r\n");
      if (end != std::string::npos) {
        line = pending_.substr(0, end);
        // The + 2 removes the CRLF as well; left in place, it would be read as an empty line by
        // the next call.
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
  // Atomic because the server's thread sets it while the destructor reads it from the test's
  // thread; -1 means that no client has connected.
  std::atomic<int> client_ = -1;
  int port_ = 0;
  // Used, like pending_, by the server's thread alone, so neither needs a lock.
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
    // Each row gets a server of its own, since one instance serves a single connection. It is
    // destroyed at the end of the pass, which also joins its thread.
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
    // The error has to name host and port, so the expected start is built with the port the system
    // chose for this run.
    const QString server127 = QStringLiteral("Il server di posta 127.0.0.1:%1 ").arg(server.port());
    EXPECT_TRUE(r.error.startsWith(server127 + QString::fromUtf8(c.sentence))) << r.error.toStdString();
    if (*c.reply) {
      EXPECT_TRUE(r.error.contains(QStringLiteral("Risposta del server: ") + QString::fromUtf8(c.reply)))
          << r.error.toStdString();
    }
    // The server's farewell is no part of the cause (the port may hold the
    // same digits).
    EXPECT_FALSE(r.error.mid(server127.size()).contains(QStringLiteral("221"))) << r.error.toStdString();
  }
  // A server that is down.
  int port = 0;
  { ScriptedSmtp gone({}); port = gone.port(); }
  // The server of the inner block above is already destroyed and its listener closed, so nothing
  // listens on this port and the connection is refused, unlike the silent server, which accepts it
  // and says nothing.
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

// ---- against a misbehaving server ----

namespace {

using testsupport::ScriptedSmtpServer;
using Clock = std::chrono::steady_clock;

// Runs mail::Send against a server whose faults are set by a Script. server() replaces server_, so
// a test may use several in turn; settings() and message() give a plain sending without a login,
// to which a test adds what it needs.
class MisbehavingServerTest : public ::testing::Test {
 protected:
  // The script is taken by value, so a test that passes a variable keeps its own copy and can
  // still read it afterwards, as the check on the stalled stage does.
  ScriptedSmtpServer& server(ScriptedSmtpServer::Script script) {
    server_ = std::make_unique<ScriptedSmtpServer>(std::move(script));
    if (server_->available()) {
      EXPECT_TRUE(server_->start()) << server_->failure().toStdString();
    }
    return *server_;
  }
  // silenceSeconds limits how long the server may stay quiet, not how long the sending may take.
  // The time allowed for connecting is set apart from it.
  mail::SmtpSettings settings(int silenceSeconds = 2) const {
    mail::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server_->port();
    s.connectTimeoutSeconds = 10;
    s.timeoutSeconds = silenceSeconds;
    s.caFile = server_->caFile();
    return s;
  }
  static mail::Message message(const QStringList& to = {QStringLiteral("rossi@example.it")}) {
    return {QStringLiteral("ufficio@velmora.it"), to, {}, QStringLiteral("Prova"), QStringLiteral("Testo"), {}};
  }
  // Seconds since `from`.
  static double since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

  std::unique_ptr<ScriptedSmtpServer> server_;
  testsupport::TempDir dir_;
};

// The same two steps as SKIP_WITHOUT_SERVER, for this fixture's server. It too must stand in the
// test body, after server().
#define SKIP_WITHOUT_SCRIPTED_SERVER()                                                   \
  if (!server_->available()) GTEST_SKIP() << server_->unavailableReason().toStdString(); \
  ASSERT_GT(server_->port(), 0)

// Silent at any stage, the exchange ends at the bound on silence, with no
// wait for QUIT's answer: before the message's end nothing was sent; after
// it the server may hold it, and the outcome is unknown.
TEST_F(MisbehavingServerTest, ASilentServerIsLeftAtTheBoundWithTheOutcomeAsItIs) {
  struct Case {
    const char* stall;
    bool tls;
    mail::Outcome outcome;
    const char* says;
    int kept;  // messages the server holds
  };
  // The outcome follows what the client can know. Up to "data" the message has not been completed,
  // so it is surely not sent; at "end" the server holds it but has not said so; at "quit" it was
  // accepted before the silence, so a missing farewell changes nothing.
  const Case cases[] = {
      {"greeting", false, mail::Outcome::NotSent, "non ha risposto in tempo: il messaggio non è stato inviato.", 0},
      {"ehlo", false, mail::Outcome::NotSent, "non ha risposto in tempo: il messaggio non è stato inviato.", 0},
      {"auth", true, mail::Outcome::NotSent, "non ha risposto in tempo: il messaggio non è stato inviato.", 0},
      {"rcpt", false, mail::Outcome::NotSent, "non ha risposto in tempo: il messaggio non è stato inviato.", 0},
      {"data", false, mail::Outcome::NotSent, "non ha risposto in tempo: il messaggio non è stato inviato.", 0},
      {"end", false, mail::Outcome::Unknown, "ha ricevuto tutto il messaggio ma non ha risposto in tempo: non è noto",
       1},
      {"quit", false, mail::Outcome::Sent, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    ScriptedSmtpServer::Script script;
    script.stall = QString::fromLatin1(c.stall);
    script.startTls = c.tls;
    server(script);
    SKIP_WITHOUT_SCRIPTED_SERVER();
    mail::SmtpSettings s = settings(2);
    // The login stage is reached only over TLS, because Send keeps credentials off an unprotected
    // link. The other rows need no login.
    if (c.tls) {
      s.security = mail::Security::StartTls;
      s.authenticate = true;
      s.userName = server_->user();
      s.password = server_->password();
    }
    const auto started = Clock::now();
    const mail::SendResult r = mail::Send(s, message());
    // Two seconds of silence, not libcurl's 120 s for QUIT's answer.
    EXPECT_LT(since(started), 20.0);
    EXPECT_EQ(r.outcome, c.outcome) << r.error.toStdString();
    // With one recipient, ok and Sent go together. With several they may not: a message that
    // reaches some of them has the outcome Sent while ok is false.
    EXPECT_EQ(r.ok, c.outcome == mail::Outcome::Sent) << r.error.toStdString();
    ASSERT_EQ(r.recipients.size(), 1);
    EXPECT_EQ(r.recipients[0].outcome, c.outcome);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
    EXPECT_EQ(server_->messages().size(), c.kept);
    // The single event proves that the sending reached the stage the row is about and did not fail
    // earlier for another reason.
    EXPECT_EQ(server_->events(), QStringList{QStringLiteral("STALLED ") + script.stall});
  }
}

// A server reading slowly but steadily takes a message far longer to send
// than the bound: it is sent, and told as sent.
TEST_F(MisbehavingServerTest, ASlowButSteadyServerTakesALargeAttachmentPastTheBound) {
  ScriptedSmtpServer::Script script;
  // The file made below has 150009 bytes, or 200012 characters in base64, which take about 3.3
  // seconds at this pace. That is over the 2 seconds of settings(2); a much smaller file or a
  // faster pace would no longer test anything.
  script.readBytesPerSecond = 60000;
  server(script);
  SKIP_WITHOUT_SCRIPTED_SERVER();
  QByteArray pdf("%PDF-1.4\n");
  // 251 is prime, so the pattern does not line up with buffers sized in powers of two: a block
  // lost or sent twice shifts the bytes and shows in the comparison.
  for (int i = 0; i < 150000; ++i) pdf += static_cast<char>(i * 13 % 251);
  mail::Message m = message();
  m.attachments = {dir_.write(QStringLiteral("grande.pdf"), pdf)};
  const auto started = Clock::now();
  const mail::SendResult r = mail::Send(settings(2), m);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.outcome, mail::Outcome::Sent);
  EXPECT_GT(since(started), 3.0);  // longer than the bound: the bound is on silence
  ASSERT_EQ(server_->messages().size(), 1);
  // value(0) gives an empty attachment if there is none, so the test fails on the comparison and
  // does not read out of range.
  EXPECT_EQ(server_->messages()[0].attachments.value(0).data, pdf);
}

// Stopped from another thread, the sending ends within about a second at
// any stage; after the message's end the outcome is unknown.
TEST_F(MisbehavingServerTest, StopEndsTheSendingAtOnce) {
  for (const char* stall : {"greeting", "data", "end"}) {
    SCOPED_TRACE(stall);
    ScriptedSmtpServer::Script script;
    script.stall = QString::fromLatin1(stall);
    server(script);
    SKIP_WITHOUT_SCRIPTED_SERVER();
    // Made anew for each stage, because a stopped Sending stays stopped. The stopper thread holds
    // a reference to it and is joined before it goes out of scope.
    mail::Sending sending;
    // Waits for the server's first event, the stall, before stopping, so that the stop falls in
    // the stage under test and not before the connection.
    std::thread stopper([&] {
      while (server_->events().isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      sending.stop();
    });
    const auto started = Clock::now();
    // With 600 seconds allowed for silence, the time limit cannot be what ends the sending; a
    // quick return must come from stop().
    const mail::SendResult r = mail::Send(settings(600), message(), &sending);
    // Joined before anything else can leave the loop: destroying a std::thread that is still
    // joinable ends the program.
    stopper.join();
    EXPECT_LT(since(started), 30.0);  // not the 600 s of the bound
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Invio interrotto dall'utente"))) << r.error.toStdString();
    EXPECT_EQ(r.outcome, std::string_view(stall) == "end" ? mail::Outcome::Unknown : mail::Outcome::NotSent);
    // A stopped Sending sends nothing more.
    EXPECT_FALSE(mail::Send(settings(600), message(), &sending).ok);
  }
}

// One recipient refused with a reply of several lines: the others get the
// message, and the whole reply is told.
TEST_F(MisbehavingServerTest, ARefusedRecipientKeepsTheWholeReplyAndTheOthersGetTheMessage) {
  ScriptedSmtpServer::Script script;
  // One reply in three lines: "550-" says that more follow and "550 " closes it. A client that
  // kept just the last line would lose the sentence naming the mailbox.
  const QStringList reply{QStringLiteral("550-5.1.1 La casella bianchi@example.it non esiste"),
                          QStringLiteral("550-5.1.1 Controllare l'indirizzo"),
                          QStringLiteral("550 5.1.1 Utente sconosciuto")};
  script.refuse[QStringLiteral("bianchi@example.it")] = reply;
  server(script);
  SKIP_WITHOUT_SCRIPTED_SERVER();
  // With its only recipient refused the message has nobody to go to, so the whole sending counts
  // as not sent.
  const mail::SendResult alone = mail::Send(settings(), message({QStringLiteral("bianchi@example.it")}));
  EXPECT_EQ(alone.outcome, mail::Outcome::NotSent);
  EXPECT_TRUE(alone.error.contains(QStringLiteral("ha rifiutato il destinatario")));
  EXPECT_TRUE(alone.error.contains(reply.join(u'\n'))) << alone.error.toStdString();

  const mail::SendResult r = mail::Send(
      settings(), message({QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it"),
                           QStringLiteral("verdi@example.it")}));
  // ok means that everybody got the message, the outcome whether it was sent at all; here they
  // differ, and a caller that looks at one alone would misreport the result.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.outcome, mail::Outcome::Sent);
  ASSERT_EQ(r.recipients.size(), 3);
  EXPECT_EQ(r.recipients[0].outcome, mail::Outcome::Sent);
  EXPECT_EQ(r.recipients[1].outcome, mail::Outcome::NotSent);
  // The lines are kept with their codes and joined by line feeds, in the order received.
  EXPECT_EQ(r.recipients[1].refusal, reply.join(u'\n'));
  EXPECT_EQ(r.recipients[2].outcome, mail::Outcome::Sent);
  EXPECT_TRUE(r.error.contains(QStringLiteral("bianchi@example.it")) && r.error.contains(reply.join(u'\n')))
      << r.error.toStdString();
  // One message in all: the sending to the refused recipient alone has left nothing on this
  // server.
  ASSERT_EQ(server_->messages().size(), 1);
  EXPECT_EQ(server_->messages()[0].recipients, (QStringList{"rossi@example.it", "verdi@example.it"}));
}

// A refusal of more lines than are kept, each longer than a kept line: what
// is kept of it stays within its bound, and the sending goes on.
TEST_F(MisbehavingServerTest, AnOverlongReplyIsKeptWithinItsBound) {
  ScriptedSmtpServer::Script script;
  QStringList reply;
  // 104 continuation lines of over 1040 characters each, then the closing line. In full the reply
  // exceeds 104 * 1040 = 108160 characters, the figure the size is checked against below.
  for (int i = 0; i < 104; ++i) reply << QStringLiteral("550-5.1.1 riga %1 ").arg(i) + QString(1040, u'x');
  reply << QStringLiteral("550 5.1.1 Utente sconosciuto");
  script.refuse[QStringLiteral("bianchi@example.it")] = reply;
  server(script);
  SKIP_WITHOUT_SCRIPTED_SERVER();
  // The refused recipient comes first, so the second one shows that the client read the long reply
  // to its end and was still in step with the server.
  const mail::SendResult r =
      mail::Send(settings(), message({QStringLiteral("bianchi@example.it"), QStringLiteral("rossi@example.it")}));
  ASSERT_EQ(r.recipients.size(), 2);
  EXPECT_EQ(r.recipients[0].outcome, mail::Outcome::NotSent);
  EXPECT_EQ(r.recipients[1].outcome, mail::Outcome::Sent);
  EXPECT_TRUE(r.recipients[0].refusal.startsWith(QStringLiteral("550-5.1.1 riga 0 ")));
  EXPECT_LT(r.recipients[0].refusal.size(), 104 * 1040);
  // No run of 1040 x may remain: each kept line was itself cut, beyond the cut in the number of
  // lines.
  EXPECT_FALSE(r.recipients[0].refusal.contains(QString(1040, u'x')));
}

// A link dropped inside DATA: nothing kept, told as not sent at once.
TEST_F(MisbehavingServerTest, ALinkDroppedInsideDataIsNotSent) {
  ScriptedSmtpServer::Script script;
  script.dropInsideData = true;
  server(script);
  SKIP_WITHOUT_SCRIPTED_SERVER();
  mail::Message m = message();
  m.text = QString(20000, u'a');
  const mail::SendResult r = mail::Send(settings(30), m);
  // Not sent, and not unknown as with silence after the end: the link broke before the message was
  // complete, so the server had nothing it could accept.
  EXPECT_EQ(r.outcome, mail::Outcome::NotSent) << r.error.toStdString();
  EXPECT_TRUE(r.error.contains(QStringLiteral("il messaggio non è stato inviato"))) << r.error.toStdString();
  EXPECT_TRUE(server_->messages().isEmpty());
  EXPECT_EQ(server_->events(), QStringList{QStringLiteral("DROPPED")});
}

// A local part outside ASCII goes only to a server offering SMTPUTF8 (and
// is refused before the sender is given to one that does not); a domain
// outside ASCII goes in its ASCII form in RCPT and To.
TEST_F(MisbehavingServerTest, AddressesOutsideAsciiAreRefusedOrEncoded) {
  const QString jose = QStringLiteral("josé@example.it");
  const QString caffe = QStringLiteral("info@caffè.example.it");
  {
    server({});
    SKIP_WITHOUT_SCRIPTED_SERVER();
    const mail::SendResult r = mail::Send(settings(), message({jose}));
    EXPECT_EQ(r.outcome, mail::Outcome::NotSent);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("L'indirizzo e-mail \"josé@example.it\" ha caratteri non ASCII")) &&
                r.error.contains(QStringLiteral("SMTPUTF8")))
        << r.error.toStdString();
    for (const QString& command : server_->commands()) {
      EXPECT_FALSE(command.startsWith(QStringLiteral("MAIL")));
    }
    EXPECT_TRUE(server_->messages().isEmpty());

    // Goes to the same server, which shows that the refusal above concerned the address and not
    // the server. The single message counted below is this one.
    const mail::SendResult r2 = mail::Send(settings(), message({caffe}));
    ASSERT_TRUE(r2.ok) << r2.error.toStdString();
    EXPECT_TRUE(server_->commands().contains(QStringLiteral("RCPT TO:<info@xn--caff-8oa.example.it>")))
        << server_->commands().join(u'\n').toStdString();
    ASSERT_EQ(server_->messages().size(), 1);
    EXPECT_EQ(server_->messages()[0].to, QStringLiteral("info@xn--caff-8oa.example.it"));
  }
  ScriptedSmtpServer::Script script;
  script.smtpUtf8 = true;
  // No skip check is needed here: the macro in the block above returns from the whole test, not
  // just from its block, when the server is not available.
  server(script);
  const mail::SendResult r = mail::Send(settings(), message({jose}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_EQ(server_->messages().size(), 1);
  EXPECT_EQ(server_->messages()[0].recipients, QStringList{jose});
  EXPECT_EQ(server_->messages()[0].to, jose);
  // The SMTPUTF8 parameter on MAIL tells the server that the transaction carries addresses in
  // UTF-8; the recipient then goes out as written.
  EXPECT_TRUE(server_->commands().contains(QStringLiteral("MAIL FROM:<ufficio@velmora.it> SMTPUTF8")))
      << server_->commands().join(u'\n').toStdString();
}

// The login the server offers: LOGIN where offered, else PLAIN, only on a
// protected link; a server offering neither is told as offering no login
// the program can use (never as refusing the password, which it never saw).
TEST_F(MisbehavingServerTest, TheLoginIsOneTheServerOffersOrTheUserIsToldWhatItOffers) {
  struct Case {
    const char* what;
    QStringList offered;
    bool tls;
    bool inTheClear;
    const char* command;  // the AUTH command sent, "" none
    const char* says;     // "" sent
  };
  // The first row lists PLAIN before LOGIN and still expects LOGIN, so the choice follows the
  // client's preference and not the server's order.
  const Case cases[] = {
      {"LOGIN and PLAIN", {"PLAIN", "LOGIN"}, true, false, "AUTH LOGIN", ""},
      {"PLAIN alone inside TLS", {"PLAIN"}, true, false, "AUTH PLAIN", ""},
      {"CRAM-MD5 alone", {"CRAM-MD5"}, true, false, "",
       "non offre un accesso che il programma sappia usare (offre: CRAM-MD5; il programma usa LOGIN o PLAIN)"},
      {"PLAIN in the clear", {"PLAIN"}, false, true, "",
       "Autenticazione richiesta su una connessione non protetta: credenziali non inviate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtpServer::Script script;
    script.startTls = c.tls;
    script.authMechanisms = c.offered;
    script.authInTheClear = c.inTheClear;
    server(script);
    SKIP_WITHOUT_SCRIPTED_SERVER();
    mail::SmtpSettings s = settings();
    s.security = c.tls ? mail::Security::StartTls : mail::Security::Plain;
    s.authenticate = true;
    s.userName = server_->user();
    s.password = server_->password();
    const mail::SendResult r = mail::Send(s, message());
    // Keeps just the login commands, as this server records others too. Comparing the whole list
    // also shows that a second mechanism was not tried after the first.
    QStringList auth;
    for (const QString& command : server_->commands())
      if (command.startsWith(QStringLiteral("AUTH"))) auth << command;
    EXPECT_EQ(auth, *c.command ? QStringList{QString::fromLatin1(c.command)} : QStringList{});
    if (!*c.says) {
      EXPECT_TRUE(r.ok) << r.error.toStdString();
      EXPECT_EQ(server_->messages().size(), 1);
      continue;
    }
    EXPECT_EQ(r.outcome, mail::Outcome::NotSent);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("rifiutato"))) << r.error.toStdString();
    EXPECT_TRUE(server_->messages().isEmpty());
  }
}

// A 4xx is a refusal for now, told so that the user tries again later; a
// 5xx a refusal. The server's words come first, the library's after them.
TEST_F(MisbehavingServerTest, ARefusalForNowIsToldApartFromARefusal) {
  struct Case {
    const char* what;
    // The replies to MAIL, to RCPT and to the end of the message. One of the three is filled in
    // each row, so joining them further down gives the reply the server sent.
    QStringList mail, rcpt, end;
    const char* says;
    mail::Outcome outcome;
  };
  const Case cases[] = {
      {"451 at RCPT", {}, {"451 4.7.1 Greylisting: riprovare"}, {}, "non accetta il destinatario per ora: riprovare più tardi.",
       mail::Outcome::NotSent},
      {"550 at RCPT", {}, {"550 5.1.1 Utente sconosciuto"}, {}, "ha rifiutato il destinatario.", mail::Outcome::NotSent},
      {"451 at MAIL", {"451 4.7.0 Troppi messaggi: limite raggiunto"}, {}, {},
       "non accetta il messaggio per ora: riprovare più tardi.", mail::Outcome::NotSent},
      {"553 at MAIL", {"553 5.7.1 Mittente non ammesso"}, {}, {}, "ha rifiutato il mittente.", mail::Outcome::NotSent},
      {"451 at the end", {}, {}, {"451 4.3.0 Errore temporaneo"}, "non accetta il messaggio per ora: riprovare più tardi.",
       mail::Outcome::NotSent},
      {"554 at the end", {}, {}, {"554 5.7.1 Rifiutato come spam"}, "ha rifiutato il messaggio.", mail::Outcome::NotSent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtpServer::Script script;
    script.mailReply = c.mail;
    // Set only for the rows about RCPT; in the others the recipient must be accepted for the
    // sending to get as far as the end of the message.
    if (!c.rcpt.isEmpty()) script.refuse[QStringLiteral("rossi@example.it")] = c.rcpt;
    script.endReply = c.end;
    server(script);
    SKIP_WITHOUT_SCRIPTED_SERVER();
    const mail::SendResult r = mail::Send(settings(), message());
    EXPECT_EQ(r.outcome, c.outcome) << r.error.toStdString();
    const QString reply = (c.mail + c.rcpt + c.end).join(u'\n');
    const QString server127 = QStringLiteral("Il server di posta 127.0.0.1:%1 ").arg(server_->port());
    // Fixes the whole order: server, sentence, reply, then a new line with the library's text in
    // brackets. The first row expects "... per ora: riprovare più tardi. Risposta del server: 451
    // 4.7.1 Greylisting: riprovare" and then the bracket.
    EXPECT_TRUE(r.error.startsWith(server127 + QString::fromUtf8(c.says) + QStringLiteral(" Risposta del server: ") +
                                   reply + QStringLiteral("\n(")))
        << r.error.toStdString();
    // The first digit decides: 4 is temporary in SMTP and 5 permanent. The word for "refused" must
    // appear for the second kind and be absent for the first, or the user would give up on a
    // message worth sending again.
    const bool forNow = reply.startsWith(u'4');
    EXPECT_EQ(r.error.contains(QStringLiteral("rifiutato")), !forNow) << r.error.toStdString();
  }
  // One of two recipients refused for now: the other gets the message.
  ScriptedSmtpServer::Script script;
  script.refuse[QStringLiteral("bianchi@example.it")] = QStringList{QStringLiteral("452 4.2.2 Casella piena")};
  server(script);
  SKIP_WITHOUT_SCRIPTED_SERVER();
  const mail::SendResult r =
      mail::Send(settings(), message({QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it")}));
  EXPECT_EQ(r.outcome, mail::Outcome::Sent);
  EXPECT_TRUE(r.error.contains(QStringLiteral("non accetta il destinatario bianchi@example.it per ora")) &&
              r.error.contains(QStringLiteral("riprovare più tardi")))
      << r.error.toStdString();
}

// A certificate refused says why in Italian, the library's words after;
// nothing is sent, the credentials least of all.
TEST_F(MisbehavingServerTest, ARefusedCertificateIsToldWhyInItalian) {
  using Certificate = ScriptedSmtpServer::Certificate;
  const std::pair<Certificate, const char*> cases[] = {
      {Certificate::Expired, "il certificato del server è scaduto"},
      {Certificate::OtherName, "il certificato del server è rilasciato per un altro nome"},
      {Certificate::UnknownAuthority, "il certificato del server non è firmato da un'autorità conosciuta"},
  };
  for (const auto& [certificate, reason] : cases) {
    SCOPED_TRACE(reason);
    ScriptedSmtpServer::Script script;
    script.startTls = true;
    script.certificate = certificate;
    server(script);
    SKIP_WITHOUT_SCRIPTED_SERVER();
    // The CA file stays set, unlike in the test that clears it, so what makes each row fail is the
    // certificate the script picks.
    mail::SmtpSettings s = settings();
    s.security = mail::Security::StartTls;
    s.authenticate = true;
    s.userName = server_->user();
    s.password = server_->password();
    const mail::SendResult r = mail::Send(s, message());
    EXPECT_EQ(r.outcome, mail::Outcome::NotSent);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("La connessione protetta con il server di posta 127.0.0.1:%1 non è "
                                                  "riuscita: %2. Il messaggio non è stato inviato.\n(")
                                       .arg(server_->port())
                                       .arg(QString::fromUtf8(reason))))
        << r.error.toStdString();
    for (const QString& command : server_->commands()) EXPECT_FALSE(command.startsWith(QStringLiteral("AUTH")));
    EXPECT_TRUE(server_->messages().isEmpty());
  }
}

// The reply to the message's end that is not three digits and a separator
// accepts nothing, whatever its first character: the outcome is unknown.
TEST_F(MisbehavingServerTest, AMalformedReplyToTheEndIsNoAcceptance) {
  // All three begin with a 2, so a check of the first character alone would report them as sent.
  // The first has a sign among its digits, the second a full stop where a blank or dash belongs,
  // and the third announces another line that does not come.
  const QStringList replies[] = {
      {QStringLiteral("2#50 2.0.0 Ok")},
      {QStringLiteral("250.2 Ok")},
      {QStringLiteral("250-")},
  };
  for (const QStringList& reply : replies) {
    SCOPED_TRACE(reply.join(u'|').toStdString());
    ScriptedSmtpServer::Script script;
    script.endReply = reply;
    // Closing the link lets the client stop at once; otherwise it could wait for the rest of
    // "250-" until the limit on silence.
    script.closeAfterEnd = true;
    server(script);
    SKIP_WITHOUT_SCRIPTED_SERVER();
    const mail::SendResult r =
        mail::Send(settings(), message({QStringLiteral("rossi@example.it"), QStringLiteral("verdi@example.it")}));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.outcome, mail::Outcome::Unknown) << r.error.toStdString();
    ASSERT_EQ(r.recipients.size(), 2);
    // The reply to the end of the message covers all its recipients together, so none of them can
    // be told as sent or as not sent.
    for (const mail::RecipientResult& one : r.recipients) EXPECT_EQ(one.outcome, mail::Outcome::Unknown);
    EXPECT_TRUE(r.error.contains(QStringLiteral("non è noto se il messaggio sia stato inviato"))) << r.error.toStdString();
  }
}

// A long subject goes out folded and is read back exactly.
TEST_F(MisbehavingServerTest, AFoldedLongSubjectIsReadBackExactly) {
  server({});
  SKIP_WITHOUT_SCRIPTED_SERVER();
  QString subject;
  while (subject.size() < 1100) subject += QStringLiteral("Spedizione %1 consegnata; ").arg(subject.size());
  // The last piece starts at 1077 and is cut inside "consegnata", so the subject ends in a letter.
  // A blank at the end could be trimmed when the header is read, and the exact comparison would
  // fail for no good reason.
  subject.truncate(1100);
  mail::Message m = message();
  m.subject = subject;
  const mail::SendResult r = mail::Send(settings(), m);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_EQ(server_->messages().size(), 1);
  EXPECT_EQ(server_->messages()[0].subject, subject);
  // 78 characters, plus the carriage return that the split at line feeds leaves on a line.
  for (const QByteArray& line : server_->messages()[0].content.split('\n')) EXPECT_LE(line.size(), 79);
}

}  // namespace
