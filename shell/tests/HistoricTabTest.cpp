// The historic tab: the range's WHERE, the end date filled from the start,
// and every historic button's course on an archive.
#include "MainWindowTestSupport.h"
#include "shell/HistoricRange.h"
#include "testsupport/archive/TempArchive.h"

using mainwindowtest::MainWindowFixture;
using shell::tabDocClienti;
using shell::tabStorico;
using namespace Qt::StringLiterals;

namespace {

// Runs the historic buttons of the main window against a temporary archive and checks what they
// leave behind. The plain tests turn two typed dates into SQL text with no window involved. The
// fixture tests type the dates, click a button and read the state at two moments: inside a
// callback while the list is open, when the flag, the WHERE and the query's SQL must be the
// historic ones, and after it closes, when they must be back as they were. That state is global or
// belongs to shared queries, so a course that fails to restore it would reach the next list
// opened. One table of buttons drives both the refusals and the successful openings.
TEST(HistoricWhere, BuildsTheRangeOnTheDateFieldWithTheWholeEndDay) {
  struct Case {
    QString from, to, field, where;
    // True when the two dates fall in different calendar years, however close they are: 01/12/2018
    // to 31/01/2019 is two months and still sets it. The range is built all the same; refusing it
    // is left to the button.
    bool yearsDiffer;
  };
  const Case cases[] = {
      {u"01/02/2020"_s, u"31/12/2020"_s, u"Data"_s,
       u"WHERE Data >= #2/1/2020# AND Data <= #12/31/2020 23.59.59#"_s, false},
      {u"01/02/2020"_s, u"31/12/2020"_s, u"DataRegistrazione"_s,
       u"WHERE DataRegistrazione >= #2/1/2020# AND DataRegistrazione <= #12/31/2020 23.59.59#"_s, false},
      {u"01/12/2018"_s, u"31/01/2019"_s, u"Data"_s,
       u"WHERE Data >= #12/1/2018# AND Data <= #1/31/2019 23.59.59#"_s, true},
      // A start after the end is accepted: the selection is empty.
      {u"31/12/2020"_s, u"01/01/2020"_s, u"Data"_s,
       u"WHERE Data >= #12/31/2020# AND Data <= #1/1/2020 23.59.59#"_s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where.toStdString());
    // Days are typed day first but come out month first inside the # marks, without leading zeros:
    // 01/02/2020 becomes #2/1/2020#. The end carries 23.59.59 so that rows with a time on the last
    // day are kept.
    const auto range = shell::BuildHistoricWhere(c.from, c.to, c.field);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->where, c.where);
    EXPECT_EQ(range->yearsDiffer, c.yearsDiffer);
  }
  // No range comes back for a year of two digits padded with blanks, as a half-filled box gives,
  // nor for a day the calendar lacks. These calls also leave out the field, which has a default.
  EXPECT_FALSE(shell::BuildHistoricWhere(u"05/03/20  "_s, u"31/12/2020"_s).has_value());
  EXPECT_FALSE(shell::BuildHistoricWhere(u"31/02/2020"_s, u"31/12/2020"_s).has_value());
}

TEST(HistoricWhere, CashBookEndsAtTheLastSecondOfTheEndDay) {
  const QString sql = shell::HistoricCashBookSql(u"01/01/2019"_s, u"31/12/2019"_s);
  // Just the tail is compared, so the columns and joins in front may change freely. The date is
  // qualified with its table here, unlike the plain field name in the other lists' WHERE.
  EXPECT_TRUE(sql.endsWith(
      u" Where finanzia.Data >= #1/1/2019# AND finanzia.Data <= #12/31/2019 23.59.59# order by finanzia.Data desc, "
      u"finanzia.Operazione"_s))
      << sql.toStdString();
}

// The main window on a temporary archive, with the date boxes emptied again
// at the end (the main window outlives the test).
class HistoricTab : public MainWindowFixture {
 protected:
  // The archive is opened after the base set-up, and TearDown undoes the steps in reverse.
  void SetUp() override {
    MainWindowFixture::SetUp();
    form_DB->Connessione->open(archive_.connectionString());
  }
  void TearDown() override {
    type(QString(), QString());
    // The shared queries are closed before their connection, so that none stays open on an archive
    // that goes away with the test.
    for (const Tform_DB::SharedQuery& q : form_DB->sharedQueries()) q.query->close();
    form_DB->Connessione->close();
    MainWindowFixture::TearDown();
  }
  static void type(const QString& from, const QString& to) {
    Form1->maskDa->setText(from);
    Form1->maskA->setText(to);
  }
  archive::Connection& connection() { return *form_DB->Connessione; }
  testsupport::TempArchive archive_;
};

