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

// What the server answered: its last reply, the last refusal (a 4xx or 5xx
// reply, which the closing 221 does not replace) and the command it refused.
struct Replies {
  QString last;
  QString refusal;
  QString refusedCommand;
  QString command;  // the verb of the last command sent
};

// Keeps the server's replies and the verbs of the client's commands only:
// what follows a verb, and every line that is not a known verb (the
// credentials among them), is never looked at.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* replies = static_cast<Replies*>(user);
  if (type == CURLINFO_HEADER_IN) {
    const QString line = QString::fromUtf8(data, static_cast<qsizetype>(size)).trimmed();
    if (line.isEmpty()) return 0;
    replies->last = line;
    if (line.size() >= 3 && (line.at(0) == u'4' || line.at(0) == u'5')) {
      replies->refusal = line;
      replies->refusedCommand = replies->command;
    }
  } else if (type == CURLINFO_HEADER_OUT) {
    static const char* const kVerbs[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
    for (const char* verb : kVerbs) {
      const size_t n = std::strlen(verb);
      if (size >= n && qstrnicmp(data, verb, uint(n)) == 0 && (size == n || data[n] == ' ' || data[n] == '\r'))
        replies->command = QString::fromLatin1(verb);
    }
  }
  return 0;
}

// The failure in Italian: what failed, then the server's own reply when it
// refused something, then the library's text.
QString failureText(CURLcode code, const QString& libraryText, const Replies& replies, const SmtpSettings& settings) {
  const QString server = settings.host + u':' + QString::number(settings.port > 0 ? settings.port : 25);
  QString sentence;
  if (!replies.refusal.isEmpty()) {
    if (replies.refusedCommand == u"RCPT") sentence = QStringLiteral("Il server di posta %1 ha rifiutato il destinatario.");
    else if (replies.refusedCommand == u"MAIL") sentence = QStringLiteral("Il server di posta %1 ha rifiutato il mittente.");
    else if (replies.refusedCommand == u"DATA") sentence = QStringLiteral("Il server di posta %1 ha rifiutato il messaggio.");
    else if (replies.refusedCommand == u"AUTH")
      sentence = QStringLiteral("Il server di posta %1 ha rifiutato il nome utente o la password.");
    else sentence = QStringLiteral("Il server di posta %1 ha rifiutato l'invio.");
    sentence = sentence.arg(server) + QStringLiteral(" Risposta del server: ") + replies.refusal;
  } else {
    switch (code) {
      case CURLE_COULDNT_CONNECT:
      case CURLE_COULDNT_RESOLVE_HOST:
        sentence = QStringLiteral("Il server di posta %1 non è raggiungibile: il messaggio non è stato inviato.");
        break;
      case CURLE_OPERATION_TIMEDOUT:
        sentence = QStringLiteral("Il server di posta %1 non ha risposto in tempo: il messaggio non è stato inviato.");
        break;
      case CURLE_USE_SSL_FAILED:
        sentence = QStringLiteral("Il server non offre una connessione protetta (STARTTLS): credenziali e messaggio non "
                                  "inviati.");
        break;
      case CURLE_LOGIN_DENIED:
        sentence = QStringLiteral("Il server di posta %1 ha rifiutato il nome utente o la password.");
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CACERT_BADFILE:
        sentence = QStringLiteral("La connessione protetta con il server di posta %1 non è riuscita: il messaggio non è "
                                  "stato inviato.");
        break;
      default:
        sentence = QStringLiteral("L'invio al server di posta %1 non è riuscito.");
        break;
    }
    if (sentence.contains(u"%1")) sentence = sentence.arg(server);
  }
  return sentence + QStringLiteral("\n(") + libraryText + u')';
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
  Replies replies;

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
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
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

  const QString libraryText =
      errorText[0] ? QString::fromUtf8(errorText).trimmed() : QString::fromUtf8(curl_easy_strerror(code));
  const QString error = failureText(code, libraryText, replies, settings);
  return {false, error};
}

}  // namespace mail
