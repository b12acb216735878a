// The customer list: its filter whatever the typing order, "Aggiungi" and
// "Annulla", the pick protocol, the row selections and e-mail buttons, the
// category box, screenshots.

#include "contacts/CustomerList.h"
#include "contacts/EmailForm.h"
#include "contacts/PickMode.h"
#include "contacts/tests/CustomerFixture.h"
#include "masterdata/Launcher.h"
#include "platform/forms/testkit/GridCheck.h"
#include "platform/forms/testkit/ScreenFit.h"
#include "testsupport/archive/ObservedStatements.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

using forms::testkit::Driver;

namespace contactstest {
namespace {

// Drives the customer list through its boxes and buttons and reads the outcome from Table7: its
// filter, its rows and the row it stands on. Rows inserted by direct statements reach the window
// after a requery, so tests add customers first and requery before acting. Windows opened by a
// click run a modal loop, so their scripts are queued with modals.then beforehand. Picking a
// customer works through two globals, CustomerPickMode set by the caller and CustomerPicked set by
// the list, which the fixture resets after each test.
class CustomerListTest : public CustomerTest {
 protected:
  void SetUp() override {
    CustomerTest::SetUp();
    for (const char* category : {"Privati", "Aziende", "Corrieri"})
      exec(QStringLiteral("INSERT INTO ClientiCategoria (Descrizione) VALUES ('%1')").arg(QString::fromLatin1(category)));
    // The base SetUp opened this query before the categories were inserted, so it has to read
    // again to offer them.
    form_DB->TableCategoriaClienti->requery();
    couriers = stored(QStringLiteral("select Id from ClientiCategoria where Descrizione = 'Corrieri'")).toInt();
    list = frmClienti.get();
  }
  // The pick flags are globals and outlive the test; resetting them here keeps a test that stops
  // halfway from leaving the next one in pick mode.
  void TearDown() override {
    contacts::CustomerPickMode = false;
    contacts::CustomerPicked = false;
    CustomerTest::TearDown();
  }
  // Walks Table7 itself, so the names come filtered and in the list's order. The walk leaves the
  // cursor at the end: a caller that needs a particular row must locate it again.
  QStringList shownNames() {
    QStringList names;
    archive::Query& q = *form_DB->Table7;
    for (q.first(); !q.eof(); q.next()) names << q.fieldByName(QStringLiteral("NominativoVisualizzato")).asString();
    return names;
  }
  int couriers = 0;
  TfrmClienti* list = nullptr;
};

// The customer list's rows, in its order, are read along an index of the
// archive: every customer read with no sort of them all.
TEST_F(CustomerListTest, TheListsRowsComeInTheOrderOfAnIndex) {
  const QStringList plans = testsupport::QueryPlans(*form_DB->Connessione, archive_->path(), [] {
    // Uses a query of its own with Table7's default statement, so a filter or position left on the
    // form's query has no effect on the plan.
    archive::Query list(form_DB->Connessione);
    list.setSql(Tform_DB::DefaultSql(QStringLiteral("Table7")));
    list.open();
  });
  // An empty set of plans would satisfy the next check without showing anything. "TEMP B-TREE" is
  // SQLite's wording for a step that sorts or groups in a temporary structure.
  ASSERT_FALSE(plans.isEmpty());
  EXPECT_TRUE(plans.filter(QStringLiteral("TEMP B-TREE")).isEmpty()) << plans.join(u'\n').toStdString();
}

TEST_F(CustomerListTest, TheFilterJoinsTheBoxesInTheirOrderWhateverTheTypingOrder) {
  // Each text gains a closing "*", the apostrophe in D'Amico is doubled for the literal, and the
  // category is compared by Id and not by name.
  const QString expected = QStringLiteral("NominativoVisualizzato like 'D''Amico*' and Citta like 'Roma*' and "
                                          "Categoria_ID = %1")
                               .arg(couriers);
  // Must start in ascending order: next_permutation ends at the last arrangement, so a sorted
  // start gives all six typing orders.
  std::vector<int> steps = {0, 1, 2};
  do {
    Driver l(list);
    // Resets the list, so that the previous order leaves nothing behind in the filter.
    list->BitBtn3Click();
    for (int step : steps) {
      if (step == 0) l.type(QStringLiteral("Edit1"), QStringLiteral("D'Amico"));
      if (step == 1) l.type(QStringLiteral("Edit2"), QStringLiteral("Roma"));
      if (step == 2) l.choose(QStringLiteral("cboCategorie"), QStringLiteral("Corrieri"));
    }
    // Choosing a category already filters by itself, with the boxes filled so far. The click takes
    // in what was typed after it.
    l.click(QStringLiteral("Filtra"));
    EXPECT_EQ(form_DB->Table7->filter(), expected) << steps[0] << steps[1] << steps[2];
  } while (std::next_permutation(steps.begin(), steps.end()));
}

TEST_F(CustomerListTest, TheFilterFindsTheRowsItsBoxesDescribe) {
  // Rossi and Rosa Srl share the start "Ros", D'Amico and Rossi share Roma, and D'Amico alone has
  // a category, so each filter below has a row to keep and a row to drop.
  addCustomer(QStringLiteral("Citta = 'Roma', Categoria_ID = %1").arg(couriers), QStringLiteral("D'Amico Trasporti"));
  addCustomer(QStringLiteral("Citta = 'Roma'"), QStringLiteral("Rossi"));
  addCustomer(QStringLiteral("Citta = 'Milano'"), QStringLiteral("Rosa Srl"));
  form_DB->Table7->requery();
  Driver l(list);
  // Enter in a box filters; a "*" inside a text stands for any run of characters.
  l.type(QStringLiteral("Edit1"), QStringLiteral("Ros*i"));
  // The typed "Ros*i" also matches as a prefix: Rossi has an "i" after "Ros", while Rosa Srl has
  // none and drops out.
  l.key(QStringLiteral("Edit1"), Qt::Key_Return);
  EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Rossi")});
  // A box holding "*" adds nothing.
  list->Edit1->setText(QStringLiteral("*"));
  // setText changes the box without any key press, so the filter is applied by the click.
  l.click(QStringLiteral("Filtra"));
  EXPECT_EQ(form_DB->Table7->filter(), QString());
  EXPECT_EQ(form_DB->Table7->recordCount(), 3);
  // A category that is not there adds nothing.
  list->cboCategorie->setEditText(QStringLiteral("Sconosciuta"));
  list->Edit2->setText(QStringLiteral("Roma"));
  l.click(QStringLiteral("Filtra"));
  EXPECT_EQ(form_DB->Table7->filter(), QStringLiteral("Citta like 'Roma*'"));
  EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("D'Amico Trasporti"), QStringLiteral("Rossi")}));
  // Backspace in the category box empties it and filters.
  l.choose(QStringLiteral("cboCategorie"), QStringLiteral("Corrieri"));
  EXPECT_EQ(shownNames(), QStringList{QStringLiteral("D'Amico Trasporti")});
  // Edit2 still holds "Roma", so clearing the category brings back the two customers of that town
  // and not all three.
  l.key(QStringLiteral("cboCategorie"), Qt::Key_Backspace);
  EXPECT_EQ(list->cboCategorie->currentText(), QString());
  EXPECT_EQ(shownNames().size(), 2);
  // Closing empties the boxes the main window empties, not the notes.
  list->Edit5->setText(QStringLiteral("nota"));
  list->close();
  EXPECT_EQ(list->Edit2->text(), QString());
  EXPECT_EQ(list->Edit5->text(), QStringLiteral("nota"));
}

