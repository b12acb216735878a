#pragma once
// What the print spooler says of a queue and of the job last handed to it.
// Qt hands a job to the spooler and drops the spooler's answer, so the
// report layer asks the spooler itself before and after.

#include <QString>

namespace reports {

// Whether the spooler still has the printer: it has it, it answers but has
// no such printer (deleted meanwhile), or the print server does not answer.
enum class PrinterPresence { Present, Gone, ServerSilent };
struct PrinterCheck {
  PrinterPresence presence = PrinterPresence::Present;
  QString message;  // in Italian, the spooler's own words after; "" when present
};
PrinterCheck checkPrinter(const QString& printerName);

// Why the spooler will not take a job for the printer now ("" when it
// will): the queue refuses jobs, the printer is gone, or the print server
// does not answer. Also marks the start of a job for spoolerJobRefusal().
QString spoolerRefusal(const QString& printerName);

// The spooler's refusal of the last job handed to it since
// spoolerRefusal(), in its own words; "" when it took the job.
QString spoolerJobRefusal();

}  // namespace reports
