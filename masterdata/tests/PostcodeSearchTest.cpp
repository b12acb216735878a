// The postcode search as its callers use it: the choice and the cancel
// flag, the two filter boxes, a double click on an empty grid, a town of one
// street row, a town name with an apostrophe; the address picker; and the
// search's screenshot.

#include "core/ProgramState.h"
#include "masterdata/PostcodeSearch.h"
#include "masterdata/tests/PlacesFixture.h"

#include <QLineEdit>

using forms::testkit::Driver;

namespace shelltest {
namespace {

class PostcodeSearchTest : public PlacesTest {
 protected:
  void SetUp() override {
    PlacesTest::SetUp();
    const int bologna = townId(QStringLiteral("Bologna"));
    addStreet(bologna, QStringLiteral("Borgo Panigale"), QStringLiteral("Via Marco Emilio Lepido"),
              QStringLiteral("40132"));
    addStreet(bologna, QStringLiteral("Borgo Panigale"), QStringLiteral("Via della Pietra"), QStringLiteral("40132"));
    addStreet(bologna, QStringLiteral("Bertalia"), QStringLiteral("Via di Corticella"), QStringLiteral("40128"));
    addStreet(bologna, QString(), QStringLiteral("Via dell'Indipendenza"), QStringLiteral("40121"));
    addStreet(bologna, QString(), QStringLiteral("Via Saragozza"), QStringLiteral("40123"));
    addStreet(townId(QStringLiteral("Imola")), QString(), QStringLiteral("Via Emilia"), QStringLiteral("40026"));
    core::PostcodeSearchCancelled = false;
  }
  archive::Query& streets() { return *form_DB->TableIndirizziItalia; }
  QString street() { return streets().fieldByName(QStringLiteral("Indirizzo")).asString(); }
};

TEST_F(PostcodeSearchTest, TheSearchReturnsTheRowChosenAndIndietroItsCancelFlag) {
  // An earlier search left text in the boxes: the caller empties them.
  frmTrovaCap->Edit1->setText(QStringLiteral("Nulla"));
  modals.then([&](forms::Form& f) {
    auto& search = static_cast<TfrmTrovaCap&>(f);
    Driver d(&f);
    EXPECT_EQ(search.Edit1->text(), QString());
    EXPECT_EQ(streets().filter(), QString());
    ASSERT_EQ(search.DBGrid1->model()->rowCount(), 5);
    // In the caller's order: hamlet, then street.
    EXPECT_EQ(street(), QStringLiteral("Via dell'Indipendenza"));

    d.type(QStringLiteral("Edit1"), QStringLiteral("Borgo"));
    d.type(QStringLiteral("Edit2"), QStringLiteral("Via della"));
    EXPECT_EQ(streets().filter(), QStringLiteral("Frazione like 'Borgo*' and Indirizzo like 'Via della*'"));
    ASSERT_EQ(search.DBGrid1->model()->rowCount(), 1);
    // "*" alone adds nothing; an apostrophe is taken as typed.
    search.Edit1->setText(QStringLiteral("*"));
    search.Edit2->setText(QStringLiteral("Via dell'"));
    EXPECT_EQ(streets().filter(), QStringLiteral("Indirizzo like 'Via dell''*'"));
    ASSERT_EQ(search.DBGrid1->model()->rowCount(), 1);
    search.Edit2->setText(QStringLiteral("*Cort"));
    ASSERT_EQ(search.DBGrid1->model()->rowCount(), 1);
    search.Edit2->clear();
    search.Edit1->setText(QStringLiteral("Borgo"));
    EXPECT_EQ(search.DBGrid1->model()->rowCount(), 2);
    f.resize(1000, 640);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("places/postcode-search"))));
    d.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
    EXPECT_FALSE(f.isVisible());
  });
  core::PostcodeSearchCancelled = true;
  EXPECT_EQ(SearchPostcode(QStringLiteral("Bologna")), std::optional<QString>(QStringLiteral("40132")));
  EXPECT_FALSE(core::PostcodeSearchCancelled);
  EXPECT_EQ(street(), QStringLiteral("Via della Pietra"));

  // "Indietro" after typing: nothing chosen, the boxes keep their text.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("Edit2"), QStringLiteral("Via S"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(SearchPostcode(QStringLiteral("Bologna")), std::nullopt);
  EXPECT_TRUE(core::PostcodeSearchCancelled);
  EXPECT_EQ(frmTrovaCap->Edit2->text(), QStringLiteral("Via S"));
  EXPECT_EQ(modals.shown(), (QStringList{"frmTrovaCap", "frmTrovaCap"}));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(PostcodeSearchTest, ADoubleClickOnAnEmptyGridChoosesNothing) {
  modals.then([&](forms::Form& f) {
    auto& search = static_cast<TfrmTrovaCap&>(f);
    Driver d(&f);
    d.type(QStringLiteral("Edit2"), QStringLiteral("Via Nessuna"));
    ASSERT_EQ(search.DBGrid1->model()->rowCount(), 0);
    search.DBGrid1DblClick();
    d.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(core::PostcodeSearchCancelled);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(SearchPostcode(QStringLiteral("Bologna")), std::nullopt);
  EXPECT_TRUE(core::PostcodeSearchCancelled);

  // A town without street rows opens the search on an empty list, which
  // again gives nothing to choose.
  modals.then([&](forms::Form& f) {
    auto& search = static_cast<TfrmTrovaCap&>(f);
    EXPECT_EQ(search.DBGrid1->model()->rowCount(), 0);
    search.DBGrid1DblClick();
    EXPECT_TRUE(f.isVisible());
    Driver(&f).click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(SearchPostcode(QStringLiteral("Sant'Agata Bolognese")), std::nullopt);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(PostcodeSearchTest, ATownOfOneStreetRowGivesItsPostcodeWithoutTheSearch) {
  EXPECT_EQ(SearchPostcode(QStringLiteral("Imola")), std::optional<QString>(QStringLiteral("40026")));
  // The firm addresses are looked up the same way.
  exec(QStringLiteral("INSERT INTO Indirizzi (Comune_ID, RagioneSociale, Indirizzo, CAP) VALUES (%1, 'Rossi Srl', "
                      "'Via Emilia 5', '40027')")
           .arg(townId(QStringLiteral("Imola"))));
  EXPECT_EQ(SearchPostcode(QStringLiteral("Imola"), PostcodeRows::Indirizzi),
            std::optional<QString>(QStringLiteral("40027")));
  EXPECT_TRUE(modals.shown().isEmpty());
}

TEST_F(PostcodeSearchTest, TheAddressPickerClosesWithAvantiOrADoubleClick) {
  modals.then([](forms::Form& f) {
    EXPECT_EQ(f.caption(), QStringLiteral("Scegli l'indirizzo"));
    Driver(&f).click(QStringLiteral("spdAvanti"));
    EXPECT_FALSE(f.isVisible());
  });
  modals.then([](forms::Form& f) {
    static_cast<TfrmSceltaIndirizzo&>(f).DBGrid1DblClick();
    EXPECT_FALSE(f.isVisible());
  });
  frmSceltaIndirizzo->showModal();
  frmSceltaIndirizzo->showModal();
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shelltest
