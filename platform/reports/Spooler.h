#pragma once
// What the print spooler says of a queue and of the job last handed to it.
// Qt hands a job to the spooler and drops the spooler's answer, so the
// report layer asks the spooler itself before and after.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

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

// What a printer's driver offers, as its description (the PPD file the
// spooler keeps for the queue) says: each option by its name and text, with
// its choices by name and text, in the driver's order.
struct DriverOption {
  QString name;
  QString text;
  std::vector<std::pair<QString, QString>> choices;  // name, text
};
struct DriverDescription {
  std::vector<DriverOption> options;
  const DriverOption* option(const QString& name) const;
  // The option is the driver's and the choice one of its own.
  bool offers(const QString& name, const QString& choice) const;
  // "name=choice" as the user reads it, by the driver's texts
  // ("«Staple: Top Left»"); as it stands when the driver has no such choice.
  QString shown(const QString& option) const;
};
// The printer's driver description; none (no options) when the spooler has
// none for it or does not answer, or it is larger than any driver's.
DriverDescription driverOf(const QString& printerName);
// A driver description read from its text.
DriverDescription parseDriver(const QByteArray& text);

// The options of its driver the user saved for the printer (the spooler's
// per-user defaults, lpoptions), as "name=choice".
QStringList savedOptions(const QString& printerName, const DriverDescription& driver);

// The reason the office stopped the printer, as its server gives it (its
// state message, or else its state reasons); none when it is not stopped.
std::optional<QString> stoppedBecause(const QString& printerName);

}  // namespace reports
