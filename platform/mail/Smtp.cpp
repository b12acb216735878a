#include "platform/mail/Mail.h"

#include <curl/curl.h>

#include <cstring>
#include <exception>
#include <mutex>

namespace mail {

namespace {

struct Upload {
  QByteArray data;
  qsizetype sent = 0;
};

size_t readBody(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const qsizetype room = static_cast<qsizetype>(size * count);
  const qsizetype n = std::min(room, upload->data.size() - upload->sent);
  std::memcpy(buffer, upload->data.constData() + upload->sent, static_cast<size_t>(n));
  upload->sent += n;
  return static_cast<size_t>(n);
}

// Keeps the server's replies only: what the client sends (the credentials
// among it) is never looked at.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type == CURLINFO_HEADER_IN) {
    const QString line = QString::fromUtf8(data, static_cast<qsizetype>(size)).trimmed();
    if (!line.isEmpty()) *static_cast<QString*>(user) = line;
  }
  return 0;
}

struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* recipients = nullptr;
  ~Easy() {
    curl_slist_free_all(recipients);
    if (handle) curl_easy_cleanup(handle);
  }
};

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray envelope(const QString& address) { return "<" + address.trimmed().toUtf8() + ">"; }

}  // namespace

QString SmtpUrl(const SmtpSettings& settings) {
  const int port = settings.port > 0 ? settings.port : 25;
  const QString scheme = settings.security == Security::ImplicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp");
  return scheme + QStringLiteral("://") + settings.host + u':' + QString::number(port);
}

SendResult Send(const SmtpSettings& settings, const Message& message) {
  if (settings.authenticate && settings.security == Security::Plain)
    return {false, QStringLiteral("Autenticazione richiesta su una connessione non protetta: credenziali non inviate")};
  QStringList rcpt;
  for (const QStringList* list : {&message.to, &message.cc})
    for (const QString& a : *list)
      if (!a.trimmed().isEmpty()) rcpt << a;
  if (rcpt.isEmpty()) return {false, QStringLiteral("Manca il destinatario")};
  // An address goes into the SMTP commands as it is: a line break there
  // would be a command of its own.
  QStringList addresses = rcpt;
  addresses << message.from;
  for (const QString& a : std::as_const(addresses))
    if (const QString problem = AddressProblem(a); !problem.isEmpty()) return {false, problem};

  Upload upload;
  try {
    upload.data = MimeText(message);
  } catch (const std::exception& e) {
    return {false, QString::fromUtf8(e.what())};
  }

  globalInit();
  Easy easy;
  if (!easy.handle) return {false, QStringLiteral("Impossibile preparare la connessione SMTP")};
  CURL* c = easy.handle;
  char errorText[CURL_ERROR_SIZE] = {};
  QString lastReply;

  const QByteArray url = SmtpUrl(settings).toUtf8();
  const QByteArray from = envelope(message.from);
  const QByteArray user = settings.userName.toUtf8();
  QByteArray password = settings.password.toUtf8();
  const QByteArray caFile = settings.caFile.toLocal8Bit();
  for (const QString& a : rcpt) easy.recipients = curl_slist_append(easy.recipients, envelope(a).constData());

  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(settings.timeoutSeconds));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, easy.recipients);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lastReply);
  // One connection per message, closed at the end.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);

  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   settings.security == Security::Plain ? static_cast<long>(CURLUSESSL_NONE)
                                                        : static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

  if (settings.authenticate) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }

  const CURLcode code = curl_easy_perform(c);
  password.fill('\0');
  if (code == CURLE_OK) return {true, {}};

  QString error = errorText[0] ? QString::fromUtf8(errorText).trimmed() : QString::fromUtf8(curl_easy_strerror(code));
  if (code == CURLE_USE_SSL_FAILED)
    error = QStringLiteral("Il server non offre una connessione protetta (STARTTLS): credenziali e messaggio non "
                           "inviati. ") + error;
  const bool refused = lastReply.size() >= 3 && (lastReply.at(0) == u'4' || lastReply.at(0) == u'5');
  if (refused && !error.contains(lastReply)) error += QStringLiteral("\n") + lastReply;
  return {false, error};
}

}  // namespace mail
