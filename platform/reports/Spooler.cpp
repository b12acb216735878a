#include "platform/reports/Spooler.h"

#include "platform/regional/Regional.h"
#include "platform/reports/SavedDefaults.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace reports {

namespace {

// A connection to the print server on which every wait ends: the
// connection, each answer and the whole exchange within kServerSeconds,
// however the server's bytes come (none, or one at a time); and what it
// reads, within the bound given. One exchange per link.
class ServerLink {
 public:
  enum class Outcome { Done, Missing, Unreachable, Late, TooLarge, Broken };

  ServerLink() : deadline_(kServerSeconds * 1000) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kServerSeconds * 1000,
                         nullptr);
    if (!http_) return;
    // A wait with nothing coming ends at the deadline by itself; bytes that
    // keep coming slowly are cut at the deadline by the watch, which shuts
    // the connection down under the library's reading.
    httpSetTimeout(http_, 0.25, &ServerLink::keepWaiting, this);
    watch_ = std::thread([this, fd = httpGetFd(http_),
                          end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_.remainingTime())] {
      std::unique_lock lock(mutex_);
      if (!ended_.wait_until(lock, end, [this] { return done_; })) ::shutdown(fd, SHUT_RDWR);
    });
  }
  ~ServerLink() {
    if (watch_.joinable()) {
      {
        const std::lock_guard lock(mutex_);
        done_ = true;
      }
      ended_.notify_all();
      watch_.join();
    }
    if (http_) httpClose(http_);
  }
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  // The connection, nullptr when the server does not take one; for the
  // spooler's library to ask on.
  http_t* http() const { return http_; }

  // The file at the resource, read up to maxBytes.
  Outcome fetch(const QByteArray& resource, qint64 maxBytes, QByteArray& body) {
    if (!http_) return Outcome::Unreachable;
    if (deadline_.hasExpired()) return Outcome::Late;
    httpClearFields(http_);
    if (httpGet(http_, resource.constData()) != 0) return failed();
    const http_status_t status = answered();
    if (status == HTTP_STATUS_ERROR) return failed();
    if (status != HTTP_STATUS_OK) return Outcome::Missing;
    if (httpGetLength2(http_) > maxBytes) return Outcome::TooLarge;
    char buffer[65536];
    for (;;) {
      const ssize_t n = httpRead2(http_, buffer, sizeof buffer);
      if (n < 0) return failed();
      if (n == 0) return Outcome::Done;
      if (body.size() + n > maxBytes) return Outcome::TooLarge;
      body.append(buffer, n);
      if (deadline_.hasExpired()) return Outcome::Late;
    }
  }

  // The server's answer to the request (taken), read up to maxBytes;
  // nullptr, with the outcome, when none came whole.
  ipp_t* ask(ipp_t* request, const char* resource, qint64 maxBytes, Outcome& out) {
    out = send(request, resource);
    if (out != Outcome::Done) return nullptr;
    ipp_t* response = ippNew();
    budget_ = maxBytes;
    ipp_state_t state;
    do state = ippReadIO(this, &ServerLink::readSome, 1, nullptr, response);
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
    if (state == IPP_STATE_DATA) return response;
    ippDelete(response);
    out = budget_ < 0 ? Outcome::TooLarge : failed();
    return nullptr;
  }

 private:
  static int keepWaiting(http_t*, void* self) { return !static_cast<ServerLink*>(self)->deadline_.hasExpired(); }

  // The answer's bytes, as many as the library asks for at once.
  static ssize_t readSome(void* self, ipp_uchar_t* buffer, size_t bytes) {
    auto* link = static_cast<ServerLink*>(self);
    size_t got = 0;
    while (got < bytes) {
      if (link->deadline_.hasExpired()) return -1;
      if (link->budget_ < static_cast<qint64>(bytes - got)) {
        link->budget_ = -1;
        return -1;
      }
      const ssize_t n = httpRead2(link->http_, reinterpret_cast<char*>(buffer) + got, bytes - got);
      if (n <= 0) return got > 0 ? static_cast<ssize_t>(got) : n;
      got += static_cast<size_t>(n);
      link->budget_ -= n;
    }
    return static_cast<ssize_t>(got);
  }

  Outcome failed() const { return deadline_.hasExpired() ? Outcome::Late : Outcome::Broken; }

  // The status of the server's answer, once its head is read; an error when
  // the head did not come whole by the deadline (the watch cut it short).
  http_status_t answered() {
    http_status_t status;
    do status = httpUpdate(http_);
    while (status == HTTP_STATUS_CONTINUE && !deadline_.hasExpired());
    return status == HTTP_STATUS_CONTINUE || deadline_.hasExpired() ? HTTP_STATUS_ERROR : status;
  }

  Outcome send(ipp_t* request, const char* resource) {
    const auto drop = [request] { ippDelete(request); };
    if (!http_) return drop(), Outcome::Unreachable;
    if (deadline_.hasExpired()) return drop(), Outcome::Late;
    httpClearFields(http_);
    httpSetField(http_, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http_, ippLength(request));
    if (httpPost(http_, resource) != 0) return drop(), failed();
    ippSetState(request, IPP_STATE_IDLE);
    ipp_state_t state;
    do state = ippWrite(http_, request);
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
    drop();
    if (state == IPP_STATE_ERROR) return failed();
    const http_status_t status = answered();
    if (status == HTTP_STATUS_ERROR) return failed();
    return status == HTTP_STATUS_OK ? Outcome::Done : Outcome::Missing;
  }

  http_t* http_ = nullptr;
  QDeadlineTimer deadline_;
  qint64 budget_ = 0;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watch_;
};

