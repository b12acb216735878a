/*
 * Checks the iCalendar text written for appointments, from single date-times to a whole file.
 * FormatIcalDateTime turns a zoned time into UTC text, which the tests put in an event's fields;
 * WriteIcalEvent escapes, folds and orders the lines, and WriteIcalFile wraps events into a
 * calendar on disk. The text is compared line by line, and the file is also read by a separate
 * Python parser when one is installed.
 */
#include "core/ICalendar.h"
#include "core/tests/HelperTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace core;

namespace {

// The text ends with CR LF, so the split leaves an empty last item, which is dropped. Folded lines
// are not joined: a continuation stays an item of its own, starting with a blank.
QStringList linesOf(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Matches the name only when ":" follows directly, so a property with parameters, such as
// "SUMMARY;LANGUAGE=it-IT:", is not found. A missing property and an empty one both give an empty
// string.
QString valueOf(const QStringList& lines, const QString& name) {
  for (const QString& line : lines) {
    if (line.startsWith(name + u':')) return line.mid(name.size() + 1);
  }
  return {};
}

// An event with start and end equal and no UID or stamp, which the writer has to deal with. Its
// summary holds a semicolon, a comma, a line break and an accent-free text long enough to be
// folded.
iCal appointment() {
  const QTimeZone rome("Europe/Rome");
  iCal e;
  e.created = FormatIcalDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0), rome));
  e.start = FormatIcalDateTime(QDateTime(QDate(2024, 3, 15), QTime(9, 5), rome));
  e.end = e.start;
  e.summary = QString::fromUtf8("Bianchi Anna - Consegna / Rossi S.r.l. : portare il DDT; chiamare, poi\nfirmare");
  return e;
}

}  // namespace

TEST(ICalendar, DateTimesAreUtcAndMarkedSoOnlyThen) {
  const QTimeZone rome("Europe/Rome");
  struct Case { QDateTime value; const char* text; };
  // Rome is one hour ahead of UTC in winter and two in summer: 09:05 in March becomes 08:05, and
  // 00:30:07 on 1 July falls on 30 June at 22:30:07. On 25 October 2026 02:30 occurs twice; the
  // first, at two hours ahead, gives 00:30, while 03:00 is one hour ahead and gives 02:00.
  const Case cases[] = {
      {QDateTime(QDate(2024, 3, 15), QTime(9, 5, 0), rome), "20240315T080500Z"},   // CET
      {QDateTime(QDate(2024, 7, 1), QTime(0, 30, 7), rome), "20240630T223007Z"},   // CEST
      {QDateTime(QDate(2024, 3, 15), QTime(9, 5, 0), Qt::UTC), "20240315T090500Z"},
      // Inside the hour skipped in spring: the offset before the change.
      {QDateTime(QDate(2024, 3, 31), QTime(2, 30, 0), rome), "20240331T013000Z"},
      {QDateTime(QDate(2024, 3, 31), QTime(3, 0, 0), rome), "20240331T010000Z"},
      // Inside the hour repeated in autumn: its first occurrence, still CEST.
      {QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0), rome), "20261025T003000Z"},
      {QDateTime(QDate(2026, 10, 25), QTime(2, 0, 0), rome), "20261025T000000Z"},
      {QDateTime(QDate(2026, 10, 25), QTime(3, 0, 0), rome), "20261025T020000Z"},
      {QDateTime(QDate(2026, 10, 25), QTime(1, 59, 59), rome), "20261024T235959Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIcalDateTime(c.value), c.text) << c.text;
  // The offset depends on the machine's time zone, so the expected text is computed and not
  // written out.
  const QDateTime local(QDate(2024, 3, 15), QTime(9, 5, 0), Qt::LocalTime);
  EXPECT_EQ(FormatIcalDateTime(local), local.toUTC().toString("yyyyMMdd'T'HHmmss'Z'"));
}

TEST(ICalendar, EventCarriesItsLinesInOrderWithUidAndStamp) {
  iCal e;
  e.created = "20240301T000000Z";
  e.description = "una, due";
  e.start = "20240315T080500Z";
  e.end = "20240315T090500Z";
  e.location = "Milano";
  e.priority = "5";
  e.sequence = "0";
  e.summary = "Riunione";
  e.uid = "app-7@velmora";
  e.stamp = "20240310T120000Z";
  // The fields are set in another order than the lines expected here, so the order is the
  // writer's. The lines starting with "X-" have no field set in this test: the writer adds them
  // itself.
  const QStringList expected = {
      "BEGIN:VEVENT",
      "CREATED:20240301T000000Z",
      "DESCRIPTION:una\\, due",
      "DTEND:20240315T090500Z",
      "DTSTAMP:20240310T120000Z",
      "DTSTART:20240315T080500Z",
      "LOCATION:Milano",
      "PRIORITY:5",
      "SEQUENCE:0",
      "SUMMARY;LANGUAGE=it-IT:Riunione",
      "UID:app-7@velmora",
      "X-MICROSOFT-CDO-BUSYSTATUS:BUSY",
      "X-MICROSOFT-CDO-IMPORTANCE:1",
      "X-MICROSOFT-DISALLOW-COUNTER:FALSE",
      "X-MS-OLK-ALLOWEXTERNCHECK:TRUE",
      "X-MS-OLK-AUTOFILLLOCATION:FALSE",
      "X-MS-OLK-CONFTYPE:0",
      "END:VEVENT",
  };
  EXPECT_EQ(linesOf(WriteIcalEvent(e)), expected);
}

