/*
 * Tests the customer notices end to end: from filter values to SQL text, from that SQL to the
 * customers found, and through the wizard's windows to the rows and query left for printing. The
 * first two tests need no database, while the others share a fixture that opens an archive, names
 * the workstation and sets up a print program. Windows that open modally are driven by handlers
 * queued beforehand, because the click that opens them returns only after they close. Most checks
 * then read the tables directly, so they cover what was stored as well as what a control shows.
 */
#include "ContactsFixture.h"

#include "contacts/NoticeTemplates.h"
#include "contacts/NoticeWizard.h"
#include "contacts/Notices.h"
#include "core/ProgramState.h"
#include "core/SqlText.h"

#include <QFile>
#include <QLineEdit>
#include <QSet>

using contacts::NoticeFilters;
using contactstest::ContactsTest;
using forms::testkit::Driver;

namespace {

// Compared character by character with the generated statement, so even the odd space before the
// comma after Via counts. The distinct keeps a customer with several matching instalments down to
// one row.
const QString kBase = QStringLiteral(
    "SELECT distinct Clienti.NominativoVisualizzato, Clienti.Id, Clienti.Via ,Clienti.Telefono, Clienti.Fax, "
    "Clienti.Cellulare, Clienti.EMail, Clienti.Citta, Clienti.Comune_id, Clienti.Provincia, Clienti.Cap, "
    "Clienti.Numero, Clienti.Note, Clienti.Codice FROM Clienti");
// Expected only when a date or the paid flag is set. An inner join in the other cases would drop
// customers who have no instalments.
const QString kJoin = QStringLiteral(" INNER JOIN FatturaScadenze ON FatturaScadenze.Cliente_id = Clienti.Id");
// Added to a date filter as long as paid is not set. A payment date before 1900 counts as unpaid,
// just like null.
const QString kUnpaid =
    QStringLiteral(" and (FatturaScadenze.DataPagamento is null or FatturaScadenze.DataPagamento<#01/01/1900#)");

TEST(NoticeCustomersSql, TheStatementOfTheFilters) {
  struct Case {
    const char* name;
    NoticeFilters filters;
    QString sql;
  };
  NoticeFilters none;
  NoticeFilters from;
  // Filter dates are day first, while the SQL literal is month first without leading zeros:
  // 05/03/2025 must come out as #3/5/2025#. Day and month are both below 13, so swapping them
  // would still give a valid date, and only the exact text shows the mistake.
  from.fromDate = QStringLiteral("05/03/2025");
  NoticeFilters paid;
  paid.paid = true;
  NoticeFilters to;
  // The upper bound gets 23.59.59 appended, so instalments due at any hour of the last day are
  // still included.
  to.toDate = QStringLiteral("31/03/2025");
  NoticeFilters note;
  // Covers two conversions at once: the apostrophe is doubled and the star becomes a percent sign.
  // Another percent sign is then appended, which gives 'D''Am%%', a match on the start of the
  // note.
  note.note = QStringLiteral("D'Am*");
  NoticeFilters all;
  all.paymentId = 3;
  all.categoryId = 4;
  all.townId = 1776;
  all.province = QStringLiteral("L'A");
  all.publicAdministration = true;
  NoticeFilters unset;
  // An id of 0 means nothing was chosen, so the statement must equal the one with no filters and
  // not look for Pagamento_ID=0.
  unset.paymentId = 0;
  const QString where = QStringLiteral(" WHERE Clienti.Annullato=False");
  const Case cases[] = {
      {"no filters", none, kBase + where},
      {"a lookup at 0", unset, kBase + where},
      {"only a from-date", from,
       kBase + kJoin + where + kUnpaid + QStringLiteral(" and FatturaScadenze.DataScadenza >=#3/5/2025#")},
      {"paid without dates", paid,
       kBase + kJoin + where +
           QStringLiteral(
               " and (FatturaScadenze.DataPagamento is not null or FatturaScadenze.DataPagamento>#01/01/2000#)")},
      {"a to-date", to,
       kBase + kJoin + where + kUnpaid + QStringLiteral(" and FatturaScadenze.DataScadenza <=#3/31/2025 23.59.59#")},
      {"a note", note, kBase + where + QStringLiteral(" and Clienti.Note like 'D''Am%%'")},
      {"the lookups", all,
       kBase + where +
           QStringLiteral(" and Clienti.Pagamento_ID=3 and Clienti.Categoria_ID=4 and Clienti.Comune_id=1776 and "
                          "Clienti.Provincia ='L''A' and Clienti.PubblicaAmministrazione=true")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contacts::NoticeCustomersSql(c.filters), c.sql);
  }
}

// The name itself contains a bar, so the id has to be read after the last one: "   Rossi |
// Figli|12" gives 12. A line without a bar gives 0.
TEST(NoticePickLine, NameAndIdAndBack) {
  EXPECT_EQ(contacts::NoticePickLine(QStringLiteral("Rossi | Figli"), 12), QStringLiteral("   Rossi | Figli|12"));
  EXPECT_EQ(contacts::IdOfNoticePickLine(QStringLiteral("   Rossi | Figli|12")), 12);
  EXPECT_EQ(contacts::IdOfNoticePickLine(QStringLiteral("senza")), 0);
}

// Adds to the base fixture what the notice windows work on: a workstation name, open queries, this
// workstation's row in TempAvvisi and a print program that does nothing. The helpers write rows
// with plain SQL, so a query that is already open shows them only after a requery.
class NoticesTest : public ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    // The apostrophe is deliberate: any statement built from the workstation name without doubling
    // it would fail or match nothing.
    core::ComputerName = QStringLiteral("PC'UFFICIO");
    for (archive::Query* q : {form_DB->TableAvvisi, form_DB->TableModPaga, form_DB->TableProvince,
                              form_DB->TableTempAvvisiClienti})
      q->open();
    // Inserted before TableTempAvvisi is opened below, so that query finds a row for this
    // workstation to hold the notice text.
    exec(QStringLiteral("INSERT INTO TempAvvisi (NomeComputer) VALUES ('PC''UFFICIO')"));
    form_DB->TableTempAvvisi->setSql(QStringLiteral("select top 1 * from TempAvvisi where NomeComputer ='PC''UFFICIO'"));
    form_DB->TableTempAvvisi->open();
    // This script ends at once with success, so a print runs its whole course without producing
    // paper. setPermissions replaces the full set of rights, which is why read and write are
    // listed again beside execute; the shell must be able to read the script.
    const QString stampa = programs.write(QStringLiteral("Stampa"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(programs.path());
    form_DB->PrinterLaunch.pauseMs = 0;
  }
  // The workstation name and report number are globals that outlive the fixture, so they are reset
  // here to keep one test's values out of the next.
  void TearDown() override {
    core::ComputerName.clear();
    core::ReportNumber = 0;
    ContactsTest::TearDown();
  }
  // Inserts a customer with the same name in all three name columns and returns its id. The name
  // goes into the SQL as it stands, so it must not contain an apostrophe, while the note is quoted
  // and may. The identity is read straight after the insert, since another insert in between would
  // change it.
  int customer(const QString& name, bool cancelled = false, const QString& note = {}) {
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, Note) "
                        "VALUES ('%1', '%1', '%1', %2, '%3')")
             .arg(name, cancelled ? QStringLiteral("true") : QStringLiteral("false"), core::QuoteSql(note)));
    return static_cast<int>(archive_->connection().lastIdentity());
  }
  // Dates are month first here, as they go straight between the # signs: "3/10/2025" is 10 March.
  // An empty paidOn is written as null, meaning not paid yet.
  void instalment(int customerId, const QString& due, const QString& paidOn = {}) {
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Cliente_id, Importo, DataScadenza, DataPagamento) VALUES "
                        "(%1, 100, #%2#, %3)")
             .arg(customerId)
             .arg(due, paidOn.isEmpty() ? QStringLiteral("null") : u'#' + paidOn + u'#'));
  }
  // Runs the generated statement on the archive and returns the names found. They are sorted here
  // because the statement has no order by, so the row order is not something to test.
  QStringList chosen(const NoticeFilters& f) {
    archive::Query q(&archive_->connection());
    q.setSql(contacts::NoticeCustomersSql(f));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.fieldByName(QStringLiteral("NominativoVisualizzato")).asString();
    names.sort();
    return names;
  }
  // The computer name is placed in the SQL literal unchanged, so callers pass it with its
  // apostrophe already doubled.
  QList<int> storedRows(const QString& computer) {
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select Cliente_ID from TempAvvisiClienti where NomeComputer = '%1' order by Cliente_ID")
                 .arg(computer));
    q.open();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next()) ids << q.field(0).asInteger();
    return ids;
  }

  testsupport::TempDir programs;
};

