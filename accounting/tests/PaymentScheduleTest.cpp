/*
 * Checks the list of due dates and payments, from the pure functions that build its filter text
 * and decide what is overdue up to the form itself. The fixture stores five instalments spread
 * over the four views, and a helper opens a view by its window name, runs a script on it and
 * closes it. Larger sets of 600 rows test paging: sorting and filtering must cover rows not read
 * yet, which is checked against a second query that holds the whole view. The remaining tests
 * cover deletes with their mirror rows and the way from the list to the record and back.
 */
#include "DueDateFixture.h"

#include "accounting/InstalmentRecord.h"
#include "accounting/PaymentSchedule.h"
#include "accounting/PaymentScheduleList.h"
#include "masterdata/Launcher.h"

#include <QLabel>

using accountingtest::DueDateTest;
using accounting::ScheduleFilter;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

// Each filled box gives one condition, joined by "and" in a fixed order. The result is optional:
// an empty text means no filter, while no value at all means the input was refused.
TEST(ScheduleFilterText, TheBoxesConditionsInTheirOrder) {
  struct Case {
    ScheduleFilter filter;
    QString text;
  };
  // A blank date mask, a half-typed date such as 01/03/20 and a lone * give no condition. The
  // upper date runs to 23.59.59 so that instalments due on that day count, and an apostrophe is
  // doubled: D'Am becomes 'D''Am*'.
  const Case cases[] = {
      {{}, QString()},
      {{.fromDue = u"  /  /    "_s, .toDue = u"  /  /    "_s}, QString()},
      {{.fromDue = u"01/03/2026"_s, .toDue = u"31/03/2026"_s},
       u"DataScadenza >= #01/03/2026# and DataScadenza <= #31/03/2026 23.59.59#"_s},
      {{.fromDue = u"01/03/20  "_s}, QString()},
      {{.customer = u"D'Am"_s, .supplier = u"*"_s}, u"Cliente like 'D''Am*'"_s},
      {{.paymentMode = u"Bon"_s, .details = u"CRO"_s, .iban = u"IT"_s, .documentNumber = u"15"_s, .series = u"A"_s},
       u"ModalitaPagamento like 'Bon*' and Dettagli like 'CRO*' and Iban like 'IT*' and NumeroFattura = 15 and "
       u"SerieFatturazione like 'A*'"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto text = accounting::ScheduleFilterText(c.filter);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
  // The document number goes into the filter without quotes, so anything but digits is refused
  // outright; "15 or 1=1" would otherwise become a condition of its own.
  for (const QString& number : {u"15 or 1=1"_s, u"1,5"_s, u"-3"_s, u"12a"_s})
    EXPECT_FALSE(accounting::ScheduleFilterText({.documentNumber = number}).has_value()) << number.toStdString();
}

// Today is passed in, so the limit can be tested on fixed dates: 19 May is overdue on 20 May, 20
// May itself is not. A paid instalment or one without a due date never is.
TEST(ScheduleRows, AnUnpaidInstalmentDueBeforeTodayIsOverdue) {
  const QDate today(2026, 5, 20);
  EXPECT_TRUE(accounting::IsOverdue(false, QDate(2026, 5, 19), today));
  EXPECT_FALSE(accounting::IsOverdue(false, today, today));
  EXPECT_FALSE(accounting::IsOverdue(true, QDate(2020, 1, 1), today));
  EXPECT_FALSE(accounting::IsOverdue(false, QVariant(), today));
}

class PaymentScheduleList : public DueDateTest {
 protected:
  // Instalments 1 and 2 are unpaid on the customer side, 3 is unpaid on the supplier side, 4 is a
  // paid supplier one and 5 a paid customer one. The due dates of 1 to 4 are relative to today, so
  // that 1 is overdue and 2 is not on whatever day the tests run.
  void SetUp() override {
    DueDateTest::SetUp();
    addDocument(10, false, 1);
    addDocument(20, true, 1);
    addInstalment(1, 10, u"F"_s, 100, QDate::currentDate().addDays(-1), u"Rata fattura 10"_s);
    addInstalment(2, 10, u"N"_s, 30, QDate::currentDate(), u"Nota di credito"_s);
    addInstalment(3, 20, u"C"_s, 200, QDate::currentDate().addDays(-3), u"Fattura gasolio"_s);
    addInstalment(4, 20, u"B"_s, 20, QDate::currentDate().addDays(5), u"Nota gasolio"_s);
    exec(u"update FatturaScadenze set DataPagamento = #01/05/2026#, Pagato = true where Id = 4"_s);
    addInstalment(5, 10, u"F"_s, 60, QDate(2020, 1, 1), u"Rata pagata"_s);
    exec(u"update FatturaScadenze set DataPagamento = #01/02/2020#, Pagato = true where Id = 5"_s);
  }
  TfrmScadenziario& list() { return *frmScadenziario; }
  archive::Query& rows() { return *form_DB->TableCercaFattureScadenze; }
  // Ids of the rows the list holds now, in its order and with its filter applied. In a paged view
  // that may be just the first rows until fetchAll is called.
  QList<int> ids() {
    QList<int> out;
    for (int r = 0; r < rows().recordCount(); ++r) out << rows().valueAt(r, rows().fieldIndex(u"Id"_s)).toInt();
    return out;
  }
  // The view opened as the main window's button opens it, with the script
  // run while the list is shown.
  void openView(accounting::ScheduleView view, const std::function<void(Driver&)>& script) {
    // The list is closed here after the script, so scripts must not close it themselves.
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      script(d);
      f.close();
    });
    shell::OpenWindow(accounting::ScheduleViewWindowName(view), shell::ShowMode::Modal);
    EXPECT_EQ(modals.leftOpen(), 0);
  }
};