TEST(ICalendar, MissingUidAndStampAreFilledAndTextIsEscaped) {
  const iCal e = appointment();
  const QStringList first = linesOf(WriteIcalEvent(e));
  const QStringList second = linesOf(WriteIcalEvent(e));
  EXPECT_FALSE(valueOf(first, "UID").isEmpty());
  // Writing the same event twice gives two UIDs, so a caller that needs a stable identity must set
  // one.
  EXPECT_NE(valueOf(first, "UID"), valueOf(second, "UID"));
  EXPECT_TRUE(valueOf(first, "DTSTAMP").endsWith(u'Z'));
  // Eight digits of date, "T", six of time and "Z" make 16.
  EXPECT_EQ(valueOf(first, "DTSTAMP").size(), 16);
  EXPECT_EQ(valueOf(first, "DTSTART"), "20240315T080500Z");
  EXPECT_EQ(valueOf(first, "DTEND"), "");  // equal to the start: left out
  const QString folded = WriteIcalEvent(e);
  QString unfolded = folded;
  // Unfolds the text by removing each line break followed by a blank, since a fold may fall inside
  // the words looked for below.
  unfolded.remove(QStringLiteral("\r\n "));
  EXPECT_TRUE(unfolded.contains(QString::fromUtf8("portare il DDT\\; chiamare\\, poi\\nfirmare\r\n")));
  // The limit of 75 counts UTF-8 bytes, not characters, and leaves out the line break.
  for (const QString& line : linesOf(folded)) EXPECT_LE(line.toUtf8().size(), 75) << line.toStdString();
  EXPECT_TRUE(folded.contains("\r\n "));  // the long summary is folded
  // Finds a line feed without a carriage return before it, as the summary's own line break would
  // be if it were not escaped.
  EXPECT_FALSE(folded.contains(QRegularExpression("[^\r]\n")));
}

TEST(ICalendar, EmptyCalendarStillHasItsFrame) {
  EXPECT_EQ(WriteIcalCalendar({}),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:Calendario-Velmora\r\nEND:VCALENDAR\r\n");
}

TEST(ICalendar, AnIndependentParserAcceptsTheFile) {
  if (!helpertest::pythonHasModule("icalendar")) GTEST_SKIP() << "/usr/bin/python3 with icalendar missing";
  testsupport::TempDir dir;
  const QString path = dir.file("Calendario.ics");
  iCal other = appointment();
  other.summary = QString::fromUtf8("Verdi - Città");
  other.uid = "app-2@velmora";
  WriteIcalFile(path, {appointment(), other});

  // Only the exit code matters here: a parsing error ends the script with another code than 0.
  EXPECT_EQ(helpertest::runPython(
                "import icalendar,sys; icalendar.Calendar.from_ical(open(sys.argv[1],'rb').read())", path)
                .exitCode,
            0);
  // And it reads back what was written: text, times in UTC, required properties.
  const auto run = helpertest::runPython(
      "import icalendar,sys\n"
      "cal=icalendar.Calendar.from_ical(open(sys.argv[1],'rb').read())\n"
      "ev=[c for c in cal.walk('VEVENT')]\n"
      "print(len(ev))\n"
      "for e in ev:\n"
      "  print(str(e['SUMMARY']).replace('\\n','|'))\n"
      "  print(e.decoded('DTSTART').isoformat())\n"
      "  print('UID' in e and 'DTSTAMP' in e)\n",
      path);
  // Stops here on failure, since the output would not hold the lines indexed below. The script
  // prints the number of events, then three lines for each, so two events need 7; a line break in
  // a summary is printed as "|" to keep that count.
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QStringList& out = run.output;
  ASSERT_GE(out.size(), 7);
  EXPECT_EQ(out[0], "2");
  EXPECT_EQ(out[1], QString::fromUtf8("Bianchi Anna - Consegna / Rossi S.r.l. : portare il DDT; chiamare, poi|firmare"));
  EXPECT_EQ(out[2], "2024-03-15T08:05:00+00:00");
  EXPECT_EQ(out[3], "True");
  EXPECT_EQ(out[4], QString::fromUtf8("Verdi - Città"));
}
