// The bank list and record: "Aggiungi" with its values and defaults, the
// required boxes, "Annulla" and "Indietro", the town pick, the IBAN box, a
// post the archive refuses, the entry point other forms call, screenshots.

#include "masterdata/Banks.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/HoldingReader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <functional>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Starts each test with two banks: Unicredit with its fields filled in, and Banca Sella with only
// town and IBAN. In the list Banca Sella is row 0 and Unicredit row 1, the reverse of the order of
// insertion, and the tests open them by those numbers.
class BanksTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral(
        "INSERT INTO Bank (Banca, Via, Numero, Comune, Cap, Provincia, Telefono, Email, Iban, SaldoInizioAnno, "
        "Beneficiario, Annullato) VALUES ('Unicredit', 'Via del Corso', '12', 'Roma', '00118', 'RM', "
        "'06 1234567', 'filiale@example.it', 'IT60X0542811101000000123456', 1500.5, 'Trasporti Rossi', false)"));
    exec(QStringLiteral("INSERT INTO Bank (Banca, Comune, Iban, Annullato) VALUES "
                        "('Banca Sella', 'Torino', 'IT45R0326822300052849400440', false)"));
    // The banks were written by plain SQL, behind the back of the open query, so it has to read
    // them before the list can show them.
    form_DB->Table5->requery();
    list = frmGrigliaBanche.get();
  }
  // Reads the current row of the shared query, which may hold input not yet posted; stored() asks
  // the archive itself. Several tests depend on that difference.
  QString field(const char* name) { return form_DB->Table5->fieldByName(QString::fromLatin1(name)).asString(); }
  template <typename Script>
  void openRecord(int row, Script script) {
    // The qualification is needed: this member has the same name as the one of the base class and
    // hides it.
    MasterFormsTest::openRecord<TAnaBanca>(list, row, script);
  }
  TfrmGrigliaBanche* list = nullptr;
};

// The script for the record is queued before "Aggiungi" is clicked, because the record is modal:
// the click returns only when the script has closed it. The checks inside the script see the
// unsaved row, those after the click see the result.
TEST_F(BanksTest, AggiungiEmptiesTheFilterAndTheSaveStoresTheNewBankWithItsValues) {
  const int before = count(QStringLiteral("Bank"));
  Driver l(list);
  // Two search boxes are filled so that the later checks for empty boxes and an empty filter prove
  // something.
  ASSERT_TRUE(l.type(QStringLiteral("Edit2"), QStringLiteral("Uni")));
  ASSERT_TRUE(l.type(QStringLiteral("Edit4"), QStringLiteral("Roma")));
  int idWhileShown = 0;
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TAnaBanca&>(f);
    Driver d(&f);
    // Nothing is in the archive before the save.
    EXPECT_EQ(count(QStringLiteral("Bank")), before);
    EXPECT_EQ(form_DB->Table5->state(), archive::DataSetState::Insert);
    // The postcode 00000 is a value the list gives to a new bank; the name box next to it starts
    // empty.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit7")), QStringLiteral("00000"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QString());
    // A new row counts as changed from the start, though nobody has typed. That is why "Indietro"
    // checks and saves it instead of just closing.
    EXPECT_TRUE(record.modified);
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    EXPECT_FALSE(record.spdSalva->isVisible());
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca d'Alba"));
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT12A0000000000000000000001"));
    d.click(QStringLiteral("spdIndietro"));
  });
  ASSERT_TRUE(l.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.shown(), QStringList{"AnaBanca"});
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(list->Edit2->text(), QString());
  EXPECT_EQ(list->Edit4->text(), QString());
  EXPECT_EQ(form_DB->Table5->filter(), QString());
  // isVisibleTo and not isVisible: the record is closed by now, and every child of a hidden window
  // answers false to isVisible. This asks whether the button itself was hidden again.
  EXPECT_FALSE(AnaBanca->spdAnnulla->isVisibleTo(AnaBanca));
  EXPECT_FALSE(AnaBanca->modified);
  EXPECT_EQ(field("Banca"), QStringLiteral("Banca d'Alba"));
  // Taken after the record has closed: the new bank is the current row, and its Id picks it out in
  // the queries below.
  idWhileShown = field("Id").toInt();
  EXPECT_GT(idWhileShown, 0);
  EXPECT_EQ(count(QStringLiteral("Bank")), before + 1);
  // The three fields are joined with bars so that one comparison covers them all, the default
  // postcode included.
  EXPECT_EQ(stored(QStringLiteral("select Banca & '|' & Cap & '|' & Iban from Bank where Id = %1").arg(idWhileShown))
                .toString(),
            QStringLiteral("Banca d'Alba|00000|IT12A0000000000000000000001"));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Id = %1 and Annullato = false").arg(idWhileShown))
                .toInt(),
            1);
  EXPECT_TRUE(prompts.messages().empty());
}

