/*
 * Checks how a grid's column layout is stored and restored per workstation and grid key. Each row
 * of "griglie" holds two sets, the user's and the default one, as lists of fields, widths and
 * titles. The first load stores the designed columns as both sets, a save replaces the user's set,
 * and a reset goes back to the design. The tests change a real grid, act through the functions or
 * the popup menu, then compare the grid with the row, which a separate query reads from the
 * archive.
 */
#include "core/GridLayouts.h"

#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/HoldingReader.h"
#include "testsupport/archive/TempArchive.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace core;

namespace {

const QString kKey = QStringLiteral("frmGrigliaBanche_Griglia");
// Passed explicitly to the calls, so that the rows do not depend on the name of the machine
// running the tests.
const QString kPc = QStringLiteral("UFFICIO1");

// The columns the grid has by design.
QList<forms::GridColumn> designColumns() {
  // The title "Città" differs from its field "Comune", so a mix-up between the two lists cannot
  // pass unnoticed.
  return {{QStringLiteral("Banca"), 120, QStringLiteral("Banca"), true},
          {QStringLiteral("Comune"), 80, QStringLiteral("Città"), true},
          {QStringLiteral("Iban"), 200, QStringLiteral("Iban"), true}};
}

// A layout in the form the table stores: three lists whose entries each end with "|". The
// defaulted comparison covers the three together, so one check catches a wrong order, width or
// title.
struct Layout {
  QString fields, widths, titles;
  bool operator==(const Layout&) const = default;
};

// Lets GoogleTest print a readable layout when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Layout& l) {
  return out << l.fields.toStdString() << " / " << l.widths.toStdString() << " / " << l.titles.toStdString();
}

// The separator follows the last entry too, giving "120|80|200|", to match the stored text
// exactly. Visibility is not part of the result.
Layout layoutOf(const QList<forms::GridColumn>& columns) {
  Layout l;
  for (const auto& c : columns) {
    l.fields += c.fieldName + u'|';
    l.widths += QString::number(c.width) + u'|';
    l.titles += c.title + u'|';
  }
  return l;
}

const Layout kDesign = {QStringLiteral("Banca|Comune|Iban|"), QStringLiteral("120|80|200|"),
                        QStringLiteral("Banca|Città|Iban|")};

// Gives each test a new archive, two open queries and a bound grid with the designed columns. The
// order of the members matters: the queries need the archive's connection, and the window comes
// after the data source, so the grid it owns is destroyed before the data it is bound to.
class GridLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Banca A", "Banca B"})
      archive_.connection().execute(QStringLiteral("insert into Bank (Banca) values ('%1')").arg(QLatin1String(name)));
    banks.setSql(QStringLiteral("select * from Bank order by Banca"));
    banks.open();
    // Opens the whole table, without a workstation or key: finding the right row is the work of
    // the functions under test.
    layouts.setSql(QStringLiteral("SELECT * from griglie"));
    layouts.open();
    window.setObjectName(QStringLiteral("frmGrigliaBanche"));
    auto* box = new QVBoxLayout(&window);
    grid = new forms::DbGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    box->addWidget(grid);
    grid->bind(&source);
    grid->setColumns(designColumns());
  }

  // The stored row of a workstation and key; count is 0 when none.
  struct Row {
    int count = 0;
    Layout user, defaults;
    int total = 0;
  };
  // Runs a new query at each call, so it shows what reached the archive and not an edit still
  // pending in "layouts". Apostrophes in the workstation name are doubled, D'ANGELO becoming
  // 'D''ANGELO', but the key is inserted as it is and must hold none. With more than one row the
  // values come from the first, hence the separate checks of the count.
  Row stored(const QString& pc, const QString& key) {
    archive::Query q(&archive_.connection());
    q.setSql(QStringLiteral("select * from griglie where NomeComputer = '%1' and NomeGriglia = '%2'")
                 .arg(QString(pc).replace(u'\'', QStringLiteral("''")), key));
    q.open();
    Row r;
    r.count = q.recordCount();
    if (r.count == 0) return r;
    const auto t = [&](const char* f) { return q.fieldByName(QString::fromLatin1(f)).asString(); };
    r.user = {t("CampiUtente"), t("WidthUtente"), t("CaptionUtente")};
    r.defaults = {t("CampiPredefiniti"), t("WidthPredefiniti"), t("CaptionPredefiniti")};
    r.total = q.fieldByName(QStringLiteral("TotaleCampiPredefiniti")).asInteger();
    return r;
  }
  // The user moves, resizes and retitles the columns.
  void customise() {
    // Changes order, widths and one title at once, so that each of the three lists differs from
    // the design. Nothing is stored until a save.
    grid->setColumns({{QStringLiteral("Iban"), 250, QStringLiteral("Codice IBAN"), true},
                      {QStringLiteral("Banca"), 90, QStringLiteral("Banca"), true},
                      {QStringLiteral("Comune"), 60, QStringLiteral("Città"), true}});
  }
  // Writes the given SET clause straight into the row, to produce contents the save would not. The
  // row must exist already, since an update without a match changes nothing, so a load has to come
  // first.
  void storeRaw(const QString& assignments) {
    archive_.connection().execute(QStringLiteral("update griglie set %1 where NomeComputer = '%2' and NomeGriglia = '%3'")
                                      .arg(assignments, kPc, kKey));
    // The update bypassed this open query; without the requery the next load could work on the old
    // values.
    layouts.requery();
  }

  testsupport::TempArchive archive_;
  forms::testkit::ScriptedPrompter prompts;
  archive::Query banks{&archive_.connection()};
  archive::Query layouts{&archive_.connection()};
  forms::DataSource source{&banks};
  QWidget window;
  forms::DbGrid* grid = nullptr;
};

