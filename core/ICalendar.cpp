#include "core/ICalendar.h"

#include "core/ContentLines.h"
#include "core/TextFiles.h"

#include <QTimeZone>
#include <QUuid>
#include <optional>

namespace core {

namespace {

void addLine(QString& out, const QString& name, const QString& value) {
  if (!value.isEmpty()) out += FoldContentLine(name + u':' + value);
}

// A value that is not a property text of its own stays on one line.
QString oneLine(const QString& value) {
  QString v = value;
  v.remove(u'\r');
  v.remove(u'\n');
  return v;
}

}  // namespace

QString FormatIcalDateTime(const QDateTime& value) {
  QDateTime moment = value;
  if (moment.date().isValid() && moment.time().isValid() && moment.timeSpec() != Qt::UTC &&
      moment.timeSpec() != Qt::OffsetFromUTC) {
    // A wall-clock time is read as RFC 5545 says across a change of the
    // clocks: in the hour repeated when they go back, its first occurrence
    // (02:30 of the last Sunday of October in Rome is 00:30 UTC); in the hour
    // skipped when they go forward, with the offset in force before the
    // change (02:30 of the last Sunday of March is 01:30 UTC, the moment
    // 03:30 CEST names).
    const QTimeZone zone = moment.timeSpec() == Qt::TimeZone ? moment.timeZone() : QTimeZone::systemTimeZone();
    const QDateTime wall(moment.date(), moment.time(), Qt::UTC);
    const int before = zone.offsetFromUtc(wall.addDays(-1));
    const int after = zone.offsetFromUtc(wall.addDays(1));
    std::optional<QDateTime> first;
    for (const int offset : {before, after}) {
      const QDateTime utc = wall.addSecs(-offset);
      if (zone.offsetFromUtc(utc) == offset && (!first || utc < *first)) first = utc;
    }
    moment = first.value_or(wall.addSecs(-before));
  }
  return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString WriteIcalEvent(const iCal& e) {
  QString out = FoldContentLine(QStringLiteral("BEGIN:VEVENT"));
  const QString uid =
      e.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@velmora") : e.uid;
  const QString stamp = e.stamp.isEmpty() ? FormatIcalDateTime(QDateTime::currentDateTimeUtc()) : e.stamp;
  addLine(out, QStringLiteral("CREATED"), oneLine(e.created));
  addLine(out, QStringLiteral("DESCRIPTION"), EscapeContentText(e.description));
  if (e.end != e.start) addLine(out, QStringLiteral("DTEND"), oneLine(e.end));
  addLine(out, QStringLiteral("DTSTAMP"), oneLine(stamp));
  addLine(out, QStringLiteral("DTSTART"), oneLine(e.start));
  addLine(out, QStringLiteral("LAST-MODIFIED"), oneLine(e.lastModified));
  addLine(out, QStringLiteral("LOCATION"), EscapeContentText(e.location));
  addLine(out, QStringLiteral("PRIORITY"), oneLine(e.priority));
  addLine(out, QStringLiteral("SEQUENCE"), oneLine(e.sequence));
  addLine(out, QStringLiteral("SUMMARY;LANGUAGE=it-IT"), EscapeContentText(e.summary));
  addLine(out, QStringLiteral("OPAQUE"), oneLine(e.opaque));
  addLine(out, QStringLiteral("UID"), EscapeContentText(uid));
  for (const char* fixed : {"X-MICROSOFT-CDO-BUSYSTATUS:BUSY", "X-MICROSOFT-CDO-IMPORTANCE:1",
                            "X-MICROSOFT-DISALLOW-COUNTER:FALSE", "X-MS-OLK-ALLOWEXTERNCHECK:TRUE",
                            "X-MS-OLK-AUTOFILLLOCATION:FALSE", "X-MS-OLK-CONFTYPE:0"}) {
    out += FoldContentLine(QString::fromLatin1(fixed));
  }
  out += FoldContentLine(QStringLiteral("END:VEVENT"));
  return out;
}

QString WriteIcalCalendar(const QList<iCal>& events) {
  QString out = FoldContentLine(QStringLiteral("BEGIN:VCALENDAR"));
  out += FoldContentLine(QStringLiteral("VERSION:2.0"));
  out += FoldContentLine(QStringLiteral("PRODID:Calendario-Velmora"));
  for (const iCal& event : events) out += WriteIcalEvent(event);
  out += FoldContentLine(QStringLiteral("END:VCALENDAR"));
  return out;
}

void WriteIcalFile(const QString& path, const QList<iCal>& events) {
  SaveTextFile(path, WriteIcalCalendar(events), false, TextEncoding::Utf8);
}

}  // namespace core
