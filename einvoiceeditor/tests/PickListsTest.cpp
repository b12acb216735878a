// The field-description window and the three pick lists: the customers of
// the main archive with their five search boxes, the withholding reasons
// and the body's detail lines.

#include "einvoiceeditor/PickLists.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"

#include <QLineEdit>

using forms::testkit::Driver;
using namespace quintelo;

namespace quintelotest {
namespace {

// Drives the pick windows by scripted typing and clicks, then checks the filter and rows of the
// query behind them and the answer a caller gets. Three customers go into the main archive before
// start-up opens it, so the list shows them without a requery. A modal window's script is queued
// first, and showing the window then runs it. The choice comes back through a global flag or a
// return value, and the row stays current in the query. Flags and filters outlive a window, so
// they are reset between openings.
class PickListsTest : public QuinteloTest {
 protected:
  void prepareArchive() override {
    execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, CodFiscale, Iva, Nome, Cognome) "
                            "VALUES ('Rossi Trasporti', 'Rossi Trasporti', 'RSSMRA80A01H501U', '01234567890', "
                            "'Mario', 'Rossi')"));
    // Shares the start "Rossi" with the first customer but has no Nome or Cognome, so "Ross" finds
    // two rows while the surname "Rossi" finds one.
    execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, CodFiscale, Iva) VALUES "
                            "('Rossini Spedizioni', 'Rossini Spedizioni', 'BNCLGU70B02F205X', '09876543210')"));
    // The doubled apostrophes are SQL quoting: the stored name is O'Neill Cargo.
    execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, CodFiscale) VALUES "
                            "('O''Neill Cargo', 'O''Neill Cargo', 'NLLPTR75C03L219Y')"));
  }
};

TEST_F(PickListsTest, TheCustomerBoxesFilterByTheStartOfTheirFields) {
  Driver list(frmGriglia_CessionarioCommittente);
  struct Case {
    const char* box;
    const char* text;
  };
  struct Search {
    std::vector<Case> boxes;
    const char* filter;
    int rows;
  };
  // Conditions come in a fixed field order, not in typing order: Edit4 is typed before Edit1, yet
  // Nome precedes Cognome. A lone "*" adds no condition, and an apostrophe is doubled inside the
  // filter. "ROSS*" must also match "Rossi Trasporti", so the comparison ignores case; "RSS*" then
  // drops Rossini, whose code starts with BNC, leaving one row.
  const Search searches[] = {
      {{{"Edit2", "ROSS"}, {"Edit5", "RSS"}}, "Cliente like 'ROSS*' and CodFiscale like 'RSS*'", 1},
      {{{"Edit2", "Ross"}}, "Cliente like 'Ross*'", 2},
      {{{"Edit3", "0987"}, {"Edit1", "*"}}, "Iva like '0987*'", 1},
      {{{"Edit4", "Rossi"}, {"Edit1", "Mario"}}, "Nome like 'Mario*' and Cognome like 'Rossi*'", 1},
      {{{"Edit2", "O'N"}}, "Cliente like 'O''N*'", 1},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.filter);
    // Empties the boxes and the filter; otherwise the previous search's conditions would be joined
    // to this one's.
    ASSERT_TRUE(list.click(QStringLiteral("Button1")));
    for (const Case& c : s.boxes) list.type(QString::fromLatin1(c.box), QString::fromUtf8(c.text));
    EXPECT_EQ(form_DB->TablePA_CessionarioCommittente->filter(), QString::fromUtf8(s.filter));
    EXPECT_EQ(form_DB->TablePA_CessionarioCommittente->recordCount(), s.rows);
  }
  ASSERT_TRUE(list.click(QStringLiteral("Button1")));
  EXPECT_EQ(form_DB->TablePA_CessionarioCommittente->filter(), QString());
  EXPECT_EQ(form_DB->TablePA_CessionarioCommittente->recordCount(), 3);
  for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
    EXPECT_EQ(list.text(QString::fromLatin1(box)), QString());
}

TEST_F(PickListsTest, AvantiPicksACustomerOnlyFromAListWithRows) {
  struct Case {
    const char* search;
    bool picked;
  };
  for (const Case c : {Case{"Rossini", true}, Case{"Nessuno", false}}) {
    SCOPED_TRACE(c.search);
    // Cleared on each round, or the true left by "Rossini" would hide a wrong pick on the empty
    // "Nessuno" list.
    CustomerPicked = false;
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(QStringLiteral("Edit2"), QString::fromLatin1(c.search));
      d.click(QStringLiteral("SpeedButton3"));
    });
    frmGriglia_CessionarioCommittente->showModal();
    EXPECT_EQ(CustomerPicked, c.picked);
    // The search outlives the closed window, so it is cleared here for the next opening.
    frmGriglia_CessionarioCommittente->Button1Click();
  }
  CustomerPicked = true;  // as a caller may leave it: "Indietro" does not touch it
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("SpeedButton2")); });
  frmGriglia_CessionarioCommittente->showModal();
  EXPECT_TRUE(CustomerPicked);
}