// Two defaults are meant for Bank and one for another table. The first two must replace the list's
// own values, the third must leave no trace in the bank record.
TEST_F(BanksTest, DefaultsOfPersonalizzazioniOverrideTheListsValues) {
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('Bank', 'Cap', 't', '40100')"));
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('Bank', 'SaldoInizioAnno', 'f', '250,75')"));
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                      "('Iva', 'Descrizione', 't', 'non per le banche')"));
  // Read again for the same reason as Table5 in SetUp: the rows came in by plain SQL.
  form_DB->TablePersonalizzazioni->requery();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit7")), QStringLiteral("40100"));
    // The default is text with a decimal comma, "250,75"; the box shows it in that form and the
    // archive holds the number 250.75.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit28")), QStringLiteral("250,75"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QString());
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Carisbo"));
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT99"));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver l(list);
  ASSERT_TRUE(l.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(stored(QStringLiteral("select Cap from Bank where Banca = 'Carisbo'")).toString(),
            QStringLiteral("40100"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select SaldoInizioAnno from Bank where Banca = 'Carisbo'")).toDouble(),
                   250.75);
  // The table of defaults is shared, so no filter may be left on it after the new row has been
  // filled.
  EXPECT_EQ(form_DB->TablePersonalizzazioni->filter(), QString());
}

// The boxes are mended one at a time, so each "Indietro" must bring exactly one new message and
// put the focus on the box it speaks of.
TEST_F(BanksTest, RequiredBoxesReportOnlyTheFirstMissingOneAndAnnullaRemovesTheNewBank) {
  const int before = count(QStringLiteral("Bank"));
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TAnaBanca&>(f);
    Driver d(&f);
    // "Indietro" at once: the new row counts as changed, so it is checked.
    d.click(QStringLiteral("spdIndietro"));
    // A failed ASSERT here leaves only the script, not the test: the record would then still be
    // open, which the later check of leftOpen() reports.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione della banca"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(prompts.messages().back().buttons, forms::MessageButtons::Ok);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(record.saveFailed);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));

    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca Etica"));
    d.click(QStringLiteral("spdIndietro"));
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice Iban"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit13"));
    EXPECT_TRUE(f.isVisible());

    // "Annulla" answered No keeps the form; Yes drops the new bank.
    prompts.answerNo();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
    // An answer is queued before the click that asks the question, since the click does not come
    // back until the question is answered.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver l(list);
  ASSERT_TRUE(l.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  // The count equals the one taken before "Aggiungi", so nothing of the dropped bank is in the
  // archive.
  EXPECT_EQ(count(QStringLiteral("Bank")), before);
  EXPECT_FALSE(AnaBanca->modified);
  EXPECT_EQ(form_DB->Table5->state(), archive::DataSetState::Browse);
  EXPECT_EQ(prompts.unexpected(), 0);

  // The failed save leaves nothing behind: the next record shown closes at
  // once when nothing is changed.
  bool closed = false;
  // The record form is the same object as before, so a saveFailed or modified left over from the
  // cancelled bank would show up here as a window that refuses to close.
  openRecord(0, [&](TAnaBanca&, Driver& d) {
    d.click(QStringLiteral("spdIndietro"));
    closed = !d.window()->isVisible();
  });
  EXPECT_TRUE(closed);
  // Four in all: the missing name, the missing IBAN, and the "Annulla" question asked twice. The
  // record opened last adds none.
  EXPECT_EQ(prompts.messages().size(), 4u);
}