TEST_F(CustomerListTest, TheCategoryBoxIsFilledAtTheFirstActivationOnly) {
  { Driver l(list); }
  // Hiding the list makes the next Driver activate it a second time. If that activation appended
  // the categories again, the box would hold six entries instead of three.
  list->hide();
  { Driver l(list); }
  EXPECT_EQ(list->cboCategorie->count(), 3);
}

// After a connection refresh (another archive, or one changed in bulk) the
// category box offers the categories read then, the one chosen kept.
TEST_F(CustomerListTest, TheCategoryBoxIsFilledAgainAfterAConnectionRefresh) {
  {
    Driver l(list);
    l.choose(QStringLiteral("cboCategorie"), QStringLiteral("Corrieri"));
  }
  list->hide();
  // The categories change while the list is hidden: one more, one fewer. The total stays at three,
  // so the test compares names and not the count.
  exec(QStringLiteral("INSERT INTO ClientiCategoria (Descrizione) VALUES ('Grossisti')"));
  exec(QStringLiteral("DELETE FROM ClientiCategoria WHERE Descrizione = 'Privati'"));
  archive::Query& categories = *form_DB->TableCategoriaClienti;
  // Closing the query and leaving it to open at its next use puts it in the state a connection
  // refresh leaves.
  categories.close();
  categories.openOnFirstUse();
  { Driver l(list); }
  QStringList offered;
  for (int i = 0; i < list->cboCategorie->count(); ++i) offered << list->cboCategorie->itemText(i);
  // Sorted because the order in which the box offers its entries is not what is tested.
  offered.sort();
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Aziende"), QStringLiteral("Corrieri"), QStringLiteral("Grossisti")}));
  EXPECT_EQ(list->cboCategorie->currentText(), QStringLiteral("Corrieri"));
}

