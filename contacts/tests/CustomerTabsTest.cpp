// The customer record's tariff and storage-reason tabs: "Aggiungi" with the
// defaults of Personalizzazioni and the customer's Id, then the row's form
// with "Annulla"; "Elimina" and "Modifica" on empty and filled grids; the
// title sort; a screenshot of the tariff form.

#include "contacts/tests/CustomerFixture.h"
#include "shipments/StorageReasons.h"
#include "shipments/Tariffs.h"

#include <QToolButton>

using forms::testkit::Driver;

namespace contactstest {
namespace {

// Starts with two customers that have no tariffs or storage reasons of their own. The second one
// is there to show that lists and deletions stay within the customer on screen.
class CustomerTabsTest : public CustomerTest {
 protected:
  void SetUp() override {
    CustomerTest::SetUp();
    customer = addCustomer();
    other = addCustomer({}, QStringLiteral("Altro"));
  }
  // Counts the rows stored in the table, not those of the form's dataset. A row added but not yet
  // posted is therefore not counted, which lets the tests tell a pending row from a saved one.
  int rows(const char* table, int id) {
    return stored(QStringLiteral("select count(*) from %1 where Cliente_id = %2").arg(QString::fromLatin1(table)).arg(id))
        .toInt();
  }
  int customer = 0;
  int other = 0;
};

TEST_F(CustomerTabsTest, AggiungiPostsATariffOfTheCustomerWithItsDefaultsAndAnnullaRemovesIt) {
  // The default is stored as text with a decimal comma. It has to be read as the number 1.5, and
  // the form then shows it with two decimals as "1,50".
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('Tariffe', 'Euro_Giacenza_Giorno', 'f', '1,5')"));
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('Tariffe', 'ProvinciaSigla', 't', 'ZZ')"));
  // The defaults were inserted behind the back of an already loaded dataset; without the new query
  // the added tariff would not receive them.
  form_DB->TablePersonalizzazioni->requery();
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(3);
    // A new row left with "Indietro" untouched is checked: the defaults
    // gave no capital rate.
    modals.then([&](forms::Form& f) {
      // The handler is queued before the click that opens the form, since that click returns only
      // after the form has closed. The cast relies on the tariff form being the next one shown,
      // which the list of shown forms confirms at the end.
      auto& tariff = static_cast<TfrmModificaTariffe&>(f);
      Driver t(&f);
      // Nothing is stored before the save.
      EXPECT_EQ(rows("Tariffe", customer), 0);
      EXPECT_TRUE(tariff.spdAnnulla->isVisible());
      // A new row counts as modified from the start. This is what sends an untouched one through
      // the checks when the user leaves, so that an incomplete tariff is not accepted just because
      // nothing was typed.
      EXPECT_TRUE(tariff.modified);
      EXPECT_EQ(form_DB->TableTariffe->fieldByName(QStringLiteral("Cliente_id")).asInteger(), customer);
      EXPECT_EQ(t.text(QStringLiteral("DBEdit5")), QStringLiteral("1,50"));
      t.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la tariffa del capoluogo"));
      EXPECT_TRUE(f.isVisible());
      // The yes is for the confirmation that "Annulla" asks. After it the pending row is dropped
      // and the form closes, leaving no row in the table.
      prompts.answerYes();
      t.click(QStringLiteral("spdAnnulla"));
      EXPECT_FALSE(f.isVisible());
    });
    d.click(QStringLiteral("spdInserisciDett"));
    // The form is closed by now, so isVisible would be false for any of its buttons. isVisibleTo
    // asks whether the button would show if the form did, which proves that "Annulla" is hidden
    // again after the new row is finished.
    EXPECT_FALSE(frmModificaTariffe->spdAnnulla->isVisibleTo(frmModificaTariffe.get()));
    record.close();
  });
  EXPECT_EQ(rows("Tariffe", customer), 0);
  EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("frmClientiDett"), QStringLiteral("frmModificaTariffe")}));
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Follows one storage reason through its life: refused without a code, stored, opened again by
// double click, kept after a no and deleted after a yes. The row 'X' of the other customer must
// neither appear in the list nor disappear with the deletion.
TEST_F(CustomerTabsTest, AddedStorageReasonIsTheCustomersAndEliminaAndModificaWorkOnTheCurrentRow) {
  exec(QStringLiteral("INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, 'X', 'Altrui')")
           .arg(other));
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(4);
    // Empty list: nothing asked, nothing shown.
    d.click(QStringLiteral("SpeedButton10"));
    d.click(QStringLiteral("SpeedButton12"));
    EXPECT_TRUE(prompts.messages().empty());

    modals.then([&](forms::Form& f) {
      Driver r(&f);
      // The first attempt to leave is made with an empty code and must keep the form open; the
      // typing that follows goes into that same form, and the second attempt stores the row.
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice"));
      r.type(QStringLiteral("DBEdit4"), QStringLiteral("RIF"));
      r.type(QStringLiteral("DBEdit5"), QStringLiteral("Rifiuto del destinatario"));
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    d.click(QStringLiteral("SpeedButton11"));
    EXPECT_EQ(rows("CausaliGiacenze", customer), 1);
    // Two reasons exist in the table, but the list holds one: it is limited to the customer on
    // screen.
    EXPECT_EQ(form_DB->TableCausaliGiacenze->recordCount(), 1);

    modals.then([&](forms::Form& f) {
      Driver r(&f);
      // "Annulla" belongs to a row just added. On an existing row it stays hidden, and an
      // untouched row is left without any check getting in the way.
      EXPECT_FALSE(static_cast<TfrmModificaCausaliGiacenze&>(f).spdAnnulla->isVisible());
      EXPECT_EQ(r.text(QStringLiteral("DBEdit4")), QStringLiteral("RIF"));
      r.click(QStringLiteral("spdIndietro"));
    });
    d.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);

    prompts.answerNo();
    d.click(QStringLiteral("SpeedButton10"));
    EXPECT_EQ(rows("CausaliGiacenze", customer), 1);
    prompts.answerYes();
    d.click(QStringLiteral("SpeedButton10"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il record ?"));
    record.close();
  });
  EXPECT_EQ(rows("CausaliGiacenze", customer), 0);
  EXPECT_EQ(rows("CausaliGiacenze", other), 1);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(CustomerTabsTest, TitleClicksSortAscendingThenDescending) {
  // The provinces are inserted in neither ascending nor descending order, so the order of
  // insertion cannot pass for a sorted list.
  for (const char* province : {"Milano", "Bari", "Torino"})
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, Provincia, DaChili, AChili) VALUES (%1, '%2', 0, 10)")
             .arg(customer)
             .arg(QString::fromLatin1(province)));
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(3);
    archive::Query& tariffs = *form_DB->TableTariffe;
    // Moves the dataset to its first row before reading, so each call reports the head of the
    // current order and not the row left current by an earlier step.
    const auto firstProvince = [&] {
      tariffs.first();
      return tariffs.fieldByName(QStringLiteral("Provincia")).asString();
    };
    // The list is already in order of province before any click. The first click on the title
    // still gives ascending, and only the second one turns it round, bringing Torino to the front.
    EXPECT_EQ(firstProvince(), QStringLiteral("Bari"));
    d.clickTitle(QStringLiteral("DBGrid2"), 0);
    EXPECT_EQ(tariffs.sort(), QStringLiteral("Provincia ASC"));
    d.clickTitle(QStringLiteral("DBGrid2"), 0);
    EXPECT_EQ(tariffs.sort(), QStringLiteral("Provincia DESC"));
    EXPECT_EQ(firstProvince(), QStringLiteral("Torino"));
    record.close();
  });
}