TEST_F(BanksTest, IndietroWithoutChangesClosesWithoutPostingWithAChangeSavesIt) {
  openRecord(1, [&](TAnaBanca& record, Driver& d) {
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Unicredit"));
    // The stored 1500.5 appears in Italian form, with a dot for the thousands and two decimals.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit28")), QStringLiteral("1.500,50"));
    EXPECT_FALSE(record.modified);
    EXPECT_FALSE(record.spdAnnulla->isVisible());
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_EQ(form_DB->Table5->state(), archive::DataSetState::Browse);  // nothing posted
  EXPECT_TRUE(prompts.messages().empty());

  openRecord(1, [&](TAnaBanca& record, Driver& d) {
    record.DBEdit1->selectAll();
    // Backspace on the whole selected text empties the name, which makes the record both changed
    // and incomplete: the refusal is seen first, then the save with a new name.
    d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione della banca"));
    EXPECT_TRUE(d.window()->isVisible());
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("UniCredit S.p.A."));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
    EXPECT_FALSE(record.modified);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // Looks the bank up by its new name in the archive, so the save has really been written and not
  // only shown.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca = 'UniCredit S.p.A.'")).toInt(), 1);
}

// A save refused by the record's checks stores nothing of what the window
// held, however the window goes and whatever the list does next.
TEST_F(BanksTest, ARefusedSaveStoresNothingWhenTheListMovesOnAfterwards) {
  const QString email = QStringLiteral("filiale@example.it");
  const QString unicredit = QStringLiteral("select %1 from Bank where Banca = 'Unicredit'");
  struct Case {
    const char* name;
    // True when the script closes the window by close() after the refusal; false when the script
    // ends with the window still showing.
    bool closedByTheProgram;
    // What the list does once the record is gone: move on, read again or filter. Each of these
    // could carry a row still being edited into the archive.
    std::function<void()> next;
  } cases[] = {
      {"left open, the list on the next bank", false, [] { form_DB->Table5->next(); }},
      {"closed, the list on the next bank", true, [] { form_DB->Table5->first(); form_DB->Table5->next(); }},
      {"left open, the list read again", false, [] { form_DB->Table5->requery(); }},
      {"closed, the list filtered", true, [] { form_DB->Table5->setFilter(QStringLiteral("Banca = 'Banca Sella'")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 1 is Unicredit only while the list is unfiltered, so each round starts by clearing the
    // filter.
    form_DB->Table5->setFilter(QString());
    openRecord(1, [&](TAnaBanca& record, Driver& d) {
      ASSERT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Unicredit"));
      record.DBEdit1->selectAll();
      d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
      // A second field is changed besides the emptied name. The record's check refuses the name,
      // and the e-mail then serves as the mark that would betray a hidden save.
      ASSERT_TRUE(d.type(QStringLiteral("DBEdit11"), QStringLiteral("x")));
      // The pending row holds the address with an x at its end, while the archive still has the
      // one without it.
      ASSERT_EQ(record.query().fieldByName(QStringLiteral("Email")).asString(), email + QStringLiteral("x"));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione della banca"));
      EXPECT_TRUE(d.window()->isVisible());
      if (c.closedByTheProgram) d.window()->close();
    });
    c.next();
    // Still without the x: the pending row was given up, not posted, when the list went on.
    EXPECT_EQ(stored(unicredit.arg(QStringLiteral("Email"))).toString(), email);
    // The text goes in where a table name is expected, so a condition can follow the name. One row
    // means that the emptied name was not stored either.
    EXPECT_EQ(count(QStringLiteral("Bank where Banca = 'Unicredit'")), 1);
    EXPECT_EQ(form_DB->Table5->state(), archive::DataSetState::Browse);
  }
}

// Under a window manager the record has a close button on its title bar: it
// checks and saves exactly as "Indietro" does.
TEST_F(BanksTest, TheTitleBarCloseChecksAndSavesAsIndietroDoes) {
  const int before = count(QStringLiteral("Bank"));
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TAnaBanca&>(f);
    Driver d(&f);
    // A new bank with no name and no IBAN is refused and stays open.
    d.closeFromTitleBar();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione della banca"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(record.saveFailed);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca Etica"));
    d.closeFromTitleBar();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice Iban"));
    EXPECT_TRUE(f.isVisible());
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT02L1234512345123456789012"));
    d.closeFromTitleBar();
    EXPECT_FALSE(f.isVisible());
  });
  Driver l(list);
  ASSERT_TRUE(l.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  // One row more, although the title bar was used three times: the two refused attempts stored
  // nothing.
  EXPECT_EQ(count(QStringLiteral("Bank")), before + 1);
  EXPECT_EQ(stored(QStringLiteral("select Iban from Bank where Banca = 'Banca Etica'")).toString(),
            QStringLiteral("IT02L1234512345123456789012"));

  // An edited bank closed from the title bar is saved at once, not later.
  openRecord(1, [&](TAnaBanca& record, Driver& d) {
    record.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Unicredit Roma"));
    d.closeFromTitleBar();
    EXPECT_FALSE(d.window()->isVisible());
    EXPECT_FALSE(record.modified);
  });
  // Asked right after the window has closed and before the list moves, so the save cannot be the
  // work of a later step.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca = 'Unicredit Roma'")).toInt(), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(BanksTest, TownPickCopiesPostcodeAndProvinceAndDeleteClearsThem) {
  // Takes the postcode away from one town, so that the test has a town with a province but no
  // postcode. The towns query is then read again.
  exec(QStringLiteral("UPDATE Comuni SET Cap = Null WHERE Comune = 'Bologna'"));
  form_DB->Table8->requery();
  openRecord(0, [&](TAnaBanca& record, Driver& d) {
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Milano")));
    // The picker also moves the towns query to the chosen town, which is where the expected
    // postcode is taken from two lines on.
    EXPECT_EQ(form_DB->Table8->fieldByName(QStringLiteral("Comune")).asString(), QStringLiteral("Milano"));
    EXPECT_EQ(field("Comune"), QStringLiteral("Milano"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit7")),
              form_DB->Table8->fieldByName(QStringLiteral("Cap")).asString());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QStringLiteral("MI"));
    EXPECT_TRUE(record.modified);
    const QString milanCap = field("Cap");

    // A town without postcode keeps the one before.
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Bologna")));
    // Only the postcode is held back when the town has none: the province changes to that of
    // Bologna, so the row now has Milan's postcode beside BO.
    EXPECT_EQ(field("Cap"), milanCap);
    EXPECT_EQ(field("Provincia"), QStringLiteral("BO"));

    // Delete in the picker clears the town in the row and, with it, postcode and province.
    d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Delete);
    EXPECT_TRUE(form_DB->Table5->fieldByName(QStringLiteral("Comune")).isNull());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit7")), QString());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QString());

    // Postcode and province are passed by when moving through the boxes.
    d.focus(QStringLiteral("DBLookupComboBox1"));
    // From the picker the next stop is DBEdit9, past DBEdit7 and DBEdit8, the two boxes that the
    // town fills.
    d.key(Qt::Key_Down);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit9"));
    d.key(Qt::Key_Return);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit10"));
    d.key(Qt::Key_Up);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit9"));
    EXPECT_EQ(record.DBEdit9->palette().color(QPalette::Base), forms::kFocusColour);
    d.click(QStringLiteral("spdIndietro"));
  });
  // In this SQL the & operator takes a null as empty text, so the two bars alone mean that all
  // three fields are empty in the archive.
  EXPECT_EQ(stored(QStringLiteral("select Comune & '|' & Cap & '|' & Provincia from Bank where Banca = 'Banca Sella'"))
                .toString(),
            QStringLiteral("||"));
}

TEST_F(BanksTest, BlanksTypedInTheIbanAreDiscardedAndAreNoChange) {
  openRecord(1, [&](TAnaBanca& record, Driver& d) {
    d.focus(QStringLiteral("DBEdit13"));
    // Puts the cursor behind the last character and drops any selection; otherwise the blank would
    // replace selected text instead of being added to the IBAN.
    record.DBEdit13->end(false);
    d.key(QStringLiteral("DBEdit13"), Qt::Key_Space);
    EXPECT_FALSE(record.modified);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit13")), QStringLiteral("IT60X0542811101000000123456"));
    record.DBEdit13->selectAll();
    // Blanks are dropped while other characters stay: "IT 60 X054" ends up as "IT60X054", which is
    // also what gets stored.
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT 60 X054"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit13")), QStringLiteral("IT60X054"));
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(stored(QStringLiteral("select Iban from Bank where Banca = 'Unicredit'")).toString(),
            QStringLiteral("IT60X054"));
}

TEST_F(BanksTest, RightMouseButtonOverAnEditBoxCountsAsAChange) {
  openRecord(1, [&](TAnaBanca& record, Driver& d) {
    // The event is built by hand and sent straight to the box, with its position both in the box
    // and on the screen. No text changes, so the press alone has to set modified.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), record.DBEdit9->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(record.DBEdit9, &press);
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
  });
  // Leaving by "Indietro" clears the mark even though no value differed.
  EXPECT_FALSE(AnaBanca->modified);
}

TEST_F(BanksTest, APostTheArchiveRefusesKeepsTheRecordOpenWithTheInput) {
  // The two seeded IBANs differ, so the index can be built. From now on the archive refuses a
  // duplicate, which the record's own checks let through to the post.
  exec(QStringLiteral("CREATE UNIQUE INDEX BankIban ON Bank (Iban)"));
  openRecord(0, [&](TAnaBanca& record, Driver& d) {
    record.DBEdit13->selectAll();
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT60X0542811101000000123456"));  // Unicredit's
    // Refused on the way out: told, then asked whether to leave without it.
    prompts.answerNo();
    d.click(QStringLiteral("spdIndietro"));
    // First the refusal, then the question about leaving. The answer No queued above belongs to
    // the second.
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.startsWith(QStringLiteral("Il record non è stato salvato")));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Uscire senza salvare?\nAndranno perse le modifiche a: Iban."));
    EXPECT_TRUE(d.window()->isVisible());
    EXPECT_TRUE(record.saveFailed);
    // After the refusal the record still counts as changed, so a later "Indietro" tries the save
    // again instead of closing.
    EXPECT_TRUE(record.modified);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit13")), QStringLiteral("IT60X0542811101000000123456"));

    record.DBEdit13->selectAll();
    // Differs from the bank's own IBAN in the last digit only, 0441 for 0440, so it collides with
    // no row and the second save goes through.
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT45R0326822300052849400441"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Iban from Bank where Banca = 'Banca Sella'")).toString(),
            QStringLiteral("IT45R0326822300052849400441"));
}

