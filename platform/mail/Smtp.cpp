#include "platform/mail/Mail.h"

#include <curl/curl.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace mail {

namespace {

// What one exchange has come to. Filled on the sending thread by libcurl's
// callbacks; the watchdog reads the atomics.
struct Exchange {
  Sending* control = nullptr;
  QStringList recipients;        // as given, in the order of their RCPT commands
  bool finalEhloAwaited = true;  // false while STARTTLS is still to come
  QString smtpUtf8Address;  // the first address that needs SMTPUTF8, if any

  // The server's replies, whole: the lines of the one being read, the last
  // refusal (a 4xx or 5xx reply, which the closing 221 does not replace)
  // and the command it answered.
  QStringList lines;
  QString refusal;
  QString refusedCommand;
  bool refusalForNow = false;  // the last refusal is a 4xx: the server may take it later
  QString command;  // the verb of the last command sent
  bool authSent = false;     // an AUTH command went out
  QStringList authOffered;   // the mechanisms of the last EHLO reply's AUTH line
  bool unreadable = false;   // a line that is no reply came (not three digits and a separator)
  int rcptSent = 0;
  QList<std::pair<QString, QString>> refusedRecipients;  // address, reply

  QByteArray body;
  qsizetype bodyRead = 0;
  qsizetype bodySent = 0;
  bool goAhead = false;      // the 354 to DATA came
  bool endAnswered = false;  // the reply to the message's end came

  std::atomic<bool> endSent = false;   // the whole message went out
  std::atomic<bool> accepted = false;  // the server took it
  std::atomic<bool> quitting = false;  // QUIT sent
  std::atomic<bool> silent = false;    // cut for silence
  std::atomic<bool> noSmtpUtf8 = false;
  std::atomic<qint64> lastActivity = now();  // steady clock, ms

  static qint64 now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void moved() { lastActivity = now(); }
};

}  // namespace

struct SendingAccess {
  static void opened(Sending& s, int socket) {
    const std::lock_guard lock(s.mutex_);
    s.socket_ = socket;
    if (s.stop_) ::shutdown(socket, SHUT_RDWR);
  }
  static void closed(Sending& s, int socket) {
    const std::lock_guard lock(s.mutex_);
    if (s.socket_ == socket) s.socket_ = -1;
  }
  // Ends the connection where it stands: libcurl's next read or write on it
  // fails at once, and QUIT waits for no answer.
  static void cut(Sending& s) {
    const std::lock_guard lock(s.mutex_);
    if (s.socket_ >= 0) ::shutdown(s.socket_, SHUT_RDWR);
  }
  // The bytes written to the connection that the server has not taken yet
  // (-1 without one): the kernel holds what libcurl has handed over.
  static int unsent(Sending& s) {
    const std::lock_guard lock(s.mutex_);
    int n = -1;
    if (s.socket_ < 0 || ::ioctl(s.socket_, SIOCOUTQ, &n) != 0) return -1;
    return n;
  }
};

void Sending::stop() {
  stop_ = true;
  SendingAccess::cut(*this);
}

