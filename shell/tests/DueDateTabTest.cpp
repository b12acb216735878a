// The due-date tab's four buttons on the payment schedule, and the
// start-up reminder's double clicks, on an archive.
#include "MainWindowTestSupport.h"

#include "accounting/InstalmentRecord.h"
#include "accounting/PaymentScheduleList.h"
#include "platform/forms/testkit/GridCheck.h"
#include "shell/DueDateReminder.h"
#include "testsupport/archive/TempArchive.h"

#include <QLabel>

using mainwindowtest::MainWindowFixture;
using shell::tabScadenziario;
using namespace Qt::StringLiterals;

namespace {

// Adds to the main window fixture an archive with one instalment for each pairing of customer or
// supplier with open or paid, so that each of the four views has exactly one row to find.
class DueDateTab : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    form_DB->Connessione->open(archive_.connectionString());
    // Ids 1 to 4 are customer open, customer paid, supplier open and supplier paid. Types F and N
    // go with customers, C and B with suppliers, and the views tell a paid row by its
    // DataPagamento. Dates between # signs put the month first, so #01/10/2026# is 10 January.
    for (const char* sql : {
             "insert into Clienti (Id, NominativoVisualizzato, Annullato) values (1, 'Rossi', false)",
             "insert into Fornitor (Id, Fornitore, Annullato) values (1, 'Gasolio Nord', false)",
             "insert into FatturaScadenze (Id, Numero, DataScadenza, Importo, Tipo, Cliente_id, Operazione) values "
             "(1, 1, #01/10/2026#, 10, 'F', 1, 'Cliente da incassare')",
             "insert into FatturaScadenze (Id, Numero, DataScadenza, Importo, Tipo, Cliente_id, Operazione, "
             "DataPagamento, Pagato) values (2, 1, #01/10/2026#, 20, 'N', 1, 'Cliente pagata', #01/12/2026#, true)",
             "insert into FatturaScadenze (Id, Numero, DataScadenza, Importo, Tipo, Fornitore_id, Operazione) values "
             "(3, 1, #01/10/2026#, 30, 'C', 1, 'Fornitore da pagare')",
             "insert into FatturaScadenze (Id, Numero, DataScadenza, Importo, Tipo, Fornitore_id, Operazione, "
             "DataPagamento, Pagato) values (4, 1, #01/10/2026#, 40, 'B', 1, 'Fornitore pagata', #01/12/2026#, true)"})
      connection().execute(QString::fromLatin1(sql));
  }
  // Queries close before their connection, and the connection before the base class tears down.
  // archive_ is a member, so it is destroyed later still, once the connection has let go of it.
  void TearDown() override {
    for (const Tform_DB::SharedQuery& q : form_DB->sharedQueries()) q.query->close();
    form_DB->Connessione->close();
    MainWindowFixture::TearDown();
  }
  archive::Connection& connection() { return *form_DB->Connessione; }
  testsupport::TempArchive archive_;
};