// Two workstations on one bank. A save refused for good (an IBAN another
// bank holds) is left by the close box or by Escape, after the question
// naming what is lost; the same field changed on the other workstation is
// told with both values and saved again by "Indietro"; a bank the other
// workstation deleted is told and its record closes.
TEST_F(BanksTest, ARefusedSaveCanAlwaysBeLeft) {
  exec(QStringLiteral("CREATE UNIQUE INDEX BankIban ON Bank (Iban)"));
  // Runs the same refusal twice over, once for each way out. The first attempt is answered No and
  // the window stays; the second is answered Yes and it closes.
  const auto leave = [&](const char* how) {
    SCOPED_TRACE(how);
    prompts.clear();
    openRecord(0, [&](TAnaBanca& record, Driver& d) {
      record.DBEdit13->selectAll();
      d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT60X0542811101000000123456"));  // Unicredit's
      prompts.answerNo();
      prompts.answerYes();
      for (int attempt = 0; attempt < 2; ++attempt) {
        // Made a QByteArray so that the text is compared; two const char* would be compared as
        // addresses.
        if (QByteArray(how) == "close") d.closeFromTitleBar();
        else d.key(Qt::Key_Escape);
      }
      EXPECT_FALSE(d.window()->isVisible());
    });
    // Two attempts with two messages each, the refusal and the question. That both queued answers
    // were used is checked below.
    EXPECT_EQ(prompts.messages().size(), 4u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Uscire senza salvare?\nAndranno perse le modifiche a: Iban."));
    EXPECT_EQ(prompts.unused(), 0);
    EXPECT_EQ(form_DB->Table5->state(), archive::DataSetState::Browse);
  };
  leave("close");
  leave("escape");
  EXPECT_EQ(modals.leftOpen(), 0);
  // The IBAN is still the seeded one after both rounds, which also means that the second round
  // started from the same row as the first.
  EXPECT_EQ(stored(QStringLiteral("select Iban from Bank where Banca = 'Banca Sella'")).toString(),
            QStringLiteral("IT45R0326822300052849400440"));

  // The same field, and another, changed on the other workstation.
  prompts.clear();
  openRecord(0, [&](TAnaBanca& record, Driver& d) {
    // Runs while the record is open, so the record still shows the values from before this change
    // and meets the new ones only when it saves.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("UPDATE Bank SET Iban = 'IT11', Telefono = '011 99' WHERE Banca = 'Banca Sella'")}));
    record.DBEdit13->selectAll();
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT22"));
    prompts.answerNo();
    d.key(Qt::Key_Escape);
    EXPECT_TRUE(d.window()->isVisible());
    // The report of the conflict, then the question about leaving, which is answered No.
    ASSERT_EQ(prompts.messages().size(), 2u);
    const QString told = prompts.messages()[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("Iban: «IT11» dall'altra postazione, «IT22» da questa"))) << told.toStdString();
    // The telephone was not touched in this record, so it is told with the other workstation's
    // value alone.
    EXPECT_TRUE(told.contains(QStringLiteral("Telefono: «011 99»"))) << told.toStdString();
    EXPECT_EQ(d.text(QStringLiteral("DBEdit13")), QStringLiteral("IT22"));
    // The conflict has been told once, so this save goes through: the IBAN typed here replaces
    // IT11, while the telephone from the other workstation stays, giving "IT22/011 99".
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(d.window()->isVisible());
  });
  EXPECT_EQ(stored(QStringLiteral("select Iban & '/' & Telefono from Bank where Banca = 'Banca Sella'")).toString(),
            QStringLiteral("IT22/011 99"));

  // Deleted on the other workstation.
  prompts.clear();
  openRecord(0, [&](TAnaBanca& record, Driver& d) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                   {QStringLiteral("DELETE FROM Bank WHERE Banca = 'Banca Sella'")}));
    record.DBEdit13->selectAll();
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT33"));
    d.closeFromTitleBar();
    EXPECT_FALSE(d.window()->isVisible());
  });
  // One message and no question: with the row gone there is nothing left to save, so the window
  // closes at the first attempt.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(QStringLiteral("Bank")), 1);
}

