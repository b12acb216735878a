#pragma once
// The logic of the appointments calendar: the list's filter from its boxes
// and the clicked day, the summary of an entry, the check of the reminder
// date, and the iCalendar events of the listed entries.

#include "core/ICalendar.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace archive {
class Query;
}

namespace contacts {

// What the list's filter boxes hold.
struct CalendarFilterBoxes {
  QString staff;     // Edit1 "Personale"
  QString type;      // Edit3 "Tipologia"
  QString customer;  // Edit4 "Cliente"
  QString note;      // Edit5 "Note"
  std::optional<QDate> clickedDay;  // a day clicked since the last reset
  QString fromText;  // maskDaData as it reads
  QString toText;    // maskAData
};

// The filter of TableCalendario: prefix matches of the boxes (none for an
// empty box or "*"), then the clicked day (every time of that day), else the
// date range when its boxes hold a whole date (the to-date until 23.59.59);
// "" when nothing applies.
QString CalendarFilterText(const CalendarFilterBoxes& boxes);

// "Rossi - Consegna / Bianchi Srl : nota": each part given, with its mark.
QString CalendarEntrySummary(const QString& staff, const QString& type, const QString& customer, const QString& note);

// Whether a reminder date fits the appointment: an empty one always; else
// only one not later than the appointment.
bool ReminderDateAllowed(const QDateTime& appointment, const std::optional<QDateTime>& reminder);

// The UID of an entry's event: the same entry gives the same UID at every
// export, so a calendar that imports the file again updates its events.
QString CalendarEventUid(int entryId);

// The events of the rows of a query on Calendario as it shows them (its
// filter and sort), from the first to the last; the cursor is put back.
QList<core::iCal> CalendarEvents(archive::Query& entries, const QDate& today = QDate::currentDate());

}  // namespace contacts