TEST_F(CustomerListTest, AggiungiThenAnnullaLeavesNoCustomerAndAsksOnlyWhetherToCancel) {
  addCustomer();
  form_DB->Table7->requery();
  const int before = count(QStringLiteral("Clienti"));
  // Sets a customised default of 7 for GiorniFranchigia, which the new record must show before it
  // has been stored.
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('Clienti', 'GiorniFranchigia', 'n', '7')"));
  form_DB->TablePersonalizzazioni->requery();
  Driver l(list);
  l.type(QStringLiteral("Edit1"), QStringLiteral("Trasp"));
  // Queued before the click on "spdInserisci", which returns once the record has closed. The count
  // inside is therefore taken while the new customer is still being edited.
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmClientiDett&>(f);
    Driver d(&f);
    // Nothing is stored before the save.
    EXPECT_EQ(count(QStringLiteral("Clienti")), before);
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    archive::Query& q = record.query();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NumeroColore")).asInteger(), 16777215);
    EXPECT_EQ(q.fieldByName(QStringLiteral("IdPaese")).asString(), QStringLiteral("IT"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Sede_Nazione")).asString(), QStringLiteral("IT"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("GiorniFranchigia")).asInteger(), 7);
    EXPECT_EQ(record.ColorBox1->colourValue(), 16777215);
    // Typing a name makes the new record differ from its defaults before it is cancelled.
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Nuovo"));
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(list->Edit1->text(), QString());
  EXPECT_EQ(count(QStringLiteral("Clienti")), before);
  // Exactly one message: cancelling must not run the checks of a save, which would complain about
  // a record this incomplete.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  EXPECT_EQ(prompts.unexpected(), 0);
  // The record is closed by now, so isVisible would be false in any case. isVisibleTo tells
  // whether the button would appear if the window were shown again.
  EXPECT_FALSE(frmClientiDett->spdAnnulla->isVisibleTo(frmClientiDett.get()));
}

TEST_F(CustomerListTest, PickModeKeepsCancelledCustomersOutAndReportsThePick) {
  addCustomer({}, QStringLiteral("Rossi"));
  addCustomer(QStringLiteral("Annullato = true"), QStringLiteral("Rossini"));
  addCustomer({}, QStringLiteral("Bianchi"));
  // The picking form's protocol.
  contacts::CustomerPickMode = true;
  contacts::CustomerPicked = false;
  list->BitBtn3Click();
  // The caller sets this condition before showing the list, and "Filtra" must keep it: Rossini
  // matches "Ros" as well but is cancelled, so Rossi alone may appear.
  form_DB->Table7->setFilter(QStringLiteral("Annullato = 0"));
  form_DB->Table7->requery();
  modals.then([&](forms::Form& f) {
    Driver l(&f);
    for (const char* name : {"btImportaVCard", "btEsportaVCard", "spdCopyEmail", "spdEmail", "spdElimina", "spdInserisci"})
      EXPECT_FALSE(l.find<QToolButton>(QString::fromLatin1(name))->isEnabled()) << name;
    l.type(QStringLiteral("Edit1"), QStringLiteral("Ros"));
    l.click(QStringLiteral("Filtra"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Rossi")});
    l.click(QStringLiteral("SpeedButton3"));
    EXPECT_FALSE(f.isVisible());
  });
  list->showModal();
  EXPECT_TRUE(contacts::CustomerPicked);
  // Table7's position is how the caller learns which customer was picked; the flag says no more
  // than that one was.
  EXPECT_EQ(form_DB->Table7->fieldByName(QStringLiteral("NominativoVisualizzato")).asString(), QStringLiteral("Rossi"));
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmClienti")});

  // A filter that shows nothing: nothing picked.
  modals.then([&](forms::Form& f) {
    Driver l(&f);
    // CustomerPicked is still true from the first pick, so the list has to set it back to false
    // when no row is there to pick.
    list->Edit1->setText(QStringLiteral("Verdi"));
    l.click(QStringLiteral("Filtra"));
    l.click(QStringLiteral("SpeedButton3"));
  });
  list->showModal();
  EXPECT_FALSE(contacts::CustomerPicked);

  // Leaving pick mode takes the flag and the reset together: BitBtn3Click must then drop the
  // caller's condition and enable the buttons again.
  contacts::CustomerPickMode = false;
  contacts::CustomerPicked = false;
  list->BitBtn3Click();
  EXPECT_EQ(form_DB->Table7->filter(), QString());
  for (QToolButton* b : {list->btImportaVCard, list->btEsportaVCard, list->spdCopyEmail, list->spdEmail,
                         list->spdElimina, list->spdInserisci})
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(CustomerListTest, TheMailButtonsTakeTheSelectedRowsAddresses) {
  addCustomer(QStringLiteral("EMail = 'a@rossi.it'"), QStringLiteral("A Rossi"));
  addCustomer({}, QStringLiteral("B Senza"));
  addCustomer(QStringLiteral("EMail = 'c@verdi.it'"), QStringLiteral("C Verdi"));
  form_DB->Table7->requery();
  Driver l(list);
  // Nothing is selected yet, so the button must complain and open no window.
  l.click(QStringLiteral("spdEmail"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_TRUE(modals.shown().isEmpty());

  ASSERT_TRUE(l.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SelezionaEmail1")));
  // The menu entry for e-mails selects the two rows with an address and passes over "B Senza".
  EXPECT_EQ(list->DBGrid1->selectedBookmarks().size(), 2);
  ASSERT_TRUE(l.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SelezionaTutti1")));
  EXPECT_EQ(list->DBGrid1->selectedBookmarks().size(), 3);
  // All three rows are selected now, yet two addresses come back: a row without one adds no empty
  // entry.
  EXPECT_EQ(list->selectedEmails(), (QStringList{QStringLiteral("a@rossi.it"), QStringLiteral("c@verdi.it")}));
  QStringList recipients;
  modals.then([&](forms::Form& f) {
    // Copied inside the script, while the e-mail window is still open, and compared after the
    // click returns.
    recipients = static_cast<contacts::TfrmEmail&>(f).recipients();
    f.close();
  });
  EXPECT_TRUE(l.click(QStringLiteral("spdEmail")));
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmEmail")});
  EXPECT_EQ(recipients, (QStringList{QStringLiteral("a@rossi.it"), QStringLiteral("c@verdi.it")}));
  modals.then([](forms::Form& f) { f.close(); });
  EXPECT_TRUE(l.click(QStringLiteral("spdCopyEmail")));
  EXPECT_EQ(modals.shown().last(), QStringLiteral("frmIndirizziEmail"));
}

TEST_F(CustomerListTest, ScreenshotOfTheList) {
  // The rows differ in protection, own colour and category colour, so the picture shows the ways a
  // row can be drawn.
  addCustomer(QStringLiteral("NonEliminabile = true, Telefono = '0331 4455667'"), QStringLiteral("Sede"));
  addCustomer(QStringLiteral("NumeroColore = 65535, Cellulare = '333 1234567'"), QStringLiteral("Giallo Srl"));
  addCustomer(QStringLiteral("Categoria_ID = %1, ColoreCategoria = 16776960").arg(couriers),
              QStringLiteral("Corriere Azzurro"));
  addCustomer({}, QStringLiteral("Trasporti Bianchi"));
  form_DB->Table7->requery();
  list->resize(1100, 600);
  Driver l(list);
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/customer-list"))));
  // Opened on a 1366×768 screen the list has room: "Telefono" and every
  // other column show whole.
  list->resize(1366, 768 - forms::testkit::kTitleBar);
  // Lets the new layout take effect before the column widths are measured.
  forms::testkit::settle();
  const QStringList cramped = forms::testkit::crampedColumns(*list);
  EXPECT_TRUE(cramped.isEmpty()) << cramped.join(u"; ").toStdString();
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/customer-list-1366"))));
}

}  // namespace
}  // namespace contactstest
