#pragma once
// iCalendar (RFC 5545) events for the export of the appointments calendar:
// the event record, its date-time format, the writer of one event and of a
// whole ".ics" calendar. Output is UTF-8 with CR LF line ends and folded long
// lines; text values are escaped.

#include <QDateTime>
#include <QList>
#include <QString>

namespace core {

// One calendar event; every text empty by default. Date-time values are
// texts made by FormatIcalDateTime.
struct iCal {
  QString created;       // CREATED
  QString description;   // DESCRIPTION
  QString start;         // DTSTART
  QString end;           // DTEND
  QString stamp;         // DTSTAMP
  QString lastModified;  // LAST-MODIFIED
  QString location;      // LOCATION
  QString priority;      // PRIORITY
  QString sequence;      // SEQUENCE
  QString summary;       // SUMMARY
  QString opaque;        // OPAQUE
  QString uid;           // UID
};

// The moment as UTC date-time text: 15 March 2024 9:05 in Rome (CET) gives
// "20240315T080500Z". A local time is converted to UTC first, so that no
// local time is ever marked "Z".
QString FormatIcalDateTime(const QDateTime& value);

// The text of one event, "BEGIN:VEVENT" to "END:VEVENT", each line ended by
// CR LF. An event always carries UID and DTSTAMP: an empty UID gets a new
// unique one, an empty DTSTAMP the current time. A DTEND equal to DTSTART is
// left out (an event that ends when it starts has no end of its own).
QString WriteIcalEvent(const iCal& event);

// The whole calendar: VCALENDAR header with VERSION and PRODID
// "Calendario-Velmora", the events, "END:VCALENDAR".
QString WriteIcalCalendar(const QList<iCal>& events);

// Writes the calendar as a UTF-8 ".ics" file. Throws FileError.
void WriteIcalFile(const QString& path, const QList<iCal>& events);

}  // namespace core