// The largest answer of the print server about a printer read: a printer's
// attributes are a few kilobytes.
constexpr qint64 kMaxAttributesBytes = 1024 * 1024;

// Why an exchange with the print server gave nothing, in Italian.
QString whyUnread(ServerLink::Outcome outcome, qint64 maxBytes) {
  switch (outcome) {
    case ServerLink::Outcome::Late:
      return QStringLiteral("nessuna risposta entro %1 secondi").arg(kServerSeconds);
    case ServerLink::Outcome::TooLarge:
      return QStringLiteral("una risposta oltre %1 MB").arg(regional::formatNumber(static_cast<double>(maxBytes) / (1024 * 1024), 0));
    case ServerLink::Outcome::Broken:
      return QStringLiteral("la risposta interrotta");
    case ServerLink::Outcome::Done:
    case ServerLink::Outcome::Missing:
    case ServerLink::Outcome::Unreachable:
      break;
  }
  return {};
}

// The queue of the print server a printer is: the printer itself, or the
// queue of which it is an instance ("Laser" of "Laser/bianco", the queue
// with the options the user saved for "bianco").
QByteArray queueOf(const QString& printerName) { return printerName.section(u'/', 0, 0).toUtf8(); }

// A request about the printer, as the print server takes it.
ipp_t* printerRequest(ipp_op_t operation, const QString& printerName) {
  ipp_t* request = ippNewRequest(operation);
  const QByteArray uri = "ipp://localhost/printers/" + queueOf(printerName);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  return request;
}

// The printer's attributes of those names, as its print server gives them;
// nullptr when no whole answer came in time (the outcome says why).
ipp_t* printerAttributes(const QString& printerName, const std::vector<const char*>& wanted, ServerLink::Outcome& outcome) {
  ipp_t* request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printerName);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(wanted.size()), nullptr,
                wanted.data());
  ServerLink link;
  return link.ask(request, "/", kMaxAttributesBytes, outcome);
}