namespace {

size_t readBody(char* buffer, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  const qsizetype room = static_cast<qsizetype>(size * count);
  const qsizetype n = std::min(room, ex->body.size() - ex->bodyRead);
  std::memcpy(buffer, ex->body.constData() + ex->bodyRead, static_cast<size_t>(n));
  ex->bodyRead += n;
  ex->moved();
  return static_cast<size_t>(n);
}

// One whole reply of the server, to the command last sent.
void replied(Exchange& ex, const QString& code, const QStringList& lines) {
  const QString reply = lines.join(u'\n');
  const bool refused = code.startsWith(u'4') || code.startsWith(u'5');
  if ((ex.command == u"EHLO" || ex.command == u"HELO") && !refused) {
    ex.authOffered.clear();
    for (const QString& line : lines) {
      const QString keyword = line.mid(4).trimmed();
      if (keyword.startsWith(u"AUTH", Qt::CaseInsensitive) && (keyword.size() == 4 || keyword.at(4) == u' ' ||
                                                              keyword.at(4) == u'='))
        ex.authOffered = keyword.mid(5).toUpper().split(u' ', Qt::SkipEmptyParts);
    }
  }
  if ((ex.command == u"EHLO" || ex.command == u"HELO") && ex.finalEhloAwaited && !refused && !ex.smtpUtf8Address.isEmpty()) {
    bool offered = false;
    for (const QString& line : lines)
      if (line.mid(4).trimmed().compare(u"SMTPUTF8", Qt::CaseInsensitive) == 0) offered = true;
    // Nothing more is said: neither the credentials nor the sender.
    if (!offered) {
      ex.noSmtpUtf8 = true;
      SendingAccess::cut(*ex.control);
    }
  }
  if (ex.command == u"DATA") {
    if (code == u"354") {
      ex.goAhead = true;
    } else if (ex.goAhead) {
      ex.endAnswered = true;
      if (code.startsWith(u'2')) ex.accepted = true;
    }
  }
  if (ex.command == u"RCPT" && refused) ex.refusedRecipients.append({ex.recipients.value(ex.rcptSent - 1), reply});
  if (refused) {
    ex.refusal = reply;
    ex.refusedCommand = ex.command;
    ex.refusalForNow = code.startsWith(u'4');
  }
}

// A line of a reply: three digits, then a space, a dash or nothing.
bool isReplyLine(const QString& line) {
  if (line.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (line.at(i) < u'0' || line.at(i) > u'9') return false;
  return line.size() == 3 || line.at(3) == u' ' || line.at(3) == u'-';
}

// Keeps the server's replies and the verbs of the client's commands only:
// what follows a verb, and every line that is not a known verb (the
// credentials among them), is never looked at. Every call but the lines of
// an overlong reply is a sign of life of the exchange.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  if (type == CURLINFO_HEADER_IN) {
    // A reply is kept up to a bound of lines and characters; a server that
    // goes on past it with lines that never end the reply is no longer a
    // sign of life, so its silence bound ends the exchange.
    constexpr qsizetype kKeptLines = 100;
    constexpr qsizetype kKeptLineLength = 1000;
    const qsizetype length = std::min<qsizetype>(static_cast<qsizetype>(size), kKeptLineLength);
    const QString line = QString::fromUtf8(data, length).trimmed();
    if (line.isEmpty()) return 0;
    // A line that is no reply answers nothing: what it answers stays open,
    // whatever its first character says.
    if (!isReplyLine(line)) {
      ex->unreadable = true;
      ex->lines.clear();
      return 0;
    }
    // "250-" goes on; "250 " (or a bare "250") is the reply's last line.
    const bool goesOn = line.size() > 3 && line.at(3) == u'-';
    if (goesOn && ex->lines.size() >= kKeptLines) return 0;
    ex->moved();
    if (ex->lines.size() < kKeptLines) ex->lines << line;
    if (goesOn) return 0;
    const QStringList lines = std::exchange(ex->lines, {});
    replied(*ex, lines.first().left(3), lines);
    return 0;
  }
  ex->moved();
  if (type == CURLINFO_HEADER_OUT) {
    static const char* const kVerbs[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
    for (const char* verb : kVerbs) {
      const size_t n = std::strlen(verb);
      if (size >= n && qstrnicmp(data, verb, uint(n)) == 0 && (size == n || data[n] == ' ' || data[n] == '\r')) {
        ex->command = QString::fromLatin1(verb);
        if (ex->command == u"STARTTLS") ex->finalEhloAwaited = true;
        if (ex->command == u"RCPT") ++ex->rcptSent;
        if (ex->command == u"AUTH") ex->authSent = true;
        if (ex->command == u"QUIT") ex->quitting = true;
      }
    }
  } else if (type == CURLINFO_DATA_OUT) {
    ex->bodySent += static_cast<qsizetype>(size);
    // libcurl writes the closing "." as soon as the last byte is out.
    if (ex->goAhead && ex->bodySent >= ex->body.size()) ex->endSent = true;
  }
  return 0;
}

// libcurl asks at least once a second while it waits: a stop or a cut ends
// the wait.
int keepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* ex = static_cast<const Exchange*>(user);
  return ex->control->stopRequested() || ex->silent || ex->noSmtpUtf8 ? 1 : 0;
}

curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* ex = static_cast<Exchange*>(user);
  if (ex->control->stopRequested() || ex->silent) return CURL_SOCKET_BAD;
  const int socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (socket >= 0) SendingAccess::opened(*ex->control, socket);
  return socket;
}

int closeSocket(void* user, curl_socket_t socket) {
  SendingAccess::closed(*static_cast<Exchange*>(user)->control, socket);
  return ::close(socket);
}

QString serverName(const SmtpSettings& settings) {
  return settings.host + u':' + QString::number(settings.port > 0 ? settings.port : 25);
}

const QString kUnknownOutcome = QStringLiteral("non è noto se il messaggio sia stato inviato.");