TEST_F(GridLayouts, FirstLoadOnAWorkstationStoresTheDesignAsBothSets) {
  // The first flag asks for the default set instead of the user's, the second for the marking of
  // the storage column.
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  const Row row = stored(kPc, kKey);
  ASSERT_EQ(row.count, 1);
  EXPECT_EQ(row.user, kDesign);
  EXPECT_EQ(row.defaults, kDesign);
  EXPECT_EQ(row.total, 3);
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
}

// The first open of a window while another workstation holds the archive
// past the busy wait: the grid opens on its design, nothing pending in the
// layouts, and the next open stores the design.
TEST_F(GridLayouts, AFirstLoadTheArchiveRefusesOpensTheGridOnItsDesign) {
  {
    // The inner block ends the other reader's hold before the second load, which must find the
    // archive free to store the design.
    testsupport::HoldingReader other(archive_.path());
    ASSERT_TRUE(other.holding());
    EXPECT_NO_THROW(LoadGridLayout(kKey, *grid, layouts, false, false, kPc));
  }
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
  // Browse means that the refused insert was not left pending, where a later operation on the
  // shared query could have posted it.
  EXPECT_EQ(layouts.state(), archive::DataSetState::Browse);
  EXPECT_EQ(stored(kPc, kKey).count, 0);
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  EXPECT_EQ(stored(kPc, kKey).count, 1);
  EXPECT_EQ(stored(kPc, kKey).user, kDesign);
}

TEST_F(GridLayouts, SavedLayoutIsAppliedOnlyForItsWorkstationAndKey) {
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  customise();
  SaveGridLayout(kKey, *grid, layouts, false, kPc);
  const Layout user = layoutOf(grid->columns());
  EXPECT_EQ(stored(kPc, kKey).user, user);
  EXPECT_EQ(stored(kPc, kKey).defaults, kDesign);
  // The query is shared by the grids, so a filter left on one workstation and key would hide the
  // rows of the others.
  EXPECT_TRUE(layouts.filter().isEmpty());

  // The next start: the grid comes with its design columns again.
  grid->setColumns(designColumns());
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  EXPECT_EQ(layoutOf(grid->columns()), user);

  grid->setColumns(designColumns());
  // Another workstation, and below another key, gets a row of its own with the design, and the
  // first row must stay as saved.
  LoadGridLayout(kKey, *grid, layouts, false, false, QStringLiteral("UFFICIO2"));
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
  grid->setColumns(designColumns());
  LoadGridLayout(QStringLiteral("frmClienti_Griglia"), *grid, layouts, false, false, kPc);
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
  EXPECT_EQ(stored(QStringLiteral("UFFICIO2"), kKey).count, 1);
  EXPECT_EQ(stored(kPc, kKey).user, user);

  // The default set on demand.
  LoadGridLayout(kKey, *grid, layouts, true, false, kPc);
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
}