// One historic button: its list, its query and the SQL it holds while the
// list is open (with W the range's WHERE), whether it refuses a range over
// two years, and a row at 18:00 of the range's last day that the list shows.
struct HistoricCase {
  const char* button;
  const char* window;
  // A pointer to a member that is itself a query pointer: it names which query to take, and
  // form_DB->*c.query fetches it at run time. It is null for a button whose query is not checked.
  archive::Query* Tform_DB::*query;
  const char* sqlBefore;  // the W; "" for the cash book, which builds its own
  // Joined straight after the closing # of the WHERE, so its leading blanks, or their absence, are
  // part of the expected text.
  const char* sqlAfter;
  bool sameYear;
  const char* lastDayRow;  // an INSERT dated 31/12/2019 18:00, or nullptr
};

// A button with a null query is checked by its window, flag and WHERE alone. The cash book has a
// query but empty SQL parts, so its rows are counted while its text is not compared. The supplier
// rows carry 20/12 in Data and the last evening in DataRegistrazione, the field their range is
// built on.
const HistoricCase kHistoricButtons[] = {
    {"btnStoricoClienti", "frmClienti", nullptr, "", "", true, nullptr},
    {"btnStoricoPreventiviClienti", "frmGrigliaPreventivi", &Tform_DB::Table16, "select * from PreventiTestata ",
     "  Order By Numero", true, "INSERT INTO PreventiTestata (Numero, Data, Storico) VALUES (7, #12/31/2019 18:00:00#, true)"},
    {"btnStoricoFattureClienti", "frmGrigliaFatture", &Tform_DB::Table3, "select * from fattura ",
     " and FattNota = false and carico = false order by num", true,
     "INSERT INTO fattura (Num, Data, FattNota, Carico, Storico) VALUES (7, #12/31/2019 18:00:00#, false, false, true)"},
    {"btnStoricoNoteCreditoClienti", "frmGrigliaNoteCredito", &Tform_DB::TableNotaCredito, "select * from Fattura ",
     "and FattNota = true and Carico=false order by num", true,
     "INSERT INTO fattura (Num, Data, FattNota, Carico, Storico) VALUES (7, #12/31/2019 18:00:00#, true, false, true)"},
    {"btnStoricoBuoni", "frmGrigliaBuoni", &Tform_DB::TableBuoni, "select * from Buoni ", "  Order By Data,Numero", true,
     "INSERT INTO Buoni (Numero, Data, Storico) VALUES (7, #12/31/2019 18:00:00#, true)"},
    {"btnStoricoFattureFornitori", "frmGrigliaCarico", &Tform_DB::TableMovimentiCaricoTestata, "SELECT * FROM Fattura ",
     " and Carico = true and FattNota = false Order by ProgressivoCarico, DataRegistrazione", false,
     "INSERT INTO fattura (Num, Data, DataRegistrazione, FattNota, Carico, Storico) "
     "VALUES (7, #12/20/2019#, #12/31/2019 18:00:00#, false, true, true)"},
    {"btnStoricoNoteCreditoFornitori", "frmGrigliaNoteCreditoFornitori", &Tform_DB::TableNotaCreditoFornitore,
     "select * from Fattura ", "and FattNota = true and Carico = true order by ProgressivoCarico, data", true,
     "INSERT INTO fattura (Num, Data, DataRegistrazione, FattNota, Carico, Storico) "
     "VALUES (7, #12/20/2019#, #12/31/2019 18:00:00#, true, true, true)"},
    {"btnStoricoPrimaNota", "Form5", &Tform_DB::TableCercaPrimaNota, "", "", true,
     "INSERT INTO finanzia (Data, Operazione, Entrata, Storico) VALUES (#12/31/2019 18:00:00#, 'sera', 10, true)"},
    {"btnStoricoDistinteUscita", "frmGrigliaDistinteUscita", &Tform_DB::TableDistinteUscita,
     "select * from DistinteUscita ", " order by Data desc, codice asc ", false,
     "INSERT INTO DistinteUscita (Codice, Data, Storico) VALUES ('sera', #12/31/2019 18:00:00#, true)"},
    {"btnStoricoRicercheVeloci", "frmGrigliaRicercheVeloci", nullptr, "", "", true, nullptr},
    {"btnStoricoCalendario", "frmGrigliaCalendario", &Tform_DB::TableCalendario, "select * from Calendario ",
     " order by Data desc", true,
     "INSERT INTO Calendario (Data, Storico) VALUES (#12/31/2019 18:00:00#, true)"},
};

QString text(const char* s) { return QString::fromUtf8(s); }

