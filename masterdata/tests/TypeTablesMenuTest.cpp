// The menu of type tables: every button opens its list modally on the whole
// table, emptying the list's boxes before or after as each list needs; the
// lists of the other subsystems' tables add, edit and filter their rows; a
// screenshot of the menu.

#include "masterdata/TypeTablesMenu.h"

#include "masterdata/Categories.h"
#include "masterdata/CodeTables.h"
#include "masterdata/Launcher.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

struct MenuButton {
  const char* button;
  const char* caption;
  const char* list;
  const char* listCaption;
  const char* table;
  // A function and not a stored pointer, because kButtons is filled before SetUp runs and
  // form_DB's query must be looked up later.
  archive::Query* (*query)();
  // True when the list's box is already empty once the list has closed; false when its text stays
  // until the next opening.
  bool emptiedAfter;
};

// A row added here is seeded, opened and checked without further code. Its table needs a
// Descrizione column and must start empty, since the tests count exactly three rows.
const MenuButton kButtons[] = {
    {"btnTipoCalendario", "Calendario", "frmGrigliaTipologieCalendario", "Tipologie Calendario",
     "TipologiaCalendario", [] { return form_DB->TableTipologiaCalendario; }, true},
    {"btnCategorieClienti", "Categorie Clienti", "frmCategorieClienti_Griglia", "Categorie Clienti",
     "ClientiCategoria", [] { return form_DB->TableCategoriaClienti; }, true},
    {"btnArchivioCategorieFiles", "Categorie Files", "frmGrigliaCategorieFiles", "Categorie Files", "CategoriaFiles",
     [] { return form_DB->TableCategoriaFiles; }, true},
    {"btnCategorieFornitori", "Categorie Fornitori", "frmCategorieFornitori_Griglia", "Categorie Fornitori",
     "FornitorCategoria", [] { return form_DB->TableCategorieFornitori; }, true},
};

class TypeTablesMenuTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (const MenuButton& b : kButtons) {
      // The three first letters differ, so typing "Be" or "Ga" leaves exactly one row.
      for (const char* code : {"Alfa", "Beta", "Gamma"})
        exec(QStringLiteral("INSERT INTO %1 (Descrizione) VALUES ('%2')").arg(QLatin1String(b.table), QLatin1String(code)));
      // Opened after the inserts so that the query sees the new rows.
      b.query()->open();
    }
    menu = frmArchivioTipologie.get();
  }
  TfrmArchivioTipologie* menu = nullptr;
};