// Each customer stands for one reason to be kept or dropped: Alfa has two unpaid instalments, Beta
// is cancelled, Gamma has paid, Epsilon is due late on the last day, and Zeta has no instalments.
TEST_F(NoticesTest, TheFiltersOnAnArchiveWithInstalments) {
  const int a = customer(QStringLiteral("Alfa"), false, QStringLiteral("D'Amico consegne"));
  instalment(a, QStringLiteral("3/10/2025"));
  instalment(a, QStringLiteral("3/20/2025"));
  const int b = customer(QStringLiteral("Beta annullato"), true);
  instalment(b, QStringLiteral("3/15/2025"));
  const int c = customer(QStringLiteral("Gamma"), false, QStringLiteral("Ritiro D'Amico"));
  instalment(c, QStringLiteral("3/15/2025"), QStringLiteral("3/16/2025"));
  const int e = customer(QStringLiteral("Epsilon"));
  instalment(e, QStringLiteral("3/31/2025 23:00:00"));
  customer(QStringLiteral("Zeta senza rate"));

  // Without filters only the cancelled Beta is missing. Zeta is found because no join to the
  // instalments is made.
  EXPECT_EQ(chosen({}), (QStringList{"Alfa", "Epsilon", "Gamma", "Zeta senza rate"}));
  NoticeFilters f;
  f.fromDate = QStringLiteral("01/03/2025");
  EXPECT_EQ(chosen(f), (QStringList{"Alfa", "Epsilon"}));  // Alfa once for its two instalments
  // Alfa's instalment of 10 March now falls outside, but the one of 20 March still qualifies her.
  f.fromDate = QStringLiteral("15/03/2025");
  EXPECT_EQ(chosen(f), (QStringList{"Alfa", "Epsilon"}));
  f = {};
  f.paid = true;
  EXPECT_EQ(chosen(f), QStringList{"Gamma"});
  f = {};
  // Alfa's last instalment, on 20 March, is one day too early. Epsilon's is due at 23:00 on the
  // 31st and is found only because the upper bound runs to the end of that day.
  f.fromDate = QStringLiteral("21/03/2025");
  f.toDate = QStringLiteral("31/03/2025");
  EXPECT_EQ(chosen(f), QStringList{"Epsilon"});
  f = {};
  // Gamma's note, "Ritiro D'Amico", contains the text but does not start with it, so only Alfa
  // matches.
  f.note = QStringLiteral("D'Am*");
  EXPECT_EQ(chosen(f), QStringList{"Alfa"});
}