TEST_F(HistoricTab, EmptyOrWrongBoxesAndRangesOverTwoYearsOpenNothingAndChangeNoQuery) {
  struct Range {
    QString from, to, message;
  };
  const QString twoYears = u"Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno..."_s;
  for (const HistoricCase& c : kHistoricButtons) {
    SCOPED_TRACE(c.button);
    archive::Query* q = c.query != nullptr ? form_DB->*c.query : nullptr;
    // Read once before the refusals, so a change made by any of the ranges below shows up against
    // it.
    const QString before = q != nullptr ? q->sqlText() : QString();
    for (const Range& r : {Range{QString(), u"31/12/2019"_s, u"Attenzione E' necessario definire la data di inizio..."_s},
                           Range{u"01/01/2019"_s, QString(), u"Attenzione E' necessario definire la data di fine..."_s},
                           Range{u"05/03/20"_s, u"31/12/2019"_s,
                                 u"Attenzione la data di inizio non è valida: '05/03/20' non è una data valida"_s},
                           Range{u"01/01/2019"_s, u"31/02/2019"_s,
                                 u"Attenzione la data di fine non è valida: '31/02/2019' non è una data valida"_s},
                           Range{u"01/01/2019"_s, u"31/12/2"_s,
                                 u"Attenzione la data di fine non è valida: '31/12/2' non è una data valida"_s},
                           Range{u"01/12/2018"_s, u"31/01/2019"_s, c.sameYear ? twoYears : QString()}}) {
      // An empty message marks the range over two years for a button that accepts it. Clicking
      // would open the list, so the case is left to the next test.
      if (r.message.isEmpty()) continue;
      type(r.from, r.to);
      // Emptied before each click, so a message left by the previous range cannot pass for this
      // one.
      prompter.clear();
      EXPECT_TRUE(clickModal(tabStorico, text(c.button)).isEmpty());
      EXPECT_EQ(prompter.lastText(), r.message);
      EXPECT_EQ(prompter.lastCaption(), u"Messaggio di avviso!!"_s);
      EXPECT_FALSE(core::HistoricView);
      if (q != nullptr) {
      EXPECT_EQ(q->sqlText(), before);
    }
    }
  }
}

TEST_F(HistoricTab, EachListOpensOnTheRangeWithTheFlagSetAndGetsItsEarlierQueryBack) {
  // All rows go in before the first click. Four of them land in fattura with the same number and
  // differ in FattNota and Carico, so a count of one per list also shows that invoices and credit
  // notes, of customers and suppliers, do not mix.
  for (const HistoricCase& c : kHistoricButtons)
    if (c.lastDayRow != nullptr) connection().execute(text(c.lastDayRow));
  for (const HistoricCase& c : kHistoricButtons) {
    SCOPED_TRACE(c.button);
    archive::Query* q = c.query != nullptr ? form_DB->*c.query : nullptr;
    // The query held something other than its default before the click.
    QString earlier;
    if (q != nullptr) {
      q->close();
      // The added blank changes the text but not its meaning. A button that put back a fixed
      // default instead of the text it found would fail the comparison after closing.
      q->setSql(q->sqlText() + u" "_s);
      earlier = q->sqlText();
    }
    // The two buttons that accept two years get them.
    type(c.sameYear ? u"01/01/2019"_s : u"01/12/2018"_s, u"31/12/2019"_s);
    // The two supplier buttons filter on the registration date, the others on Data. The suffix of
    // the button's name decides, so a new supplier button must end the same way or be handled
    // here.
    const QString field = text(c.button).endsWith(u"Fornitori"_s) ? u"DataRegistrazione"_s : u"Data"_s;
    // For btnStoricoDistinteUscita this gives WHERE Data >= #12/1/2018# AND Data <= #12/31/2019
    // 23.59.59#.
    const QString where = u"WHERE %1 >= #%2# AND %1 <= #12/31/2019 23.59.59#"_s.arg(
        field, c.sameYear ? u"1/1/2019"_s : u"12/1/2018"_s);
    bool historic = false;
    QString whereWhileOpen, sqlWhileOpen;
    int rows = 0;
    // The callback runs while the list is open, and the values are copied out because closing it
    // restores them. They start as false, empty and zero, so a callback that never ran fails the
    // checks below.
    const Shown shown = clickModalShown(tabStorico, text(c.button), [&] {
      historic = core::HistoricView;
      whereWhileOpen = core::HistoricWhere;
      if (q == nullptr) return;
      sqlWhileOpen = q->sqlText();
      for (q->first(); !q->eof(); q->next()) ++rows;
    });
    EXPECT_EQ(shown.window, text(c.window));
    EXPECT_TRUE(historic);
    EXPECT_EQ(whereWhileOpen, where);
    if (q != nullptr && *c.sqlBefore != '\0') {
      EXPECT_EQ(sqlWhileOpen, text(c.sqlBefore) + where + text(c.sqlAfter));
    }
    // The row is dated 18:00 on the last day: an end bound at midnight would lose it and give
    // zero.
    if (c.lastDayRow != nullptr) {
      EXPECT_EQ(rows, 1);
    }
    EXPECT_FALSE(core::HistoricView);
    EXPECT_TRUE(core::HistoricWhere.isEmpty());
    if (q != nullptr) {
      EXPECT_EQ(q->sqlText(), earlier);
    }
    hideOpenWindows();
  }
}

