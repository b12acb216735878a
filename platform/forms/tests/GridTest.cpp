#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/ReadingThread.h"
#include "platform/forms/tests/FormsFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <future>

using namespace Qt::StringLiterals;

namespace sample {
namespace {

QStringList fieldsOf(const forms::DbGrid& grid) {
  QStringList fields;
  for (const forms::GridColumn& c : grid.columns()) fields << c.fieldName;
  return fields;
}

// A window whose first Tab stop is a grid opens there when the grid has
// rows, on its first field when it has none (an empty grid shows no current
// cell); an empty grid given the focus is framed, so that the focus shows.
TEST_F(FormsTest, AWindowOpensOffAnEmptyGridAndAnEmptyGridWithTheFocusShowsIt) {
  for (const bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "rows" : "no row");
    forms::Form window;
    forms::Builder ui(&window);
    forms::DbGrid* grid = ui.grid(u"DBGrid1", rows ? &sampleData().SourceConti : nullptr,
                                  {{QStringLiteral("Descrizione"), 200}});
    ui.lineEdit(u"Edit1", u"Cerca");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), rows ? u"DBGrid1"_s : u"Edit1"_s);
    if (rows) continue;
    const QImage unfocused = grid->viewport()->grab().toImage();
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_NE(grid->viewport()->grab().toImage(), unfocused);
  }
}

TEST_F(FormsTest, GridColumnsChangeAtRunTime) {
  forms::DbGrid grid;
  grid.bind(&sampleData().SourceConti);
  grid.setColumns({{QStringLiteral("Descrizione"), 200, QStringLiteral("Conto")}, {QStringLiteral("Iban"), 120}});
  grid.addColumn(QStringLiteral("Comune"), 90, QStringLiteral("Città"));
  grid.addColumn(QStringLiteral("NonEsiste"), 50);
  EXPECT_EQ(fieldsOf(grid), (QStringList{"Descrizione", "Iban", "Comune", "NonEsiste"}));
  EXPECT_EQ(grid.column(2).title, QStringLiteral("Città"));
  EXPECT_EQ(grid.column(2).width, 90);
  EXPECT_EQ(grid.model()->index(0, 2).data().toString(), QStringLiteral("Roma"));
  EXPECT_FALSE(grid.model()->index(0, 3).data().isValid());  // an unknown field shows nothing

  grid.removeColumn(3);
  grid.setColumnWidth(0, 150);  // as the user resizes it
  EXPECT_EQ(grid.column(0).width, 150);

  grid.hideFieldColumn(QStringLiteral("Iban"));
  EXPECT_TRUE(grid.isColumnHidden(1));
  EXPECT_FALSE(grid.column(1).visible);
  grid.hideFieldColumn(QStringLiteral("Saldo"));  // no column shows it: nothing happens
  EXPECT_EQ(grid.columnCount(), 3);
  grid.showFieldColumn(QStringLiteral("Iban"));
  EXPECT_FALSE(grid.isColumnHidden(1));
  EXPECT_EQ(grid.column(1).width, 120);

  // A column dragged by the user keeps the model in the order on screen.
  grid.horizontalHeader()->moveSection(2, 0);
  EXPECT_EQ(fieldsOf(grid), (QStringList{"Comune", "Descrizione", "Iban"}));
  EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Roma"));
  EXPECT_EQ(grid.column(1).width, 150);

  grid.setSelectedColumn(2);
  EXPECT_EQ(grid.selectedField(), QStringLiteral("Iban"));
}