// Why the printer is as it is, as its server gives it: its state message,
// or else its state reasons; "" when it gives none.
QString stateReason(ipp_t* response) {
  if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
    if (const QString text = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed(); !text.isEmpty()) return text;
  QStringList reasons;
  if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
    for (int i = 0; i < ippGetCount(attribute); ++i)
      if (const QString reason = QString::fromUtf8(ippGetString(attribute, i, nullptr)); reason != u"none") reasons << reason;
  return reasons.join(QStringLiteral(", "));
}

QString lastReason() {
  const char* text = cupsLastErrorString();
  return text && *text ? QString::fromUtf8(text) : QString::fromUtf8(ippErrorString(cupsLastError()));
}

// Whether the print server knows the printer, by its answer to a request
// about it: nullptr when no whole answer came (the outcome says why).
PrinterCheck presenceIn(const QString& printerName, ipp_t* response, ServerLink::Outcome outcome) {
  if (response == nullptr)
    return {PrinterPresence::ServerSilent,
            QStringLiteral("La stampante %1 non è raggiungibile: il server di stampa non risponde (%2).")
                .arg(printerName, outcome == ServerLink::Outcome::Unreachable || outcome == ServerLink::Outcome::Missing
                                      ? lastReason()
                                      : whyUnread(outcome, kMaxAttributesBytes))};
  const ipp_status_t status = ippGetStatusCode(response);
  if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
  const QString words = message ? QString::fromUtf8(ippGetString(message, 0, nullptr)) : QString::fromUtf8(ippErrorString(status));
  return {PrinterPresence::Gone,
          QStringLiteral("La stampante %1 non esiste più: il server di stampa non la conosce (%2).").arg(printerName, words)};
}

}  // namespace

namespace {

// The print server's own default queue; "" for none or no answer.
QString serverDefaultPrinter() {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ServerLink link;
  ServerLink::Outcome outcome;
  ipp_t* response = link.ask(request, "/", kMaxAttributesBytes, outcome);
  QString name;
  if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE)
    if (ipp_attribute_t* printer = ippFindAttribute(response, "printer-name", IPP_TAG_NAME))
      name = QString::fromUtf8(ippGetString(printer, 0, nullptr));
  ippDelete(response);
  return name;
}

// The user's choices for this session, as the spooler's library takes them,
// in the order it takes them: $LPDEST, $PRINTER, his saved "Default".
QStringList usersDefaultPrinters() {
  QStringList named;
  if (const QString lpdest = qEnvironmentVariable("LPDEST"); !lpdest.isEmpty()) named << lpdest;
  if (const QString printer = qEnvironmentVariable("PRINTER"); !printer.isEmpty() && printer != u"lp") named << printer;
  if (const QString saved = savedDefaultPrinter(); !saved.isEmpty()) named << saved;
  return named;
}

}  // namespace

QString defaultPrinter() {
  const QStringList named = usersDefaultPrinters();
  return named.isEmpty() ? serverDefaultPrinter() : named.first();
}

QString existingDefaultPrinter(const QString& gone) {
  QStringList candidates = usersDefaultPrinters();
  candidates << serverDefaultPrinter();
  for (const QString& name : candidates)
    if (!name.isEmpty() && queueOf(name) != queueOf(gone) && checkPrinter(name).presence == PrinterPresence::Present)
      return name;
  return {};
}

PrinterCheck checkPrinter(const QString& printerName) {
  ServerLink::Outcome outcome;
  ipp_t* response = printerAttributes(printerName, {"printer-state"}, outcome);
  const PrinterCheck check = presenceIn(printerName, response, outcome);
  ippDelete(response);
  return check;
}

QString spoolerRefusal(const QString& printerName) {
  ServerLink::Outcome outcome;
  ipp_t* response = printerAttributes(
      printerName, {"printer-is-accepting-jobs", "printer-state-message", "printer-state-reasons"}, outcome);
  QString refusal = presenceIn(printerName, response, outcome).message;
  ipp_attribute_t* accepting =
      response && refusal.isEmpty() ? ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN) : nullptr;
  if (accepting && !ippGetBoolean(accepting, 0)) {
    refusal = QStringLiteral("La stampante %1 non accetta stampe").arg(printerName);
    if (const QString why = stateReason(response); !why.isEmpty()) refusal += QStringLiteral(" (%1)").arg(why);
    refusal += u'.';
  }
  ippDelete(response);
  return refusal;
}

