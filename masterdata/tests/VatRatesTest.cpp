// The VAT-rate list and record: a rate that cannot be deleted, the checks
// of a save (description, rate, nature of a zero rate) and the nature code
// cleared from a rate that is not zero.

#include "masterdata/VatRates.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QToolButton>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Runs the VAT-rate list and its record against three known rates: one locked against deletion,
// one at zero with a nature code, and one ordinary. The grid is in Descrizione order, so these are
// rows 0, 1 and 2, and the tests open or delete them by number. A save checks the description,
// then the rate, then the nature that a zero rate needs, and stops at the first fault. Results are
// read back from the archive by description, not from the form.
class VatRatesTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("DELETE FROM Iva"));  // in place of the rates a new archive comes with
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva, NonEliminabile) VALUES ('Aliquota ordinaria', 22, true)"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva, Pa_Natura_Codice, NonEliminabile) VALUES "
                        "('Esente art. 10', 0, 'N4', false)"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva, NonEliminabile) VALUES ('Ridotta', 10, false)"));
    // The rows were changed by SQL behind TableIva, so the list would not show them without this.
    form_DB->TableIva->requery();
    list = frmGrigliaIva.get();
    driver = std::make_unique<Driver>(list);
  }
  void TearDown() override {
    // The driver works on the list, so it goes before the base class takes its own things down.
    driver.reset();
    MasterFormsTest::TearDown();
  }
  // Gives a null value both when the field is NULL and when no rate has that description. The text
  // goes into the SQL as it is, so an apostrophe in it would have to be doubled.
  QVariant rate(const QString& description, const QString& field) {
    return stored(QStringLiteral("select %1 from Iva where Descrizione = '%2'").arg(field, description));
  }
  // The row of the grid (in Descrizione order) opened with "Avanti".
  template <typename Script>
  void openRecord(int row, Script script) {
    // This template hides the base one of the same name, so the call has to be qualified; it only
    // fixes the type of the record.
    MasterFormsTest::openRecord<TfrmModificaIva>(list, row, script);
  }
  TfrmGrigliaIva* list = nullptr;
  std::unique_ptr<Driver> driver;
};