TEST_F(FormsTest, GridMultiSelectionGivesBookmarksOfTheRows) {
  forms::DbGrid grid;
  grid.setColumns({{QStringLiteral("Descrizione"), 200}});
  grid.bind(&sampleData().SourceConti);
  grid.setMultiSelect(true);
  grid.selectionModel()->select(grid.model()->index(2, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid.selectionModel()->select(grid.model()->index(0, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const auto marks = grid.selectedBookmarks();
  ASSERT_EQ(marks.size(), 2);
  archive::Query& q = sampleData().TableConti;
  QStringList names;
  for (auto mark : marks) {
    ASSERT_TRUE(q.gotoBookmark(mark));
    names << q.fieldByName(QStringLiteral("Descrizione")).asString();
  }
  EXPECT_EQ(names, (QStringList{"Unicredit", "Credem"}));
}

TEST_F(FormsTest, GridFollowsRowsAddedChangedAndFiltered) {
  forms::DbGrid grid;
  grid.setColumns({{QStringLiteral("Descrizione"), 200}});
  grid.bind(&sampleData().SourceConti);
  archive::Query& q = sampleData().TableConti;
  q.append();
  q.fieldByName(QStringLiteral("Descrizione")).setAsString(QStringLiteral("Nuovo"));
  q.post();
  EXPECT_EQ(grid.model()->rowCount(), 4);
  EXPECT_EQ(grid.model()->index(grid.currentIndex().row(), 0).data().toString(), QStringLiteral("Nuovo"));
  q.first();
  q.edit();
  q.fieldByName(QStringLiteral("Descrizione")).setAsString(QStringLiteral("Cambiato"));
  EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Cambiato"));
  q.cancel();
  q.setFiltered(true);
  q.setFilter(QStringLiteral("Descrizione like 'B*'"));
  EXPECT_EQ(grid.model()->rowCount(), 1);
  q.close();
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

// A grid over a paged query whose keys are read as needed, scrolled to its
// end: a step that ran short of keys still to come (the connection's reading
// thread held back until the grid has tried) reads on by itself as they
// come, and the grid ends with every row of the statement once, in its
// order.
TEST_F(FormsTest, AGridScrolledToItsEndGetsEveryRowOnceAsTheKeysCome) {
  archive::Connection& archive = sampleData().Connessione;
  archive.beginTransaction();
  for (int i = 0; i < 300; ++i)
    archive.execute(u"INSERT INTO Conti (Descrizione) VALUES ('Conto %1')"_s.arg((i * 37) % 300, 3, 10, QChar(u'0')));
  archive.commit();
  std::promise<void> release;
  std::shared_future<void> go = release.get_future().share();
  archive.impl()->keysReadingThread().run(&release, [go](archive::Connection&) { go.wait(); });
  bool released = false;
  const auto letGo = [&] {
    if (!std::exchange(released, true)) release.set_value();
  };
  const auto atTheEnd = qScopeGuard(letGo);

  archive::Query paged(&archive);
  paged.setSql(u"select Id, Descrizione from Conti order by Descrizione"_s);
  paged.setPaging(u"Id"_s, 8);
  paged.setKeysReadAsNeeded(true);
  forms::DataSource source(&paged);
  forms::DbGrid grid;
  grid.setColumns({{u"Descrizione"_s, 200}, {u"Id"_s, 60}});
  grid.bind(&source);
  grid.gridModel()->setStepReading(std::chrono::milliseconds(0));
  grid.resize(400, 300);
  paged.open();
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QScrollBar* bar = grid.verticalScrollBar();
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  EXPECT_EQ(paged.rowsRead(), 8);
  letGo();
  // Not scrolled again: the grid reads on when the keys come.
  EXPECT_TRUE(QTest::qWaitFor([&] { return paged.rowsRead() > 8; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    bar->setValue(bar->maximum());
    return !paged.canFetchMore();
  }, 30000));

  archive::Query whole(&archive);
  whole.setSql(u"select Id, Descrizione from Conti order by Descrizione, Id"_s);
  whole.open();
  QList<int> expected;
  for (int r = 0; r < whole.recordCount(); ++r) expected << whole.valueAt(r, 0).toInt();
  QList<int> shown;
  for (int r = 0; r < grid.model()->rowCount(); ++r) shown << grid.model()->index(r, 1).data().toInt();
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace sample