TEST_F(PickListsTest, TheFieldHelpShowsTheDescriptionOfItsNumberWithoutWaiting) {
  execPa(QStringLiteral("INSERT INTO PA_DescrizioniFunzionali (Codice, Titolo, Descrizione) VALUES ('2.1.1.3', "
                        "'Data', 'Data del documento nel formato ISO 8601.')"));
  // The row was inserted past the open query, which shows it only after being read again.
  form_DB->TablePA_DescrizioniFunzionali->requery();
  ShowFieldDescription(QStringLiteral("2.1.1.3"));
  EXPECT_TRUE(frmDescrizioneFunzionali->isVisible());
  EXPECT_FALSE(frmDescrizioneFunzionali->isModal());
  EXPECT_EQ(frmDescrizioneFunzionali->DBText2->text(), QStringLiteral("Data"));
  EXPECT_EQ(frmDescrizioneFunzionali->DBMemo1->text(), QStringLiteral("Data del documento nel formato ISO 8601."));
  // An unknown number still sets the filter; with no matching row the bound texts must go blank
  // rather than keep the previous description.
  ShowFieldDescription(QStringLiteral("9.9.9"));
  EXPECT_EQ(form_DB->TablePA_DescrizioniFunzionali->filter(), QStringLiteral("Codice='9.9.9'"));
  EXPECT_EQ(frmDescrizioneFunzionali->DBText1->text(), QString());
  EXPECT_EQ(frmDescrizioneFunzionali->DBMemo1->text(), QString());
  Driver(frmDescrizioneFunzionali).click(QStringLiteral("spdModifica"));
  EXPECT_FALSE(frmDescrizioneFunzionali->isVisible());
}

TEST_F(PickListsTest, TheLinePickListShowsTheBodysLinesOrTheMessage) {
  const int empty = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'1'"));
  EXPECT_FALSE(PickBodyLine(empty));
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Attenzione ancora non sono state caricate le linee di dettaglio della fattura !"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_TRUE(modals.shown().isEmpty());

  const int body = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'2'"));
  // Inserted as 3, 1, 2 so that insertion order and number order differ, and the picked number
  // shows which one the list follows.
  for (int n : {3, 1, 2})
    execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, "
                          "Descrizione) VALUES (%1, %2, 'Linea %2')").arg(body).arg(n));
  modals.then([](forms::Form& f) { Driver(&f).doubleClickCell(QStringLiteral("DBGrid1"), 2, 0); });
  EXPECT_TRUE(PickBodyLine(body));
  // The query still stands on the picked line after the window has closed, which is where the
  // chosen number is read.
  EXPECT_EQ(form_DB->TableCercaLinee->fieldByName(QStringLiteral("NumeroLinea")).asInteger(), 3);
  // Leaving by this button gives false even though the list has rows.
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdModifica")); });
  EXPECT_FALSE(PickBodyLine(body));
}

TEST_F(PickListsTest, TheReasonListShowsTheBeginningOfLongTexts) {
  modals.then([](forms::Form& f) {
    Driver d(&f);
    auto& list = static_cast<TfrmGrigliaRitenute_CausalePagamento&>(f);
    // No reason is inserted by this test, so the rows must be there once start-up has run.
    EXPECT_GT(list.DBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("quintelo/reason-pick-list"))));
    d.click(QStringLiteral("spdSalva"));
  });
  // Cleared before the window opens, so a true afterwards can only come from the click on
  // spdSalva.
  ReasonPicked = false;
  frmGrigliaRitenute_CausalePagamento->showModal();
  EXPECT_TRUE(ReasonPicked);
  // Text is cut at 400 characters: 1000 become 400, while the ten of the next check come back
  // unchanged.
  EXPECT_EQ(Tform_DB::ConvertiMemo(QString(1000, QChar(u'x'))).size(), 400);
  EXPECT_EQ(Tform_DB::ConvertiMemo(QStringLiteral("dieci car.")), QStringLiteral("dieci car."));
}

TEST_F(PickListsTest, ScreenshotOfTheCustomerPickList) {
  // A set size keeps the picture independent of the window's own opening size.
  frmGriglia_CessionarioCommittente->resize(1100, 500);
  Driver list(frmGriglia_CessionarioCommittente);
  EXPECT_TRUE(list.screenshot(forms::testkit::screenshotPath(QStringLiteral("quintelo/customer-pick-list"))));
}

}  // namespace
}  // namespace quintelotest