TEST_F(HistoricTab, AListThatFailsToOpenLeavesItsQueryAndTheFlagAsTheyWere) {
  archive::Query* q = form_DB->TableCalendario;
  const QString before = q->sqlText();
  // With its table gone the query cannot open, which forces the failure after the click. The
  // archive belongs to this test alone, so no other test misses the table.
  connection().execute(u"DROP TABLE Calendario"_s);
  type(u"01/01/2019"_s, u"31/12/2019"_s);
  prompter.clear();
  EXPECT_TRUE(clickModal(tabStorico, u"btnStoricoCalendario"_s).isEmpty());
  EXPECT_FALSE(prompter.lastText().isEmpty());  // the archive's error, shown
  EXPECT_FALSE(core::HistoricView);
  EXPECT_TRUE(core::HistoricWhere.isEmpty());
  // The restoring must happen on the failing path too, not just when a list is closed.
  EXPECT_EQ(q->sqlText(), before);
}

TEST_F(HistoricTab, LeavingACompleteStartFillsAnEmptyEndWithTheLastDayOfItsYear) {
  struct Case {
    QString from, toBefore, toAfter;
  };
  // An empty end is filled, an end already typed is kept, and a start with an incomplete year
  // fills nothing.
  for (const Case& c : {Case{u"05/03/2019"_s, QString(), u"31/12/2019"_s},
                        Case{u"05/03/2019"_s, u"30/06/2019"_s, u"30/06/2019"_s},
                        Case{u"05/03/20"_s, QString(), QString()}}) {
    SCOPED_TRACE(c.from.toStdString());
    type(c.from, c.toBefore);
    // The exit handler is called directly, so the result does not depend on where the focus is.
    Form1->maskDaExit();
    // The unmasked text holds the digits without the slashes, so 31/12/2019 is compared as
    // 31122019. The copy is needed because remove changes the string in place and the case is
    // const.
    EXPECT_EQ(Form1->maskA->unmaskedText(), QString(c.toAfter).remove(u'/'));
  }
}

// The 2019 invoices shown historic or not, then the same list from its own
// button on the current rows again, with the flag cleared.
TEST_F(HistoricTab, InvoicesOfAYearThenTheOwnButtonShowsTheCurrentRowsAgain) {
  // The three rows tell the two selections apart: 1 is historic in 2019, 2 is current on the last
  // evening of 2019, 3 is current in 2020. The range goes by date whatever the Storico mark,
  // giving 1 and 2; the own button goes by the mark, giving 2 and 3.
  connection().execute(
      u"INSERT INTO fattura (Num, Data, FattNota, Carico, Storico) VALUES (1, #3/5/2019#, false, false, true)"_s);
  connection().execute(
      u"INSERT INTO fattura (Num, Data, FattNota, Carico, Storico) VALUES (2, #12/31/2019 18:00:00#, false, false, false)"_s);
  connection().execute(
      u"INSERT INTO fattura (Num, Data, FattNota, Carico, Storico) VALUES (3, #1/2/2020#, false, false, false)"_s);
  archive::Query* q = form_DB->Table3;
  const auto numbers = [q] {
    QStringList n;
    for (q->first(); !q->eof(); q->next()) n << q->fieldByName(u"Num"_s).asString();
    return n;
  };
  type(u"01/01/2019"_s, u"31/12/2019"_s);
  QStringList historic, current;
  // Starts as true, so the final check fails if the second list never opens.
  bool flagAfter = true;
  clickModalShown(tabStorico, u"btnStoricoFattureClienti"_s, [&] {
    historic = numbers();
    EXPECT_TRUE(forms::testkit::screenScreenshot(forms::testkit::screenshotPath(u"historic/frmGrigliaFatture"_s)));
  });
  clickModalShown(tabDocClienti, u"btnFattureClienti"_s, [&] {
    current = numbers();
    flagAfter = core::HistoricView;
  });
  EXPECT_EQ(historic, (QStringList{u"1"_s, u"2"_s}));
  EXPECT_EQ(current, (QStringList{u"2"_s, u"3"_s}));
  EXPECT_FALSE(flagAfter);
}

TEST_F(HistoricTab, Screenshot) {
  Form1->show();
  Form1->pgcBarra->setCurrentIndex(tabStorico);
  type(u"01/01/2019"_s, u"31/12/2019"_s);
  // Lets the window finish its pending layout and painting before the picture is taken.
  forms::testkit::settle();
  EXPECT_TRUE(driver->screenshot(forms::testkit::screenshotPath(u"historic/tabStorico"_s)));
}

}  // namespace