TEST_F(PaymentScheduleList, EachViewItsRowsCaptionColumnAndRecordSide) {
  using V = accounting::ScheduleView;
  struct Case {
    V view;
    QList<int> ids;
    QString caption;
    bool customers;
  };
  const Case cases[] = {{V::CustomerDueDates, {1, 2}, u"Scadenziario Clienti"_s, true},
                        {V::SupplierDueDates, {3}, u"Scadenziario Fornitori"_s, false},
                        {V::CustomerPayments, {5}, u"Pagamenti Clienti"_s, true},
                        {V::SupplierPayments, {4}, u"Pagamenti Fornitori"_s, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    openView(c.view, [&](Driver& d) {
      EXPECT_EQ(list().windowTitle(), c.caption);
      EXPECT_EQ(ids(), c.ids);
      const forms::DbGrid& grid = *list().DBGrid1;
      EXPECT_EQ(grid.column(grid.columnOfField(u"Cliente"_s)).visible, c.customers);
      EXPECT_EQ(grid.column(grid.columnOfField(u"Fornitore"_s)).visible, !c.customers);
      EXPECT_EQ(frmScadenziarioDettaglio->Label2->text(), c.customers ? u"Cliente"_s : u"Fornitore"_s);
      // The record form is not open at this point, so isVisible would be false for any child;
      // isVisibleTo tells whether the lookup would show once the form does.
      EXPECT_EQ(frmScadenziarioDettaglio->LookClienti->isVisibleTo(frmScadenziarioDettaglio.get()), c.customers);
      // Leaves a filter set on purpose: closing the list must drop it, or the next view would open
      // narrowed.
      d.type(u"Edit5"_s, u"A"_s);
      d.click(u"BitBtn2"_s);
      EXPECT_FALSE(rows().filter().isEmpty());
    });
    EXPECT_TRUE(rows().filter().isEmpty());
    EXPECT_TRUE(rows().sqlText().startsWith(u"SELECT FatturaScadenze.Id, FatturaScadenze.Numero"_s));
  }
  // The query still holds the SQL of the last view opened, the suppliers' payments.
  EXPECT_TRUE(rows().sqlText().endsWith(
      u" where DataPagamento Is Not Null and (Tipo='C' or Tipo='B') order by FatturaScadenze.DataScadenza,FatturaScadenze.Numero"_s));
}

// The suppliers' payments of three pages: the list reads the first page
// alone; scrolled to its end it holds every row of the view in the view's
// order with the same total; a title's sort orders the whole view both ways
// as the rows read at once sort, and "cerca" finds the rows of pages not
// read yet.
TEST_F(PaymentScheduleList, APagedViewShowsEveryRowInTheViewsOrderSortedAndFilteredWhole) {
  constexpr int kPaid = 600;
  // The rows go in as one transaction, which has to be committed before the queries below read
  // them.
  archive::TransactionGuard work(archive_->connection());
  for (int i = 0; i < kPaid; ++i) {
    const int id = 100 + i;
    // The multipliers scatter amounts and dates so that insertion order matches neither: row 1
    // gets 47 and day 919, row 2 gets 84 and day 838. The last argument yields 1, 2, 1 over and
    // over, so a third of the rows belong to counterpart 2.
    addInstalment(id, 20, i % 2 ? u"C"_s : u"B"_s, 10 + (i * 37) % 500, QDate(2025, 1, 1).addDays((i * 7919) % 1000),
                  {}, 1 + i % 3 % 2);
  }
  exec(u"update FatturaScadenze set DataPagamento = #02/01/2026#, Pagato = true where Id >= 100"_s);
  work.commit();
  // The reference: the same SQL as the list's view, with its rows compared in full. It counts 601,
  // the 600 added here and instalment 4 from the fixture.
  archive::Query whole(&archive_->connection());
  whole.setSql(accounting::ScheduleViewSql(accounting::ScheduleView::SupplierPayments));
  whole.open();
  ASSERT_EQ(whole.recordCount(), kPaid + 1);
  const auto idsOf = [](archive::Query& q) {
    QList<int> out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.fieldIndex(u"Id"_s)).toInt();
    return out;
  };
  const auto totalOf = [](archive::Query& q) {
    double total = 0;
    for (int r = 0; r < q.recordCount(); ++r) total += q.valueAt(r, q.fieldIndex(u"Importo"_s)).toDouble();
    return total;
  };
  openView(accounting::ScheduleView::SupplierPayments, [&](Driver& d) {
    // Shows that opening the view read less than half the rows; without this the comparisons after
    // it would say nothing about paging.
    EXPECT_LT(rows().rowsRead(), kPaid / 2);
    EXPECT_EQ(ids(), idsOf(whole).mid(0, rows().recordCount()));
    rows().fetchAll();
    EXPECT_EQ(ids(), idsOf(whole));
    EXPECT_DOUBLE_EQ(totalOf(rows()), totalOf(whole));

    for (const char* field : {"Fornitore", "Importo", "DataScadenza"}) {
      for (const char* direction : {" ASC", " DESC"}) {
        SCOPED_TRACE(std::string(field) + direction);
        // Sort and rows are reset on each pass. The fetchAll of the pass before has read
        // everything, and a sort left on the same field would change what the next title click
        // does.
        rows().setSort(QString());
        rows().requery();
        list().DBGrid1TitleClick(list().DBGrid1->columnOfField(QString::fromLatin1(field)));
        // The first click sorts ascending, the second on the same title descending.
        if (QString::fromLatin1(direction) == u" DESC"_s)
          list().DBGrid1TitleClick(list().DBGrid1->columnOfField(QString::fromLatin1(field)));
        EXPECT_LT(rows().rowsRead(), kPaid / 2);
        whole.setSort(QString::fromLatin1(field) + QString::fromLatin1(direction));
        rows().fetchAll();
        EXPECT_EQ(ids(), idsOf(whole));
      }
    }
    rows().setSort(QString());
    whole.setSort(QString());

    // Back to a partly read view, so that the filter is tried while most rows are still unread. No
    // fetchAll follows it: the filter itself must bring in all 200 matches, which is kPaid / 3.
    rows().requery();
    ASSERT_LT(rows().rowsRead(), kPaid / 2);
    d.type(u"txtFornitore"_s, u"Pneus"_s);
    d.click(u"BitBtn2"_s);
    whole.setFilter(u"Fornitore like 'Pneus*'"_s);
    EXPECT_EQ(ids(), idsOf(whole));
    EXPECT_EQ(rows().recordCount(), kPaid / 3);
    whole.setFilter(QString());
  });
}