TEST_F(GridLayouts, ComputerNameAndKeyAreQuotedInTheFilter) {
  // The apostrophe would end the quoted name early in a filter that did not double it, and both
  // the load and the save look up the row by this name.
  const QString pc = QStringLiteral("D'ANGELO");
  ASSERT_NO_THROW(LoadGridLayout(kKey, *grid, layouts, false, false, pc));
  customise();
  ASSERT_NO_THROW(SaveGridLayout(kKey, *grid, layouts, false, pc));
  EXPECT_EQ(stored(pc, kKey).count, 1);
  EXPECT_EQ(stored(pc, kKey).user, layoutOf(grid->columns()));
}

TEST_F(GridLayouts, MenuRemovesAColumnSavesAndResets) {
  AttachGridLayoutMenu(*grid, kKey, layouts, kPc);
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  forms::testkit::Driver ui(&window);

  // Moved and resized, then reset: the default widths, order and titles,
  // stored as the user's set again.
  customise();
  ASSERT_TRUE(ui.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SalvaGriglia1")));
  EXPECT_EQ(stored(kPc, kKey).user, layoutOf(grid->columns()));
  ASSERT_TRUE(ui.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("ResetGriglia1")));
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
  EXPECT_EQ(stored(kPc, kKey).user, kDesign);

  // "Elimina Colonna" stores nothing until "Salva Griglia".
  grid->setSelectedColumn(1);
  ASSERT_TRUE(ui.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("EliminaColonna1")));
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->columnOfField(QStringLiteral("Comune")), -1);
  EXPECT_EQ(stored(kPc, kKey).user, kDesign);
  ASSERT_TRUE(ui.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SalvaGriglia1")));
  const Layout two = {QStringLiteral("Banca|Iban|"), QStringLiteral("120|200|"), QStringLiteral("Banca|Iban|")};
  EXPECT_EQ(stored(kPc, kKey).user, two);
  // Still 3 after saving two columns: the total belongs to the default set, which a save leaves
  // alone.
  EXPECT_EQ(stored(kPc, kKey).total, 3);

  // The reset brings back the designed columns, whatever was saved since.
  ASSERT_TRUE(ui.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("ResetGriglia1")));
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
  EXPECT_EQ(stored(kPc, kKey).defaults, kDesign);
  EXPECT_EQ(stored(kPc, kKey).total, 3);
  EXPECT_TRUE(prompts.messages().empty());
}

// A grid made after the start-up (a window opened for the first time) gets
// the saved layout when its menu is attached; the first time it stores the
// designed columns as the default set, so a later "Salva Griglia" of the
// user's columns never becomes what "Reset Griglia" restores.
TEST_F(GridLayouts, AttachingTheMenuAppliesTheSavedLayoutAndKeepsTheDesignForTheReset) {
  AttachGridLayoutMenu(*grid, kKey, layouts, kPc);
  // No load was called before this: attaching the menu has already stored the design.
  EXPECT_EQ(stored(kPc, kKey).defaults, kDesign);
  customise();
  forms::testkit::Driver ui(&window);
  ASSERT_TRUE(ui.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SalvaGriglia1")));
  const Layout custom = layoutOf(grid->columns());
  EXPECT_EQ(stored(kPc, kKey).defaults, kDesign);

  // The same window made again (the next start of the program).
  QWidget again;
  auto* box = new QVBoxLayout(&again);
  auto* fresh = new forms::DbGrid(&again);
  box->addWidget(fresh);
  fresh->bind(&source);
  fresh->setColumns(designColumns());
  AttachGridLayoutMenu(*fresh, kKey, layouts, kPc);
  EXPECT_EQ(layoutOf(fresh->columns()), custom);

  // A default set an older program stored from the user's first save: the
  // reset still gives the design, and stores it as the default set.
  storeRaw(QStringLiteral("CampiPredefiniti = CampiUtente, WidthPredefiniti = WidthUtente, "
                          "CaptionPredefiniti = CaptionUtente"));
  forms::testkit::Driver ui2(&again);
  ASSERT_TRUE(ui2.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("ResetGriglia1")));
  EXPECT_EQ(layoutOf(fresh->columns()), kDesign);
  EXPECT_EQ(stored(kPc, kKey).defaults, kDesign);
  EXPECT_EQ(stored(kPc, kKey).user, kDesign);
}

