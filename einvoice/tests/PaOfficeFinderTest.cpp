// The public-administration office finder: the search text from the boxes,
// the finder driven as a user drives it over a few offices, and the copy of
// the chosen office into the customer being edited.
#include "core/SqlText.h"
#include "einvoice/PaOfficeFinder.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace einvoice;

namespace {

// The boxes are filled by position, in the order of the finder's box numbers, and those left out
// stay empty: {"", "", "UF3"} fills box 3 alone.
struct ConditionCase {
  PaSearchBoxes boxes;
  const char* conditions;
};

// Pins the text letter by letter, blanks included. An empty box or a lone "*" gives no condition,
// while a "*" within a text becomes "%": "Mi*no" searches for '%Mi%no%'. The province, box 6,
// differs from the others: it counts at exactly two characters and gets no "%" around it, so "R"
// and "RMA" give nothing, "RM" is matched as it is and "R*" becomes 'R%'.
TEST(PaSearchConditions, EachBoxAddsItsConditionJoinedWithAnd) {
  const QString pa = QStringLiteral("PA_Amministrazioni_FatturaElettronica.");
  // Each condition begins with a blank of its own, so two of them joined with " and " show two
  // blanks after the "and". The apostrophe of D'Annunzio must come out doubled, or it would end
  // the SQL string early.
  const ConditionCase cases[] = {
      {{}, ""},
      {{"*", "*", "*", "*", "*", "*", "*", "*"}, ""},
      {{"roma"}, " Comuni.Comune like '%roma%'"},
      {{"", "D'Annunzio"}, " PA_Amministrazioni_FatturaElettronica.DescrizionePA like '%D''Annunzio%'"},
      {{"", "", "", "", "", "R"}, ""},
      {{"", "", "", "", "", "RM"}, " Comuni.Provincia like 'RM'"},
      {{"", "", "", "", "", "R*"}, " Comuni.Provincia like 'R%'"},
      {{"", "", "", "", "", "RMA"}, ""},
      {{"Mi*no", "", "UF3"}, " Comuni.Comune like '%Mi%no%' and  PA_Amministrazioni_FatturaElettronica.codice_univoco like '%UF3%'"},
      {{"", "", "", "Ragioneria", "800", "", "Via Roma", "Comuni"},
       " PA_Amministrazioni_FatturaElettronica.DescrizioneUfficio like '%Ragioneria%' and "
       " PA_Amministrazioni_FatturaElettronica.cf like '%800%' and "
       " PA_Amministrazioni_FatturaElettronica.indirizzo like '%Via Roma%' and "
       " PA_Amministrazioni_FatturaElettronica.tipologia_istat like '%Comuni%'"},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.conditions);
    EXPECT_EQ(PaSearchConditions(c.boxes), QString::fromUtf8(c.conditions));
  }
  // Just the end of the statement is compared. The conditions go in unchanged after "where ", so "
  // x" leaves two blanks there; the sort by town, then administration, then office is what the
  // lists expected in SearchesAsTheBoxesSay rest on.
  EXPECT_TRUE(PaSearchSql(QStringLiteral(" x")).endsWith(
      QStringLiteral("Comuni.ID where  x ORDER BY Comuni.Comune, ") + pa + QStringLiteral("DescrizionePA, ") + pa +
      QStringLiteral("DescrizioneUfficio")));
}