// A locked rate gets a plain notice and no question. A Yes is queued on purpose: if a question
// were asked it would be used up and the rate deleted, so finding it unused proves that none came.
TEST_F(VatRatesTest, ARateMarkedNonEliminabileIsReportedAndKeptWithoutAQuestion) {
  ASSERT_TRUE(driver->clickCell(QStringLiteral("DBGrid1"), 0, 0));  // Aliquota ordinaria
  prompts.answerYes();                                               // never asked for
  ASSERT_TRUE(driver->click(QStringLiteral("spdElimina")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Aliquota Iva non Eliminabile"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(prompts.messages().back().buttons, forms::MessageButtons::Ok);
  EXPECT_EQ(prompts.unused(), 1);
  EXPECT_EQ(count(QStringLiteral("Iva")), 3);
  // The Yes still waiting has to go as well, or it could answer the next question in place of the
  // No and delete Ridotta too early.
  prompts.clear();

  // Another rate: kept after No, deleted after Yes.
  ASSERT_TRUE(driver->clickCell(QStringLiteral("DBGrid1"), 2, 0));  // Ridotta
  prompts.answerNo();
  ASSERT_TRUE(driver->click(QStringLiteral("spdElimina")));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare questa aliquota Iva ?"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(count(QStringLiteral("Iva")), 3);
  prompts.answerYes();
  ASSERT_TRUE(driver->click(QStringLiteral("spdElimina")));
  EXPECT_EQ(count(QStringLiteral("Iva")), 2);
  EXPECT_TRUE(rate(QStringLiteral("Ridotta"), QStringLiteral("Id")).isNull());
  // Ridotta was the last row, so after the delete the query falls back to the one before it.
  EXPECT_EQ(form_DB->TableIva->fieldByName(QStringLiteral("Descrizione")).asString(),
            QStringLiteral("Esente art. 10"));
}

// A new rate starts at 0, and zero is a valid rate only with a nature. The first save is refused
// and puts the focus on the nature box; after a choice the same click saves and closes.
TEST_F(VatRatesTest, ANewZeroRateNeedsANatureOfExemption) {
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmModificaIva&>(f);
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("0"));
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    // The rate's "0" is selected: what is typed takes its place.
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("22"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("22"));
    // Goes back to zero by typing over the 22, so the check meets a rate entered by the user and
    // not just the starting value.
    record.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("0"));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Non imponibile export"));
    d.click(QStringLiteral("spdIndietro"));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione si deve specificare la natura di esenzione dell' Aliquota Iva"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Errore"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBLookupComboBox10"));
    EXPECT_TRUE(f.isVisible());

    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Non Imponibili - esportazioni")));
    // The code beside the box follows the chosen description at once, before the save.
    EXPECT_EQ(d.text(QStringLiteral("DBText1")), QStringLiteral("N3.1"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(driver->click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(rate(QStringLiteral("Non imponibile export"), QStringLiteral("Pa_Natura_Codice")).toString(),
            QStringLiteral("N3.1"));
  EXPECT_DOUBLE_EQ(rate(QStringLiteral("Non imponibile export"), QStringLiteral("Iva")).toDouble(), 0.0);
  // Asked relative to the closed form: isVisible would be false in any case and would not show
  // that the button itself was hidden again.
  EXPECT_FALSE(frmModificaIva->spdAnnulla->isVisibleTo(frmModificaIva));
}

// Both fields are empty at the first save, yet only the description is reported; the missing rate
// comes up at the second. Each refusal moves the focus to the box to be filled.
TEST_F(VatRatesTest, DescriptionIsCheckedBeforeTheRateAndOnlyTheFirstIsReported) {
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmModificaIva&>(f);
    Driver d(&f);
    // An emptied rate is not the same as zero: it is reported as missing, and no nature is asked
    // for.
    record.DBEdit1->selectAll();
    d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
    d.click(QStringLiteral("spdIndietro"));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));

    d.type(QStringLiteral("DBEdit2"), QStringLiteral("Agevolata"));
    d.click(QStringLiteral("spdIndietro"));
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca l' Aliquota Iva"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Errore"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    EXPECT_TRUE(record.saveFailed);

    // 4 is not zero, so the third save goes through without a nature; the message count at the end
    // stays at two.
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("4"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(driver->click(QStringLiteral("spdInserisci")));
  EXPECT_DOUBLE_EQ(rate(QStringLiteral("Agevolata"), QStringLiteral("Iva")).toDouble(), 4.0);
  EXPECT_EQ(prompts.messages().size(), 2u);
}

// The nature explains why a rate is zero, so it may not stay on one that is not. Changing 0 to 5
// must clear N4 during the save, without a message and without the user emptying the box.
TEST_F(VatRatesTest, ARateThatIsNotZeroLosesItsNatureCodeOnSaving) {
  openRecord(1, [&](TfrmModificaIva& record, Driver& d) {  // Esente art. 10, nature N4
    EXPECT_EQ(d.text(QStringLiteral("DBText1")), QStringLiteral("N4"));
    EXPECT_FALSE(d.text(QStringLiteral("DBLookupComboBox10")).isEmpty());
    EXPECT_FALSE(record.modified);
    record.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("5"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_DOUBLE_EQ(rate(QStringLiteral("Esente art. 10"), QStringLiteral("Iva")).toDouble(), 5.0);
  // The check on the rate just above shows that the row exists, so null here means the code was
  // cleared and not that the rate was not found.
  EXPECT_TRUE(rate(QStringLiteral("Esente art. 10"), QStringLiteral("Pa_Natura_Codice")).isNull());
  EXPECT_TRUE(prompts.messages().empty());
}

// Neither action types text into an edit box, yet both must mark the record as modified, or
// "Indietro" would close it without saving them.
TEST_F(VatRatesTest, BackspaceInTheNatureLookupAndTheCheckBoxAreChanges) {
  openRecord(1, [&](TfrmModificaIva& record, Driver& d) {
    d.key(QStringLiteral("DBLookupComboBox10"), Qt::Key_Backspace);
    EXPECT_TRUE(record.modified);
    EXPECT_EQ(d.text(QStringLiteral("DBText1")), QString());
    // A zero rate without nature is refused; "Annulla" is not offered on a
    // rate that was not added.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione si deve specificare la natura di esenzione dell' Aliquota Iva"));
    EXPECT_FALSE(record.spdAnnulla->isVisible());
    // Whichever nature comes first will do, since the end of the test only asks that the code is
    // no longer null.
    d.choose(QStringLiteral("DBLookupComboBox10"), 0);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
  });
  // The first record's description was not changed, so the order holds and row 2 is still Ridotta.
  openRecord(2, [&](TfrmModificaIva& record, Driver& d) {  // Ridotta
    EXPECT_FALSE(record.modified);
    record.DBCheckBox4->click();
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  // Shows that the click reached the archive and did not only set the modified mark.
  EXPECT_EQ(rate(QStringLiteral("Ridotta"), QStringLiteral("ImportatoXml")).toBool(), true);
  EXPECT_FALSE(rate(QStringLiteral("Esente art. 10"), QStringLiteral("Pa_Natura_Codice")).isNull());
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shelltest