// Every title of both payments lists, clicked once and twice on three pages
// of instalments, orders the whole view as the rows read at once sort:
// amounts, dates and numbers with ties and empty ones, texts that differ in
// case alone, and the columns of the joined tables with rows that have no
// row there (none named, or one that is gone) or one with the column empty.
TEST_F(PaymentScheduleList, EveryTitleSortsTheWholeViewAsTheRowsReadAtOnceSort) {
  // Enough rows to need several pages in either view: each gets 300 of the 600, plus one paid
  // instalment from the fixture.
  constexpr int kPaid = 600;
  archive::TransactionGuard work(archive_->connection());
  addDocument(30, true, 2);
  addDocument(31, false, 2);
  // These updates leave a document without a series, one whose series is in lower case, and a
  // payment method without a description, so sorts on joined columns meet empty values in rows
  // that do exist.
  exec(u"update fattura set SerieFatturazione = Null, Data = #03/12/2026# where ID = 30"_s);
  exec(u"update fattura set SerieFatturazione = 'b', Num = 10 where ID = 31"_s);
  exec(u"update ModPagamento set Descrizione = Null where Id = 2"_s);
  const QString texts[] = {u"rata"_s, u"Rata"_s, u"RATA"_s, u"acconto"_s, u"Saldo"_s};
  // Even rows go to the supplier side, odd ones to the customer side. Seven amounts and forty due
  // dates over 600 rows force many ties. Row 6, for example, is kind C on document 30 with amount
  // 15, text "Rata" and counterpart 2.
  for (int i = 0; i < kPaid; ++i) {
    const bool supplier = i % 2 == 0;
    const QString kind = supplier ? (i % 4 ? u"C"_s : u"B"_s) : (i % 4 == 1 ? u"F"_s : u"N"_s);
    addInstalment(100 + i, supplier ? (i % 3 ? 20 : 30) : (i % 3 ? 10 : 31), kind, 10 + (i * 37) % 7,
                  QDate(2025, 1, 1).addDays((i * 7919) % 40), texts[i % 5], 1 + i / 2 % 2);
  }
  // The remainders of the Id mix empty, repeated and differing values within a column. Id 132 gets
  // no details and no amount, bank 9 and number 0.
  exec(u"update FatturaScadenze set Pagato = true, DataPagamento = DateAdd('d', Id Mod 9, #02/01/2026#), "
       u"Dettagli = Iif(Id Mod 4 = 0, Null, Iif(Id Mod 4 = 1, 'cro', 'CRO ' & (Id Mod 3))), "
       u"ModPagamento_Id = Iif(Id Mod 5 = 0, Null, 1 + Id Mod 2), Banca_ID = Iif(Id Mod 6 = 0, 9, Id Mod 3), "
       u"Importo = Iif(Id Mod 11 = 0, Null, Importo), Numero = Id Mod 2 where Id >= 100"_s);
  // Every 13th Id loses its document and counterparts, every 17th names ones the test has not
  // added. Ids 221, 442 and 663 match both and keep the second update's values. The rows stay in
  // their view because it selects by Tipo.
  exec(u"update FatturaScadenze set Fattura_ID = Null, Fornitore_id = Null, Cliente_id = Null where Id Mod 13 = 0"_s);
  exec(u"update FatturaScadenze set Fattura_ID = 99, Fornitore_id = 9, Cliente_id = 9 where Id Mod 17 = 0"_s);
  work.commit();
  const auto idsOf = [](archive::Query& q) {
    QList<int> out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.fieldIndex(u"Id"_s)).toInt();
    return out;
  };
  for (const accounting::ScheduleView view :
       {accounting::ScheduleView::SupplierPayments, accounting::ScheduleView::CustomerPayments}) {
    archive::Query whole(&archive_->connection());
    whole.setSql(accounting::ScheduleViewSql(view));
    whole.open();
    ASSERT_GT(whole.recordCount(), kPaid / 2);
    openView(view, [&](Driver&) {
      const forms::DbGrid& grid = *list().DBGrid1;
      for (int column = 0; column < grid.columnCount(); ++column) {
        // Hidden columns, such as the counterpart of the other side, have no title to click.
        if (!grid.column(column).visible) continue;
        const QString field = grid.column(column).fieldName;
        for (const bool twice : {false, true}) {
          SCOPED_TRACE(field.toStdString() + (twice ? " DESC" : " ASC"));
          rows().setSort(QString());
          rows().requery();
          list().DBGrid1TitleClick(column);
          if (twice) list().DBGrid1TitleClick(column);
          EXPECT_LT(rows().rowsRead(), kPaid / 2);
          // Ties in the view's own order, then by the key.
          whole.setSort(field + (twice ? u" DESC"_s : u" ASC"_s) + u", DataScadenza ASC, Numero ASC, Id ASC"_s);
          // The first page alone must already be the start of the fully sorted view; sorting just
          // the rows read so far would fail here.
          EXPECT_EQ(ids(), idsOf(whole).mid(0, rows().recordCount()));
          rows().fetchAll();
          EXPECT_EQ(ids(), idsOf(whole));
        }
      }
      rows().setSort(QString());
    });
  }
}