// Five offices in four towns and one customer to copy into. Roma and Romano di Lombardia both
// contain "roma" but lie in different provinces, so a search by town and one by province give
// different lists.
class PaOfficeFinderTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    roma = townId("Roma");
    romano = townId("Romano di Lombardia");
    rieti = townId("Rieti");
    milano = townId("Milano");
    addOffice("Comune di Roma", "Ragioneria generale", "UFR001", "Via del Campidoglio 1", "02438750586", roma,
              "Comuni e loro Consorzi e Associazioni");
    addOffice("Agenzia dell'Entrate", "Ufficio territoriale", "UFR002", "Via Cristoforo Colombo 426", "06363391001",
              roma, "Agenzie Fiscali");
    addOffice("Comune di Romano di Lombardia", "Servizi finanziari", "UFL003", "Piazza Giovanni XXIII", "00230730162",
              romano, "Comuni e loro Consorzi e Associazioni");
    addOffice("Provincia di Rieti", "Economato", "UFT004", "Via Salaria 3", "00114510571", rieti,
              "Province e loro Consorzi e Associazioni");
    // Longer than the customer's fields take: the name has 95 characters and the street 4 + 70 =
    // 74, which the copy must cut to 80 and 60.
    addOffice(QString(95, u'A'), "Ufficio lungo", "UFM005", QStringLiteral("Via ") + QString(70, u'B'),
              "97000000000", milano, "Altri enti");
    // The province TO is not Milano's and the public-administration flag starts false, so the copy
    // test can tell a field left alone from one that was written.
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoDocumenti, NominativoVisualizzato, Provincia, Via, "
                        "PubblicaAmministrazione) VALUES ('Rossi Srl', 'Rossi Srl', 'Rossi Srl', 'TO', 'Via Po 1', "
                        "false)"));
    // Opened after the insert, so that the query reads the new customer.
    form_DB->Table7->open();
  }

  // Compares the whole name: "Roma" must not pick up Romano di Lombardia, as the finder's own
  // search does.
  int townId(const QString& name) {
    return stored(QStringLiteral("select Id from Comuni where Comune = '%1'").arg(core::QuoteSql(name))).toInt();
  }
  // Names, street and type are quoted for SQL because they may hold an apostrophe, as "Agenzia
  // dell'Entrate" does; code and tax code go in as given and must hold none. Each office gets the
  // postal code 00100, which the copy test expects back.
  void addOffice(const QString& pa, const QString& office, const QString& code, const QString& street,
                 const QString& cf, int town, const QString& type) {
    // The six texts are replaced in one pass, so a "%1" inside one of them is not filled by the
    // next; the town's number then takes the %7 that is left.
    exec(QStringLiteral("INSERT INTO PA_Amministrazioni_FatturaElettronica (DescrizionePA, DescrizioneUfficio, "
                        "codice_univoco, indirizzo, cap, cf, tipologia_istat, Comune_Id) VALUES "
                        "('%1', '%2', '%3', '%4', '00100', '%5', '%6', %7)")
             .arg(core::QuoteSql(pa), core::QuoteSql(office), code, core::QuoteSql(street), cf,
                  core::QuoteSql(type))
             .arg(town));
  }
  void addOffice(const char* pa, const char* office, const char* code, const char* street, const char* cf, int town,
                 const char* type) {
    addOffice(QString::fromUtf8(pa), QString::fromUtf8(office), QString::fromUtf8(code), QString::fromUtf8(street),
              QString::fromUtf8(cf), town, QString::fromUtf8(type));
  }

  // Types the boxes (1-based box number, text) and presses "cerca"; the codes
  // found, in the list's order.
  QStringList search(std::initializer_list<std::pair<int, const char*>> typed) {
    TfrmTrovaPA* finder = frmTrovaPA;
    if (!finder->isVisible()) finder->show();
    // Empties the boxes and closes the list first. Without it the texts of an earlier search would
    // narrow this one, and a refused search would still show the old list.
    finder->BitBtn3Click();
    for (const auto& [box, text] : typed) finder->edit(box)->setText(QString::fromUtf8(text));
    forms::testkit::Driver(finder).click(QStringLiteral("BitBtn2"));
    QStringList codes;
    archive::Query& offices = *form_DB->TablePA_fatturazioneElettronica;
    // A refused search leaves the query closed, which gives the same empty result as a search that
    // finds nothing; a test that must tell them apart looks at active() itself.
    if (!offices.active()) return codes;
    // This walk moves the query's cursor to the end of the list. The tests that go on to press
    // Avanti search by a code that at most one office has.
    for (offices.first(); !offices.eof(); offices.next())
      codes << offices.fieldByName(QStringLiteral("codice_univoco")).asString();
    return codes;
  }

  int roma = 0, romano = 0, rieti = 0, milano = 0;
};

