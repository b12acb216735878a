#include "platform/reports/Spooler.h"

#include "platform/regional/Regional.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <cups/cups.h>
#include <cups/ppd.h>

namespace reports {

namespace {

// A connection to the print server on which every wait ends: the
// connection, each answer and the whole exchange within kServerSeconds;
// and what it reads, within the bound given.
class ServerLink {
 public:
  enum class Outcome { Done, Missing, Unreachable, Late, TooLarge, Broken };

  ServerLink() : deadline_(kServerSeconds * 1000) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kServerSeconds * 1000,
                         nullptr);
    if (http_) httpSetTimeout(http_, 0.25, &ServerLink::keepWaiting, this);
  }
  ~ServerLink() {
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

  // The status of the server's answer, once its head is read.
  http_status_t answered() {
    http_status_t status;
    do status = httpUpdate(http_);
    while (status == HTTP_STATUS_CONTINUE && !deadline_.hasExpired());
    return status == HTTP_STATUS_CONTINUE ? HTTP_STATUS_ERROR : status;
  }

  Outcome send(ipp_t* request, const char* resource) {
    const auto drop = [request] { ippDelete(request); };
    if (!http_) return drop(), Outcome::Unreachable;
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

// A request about the printer, as the print server takes it.
ipp_t* printerRequest(ipp_op_t operation, const QString& printerName) {
  ipp_t* request = ippNewRequest(operation);
  const QByteArray uri = "ipp://localhost/printers/" + printerName.toUtf8();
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

// The options one lpoptions file saves for the printer, added to those
// given: its first "Dest" or "Default" line for the printer itself (its
// instances left out), read as the spooler's library reads it.
int addSavedOptions(const QString& path, const QByteArray& printer, int count, cups_option_t** options) {
  cups_file_t* file = cupsFileOpen(QFile::encodeName(path).constData(), "r");
  if (file == nullptr) return count;
  char line[8192];
  char* rest = nullptr;
  int number = 0;
  while (cupsFileGetConf(file, line, sizeof line, &rest, &number)) {
    if (rest == nullptr || (qstricmp(line, "dest") != 0 && qstricmp(line, "default") != 0)) continue;
    const char* end = rest;
    while (*end && !std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (QByteArrayView(rest, end - rest).compare(printer, Qt::CaseInsensitive) != 0) continue;
    count = cupsParseOptions(end, count, options);
    break;
  }
  cupsFileClose(file);
  return count;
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

QString spoolerJobRefusal() {
  return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? lastReason() : QString();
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
  return chosenOn.option(name) == nullptr;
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
      if (tag == IPP_TAG_KEYWORD || tag == IPP_TAG_NAME || tag == IPP_TAG_TEXT)
        for (int i = 0; i < ippGetCount(a); ++i) values << QString::fromUtf8(ippGetString(a, i, nullptr));
      // An option the list of names gave first takes its values here.
      const QString option = name.chopped(10);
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
    outcome = link.fetch("/printers/" + printerName.toUtf8() + ".ppd", kMaxDriverBytes, text);
  }
  if (const QString why = whyUnread(outcome, kMaxDriverBytes); !why.isEmpty()) return DriverDescription{{}, {}, why};
  DriverDescription driver;
  if (outcome == ServerLink::Outcome::Done) driver = parseDriver(text);
  driver.spoolerOptions = spoolerOptionsOf(printerName, outcome);
  if (const QString why = whyUnread(outcome, kMaxAttributesBytes); !why.isEmpty()) return DriverDescription{{}, {}, why};
  return driver;
}

QStringList savedOptions(const QString& printerName, const DriverDescription& driver) {
  const QByteArray printer = printerName.toUtf8();
  cups_option_t* options = nullptr;
  int count = 0;
  // The machine's file in the spooler's configuration folder, as its
  // library finds it, then the user's.
  const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups"));
  for (const QString& path : {serverRoot + QStringLiteral("/lpoptions"), QDir::homePath() + QStringLiteral("/.cups/lpoptions")})
    count = addSavedOptions(path, printer, count, &options);
  QStringList out;
  for (int i = 0; i < count; ++i) {
    const QString option = QString::fromUtf8(options[i].name);
    const QString value = QString::fromUtf8(options[i].value);
    if (driver.offers(option, value)) out << option + u'=' + value;
  }
  cupsFreeOptions(count, options);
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