// A band added or changed takes its place among the others: by province,
// then by weight, the added row current.
TEST_F(CustomerTabsTest, ABandAddedStandsInTheOrderOfProvinceAndWeight) {
  exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, Provincia, DaChili, AChili, Tariffa, ProvinciaTariffa) VALUES "
                      "(%1, 'Roma', 101, 99999, 20, 20)")
           .arg(customer));
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(3);
    archive::Query& tariffs = *form_DB->TableTariffe;
    // The handler fills the row through the dataset and posts it itself, since the place of the
    // row is at stake here and not the input fields.
    modals.then([&](forms::Form& f) {
      tariffs.edit();
      tariffs.fieldByName(QStringLiteral("Provincia")).setAsString(QStringLiteral("Roma"));
      tariffs.fieldByName(QStringLiteral("DaChili")).setAsFloat(0);
      tariffs.fieldByName(QStringLiteral("AChili")).setAsFloat(100);
      tariffs.fieldByName(QStringLiteral("Tariffa")).setAsFloat(10);
      tariffs.fieldByName(QStringLiteral("ProvinciaTariffa")).setAsFloat(10);
      tariffs.post();
      // The row is already posted, so the mark is removed and "Indietro" has nothing left to check
      // or save.
      static_cast<MasterRecordForm&>(f).modified = false;
      Driver(&f).click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    ASSERT_EQ(tariffs.recordCount(), 2);
    EXPECT_DOUBLE_EQ(tariffs.fieldByName(QStringLiteral("DaChili")).asFloat(), 0);
    // The added band 0-100 comes before the stored 101-99999 although it was inserted later, and
    // it is the current row. recNo counts from 1 while valueAt counts from 0, so valueAt(1, ...)
    // reads the second row, where 101 is expected.
    EXPECT_EQ(tariffs.recNo(), 1);
    EXPECT_DOUBLE_EQ(tariffs.valueAt(1, tariffs.fieldIndex(QStringLiteral("DaChili"))).toDouble(), 101);
    record.close();
  });
}

TEST_F(CustomerTabsTest, ScreenshotOfTheTariffForm) {
  exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Provincia, Cap, DaChili, AChili, Tariffa, "
                      "ProvinciaTariffa, Euro_Giacenza_Giorno, Fisso) VALUES (%1, 'RM', 'Roma', '00118', 0, 100, "
                      "12.5, 14, 2, false)")
           .arg(customer));
  openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(3);
    modals.then([](forms::Form& f) {
      Driver t(&f);
      // Checking the lookup before the picture is taken makes sure that the form shows the stored
      // row and not an empty one.
      EXPECT_EQ(t.text(QStringLiteral("DBLookupComboBox4")), QStringLiteral("Roma"));
      EXPECT_TRUE(t.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/tariff-form"))));
      f.close();
    });
    d.click(QStringLiteral("spdAvantiDett"));
    record.close();
  });
}

}  // namespace
}  // namespace contactstest
