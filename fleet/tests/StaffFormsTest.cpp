// The staff list, record, tab forms, print menu and type tables as a user
// works them: the checks, the hidden tabs, the appointments renamed with the
// name, the postcode of a municipality, the rates, "Annulla" of a new person,
// the salary total, the e-mail and vCard buttons, the cost type carried into
// the costs, screenshots.

#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/ProgramState.h"
#include "core/Vcard.h"
#include "fleet/EmailHandoff.h"
#include "fleet/StaffList.h"
#include "fleet/StaffRecord.h"
#include "fleet/StaffRowForms.h"
#include "fleet/StaffTypes.h"
#include "fleet/tests/FleetFixture.h"
#include "masterdata/tests/SaveWhileHeld.h"

using forms::testkit::Driver;

namespace fleettest {
namespace {

// Two people, of whom only Bianchi has an address and a monthly pay, and one appointment that
// carries a copy of his name.
class StaffFormsTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    // One municipality without a postcode and one with, to tell "leave the box alone" from "fill
    // it in".
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap) VALUES ('Borgo Senza Cap', '')"));
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap) VALUES ('Borgo Con Cap', '54321')"));
    form_DB->Table8->requery();
    person =
        insert(QStringLiteral("INSERT INTO Personale (Personale, IdPaese, Cap, Email, PagaMensile, Annullato) "
                              "VALUES ('Bianchi Luca', 'IT', '10100', 'luca@example.it', 2100, false)"));
    insert(QStringLiteral("INSERT INTO Personale (Personale, IdPaese, Annullato) VALUES ('Rossi Mario', 'IT', false)"));
    // The name is stored a second time beside the id, which is why a change of name has to be
    // carried over to this table.
    exec(QStringLiteral("INSERT INTO Calendario (Personale_Id, Personale) VALUES (%1, 'Bianchi Luca')").arg(person));
    form_DB->TablePersonale->requery();
    list = fleet::frmGrigliaPersonale.get();
  }
  void TearDown() override {
    // The composer set by a test refers to a local list, so it must not outlive the test.
    fleet::SetEmailComposer({});
    FleetTest::TearDown();
  }
  template <typename Script>
  void openFirst(Script script) {
    // Row 0 is Bianchi, who sorts before Rossi. Unlike the owner-driver helper, this one does not
    // close the record: each script has to click "spdIndietro" or "spdAnnulla" itself.
    openRecord<fleet::TfrmPersonaleDettaglio>(list, 0, script);
  }
  // One appointment exists in these tests, so no condition is needed.
  QString appointmentName() { return stored(QStringLiteral("select Personale from Calendario")).toString(); }
  int person = 0;
  fleet::TfrmGrigliaPersonale* list = nullptr;
};

