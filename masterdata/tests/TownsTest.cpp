// The towns: a town added on the spot from a caller's town box and chosen
// there, the list filter narrowing every town box until the list closes,
// the delete with the street rows, the town record's checks, province pick
// and street rows, the record opened by another form, the town of a
// postcode shared by several towns, and the list's screenshot.

#include "core/ProgramState.h"
#include "masterdata/Banks.h"
#include "masterdata/Towns.h"
#include "masterdata/tests/PlacesFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QTabWidget>
#include <algorithm>
#include <vector>

using forms::testkit::Driver;

namespace shelltest {
namespace {

// Drives the town list, the town record and the forms that call them, then compares what they show
// with what the archive stores. The script for a modal window is queued with modals.then before
// the call that opens it; it runs while the window is open, and the call returns once the window
// has closed. form_DB->Table8 is one query shared by the list, the callers' town boxes and the
// record, so its filter and current row carry over from one step to the next. Answers to prompts
// are queued before the click that asks.
class TownsTest : public PlacesTest {
 protected:
  // Reads the row Table8 stands on at that moment, so a filter, a locate or a newly added town
  // changes the answer.
  QString town(const char* field) { return form_DB->Table8->fieldByName(QString::fromLatin1(field)).asString(); }
  // Counts by table name and not through Table8, so the total stays whole while the list is
  // filtered; the delete test compares it with the filter still on.
  int allTowns() { return count(QStringLiteral("Comuni")); }
};

// Two windows are nested: the bank's script queues the record's script, and the "Aggiungi" call
// returns only when the record has closed, so the lines after it already find the new town. The
// end of the test checks both stored rows.
TEST_F(TownsTest, ATownAddedOnTheSpotIsChosenInTheCallersTownBox) {
  exec(QStringLiteral("INSERT INTO Bank (Banca, Iban, Annullato) VALUES ('Banca di Lodi', 'IT11', false)"));
  // The bank was inserted by SQL behind Table5, which has to be read again before the form can
  // edit that row.
  form_DB->Table5->requery();
  const int before = allTowns();

  modals.then([&](forms::Form& bankForm) {
    // The cast is unchecked and relies on the order in which the windows open; the list of shown
    // names compared at the end confirms that order.
    auto& bank = static_cast<TAnaBanca&>(bankForm);
    // The button beside the caller's town box runs the list's "Aggiungi".
    modals.then([&](forms::Form& f) {
      auto& record = static_cast<TfrmComuniDett&>(f);
      Driver d(&f);
      EXPECT_TRUE(record.modified);
      EXPECT_TRUE(record.spdAnnulla->isVisible());
      EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("00000"));
      EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
      // The street query already follows the new town, which has no rows yet, and not the town
      // shown before it.
      EXPECT_EQ(form_DB->TableIndirizziItalia->recordCount(), 0);
      d.type(QStringLiteral("DBEdit1"), QStringLiteral("Borgo d'Adda"));
      // A new postcode starts as 00000; selecting it makes the typed digits replace it instead of
      // joining it.
      record.DBEdit2->selectAll();
      d.type(QStringLiteral("DBEdit2"), QStringLiteral("26899"));
      ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Lodi")));
      // The province's region comes with it.
      EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox2")), QStringLiteral("Lombardia"));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    frmGrigliaComuni->spdInserisciClick();
    // Closing the record leaves Table8 on the town just added, which is what lets a caller find it
    // without a search.
    EXPECT_EQ(town("Comune"), QStringLiteral("Borgo d'Adda"));

    Driver d(&bankForm);
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Borgo d'Adda")));
    // Choosing the town also fills the bank's postcode and province, which the script never types.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit7")), QStringLiteral("26899"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit8")), QStringLiteral("LO"));
    EXPECT_TRUE(bank.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  AnaBanca->showForEdit();

  EXPECT_EQ(modals.shown(), (QStringList{"AnaBanca", "frmComuniDett"}));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(allTowns(), before + 1);
  // The fields are joined with a bar so that one comparison covers all three. The 3 is the key of
  // Lombardia, which was never typed: it came with the choice of Lodi. The apostrophe is doubled
  // for SQL.
  EXPECT_EQ(stored(QStringLiteral("select Cap & '|' & Provincia & '|' & Regione_ID from Comuni "
                                  "where Comune = 'Borgo d''Adda'"))
                .toString(),
            QStringLiteral("26899|LO|3"));
  // The bank keeps its own copy of the town's name, postcode and province, so these are read from
  // Bank without a join to Comuni.
  EXPECT_EQ(stored(QStringLiteral("select Comune & '|' & Cap & '|' & Provincia from Bank where Banca = 'Banca di Lodi'"))
                .toString(),
            QStringLiteral("Borgo d'Adda|26899|LO"));
  // The form is closed by now, so isVisible would be false whatever the button's state;
  // isVisibleTo tells whether the button would show if the form did.
  EXPECT_FALSE(frmComuniDett->spdAnnulla->isVisibleTo(frmComuniDett));
}

// Watches a town box on the bank form while the list is being filtered. Both read Table8, so the
// box narrows with the list, and the list must leave the query unfiltered when it closes or other
// forms would offer only some towns.
TEST_F(TownsTest, TheFilterNarrowsEveryTownBoxUntilTheListCloses) {
  forms::DbLookupComboBox* callersBox = AnaBanca->DBLookupComboBox1;
  const int all = allTowns();
  // The exact number of towns the archive holds at the start; a change to that data has to be
  // carried here.
  ASSERT_EQ(all, 7904);
  ASSERT_EQ(callersBox->count(), all);

  modals.then([&](forms::Form& f) {
    auto& list = static_cast<TfrmGrigliaComuni&>(f);
    Driver l(&f);
    EXPECT_EQ(l.focused(), QStringLiteral("Edit2"));
    // Typed in another order than the conditions are joined in.
    l.type(QStringLiteral("Edit4"), QStringLiteral("MI"));
    l.type(QStringLiteral("Edit2"), QStringLiteral("Mil"));
    // The trailing star makes a condition match the start of the value: "Mil" becomes 'Mil*'. The
    // town comes before the province although the province was typed first.
    EXPECT_EQ(form_DB->Table8->filter(), QStringLiteral("Comune like 'Mil*' and Provincia like 'MI*'"));
    EXPECT_EQ(callersBox->count(), form_DB->Table8->recordCount());
    EXPECT_EQ(list.DBGrid1->model()->rowCount(), form_DB->Table8->recordCount());
    // With no rows the loop below would check nothing and still pass.
    ASSERT_GE(form_DB->Table8->recordCount(), 1);
    for (form_DB->Table8->first(); !form_DB->Table8->eof(); form_DB->Table8->next())
      EXPECT_TRUE(town("Comune").startsWith(QStringLiteral("Mil"), Qt::CaseInsensitive)) << town("Comune").toStdString();
    // The loop ran the shared query to its end, so it is put back on the first row before the
    // picture is taken.
    form_DB->Table8->first();
    f.resize(1000, 640);
    EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("places/town-list"))));

    // "*" alone adds nothing; "*" first matches anywhere; an apostrophe is
    // taken as typed.
    list.Edit4->clear();
    // The text is set in one go and not typed, and the filter must follow that as well.
    list.Edit2->setText(QStringLiteral("*"));
    EXPECT_EQ(form_DB->Table8->filter(), QString());
    EXPECT_EQ(callersBox->count(), all);
    list.Edit2->setText(QStringLiteral("Sant'A"));
    // The apostrophe is doubled inside the quoted text, since a single one would end the string:
    // Sant'A becomes 'Sant''A*'.
    EXPECT_EQ(form_DB->Table8->filter(), QStringLiteral("Comune like 'Sant''A*'"));
    EXPECT_GE(callersBox->count(), 10);
    list.Edit2->setText(QStringLiteral("*'Agata"));
    // The leading star is kept, the apostrophe doubled and the closing star added, so *'Agata
    // becomes '*''Agata*' and finds the text in the middle of a name.
    EXPECT_EQ(form_DB->Table8->filter(), QStringLiteral("Comune like '*''Agata*'"));
    EXPECT_GE(callersBox->count(), 1);
    // The upper limit shows that the pattern really narrowed the box and did not fall back to the
    // whole table.
    EXPECT_LT(callersBox->count(), 100);
    list.Edit2->clear();
    l.type(QStringLiteral("txtCap"), QStringLiteral("401"));
    l.type(QStringLiteral("Edit3"), QStringLiteral("037"));
    // Digits are compared as quoted text from the start of the value, so the leading zero of 037
    // counts. Here too the order of joining is fixed: the postcode was typed first but comes last.
    EXPECT_EQ(form_DB->Table8->filter(), QStringLiteral("COD_ISTAT like '037*' and Cap like '401*'"));
    EXPECT_GE(callersBox->count(), 1);
    l.click(QStringLiteral("spdIndietro"));
  });
  // Runs the script above and returns after "Indietro"; the checks that follow concern what the
  // closed list leaves behind.
  frmGrigliaComuni->showModal();
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(form_DB->Table8->filter(), QString());
  EXPECT_EQ(callersBox->count(), all);
  // Covers the boxes the script never touched as well, so that no old text is left beside an
  // unfiltered list at the next opening.
  for (QLineEdit* box : {frmGrigliaComuni->Edit1, frmGrigliaComuni->Edit2, frmGrigliaComuni->Edit3,
                         frmGrigliaComuni->Edit4, frmGrigliaComuni->Edit5, frmGrigliaComuni->txtCap})
    EXPECT_EQ(box->text(), QString());
}

// Streets are given to two towns and only one town is deleted, so a delete that took too many
// street rows would show up as a missing Imola row.
TEST_F(TownsTest, ATownIsDeletedWithItsStreetRowsAndOnlyThem) {
  const int bologna = townId(QStringLiteral("Bologna"));
  const int imola = townId(QStringLiteral("Imola"));
  addStreet(bologna, QStringLiteral("Borgo Panigale"), QStringLiteral("Via Marco Emilio Lepido"), QStringLiteral("40132"));
  addStreet(bologna, QString(), QStringLiteral("Via dell'Indipendenza"), QStringLiteral("40121"));
  addStreet(bologna, QString(), QStringLiteral("Via Saragozza"), QStringLiteral("40123"));
  addStreet(imola, QString(), QStringLiteral("Via Emilia"), QStringLiteral("40026"));
  const int all = allTowns();

  Driver l(frmGrigliaComuni);
  // An empty list asks nothing.
  l.type(QStringLiteral("Edit2"), QStringLiteral("Nessun comune xyz"));
  // Makes sure the two clicks below really meet an empty list; with a row present they would ask
  // or open something.
  ASSERT_EQ(form_DB->Table8->recordCount(), 0);
  l.click(QStringLiteral("spdElimina"));
  l.click(QStringLiteral("spdAvanti"));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_TRUE(modals.shown().isEmpty());

  // "Bologna" alone would also list Bolognano and Bolognetta.
  frmGrigliaComuni->Edit2->setText(QStringLiteral("Bologna"));
  frmGrigliaComuni->Edit4->setText(QStringLiteral("BO"));
  ASSERT_EQ(form_DB->Table8->recordCount(), 1);
  // The same row is first refused and then confirmed, so the counts after No show that nothing was
  // removed before the answer came.
  prompts.answerNo();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il Comune ?"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(allTowns(), all);
  EXPECT_EQ(streetsOf(bologna), 3);

  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(allTowns(), all - 1);
  // townId gives 0 when no town has that name, so this confirms that the right town went and not
  // merely one town fewer.
  EXPECT_EQ(townId(QStringLiteral("Bologna")), 0);
  EXPECT_EQ(streetsOf(bologna), 0);
  EXPECT_EQ(streetsOf(imola), 1);
  // The street query is shared with the record, so a filter left on it by the delete would hide
  // rows there.
  EXPECT_EQ(form_DB->TableIndirizziItalia->filter(), QString());
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The user confirms but the archive refuses to delete from Comuni. Town and streets must stand or
// fall together: losing the streets while the town stays would leave a record with its addresses
// gone.
TEST_F(TownsTest, ADeleteTheArchiveRefusesKeepsTheTownWithItsStreetRows) {
  const int imola = townId(QStringLiteral("Imola"));
  addStreet(imola, QString(), QStringLiteral("Via Emilia"), QStringLiteral("40026"));
  addStreet(imola, QString(), QStringLiteral("Via Appia"), QStringLiteral("40026"));
  archive_->refuseDeletes(QStringLiteral("Comuni"), QStringLiteral("comune bloccato"));
  Driver l(frmGrigliaComuni);
  frmGrigliaComuni->Edit2->setText(QStringLiteral("Imola"));
  ASSERT_EQ(form_DB->Table8->recordCount(), 1);
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(townId(QStringLiteral("Imola")), imola);
  EXPECT_EQ(streetsOf(imola), 2);
  // The rows must also still be in the open street query, not only in the table, as the record's
  // grid reads from it.
  EXPECT_EQ(form_DB->TableIndirizziItalia->recordCount(), 2);
  // Exactly two messages: the question, then the refusal carrying the archive's own text.
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("comune bloccato"))) << prompts.lastText().toStdString();
}

// A new town is given street rows and then abandoned. Those rows are stored as soon as they are
// entered, so "Annulla" has to delete them along with the town; the totals taken at the start must
// come back.
TEST_F(TownsTest, AnnullaOnANewTownRemovesTheStreetRowsEnteredMeanwhile) {
  const int all = allTowns();
  const int streets = count(QStringLiteral("IndirizziItalia"));
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmComuniDett&>(f);
    Driver d(&f);
    // "Aggiungi" marks the record modified: "Indietro" checks the name.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione del Comune"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(record.saveFailed);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Nuovo Borgo"));

    // Two street rows; the first left with its postcode emptied is refused.
    record.PageControl1->setCurrentIndex(1);
    // This script must be queued before the click on spdInserisciDett, which does not return until
    // the street window has closed.
    modals.then([&](forms::Form& s) {
      auto& street = static_cast<TfrmIndirizziItaliaDettaglio&>(s);
      Driver sd(&s);
      EXPECT_TRUE(street.spdAnnulla->isVisible());
      EXPECT_EQ(sd.text(QStringLiteral("DBEdit3")), QStringLiteral("00000"));
      street.DBEdit3->selectAll();
      sd.key(QStringLiteral("DBEdit3"), Qt::Key_Backspace);
      sd.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Cap "));
      EXPECT_EQ(sd.focused(), QStringLiteral("DBEdit3"));
      EXPECT_TRUE(s.isVisible());
      sd.type(QStringLiteral("DBEdit1"), QStringLiteral("Ca' di Sopra"));
      sd.type(QStringLiteral("DBEdit3"), QStringLiteral("12345"));
      sd.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(s.isVisible());
    });
    d.click(QStringLiteral("spdInserisciDett"));
    modals.then([&](forms::Form& s) {
      Driver sd(&s);
      // Only the street name is typed. The postcode keeps its starting value, which passes the
      // check that refused an empty one.
      sd.type(QStringLiteral("DBEdit2"), QStringLiteral("Via Piana"));
      sd.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    EXPECT_EQ(form_DB->TableIndirizziItalia->recordCount(), 2);
    // Both rows are already in the table while the town is still undecided, so closing the window
    // alone would not undo them.
    EXPECT_EQ(count(QStringLiteral("IndirizziItalia")), streets + 2);

    // No must leave the record open with its rows; only the second click, answered Yes, cancels
    // the new town.
    prompts.answerNo();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_TRUE(f.isVisible());
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver l(frmGrigliaComuni);
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.shown(), (QStringList{"frmComuniDett", "frmIndirizziItaliaDettaglio", "frmIndirizziItaliaDettaglio"}));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(allTowns(), all);
  EXPECT_EQ(count(QStringLiteral("IndirizziItalia")), streets);
  // This flag is global to the program, so left raised it would still affect work done after this
  // window has closed.
  EXPECT_FALSE(core::CancellingInsert);
  EXPECT_FALSE(frmComuniDett->modified);
  EXPECT_EQ(prompts.unexpected(), 0);
  // "Annulla" asked once per click, and the delete itself asked nothing.
  int deleteQuestions = 0;
  // Looks through the whole run of messages, because the delete's question could have come before
  // the last one.
  for (const auto& m : prompts.messages())
    if (m.text == QStringLiteral("Sei sicuro di voler eliminare il Comune ?")) ++deleteQuestions;
  EXPECT_EQ(deleteQuestions, 0);
}

// The street query is shared, so its state may come from an earlier search. It is set to the wrong
// town with a filter on top, and opening Bologna's record must replace both.
TEST_F(TownsTest, TheRecordOpenedByAnotherFormListsItsOwnStreetRows) {
  const int bologna = townId(QStringLiteral("Bologna"));
  const int imola = townId(QStringLiteral("Imola"));
  addStreet(bologna, QString(), QStringLiteral("Via Saragozza"), QStringLiteral("40123"));
  addStreet(bologna, QString(), QStringLiteral("Via Zamboni"), QStringLiteral("40126"));
  addStreet(imola, QString(), QStringLiteral("Via Emilia"), QStringLiteral("40026"));
  // What the postcode search left behind: another town's rows, filtered.
  form_DB->TableIndirizziItalia->close();
  form_DB->TableIndirizziItalia->setSql(
      QStringLiteral("select * from IndirizziItalia where Comune_ID = %1").arg(imola));
  form_DB->TableIndirizziItalia->open();
  // Neither Via Saragozza nor Via Zamboni matches 'Via E*', so if this filter survived the grid
  // would show no rows instead of two.
  form_DB->TableIndirizziItalia->setFilter(QStringLiteral("Indirizzo like 'Via E*'"));

  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmComuniDett&>(f);
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Bologna"));
    // Loading the values into the boxes must not count as a change, or leaving an untouched record
    // would start a save.
    EXPECT_FALSE(record.modified);
    EXPECT_FALSE(record.spdAnnulla->isVisible());
    EXPECT_EQ(form_DB->TableIndirizziItalia->filter(), QString());
    ASSERT_EQ(record.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(form_DB->TableIndirizziItalia->fieldByName(QStringLiteral("Indirizzo")).asString(),
              QStringLiteral("Via Saragozza"));
    // The street row deleted after Yes; the lookup boxes keep their value
    // on Delete.
    record.PageControl1->setCurrentIndex(1);
    prompts.answerYes();
    // Deletes the row the query stands on, Via Saragozza, and leaves Via Zamboni.
    d.click(QStringLiteral("spdEliminaDett"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare l'Indirizzo ?"));
    EXPECT_EQ(record.DBGrid1->model()->rowCount(), 1);
    record.PageControl1->setCurrentIndex(0);
    d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Delete);
    // Bologna here is the name of the province, not of the town; its stored code BO is checked
    // after the window has closed.
    EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox1")), QStringLiteral("Bologna"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_TRUE(ShowTownRecord(bologna));
  EXPECT_FALSE(ShowTownRecord(999999));
  // One name for two calls: the unknown id returned false without opening a window.
  EXPECT_EQ(modals.shown(), QStringList{"frmComuniDett"});
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(streetsOf(bologna), 1);
  EXPECT_EQ(stored(QStringLiteral("select Provincia from Comuni where Id = %1").arg(bologna)).toString(),
            QStringLiteral("BO"));
}

// Every province of the archive typed by its code into a new town's
// province box chooses that province and its region, before any province
// whose name begins with the same letters (PE is Pescara, not Perugia) and
// before a repeated letter steps on (VV, SS); the last one typed is stored.
TEST_F(TownsTest, EveryProvinceTypedByItsCodeChoosesItsOwnRow) {
  // The rows are copied out so the loop does not depend on a query that the form might move. The
  // region stays a QVariant so that a missing one can be told from a number.
  struct Province {
    QString code;
    QString name;
    QVariant region;
  };
  std::vector<Province> provinces;
  {
    // The braces end this separate query before the windows open.
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select PROVINCIA, CAPOLUOGO, Regione_ID from Province order by PROVINCIA"));
    q.open();
    for (; !q.eof(); q.next())
      provinces.push_back({q.fieldByName(QStringLiteral("PROVINCIA")).asString(),
                           q.fieldByName(QStringLiteral("CAPOLUOGO")).asString(),
                           q.fieldByName(QStringLiteral("Regione_ID")).value()});
  }
  // Guards against an empty or cut table, with which the loop would prove little.
  ASSERT_GE(provinces.size(), 107u);
  // Moves PE to the end and keeps the others in order. The last province typed is the one saved,
  // so the stored row checked at the end is known: PE with region 13.
  std::stable_partition(provinces.begin(), provinces.end(), [](const Province& p) { return p.code != u"PE"; });
  // The letters of one code count as one search however busy the machine.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(60000);
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmComuniDett&>(f);
    Driver d(&f);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Borgo Pescara"));
    record.DBEdit2->selectAll();
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("65100"));
    for (const Province& p : provinces) {
      SCOPED_TRACE(p.code.toStdString());
      ASSERT_TRUE(d.focus(QStringLiteral("DBLookupComboBox1")));
      d.typeAsKeyboard(p.code);
      // With so long an interval, time no longer separates one code from the next, so the box is
      // left and entered again between them.
      d.key(Qt::Key_Tab);
      EXPECT_EQ(record.DBLookupComboBox1->keyValue().toString(), p.code);
      EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox1")), p.name);
      // A province without a region leaves the earlier region in place, so there is no fixed value
      // to compare.
      if (!p.region.isNull()) {
        EXPECT_EQ(form_DB->Table8->fieldByName(QStringLiteral("Regione_ID")).asInteger(), p.region.toInt());
      }
      // Lower case is the same code.
      ASSERT_TRUE(d.focus(QStringLiteral("DBLookupComboBox1")));
      d.typeAsKeyboard(p.code.toLower());
      d.key(Qt::Key_Tab);
      EXPECT_EQ(record.DBLookupComboBox1->keyValue().toString(), p.code);
    }
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  frmGrigliaComuni->spdInserisciClick();
  // Reached even when an ASSERT in the script fails, since that leaves only the lambda and not the
  // test.
  QApplication::setKeyboardInputInterval(interval);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Comune & '|' & Cap & '|' & Provincia & '|' & Regione_ID from Comuni "
                                  "where Comune = 'Borgo Pescara'"))
                .toString(),
            QStringLiteral("Borgo Pescara|65100|PE|13"));
}

// Picking a province normally brings its region. Here Ravenna has none, and the empty value must
// not overwrite the region the town already had: 8, Emilia-Romagna, stays beside the new code RA.
TEST_F(TownsTest, AProvinceWithoutRegionKeepsTheTownsRegionAndIsStillSaved) {
  exec(QStringLiteral("UPDATE Province SET Regione_ID = Null WHERE PROVINCIA = 'RA'"));
  // TableProvince must be read again, or it could still hand over the region it held before the
  // update.
  form_DB->TableProvince->requery();
  const int imola = townId(QStringLiteral("Imola"));
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmComuniDett&>(f);
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox2")), QStringLiteral("Emilia-Romagna"));
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Ravenna")));
    EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox2")), QStringLiteral("Emilia-Romagna"));
    EXPECT_TRUE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_TRUE(ShowTownRecord(imola));
  EXPECT_EQ(stored(QStringLiteral("select Provincia & '|' & Regione_ID from Comuni where Id = %1").arg(imola)).toString(),
            QStringLiteral("RA|8"));
}

TEST_F(TownsTest, APostcodeOfSeveralTownsKeepsTheCallersTownOrAsksWhichOne) {
  // Three towns on one postcode, one town alone on another.
  for (const char* name : {"Alfa di Sotto", "Beta di Sotto", "Gamma di Sotto"})
    exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('%1', '99901', 'BO')")
             .arg(QString::fromLatin1(name)));
  exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Delta di Sotto', '99902', 'BO')"));
  form_DB->Table8->requery();
  archive::Query& towns = *form_DB->Table8;
  // Starts on a town outside all the cases, so the first one passes only if the query really
  // moves.
  towns.locate(QStringLiteral("Comune"), QStringLiteral("Bologna"));