// A new bank whose save the archive refuses: Yes to leaving without saving
// drops the row "Aggiungi" made, as "Annulla" does (the archive as before);
// No, the input mended and "Indietro" store the bank once.
TEST_F(BanksTest, ANewBankLeftAfterARefusedSaveIsGoneAndOneSavedAgainIsStoredOnce) {
  exec(QStringLiteral("CREATE UNIQUE INDEX BankIban ON Bank (Iban)"));
  const int before = count(QStringLiteral("Bank"));
  // The order matters: the round that leaves comes first and must add nothing, so both rounds can
  // be measured against the same count. Run the other way round, the stored bank would upset it.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca d'Alba"));
      d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT60X0542811101000000123456"));  // Unicredit's
      if (leave) prompts.answerYes();
      else prompts.answerNo();
      d.click(QStringLiteral("spdIndietro"));
      // The new row's values given up, its defaults too.
      EXPECT_EQ(prompts.lastText(),
                QStringLiteral("Uscire senza salvare?\nAndranno perse le modifiche a: Banca, Cap, Iban, Annullato."));
      // Yes has already closed the record, so the script has nothing more to do.
      if (leave) return;
      EXPECT_TRUE(f.isVisible());
      // Selects the refused IBAN so that the typed one replaces it. The cast relies on DBEdit13
      // being a line edit, since find() is asked by name only.
      static_cast<QLineEdit*>(d.find(QStringLiteral("DBEdit13")))->selectAll();
      d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT12A0000000000000000000001"));
      d.click(QStringLiteral("spdIndietro"));
    });
    Driver(list).click(QStringLiteral("spdInserisci"));
    EXPECT_EQ(modals.leftOpen(), 0);
    if (leave) {
      EXPECT_EQ(form_DB->Table5->state(), archive::DataSetState::Browse);
    }
    EXPECT_EQ(count(QStringLiteral("Bank")), leave ? before : before + 1);
    // The list's query must agree with the archive: the row made by "Aggiungi" is neither left
    // behind in it nor shown twice.
    EXPECT_EQ(form_DB->Table5->recordCount(), leave ? before : before + 1);
  }
  // The doubled apostrophe is how SQL writes one inside quoted text. One row over both rounds:
  // none from the first, one from the second.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca = 'Banca d''Alba'")).toInt(), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A new bank left while another workstation holds the archive past the
