/*
 * Checks the calendar in two layers. The plain functions for the filter text, the entry summary
 * and the reminder rule are called with values; the list window and its modal record form are
 * driven through Driver as a user would, on the fixture's archive. A scripted modal or prompt
 * answer is queued before the click that needs it, because that click returns only once the form
 * has closed. Results are read from the shared form_DB queries for what the list shows, or with
 * stored() and count() for what the archive holds. Rows written by SQL show in an open query only
 * after it is read again.
 */
#include "ContactsFixture.h"

#include "contacts/Calendar.h"
#include "contacts/CalendarLogic.h"
#include "core/ProgramState.h"
#include "masterdata/TypeTablesMenu.h"
#include "platform/regional/Regional.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <ctime>

using contacts::CalendarFilterBoxes;
using contactstest::ContactsTest;
using forms::testkit::Driver;

namespace {

// Compares the whole text, so the order of the conditions, the blanks and the date notation count
// as well as the conditions themselves. An unfilled date box holds its mask, two slashes between
// blanks, and not an empty string.
TEST(CalendarFilterText, BoxesDayAndPeriod) {
  const QString empty = QStringLiteral("  /  /    ");
  struct Case {
    const char* name;
    // Filled below in the order Personale, TipologiaCalendario, Cliente, Note, the clicked day if
    // there is one, then the from and to boxes.
    CalendarFilterBoxes boxes;
    const char* filter;
  };
  // The clicked day is a half-open range: 15/03/2025 becomes "from 15/03 and before 16/03", which
  // takes in every time of that day without naming a last second. The to-date of a period is
  // closed by 23.59.59 instead. An apostrophe is doubled so that it doesn't end the literal: L'Al
  // gives 'L''Al*'. A half-filled date such as "01/03/    " adds no condition, while the other
  // boxes still apply.
  const Case cases[] = {
      {"nothing", {{}, {}, {}, {}, std::nullopt, empty, empty}, ""},
      {"a star adds nothing", {QStringLiteral("*"), {}, {}, {}, std::nullopt, empty, empty}, ""},
      {"the text boxes in order",
       {QStringLiteral("Ros"), QStringLiteral("Con"), QStringLiteral("L'Al"), QStringLiteral("n"), std::nullopt, empty,
        empty},
       "Personale like 'Ros*' and TipologiaCalendario like 'Con*' and Cliente like 'L''Al*' and Note like 'n*'"},
      {"the clicked day, whatever the date boxes hold",
       {{}, {}, {}, {}, QDate(2025, 3, 15), QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025")},
       "Data >= #15/03/2025# and Data <#16/03/2025#"},
      {"a period", {{}, {}, {}, {}, std::nullopt, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")},
       "Data >= #01/03/2025# and Data <= #31/03/2025 23.59.59#"},
      {"a date box not filled", {QStringLiteral("R"), {}, {}, {}, std::nullopt, QStringLiteral("01/03/    "), empty},
       "Personale like 'R*'"},
  };
  for (const Case& c : cases) {
    // A failed EXPECT lets the loop go on, so the case's name is what tells one failure from
    // another.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contacts::CalendarFilterText(c.boxes), QString::fromUtf8(c.filter));
  }
}

// The " - " stays after the staff name even when nothing follows it, giving "Rossi - ", whereas a
// note on its own comes without the " : " that would set it off from the parts before it.
TEST(CalendarEntrySummary, EachPartWithItsMark) {
  EXPECT_EQ(contacts::CalendarEntrySummary("Rossi", "Consegna", "Bianchi Srl", "nota"),
            QStringLiteral("Rossi - Consegna / Bianchi Srl : nota"));
  EXPECT_EQ(contacts::CalendarEntrySummary("Rossi", "", "", ""), QStringLiteral("Rossi - "));
  EXPECT_EQ(contacts::CalendarEntrySummary("", "", "", "solo nota"), QStringLiteral("solo nota"));
  EXPECT_EQ(contacts::CalendarEntrySummary("", "", "", ""), QString());
}

// A date without a time counts as midnight. The limit is included: a reminder at 09:00 for an
// appointment at 09:00 passes, one at midnight of the following day does not.
TEST(ReminderDateAllowed, EmptyOrNotLaterThanTheAppointment) {
  const QDateTime appointment(QDate(2025, 3, 15), QTime(9, 0));
  EXPECT_TRUE(contacts::ReminderDateAllowed(appointment, std::nullopt));
  EXPECT_TRUE(contacts::ReminderDateAllowed(appointment, QDateTime(QDate(2025, 3, 10), QTime())));
  EXPECT_TRUE(contacts::ReminderDateAllowed(appointment, appointment));
  EXPECT_FALSE(contacts::ReminderDateAllowed(appointment, QDateTime(QDate(2025, 3, 16), QTime())));
}

// Runs in Italian time whatever the machine's zone is: the exported UTC times and the hour skipped
// in spring depend on it.
class CalendarTest : public ContactsTest {
 protected:
  void SetUp() override {
    // The zone is set before the base SetUp, so that the data module and the forms start under it;
    // tzset() makes the C library read the changed variable.
    savedTz_ = qgetenv("TZ");
    qputenv("TZ", "Europe/Rome");
    tzset();
    ContactsTest::SetUp();
    // The calendar's own queries, which ContactsTest does not open; form_DB is ready only after
    // the base SetUp.
    for (archive::Query* q : {form_DB->TableCalendario, form_DB->TableTipologiaCalendario, form_DB->TablePersonale})
      q->open();
  }
  void TearDown() override {
    // A global that outlives the test. It is put back here too, in case a test ends while it is
    // still true.
    core::HistoricView = false;
    ContactsTest::TearDown();
    // The old zone returns only after the base TearDown, so the forms are destroyed under the zone
    // they ran in.
    qputenv("TZ", savedTz_);
    tzset();
  }
  // Writes a row straight into the archive, past the record form and its checks; the row is
  // neither concluded nor historic. The date is given month first, as the literal between # signs
  // wants it: 3/15/2025 is 15 March.
  void entry(const QString& when, const QString& staff, const QString& type, const QString& customer,
             const QString& note) {
    // One arg() call with all five values replaces the places in a single pass, so a "%1" inside a
    // note would stay as it is.
    exec(QStringLiteral("INSERT INTO Calendario (Data, Personale, TipologiaCalendario, Cliente, Note, Conclusa, "
                        "Storico) VALUES (#%1#, '%2', '%3', '%4', '%5', false, false)")
             .arg(when, staff, type, customer, note));
  }
  // The notes of the rows the list's filter lets through, used as labels for the rows. They are
  // sorted to make the tests independent of the list's order. The walk leaves the shared query at
  // its end, so a test that needs a current row must locate it afterwards.
  QStringList notesShown() {
    QStringList notes;
    archive::Query& q = *form_DB->TableCalendario;
    for (q.first(); !q.eof(); q.next()) notes << q.fieldByName(QStringLiteral("Note")).asString();
    notes.sort();
    return notes;
  }
  QByteArray savedTz_;
};

// The five rows lie on both sides of the limits: midnight and 23:30 of the clicked day, the days
// next to it, and the last minute of the month.
TEST_F(CalendarTest, ADayClickedListsThatDayUntilReset) {
  entry(QStringLiteral("3/14/2025 12:00"), "", "", "", QStringLiteral("14"));
  entry(QStringLiteral("3/15/2025"), "", "", "", QStringLiteral("15 mezzanotte"));
  entry(QStringLiteral("3/15/2025 23:30"), "", "", "", QStringLiteral("15 sera"));
  entry(QStringLiteral("3/16/2025 08:00"), "", "", "", QStringLiteral("16"));
  entry(QStringLiteral("3/31/2025 23:59"), "", "", "", QStringLiteral("31"));
  form_DB->TableCalendario->requery();
  contacts::TfrmGrigliaCalendario& list = *contacts::frmGrigliaCalendario;
  Driver d(&list);
  // This from-date alone would let all five rows through; the two found after the click show that
  // the clicked day takes the place of the date boxes. Only digits are typed, the mask has the
  // slashes.
  d.type(QStringLiteral("maskDaData"), QStringLiteral("01012020"));
  list.MonthCalendar1->setSelectedDate(QDate(2025, 3, 15));
  // Selecting a date from code does not emit clicked(), so the signal is sent by hand as the
  // user's click would.
  emit list.MonthCalendar1->clicked(QDate(2025, 3, 15));
  EXPECT_EQ(notesShown(), (QStringList{"15 mezzanotte", "15 sera"}));
  d.click(QStringLiteral("BitBtn2"));  // "cerca" keeps the day
  EXPECT_EQ(notesShown().size(), 2);
  d.click(QStringLiteral("BitBtn3"));  // "reset"
  EXPECT_EQ(notesShown().size(), 5);
  // A full date has 10 characters; the trimmed empty mask is shorter, though not empty because of
  // its slashes.
  EXPECT_TRUE(d.text(QStringLiteral("maskDaData")).trimmed().size() < 10);
  // The calendar returns to today, but today is not taken as a clicked day: the rows of March 2025
  // were all listed just above.
  EXPECT_EQ(list.MonthCalendar1->selectedDate(), QDate::currentDate());

  // A to-date takes the whole day; Enter in a box searches. (The user
  // clicks into a box at its start.)
  list.maskDaData->setCursorPosition(0);
  list.maskAData->setCursorPosition(0);
  d.type(QStringLiteral("maskDaData"), QStringLiteral("16032025"));
  d.type(QStringLiteral("maskAData"), QStringLiteral("31032025"));
  d.key(QStringLiteral("maskAData"), Qt::Key_Return);
  // Row "16" at 08:00 is after the start of the from-date, and row "31" at 23:59 is still within a
  // to-date that runs to 23.59.59. With a to-date ending at midnight it would be missing.
  EXPECT_EQ(notesShown(), (QStringList{"16", "31"}));
  // Escape in a date box empties it and goes to "Personale".
  d.key(QStringLiteral("maskDaData"), Qt::Key_Escape);
  EXPECT_EQ(d.focused(), QStringLiteral("Edit1"));
  d.type(QStringLiteral("Edit1"), QStringLiteral("*"));
  d.click(QStringLiteral("BitBtn2"));
  // The rows of the 14th and 15th come back only because Escape emptied the from-date; the star
  // adds no condition, and the to-date of 31/03 shuts out none of the five.
  EXPECT_EQ(notesShown(), (QStringList{"14", "15 mezzanotte", "15 sera", "16", "31"}));
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/frmGrigliaCalendario"))));
}

// Exports the listed rows, first none and then two, and reads the file back with a separate
// iCalendar library, so that a mistake in the writing is not hidden by a matching one in the
// reading.
TEST_F(CalendarTest, TheExportIsACalendarOtherProgramsRead) {
  entry(QStringLiteral("3/15/2025 09:00"), QStringLiteral("Rossi"), QStringLiteral("Consegna"),
        QStringLiteral("Bianchi Srl"), QStringLiteral("nota; con virgola"));
  entry(QStringLiteral("3/16/2025 10:30"), "", "", "", QStringLiteral("solo nota"));
  form_DB->TableCalendario->requery();
  contacts::TfrmGrigliaCalendario& list = *contacts::frmGrigliaCalendario;
  Driver d(&list);

  // An empty list: the calendar without events; ".ics" appended.
  d.type(QStringLiteral("Edit5"), QStringLiteral("nessuna"));
  d.click(QStringLiteral("BitBtn2"));
  // The name is answered without an extension; the file is then looked for as "vuoto.ics".
  prompts.answerFile(dir.file(QStringLiteral("vuoto")));
  d.click(QStringLiteral("SpeedButton5"));
  EXPECT_EQ(prompts.fileRequests().back().filter, QStringLiteral("Files Ical|*.ics"));
  EXPECT_EQ(prompts.fileRequests().back().fileName, QStringLiteral("Calendario.ics"));
  QFile empty(dir.file(QStringLiteral("vuoto.ics")));
  ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
  const QByteArray emptyText = empty.readAll();
  EXPECT_TRUE(emptyText.startsWith("BEGIN:VCALENDAR\r\n"));
  EXPECT_TRUE(emptyText.contains("PRODID:Calendario-Velmora\r\n"));
  EXPECT_TRUE(emptyText.endsWith("END:VCALENDAR\r\n"));
  EXPECT_FALSE(emptyText.contains("VEVENT"));
  // A folder named like a domain: the file still gets its ".ics".
  ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("ditta.srl"))));
  prompts.answerFile(dir.file(QStringLiteral("ditta.srl/calendario")));
  d.click(QStringLiteral("SpeedButton5"));
  EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("ditta.srl/calendario.ics"))));
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("ditta.srl/calendario"))));

  // The export takes the rows the list shows, so the filter that matched nothing must go before
  // the two entries can be exported.
  d.click(QStringLiteral("BitBtn3"));
  const QString file = dir.file(QStringLiteral("agenda.ics"));
  prompts.answerFile(file);
  d.click(QStringLiteral("SpeedButton5"));
  const QString python = testsupport::pythonWithModule(QStringLiteral("icalendar"));
  // Without the library the test ends here as skipped; the checks on the empty calendar and the
  // file name have already run.
  if (python.isEmpty()) GTEST_SKIP() << "python3-icalendar is not installed";
  // Gives the file's events sorted by their start, so index 0 is the entry of 15 March whatever
  // order the export wrote. The start is the text as it stands in the file, not converted to a
  // local time.
  auto read = [&] {
    bool ok = false;
    const QByteArray out = testsupport::runPython(python, QStringLiteral(R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
events = []
for e in cal.walk("VEVENT"):
    events.append({"uid": str(e.get("uid")), "stamp": "dtstamp" in e,
                   "start": e.get("dtstart").to_ical().decode(), "summary": str(e.get("summary"))})
print(json.dumps(sorted(events, key=lambda x: x["start"])))
)"),
                                                  {file}, &ok);
    // An EXPECT, since ASSERT returns without a value and this lambda must return an array.
    EXPECT_TRUE(ok);
    return QJsonDocument::fromJson(out).array();
  };
  const QJsonArray first = read();
  ASSERT_EQ(first.size(), 2);
  // 09:00 in Rome on 15 March is still winter time, one hour ahead of UTC, hence 08:00 with the Z.
  EXPECT_EQ(first[0].toObject()["start"].toString(), QStringLiteral("20250315T080000Z"));
  // The semicolon of the stored note arrives as a comma, while the rest of the summary is
  // unchanged.
  EXPECT_EQ(first[0].toObject()["summary"].toString(), QStringLiteral("Rossi - Consegna / Bianchi Srl : nota, con virgola"));
  EXPECT_TRUE(first[0].toObject()["stamp"].toBool());
  EXPECT_EQ(first[1].toObject()["summary"].toString(), QStringLiteral("solo nota"));
  // Two events with one UID would count as the same event for a program that imports the file.
  EXPECT_NE(first[0].toObject()["uid"].toString(), first[1].toObject()["uid"].toString());
  // A second export gives every entry the UID it had.
  prompts.answerFile(file);
  d.click(QStringLiteral("SpeedButton5"));
  const QJsonArray second = read();
  ASSERT_EQ(second.size(), 2);
  // Calendar programs recognise an event by its UID, so a stable one lets a repeated import update
  // the entry instead of doubling it.
  EXPECT_EQ(second[0].toObject()["uid"], first[0].toObject()["uid"]);
  EXPECT_EQ(second[1].toObject()["uid"], first[1].toObject()["uid"]);
}