TEST_F(NoticesTest, TheTextStepAsksForATextAndForLeaveToReplaceIt) {
  exec(QStringLiteral("INSERT INTO Avvisi (Descrizione, Testo) VALUES ('Sollecito', 'Vi ricordiamo la scadenza')"));
  // The template was inserted behind the open query's back, so the lookup can offer it only after
  // this.
  form_DB->TableAvvisi->requery();
  contacts::TfrmAvvisiClienti_Campi& step = *contacts::frmAvvisiClienti_Campi;
  Driver d(&step);
  d.click(QStringLiteral("btnContinua"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il testo"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Errore"));
  // Continuing without a text must stop at the message and open no further window.
  EXPECT_TRUE(modals.shown().isEmpty());

  // Into an empty text: no question.
  prompts.clear();
  d.choose(QStringLiteral("DBLookupComboBox1"), 0);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(step.DBMemo1->text(), QStringLiteral("Vi ricordiamo la scadenza"));
  // Over a text: asked, and No keeps it.
  d.focus(QStringLiteral("DBMemo1"));
  // Moves the cursor behind the imported text so that the typed words are appended to it.
  step.DBMemo1->moveCursor(QTextCursor::End);
  d.type(QStringLiteral("DBMemo1"), QStringLiteral(" entro marzo"));
  // The answer is queued before the choice, because the question comes up while the choice is
  // being made.
  prompts.answerNo();
  d.choose(QStringLiteral("DBLookupComboBox1"), 0);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler importare il tipo di avviso ?"));
  EXPECT_EQ(step.DBMemo1->text(), QStringLiteral("Vi ricordiamo la scadenza entro marzo"));
  prompts.answerYes();
  d.choose(QStringLiteral("DBLookupComboBox1"), 0);
  EXPECT_EQ(step.DBMemo1->text(), QStringLiteral("Vi ricordiamo la scadenza"));
  // "Indietro" keeps the text in this workstation's row.
  d.click(QStringLiteral("spdIndietro"));
  EXPECT_EQ(stored(QStringLiteral("select Testo from TempAvvisi where NomeComputer = 'PC''UFFICIO'")).toString(),
            QStringLiteral("Vi ricordiamo la scadenza"));
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(NoticesTest, TheWizardPrintsTheTickedCustomersOfThisWorkstationOnly) {
  const int a = customer(QStringLiteral("Alfa"));
  const int b = customer(QStringLiteral("Beta"));
  const int c = customer(QStringLiteral("Gamma"));
  // Another workstation's text and customer row must survive this print, and must not show up in
  // it. Its customer is Alfa, who is printed here too, so a query that ignored the workstation
  // would give her an extra line or the wrong text.
  exec(QStringLiteral("INSERT INTO TempAvvisi (NomeComputer, Testo) VALUES ('ALTRO', 'testo altrui')"));
  exec(QStringLiteral("INSERT INTO TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES ('ALTRO', %1)").arg(a));
  // A row left from an earlier print by this workstation. It must be gone afterwards, since
  // printing replaces this workstation's rows.
  exec(QStringLiteral("INSERT INTO TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES ('PC''UFFICIO', 999)"));

  QStringList lines;
  // Handlers run in the order they are queued. The click on btnContinua in this one opens step 3,
  // so the next handler runs inside that click; once it leaves its window, control returns here
  // and this window is left as well.
  modals.then([&](forms::Form& f) {  // step 2
    Driver d(&f);
    EXPECT_TRUE(d.text(QStringLiteral("Edit4")).isEmpty());
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/frmAvvisiClienti_Filtri"))));
    d.click(QStringLiteral("btnContinua"));
    d.click(QStringLiteral("spdIndietro"));
  });
  modals.then([&](forms::Form& f) {  // step 3
    Driver d(&f);
    auto& pick = static_cast<contacts::TfrmAvvisiClienti_Griglia&>(f);
    for (int i = 0; i < pick.CheckListBox1->count(); ++i) {
      lines << pick.CheckListBox1->item(i);
      EXPECT_TRUE(pick.CheckListBox1->checked(i));
      // Every line arrives ticked. Beta is found by the id in its line, not by position, and
      // unticked, so only Alfa and Gamma should be stored.
      if (contacts::IdOfNoticePickLine(pick.CheckListBox1->item(i)) == b) pick.CheckListBox1->setChecked(i, false);
    }
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/frmAvvisiClienti_Griglia"))));
    d.click(QStringLiteral("btnStampa"));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver d(contacts::frmAvvisiClienti_Campi.get());
  // The text contains an apostrophe, so it also checks that the notice reaches the table and the
  // printed rows unchanged.
  d.type(QStringLiteral("DBMemo1"), QStringLiteral("Gentile cliente, l'ufficio chiude."));
  d.click(QStringLiteral("btnContinua"));
  EXPECT_EQ(modals.shown(), (QStringList{"frmAvvisiClienti_Filtri", "frmAvvisiClienti_Griglia"}));
  EXPECT_TRUE(lines.contains(contacts::NoticePickLine(QStringLiteral("Beta"), b)));
  EXPECT_EQ(storedRows(QStringLiteral("PC''UFFICIO")), (QList<int>{a, c}));
  EXPECT_EQ(storedRows(QStringLiteral("ALTRO")), QList<int>{a});

  // The print reads this workstation's rows and text only.
  EXPECT_EQ(core::ReportNumber, 80);
  // The print hands its query over as text in TempStampa. The test runs that query itself to see
  // which rows and which notice text the report would get.
  const QString sql =
      stored(QStringLiteral("select Query from TempStampa where NomeComputer = 'PC''UFFICIO'")).toString();
  ASSERT_FALSE(sql.isEmpty());
  archive::Query report(&archive_->connection());
  report.setSql(sql);
  report.open();
  QStringList printed;
  for (report.first(); !report.eof(); report.next())
    printed << report.fieldByName(QStringLiteral("Cliente")).asString() + u':' +
                   report.fieldByName(QStringLiteral("Testo")).asString();
  EXPECT_EQ(printed, (QStringList{"Alfa:Gentile cliente, l'ufficio chiude.", "Gamma:Gentile cliente, l'ufficio chiude."}));
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Works on the list window directly, without the earlier steps. It prints with everything ticked,
// then with a row the database refuses, then with nothing ticked.
TEST_F(NoticesTest, NoTicksPrintNoRowsAndARefusedRowLeavesThePreviousOnes) {
  const int a = customer(QStringLiteral("Alfa"));
  const int b = customer(QStringLiteral("Beta"));
  const int c = customer(QStringLiteral("Gamma"));
  contacts::TfrmAvvisiClienti_Griglia& pick = *contacts::frmAvvisiClienti_Griglia;
  // All three lines carry the same name, since only the id after the last bar decides what is
  // stored.
  for (int id : {a, b, c}) pick.CheckListBox1->addItem(contacts::NoticePickLine(QStringLiteral("x"), id));
  Driver d(&pick);
  pick.CheckListBox1->checkAll(true);
  d.click(QStringLiteral("btnStampa"));
  EXPECT_EQ(storedRows(QStringLiteral("PC''UFFICIO")), (QList<int>{a, b, c}));

  // Refused on the third row: the three of the last print stay.
  exec(QStringLiteral("DELETE FROM TempAvvisiClienti"));
  // Stands for the previous print: after the refused one, this single row must be back, although
  // printing replaces this workstation's rows.
  exec(QStringLiteral("INSERT INTO TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES ('PC''UFFICIO', 1)"));
  exec(QStringLiteral("INSERT INTO TempAvvisiClienti (NomeComputer, Cliente_ID) VALUES ('ALTRO', %1)").arg(c));
  // The index covers the customer alone, so storing Gamma collides with the row of ALTRO, when
  // Alfa and Beta have already been written. The check below therefore shows that the replacement
  // is undone as a whole and not left half done.
  exec(QStringLiteral("CREATE UNIQUE INDEX ux_test_cliente ON TempAvvisiClienti (Cliente_ID)"));
  // Taken before the click, to prove that a refused print leaves no new entry in TempStampa
  // either.
  const int prints = count(QStringLiteral("TempStampa"));
  d.click(QStringLiteral("btnStampa"));
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_TRUE(prompts.messages().back().frameworkError);
  EXPECT_EQ(storedRows(QStringLiteral("PC''UFFICIO")), QList<int>{1});
  EXPECT_EQ(storedRows(QStringLiteral("ALTRO")), QList<int>{c});
  EXPECT_EQ(count(QStringLiteral("TempStampa")), prints);

  exec(QStringLiteral("DROP INDEX ux_test_cliente ON TempAvvisiClienti"));
  d.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("NessunaSelezione1"));
  EXPECT_EQ(pick.CheckListBox1->checkedCount(), 0);
  // Printing with no ticks still clears this workstation's earlier rows, so the customers of the
  // last print are not printed again.
  d.click(QStringLiteral("btnStampa"));
  EXPECT_TRUE(storedRows(QStringLiteral("PC''UFFICIO")).isEmpty());
  d.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SelezionaTutti1"));
  EXPECT_EQ(pick.CheckListBox1->checkedCount(), 3);
}

TEST_F(NoticesTest, TemplatesListAndForm) {
  // The text is 150 characters long so that the cut to 100 in the displayed value can be seen
  // below. The stored text is not what that check reads.
  exec(QStringLiteral("INSERT INTO Avvisi (Descrizione, Testo) VALUES ('Ferie', '%1')").arg(QString(150, u'x')));
  exec(QStringLiteral("INSERT INTO Avvisi (Descrizione, Testo) VALUES ('Aumento', 'breve')"));
  form_DB->TableAvvisi->requery();
  contacts::TfrmGrigliaAvvisi& list = *contacts::frmGrigliaAvvisi;
  Driver d(&list);
  // Field values come from the current row, so the query must stand on Ferie before its text is
  // measured.
  ASSERT_TRUE(form_DB->TableAvvisi->locate(QStringLiteral("Descrizione"), QStringLiteral("Ferie")));
  EXPECT_EQ(form_DB->TableAvvisi->fieldByName(QStringLiteral("Testo")).displayText().size(), 100);
  // The title of the text does not sort; that of the description does.
  d.clickTitle(QStringLiteral("DBGrid1"), 1);
  EXPECT_TRUE(form_DB->TableAvvisi->sort().isEmpty());
  d.clickTitle(QStringLiteral("DBGrid1"), 0);
  EXPECT_FALSE(form_DB->TableAvvisi->sort().isEmpty());
  // Typing the start of a description narrows the list, here to Ferie alone, and a star brings
  // both rows back.
  d.type(QStringLiteral("Edit1"), QStringLiteral("Fer"));
  EXPECT_EQ(form_DB->TableAvvisi->recordCount(), 1);
  list.Edit1->setText(QStringLiteral("*"));
  EXPECT_EQ(form_DB->TableAvvisi->recordCount(), 2);

  // "Aggiungi": the new row exists; "Indietro" with nothing typed refuses.
  const int before = count(QStringLiteral("Avvisi"));
  // Runs inside the click on spdInserisci below. Leaving is refused first for the missing
  // description and then, once that is typed, for the missing text. Cancelling is the way out, and
  // the row count afterwards must equal the one taken before.
  modals.then([&](forms::Form& f) {
    Driver r(&f);
    EXPECT_TRUE(r.text(QStringLiteral("DBEdit2")).isEmpty());
    r.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_TRUE(f.isVisible());
    r.type(QStringLiteral("DBEdit2"), QStringLiteral("Nuovo"));
    r.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il testo"));
    prompts.answerYes();
    r.click(QStringLiteral("spdAnnulla"));
  });
  d.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("Avvisi")), before);
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace

// The filter's province box by real keys: every province typed by what the
// box shows (its abbreviation, "ZZ" abroad that has no code among them) into
// the empty box shows it and filters by it, typed again keeps it, and typed
// by its code shows it; the customers abroad are then picked by "ZZ".
TEST_F(NoticesTest, EveryProvinceOfTheFilterIsChosenByWhatItShowsAndByItsCode) {
  customer(QStringLiteral("Milano Trasporti"));
  customer(QStringLiteral("Transports Lyon"));
  // The province is set by a separate update because the customer helper does not fill that
  // column.
  exec(QStringLiteral("UPDATE Clienti SET Provincia = 'MI' WHERE Cliente = 'Milano Trasporti'"));
  exec(QStringLiteral("UPDATE Clienti SET Provincia = 'ZZ' WHERE Cliente = 'Transports Lyon'"));
  const forms::testkit::OneSearchPerFocus oneSearch;
  contacts::TfrmAvvisiClienti_Filtri& step = *contacts::frmAvvisiClienti_Filtri;
  forms::DbLookupComboBox* box = step.DBLookupComboBox2;
  Driver d(&step);
  const QString name = box->objectName();
  // Focus goes to another field first, so the box is entered afresh on each call, and the Tab at
  // the end leaves it as a user would. A failed ASSERT in here ends only this lambda, and the test
  // carries on.
  const auto typeInto = [&](const QString& text) {
    d.focus(QStringLiteral("Edit4"));
    ASSERT_TRUE(d.focus(name));
    d.typeAsKeyboard(text);
    d.key(Qt::Key_Tab);
  };
  // Pins the size of the list before the loop, which would pass without checking anything if the
  // box were empty.
  ASSERT_EQ(box->count(), 108);
  for (int row = 0; row < box->count(); ++row) {
    const QString shown = box->itemText(row);
    const QString code = box->itemData(row, forms::kTypedAsRole).toString();
    SCOPED_TRACE(shown.toStdString());
    // Empties the box, so a match cannot come from the row chosen in the previous round. The
    // retyping below skips this on purpose, to start from a box that already shows the province.
    step.reset();
    typeInto(shown);
    EXPECT_EQ(d.text(name), shown);
    EXPECT_EQ(step.filters().province, shown);
    typeInto(shown);
    EXPECT_EQ(box->currentIndex(), row) << "retyped chose " << box->currentText().toStdString();
    // Rows without a code can be reached only by what they show, so there is nothing more to type
    // for them.
    if (code.isEmpty()) continue;
    step.reset();
    typeInto(code);
    EXPECT_EQ(box->currentIndex(), row) << code.toStdString() << " chose " << box->currentText().toStdString();
  }
  QStringList picked;
  modals.then([&](forms::Form& f) {
    auto& pick = static_cast<contacts::TfrmAvvisiClienti_Griglia&>(f);
    for (int i = 0; i < pick.CheckListBox1->count(); ++i) picked << pick.CheckListBox1->item(i);
    // The window must be left from here, or the click on btnContinua below would not return.
    Driver(&f).click(QStringLiteral("spdIndietro"));
  });
  step.reset();
  typeInto(QStringLiteral("ZZ"));
  d.click(QStringLiteral("btnContinua"));
  EXPECT_EQ(picked.size(), 1);
  // value(0) gives an empty string when the list is empty, so a failed count above leads to a
  // failed check here and not to a crash.
  EXPECT_TRUE(picked.value(0).contains(QStringLiteral("Transports Lyon"))) << picked.join(u',').toStdString();
  EXPECT_EQ(prompts.unexpected(), 0);
}
