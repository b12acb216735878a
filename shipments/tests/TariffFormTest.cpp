// The tariff form on its own: its checks in order, the province box with
// the capital's name, the decimal key, no close button.

#include "masterdata/tests/MasterFormsFixture.h"
#include "shipments/Tariffs.h"

using forms::testkit::Driver;

namespace shipmentstest {
namespace {

// Opens the tariff form over one tariff row of customer 1 and drives it from a callback handed to
// modals, which has to be registered before showForEdit opens the form. SetUp inserts the row and
// leaves TableTariffe open on it, and the tests compare what the form says with what is read back
// from the table. One test fills the fields in the order in which the form asks for them; the
// other empties the province and leaves without saving.
class TariffFormTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    form_DB->TableProvince->open();
    // Only the customer is given, so the form's first check finds the province missing.
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id) VALUES (1)"));
    archive::Query& tariffs = *form_DB->TableTariffe;
    tariffs.setSql(QStringLiteral("select * from Tariffe where Cliente_id = 1 order by Provincia,DaChili"));
    tariffs.open();
  }
  // There is no where clause, so the answer is about SetUp's row as long as the table holds no
  // other.
  QVariant tariff(const char* field) {
    return stored(QStringLiteral("select %1 from Tariffe").arg(QString::fromLatin1(field)));
  }
};

TEST_F(TariffFormTest, ChecksRunInOrderAndAFullRowIsSaved) {
  // Each pair is the field to fill and the message expected while it is still empty. The province
  // has no edit name because round 0 handles it through the combo box.
  const std::pair<const char*, const char*> steps[] = {
      {"", "Attenzione manca la Provincia"},
      {"DBEdit1", "Attenzione manca la tariffa del capoluogo"},
      {"DBEdit2", "Attenzione manca il numero dei chili di inizio"},
      {"DBEdit3", "Attenzione manca il numero dei chili di fine"},
      {"DBEdit4", "Attenzione manca la tariffa della Provincia"},
      {"DBEdit5", "Attenzione manca la quota di € di Giacenza al Giorno"},
  };
  modals.then([&](forms::Form& f) {
    auto& form = static_cast<TfrmModificaTariffe&>(f);
    Driver d(&f);
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      // Set by hand before each click, since in round 0 nothing has been entered that could mark
      // the form as changed.
      form.modified = true;
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(steps[i].second)) << i;
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_TRUE(form.saveFailed);
      EXPECT_TRUE(f.isVisible());
      if (i == 0) {
        EXPECT_EQ(d.focused(), QStringLiteral("DBLookupComboBox4"));
        ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Roma")));
        EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox4")), QStringLiteral("Roma"));
        continue;
      }
      EXPECT_EQ(d.focused(), QString::fromLatin1(steps[i].first));
      // Rounds 2 and 3 are the two kilo limits and get 15; the rates get 1.5, which also tries the
      // decimal key.
      d.type(QString::fromLatin1(steps[i].first), i == 2 || i == 3 ? QStringLiteral("15") : QStringLiteral("1.5"));
    }
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  frmModificaTariffe->showForEdit();
  // Six steps, six messages: the last click, with the row complete, must not add a seventh.
  EXPECT_EQ(prompts.messages().size(), std::size(steps));
  EXPECT_EQ(tariff("ProvinciaSigla").toString(), QStringLiteral("RM"));
  EXPECT_EQ(tariff("Provincia").toString(), QStringLiteral("Roma"));
  // "." typed in a rate is the decimal separator.
  EXPECT_DOUBLE_EQ(tariff("Tariffa").toDouble(), 1.5);
  EXPECT_DOUBLE_EQ(tariff("Euro_Giacenza_Giorno").toDouble(), 1.5);
  EXPECT_DOUBLE_EQ(tariff("DaChili").toDouble(), 15);
}

TEST_F(TariffFormTest, BackspaceInTheProvinceBoxEmptiesCodeAndName) {
  // Fills the rest of the row, so that the province is the only thing the check can miss later.
  exec(QStringLiteral("UPDATE Tariffe SET ProvinciaSigla = 'RM', Provincia = 'Roma', DaChili = 0, AChili = 0, "
                      "Tariffa = 1, ProvinciaTariffa = 1, Euro_Giacenza_Giorno = 0"));
  // The update went past the open dataset, which has to read the row again before the form shows
  // it.
  form_DB->TableTariffe->requery();
  modals.then([&](forms::Form& f) {
    auto& form = static_cast<TfrmModificaTariffe&>(f);
    Driver d(&f);
    d.key(QStringLiteral("DBLookupComboBox4"), Qt::Key_Backspace);
    EXPECT_TRUE(form.modified);
    EXPECT_TRUE(form.query().fieldByName(QStringLiteral("ProvinciaSigla")).isNull());
    EXPECT_TRUE(form.query().fieldByName(QStringLiteral("Provincia")).isNull());
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Provincia"));
    // Drops the emptied province from the record before closing, so the table still says Roma at
    // the end.
    form.query().cancel();
    f.close();
  });
  frmModificaTariffe->showForEdit();
  EXPECT_EQ(tariff("Provincia").toString(), QStringLiteral("Roma"));
}

}  // namespace
}  // namespace shipmentstest
