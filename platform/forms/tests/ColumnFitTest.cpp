// Grid columns widen to their title always, and to the text of their rows
// while the grid has room beside them.

#include "platform/forms/Controls.h"
#include "platform/forms/testkit/TestKit.h"
#include "platform/forms/tests/FormsFixture.h"

#include <QHeaderView>

namespace sample {
namespace {

// The width the longest text of the column takes: its title and the texts
// of its rows as the grid shows them.
int textWidth(const QTableView& view, int column) {
  int widest = 0;
  if (!view.horizontalHeader()->isHidden())
    widest = view.horizontalHeader()->fontMetrics().horizontalAdvance(
        view.model()->headerData(column, Qt::Horizontal).toString());
  for (int row = 0; row < view.model()->rowCount(); ++row)
    widest = qMax(widest, view.fontMetrics().horizontalAdvance(view.model()->index(row, column).data().toString()));
  return widest;
}

int usedWidth(const QTableView& view) {
  int used = 0;
  for (int c = 0; c < view.model()->columnCount(); ++c)
    if (!view.isColumnHidden(c)) used += view.columnWidth(c);
  return used;
}

TEST_F(FormsTest, GridColumnsWidenToTheirTitleAndRowsAsFarAsTheGridHasRoom) {
  struct Case {
    const char* what;
    int gridWidth;
    int declared;  // every column's width as the window sets it
    bool roomForAll;
  };
  const Case cases[] = {
      {"wide grid, narrow columns", 900, 20, true},
      {"grid already full", 200, 60, false},
      {"room for part of the wants", 260, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forms::DbGrid grid;
    grid.bind(&sampleData().SourceConti);
    grid.setColumns({{QStringLiteral("Descrizione"), c.declared, QStringLiteral("Descrizione del conto")},
                     {QStringLiteral("Comune"), c.declared, QStringLiteral("Comune")},
                     {QStringLiteral("Iban"), c.declared, QStringLiteral("Codice Iban")}});
    grid.resize(c.gridWidth, 200);
    grid.show();
    forms::testkit::settle();
    const int viewport = grid.viewport()->width();
    int titled = 0;  // the columns at their declared width or their title's, whichever is wider
    for (int column = 0; column < grid.columnCount(); ++column) {
      EXPECT_GE(grid.columnWidth(column), c.declared) << column;  // never narrower than the window set it
      // The title shows whole, room or not.
      const int title = grid.horizontalHeader()->sectionSizeHint(column);
      EXPECT_GE(grid.columnWidth(column), title) << column;
      titled += qMax(c.declared, title);
      if (c.roomForAll) {
        EXPECT_GT(grid.columnWidth(column), textWidth(grid, column)) << column;
      }
    }
    if (titled >= viewport) {
      EXPECT_EQ(usedWidth(grid), titled);
    } else {
      EXPECT_LE(usedWidth(grid), viewport);
      EXPECT_GT(usedWidth(grid), c.declared * grid.columnCount());
    }
  }
}

// A text grid whose first row holds the titles: a date title set on a narrow
// column widens it when the grid is shown, and again when a longer text
// comes in; the key column kept out of sight stays so.
TEST_F(FormsTest, TextGridColumnsWidenToTheirCells) {
  forms::StringGrid grid;
  grid.setColCount(3);
  grid.horizontalHeader()->setMinimumSectionSize(1);
  grid.setRowCount(2);
  grid.setColumnWidth(0, 20);
  grid.setColumnWidth(1, 20);
  grid.setColumnWidth(2, 3);  // the row's key, out of sight
  grid.setCell(0, 0, QStringLiteral("Data Scadenza"));
  grid.setCell(1, 0, QStringLiteral("Targa"));
  grid.setCell(2, 0, QStringLiteral("id"));
  grid.setCell(2, 1, QStringLiteral("12345"));
  grid.resize(600, 150);
  grid.show();
  forms::testkit::settle();
  EXPECT_GT(grid.columnWidth(0), textWidth(grid, 0));
  EXPECT_GT(grid.columnWidth(1), textWidth(grid, 1));
  EXPECT_EQ(grid.columnWidth(2), 3);
  grid.setCell(1, 1, QStringLiteral("Revisione del mezzo pesante"));
  forms::testkit::settle();
  EXPECT_GT(grid.columnWidth(1), textWidth(grid, 1));
}

}  // namespace
}  // namespace sample