// busy wait, by "Annulla" or by Yes to "Uscire senza salvare?" after the
// refused save: leaving needs no write, so the window closes at once and
// the archive is as before "Aggiungi"; No keeps the window, and the save
// once the archive is free stores the bank once.
TEST_F(BanksTest, ANewBankLeftWhileTheArchiveIsHeldClosesAndOneSavedLaterIsStoredOnce) {
  const int before = count(QStringLiteral("Bank"));
  struct Way {
    const char* button;
    bool leave;
  };
  // The two ways that leave come first and store nothing, so the count taken at the start holds
  // for them; only the last one adds a bank.
  for (const Way way : {Way{"spdAnnulla", true}, Way{"spdIndietro", true}, Way{"spdIndietro", false}}) {
    SCOPED_TRACE(std::string(way.button) + (way.leave ? " left" : " saved later"));
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca d'Alba"));
      d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT12A0000000000000000000001"));
      // The hold begins after the boxes are filled and before the button is clicked, so it is the
      // leaving or the saving that meets it.
      testsupport::HoldingReader reader(archive_->path());
      ASSERT_TRUE(reader.holding());
      // One Yes serves both ways out: it answers the "Annulla" question in the first round and
      // "Uscire senza salvare?" in the second.
      if (way.leave) prompts.answerYes();
      else prompts.answerNo();
      d.click(QString::fromLatin1(way.button));
      // Only "Indietro" tries to write and so gets the message about the other workstation,
      // followed by the question; "Annulla" writes nothing.
      if (QString::fromLatin1(way.button) == u"spdIndietro") {
        ASSERT_GE(prompts.messages().size(), 2u);
        EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Un'altra postazione sta scrivendo")))
            << prompts.messages()[0].text.toStdString();
      }
      EXPECT_EQ(f.isVisible(), !way.leave);
      if (way.leave) return;
      // Frees the archive while the record is still open with its input; the second "Indietro"
      // then stores the same row without any retyping.
      reader.release();
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    Driver(list).click(QStringLiteral("spdInserisci"));
    EXPECT_EQ(modals.leftOpen(), 0);
    const int expected = way.leave ? before : before + 1;
    EXPECT_EQ(count(QStringLiteral("Bank")), expected);
    EXPECT_EQ(form_DB->Table5->recordCount(), expected);
    EXPECT_EQ(form_DB->Table5->state() == archive::DataSetState::Insert, false);
  }
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca = 'Banca d''Alba'")).toInt(), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(BanksTest, OtherFormsAddABankOnTheSpotAndFindItCurrent) {
  // The list is not on screen; its boxes still hold an earlier search.
  list->Edit2->setText(QStringLiteral("Uni"));
  // Setting the text from code filters the list as typing does: only Unicredit is left of the two
  // banks.
  ASSERT_EQ(form_DB->Table5->recordCount(), 1);
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Banca Popolare"));
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("IT77"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // Called directly, as another form would, with the list never shown. The boxes and the filter
  // must still be emptied, or the new bank could be hidden by the old search.
  frmGrigliaBanche->spdInserisciClick();
  EXPECT_EQ(list->Edit2->text(), QString());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(form_DB->Table5->filter(), QString());
  // The two seeded banks and the new one, which is only possible with the filter gone.
  EXPECT_EQ(form_DB->Table5->recordCount(), 3);
  EXPECT_EQ(field("Banca"), QStringLiteral("Banca Popolare"));

  // Cancelled: the neighbour is current and the bank is gone.
  modals.then([&](forms::Form& f) {
    prompts.answerYes();
    Driver(&f).click(QStringLiteral("spdAnnulla"));
  });
  frmGrigliaBanche->spdInserisciClick();
  // Still three: the cancelled bank is gone, and the query stands on one of the others.
  EXPECT_EQ(form_DB->Table5->recordCount(), 3);
  EXPECT_FALSE(field("Banca").isEmpty());
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(BanksTest, ScreenshotsOfTheListAndTheRecord) {
  Driver l(list);
  list->resize(900, 420);
  // Lets pending layout and painting finish before the picture is taken.
  forms::testkit::settle();
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("shell/banks-list"))));
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.focus(QStringLiteral("DBEdit13"));
    forms::testkit::settle();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shell/banks-record"))));
    // Nothing was changed in the record, so it closes without a question.
    d.click(QStringLiteral("spdIndietro"));
  });
  l.clickCell(QStringLiteral("DBGrid1"), 1, 0);
  l.click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// One run of the program on an archive, in a process of its own: the bank