TEST_F(CalendarTest, AddingCancellingAndTheReminderCheck) {
  contacts::TfrmGrigliaCalendario& list = *contacts::frmGrigliaCalendario;
  Driver d(&list);
  list.MonthCalendar1->setSelectedDate(QDate(2025, 3, 15));
  // The clicked day does two things here: it filters the list and becomes the date of the entries
  // added below.
  emit list.MonthCalendar1->clicked(QDate(2025, 3, 15));

  // From the historic tab: the entry is historic; the clicked day is its date.
  core::HistoricView = true;
  // Queued before "spdInserisci" is clicked, as the click opens the form modally. "spdIndietro"
  // saves the entry and closes the form.
  modals.then([&](forms::Form& f) {
    Driver r(&f);
    EXPECT_EQ(r.text(QStringLiteral("DBEdit1")), QStringLiteral("15/03/2025"));
    EXPECT_TRUE(r.find(QStringLiteral("spdAnnulla"))->isVisible());
    r.type(QStringLiteral("DBEdit3"), QStringLiteral("storica"));
    r.click(QStringLiteral("spdIndietro"));
  });
  d.click(QStringLiteral("spdInserisci"));
  core::HistoricView = false;
  // Storico follows the global HistoricView at the time of the insertion; a new entry is not
  // concluded in either case.
  EXPECT_EQ(stored(QStringLiteral("select Storico from Calendario where Note = 'storica'")).toBool(), true);
  EXPECT_EQ(stored(QStringLiteral("select Conclusa from Calendario where Note = 'storica'")).toBool(), false);
  EXPECT_EQ(stored(QStringLiteral("select Data from Calendario where Note = 'storica'")).toDateTime().date(),
            QDate(2025, 3, 15));

  // "Annulla": no row left.
  const int entries = count(QStringLiteral("Calendario"));
  modals.then([&](forms::Form& f) {
    Driver r(&f);
    r.type(QStringLiteral("DBEdit3"), QStringLiteral("annullata"));
    // The answer must wait before the click: "spdAnnulla" asks for confirmation while the click is
    // still running.
    prompts.answerYes();
    r.click(QStringLiteral("spdAnnulla"));
  });
  d.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("Calendario")), entries);

  // A reminder after the appointment is refused before anything is posted;
  // an earlier one passes.
  modals.then([&](forms::Form& f) {
    Driver r(&f);
    r.type(QStringLiteral("DBEdit3"), QStringLiteral("promemoria"));
    // The appointment is on the clicked day, 15/03/2025, so 20/03 is too late and 10/03 is
    // allowed.
    r.type(QStringLiteral("DBEdit2"), QStringLiteral("20/03/2025"));
    r.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione la Data di avviso è maggiore della data dell'impegno"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(r.focused(), QStringLiteral("DBEdit2"));
    // Counted while the form is still open: the refusal comes before the row reaches the archive.
    EXPECT_EQ(count(QStringLiteral("Calendario")), entries);
    static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit2")))->clear();
    r.type(QStringLiteral("DBEdit2"), QStringLiteral("10/03/2025"));
    r.click(QStringLiteral("spdIndietro"));
  });
  d.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("Calendario")), entries + 1);
  EXPECT_EQ(stored(QStringLiteral("select DataAvviso from Calendario where Note = 'promemoria'")).toDateTime().date(),
            QDate(2025, 3, 10));

  // "Elimina" asks first.
  d.click(QStringLiteral("BitBtn3"));
  // "spdElimina" works on the query's current row, so the test cannot go on without having found
  // this one.
  ASSERT_TRUE(form_DB->TableCalendario->locate(QStringLiteral("Note"), QStringLiteral("promemoria")));
  prompts.answerNo();
  d.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la data del Calendario ??"));
  EXPECT_EQ(count(QStringLiteral("Calendario")), entries + 1);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// 29/03/2026 02:30 does not exist in Italy: the entry is refused with a