  struct Case {
    const char* postcode;
    const char* callersTown;
    int picked;          // grid row the user picks; -1 "Indietro"; -2 no picker expected
    const char* result;  // the town Table8 stands on afterwards
    bool found;
  };
  // The order matters because Table8 keeps its row between cases. The third leaves it on Gamma di
  // Sotto, and the last three expect to find it still there when nothing is chosen. The second
  // case also shows that the caller's town is matched without regard to case.
  const Case cases[] = {
      {"99902", "", -2, "Delta di Sotto", true},          // one town: that town
      {"99901", "beta di sotto", -2, "Beta di Sotto", true},  // the caller's town is one of them
      {"99901", "Roma", 2, "Gamma di Sotto", true},       // the user says which
      {"99901", "", -1, "Gamma di Sotto", false},         // the user picks none: nothing moves
      {"99999", "", -2, "Gamma di Sotto", false},         // no town
      {"", "", -2, "Gamma di Sotto", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.postcode + std::string(" / ") + c.callersTown);
    const int shownBefore = static_cast<int>(modals.shown().size());
    // A script is queued only when the picker is expected, so that none is left waiting for a
    // later window.
    if (c.picked != -2)
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        auto* list = static_cast<TfrmSceltaComune&>(f).DBGrid1;
        EXPECT_EQ(list->model()->rowCount(), 3);
        if (c.picked < 0) {
          d.click(QStringLiteral("spdIndietro"));
        } else {
          // A double click both picks the row and closes the picker; row 2 is the third town,
          // Gamma di Sotto.
          d.doubleClickCell(QStringLiteral("DBGrid1"), c.picked, 0);
        }
        EXPECT_FALSE(f.isVisible());
      });
    EXPECT_EQ(ChooseTownByPostcode(QString::fromLatin1(c.postcode), QString::fromLatin1(c.callersTown)), c.found);
    // Zero or one window per case: a postcode with one town, with no town, or one settled by the
    // caller's town must not ask.
    EXPECT_EQ(static_cast<int>(modals.shown().size()) - shownBefore, c.picked == -2 ? 0 : 1);
    EXPECT_EQ(towns.fieldByName(QStringLiteral("Comune")).asString(), QString::fromLatin1(c.result));
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
}  // namespace shelltest