namespace {

// One of the user's jobs as its print server gives it.
struct JobState {
  int id = 0;
  int state = 0;  // an ipp_jstate_t
  QString reason;  // its state message
  int documents = -1;  // the documents it holds; -1 when the server did not say
};

// The user's jobs on the printer's queue from the job `from` on; none when
// no whole answer came in time.
std::optional<std::vector<JobState>> jobsFrom(const QString& printerName, int from) {
  ipp_t* request = printerRequest(IPP_OP_GET_JOBS, printerName);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", from);
  static const char* const wanted[] = {"job-id", "job-state", "job-state-message", "number-of-documents"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  ServerLink link;
  ServerLink::Outcome outcome;
  ipp_t* response = link.ask(request, "/", kMaxAttributesBytes, outcome);
  if (response == nullptr) return std::nullopt;
  std::optional<std::vector<JobState>> jobs;
  if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    jobs.emplace();
    JobState job;
    // Each job's attributes follow one another; a nameless one ends them.
    for (ipp_attribute_t* a = ippFirstAttribute(response);; a = ippNextAttribute(response)) {
      const char* name = a ? ippGetName(a) : nullptr;
      if (name == nullptr) {
        if (job.id > 0) jobs->push_back(job);
        job = {};
        if (a == nullptr) break;
      } else if (ippGetGroupTag(a) == IPP_TAG_JOB) {
        if (!qstrcmp(name, "job-id")) job.id = ippGetInteger(a, 0);
        else if (!qstrcmp(name, "job-state")) job.state = ippGetInteger(a, 0);
        else if (!qstrcmp(name, "job-state-message")) job.reason = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        else if (!qstrcmp(name, "number-of-documents")) job.documents = ippGetInteger(a, 0);
      }
    }
  }
  ippDelete(response);
  return jobs;
}

// Cancels the user's job on the printer's queue: true when the server did.
bool cancelJob(const QString& printerName, int id) {
  ipp_t* request = printerRequest(IPP_OP_CANCEL_JOB, printerName);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ServerLink link;
  ServerLink::Outcome outcome;
  ipp_t* response = link.ask(request, "/jobs/", kMaxAttributesBytes, outcome);
  const bool cancelled = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  ippDelete(response);
  return cancelled;
}

}  // namespace

int newestJob(const QString& printerName) {
  const std::optional<std::vector<JobState>> jobs = jobsFrom(printerName, 1);
  if (!jobs) return -1;
  int newest = 0;
  for (const JobState& job : *jobs) newest = std::max(newest, job.id);
  return newest;
}