// One way a stored row can be unfit for the grid. The name becomes part of the test's name, so it
// must be made of letters, digits or underscores; the assignments go into a SET clause.
struct Unusable {
  const char* name;
  const char* assignments;
};

class GridLayoutsUnusable : public GridLayouts, public ::testing::WithParamInterface<Unusable> {};

TEST_P(GridLayoutsUnusable, GridKeepsItsColumnsAndStoresThemAsBothSets) {
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  // The valid part changes order and titles, so a load that applied the fields and titles before
  // rejecting the widths would leave traces in the grid.
  storeRaw(QStringLiteral("CampiUtente = 'Iban|Banca|Comune|', CaptionUtente = 'I|B|C|', ") +
           QString::fromLatin1(GetParam().assignments));
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  EXPECT_EQ(layoutOf(grid->columns()), kDesign);
  const Row row = stored(kPc, kKey);
  EXPECT_EQ(row.user, kDesign);
  EXPECT_EQ(row.defaults, kDesign);
  EXPECT_EQ(row.total, 3);
}

// In the first case the widths are good, but the stored total of 2 disagrees with the grid's three
// columns. The others spoil the widths: null, a word among numbers, or two widths for three
// fields. In each case the load falls back to the grid's own columns and repairs the row.
INSTANTIATE_TEST_SUITE_P(
    GridLayoutsCases, GridLayoutsUnusable,
    ::testing::Values(Unusable{"GridGainedAColumn", "WidthUtente = '1|2|3|', TotaleCampiPredefiniti = 2"},
                      Unusable{"NullWidths", "WidthUtente = null"},
                      Unusable{"WidthNotANumber", "WidthUtente = '10|largo|30|'"},
                      Unusable{"FewerWidthsThanFields", "WidthUtente = '10|20|'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridLayouts, GridWithoutColumnsStoresNothing) {
  grid->clearColumns();
  SaveGridLayout(kKey, *grid, layouts, true, kPc);
  EXPECT_EQ(stored(kPc, kKey).count, 0);
  // The row must not be begun and then abandoned: the query is back to browsing, with no insert
  // open.
  EXPECT_EQ(layouts.state(), archive::DataSetState::Browse);
}

TEST_F(GridLayouts, HiddenColumnsAreShownAgainByField) {
  HideGridColumn(QStringLiteral("Comune"), *grid);
  EXPECT_TRUE(grid->isColumnHidden(1));
  EXPECT_FALSE(grid->columns()[1].visible);
  // An unknown field is ignored, and the neighbouring columns stay visible.
  HideGridColumn(QStringLiteral("Inesistente"), *grid);
  EXPECT_FALSE(grid->isColumnHidden(0));
  EXPECT_FALSE(grid->isColumnHidden(2));
  ShowGridColumn(QStringLiteral("Comune"), *grid);
  EXPECT_FALSE(grid->isColumnHidden(1));
  // Qt gives a hidden column the width 0, so this shows that the designed 80 comes back with it.
  EXPECT_EQ(grid->columnWidth(1), 80);
}

TEST_F(GridLayouts, MarkedLoadPaintsTheStorageColumn) {
  grid->setColumns({{QStringLiteral("Banca"), 120, QStringLiteral("Banca"), true},
                    {QStringLiteral("Giacenza"), 50, QStringLiteral("Giacenza"), true}});
  // Stores a row for these two columns first, so that the marked load below finds a default set
  // that fits the grid.
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  LoadGridLayout(kKey, *grid, layouts, true, true, kPc);
  // The mark is a delegate set on the "Giacenza" column alone; a null delegate means that the
  // column has no painting of its own.
  EXPECT_EQ(grid->itemDelegateForColumn(0), nullptr);
  EXPECT_NE(grid->itemDelegateForColumn(1), nullptr);
  // Unmarked again by a load without the flag.
  LoadGridLayout(kKey, *grid, layouts, false, false, kPc);
  EXPECT_EQ(grid->itemDelegateForColumn(1), nullptr);
}

}  // namespace