TEST_F(DueDateTab, EachButtonOpensTheScheduleOnItsViewAndEmptiesTheFilterAfterwards) {
  // The where text is compared with the end of the SQL, hence its leading space. row is the one Id
  // the view should list, and customers tells which side's column, label and box should show.
  struct Case {
    const char* button;
    const char* where;
    const char* caption;
    int row;
    bool customers;
  };
  const Case cases[] = {
      {"btnScadenziarioScadenzeClienti",
       " where FatturaScadenze.DataPagamento is Null and (FatturaScadenze.Tipo<>'C' and FatturaScadenze.Tipo<>'B')",
       "Scadenziario Clienti", 1, true},
      {"btnScadenziarioScadenzeFornitori", " where DataPagamento is null and (Tipo='C' or Tipo='B')",
       "Scadenziario Fornitori", 3, false},
      {"btnScadenziarioPagamentiClienti", " where DataPagamento Is Not Null and (Tipo<>'C' and Tipo<>'B')",
       "Pagamenti Clienti", 2, true},
      {"btnScadenziarioPagamentiFornitori", " where DataPagamento Is Not Null and (Tipo='C' or Tipo='B')",
       "Pagamenti Fornitori", 4, false},
  };
  archive::Query& list = *form_DB->TableCercaFattureScadenze;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QString caption, label, sql;
    QList<int> rows;
    bool customerColumn = false, supplierColumn = false, customerBox = false, supplierBox = false;
    // Leaves an old search text behind, which must be gone by the time the window is shown.
    frmScadenziario->txtCliente->setText(u"vecchio"_s);
    // The lambda runs while the modal window is open, because the values belong to that moment;
    // they are kept in locals and mostly compared after it has closed.
    const Shown shown = clickModalShown(tabScadenziario, QString::fromLatin1(c.button), [&] {
      caption = frmScadenziario->windowTitle();
      sql = list.sqlText();
      for (int r = 0; r < list.recordCount(); ++r) rows << list.valueAt(r, list.fieldIndex(u"Id"_s)).toInt();
      const forms::DbGrid& grid = *frmScadenziario->DBGrid1;
      customerColumn = grid.column(grid.columnOfField(u"Cliente"_s)).visible;
      supplierColumn = grid.column(grid.columnOfField(u"Fornitore"_s)).visible;
      TfrmScadenziarioDettaglio& record = *frmScadenziarioDettaglio;
      label = record.Label2->text();
      // isVisible would be false for both boxes while the record form is hidden; isVisibleTo asks
      // whether each would show once its form does.
      customerBox = record.LookClienti->isVisibleTo(&record);
      supplierBox = record.LookFornitori->isVisibleTo(&record);
      EXPECT_TRUE(frmScadenziario->txtCliente->text().isEmpty());  // the list starts reset
      // True for all four rows, so the list stays as it is; it is set to prove that the filter is
      // emptied afterwards.
      list.setFilter(u"Importo > 0"_s);
    });
    EXPECT_EQ(shown.window, u"frmScadenziario"_s);
    EXPECT_FALSE(shown.placeholder);
    EXPECT_EQ(caption, QString::fromLatin1(c.caption));
    EXPECT_TRUE(sql.endsWith(QString::fromLatin1(c.where) +
                             u" order by FatturaScadenze.DataScadenza,FatturaScadenze.Numero"_s))
        << sql.toStdString();
    EXPECT_EQ(rows, QList<int>{c.row});
    EXPECT_EQ(customerColumn, c.customers);
    EXPECT_EQ(supplierColumn, !c.customers);
    EXPECT_EQ(label, c.customers ? u"Cliente"_s : u"Fornitore"_s);
    EXPECT_EQ(customerBox, c.customers);
    EXPECT_EQ(supplierBox, !c.customers);
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_FALSE(core::HistoricView);
  }
}

TEST_F(DueDateTab, TheStampeButtonOpensTheSchedulePrintMenu) {
  ASSERT_TRUE(click(shell::tabStampe, u"btnStampeScadenziario"_s));
  EXPECT_EQ(modelessShown().window, u"frmStampaScadenziario"_s);
  EXPECT_FALSE(modelessShown().placeholder);
}

TEST_F(DueDateTab, ScreenshotOfTheTab) {
  // The tab must be current before the picture is taken. The test checks just that screenshot
  // reports success and compares the picture with nothing.
  Form1->pgcBarra->setCurrentIndex(tabScadenziario);
  forms::testkit::settle();
  EXPECT_TRUE(driver->screenshot(forms::testkit::screenshotPath(u"duedates/main-window-scadenziario"_s)));
}

// The reminder filled for the day the rows fall due.
class Reminder : public DueDateTab {
 protected:
  shell::TfrmPromemoriaScadenze& reminder() { return *shell::frmPromemoriaScadenze; }
  // The form shown by a double click on that row of the grid.
  QString doubleClick(forms::StringGrid* grid, int row, const std::function<void()>& inside = {}) {
    // Has to be in place before the signal is sent, because a modal window opened by the handler
    // holds up the emit until the script closes it.
    forms::testkit::ModalScript script;
    QString shown;
    script.then([&](forms::Form& form) {
      // A placeholder gives the name of its target, so the caller gets the intended window's name
      // in that case too. The result stays empty if no window opens.
      auto* pending = qobject_cast<shell::TfrmNonDisponibile*>(&form);
      shown = pending != nullptr ? pending->TargetName() : form.objectName();
      if (inside) inside();
      form.close();
    });
    emit grid->cellDoubleClicked(row, 0);
    return shown;
  }
};