QString spoolerJobRefusal(const QString& printerName, int newestBefore) {
  const ipp_status_t status = cupsLastError();
  // The library's own failures: the connection lost or never made, the
  // server's answer not come.
  const bool linkLost = status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE && !linkLost)
    return QStringLiteral("La stampante %1 ha rifiutato la stampa: %2").arg(printerName, lastReason());
  // Its words are then the system's, which for a connection the server
  // closed say "Success": only others are told.
  const QString words = linkLost ? lastReason() : QString();
  const QString why = words.isEmpty() || words == QString::fromLocal8Bit(std::strerror(0)) ? QString()
                                                                                        : QStringLiteral(" (%1)").arg(words);
  const QString notSent = QStringLiteral("La stampa non è stata inviata alla stampante %1: il collegamento con il server "
                                         "di stampa si è interrotto prima che la ricevesse%2.");
  // The job as its server has it now, whatever the library says: the
  // library can tell a document cut off on its way as sent, when it meets
  // the lost connection only once it has stopped waiting for an answer.
  std::optional<JobState> job;
  if (newestBefore >= 0)
    if (const std::optional<std::vector<JobState>> jobs = jobsFrom(printerName, newestBefore + 1); jobs && !jobs->empty())
      job = *std::max_element(jobs->begin(), jobs->end(), [](const JobState& a, const JobState& b) { return a.id < b.id; });
  if (job && job->state == IPP_JSTATE_CANCELED) return notSent.arg(printerName, why + QStringLiteral(", ed è stata annullata"));
  if (job && job->state == IPP_JSTATE_ABORTED)
    return QStringLiteral("La stampa per la stampante %1 è stata interrotta dal server di stampa%2.")
        .arg(printerName, job->reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(job->reason));
  // A job being printed or printed arrived, and so did one waiting its turn
  // with its document.
  if (job && (job->state == IPP_JSTATE_PROCESSING || job->state == IPP_JSTATE_COMPLETED || job->documents > 0))
    return {};
  // One without its document (or of which the server does not say) waits
  // for a document that never comes: it is cancelled, so that a print the
  // user is told was not sent never comes out later.
  if (job && (job->documents == 0 || linkLost)) {
    if (cancelJob(printerName, job->id)) return notSent.arg(printerName, why + QStringLiteral(", ed è stata annullata"));
    return notSent.arg(printerName, why);
  }
  return linkLost ? notSent.arg(printerName, why) : QString();
}

const DriverOption* DriverDescription::option(const QString& name) const {
  for (const DriverOption& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

bool DriverDescription::offers(const QString& name, const QString& choice) const {
  const DriverOption* o = option(name);
  return o && std::any_of(o->choices.begin(), o->choices.end(), [&](const auto& c) { return c.first == choice; });
}

bool DriverDescription::takes(const QString& option, const DriverDescription& chosenOn) const {
  const QString name = option.section(u'=', 0, 0);
  const QString choice = option.section(u'=', 1);
  if (this->option(name)) return offers(name, choice);
  const auto listed = std::find_if(spoolerOptions.begin(), spoolerOptions.end(), [&](const auto& o) { return o.first == name; });
  if (listed != spoolerOptions.end()) {
    const QStringList values = choice.split(u',');
    return listed->second.isEmpty() ||
           std::all_of(values.begin(), values.end(), [&](const QString& v) { return listed->second.contains(v); });
  }
  // Neither its driver's nor one its server lists: an option of the driver
  // it was chosen on, or one named as drivers name theirs, is one this
  // printer lacks.
  return chosenOn.option(name) == nullptr && !name.isEmpty() && !name.front().isUpper();
}

QString DriverDescription::shown(const QString& option) const {
  const QString name = option.section(u'=', 0, 0);
  const QString choice = option.section(u'=', 1);
  if (const DriverOption* o = this->option(name))
    for (const auto& [value, text] : o->choices)
      if (value == choice) return QStringLiteral("«%1: %2»").arg(o->text, text);
  return QStringLiteral("«%1»").arg(option);
}

namespace {

// The spooler's library reads a driver description with functions it marks
// as giving way to its destination API, which does not give a driver's own
// options: they are called here alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

void addOptions(const ppd_group_t& group, DriverDescription& driver) {
  for (int i = 0; i < group.num_options; ++i) {
    const ppd_option_t& option = group.options[i];
    DriverOption o;
    o.name = QString::fromUtf8(option.keyword);
    o.text = QString::fromUtf8(option.text);
    for (int c = 0; c < option.num_choices; ++c)
      o.choices.emplace_back(QString::fromUtf8(option.choices[c].choice), QString::fromUtf8(option.choices[c].text));
    driver.options.push_back(std::move(o));
  }
  for (int i = 0; i < group.num_subgroups; ++i) addOptions(group.subgroups[i], driver);
}

DriverDescription readDriverFile(const QString& path) {
  DriverDescription driver;
  ppd_file_t* ppd = ppdOpenFile(QFile::encodeName(path).constData());
  if (ppd == nullptr) return driver;
  for (int i = 0; i < ppd->num_groups; ++i) addOptions(ppd->groups[i], driver);
  ppdClose(ppd);
  return driver;
}

#pragma GCC diagnostic pop

// The spooler's own job options the printer takes, as its server lists
// them, with the values listed for them.
std::vector<std::pair<QString, QStringList>> spoolerOptionsOf(const QString& printerName, ServerLink::Outcome& outcome) {
  std::vector<std::pair<QString, QStringList>> out;
  ipp_t* response = printerAttributes(printerName, {"job-template", "job-creation-attributes-supported"}, outcome);
  if (response == nullptr) return out;
  const auto add = [&out](const QString& name, const QStringList& values) {
    if (std::none_of(out.begin(), out.end(), [&](const auto& o) { return o.first == name; })) out.emplace_back(name, values);
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    const char* attributeName = ippGetName(a);
    if (attributeName == nullptr) continue;
    const QString name = QString::fromUtf8(attributeName);
    if (name == u"job-creation-attributes-supported") {
      for (int i = 0; i < ippGetCount(a); ++i) add(QString::fromUtf8(ippGetString(a, i, nullptr)), {});
    } else if (name.endsWith(u"-supported")) {
      QStringList values;
      const ipp_tag_t tag = ippGetValueTag(a);
      const QString option = name.chopped(10);
      if (tag == IPP_TAG_KEYWORD || tag == IPP_TAG_NAME || tag == IPP_TAG_TEXT)
        for (int i = 0; i < ippGetCount(a); ++i) values << QString::fromUtf8(ippGetString(a, i, nullptr));
      // A value of a list of numbers with names ("finishings": 4, "staple")
      // is given either way.
      if (tag == IPP_TAG_ENUM)
        for (int i = 0; i < ippGetCount(a); ++i) {
          const int value = ippGetInteger(a, i);
          values << QString::number(value) << QString::fromUtf8(ippEnumString(option.toUtf8().constData(), value));
        }
      // An option the list of names gave first takes its values here.
      const auto known = std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.first == option; });
      if (known != out.end()) known->second = values;
      else out.emplace_back(option, values);
    }
  }
  ippDelete(response);
  return out;
}

}  // namespace

