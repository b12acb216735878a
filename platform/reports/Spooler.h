#pragma once
// What the print spooler says of a queue and of the job last handed to it.
// Qt hands a job to the spooler and drops the spooler's answer, so the
// report layer asks the spooler itself before and after.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace reports {

// A printer is named as the toolkit lists it: a queue of the print server
// ("Laser"), or an instance of one ("Laser/bianco", the queue with options
// the user saved for it), which is asked about, and prints, as its queue.

// The printer the spooler names as the default, as a plain "lp" takes it:
// the user's own ($LPDEST, $PRINTER, the "Default" line of his lpoptions),
// else the machine's, else the print server's; a queue or an instance
// ("Laser/bianco"). "" for none, or when the server does not answer within
// kServerSeconds. The saved files are read by this program's bounded reader
// (SavedDefaults.h), never by the spooler's library. Never the toolkit's
// first printer by name, which the toolkit takes when its own reading of
// the lpoptions files loses the server's default.
QString defaultPrinter();

// The first printer of that same order (the user's, then the print
// server's own) that the print server still has, other than the queue
// `gone` and its instances; "" when none is. What is offered in place of a
// printer deleted meanwhile: the user's default may name the very queue
// that went, and the server's own default then still stands.
QString existingDefaultPrinter(const QString& gone);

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
// does not answer (within kServerSeconds, an answer read up to 1 MB).
QString spoolerRefusal(const QString& printerName);

// The newest of the user's jobs on the printer's queue, as its print server
// knows it: 0 when he has none, -1 when the server did not say. Read before
// a job is handed over, for spoolerJobRefusal() to find that job.
int newestJob(const QString& printerName);

// What became of the job just handed to the spooler for the printer, as
// the user reads it: refused (in the spooler's own words), not sent (the
// connection lost on the way), or stopped by the server; "" when the
// spooler took it. The spooler's library keeps the outcome of the last
// exchange of this thread, which handing a job over ends with; the job
// after `newestBefore` (newestJob() before) is then read back, for the
// library may take a document cut off on its way for sent: a job the
// server holds without its document, or whose connection was lost and of
// which the server does not say it has it, is cancelled and told as not
// sent, so that a print told as not sent never comes out later.
QString spoolerJobRefusal(const QString& printerName, int newestBefore);

// What a printer's driver offers, as its description (the PPD file the
// spooler keeps for the queue) says, read by the spooler's own library:
// each option by its name and text, with its choices by name and text, in
// the driver's order; and the spooler's own job options the printer takes
// ("print-color-mode", "sides"...).
struct DriverOption {
  QString name;
  QString text;
  std::vector<std::pair<QString, QString>> choices;  // name, text
};
struct DriverDescription {
  std::vector<DriverOption> options;
  // The spooler's job options by name, with the values the printer takes
  // (none listed: any value).
  std::vector<std::pair<QString, QStringList>> spoolerOptions;
  // Why the print server gave no description ("nessuna risposta entro 5
  // secondi", "una risposta oltre 4 MB"), in Italian; "" when it was read
  // or the printer has none.
  QString unread;
  // Something of the printer is known: its choices can be checked.
  bool known() const { return !options.empty() || !spoolerOptions.empty(); }
  const DriverOption* option(const QString& name) const;
  // The option is the driver's and the choice one of its own.
  bool offers(const QString& name, const QString& choice) const;
  // The printer takes "name=choice", chosen on a printer of that driver
  // description: an option of its driver with one of its choices, an option
  // of the spooler it lists with values it lists; or an option of neither
  // driver named as the spooler names its own, in small letters
  // ("job-billing"), which every printer takes. A driver's option ("Staple",
  // in capitals) its driver lacks it does not take.
  bool takes(const QString& option, const DriverDescription& chosenOn) const;
  // "name=choice" as the user reads it, by the driver's texts
  // ("«Staple: Top Left»"); as it stands when the driver has no such choice.
  QString shown(const QString& option) const;
};
// The printer's driver description and spooler options; none when the
// spooler has none for it. Every wait on the print server ends within
// kServerSeconds and the description is read up to kMaxDriverBytes: past
// them it is none, and `unread` says why.
DriverDescription driverOf(const QString& printerName);
// A driver description read from its text, by the spooler's library.
DriverDescription parseDriver(const QByteArray& text);

inline constexpr int kServerSeconds = 5;
// Real driver descriptions are a few hundred kilobytes at most.
inline constexpr qint64 kMaxDriverBytes = 4 * 1024 * 1024;

// The options the user saved for the printer, its queue or its instance
// (the spooler's defaults of this machine and of the user, lpoptions:
// SavedDefaults.h), that the printer takes (its driver's, the spooler's
// own), as "name=choice". They are read from this machine's files, the
// print server not asked.
QStringList savedOptions(const QString& printerName, const DriverDescription& driver);

// The reason the office stopped the printer, as its server gives it (its
// state message, or else its state reasons); none when it is not stopped.
std::optional<QString> stoppedBecause(const QString& printerName);

}  // namespace reports