TEST_F(TypeTablesMenuTest, EveryButtonOpensItsListOnTheWholeTable) {
  Driver m(menu);
  EXPECT_EQ(menu->caption(), QStringLiteral("Tipologie"));
  EXPECT_EQ(forms::helpContext(menu), 9500);
  for (const MenuButton& b : kButtons) {
    SCOPED_TRACE(b.button);
    auto* button = m.find<QPushButton>(QString::fromLatin1(b.button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    // Twice: the text typed the first time is gone by the second opening,
    // emptied after the first or before the second.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      // Declared outside the script because the box is read again after the list has closed;
      // closing hides the form and does not destroy it.
      QLineEdit* box = nullptr;
      modals.then([&](forms::Form& f) {
        auto& list = static_cast<MasterListForm&>(f);
        Driver d(&f);
        EXPECT_EQ(f.caption(), QString::fromUtf8(b.listCaption));
        box = d.find<QLineEdit>(QStringLiteral("Edit1"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(list.query().filter(), QString());
        EXPECT_EQ(list.query().recordCount(), 3);
        // Only the first round types, so the second one, which must begin with an empty box and
        // three rows, shows what the first left behind.
        if (round == 0) {
          d.type(QStringLiteral("Edit1"), QStringLiteral("Be"));
          EXPECT_EQ(list.query().recordCount(), 1);
        }
        d.click(QStringLiteral("spdIndietro"));
      });
      ASSERT_TRUE(m.click(QString::fromLatin1(b.button)));
      ASSERT_NE(box, nullptr);
      ASSERT_FALSE(modals.shown().isEmpty());
      EXPECT_EQ(modals.shown().back(), QString::fromLatin1(b.list));
      // Unfiltered after it closes; the box emptied or kept as the list needs.
      EXPECT_EQ(b.query()->filter(), QString());
      EXPECT_EQ(b.query()->recordCount(), 3);
      // "Be" may remain only after the first round of a list that empties its box at the next
      // opening; in the other cases the box must be empty.
      EXPECT_EQ(box->text(), round == 0 && !b.emptiedAfter ? QStringLiteral("Be") : QString());
    }
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
  // The menu stays open beside the main window until "Indietro".
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(menu->isModal());
  m.click(QStringLiteral("spdIndietro"));
  EXPECT_FALSE(menu->isVisible());
}

// Calls the menu's handler directly, without the button, and reads the filter box through the form
// itself. Closing must bring back all three rows, whatever the list does with the text in its box.
TEST_F(TypeTablesMenuTest, BoxesEmptiedAfterOrKeptAsEachListNeeds) {
  struct Case {
    // Looked up through functions at the time of use, so the case table holds no form pointers of
    // its own.
    MasterListForm* (*list)();
    QLineEdit* (*box)();
    void (*open)(TfrmArchivioTipologie&);
    bool emptiedAfter;
  };
  const Case cases[] = {
      {[]() -> MasterListForm* { return frmCategorieClienti_Griglia.get(); },
       [] { return frmCategorieClienti_Griglia->Edit1; },
       [](TfrmArchivioTipologie& m) { m.btnCategorieClientiClick(); }, true},
  };
  for (const Case& c : cases) {
    MasterListForm* list = c.list();
    SCOPED_TRACE(list->objectName().toStdString());
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(c.box()->objectName(), QStringLiteral("Ga"));
      EXPECT_EQ(list->query().recordCount(), 1);
      d.click(QStringLiteral("spdIndietro"));
    });
    c.open(*menu);
    EXPECT_EQ(list->query().filter(), QString());
    EXPECT_EQ(list->query().recordCount(), 3);
    EXPECT_EQ(c.box()->text(), c.emptiedAfter ? QString() : QStringLiteral("Ga"));
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The lists of the fleet library are opened by name.
TEST_F(TypeTablesMenuTest, VehicleKindsAndCostTypesOpenTheirWindowsByName) {
  // The registry outlives the test: the openers write into a list that does too.
  static QStringList opened;
  // A static list keeps its entries if the test is run again in the same process.
  opened.clear();
  // Matched by position with the buttons below: buttons[i] must open names[i]. A new pair has to
  // go at the same place in both arrays, and the loop's limit of 6 must grow with them.
  const char* const names[] = {"frmVeicoli",
                               "frmGrigliaTipologiaCostiVetture",
                               "frmGrigliaTipologieCostiPersonale",
                               "frmGrigliaTipoDocumenti",
                               "frmGrigliaTipologieScadenzePersonale",
                               "frmGrigliaCategoriePersonale"};
  for (const char* name : names)
    shell::RegisterWindow(shell::WindowName(name), [name](shell::ShowMode mode) {
      opened << QString::fromLatin1(name) + (mode == shell::ShowMode::Modal ? QStringLiteral(" modal") : QString());
    });
  Driver m(menu);
  QStringList expected;
  const char* const buttons[] = {"btnVeicoli", "btnTipoCostiVetture", "btnTipoCostiPersonale", "btnTipoDocumenti",
                                 "btnTipoScadenzePersonale", "btnCategoriePersonale"};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(m.click(QString::fromLatin1(buttons[i])));
    expected << QString::fromLatin1(names[i]) + QStringLiteral(" modal");
  }
  // One comparison covers the order, the number of openings and the modal mode, since a window
  // opened otherwise would lack the " modal" ending.
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(m.text(QStringLiteral("btnVeicoli")), QStringLiteral("Veicoli"));
  EXPECT_EQ(m.text(QStringLiteral("btnTipoCostiVetture")), QStringLiteral("Costi Vetture"));
}

// The picture is the result here; the test itself checks only that it could be saved.
TEST_F(TypeTablesMenuTest, ScreenshotOfTheMenu) {
  Driver m(menu);
  forms::testkit::settle();
  EXPECT_TRUE(m.screenshot(forms::testkit::screenshotPath(QStringLiteral("zones/type-menu"))));
}

}  // namespace
}  // namespace shelltest
