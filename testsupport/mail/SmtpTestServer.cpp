/*
 * Runs two kinds of SMTP test server as Python child processes and reads back what they leave on
 * disk. start() makes the certificate files (for the scripted server only with STARTTLS), launches
 * the script with its settings on the command line and takes the port from its standard output.
 * After that, messages, commands and events are read from files in the object's temporary folder
 * at each call, so they show what has been written up to then. Destruction closes the child's
 * input and waits for it to end.
 */
#include "testsupport/mail/SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace testsupport {

namespace {

QString pythonWithAiosmtpd() { return pythonWithModule(QStringLiteral("aiosmtpd.controller")); }

// The word goes to the server script as its --mode argument, so a new mode needs a word that the
// script knows too.
const char* modeName(SmtpTestServer::Mode mode) {
  switch (mode) {
    case SmtpTestServer::Mode::StartTls: return "starttls";
    case SmtpTestServer::Mode::ImplicitTls: return "tls";
    case SmtpTestServer::Mode::Plain: return "plain";
    case SmtpTestServer::Mode::PlainOffersAuth: return "plain-auth";
  }
  // Reached only by a value outside the enum; with no default in the switch, compilers can warn of
  // a mode without a case.
  return "plain";
}

// A self-signed certificate into cert, its key into key: for 127.0.0.1 and
// valid from yesterday for two days, or as the kind says.
bool makeCertificate(const QString& cert, const QString& key, QString* failure,
                     ScriptedSmtpServer::Certificate kind = ScriptedSmtpServer::Certificate::Good) {
  using Kind = ScriptedSmtpServer::Certificate;
  // Gives false every time, so a failed step sets the message and leaves in one return.
  const auto fail = [failure](const char* what) {
    *failure = QStringLiteral("the test certificate could not be made: ") + QString::fromLatin1(what);
    return false;
  };
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  if (pkey == nullptr) return fail("EVP_EC_gen");
  X509* x = X509_new();
  // From here on both objects are freed on every return, the early failures included.
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> keyOwner(pkey, EVP_PKEY_free);
  const std::unique_ptr<X509, decltype(&X509_free)> certOwner(x, X509_free);
  // Versions count from zero: 2 is X.509 v3, which the subjectAltName extension below needs.
  X509_set_version(x, 2);
  // The mask keeps the serial number positive and within 31 bits, so it fits a 32-bit long as
  // well.
  ASN1_INTEGER_set(X509_get_serialNumber(x), long(QDateTime::currentSecsSinceEpoch() & 0x7fffffff));
  const long day = 24 * 3600;
  // Offsets in seconds from now: Expired runs from -259200 to -86400, the other kinds from -86400
  // to 86400.
  X509_gmtime_adj(X509_getm_notBefore(x), kind == Kind::Expired ? -3 * day : -day);
  X509_gmtime_adj(X509_getm_notAfter(x), kind == Kind::Expired ? -day : day);
  X509_set_pubkey(x, pkey);
  const QByteArray name = kind == Kind::OtherName ? QByteArrayLiteral("altro.example") : QByteArrayLiteral("127.0.0.1");
  X509_NAME* subject = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.constData()), -1,
                             -1, 0);
  // Issuer and subject are the same and the certificate's own key signs it, so a client can trust
  // this very file as the authority.
  X509_set_issuer_name(x, subject);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  // Clients check the host against these names, and an address needs an IP entry. OtherName has
  // good dates and a good signature, so it fails on the name alone.
  const char* altNames = kind == Kind::OtherName ? "DNS:altro.example" : "IP:127.0.0.1,DNS:localhost";
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altNames);
  if (ext == nullptr) return fail("subjectAltName");
  X509_add_ext(x, ext, -1);
  // X509_add_ext stores a copy, so this one is still to be freed here.
  X509_EXTENSION_free(ext);
  // Signed last, because the signature covers every field and extension set above; a change after
  // it would make the signature wrong.
  if (X509_sign(x, pkey, EVP_sha256()) == 0) return fail("X509_sign");
  const auto write = [](const QString& path, const auto& writer) {
    BIO* bio = BIO_new_file(QFile::encodeName(path).constData(), "w");
    if (bio == nullptr) return false;
    const bool ok = writer(bio) == 1;
    BIO_free(bio);
    return ok;
  };
  if (!write(cert, [x](BIO* b) { return PEM_write_bio_X509(b, x); })) return fail("the certificate file");
  // No cipher and no passphrase: the key is written unencrypted and loads without a password.
  if (!write(key, [pkey](BIO* b) { return PEM_write_bio_PrivateKey(b, pkey, nullptr, nullptr, 0, nullptr, nullptr); }))
    return fail("the key file");
  return true;
}