TEST_F(PaOfficeFinderTest, SearchesAsTheBoxesSay) {
  struct SearchCase {
    std::initializer_list<std::pair<int, const char*>> typed;
    QStringList found;
  };
  // The order follows the town first: "R*" lists Rieti before Roma, and within Roma "Agenzia"
  // (UFR002) comes before "Comune" (UFR001). Lower-case "roma" finds Roma too, and adding RM in
  // box 6 drops Romano di Lombardia.
  const SearchCase cases[] = {
      {{{1, "roma"}}, {"UFR002", "UFR001", "UFL003"}},
      {{{6, "RM"}}, {"UFR002", "UFR001"}},
      {{{6, "R*"}}, {"UFT004", "UFR002", "UFR001"}},
      {{{1, "roma"}, {6, "RM"}}, {"UFR002", "UFR001"}},
      {{{2, "dell'Entrate"}}, {"UFR002"}},
      {{{8, "Province"}}, {"UFT004"}},
      {{{3, "UFX"}}, {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.found.join(u',').toStdString());
    EXPECT_EQ(search(c.typed), c.found);
  }
  // No message appears in any of these searches, not even for UFX, which finds nothing.
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(PaOfficeFinderTest, NoCriterionAsksForOneAndSearchesNothing) {
  // The first list is written with its type because the loop cannot deduce one from bare braces. A
  // lone "*" and a one-letter province add no condition, so they count as no criterion, like empty
  // boxes.
  for (auto typed : {std::initializer_list<std::pair<int, const char*>>{},
                     {{1, "*"}, {2, "*"}}, {{6, "R"}}}) {
    // Makes sure that the message read below belongs to this round and not to the one before.
    prompts.clear();
    EXPECT_TRUE(search(typed).isEmpty());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione ! E' necessario inserire i criteri di ricerca !"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
    // Shows that the search was not run at all, rather than run without results.
    EXPECT_FALSE(form_DB->TablePA_fatturazioneElettronica->active());
  }
}

TEST_F(PaOfficeFinderTest, EnterInABoxSearches) {
  TfrmTrovaPA* finder = frmTrovaPA;
  finder->show();
  finder->BitBtn3Click();
  forms::testkit::Driver d(finder);
  // Part of the tax code 00114510571, which the office in Rieti alone contains, so the query's
  // current row must be that office.
  d.type(QStringLiteral("Edit5"), QStringLiteral("0011451"));
  d.key(QStringLiteral("Edit5"), Qt::Key_Return);
  ASSERT_TRUE(form_DB->TablePA_fatturazioneElettronica->active());
  EXPECT_EQ(form_DB->TablePA_fatturazioneElettronica->fieldByName(QStringLiteral("codice_univoco")).asString(),
            QStringLiteral("UFT004"));
}

TEST_F(PaOfficeFinderTest, AvantiWithYesCopiesTheOfficeIntoTheCustomer) {
  search({{3, "UFM005"}});
  // The answer is prepared before the click, because the question comes up while the click is
  // being handled.
  prompts.answerYes();
  forms::testkit::Driver(frmTrovaPA.get()).click(QStringLiteral("spdAvanti"));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Posso sovrascrivere i dati della PA scelta con quelli del Cliente ? Vuoi proseguire ?"));
  // The copy replaces the customer's name as well, so the row is looked up by its new name and no
  // longer as Rossi Srl.
  const QString where = QStringLiteral(" from Clienti where Cliente like 'AAA%'");
  EXPECT_EQ(stored(QStringLiteral("select Cliente") + where).toString(), QString(80, u'A'));
  EXPECT_EQ(stored(QStringLiteral("select NominativoDocumenti") + where).toString(), QString(80, u'A'));
  EXPECT_EQ(stored(QStringLiteral("select NominativoVisualizzato") + where).toString(), QString(80, u'A'));
  EXPECT_EQ(stored(QStringLiteral("select Via") + where).toString().size(), 60);
  EXPECT_EQ(stored(QStringLiteral("select Citta") + where).toString(), QStringLiteral("Milano"));
  EXPECT_EQ(stored(QStringLiteral("select Comune_id") + where).toInt(), milano);
  EXPECT_EQ(stored(QStringLiteral("select Cap") + where).toString(), QStringLiteral("00100"));
  EXPECT_EQ(stored(QStringLiteral("select CodFiscale") + where).toString(), QStringLiteral("97000000000"));
  EXPECT_EQ(stored(QStringLiteral("select CodiceUnivocoUfficio") + where).toString(), QStringLiteral("UFM005"));
  EXPECT_TRUE(stored(QStringLiteral("select PubblicaAmministrazione") + where).toBool());
  EXPECT_EQ(stored(QStringLiteral("select DestinazioneMerce") + where).toString(), QStringLiteral("Ufficio lungo"));
  // The province is not taken from the office: the city is now Milano, yet TO stays.
  EXPECT_EQ(stored(QStringLiteral("select Provincia") + where).toString(), QStringLiteral("TO"));
  // The form editing the customer sees the same row.
  EXPECT_EQ(form_DB->Table7->fieldByName(QStringLiteral("CodiceUnivocoUfficio")).asString(), QStringLiteral("UFM005"));
  EXPECT_FALSE(frmTrovaPA->isVisible());
}

// Three ways to leave the customer as it was: answering no, choosing from an empty list, and
// resetting the finder. After a no the finder stays open for another choice.
TEST_F(PaOfficeFinderTest, NoEmptyListOrResetLeaveTheCustomerAlone) {
  search({{3, "UFR001"}});
  prompts.answerNo();
  forms::testkit::Driver d(frmTrovaPA.get());
  d.click(QStringLiteral("spdAvanti"));
  EXPECT_TRUE(frmTrovaPA->isVisible());
  // Looks for the old name and the flag still false together, both of which the copy would have
  // changed.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Clienti where Cliente = 'Rossi Srl' and "
                                  "PubblicaAmministrazione = false"))
                .toInt(),
            1);
  // An empty list: nothing asked, nothing done.
  prompts.clear();
  search({{3, "UFX"}});
  d.click(QStringLiteral("spdAvanti"));
  // A double click on the grid must be as harmless as the button when there is no row to choose.
  d.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_TRUE(frmTrovaPA->isVisible());
  // Reset empties the boxes and closes the list.
  d.click(QStringLiteral("BitBtn3"));
  EXPECT_TRUE(frmTrovaPA->edit(3)->text().isEmpty());
  EXPECT_FALSE(form_DB->TablePA_fatturazioneElettronica->active());
  frmTrovaPA->hide();
}

