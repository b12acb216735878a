/*
 * Holds the rules of the calendar as functions that use no window. The filter text decides which
 * rows the query lists; CalendarEvents then walks those rows and builds one event from each, with
 * the summary and UID functions supplying two of its parts.
 */
#include "contacts/CalendarLogic.h"

#include "core/FilterConditions.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QStringList>

namespace contacts {

namespace {

// For the field Personale and the text "Ros" this adds: Personale like 'Ros*'. Texts that restrict
// nothing add no part, so the final join has no empty piece between two "and".
void prefix(QStringList& parts, const QString& field, const QString& text) {
  if (text.isEmpty() || text == QStringLiteral("*")) return;
  parts << field + QStringLiteral(" like '") + core::QuoteSql(text) + QStringLiteral("*'");
}

}  // namespace

QString CalendarFilterText(const CalendarFilterBoxes& b) {
  QStringList parts;
  prefix(parts, QStringLiteral("Personale"), b.staff);
  prefix(parts, QStringLiteral("TipologiaCalendario"), b.type);
  prefix(parts, QStringLiteral("Cliente"), b.customer);
  prefix(parts, QStringLiteral("Note"), b.note);
  // The upper bound is the next day, excluded, so an entry at 23.30 still matches. The from and to
  // boxes are not read in this case.
  if (b.clickedDay) {
    parts << QStringLiteral("Data >= #") + regional::formatDate(*b.clickedDay) + QStringLiteral("# and Data <#") +
                 regional::formatDate(b.clickedDay->addDays(1)) + u'#';
  } else {
    const QString from = b.fromText.trimmed();
    const QString to = b.toText.trimmed();
    // Ten characters is the length of a date with a two-digit day and month and a four-digit year;
    // a partly typed one adds no condition.
    if (from.size() == 10) parts << QStringLiteral("Data >= #") + from + u'#';
    if (const QString last = core::DateCondition(QStringLiteral("Data"), QStringLiteral("<="), to); !last.isEmpty())
      parts << last;
  }
  return parts.join(QStringLiteral(" and "));
}

// Each mark is added together with its part, so a missing part takes its mark along: "Rossi" and
// "nota" alone give "Rossi - nota".
QString CalendarEntrySummary(const QString& staff, const QString& type, const QString& customer, const QString& note) {
  QString s;
  if (!staff.isEmpty()) s += staff + QStringLiteral(" - ");
  if (!type.isEmpty()) s += type + QStringLiteral(" / ");
  if (!customer.isEmpty()) s += customer + QStringLiteral(" : ");
  if (!note.isEmpty()) s += note;
  return s;
}

bool ReminderDateAllowed(const QDateTime& appointment, const std::optional<QDateTime>& reminder) {
  // An appointment that is not valid also lets the reminder through, as there is nothing to
  // compare it with.
  return !reminder || !appointment.isValid() || *reminder <= appointment;
}

QString CalendarEventUid(int entryId) { return QStringLiteral("Calendario-%1@velmora").arg(entryId); }

QList<core::iCal> CalendarEvents(archive::Query& entries, const QDate& today) {
  QList<core::iCal> events;
  if (!entries.active() || entries.isEmpty()) return events;
  const archive::Query::Bookmark mark = entries.bookmark();
  entries.disableControls();
  // The destructor puts the cursor back and enables the controls again even when reading a field
  // throws.
  struct Restore {
    archive::Query& q;
    archive::Query::Bookmark mark;
    ~Restore() {
      q.gotoBookmark(mark);
      q.enableControls();
    }
  } restore{entries, mark};
  const QString created = core::FormatIcalDateTime(QDateTime(today, QTime(0, 0)));
  for (entries.first(); !entries.eof(); entries.next()) {
    auto text = [&](const char* f) { return entries.fieldByName(QString::fromLatin1(f)).asString(); };
    core::iCal e;
    e.created = created;
    e.start = core::FormatIcalDateTime(entries.fieldByName(QStringLiteral("Data")).asDateTime());
    // An entry has one moment and no duration, so the event ends when it starts.
    e.end = e.start;
    // ";" separates values in the exported text: the summary carries ",".
    e.summary = CalendarEntrySummary(text("Personale"), text("TipologiaCalendario"), text("Cliente"), text("Note"))
                    .replace(u';', u',');
    e.uid = CalendarEventUid(entries.fieldByName(QStringLiteral("Id")).asInteger());
    events << e;
  }
  return events;
}

}  // namespace contacts
