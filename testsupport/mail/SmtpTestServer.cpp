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

}  // namespace

SmtpTestServer::SmtpTestServer(Mode mode, QString user, QString password)
    : mode_(mode), user_(std::move(user)), password_(std::move(password)) {}

SmtpTestServer::~SmtpTestServer() {
  if (!process_) return;
  process_->closeWriteChannel();  // the server stops when its input closes
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
}

bool SmtpTestServer::available() const {
  return !pythonWithAiosmtpd().isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
}

QString SmtpTestServer::unavailableReason() const {
  if (pythonWithAiosmtpd().isEmpty()) return QStringLiteral("python3 with aiosmtpd is not installed");
  return QStringLiteral("openssl is not installed");
}

QString SmtpTestServer::caFile() const { return dir_.file(QStringLiteral("cert.pem")); }

bool SmtpTestServer::start() {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                 dir_.file(QStringLiteral("key.pem")), QStringLiteral("-out"), caFile()});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
    openssl.kill();
    failure_ = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return false;
  }
  const QString out = dir_.file(QStringLiteral("received"));
  QDir().mkpath(out);
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  process_->start(pythonWithAiosmtpd(),
                  {sourceDir() + QStringLiteral("/testsupport/mail/smtp_test_server.py"), QStringLiteral("--mode"),
                   QString::fromLatin1(modeName(mode_)), QStringLiteral("--cert"), caFile(), QStringLiteral("--key"),
                   dir_.file(QStringLiteral("key.pem")), QStringLiteral("--user"), user_, QStringLiteral("--password"),
                   password_, QStringLiteral("--out"), out});
  QElapsedTimer clock;
  clock.start();
  QByteArray said;
  while (clock.elapsed() < 20000) {
    if (process_->state() == QProcess::NotRunning) break;
    process_->waitForReadyRead(200);
    said += process_->readAllStandardOutput();
    const qsizetype at = said.indexOf("READY ");
    if (at >= 0 && said.indexOf('\n', at) > 0) {
      port_ = said.mid(at + 6, said.indexOf('\n', at) - at - 6).trimmed().toInt();
      return port_ > 0;
    }
  }
  failure_ = QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(said) +
             QString::fromLocal8Bit(process_->readAllStandardError());
  return false;
}

QList<SmtpTestServer::Received> SmtpTestServer::messages() const {
  QList<Received> list;
  for (int n = 1;; ++n) {
    QFile eml(dir_.file(QStringLiteral("received/msg-%1.eml").arg(n)));
    QFile rcpt(dir_.file(QStringLiteral("received/msg-%1.rcpt").arg(n)));
    if (!eml.open(QIODevice::ReadOnly) || !rcpt.open(QIODevice::ReadOnly)) break;
    Received r;
    r.content = eml.readAll();
    r.recipients = QString::fromUtf8(rcpt.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QFile json(dir_.file(QStringLiteral("received/msg-%1.json").arg(n)));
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
        r.attachments << Attachment{a.value(QStringLiteral("name")).toString(), a.value(QStringLiteral("type")).toString(),
                                    QByteArray::fromBase64(a.value(QStringLiteral("data")).toString().toLatin1())};
      }
    }
    list << r;
  }
  return list;
}

QStringList SmtpTestServer::commands() const {
  QFile log(dir_.file(QStringLiteral("received/commands.log")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace testsupport