TEST_F(PaOfficeFinderTest, TitleClickTogglesTheSortAndTheScreenshotIsKept) {
  search({{1, "roma"}});
  TfrmTrovaPA* finder = frmTrovaPA;
  // The first click on a title sorts upwards and a second on the same one turns the order round.
  finder->DBGrid1TitleClick(3);
  EXPECT_EQ(form_DB->TablePA_fatturazioneElettronica->sort(), QStringLiteral("codice_univoco ASC"));
  finder->DBGrid1TitleClick(3);
  EXPECT_EQ(form_DB->TablePA_fatturazioneElettronica->sort(), QStringLiteral("codice_univoco DESC"));
  finder->resize(1200, 600);
  EXPECT_TRUE(forms::testkit::Driver(finder).screenshot(forms::testkit::screenshotPath(QStringLiteral("einvoice/trova-pa"))));
  finder->hide();
}

TEST_F(PaOfficeFinderTest, ShowingTheFinderStartsEmptyAndClosesTheOfficesAfterwards) {
  // Leaves a text in box 1 and an open list behind, so that the checks on the next showing have
  // something to find cleared.
  search({{1, "roma"}});
  frmTrovaPA->hide();
  // Queued before the finder is shown, since ShowPaOfficeFinder returns after the dialog has
  // closed; the step therefore has to close the form itself.
  modals.then([](forms::Form& f) {
    auto& finder = static_cast<TfrmTrovaPA&>(f);
    EXPECT_TRUE(finder.edit(1)->text().isEmpty());
    EXPECT_FALSE(form_DB->TablePA_fatturazioneElettronica->active());
    finder.edit(1)->setText(QStringLiteral("Rieti"));
    finder.BitBtn2Click();
    EXPECT_TRUE(form_DB->TablePA_fatturazioneElettronica->active());
    f.close();
  });
  ShowPaOfficeFinder();
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmTrovaPA")});
  // The search inside the dialog left the offices open, so it is ShowPaOfficeFinder that must have
  // closed them.
  EXPECT_FALSE(form_DB->TablePA_fatturazioneElettronica->active());
}

}  // namespace