// Why the server's certificate was refused, in Italian: from the check's
// own result (OpenSSL's verify codes, which libcurl hands on), else from
// the library's text for the name, which libcurl checks itself.
QString certificateReason(long verifyResult, const QString& libraryText) {
  switch (verifyResult) {
    case 10:  // X509_V_ERR_CERT_HAS_EXPIRED
      return QStringLiteral("il certificato del server è scaduto");
    case 9:  // X509_V_ERR_CERT_NOT_YET_VALID
      return QStringLiteral("il certificato del server non è ancora valido");
    case 18:  // X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT
    case 19:  // X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN
    case 2:   // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
    case 20:  // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY
    case 21:  // X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE
      return QStringLiteral("il certificato del server non è firmato da un'autorità conosciuta");
    case 23:  // X509_V_ERR_CERT_REVOKED
      return QStringLiteral("il certificato del server è stato revocato");
    case 62:  // X509_V_ERR_HOSTNAME_MISMATCH
    case 64:  // X509_V_ERR_IP_ADDRESS_MISMATCH
      return QStringLiteral("il certificato del server è rilasciato per un altro nome");
    default:
      break;
  }
  if (libraryText.contains(u"subject name", Qt::CaseInsensitive) ||
      libraryText.contains(u"does not match", Qt::CaseInsensitive))
    return QStringLiteral("il certificato del server è rilasciato per un altro nome");
  if (verifyResult != 0) return QStringLiteral("il certificato del server non è valido");
  return {};
}

// The failure in Italian: what failed, then the server's own reply when it
// refused something, then the library's text.
QString failureText(CURLcode code, const QString& libraryText, long verifyResult, const Exchange& ex,
                    const SmtpSettings& settings) {
  const QString server = serverName(settings);
  if (ex.endSent && !ex.endAnswered && ex.unreadable && !ex.control->stopRequested() && !ex.silent)
    return QStringLiteral("Il server di posta %1 ha risposto alla fine del messaggio con una risposta non leggibile o incompleta: ")
               .arg(server) +
           kUnknownOutcome + QStringLiteral("\n(") + libraryText + u')';
  if (ex.endSent && !ex.endAnswered) {
    if (ex.control->stopRequested())
      return QStringLiteral("Invio interrotto dall'utente quando il server di posta %1 aveva già ricevuto tutto il "
                            "messaggio: ")
                 .arg(server) +
             kUnknownOutcome;
    if (ex.silent)
      return QStringLiteral("Il server di posta %1 ha ricevuto tutto il messaggio ma non ha risposto in tempo: ")
                 .arg(server) +
             kUnknownOutcome;
    return QStringLiteral("La connessione con il server di posta %1 si è interrotta dopo la trasmissione di tutto il "
                          "messaggio: ")
               .arg(server) +
           kUnknownOutcome + QStringLiteral("\n(") + libraryText + u')';
  }
  if (ex.control->stopRequested()) return QStringLiteral("Invio interrotto dall'utente: il messaggio non è stato inviato.");
  if (ex.noSmtpUtf8)
    return QStringLiteral("L'indirizzo e-mail \"%1\" ha caratteri non ASCII prima di \"@\" e il server di posta %2 non "
                          "li accetta (non offre SMTPUTF8): il messaggio non è stato inviato.")
        .arg(ex.smtpUtf8Address, server);
  if (ex.silent)
    return QStringLiteral("Il server di posta %1 non ha risposto in tempo: il messaggio non è stato inviato.").arg(server);
  QString sentence;
  if (!ex.refusal.isEmpty() && ex.refusalForNow) {
    // A 4xx: the server may take it later (a rate limit, a full queue, a
    // check it could not make now).
    if (ex.refusedCommand == u"RCPT")
      sentence = QStringLiteral("Il server di posta %1 non accetta il destinatario per ora: riprovare più tardi.");
    else if (ex.refusedCommand == u"AUTH")
      sentence = QStringLiteral("Il server di posta %1 non accetta l'accesso per ora: riprovare più tardi.");
    else sentence = QStringLiteral("Il server di posta %1 non accetta il messaggio per ora: riprovare più tardi.");
    sentence = sentence.arg(server) + QStringLiteral(" Risposta del server: ") + ex.refusal;
  } else if (!ex.refusal.isEmpty()) {
    if (ex.refusedCommand == u"RCPT") sentence = QStringLiteral("Il server di posta %1 ha rifiutato il destinatario.");
    else if (ex.refusedCommand == u"MAIL") sentence = QStringLiteral("Il server di posta %1 ha rifiutato il mittente.");
    else if (ex.refusedCommand == u"DATA") sentence = QStringLiteral("Il server di posta %1 ha rifiutato il messaggio.");
    else if (ex.refusedCommand == u"AUTH")
      sentence = QStringLiteral("Il server di posta %1 ha rifiutato il nome utente o la password.");
    else sentence = QStringLiteral("Il server di posta %1 ha rifiutato l'invio.");
    sentence = sentence.arg(server) + QStringLiteral(" Risposta del server: ") + ex.refusal;
  } else if (code == CURLE_LOGIN_DENIED && !ex.authSent) {
    // libcurl's code when none of the mechanisms offered is one it may use:
    // the server refused nothing.
    sentence = ex.authOffered.isEmpty()
                   ? QStringLiteral("Il server di posta %1 non offre un accesso con nome utente e password che il "
                                    "programma sappia usare: credenziali e messaggio non inviati.")
                         .arg(server)
                   : QStringLiteral("Il server di posta %1 non offre un accesso che il programma sappia usare (offre: "
                                    "%2; il programma usa LOGIN o PLAIN): credenziali e messaggio non inviati.")
                         .arg(server, ex.authOffered.join(u' '));
  } else if (const QString reason = certificateReason(verifyResult, libraryText);
             !reason.isEmpty() && (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR ||
                                   code == CURLE_SSL_CACERT_BADFILE)) {
    sentence = QStringLiteral("La connessione protetta con il server di posta %1 non è riuscita: %2. Il messaggio non "
                              "è stato inviato.")
                   .arg(server, reason);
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
        sentence = QStringLiteral("L'invio al server di posta %1 non è riuscito: il messaggio non è stato inviato.");
        break;
    }
    if (sentence.contains(u"%1")) sentence = sentence.arg(server);
  }
  return sentence + QStringLiteral("\n(") + libraryText + u')';
}