// message naming the hour, nothing is stored, and the corrected time saves.
// A row already holding that time shows it in the list.
TEST_F(CalendarTest, ATimeInTheSkippedSpringHourIsRefusedNeverStoredAsNoDate) {
  contacts::TfrmGrigliaCalendario& list = *contacts::frmGrigliaCalendario;
  Driver d(&list);
  const int entries = count(QStringLiteral("Calendario"));
  // The same course for the appointment's date and for the reminder's. Each round stores one row,
  // with the box's name as its note, by which the checks find it.
  for (const char* box : {"DBEdit1", "DBEdit2"}) {
    modals.then([&](forms::Form& f) {
      Driver r(&f);
      // A valid appointment on 30/03 comes first. In the round of DBEdit2 the reminder of 29/03 is
      // then earlier than the appointment, so the skipped hour is the only reason left to refuse
      // it.
      static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit1")))->clear();
      r.type(QStringLiteral("DBEdit1"), QStringLiteral("30/03/2026 10:00"));
      r.type(QStringLiteral("DBEdit3"), QString::fromLatin1(box));
      static_cast<QLineEdit*>(r.find(QString::fromLatin1(box)))->clear();
      r.type(QString::fromLatin1(box), QStringLiteral("29/03/2026 02:30"));
      // The save is refused, naming the hour; the form stays ("Uscire senza salvare?" No).
      prompts.clear();
      prompts.answerNo();
      r.click(QStringLiteral("spdIndietro"));
      // The first message is the refusal, the second the question about leaving without saving,
      // answered No.
      ASSERT_EQ(prompts.messages().size(), 2u) << box;
      EXPECT_TRUE(prompts.messages()[0].text.endsWith(regional::skippedHourMessage(QStringLiteral("29/03/2026 02:30"))))
          << box << " " << prompts.messages()[0].text.toStdString();
      EXPECT_TRUE(f.isVisible()) << box;
      EXPECT_EQ(count(QStringLiteral("Calendario WHERE Note = '%1'").arg(QString::fromLatin1(box))), 0) << box;
      static_cast<QLineEdit*>(r.find(QString::fromLatin1(box)))->clear();
      // The clocks go from 02:00 to 03:00 that night, so 03:30 exists.
      r.type(QString::fromLatin1(box), QStringLiteral("29/03/2026 03:30"));
      r.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdInserisci"));
  }
  EXPECT_EQ(count(QStringLiteral("Calendario")), entries + 2);
  // An unreadable time must not turn into an entry without a date.
  EXPECT_EQ(count(QStringLiteral("Calendario WHERE Data Is Null")), 0);
  // Stored as typed, not moved by the hour of the clock change.
  EXPECT_EQ(stored(QStringLiteral("select Data from Calendario where Note = 'DBEdit1'")).toDateTime(),
            QDateTime(QDate(2026, 3, 29), QTime(3, 30)));
  EXPECT_EQ(stored(QStringLiteral("select DataAvviso from Calendario where Note = 'DBEdit2'")).toDateTime(),
            QDateTime(QDate(2026, 3, 29), QTime(3, 30)));

  // The SQL insert goes past the form's check, which is how the archive can hold such a time.
  entry(QStringLiteral("3/29/2026 02:30"), "", "", "", QStringLiteral("nella notte"));
  archive::Query& q = *form_DB->TableCalendario;
  q.close();
  q.open();
  ASSERT_TRUE(q.locate(QStringLiteral("Note"), QStringLiteral("nella notte")));
  // Both the text and the time must keep 02:30, neither emptied nor moved to 03:30.
  EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).asString(), QStringLiteral("29/03/2026 02:30:00"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).asDateTime().time(), QTime(2, 30));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The customer has three different names, so the test can tell them apart: the box offers
// NominativoVisualizzato, while the entry receives NominativoDocumenti together with the
// customer's Id.
TEST_F(CalendarTest, ChoosingACustomerCopiesItsNameForDocuments) {
  exec(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato) VALUES "
                      "('Bianchi', 'Bianchi (Milano)', 'Bianchi Srl', false)"));
  // The customer was added by SQL, so the query must be read again before the form offers it.
  form_DB->Table7->requery();
  entry(QStringLiteral("3/15/2025 09:00"), "", "", "", QStringLiteral("con cliente"));
  form_DB->TableCalendario->requery();
  contacts::TfrmGrigliaCalendario& list = *contacts::frmGrigliaCalendario;
  Driver d(&list);
  modals.then([&](forms::Form& f) {
    Driver r(&f);
    r.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Bianchi (Milano)"));
    r.click(QStringLiteral("spdIndietro"));
  });
  // Makes the entry the current row, the one "spdAvanti" opens.
  d.clickCell(QStringLiteral("DBGrid1"), 0, 0);
  d.click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(stored(QStringLiteral("select Cliente from Calendario where Note = 'con cliente'")).toString(),
            QStringLiteral("Bianchi Srl"));
  EXPECT_GT(stored(QStringLiteral("select Cliente_ID from Calendario where Note = 'con cliente'")).toInt(), 0);
}

