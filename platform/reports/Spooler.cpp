#include "platform/reports/Spooler.h"

#include <QFile>
#include <QTemporaryFile>
#include <cups/cups.h>

namespace reports {

namespace {

QString optionOf(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? QString::fromUtf8(value) : QString();
}

QString lastReason() {
  const char* text = cupsLastErrorString();
  return text && *text ? QString::fromUtf8(text) : QString::fromUtf8(ippErrorString(cupsLastError()));
}

// The print server answers a connection.
bool serverAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

// Why the spooler has no destination of that name, just asked.
PrinterCheck absence(const QString& printerName) {
  const QString words = lastReason();
  if (!serverAnswers())
    return {PrinterPresence::ServerSilent,
            QStringLiteral("La stampante %1 non è raggiungibile: il server di stampa non risponde (%2).")
                .arg(printerName, words)};
  return {PrinterPresence::Gone,
          QStringLiteral("La stampante %1 non esiste più: il server di stampa non la conosce (%2).").arg(printerName, words)};
}

}  // namespace

PrinterCheck checkPrinter(const QString& printerName) {
  const QByteArray name = printerName.toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (dest == nullptr) return absence(printerName);
  cupsFreeDests(1, dest);
  return {};
}

QString spoolerRefusal(const QString& printerName) {
  const QByteArray name = printerName.toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (dest == nullptr) return absence(printerName).message;
  const QString accepting = optionOf(*dest, "printer-is-accepting-jobs");
  QString why = optionOf(*dest, "printer-state-message");
  if (why.isEmpty()) why = optionOf(*dest, "printer-state-reasons");
  cupsFreeDests(1, dest);
  if (accepting.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || accepting == u"0") {
    QString text = QStringLiteral("La stampante %1 non accetta stampe").arg(printerName);
    if (!why.isEmpty() && why != u"none") text += QStringLiteral(" (%1)").arg(why);
    return text + u'.';
  }
  return {};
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

QString DriverDescription::shown(const QString& option) const {
  const QString name = option.section(u'=', 0, 0);
  const QString choice = option.section(u'=', 1);
  if (const DriverOption* o = this->option(name))
    for (const auto& [value, text] : o->choices)
      if (value == choice) return QStringLiteral("«%1: %2»").arg(o->text, text);
  return QStringLiteral("«%1»").arg(option);
}

namespace {

// The largest driver description read: real ones are a few hundred
// kilobytes at most.
constexpr qint64 kMaxDriverBytes = 4 * 1024 * 1024;

// "*Keyword Choice/Text: ..." split into its keyword, choice and text (the
// choice its own text when there is none).
struct DriverLine {
  QString keyword, choice, text;
};
std::optional<DriverLine> driverLine(const QString& line) {
  if (!line.startsWith(u'*') || line.startsWith(u"*%")) return std::nullopt;
  const qsizetype colon = line.indexOf(u':');
  if (colon < 0) return std::nullopt;
  const QString head = line.mid(1, colon - 1).trimmed();
  const qsizetype space = head.indexOf(u' ');
  DriverLine out;
  out.keyword = space < 0 ? head : head.left(space);
  const QString rest = space < 0 ? QString() : head.mid(space + 1).trimmed();
  out.choice = rest.section(u'/', 0, 0);
  out.text = rest.contains(u'/') ? rest.section(u'/', 1) : out.choice;
  if (space < 0) out.text = line.mid(colon + 1).trimmed();
  return out;
}

}  // namespace

DriverDescription parseDriver(const QByteArray& text) {
  DriverDescription driver;
  DriverOption* open = nullptr;
  for (const QByteArray& raw : text.split('\n')) {
    const std::optional<DriverLine> line = driverLine(QString::fromLatin1(raw).trimmed());
    if (!line) continue;
    if (line->keyword == u"OpenUI" || line->keyword == u"JCLOpenUI") {
      // "*OpenUI *InputSlot/Media Source: PickOne": the head is "OpenUI *InputSlot/Media Source".
      DriverOption o;
      o.name = line->choice.mid(1);
      o.text = line->text;
      driver.options.push_back(std::move(o));
      open = &driver.options.back();
    } else if (line->keyword == u"CloseUI" || line->keyword == u"JCLCloseUI") {
      open = nullptr;
    } else if (open && line->keyword == open->name && !line->choice.isEmpty()) {
      open->choices.emplace_back(line->choice, line->text);
    }
  }
  return driver;
}

DriverDescription driverOf(const QString& printerName) {
  QTemporaryFile file;
  if (printerName.isEmpty() || !file.open()) return {};
  const QByteArray resource = "/printers/" + printerName.toUtf8() + ".ppd";
  if (cupsGetFd(CUPS_HTTP_DEFAULT, resource.constData(), file.handle()) != HTTP_STATUS_OK) return {};
  if (file.size() > kMaxDriverBytes) return {};
  file.seek(0);
  return parseDriver(file.readAll());
}

QStringList savedOptions(const QString& printerName, const DriverDescription& driver) {
  const QByteArray name = printerName.toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (dest == nullptr) return {};
  QStringList out;
  for (int i = 0; i < dest->num_options; ++i) {
    const QString option = QString::fromUtf8(dest->options[i].name);
    const QString value = QString::fromUtf8(dest->options[i].value);
    if (driver.offers(option, value)) out << option + u'=' + value;
  }
  cupsFreeDests(1, dest);
  return out;
}

std::optional<QString> stoppedBecause(const QString& printerName) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  const QByteArray uri = "ipp://localhost/printers/" + printerName.toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (response == nullptr) return std::nullopt;
  std::optional<QString> why;
  if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
      state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    QString text;
    if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
      text = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
    if (text.isEmpty())
      if (ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        QStringList all;
        for (int i = 0; i < ippGetCount(reasons); ++i) all << QString::fromUtf8(ippGetString(reasons, i, nullptr));
        text = all.join(QStringLiteral(", "));
      }
    why = text;
  }
  ippDelete(response);
  return why;
}

}  // namespace reports
