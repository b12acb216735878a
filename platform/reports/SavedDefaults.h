#pragma once
// The defaults the user saved for printers as the spooler keeps them: the
// lpoptions files of this machine (in the spooler's configuration folder,
// $CUPS_SERVERROOT or /etc/cups) and of the user (.cups/lpoptions in his
// home folder, $HOME), found as the spooler's library finds them. A file is
// read only when it is a regular file within kMaxSavedDefaultsBytes and
// kMaxSavedDefaultsLines; any other (a link to a device, a named pipe, a
// file of many megabytes) is left out, and the user is told which.
//
//   reports::guardSavedDefaults();  // first thing in main()
//   ...
//   for (const QString& text : reports::savedDefaultsLeftOut()) tell(text);
//   const QStringList saved = reports::savedDefaults(QStringLiteral("Laser/bianco"));

#include <QString>
#include <QStringList>

namespace reports {

// Real files hold a line or two per printer: a few kilobytes.
inline constexpr qint64 kMaxSavedDefaultsBytes = 1024 * 1024;
inline constexpr int kMaxSavedDefaultsLines = 10000;

// The options saved for a printer, its queue ("Laser") or one of its
// instances ("Laser/bianco"), as "name=value", as the spooler takes them
// for a print on it: in each file, the machine's then the user's, the first
// "Dest" or "Default" line of that very queue or instance, the user's
// options over the machine's. A file left out gives none.
QStringList savedDefaults(const QString& printerName);

// What the user is told of each file left out, naming it and why; none when
// both files are sound or absent.
QStringList savedDefaultsLeftOut();

// Keeps the spooler's library, and the toolkit's printer list that reads the
// files through it, away from a file left out: the library then reads a copy
// of that file's folder without it. The library takes its folders at its
// first call in a thread, so this runs first in the program, before anything
// asks for printers; later calls change nothing the library already took.
void guardSavedDefaults();

}  // namespace reports
