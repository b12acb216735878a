#include "testsupport/mail/SmtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace testsupport {

namespace {

QString pythonWithAiosmtpd() { return pythonWithModule(QStringLiteral("aiosmtpd.controller")); }

const char* modeName(SmtpTestServer::Mode mode) {
  switch (mode) {
    case SmtpTestServer::Mode::StartTls: return "starttls";
    case SmtpTestServer::Mode::ImplicitTls: return "tls";
    case SmtpTestServer::Mode::Plain: return "plain";
    case SmtpTestServer::Mode::PlainOffersAuth: return "plain-auth";
  }
  return "plain";
}

// A self-signed certificate for 127.0.0.1 into cert, its key into key.
bool makeCertificate(const QString& cert, const QString& key, QString* failure) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"), key,
                 QStringLiteral("-out"), cert});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
    openssl.kill();
    *failure = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return false;
  }
  return true;
}

// Starts a server script and waits for its "READY <port>" until the script
// ends, however slowly a busy machine starts it (two minutes at most).
int startServer(QProcess& process, const QString& python, const QStringList& arguments, QString* failure) {
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(python, arguments);
  QElapsedTimer clock;
  clock.start();
  QByteArray said;
  while (clock.elapsed() < 120000) {
    if (process.state() == QProcess::NotRunning) break;
    process.waitForReadyRead(200);
    said += process.readAllStandardOutput();
    const qsizetype at = said.indexOf("READY ");
    if (at >= 0 && said.indexOf('\n', at) > 0) {
      const int port = said.mid(at + 6, said.indexOf('\n', at) - at - 6).trimmed().toInt();
      if (port > 0) return port;
    }
  }
  *failure = QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(said) +
             QString::fromLocal8Bit(process.readAllStandardError());
  return 0;
}

void stopServer(std::unique_ptr<QProcess>& process) {
  if (!process) return;
  process->closeWriteChannel();  // the server stops when its input closes
  if (!process->waitForFinished(5000)) {
    process->kill();
    process->waitForFinished(5000);
  }
}

QStringList linesOf(const QString& path) {
  QFile log(path);
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QList<SmtpTestServer::Received> receivedIn(const QString& folder) {
  QList<SmtpTestServer::Received> list;
  for (int n = 1;; ++n) {
    QFile eml(folder + QStringLiteral("/msg-%1.eml").arg(n));
    QFile rcpt(folder + QStringLiteral("/msg-%1.rcpt").arg(n));
    if (!rcpt.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly)) break;
    SmtpTestServer::Received r;
    r.content = eml.readAll();
    r.recipients = QString::fromUtf8(rcpt.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QFile json(folder + QStringLiteral("/msg-%1.json").arg(n));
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

bool SmtpTestServer::available() const {
  return !pythonWithAiosmtpd().isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
}

QString SmtpTestServer::unavailableReason() const {
  if (pythonWithAiosmtpd().isEmpty()) return QStringLiteral("python3 with aiosmtpd is not installed");
  return QStringLiteral("openssl is not installed");
}

QString SmtpTestServer::caFile() const { return dir_.file(QStringLiteral("cert.pem")); }

bool SmtpTestServer::start() {
  if (!makeCertificate(caFile(), dir_.file(QStringLiteral("key.pem")), &failure_)) return false;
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

bool ScriptedSmtpServer::available() const {
  return !pythonWithModule(QStringLiteral("ssl")).isEmpty() &&
         (!script_.startTls || !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty());
}

QString ScriptedSmtpServer::unavailableReason() const {
  if (pythonWithModule(QStringLiteral("ssl")).isEmpty()) return QStringLiteral("python3 is not installed");
  return QStringLiteral("openssl is not installed");
}

QString ScriptedSmtpServer::caFile() const { return dir_.file(QStringLiteral("cert.pem")); }

bool ScriptedSmtpServer::start() {
  QJsonObject script;
  if (!script_.stall.isEmpty()) script[QStringLiteral("stall")] = script_.stall;
  if (script_.dropInsideData) script[QStringLiteral("drop")] = QStringLiteral("data");
  QJsonObject refuse;
  for (auto it = script_.refuse.cbegin(); it != script_.refuse.cend(); ++it)
    refuse[it.key()] = QJsonArray::fromStringList(it.value());
  script[QStringLiteral("refuse")] = refuse;
  script[QStringLiteral("refuse_once")] = script_.refuseOnce;
  script[QStringLiteral("smtputf8")] = script_.smtpUtf8;
  script[QStringLiteral("tls")] = script_.startTls;
  script[QStringLiteral("user")] = user();
  script[QStringLiteral("password")] = password();
  script[QStringLiteral("read_rate")] = script_.readBytesPerSecond;
  if (!script_.endReply.isEmpty()) script[QStringLiteral("end_reply")] = QJsonArray::fromStringList(script_.endReply);
  QStringList arguments{sourceDir() + QStringLiteral("/testsupport/mail/scripted_smtp_server.py"),
                        QStringLiteral("--script"), QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact)),
                        QStringLiteral("--out"), dir_.path()};
  if (script_.startTls) {
    if (!makeCertificate(caFile(), dir_.file(QStringLiteral("key.pem")), &failure_)) return false;
    arguments << QStringLiteral("--cert") << caFile() << QStringLiteral("--key") << dir_.file(QStringLiteral("key.pem"));
  }
  process_ = std::make_unique<QProcess>();
  port_ = startServer(*process_, pythonWithModule(QStringLiteral("ssl")), arguments, &failure_);
  return port_ > 0;
}

QList<SmtpTestServer::Received> ScriptedSmtpServer::messages() const { return receivedIn(dir_.path()); }

QStringList ScriptedSmtpServer::commands() const { return linesOf(dir_.file(QStringLiteral("commands.log"))); }

QStringList ScriptedSmtpServer::events() const { return linesOf(dir_.file(QStringLiteral("events.log"))); }

}  // namespace testsupport