// Starts a server script and waits for its "READY <port>" until the script
// ends, however slowly a busy machine starts it (two minutes at most).
int startServer(QProcess& process, const QString& python, const QStringList& arguments, QString* failure) {
  // Kept apart so that a warning on standard error cannot land inside the READY line.
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(python, arguments);
  QElapsedTimer clock;
  clock.start();
  QByteArray said;
  while (clock.elapsed() < 120000) {
    // start() leaves the process in the Starting state, so NotRunning here means that it failed to
    // start or has ended; waiting on would be useless.
    if (process.state() == QProcess::NotRunning) break;
    // Returns at the first output, or after 200 ms so that the state and the time limit are looked
    // at again.
    process.waitForReadyRead(200);
    said += process.readAllStandardOutput();
    const qsizetype at = said.indexOf("READY ");
    // The line's end must have come too: with only "READY 25" of "READY 2525" read so far, the
    // port would come out as 25.
    if (at >= 0 && said.indexOf('\n', at) > 0) {
      // The number begins 6 characters after the match. For "READY 2525" with its line break at
      // 10, that is 10 - 0 - 6 = 4 characters from position 6.
      const int port = said.mid(at + 6, said.indexOf('\n', at) - at - 6).trimmed().toInt();
      if (port > 0) return port;
    }
  }
  *failure = QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(said) +
             QString::fromLocal8Bit(process.readAllStandardError());
  // Zero stands for failure: both start() methods test for a port above it.
  return 0;
}

void stopServer(std::unique_ptr<QProcess>& process) {
  // There is no process when start() was never called or gave up at the certificates.
  if (!process) return;
  process->closeWriteChannel();  // the server stops when its input closes
  // Five seconds to end by itself. kill() returns at once, so the second wait gives the process
  // time to go before the destructors remove its folder.
  if (!process->waitForFinished(5000)) {
    process->kill();
    process->waitForFinished(5000);
  }
}

QStringList linesOf(const QString& path) {
  QFile log(path);
  // A missing log gives an empty list, the same as a log with no lines.
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QList<SmtpTestServer::Received> receivedIn(const QString& folder) {
  QList<SmtpTestServer::Received> list;
  // Messages are numbered from 1, and the first number that lacks either file ends the list: with
  // msg-1 and msg-3 alone, one message is returned.
  for (int n = 1;; ++n) {
    QFile eml(folder + QStringLiteral("/msg-%1.eml").arg(n));
    QFile rcpt(folder + QStringLiteral("/msg-%1.rcpt").arg(n));
    if (!rcpt.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly)) break;
    SmtpTestServer::Received r;
    r.content = eml.readAll();
    r.recipients = QString::fromUtf8(rcpt.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QFile json(folder + QStringLiteral("/msg-%1.json").arg(n));
    // The parsed view is optional: without its JSON file the raw content and the recipients are
    // still returned, and the other fields stay empty.
    if (json.open(QIODevice::ReadOnly)) {
      const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
      r.from = o.value(QStringLiteral("from")).toString();
      r.to = o.value(QStringLiteral("to")).toString();
      r.cc = o.value(QStringLiteral("cc")).toString();
      r.subject = o.value(QStringLiteral("subject")).toString();
      r.text = o.value(QStringLiteral("text")).toString();
      r.charset = o.value(QStringLiteral("charset")).toString();
      for (const QJsonValue& v : o.value(QStringLiteral("attachments")).toArray()) {
        const QJsonObject a = v.toObject();
        // JSON text cannot hold arbitrary bytes, so the attachment's data comes as base64 and is
        // decoded here.
        r.attachments << SmtpTestServer::Attachment{
            a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("type")).toString(),
            QByteArray::fromBase64(a.value(QStringLiteral("data")).toString().toLatin1())};
      }
    }
    list << r;
  }
  return list;
}

}  // namespace

SmtpTestServer::SmtpTestServer(Mode mode, QString user, QString password)
    : mode_(mode), user_(std::move(user)), password_(std::move(password)) {}

SmtpTestServer::~SmtpTestServer() { stopServer(process_); }

bool SmtpTestServer::available() const { return !pythonWithAiosmtpd().isEmpty(); }

QString SmtpTestServer::unavailableReason() const { return QStringLiteral("python3 with aiosmtpd is not installed"); }

QString SmtpTestServer::caFile() const { return dir_.file(QStringLiteral("cert.pem")); }

bool SmtpTestServer::start() {
  if (!makeCertificate(caFile(), dir_.file(QStringLiteral("key.pem")), &failure_)) return false;
  // messages() and commands() look in this same folder, so the name must stay equal in all three
  // places.
  const QString out = dir_.file(QStringLiteral("received"));
  QDir().mkpath(out);
  process_ = std::make_unique<QProcess>();
  port_ = startServer(*process_, pythonWithAiosmtpd(),
                      {sourceDir() + QStringLiteral("/testsupport/mail/smtp_test_server.py"), QStringLiteral("--mode"),
                       QString::fromLatin1(modeName(mode_)), QStringLiteral("--cert"), caFile(), QStringLiteral("--key"),
                       dir_.file(QStringLiteral("key.pem")), QStringLiteral("--user"), user_,
                       QStringLiteral("--password"), password_, QStringLiteral("--out"), out},
                      &failure_);
  return port_ > 0;
}

