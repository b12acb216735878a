#include "platform/reports/Spooler.h"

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

}  // namespace

QString spoolerRefusal(const QString& printerName) {
  const QByteArray name = printerName.toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (dest == nullptr)
    return QStringLiteral("La stampante %1 non è raggiungibile (%2).").arg(printerName, lastReason());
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

}  // namespace reports
