/*
 * Works a sample list form as a user would, sending clicks, typing and menu choices through a
 * Driver, then compares what the grid shows with the dataset behind it and with the stored table.
 * Message boxes and modal forms hold up the click that opens them, so their answers and callbacks
 * are queued in prompts and modals before that click. The row numbers and texts rely on the
 * fixture's three accounts in their unsorted order: Unicredit, Banca Sella, Credem.
 */
#include "platform/forms/tests/FormsFixture.h"

#include <QHeaderView>

#include <QMenu>

using forms::testkit::Driver;

namespace sample {
namespace {

// Reads the text as displayed, not the raw field: data() without a role means the display role, so
// a balance comes back as "1.500,50". An invalid index gives an empty string rather than a
// failure.
QString cellText(forms::DbGrid* grid, int row, int column) {
  return grid->model()->index(row, column).data().toString();
}

TEST_F(FormsTest, ListShowsTheRowsAndMovesTheCursorWithTheGrid) {
  Driver list(frmGrigliaConti.get());
  forms::DbGrid* grid = frmGrigliaConti->DBGrid1;
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(cellText(grid, 0, 0), QStringLiteral("Unicredit"));
  EXPECT_EQ(cellText(grid, 0, 3), QStringLiteral("1.500,50"));
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Conto"));
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Comune"));

  ASSERT_TRUE(list.clickCell(QStringLiteral("DBGrid1"), 2, 1));
  // Grid rows count from 0 and recNo() from 1, so a click on row 2 puts the cursor on record 3.
  EXPECT_EQ(sampleData().TableConti.recNo(), 3);
  EXPECT_EQ(sampleData().TableConti.fieldByName(QStringLiteral("Descrizione")).asString(), QStringLiteral("Credem"));
  // The cursor moved by code moves the grid's current row.
  sampleData().TableConti.first();
  EXPECT_EQ(grid->currentIndex().row(), 0);

  // Rows with a colour from the callback are written on it in the colour
  // that reads: white on red.
  EXPECT_EQ(grid->model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(grid->model()->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
  // A row without a colour returns no value at all, which leaves the view to paint its normal
  // background.
  EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid());

  EXPECT_TRUE(list.screenshot(forms::testkit::screenshotPath(QStringLiteral("list-form"))));

  // Whatever the colour, the text reads on it.
  const struct {
    // Magenta and cyan both have two full channels, yet one needs white text and the other black,
    // so the choice cannot rest on a plain count or sum of channels.
    QColor row;
    QColor text;
  } colours[] = {{Qt::red, Qt::white},     {Qt::magenta, Qt::white}, {Qt::blue, Qt::white},
                 {Qt::yellow, Qt::black},  {Qt::cyan, Qt::black},    {Qt::white, Qt::black},
                 {QColor(0, 128, 0), Qt::white}};
  for (const auto& c : colours) {
    // Gives the same colour to every row, so row 0, which had none above, can be read for each
    // pair.
    grid->setRowColour([&c](const forms::GridRow&) { return c.row; });
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), c.text) << c.row.name().toStdString();
  }
}

// The steps share one dataset and depend on their order, because each click reverses the direction
// of the sort before it. Column 2 is first clicked after "Comune ASC", so it starts with DESC and
// turns to ASC on the second click.
TEST_F(FormsTest, TitleClicksSortAscendingThenDescendingThenAscendingOnTheNextColumn) {
  Driver list(frmGrigliaConti.get());
  forms::DbGrid* grid = frmGrigliaConti->DBGrid1;
  struct Step {
    int column;
    const char* sort;
    // Text of column 0 in the top row, whichever column was sorted: by Iban descending, the top
    // row is Credem's.
    const char* firstRow;
  };
  // The direction follows the last sort, whatever column it named.
  const Step steps[] = {{0, "Descrizione ASC", "Banca Sella"},
                        {0, "Descrizione DESC", "Unicredit"},
                        {1, "Comune ASC", "Credem"},
                        {2, "Iban DESC", "Credem"},
                        {2, "Iban ASC", "Unicredit"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.sort);
    ASSERT_TRUE(list.clickTitle(QStringLiteral("DBGrid1"), s.column));
    EXPECT_EQ(sampleData().TableConti.sort(), QString::fromLatin1(s.sort));
    EXPECT_EQ(cellText(grid, 0, 0), QString::fromLatin1(s.firstRow));
    // The sorted column's title shows the arrow of the direction.
    const bool descending = QString::fromLatin1(s.sort).endsWith(QStringLiteral("DESC"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), s.column);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
  EXPECT_TRUE(list.screenshot(forms::testkit::screenshotPath(QStringLiteral("list-sort-arrow"))));
  // A sort by a field no column shows, or none, leaves no arrow.
  sampleData().TableConti.setSort(QStringLiteral("Id DESC"));
  // Qt uses section -1 for no indicator. The dataset's sort was changed by code here, so the
  // header has to follow the dataset and not just title clicks.
  EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
  sampleData().TableConti.setSort(QStringLiteral("[Comune] DESC, Id"));
  // With several fields the arrow goes to the first one, and its square brackets do not stop it
  // from matching column 1.
  EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 1);
  sampleData().TableConti.setSort(QString());
  EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
  EXPECT_EQ(prompts.messages().size(), 0u);
}

TEST_F(FormsTest, DeleteProceedsOnlyOnYes) {
  Driver list(frmGrigliaConti.get());
  // Puts the cursor on Unicredit, the row that the deletion below must remove.
  ASSERT_TRUE(list.clickCell(QStringLiteral("DBGrid1"), 0, 0));

  // The answer must be queued before the click, since the box opens and is answered while the
  // click is still being handled.
  prompts.answerNo();
  ASSERT_TRUE(list.click(QStringLiteral("spdElimina")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  // A reference into the recorded messages: it is read before the second click, which adds another
  // message to the list.
  const forms::MessageRequest& asked = prompts.messages()[0];
  EXPECT_EQ(asked.text, QStringLiteral("Sei sicuro di voler eliminare il conto?"));
  EXPECT_EQ(asked.caption, QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(asked.buttons, forms::MessageButtons::YesNo);
  EXPECT_FALSE(asked.frameworkError);
  // Counts the rows in the archive itself, so a row that had merely vanished from the grid would
  // not pass for a deleted one.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Conti")).toInt(), 3);

  prompts.answerYes();
  ASSERT_TRUE(list.click(QStringLiteral("spdElimina")));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Conti")).toInt(), 2);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Conti where Descrizione = 'Unicredit'")).toInt(), 0);
  EXPECT_EQ(frmGrigliaConti->DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(FormsTest, FilterBoxesFilterAsTheUserTypes) {
  Driver list(frmGrigliaConti.get());
  ASSERT_TRUE(list.type(QStringLiteral("Edit2"), QStringLiteral("Cre")));
  EXPECT_EQ(sampleData().TableConti.filter(), QStringLiteral("Descrizione like 'Cre*'"));
  EXPECT_EQ(frmGrigliaConti->DBGrid1->model()->rowCount(), 1);
  ASSERT_TRUE(list.type(QStringLiteral("Edit4"), QStringLiteral("Ro")));
  // The second box adds its condition to the first instead of replacing it. Credem is the only
  // match for 'Cre*' and its town does not begin with "Ro", so no row is left.
  EXPECT_EQ(sampleData().TableConti.filter(), QStringLiteral("Descrizione like 'Cre*' and Comune like 'Ro*'"));
  EXPECT_EQ(frmGrigliaConti->DBGrid1->model()->rowCount(), 0);
  // A filter box is a data-entry control too: aqua while focused.
  EXPECT_EQ(frmGrigliaConti->Edit4->palette().color(QPalette::Base), forms::kFocusColour);
  EXPECT_EQ(frmGrigliaConti->Edit2->palette().color(QPalette::Base), forms::kNormalColour);
}

TEST_F(FormsTest, AvantiShowsTheRecordModallyAndTheListIsActivatedAgain) {
  Driver list(frmGrigliaConti.get());
  ASSERT_TRUE(list.clickCell(QStringLiteral("DBGrid1"), 1, 0));
  // Showing the list may already have activated it, so the test compares with this count rather
  // than with a fixed number.
  const int activationsBefore = frmGrigliaConti->activations;
  QString shownName;
  // Runs while the record form is open. It has to close the form itself, because the click on
  // spdAvanti returns only after the modal form ends.
  modals.then([&](forms::Form& form) {
    Driver record(&form);
    shownName = record.text(QStringLiteral("DBEdit1"));
    EXPECT_TRUE(form.isModal());
    EXPECT_TRUE(record.screenshot(forms::testkit::screenshotPath(QStringLiteral("record-form"))));
    EXPECT_TRUE(record.click(QStringLiteral("spdIndietro")));
  });
  ASSERT_TRUE(list.click(QStringLiteral("spdAvanti")));
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmContoDett")});
  EXPECT_EQ(modals.leftOpen(), 0);
  // Row 1 was clicked in the list, so the record form must have opened on the second account.
  EXPECT_EQ(shownName, QStringLiteral("Banca Sella"));
  EXPECT_EQ(frmGrigliaConti->activations, activationsBefore + 1);

  // A double click on the grid does the same.
  modals.then([](forms::Form& form) { Driver(&form).click(QStringLiteral("spdIndietro")); });
  ASSERT_TRUE(list.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0));
  // The count includes the form shown by the button above, so the double click accounts for one of
  // the two.
  EXPECT_EQ(modals.shown().size(), 2);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(FormsTest, AnnullaOfANewRowProceedsOnlyOnYes) {
  Driver list(frmGrigliaConti.get());
  modals.then([&](forms::Form& form) {
    Driver record(&form);
    EXPECT_TRUE(record.find(QStringLiteral("spdAnnulla"))->isVisible());
    // Each answer is queued just before its click: after No the form must still be open, so that
    // the same button can be pressed again for Yes.
    prompts.answerNo();
    EXPECT_TRUE(record.click(QStringLiteral("spdAnnulla")));
    EXPECT_TRUE(form.isVisible());
    prompts.answerYes();
    EXPECT_TRUE(record.click(QStringLiteral("spdAnnulla")));
    EXPECT_FALSE(form.isVisible());
  });
  ASSERT_TRUE(list.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.messages()[1].text, QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  // The three original accounts remain, so the cancelled row never reached the table.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Conti")).toInt(), 3);
  // The form is closed by now, so isVisible() would be false whatever the button's state.
  // isVisibleTo() tells whether the button itself is hidden within its form.
  EXPECT_FALSE(frmContoDett->spdAnnulla->isVisibleTo(frmContoDett.get()));
}

TEST_F(FormsTest, PopupMenuRemovesTheSelectedColumn) {
  Driver list(frmGrigliaConti.get());
  // The clicked cell also selects its column, and the menu entry acts on that selection.
  ASSERT_TRUE(list.clickCell(QStringLiteral("DBGrid1"), 0, 1));
  EXPECT_EQ(frmGrigliaConti->DBGrid1->selectedField(), QStringLiteral("Comune"));
  ASSERT_TRUE(list.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("EliminaColonna1")));
  QStringList fields;
  for (const forms::GridColumn& c : frmGrigliaConti->DBGrid1->columns()) fields << c.fieldName;
  // The extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(fields, (QStringList{QStringLiteral("Descrizione"), QStringLiteral("Iban"), QStringLiteral("Saldo")}));
  // Iban has moved from column 2 to column 1, which shows that the model's columns follow the
  // grid's list.
  EXPECT_EQ(cellText(frmGrigliaConti->DBGrid1, 0, 1), QStringLiteral("IT01"));
}

}  // namespace
}  // namespace sample