QList<SmtpTestServer::Received> SmtpTestServer::messages() const {
  return receivedIn(dir_.file(QStringLiteral("received")));
}

QStringList SmtpTestServer::commands() const { return linesOf(dir_.file(QStringLiteral("received/commands.log"))); }

// ---- scripted ----

ScriptedSmtpServer::ScriptedSmtpServer(Script script) : script_(std::move(script)) {}

ScriptedSmtpServer::~ScriptedSmtpServer() { stopServer(process_); }

bool ScriptedSmtpServer::available() const { return !pythonWithModule(QStringLiteral("ssl")).isEmpty(); }

QString ScriptedSmtpServer::unavailableReason() const { return QStringLiteral("python3 is not installed"); }

QString ScriptedSmtpServer::caFile() const {
  // With UnknownAuthority this is a certificate that did not sign the server's, so a client that
  // trusts it alone has to refuse the server.
  return dir_.file(script_.certificate == Certificate::UnknownAuthority ? QStringLiteral("altra-autorita.pem")
                                                                         : QStringLiteral("cert.pem"));
}

bool ScriptedSmtpServer::start() {
  QJsonObject script;
  if (!script_.stall.isEmpty()) script[QStringLiteral("stall")] = script_.stall;
  if (script_.dropInsideData) script[QStringLiteral("drop")] = QStringLiteral("data");
  QJsonObject refuse;
  // Each recipient becomes a key holding the array of its reply lines, so a multi-line reply stays
  // split as the test gave it.
  for (auto it = script_.refuse.cbegin(); it != script_.refuse.cend(); ++it)
    refuse[it.key()] = QJsonArray::fromStringList(it.value());
  script[QStringLiteral("refuse")] = refuse;
  script[QStringLiteral("refuse_once")] = script_.refuseOnce;
  script[QStringLiteral("smtputf8")] = script_.smtpUtf8;
  script[QStringLiteral("tls")] = script_.startTls;
  script[QStringLiteral("auth")] = QJsonArray::fromStringList(script_.authMechanisms);
  script[QStringLiteral("auth_in_clear")] = script_.authInTheClear;
  // An empty list leaves the key out instead of asking for a reply with no lines; end_reply below
  // works the same way.
  if (!script_.mailReply.isEmpty()) script[QStringLiteral("mail_reply")] = QJsonArray::fromStringList(script_.mailReply);
  script[QStringLiteral("close_after_end")] = script_.closeAfterEnd;
  script[QStringLiteral("user")] = user();
  script[QStringLiteral("password")] = password();
  script[QStringLiteral("read_rate")] = script_.readBytesPerSecond;
  if (!script_.endReply.isEmpty()) script[QStringLiteral("end_reply")] = QJsonArray::fromStringList(script_.endReply);
  // The whole script travels as one argument. QProcess hands the list over without a shell, so the
  // quotes in the JSON need no escaping.
  QStringList arguments{sourceDir() + QStringLiteral("/testsupport/mail/scripted_smtp_server.py"),
                        QStringLiteral("--script"), QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact)),
                        QStringLiteral("--out"), dir_.path()};
  // Without STARTTLS no certificate is made, and caFile() then names a file that does not exist.
  if (script_.startTls) {
    const QString cert = dir_.file(QStringLiteral("cert.pem"));
    // The path is spelled out because caFile() names another file with UnknownAuthority. That
    // other certificate gets its own key file too: writing over key.pem would leave the server
    // with a key that does not match its certificate.
    if (!makeCertificate(cert, dir_.file(QStringLiteral("key.pem")), &failure_, script_.certificate)) return false;
    // Trusted instead of the server's: a certificate of another authority.
    if (script_.certificate == Certificate::UnknownAuthority &&
        !makeCertificate(caFile(), dir_.file(QStringLiteral("altra-chiave.pem")), &failure_))
      return false;
    arguments << QStringLiteral("--cert") << cert << QStringLiteral("--key") << dir_.file(QStringLiteral("key.pem"));
  }
  process_ = std::make_unique<QProcess>();
  port_ = startServer(*process_, pythonWithModule(QStringLiteral("ssl")), arguments, &failure_);
  return port_ > 0;
}

// This server's output folder is the object's folder itself, beside the certificates, with no
// received folder in between.
QList<SmtpTestServer::Received> ScriptedSmtpServer::messages() const { return receivedIn(dir_.path()); }

QStringList ScriptedSmtpServer::commands() const { return linesOf(dir_.file(QStringLiteral("commands.log"))); }

QStringList ScriptedSmtpServer::events() const { return linesOf(dir_.file(QStringLiteral("events.log"))); }

}  // namespace testsupport
