// The provinces: the list's region box with the code and name boxes, the
// filter narrowing the province boxes until the list closes, the record's
// two checks in order, and the delete question.

#include "masterdata/Provinces.h"
#include "masterdata/Towns.h"
#include "masterdata/tests/PlacesFixture.h"

#include <QLineEdit>
#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Both tests work on form_DB->TableProvince, the one query that PlacesTest::SetUp opens and that
// the list, the record and the province box of the town form all read. A filter set through the
// list therefore shows in the others, and expected totals come from count() and stored(), which
// read the archive past that query and its filter.
class ProvincesTest : public PlacesTest {
 protected:
  archive::Query& provinces() { return *form_DB->TableProvince; }
  // Walks the shared query itself, so it gives the codes that pass the current filter, in the
  // query's order. It leaves the cursor on the first row: call it only where the current row no
  // longer matters.
  QStringList shownCodes() {
    QStringList codes;
    for (provinces().first(); !provinces().eof(); provinces().next())
      codes << provinces().fieldByName(QStringLiteral("PROVINCIA")).asString();
    provinces().first();
    return codes;
  }
};

TEST_F(ProvincesTest, TheRegionBoxNarrowsTheListAndEveryProvinceBoxUntilTheListCloses) {
  const int all = count(QStringLiteral("Province"));
  const int lombardy = stored(QStringLiteral("select count(*) from Province where Regione_ID = 3")).toInt();
  // With a handful of rows or none, the later counts would prove little, so the test stops here.
  ASSERT_GT(lombardy, 5);
  // This box belongs to a form the test never shows; its count changes only because it draws on
  // the same query.
  forms::DbLookupComboBox* townsProvinceBox = frmComuniDett->DBLookupComboBox1;
  ASSERT_EQ(townsProvinceBox->count(), all);

  // Queued here, run inside showModal() below; the captured locals are still alive then.
  modals.then([&](forms::Form& f) {
    auto& list = static_cast<TfrmGrigliaProvince&>(f);
    Driver l(&f);
    // A region alone: the single condition on its key.
    ASSERT_TRUE(l.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Lombardia")));
    EXPECT_EQ(provinces().filter(), QStringLiteral("Regione_ID = 3"));
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), lombardy);
    EXPECT_EQ(townsProvinceBox->count(), lombardy);
    EXPECT_TRUE(shownCodes().contains(QStringLiteral("MI")));
    EXPECT_FALSE(shownCodes().contains(QStringLiteral("BO")));

    // The code comes first, then the name, then the region.
    l.type(QStringLiteral("Edit2"), QStringLiteral("B"));
    // Typed after the name box, yet its condition leads the filter: the order is fixed, not that
    // of typing.
    l.type(QStringLiteral("Edit1"), QStringLiteral("B"));
    EXPECT_EQ(provinces().filter(),
              QStringLiteral("PROVINCIA like 'B*' and CAPOLUOGO like 'B*' and Regione_ID = 3"));
    // Both conditions must hold together: BO matches "B*" but was already left out by the region.
    EXPECT_EQ(shownCodes(), (QStringList{"BG", "BS"}));

    // Delete and Backspace keep the region; "*" alone adds nothing.
    l.key(QStringLiteral("DBLookupComboBox2"), Qt::Key_Delete);
    l.key(QStringLiteral("DBLookupComboBox2"), Qt::Key_Backspace);
    EXPECT_EQ(l.text(QStringLiteral("DBLookupComboBox2")), QStringLiteral("Lombardia"));
    list.Edit1->setText(QStringLiteral("*"));
    list.Edit2->clear();
    EXPECT_EQ(provinces().filter(), QStringLiteral("Regione_ID = 3"));
    // Another region replaces the first.
    ASSERT_TRUE(l.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Abruzzo")));
    EXPECT_EQ(provinces().filter(), QStringLiteral("Regione_ID = 13"));
    // A name with an apostrophe, as typed.
    list.Edit2->setText(QStringLiteral("L'Aq"));
    // The quote is doubled inside the literal, so L'Aq becomes 'L''Aq*' and still finds AQ.
    EXPECT_EQ(provinces().filter(), QStringLiteral("CAPOLUOGO like 'L''Aq*' and Regione_ID = 13"));
    EXPECT_EQ(shownCodes(), QStringList{"AQ"});
    EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("places/province-list"))));
    l.click(QStringLiteral("spdIndietro"));
  });
  frmGrigliaProvince->showModal();
  EXPECT_EQ(modals.leftOpen(), 0);
  // The script closed the list with a name and a region still set, so the empty filter and boxes
  // come from the closing.
  EXPECT_EQ(provinces().filter(), QString());
  EXPECT_EQ(townsProvinceBox->count(), all);
  EXPECT_EQ(frmGrigliaProvince->Edit1->text(), QString());
  EXPECT_EQ(frmGrigliaProvince->Edit2->text(), QString());
  EXPECT_EQ(frmGrigliaProvince->DBLookupComboBox2->text(), QString());

  // Opened again: the region box shows none and the filter stays empty.
  modals.then([&](forms::Form& f) {
    Driver l(&f);
    // Typing makes the list build its filter again; a region kept from the first showing would
    // come back here as Regione_ID = 13.
    l.type(QStringLiteral("Edit1"), QStringLiteral("*"));
    EXPECT_EQ(provinces().filter(), QString());
    EXPECT_EQ(provinces().recordCount(), all);
    l.click(QStringLiteral("spdIndietro"));
  });
  frmGrigliaProvince->showModal();
}

TEST_F(ProvincesTest, ANewProvinceIsCheckedCodeFirstThenNameAndDeletedAfterTheQuestion) {
  const int all = count(QStringLiteral("Province"));
  // The name box holds text before the insert, so the empty filter seen inside the record shows
  // that the insert does not work under "Bo*".
  frmGrigliaProvince->Edit2->setText(QStringLiteral("Bo"));
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmProvinceDettaglio&>(f);
    Driver d(&f);
    EXPECT_EQ(provinces().filter(), QString());
    // The row opens with a code already filled in and counts as modified before anything is typed,
    // so leaving it at once runs the checks.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("ZZ"));
    EXPECT_TRUE(record.modified);
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    // The new row has a code and no name.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la provincia"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));
    // Both empty: only the code is reported.
    record.DBEdit1->selectAll();
    d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione la Sigla"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    // Two refused exits, one message each: with both boxes empty, the check stopped at the code.
    EXPECT_EQ(prompts.messages().size(), 2u);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("XQ"));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Provincia di Prova"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver l(frmGrigliaProvince);
  // The click returns only after the record form has closed, so the stored row can be read
  // straight after it.
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(frmGrigliaProvince->Edit2->text(), QStringLiteral("Bo"));  // the box keeps its text
  EXPECT_EQ(count(QStringLiteral("Province")), all + 1);
  EXPECT_EQ(stored(QStringLiteral("select CAPOLUOGO from Province where PROVINCIA = 'XQ'")).toString(),
            QStringLiteral("Provincia di Prova"));
  // The cursor must stand on the new row, since the delete below picks no row of its own.
  EXPECT_EQ(provinces().fieldByName(QStringLiteral("PROVINCIA")).asString(), QStringLiteral("XQ"));

  // Each answer is set before the click, because the question is asked while the click is being
  // handled.
  prompts.answerNo();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la provincia ?"));
  EXPECT_EQ(count(QStringLiteral("Province")), all + 1);
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("Province")), all);
  // The total alone would also fit the loss of another province; this shows that XQ is the one
  // gone.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Province where PROVINCIA = 'XQ'")).toInt(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

}  // namespace
}  // namespace shelltest
