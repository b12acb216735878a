#pragma once
// The defaults the user saved for printers as the spooler keeps them: the
// lpoptions files of this machine (in the spooler's configuration folder,
// $CUPS_SERVERROOT or /etc/cups) and of the user (.cups/lpoptions in his
// home folder, $HOME), found as the spooler's library finds them. A file is
// read only when it is a regular file within kMaxSavedDefaultsBytes and
// kMaxSavedDefaultsLines; any other (a link to a device, a named pipe, a
// file of many megabytes) is left out, and the user is told which.
//
// The files may change while a program is open, so the spooler's library
// (and the toolkit's printers over it) never reads them itself: once
// guarded it reads copies of them that this program keeps, made anew from
// the files as they are each time the program is about to ask for
// printers, without a file judged bad then.
//
//   reports::guardSavedDefaults();  // first thing in main()
//   ...
//   for (const QString& text : reports::refreshSavedDefaults()) tell(text);
//   const QStringList saved = reports::savedDefaults(QStringLiteral("Laser/bianco"));

#include <QString>
#include <QStringList>

namespace reports {

// Real files hold a line or two per printer: a few kilobytes.
inline constexpr qint64 kMaxSavedDefaultsBytes = 1024 * 1024;
inline constexpr int kMaxSavedDefaultsLines = 10000;

// The options saved for a printer, its queue ("Laser") or one of its
// instances ("Laser/bianco"), as "name=value", as the spooler lists them
// for it: in each file, the machine's then the user's, the first "Dest" or
// "Default" line of that very queue or instance, the user's options over
// the machine's; an instance takes those saved for its queue and its own
// over them. A file left out gives none.
QStringList savedDefaults(const QString& printerName);

// The printer the saved defaults name as the default: the first "Default"
// line of the user's file, else of the machine's ("Laser", "Laser/bianco");
// "" for none.
QString savedDefaultPrinter();

// Judges both files as they are now and gives the spooler's library the
// copy of each that is sound, none of one left out (or absent). Returns what
// the user is told of each file left out, naming it and why; none when both
// files are sound or absent. Called before anything asks for printers.
QStringList refreshSavedDefaults();

// Points the spooler's library at the copies (made as refreshSavedDefaults
// makes them), in place of the files: a copy of each of the two folders
// with a link to each of its entries but the lpoptions file. The library
// takes its folders at its first call in a thread, so this runs first in
// the program, before anything asks for printers; a later call only makes
// the copies anew.
void guardSavedDefaults();

}  // namespace reports