TEST_F(Reminder, DueTodayIsListedTomorrowNotAndEachRowOpensItsRecord) {
  // Due on 11 January, one day after the date the reminder is filled for, so it must stay off the
  // list.
  connection().execute(u"insert into FatturaScadenze (Id, Numero, DataScadenza, Importo, Tipo, Fornitore_id, "
                       u"Operazione) values (5, 1, #01/11/2026#, 50, 'B', 1, 'Domani')"_s);
  connection().execute(u"insert into Calendario (Id, Data, DataAvviso, Conclusa, Note) values "
                       u"(7, #01/10/2026#, #01/10/2026#, false, 'Telefonare')"_s);
  form_DB->TableCalendario->open();
  ASSERT_TRUE(shell::FillDueDateReminder(connection(), QDate(2026, 1, 10), reminder()));
  forms::StringGrid* grid = reminder().StringGrid1;
  QStringList listed;
  // Row 0 holds the titles, so reading starts at 1 and entry i of listed is grid row i + 1.
  for (int r = 1; r < grid->rowCount(); ++r) listed << grid->cell(1, r);
  EXPECT_TRUE(listed.contains(u"Cliente da incassare"_s));
  EXPECT_TRUE(listed.contains(u"Fornitore da pagare"_s));
  EXPECT_FALSE(listed.contains(u"Domani"_s));
  EXPECT_FALSE(listed.contains(u"Cliente pagata"_s));
  EXPECT_EQ(grid->columnWidth(7), 3);

  EXPECT_TRUE(doubleClick(grid, 0).isEmpty());  // the titles
  // A text that is not found gives index -1 and thus row 0, whose double click opens nothing, so
  // the window name check below would fail.
  const int customerRow = static_cast<int>(listed.indexOf(u"Cliente da incassare"_s)) + 1;
  const int supplierRow = static_cast<int>(listed.indexOf(u"Fornitore da pagare"_s)) + 1;
  for (const auto& [row, customers] : {std::pair{customerRow, true}, std::pair{supplierRow, false}}) {
    bool customerBox = false;
    int id = 0;
    EXPECT_EQ(doubleClick(grid, row, [&] {
                customerBox = frmScadenziarioDettaglio->LookClienti->isVisibleTo(frmScadenziarioDettaglio.get());
                id = form_DB->TableFatturaScadenze->fieldByName(u"Id"_s).asInteger();
              }),
              u"frmScadenziarioDettaglio"_s);
    EXPECT_EQ(customerBox, customers);
    // Both rows open the same window, so the Id tells whether it stands on the clicked row: 1 for
    // the customer's instalment, 3 for the supplier's.
    EXPECT_EQ(id, customers ? 1 : 3);
  }
  // The fleet's deadlines open their own records on the row.
  connection().execute(u"insert into Vetture (ID, Targa) values (4, 'AB123CD')"_s);
  // With a notice date of 10 January and a due date of the 20th, the row must be listed from its
  // DataAvviso on, before it falls due.
  connection().execute(u"insert into VettureScadenze (Id, Vettura_ID, DataAvviso, DataScadenza, Descrizione, Validato) "
                       u"values (9, 4, #01/10/2026#, #01/20/2026#, 'Revisione', false)"_s);
  connection().execute(u"insert into Personale (ID, Personale) values (6, 'Rossi Mario')"_s);
  connection().execute(u"insert into PersonaleScadenze (Id, Personale_ID, DataAvviso, DataScadenza, Descrizione, "
                       u"Validato) values (8, 6, #01/10/2026#, #01/31/2026#, 'Patente', false)"_s);
  // The rows just inserted need a second fill to reach the grids, and each must then stand in row
  // 1, right below the titles.
  ASSERT_TRUE(shell::FillDueDateReminder(connection(), QDate(2026, 1, 10), reminder()));
  int deadline = 0;
  EXPECT_EQ(doubleClick(reminder().StringGrid2, 1,
                        [&] { deadline = form_DB->TableVettureScadenze->fieldByName(u"Id"_s).asInteger(); }),
            u"frmVettureScadenze"_s);
  EXPECT_EQ(deadline, 9);
  EXPECT_EQ(doubleClick(reminder().StringGrid4, 1,
                        [&] { deadline = form_DB->TablePersonaleScadenze->fieldByName(u"Id"_s).asInteger(); }),
            u"frmPersonaleScadenze"_s);
  EXPECT_EQ(deadline, 8);
  int entry = 0;
  EXPECT_EQ(doubleClick(reminder().StringGrid5, 1,
                        [&] { entry = form_DB->TableCalendario->fieldByName(u"Id"_s).asInteger(); }),
            u"frmCalendario"_s);
  EXPECT_EQ(entry, 7);
  reminder().showModeless();
  EXPECT_TRUE(reminder().isMaximized());
  EXPECT_TRUE(forms::testkit::Driver(&reminder()).screenshot(forms::testkit::screenshotPath(u"duedates/reminder"_s)));
  // The date titles and every other column show whole on a 1366×768 screen.
  reminder().showNormal();
  reminder().resize(1366, 740);
  forms::testkit::settle();
  const QStringList cramped = forms::testkit::crampedColumns(reminder());
  EXPECT_TRUE(cramped.isEmpty()) << cramped.join(u"; ").toStdString();
  // The form is global and was shown modeless, so it would otherwise outlast the test on screen.
  reminder().hide();
}

}  // namespace