TEST_F(StaffFormsTest, TheNameComesBeforeTheNationAndTheTabsWaitForIt) {
  openFirst([&](fleet::TfrmPersonaleDettaglio& r, Driver& d) {
    // Name and nation are both emptied, so that the first message shows which check comes first.
    clearBox(d, QStringLiteral("DBEdit1"));
    d.key(QStringLiteral("DBLookupComboBox3"), Qt::Key_Delete);
    r.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il nominativo !"));
    // A single message: the check stops at the first thing missing and does not go on to the
    // nation.
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(r.PageControl1->currentIndex(), 0);
    // The refused change of tab must also leave the content of the other tabs hidden; it appears
    // once both checks pass.
    EXPECT_TRUE(r.frames[1]->isHidden());
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Bianchi L."));
    r.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la nazione !"));
    d.choose(QStringLiteral("DBLookupComboBox3"), 0);
    r.PageControl1->setCurrentIndex(4);
    EXPECT_EQ(r.PageControl1->currentIndex(), 4);
    EXPECT_FALSE(r.frames[1]->isHidden());
    d.click(QStringLiteral("spdIndietro"));
  });
  // The name was typed: the appointments carry it.
  EXPECT_EQ(appointmentName(), QStringLiteral("Bianchi L."));
  // Other fields alone rename nothing.
  exec(QStringLiteral("UPDATE Calendario SET Personale = 'vecchio'"));
  // The appointment now holds a name that matches nobody. If a save renamed on every occasion, and
  // not just after a change of name, this marker would be overwritten.
  openFirst([&](fleet::TfrmPersonaleDettaglio&, Driver& d) {
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("note"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(appointmentName(), QStringLiteral("vecchio"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(StaffFormsTest, RatesAndTheTownsPostcode) {
  openFirst([&](fleet::TfrmPersonaleDettaglio& r, Driver& d) {
    d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Borgo Senza Cap"));
    // A municipality with an empty postcode must not wipe the 10100 already there.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit31")), QStringLiteral("10100"));
    d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Borgo Con Cap"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit31")), QStringLiteral("54321"));
    r.PageControl1->setCurrentIndex(1);
    // The daily rate comes from the monthly pay, 2100 / 21 = 100, and the hourly one from the
    // daily, 100 / 8 = 12.5. The order of the two clicks matters, since the second uses the result
    // of the first.
    d.click(QStringLiteral("Button1"));
    d.click(QStringLiteral("Button2"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit3")), QStringLiteral("100,00"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit16")), QStringLiteral("12,50"));
    // Without a monthly pay the button shows its message and keeps the old daily rate, rather than
    // putting 0 in its place.
    clearBox(d, QStringLiteral("DBEdit5"));
    d.click(QStringLiteral("Button1"));
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione Inserisci la paga mensile per poter calcolare la tariffa giornaliera!"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit3")), QStringLiteral("100,00"));
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/staff-economici"))));
    r.PageControl1->setCurrentIndex(0);
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/staff-generale"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

// Dialogs are nested here: the new person's record stays open while a deadline and then a salary
// are added to it. Each inner script is queued just before the click that opens its form.
TEST_F(StaffFormsTest, ANewPersonsRowsGoWithItsAnnullaAndTheFormsCheckInOrder) {
  modals.then([&](forms::Form& f) {
    auto& r = static_cast<fleet::TfrmPersonaleDettaglio&>(f);
    Driver d(&f);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Verdi Anna"));
    r.PageControl1->setCurrentIndex(1);
    // This pay is typed in the record and must turn up in the new salary below.
    d.type(QStringLiteral("DBEdit5"), QStringLiteral("1500"));
    r.PageControl1->setCurrentIndex(3);
    modals.then([&](forms::Form& due) {
      Driver s(&due);
      // Both dates are emptied so that the description and the notice date are missing together;
      // the messages then show the order of the checks. Each refused save leaves the form open for
      // the next try.
      clearBox(s, QStringLiteral("DBEdit4"));
      clearBox(s, QStringLiteral("DBEdit1"));
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
      s.type(QStringLiteral("DBEdit2"), QStringLiteral("Visita medica"));
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Data di avviso della scadenza"));
      s.type(QStringLiteral("DBEdit4"), QStringLiteral("01/01/2020"));
      s.type(QStringLiteral("DBEdit1"), QStringLiteral("01/02/2020"));
      s.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/staff-scadenze"))));
    r.PageControl1->setCurrentIndex(5);
    modals.then([&](forms::Form& pay) {
      Driver s(&pay);
      // Proposed from the person's monthly pay, although that person is still being entered.
      EXPECT_EQ(s.text(QStringLiteral("DBEdit5")), QStringLiteral("1.500,00"));
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca l' Importo del bonifico"));
      s.type(QStringLiteral("DBEdit1"), QStringLiteral("1400"));
      s.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Mese"));
      s.choose(QStringLiteral("DBComboBox1"), QStringLiteral("03"));
      s.type(QStringLiteral("DBEdit7"), QStringLiteral("200"));
      s.type(QStringLiteral("DBEdit9"), QStringLiteral("50"));
      s.type(QStringLiteral("DBEdit8"), QStringLiteral("100"));
      s.type(QStringLiteral("DBEdit10"), QStringLiteral("100"));
      s.type(QStringLiteral("DBEdit6"), QStringLiteral("22"));
      s.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("SpeedButton14"));
    // Read from the table: the salary is really stored before the person is cancelled, so the
    // empty tables at the end mean it was removed, not that it never got there.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select TotaleParziale from PersonaleStipendi")), 1650);
    EXPECT_EQ(stored(QStringLiteral("select Mese from PersonaleStipendi")).toString(), QStringLiteral("03"));
    // One Yes covers the person and the rows that belong to them.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
  });
  Driver(list).click(QStringLiteral("spdInserisci"));
  // The two of SetUp; Verdi Anna is gone, with no deadline or salary left pointing at her.
  EXPECT_EQ(count(QStringLiteral("Personale")), 2);
  EXPECT_EQ(count(QStringLiteral("PersonaleScadenze")), 0);
  EXPECT_EQ(count(QStringLiteral("PersonaleStipendi")), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A person's new deadline or salary typed while another workstation holds
// the archive past the busy wait: its save is refused; Yes to "Uscire
// senza salvare?" closes its form at once and the archive is as before
// "Aggiungi"; No keeps it, and its save once the archive is free stores the
// row once.
TEST_F(StaffFormsTest, ANewDeadlineOrSalaryLeftWhileTheArchiveIsHeldLeavesNoRow) {
  // What differs between the two forms: the table to count, the tab, the button that adds and the
  // fields a save insists on. The steps of the test are shared.
  struct Case {
    const char* table;
    int page;
    const char* add;
    std::function<void(Driver&)> fill;
  };
  const Case cases[] = {
      {"PersonaleScadenze", 3, "spdInserisciDett",
       [](Driver& s) {
         s.type(QStringLiteral("DBEdit2"), QStringLiteral("Visita medica"));
         clearBox(s, QStringLiteral("DBEdit4"));
         s.type(QStringLiteral("DBEdit4"), QStringLiteral("01/01/2020"));
         clearBox(s, QStringLiteral("DBEdit1"));
         s.type(QStringLiteral("DBEdit1"), QStringLiteral("01/02/2020"));
       }},
      {"PersonaleStipendi", 5, "SpeedButton14",
       [](Driver& s) {
         s.type(QStringLiteral("DBEdit1"), QStringLiteral("1400"));
         s.choose(QStringLiteral("DBComboBox1"), QStringLiteral("03"));
       }},
  };
  for (const Case& c : cases) {
    const QString table = QString::fromLatin1(c.table);
    // Both answers are tried for each form: leave without saving, or stay and save later.
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(c.table) + (leave ? " left" : " saved later"));
      // Messages of the round before must not be taken for those of this one.
      prompts.clear();
      // Counted anew in each round, because the rounds that save leave a row behind.
      const int before = count(table);
      openFirst([&](fleet::TfrmPersonaleDettaglio& r, Driver& d) {
        r.PageControl1->setCurrentIndex(c.page);
        modals.then([&](forms::Form& row) {
          Driver s(&row);
          c.fill(s);
          // Gets the filled form while the archive is free; holding it, the refused save and the
          // answer all take place in this call, which has to leave the form closed.
          shelltest::SaveWhileHeld(row, prompts, archive_->path(), leave);
        });
        d.click(QString::fromLatin1(c.add));
        d.click(QStringLiteral("spdIndietro"));
      });
      EXPECT_EQ(modals.leftOpen(), 0);
      // The second figure is exactly one more: the refused attempt and the later save together
      // must not store the row twice.
      EXPECT_EQ(count(table), leave ? before : before + 1);
    }
  }
}

// The salary's month, a drop-down of "01".."12", typed by keyboard alone
// from the year: by the month's name (or its beginning) as by its number;
// the number is stored.
TEST_F(StaffFormsTest, TheSalarysMonthIsTypedByItsNameOrItsNumber) {
  // Full names, short beginnings in lower case and plain numbers. All of them must end up as the
  // two digits that are stored.
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"Marzo", "03"}, {"mar", "03"}, {"Novembre", "11"}, {"dic", "12"}, {"03", "03"}, {"11", "11"}};
  openFirst([&](fleet::TfrmPersonaleDettaglio& r, Driver& d) {
    r.PageControl1->setCurrentIndex(5);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      modals.then([&](forms::Form& pay) {
        Driver s(&pay);
        // The form opens on the year, so one Tab reaches the month. These are ASSERTs because
        // typing into the wrong box would make the rest of the round meaningless.
        ASSERT_EQ(s.focused(), QStringLiteral("DBEdit4"));
        s.key(Qt::Key_Tab);
        ASSERT_EQ(s.focused(), QStringLiteral("DBComboBox1"));
        // Sent as key presses to whatever has the focus, without picking an entry by program,
        // since the drop-down's own handling of keys is being tested.
        s.typeAsKeyboard(QString::fromLatin1(c.typed));
        s.key(Qt::Key_Tab);
        // The save is refused without the amount of the transfer, so it is filled in although the
        // test is about the month.
        s.type(QStringLiteral("DBEdit1"), QStringLiteral("1400"));
        s.click(QStringLiteral("spdIndietro"));
      });
      d.click(QStringLiteral("SpeedButton14"));
      // Each round adds a salary to the same person, so the newest row is taken by its highest id.
      EXPECT_EQ(stored(QStringLiteral("select Mese from PersonaleStipendi where Id = (select max(Id) from "
                                      "PersonaleStipendi)"))
                    .toString(),
                QString::fromLatin1(c.stored));
    }
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(StaffFormsTest, TheListFiltersMailsExportsAndItsPrintsNeedRows) {
  Driver l(list);
  l.type(QStringLiteral("Edit2"), QStringLiteral("Bia"));
  EXPECT_EQ(form_DB->TablePersonale->recordCount(), 1);
  forms::testkit::settle();
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("fleet/staff-list"))));
  // The filter is removed so that "select all" below covers both people.
  list->clearFilterBoxes();
  QStringList sent;
  fleet::SetEmailComposer([&sent](const QStringList& r) { sent = r; });
  // Nothing is selected yet: the message appears and no file is asked for.
  l.click(QStringLiteral("btEsportaVCard"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione devi selezionare i contatti da Esportare"));
  ASSERT_TRUE(l.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("Selezionatutti1")));
  l.click(QStringLiteral("spdEmail"));
  // Both are selected, but Rossi has no address and is left out.
  EXPECT_EQ(sent, QStringList({QStringLiteral("luca@example.it")}));
  QTemporaryDir dir;
  // The name is given without an extension, and the file is then read as "personale.vcf", so the
  // export has to add it. The vCard needs no e-mail address, hence two entries against one
  // recipient above.
  prompts.answerFile(dir.filePath(QStringLiteral("personale")));
  l.click(QStringLiteral("btEsportaVCard"));
  EXPECT_EQ(core::ReadVcardFile(dir.filePath(QStringLiteral("personale.vcf"))).size(), 2);
  // A print on an empty query does nothing.
  core::ReportNumber = 0;
  // The report number was set to 0 just before. With the costs empty, the print button must stop
  // before it chooses a report, and the number stays 0.
  exec(QStringLiteral("DELETE FROM PersonaleCosti"));
  fleet::ShowStaffRows(person);
  openFirst([&](fleet::TfrmPersonaleDettaglio& r, Driver& d) {
    r.PageControl1->setCurrentIndex(4);
    d.click(QStringLiteral("SpeedButton23"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(core::ReportNumber, 0);
}

TEST_F(StaffFormsTest, ACostTypesRenameReachesTheCostsADeadlineTypesDoesNot) {
  // The id is kept because the cost refers to its type by id as well as by text.
  const int costType = insert(QStringLiteral("INSERT INTO TipologiaCostiPersonale (Descrizione) VALUES ('Corso')"));
  insert(QStringLiteral("INSERT INTO TipologiaScadenzePersonale (Descrizione) VALUES ('Visita')"));
  exec(QStringLiteral(
           "INSERT INTO PersonaleCosti (Personale_ID, TipologiaCosto_id, TipologiaCosto) VALUES (%1, %2, 'Corso')")
           .arg(person)
           .arg(costType));
  // A deadline holds its type as text alone, with no id that would lead back to the type.
  exec(QStringLiteral("INSERT INTO PersonaleScadenze (Personale_ID, Tipologia) VALUES (%1, 'Visita')").arg(person));
  form_DB->TableTipologiaCostiPersonale->requery();
  form_DB->TableTipologiaScadenzePersonale->requery();
  // The lists are cast to their common base so that one loop can go through forms of different
  // classes.
  for (MasterListForm* types : {static_cast<MasterListForm*>(fleet::frmGrigliaTipologieCostiPersonale.get()),
                                static_cast<MasterListForm*>(fleet::frmGrigliaTipologieScadenzePersonale.get())})
    openRecord<MasterRecordForm>(types, 0, [](MasterRecordForm&, Driver& d) {
      // The box is not cleared first, so the text is added to what is there: "Corso" becomes
      // "Corso sicurezza".
      d.type(QStringLiteral("DBEdit2"), QStringLiteral(" sicurezza"));
      d.click(QStringLiteral("spdIndietro"));
    });
  // The copy of the text in the cost has followed the new name, while the deadline below keeps the
  // old "Visita".
  EXPECT_EQ(stored(QStringLiteral("select TipologiaCosto from PersonaleCosti")).toString(),
            QStringLiteral("Corso sicurezza"));
  EXPECT_EQ(stored(QStringLiteral("select Tipologia from PersonaleScadenze")).toString(), QStringLiteral("Visita"));
  // "Aggiungi" then "Annulla" leaves no row, in every staff type list.
  for (MasterListForm* types : {static_cast<MasterListForm*>(fleet::frmGrigliaCategoriePersonale.get()),
                                static_cast<MasterListForm*>(fleet::frmGrigliaTipoDocumenti.get()),
                                static_cast<MasterListForm*>(fleet::frmGrigliaTipologieCostiPersonale.get()),
                                static_cast<MasterListForm*>(fleet::frmGrigliaTipologieScadenzePersonale.get())}) {
    const int before = types->query().recordCount();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      // An empty description is refused first, which leaves the form open for "Annulla" to be
      // tried on it.
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione"));
      prompts.answerYes();
      d.click(QStringLiteral("spdAnnulla"));
    });
    Driver(types).click(QStringLiteral("spdInserisci"));
    // Counted through the list's own query, so a leftover empty row would show here even if it
    // were only in the grid. The form's name in the message tells which of the lists failed.
    EXPECT_EQ(types->query().recordCount(), before) << types->objectName().toStdString();
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Of the four type editors only the deadline types' has "Aiuto", and it asks
// for the editor's help page as F1 does.
TEST_F(StaffFormsTest, TheDeadlineTypeEditorAloneHasAiutoAndItOpensItsHelp) {
  // Each list needs at least one row, since its editor is opened on row 0.
  insert(QStringLiteral("INSERT INTO CategoriePersonale (Descrizione) VALUES ('Autista')"));
  insert(QStringLiteral("INSERT INTO TipoDocumenti (Descrizione) VALUES ('Patente')"));
  insert(QStringLiteral("INSERT INTO TipologiaCostiPersonale (Descrizione) VALUES ('Corso')"));
  insert(QStringLiteral("INSERT INTO TipologiaScadenzePersonale (Descrizione) VALUES ('Visita')"));
  QList<int> asked;
  // Takes the place of the real help and notes which page is asked for. It refers to a local list,
  // so it is removed again before the test ends.
  forms::setHelpHandler([&](int context) { asked << context; });
  const struct {
    MasterListForm* list;
    bool help;
  } editors[] = {{fleet::frmGrigliaCategoriePersonale.get(), false},
                 {fleet::frmGrigliaTipoDocumenti.get(), false},
                 {fleet::frmGrigliaTipologieCostiPersonale.get(), false},
                 {fleet::frmGrigliaTipologieScadenzePersonale.get(), true}};
  for (const auto& e : editors) {
    e.list->query().requery();
    openRecord<MasterRecordForm>(e.list, 0, [&](MasterRecordForm&, Driver& d) {
      // The result of the click tells whether there was a button to press, so it is compared with
      // what each editor is expected to have.
      EXPECT_EQ(d.click(QStringLiteral("spdHelp")), e.help) << e.list->objectName().toStdString();
      d.click(QStringLiteral("spdIndietro"));
    });
  }
  forms::setHelpHandler({});
  // Exactly one request, from the one editor that has the button, and with that editor's page.
  EXPECT_EQ(asked, QList<int>{9500});
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace fleettest