TEST_F(CalendarTest, EntryTypes) {
  TfrmGrigliaTipologieCalendario& types = *frmGrigliaTipologieCalendario;
  EXPECT_EQ(types.caption(), QStringLiteral("Tipologie Calendario"));
  EXPECT_EQ(types.record().caption(), QStringLiteral("Tipologie di Calendario"));
  EXPECT_EQ(types.record().objectName(), QStringLiteral("frmTipologiaCalendario"));
  // This list is set up without sorting by its column titles and without a grid key.
  EXPECT_FALSE(types.setup().titleSort);
  EXPECT_TRUE(types.setup().gridKey.isEmpty());
  Driver d(&types);
  const int before = count(QStringLiteral("TipologiaCalendario"));
  modals.then([&](forms::Form& f) {
    Driver r(&f);
    EXPECT_NE(r.find(QStringLiteral("spdHelp")), nullptr);
    // Pressed with the description still empty: the save is refused, the form stays open and no
    // row is added; the same form then saves once the box is filled.
    r.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count(QStringLiteral("TipologiaCalendario")), before);
    r.type(QStringLiteral("DBEdit2"), QStringLiteral("Consegna"));
    r.click(QStringLiteral("spdIndietro"));
  });
  d.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("TipologiaCalendario where Descrizione = 'Consegna'")), 1);

  entry(QStringLiteral("3/15/2025"), "", QStringLiteral("Consegna"), "", QStringLiteral("usa il tipo"));
  ASSERT_TRUE(form_DB->TableTipologiaCalendario->locate(QStringLiteral("Descrizione"), QStringLiteral("Consegna")));
  prompts.answerYes();
  d.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la tipologia di Calendario ?"));
  EXPECT_EQ(count(QStringLiteral("TipologiaCalendario where Descrizione = 'Consegna'")), 0);
  // The entry holds the type as text, so deleting the type leaves the entries that use it
  // unchanged.
  EXPECT_EQ(stored(QStringLiteral("select TipologiaCalendario from Calendario where Note = 'usa il tipo'")).toString(),
            QStringLiteral("Consegna"));
}

}  // namespace