DriverDescription parseDriver(const QByteArray& text) {
  QTemporaryFile file;
  if (!file.open() || file.write(text) != text.size() || !file.flush()) return {};
  return readDriverFile(file.fileName());
}

DriverDescription driverOf(const QString& printerName) {
  if (printerName.isEmpty()) return {};
  QByteArray text;
  ServerLink::Outcome outcome;
  {
    ServerLink link;
    if (link.http() == nullptr) return {};
    outcome = link.fetch("/printers/" + queueOf(printerName) + ".ppd", kMaxDriverBytes, text);
  }
  if (const QString why = whyUnread(outcome, kMaxDriverBytes); !why.isEmpty()) return DriverDescription{{}, {}, why};
  DriverDescription driver;
  if (outcome == ServerLink::Outcome::Done) driver = parseDriver(text);
  driver.spoolerOptions = spoolerOptionsOf(printerName, outcome);
  if (const QString why = whyUnread(outcome, kMaxAttributesBytes); !why.isEmpty()) return DriverDescription{{}, {}, why};
  return driver;
}

QStringList savedOptions(const QString& printerName, const DriverDescription& driver) {
  QStringList out;
  for (const QString& option : savedDefaults(printerName))
    if (driver.takes(option, driver)) out << option;
  return out;
}

std::optional<QString> stoppedBecause(const QString& printerName) {
  ServerLink::Outcome outcome;
  ipp_t* response = printerAttributes(printerName, {"printer-state", "printer-state-message", "printer-state-reasons"}, outcome);
  if (response == nullptr) return std::nullopt;
  std::optional<QString> why;
  if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
      state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
    why = stateReason(response);
  ippDelete(response);
  return why;
}

}  // namespace reports