TEST_F(PaymentScheduleList, OverdueRowsAreRedAndTheFilterBoxesNarrowTheRows) {
  // A name with an apostrophe on instalment 2, so that the customer box is tried with a quote
  // against real rows.
  exec(u"update Clienti set NominativoVisualizzato = 'Dell''Orto' where Id = 2"_s);
  exec(u"update FatturaScadenze set Cliente_id = 2 where Id = 2"_s);
  openView(accounting::ScheduleView::CustomerDueDates, [&](Driver& d) {
    const forms::GridModel& model = *list().DBGrid1->gridModel();
    const auto background = [&](int row) { return model.data(model.index(row, 0), Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(background(0), QColor(Qt::red));    // due yesterday
    EXPECT_EQ(background(1), QColor(Qt::white));  // due today
    d.type(u"txtCliente"_s, u"Dell'O"_s);
    d.click(u"BitBtn2"_s);
    EXPECT_EQ(ids(), QList<int>{2});
    d.click(u"BitBtn3"_s);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    EXPECT_EQ(list().txtCliente->text(), QString());
    // The refused number shows a message and leaves the list unfiltered.
    d.type(u"Edit4"_s, u"10 or 1=1"_s);
    d.click(u"BitBtn2"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione il numero del documento deve essere un numero"_s);
    EXPECT_TRUE(rows().filter().isEmpty());
    // Emptied by hand, or the bad number would also stop the date filter tried next.
    list().Edit4->clear();
    d.focus(u"maskDaScadenza"_s);
    // Home puts the cursor at the start of the mask; just the eight digits are typed, as the mask
    // holds the slashes. Return applies the filter, and instalment 1, due yesterday, drops out.
    d.key(u"maskDaScadenza"_s, Qt::Key_Home);
    d.type(u"maskDaScadenza"_s, QDate::currentDate().toString(u"ddMMyyyy"_s));
    d.key(u"maskDaScadenza"_s, Qt::Key_Return);
    EXPECT_EQ(ids(), QList<int>{2});
    // Escape empties the date and moves on to Edit1; the click after it then brings both rows
    // back.
    d.key(u"maskDaScadenza"_s, Qt::Key_Escape);
    EXPECT_EQ(d.focused(), u"Edit1"_s);
    d.click(u"BitBtn2"_s);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
  });
}

TEST_F(PaymentScheduleList, DeleteRemovesTheInstalmentWithItsMirrorRowOnlyWithTheOption) {
  exec(u"insert into finanzia (Id, FatturaScadenze_Id, Tipo, Entrata) values (70, 1, 'F', 100)"_s);
  exec(u"insert into finanzia (Id, FatturaScadenze_Id, Tipo, Uscita) values (71, 2, 'N', 30)"_s);
  // The order matters: the first round deletes instalment 1 with the option on, and the second
  // starts with one row left and deletes instalment 2 with it off. In both rounds "No" comes first
  // and must delete nothing.
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option);
    setMirrorOption(option);
    openView(accounting::ScheduleView::CustomerDueDates, [&](Driver& d) {
      prompts.answerNo();
      d.click(u"spdElimina"_s);
      EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler eliminare il Record?"_s);
      EXPECT_EQ(ids().size(), option ? 2 : 1);
      prompts.answerYes();
      d.click(u"spdElimina"_s);
    });
  }
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id in (1, 2)"_s), 0);
  EXPECT_EQ(count(u"finanzia"_s, u"Id = 70"_s), 0);  // deleted with the option on
  EXPECT_EQ(count(u"finanzia"_s, u"Id = 71"_s), 1);  // kept with it off
  EXPECT_EQ(count(u"fattura"_s, u"ID = 10"_s), 1);
}

// An instalment of an invoice already exported is in the file sent: its
// delete asks that too, and "No" keeps it.
TEST_F(PaymentScheduleList, TheDeleteOfAnExportedInvoicesInstalmentAsksAboutTheFileSent) {
  exec(u"update fattura set EsportatoXml = true where ID = 10"_s);
  openView(accounting::ScheduleView::CustomerDueDates, [&](Driver& d) {
    // Answers are used in the order queued: yes to the usual question, no to the one about the
    // exported invoice.
    prompts.answerYes();  // "Sei sicuro di voler eliminare il Record?"
    prompts.answerNo();
    d.click(u"spdElimina"_s);
    EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione: la fattura è già stata esportata"_s))
        << prompts.lastText().toStdString();
    EXPECT_EQ(ids().size(), 2);
  });
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id in (1, 2)"_s), 2);
}

TEST_F(PaymentScheduleList, ARefusedDeleteKeepsTheInstalmentAndItsMirrorRow) {
  setMirrorOption(true);
  exec(u"insert into finanzia (Id, FatturaScadenze_Id, Tipo, Entrata) values (70, 1, 'F', 100)"_s);
  // Only the instalment's delete is refused, not the mirror's. Row 70 must survive all the same,
  // so the two deletes stand or fall together.
  archive_->refuseDeletes(u"FatturaScadenze"_s, u"rifiutato"_s);
  openView(accounting::ScheduleView::CustomerDueDates, [&](Driver& d) {
    prompts.answerYes();
    d.click(u"spdElimina"_s);
    EXPECT_EQ(ids().size(), 2);
  });
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 1"_s), 1);
  EXPECT_EQ(count(u"finanzia"_s, u"Id = 70"_s), 1);
}

TEST_F(PaymentScheduleList, AvantiOpensTheRecordAndItsSaveKeepsTheListOnTheRow) {
  openView(accounting::ScheduleView::CustomerDueDates, [&](Driver& d) {
    // Row 1 counts from zero, so this is instalment 2; the record must open on the clicked row,
    // not on the first.
    d.clickCell(u"DBGrid1"_s, 1, 2);
    modals.then([&](forms::Form& f) {
      Driver r(&f);
      EXPECT_EQ(form_DB->TableFatturaScadenze->fieldByName(u"Id"_s).asInteger(), 2);
      retype(r, u"DBEdit4"_s, u"35"_s);
      r.click(u"spdIndietro"_s);
    });
    // The click returns once the record has closed, so the checks below see the list after the
    // save: still on instalment 2, with the amount read again as 35.
    d.click(u"spdAvanti"_s);
    EXPECT_EQ(rows().fieldByName(u"Id"_s).asInteger(), 2);
    EXPECT_EQ(rows().fieldByName(u"Importo"_s).asFloat(), 35.0);
    modals.then([&](forms::Form& f) {
      Driver r(&f);
      r.click(u"Button1"_s);
      r.click(u"spdIndietro"_s);
    });
    d.click(u"spdAvanti"_s);
    // Paid: the unpaid view reads it no more.
    EXPECT_EQ(ids(), QList<int>{1});
    EXPECT_TRUE(list().isVisible());
  });
}

TEST_F(PaymentScheduleList, Screenshot) {
  openView(accounting::ScheduleView::CustomerDueDates, [&](Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"duedates/schedule-list"_s)));
  });
}

}  // namespace