// The recipients the server refused while it took the message for the
// others, each with its whole reply.
QString refusedRecipientsText(const Exchange& ex, const SmtpSettings& settings) {
  QStringList out;
  for (const auto& [address, reply] : ex.refusedRecipients)
    out << (reply.startsWith(u'4')
                ? QStringLiteral("Il server di posta %1 non accetta il destinatario %2 per ora: il messaggio non gli è "
                                 "stato inviato, riprovare più tardi. Risposta del server: %3")
                : QStringLiteral("Il server di posta %1 ha rifiutato il destinatario %2: il messaggio non gli è stato "
                                 "inviato. Risposta del server: %3"))
               .arg(serverName(settings), address, reply);
  return out.join(u'\n');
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

QByteArray envelope(const QString& address) { return "<" + WireAddress(address).toUtf8() + ">"; }

// Every recipient with the message's outcome, but those the server refused.
QList<RecipientResult> recipientResults(const QStringList& rcpt, Outcome outcome, const Exchange& ex = {}) {
  QList<RecipientResult> out;
  for (const QString& a : rcpt) {
    RecipientResult one{a, outcome, {}};
    for (const auto& [address, reply] : ex.refusedRecipients)
      if (address == a) one = {a, Outcome::NotSent, reply};
    out.append(one);
  }
  return out;
}

// Watches the exchange from a thread of its own: it cuts the connection
// when nothing has moved for the bound (once the message is accepted or
// QUIT sent, a second: QUIT's answer changes nothing). The server taking
// bytes that wait in the connection's queue counts as moving.
class Watchdog {
 public:
  Watchdog(Exchange& ex, int silenceSeconds)
      : thread_([this, &ex, silenceMs = qint64(std::max(1, silenceSeconds)) * 1000] {
          std::unique_lock lock(mutex_);
          int queued = -1;
          while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
            const int left = SendingAccess::unsent(*ex.control);
            if (left != queued && left >= 0 && queued >= 0) ex.moved();
            queued = left;
            const bool closing = ex.accepted || ex.quitting;
            if (!ex.silent && Exchange::now() - ex.lastActivity > (closing ? 1000 : silenceMs)) {
              if (!closing) ex.silent = true;
              SendingAccess::cut(*ex.control);
            }
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

QString SmtpUrl(const SmtpSettings& settings) {
  const int port = settings.port > 0 ? settings.port : 25;
  const QString scheme = settings.security == Security::ImplicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp");
  return scheme + QStringLiteral("://") + settings.host + u':' + QString::number(port);
}

namespace {

// One connection, logging in (when the settings ask) by the mechanism of
// `login` alone. `plainOffered` tells whether the server offered PLAIN
// when it offered no mechanism of `login`: nothing was said to it then.
SendResult sendOnce(const SmtpSettings& settings, const Message& message, Sending* control, const char* login,
                    bool* plainOffered) {
  QStringList rcpt;
  for (const QStringList* list : {&message.to, &message.cc})
    for (const QString& a : *list)
      if (!a.trimmed().isEmpty()) rcpt << a.trimmed();
  auto notSent = [&rcpt](const QString& error) {
    SendResult r;
    r.error = error;
    r.recipients = recipientResults(rcpt, Outcome::NotSent);
    return r;
  };
  if (settings.authenticate && settings.security == Security::Plain)
    return notSent(QStringLiteral("Autenticazione richiesta su una connessione non protetta: credenziali non inviate"));
  if (rcpt.isEmpty()) return notSent(QStringLiteral("Manca il destinatario"));
  // An address goes into the SMTP commands as it is: a line break there
  // would be a command of its own.
  QStringList addresses = rcpt;
  addresses << message.from;
  for (const QString& a : std::as_const(addresses))
    if (const QString problem = AddressProblem(a); !problem.isEmpty()) return notSent(problem);

  Sending own;
  Exchange ex;
  ex.control = control ? control : &own;
  ex.recipients = rcpt;
  for (const QString& a : std::as_const(addresses))
    if (NeedsSmtpUtf8(a) && ex.smtpUtf8Address.isEmpty()) ex.smtpUtf8Address = a.trimmed();
  ex.finalEhloAwaited = settings.security != Security::StartTls;
  if (ex.control->stopRequested()) {
    SendResult r = notSent(QStringLiteral("Invio interrotto dall'utente: il messaggio non è stato inviato."));
    r.stopped = true;
    return r;
  }
  try {
    ex.body = MimeText(message);
  } catch (const std::exception& e) {
    return notSent(QString::fromUtf8(e.what()));
  }

  globalInit();
  Easy easy;
  if (!easy.handle) return notSent(QStringLiteral("Impossibile preparare la connessione SMTP"));
  CURL* c = easy.handle;
  char errorText[CURL_ERROR_SIZE] = {};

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
  // The bound is on silence (the watchdog), not on the wait for a reply: a
  // slow server may still be reading the message the kernel has taken.
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 7L * 24 * 3600);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, easy.recipients);
  // A refused recipient does not keep the message from the others.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
  curl_easy_setopt(c, CURLOPT_READDATA, &ex);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(ex.body.size()));
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &ex);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, keepGoing);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ex);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &ex);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &ex);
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
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, login);
  }

  CURLcode code;
  {
    const Watchdog watchdog(ex, settings.timeoutSeconds);
    code = curl_easy_perform(c);
  }
  password.fill('\0');

  SendResult r;
  r.stopped = ex.control->stopRequested();
  // Sent only on the server's own acceptance of the message's end, as this
  // exchange read it: a reply it cannot read accepts nothing.
  if (ex.accepted) {
    r.outcome = Outcome::Sent;
    r.recipients = recipientResults(rcpt, Outcome::Sent, ex);
    r.error = refusedRecipientsText(ex, settings);
    r.ok = r.error.isEmpty();
    return r;
  }
  // A link reset by the server after the whole message went out: it closed
  // with bytes of the message still unread, so it never saw the end.
  long osError = 0;
  curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
  if (ex.endSent && !ex.silent && !r.stopped && (osError == ECONNRESET || osError == EPIPE)) ex.endSent = false;
  r.outcome = ex.endSent && !ex.endAnswered ? Outcome::Unknown : Outcome::NotSent;
  r.recipients = recipientResults(rcpt, r.outcome, ex);
  const QString libraryText =
      errorText[0] ? QString::fromUtf8(errorText).trimmed() : QString::fromUtf8(curl_easy_strerror(code));
  // A reply begun and never ended answers nothing either.
  if (!ex.lines.isEmpty()) ex.unreadable = true;
  long verifyResult = 0;
  curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
  r.error = failureText(code, libraryText, verifyResult, ex, settings);
  *plainOffered = code == CURLE_LOGIN_DENIED && !ex.authSent && ex.authOffered.contains(QStringLiteral("PLAIN"));
  return r;
}

}  // namespace

SendResult Send(const SmtpSettings& settings, const Message& message, Sending* control) {
  // LOGIN where the server offers it, else PLAIN: the same secret, only
  // ever on a protected link (credentials on a clear one are refused before
  // anything is said). libcurl itself would take PLAIN first.
  bool plainOffered = false;
  SendResult r = sendOnce(settings, message, control, "AUTH=LOGIN", &plainOffered);
  if (plainOffered && !r.stopped) r = sendOnce(settings, message, control, "AUTH=PLAIN", &plainOffered);
  return r;
}

}  // namespace mail