// list opened, its first column widened and saved when asked, the widths of
// its columns printed.
TEST(BankListRestart, ChildProgram) {
  // Set only by the parent test below. In an ordinary run of all tests the variable is missing and
  // this one skips itself.
  const QString connection = qEnvironmentVariable("VELMORA_RESTART_ARCHIVE");
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as a child of TheSavedLayoutIsThereAfterARestart";
  forms::testkit::ScriptedPrompter prompts;
  form_DB->Connessione->open(connection);
  // There is no fixture here, so the queries that this test needs are opened by hand.
  for (archive::Query* q : {form_DB->Table5, form_DB->TableGriglie}) q->open();
  Driver l(frmGrigliaBanche.get());
  forms::DbGrid* grid = frmGrigliaBanche->DBGrid1;
  const QString action = qEnvironmentVariable("VELMORA_RESTART_ACTION");
  if (action == QStringLiteral("widen")) {
    // An easily recognised width, saved through the menu and looked for again by the parent after
    // a new start.
    grid->setColumnWidth(0, 333);
    ASSERT_TRUE(l.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SalvaGriglia1")));
  } else if (action == QStringLiteral("reset")) {
    ASSERT_TRUE(l.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("ResetGriglia1")));
  }
  QStringList widths;
  for (const forms::GridColumn& c : grid->columns()) widths << QString::number(c.width);
  // The marker lets the parent find this line among the other output of the test program, for
  // example WIDTHS=333,120.
  std::printf("WIDTHS=%s\n", widths.join(u',').toLatin1().constData());
  // The forms go before the connection closes, since they work on its queries.
  forms::destroyAllForms();
  form_DB->Connessione->close();
}

