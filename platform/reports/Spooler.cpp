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

}  // namespace reports