// The program started again on the same archive shows the layout saved
// before, and "Reset Griglia" gives the designed one back.
TEST(BankListRestart, TheSavedLayoutIsThereAfterARestart) {
  testsupport::TempArchive archive;
  // Starts this same test program as a child, limited to ChildProgram, and returns the printed
  // widths. The child is a new process, so a layout it shows can only have come from the archive.
  const auto run = [&](const char* action) {
    QProcess p;
    // Starts from the parent's own environment, so the child keeps the settings that the program
    // needs to run, and adds two variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_RESTART_ARCHIVE"), archive.connectionString());
    env.insert(QStringLiteral("VELMORA_RESTART_ACTION"), QString::fromLatin1(action));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BankListRestart.ChildProgram")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    const qsizetype at = out.indexOf(QStringLiteral("WIDTHS="));
    // Skips the seven characters of the marker, takes the rest of that line and splits it at the
    // commas: "WIDTHS=333,120" gives 333 and 120. Without the marker the list is empty.
    return at < 0 ? QStringList() : out.mid(at + 7).section(u'\n', 0, 0).trimmed().split(u',');
  };
  // "look" is neither "widen" nor "reset", so the child changes nothing and only reports.
  const QStringList designed = run("look");
  ASSERT_FALSE(designed.isEmpty());
  // If the designed width were 333 already, the later checks would prove nothing.
  EXPECT_NE(designed.first(), QStringLiteral("333"));
  EXPECT_EQ(run("widen").first(), QStringLiteral("333"));
  const QStringList restarted = run("look");
  ASSERT_FALSE(restarted.isEmpty());
  EXPECT_EQ(restarted.first(), QStringLiteral("333"));
  EXPECT_EQ(run("reset"), designed);
  // One more start after the reset: the designed widths must have lasted beyond the process that
  // restored them.
  EXPECT_EQ(run("look"), designed);
}

}  // namespace
}  // namespace shelltest
