// The picking dialogs driven as their callers use them: the filter texts of
// the boxes, the hand-back of the chosen shipments and payments through
// this workstation's selection rows (also for 50,000 shipments, and left as
// it was when the archive refuses it), the row colours, and the sender and
// consignee searches from the shipment editor.

#include "shipments/AddressSearches.h"
#include "shipments/SelectionHandBack.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentState.h"
#include "shipments/tests/ShipmentsFixture.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>

using forms::testkit::Driver;
using shipments::SelectionWhereText;

namespace shipmentstest {
namespace {

// The callers' statements: the shared queries' columns without "top 1".
QString callerSql(const char* query, const QString& where = {}) {
  // The query's text is stored as separate lines, so they are joined with spaces before any
  // searching. The replacement is case sensitive and needs the exact spelling "SELECT top 1 "; a
  // statement written otherwise passes through unchanged.
  QString sql = Tform_DB::DefaultSql(QString::fromLatin1(query)).join(u' ');
  sql.replace(QStringLiteral("SELECT top 1 "), QStringLiteral("SELECT "));
  // Looked up after the replacement, which shortens the text by six characters: a position taken
  // before it would point past the start of "order by".
  const qsizetype order = sql.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
  if (!where.isEmpty()) {
    // A condition after "order by" would be invalid SQL, so it goes in front: "SELECT a FROM t
    // order by b" with "where a = 1" becomes "SELECT a FROM t where a = 1 order by b". Without an
    // order it is appended.
    if (order >= 0)
      sql.insert(order, where + u' ');
    else
      sql += u' ' + where;
  }
  return sql;
}

// Drives a search dialog in three moves: a script is queued in modals, showModal runs it against
// the real form, and afterwards the test reads what a caller would read, the chosen flag and
// SelectionWhereText.
class SearchesTest : public ShipmentsTest {
 protected:
  // The where text and the flags are globals that outlive a test, so each test starts from
  // "nothing chosen" and cannot pass on what an earlier one left behind.
  void SetUp() override {
    ShipmentsTest::SetUp();
    SelectionWhereText.clear();
    shipments::ShipmentSearchChosen = 0;
    shipments::PaymentSearchChosen = 0;
  }
  // The delivery-run editor's steps: load, reset, flag 0, show.
  template <typename Script>
  void pickShipments(const QString& where, Script script) {
    // The dialog works on this shared query, so a filter or statement from a previous showing
    // would still be there. The filter is dropped before the new statement is opened.
    archive::Query& q = *form_DB->TableCercaSpedizioni;
    q.setFilter(QString());
    q.close();
    q.setSql(callerSql("TableCercaSpedizioni", where));
    q.open();
    shipments::frmCercaSpedizioni->btnResetFiltriClick();
    // Set to 0 just before showing, so a 1 read afterwards can only come from this showing.
    shipments::ShipmentSearchChosen = 0;
    // Queued before showModal, which does not return until the dialog is closed. The cast is
    // unchecked: the next modal form shown has to be the shipment search.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<shipments::TfrmCercaSpedizioni&>(f), d);
      // A script may end with the dialog still open, after a refused hand-back or an ASSERT that
      // returned early from the lambda. Abandoning it lets showModal return.
      if (f.isVisible()) f.abandon();
    });
    shipments::frmCercaSpedizioni->showModal();
  }
  // What the caller reads afterwards.
  QList<int> chosen(const char* table) {
    // The where text is put behind "SELECT * FROM table", as a caller does. An empty text means no
    // selection and must return early, since the bare statement would list the whole table.
    QList<int> ids;
    if (SelectionWhereText.isEmpty()) return ids;
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("SELECT * FROM %1 ").arg(QLatin1String(table)) + SelectionWhereText);
    q.open();
    for (q.first(); !q.eof(); q.next()) ids << q.fieldByName(QStringLiteral("Id")).asInteger();
    // Sorted so that tests compare which rows were chosen, whatever order the archive returns them
    // in; expected lists must be ascending too.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Rows are zero-based positions in the grid as shown, not Ids. Select without a clear flag adds
  // each row to what is already selected, which is how separate rows such as 4, 6 and 8 end up
  // selected together.
  void selectRows(forms::DbGrid* grid, const QList<int>& rows) {
    for (int row : rows)
      grid->selectionModel()->select(grid->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Shipments S-2 .. S-n of the bordereau (S-1 exists); their Ids.
  QList<int> addShipments(int n) {
    // n counts the fixture's own shipment: addShipments(10) inserts nine, S-2 to S-10, and returns
    // ten Ids with the existing one first.
    QList<int> ids{shipment};
    for (int i = 2; i <= n; ++i) ids << addShipment(QStringLiteral("S-%1").arg(i));
    return ids;
  }
};

// Each filled box gives one "like" condition with a star added at the end, so "*1" becomes '*1*'.
// A lone star gives none, and a quote is doubled to stay inside the SQL text. In the fourth case
// Edit8 is typed before Edit5, yet the postcode comes first: the typing order does not decide the
// order of the conditions.
TEST_F(SearchesTest, TheFilterTextOfTheShipmentBoxes) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> typed;
    const char* filter;
  } cases[] = {
      {{}, ""},
      {{{"Edit1", "*"}, {"Edit9", "*"}}, ""},
      {{{"Edit9", "D'Angelo"}}, "DestinatarioNominativo like 'D''Angelo*'"},
      {{{"Edit8", "Da"}, {"Edit5", "001"}}, "DestinatarioCap like '001*' and StatoConsegna like 'Da*'"},
      {{{"Edit2", "*1"}, {"Edit3", "Rossi"}}, "CodiceBordero like '*1*' and Cliente like 'Rossi*'"},
  };
  for (const Case& c : cases) {
    // Capturing c by reference is fine here because the script has run by the time pickShipments
    // returns. Each case opens the dialog afresh with its filters reset, so none inherits the
    // previous filter.
    pickShipments({}, [&](shipments::TfrmCercaSpedizioni& f, Driver& d) {
      for (const auto& [box, text] : c.typed) d.type(QString::fromLatin1(box), QString::fromUtf8(text));
      d.click(QStringLiteral("btnCerca"));
      EXPECT_EQ(f.query().filter(), QString::fromUtf8(c.filter));
      d.click(QStringLiteral("spdIndietro"));
    });
  }
  // Enter in a box filters and the focus stays.
  pickShipments({}, [](shipments::TfrmCercaSpedizioni& f, Driver& d) {
    d.type(QStringLiteral("Edit3"), QStringLiteral("Ro"));
    d.key(QStringLiteral("Edit3"), Qt::Key_Return);
    EXPECT_EQ(f.query().filter(), QStringLiteral("Cliente like 'Ro*'"));
    EXPECT_EQ(d.focused(), QStringLiteral("Edit3"));
    // The reset has to clear both the filter and the box; a text left in the box would come back
    // with the next search.
    d.click(QStringLiteral("btnResetFiltri"));
    EXPECT_EQ(f.query().filter(), QString());
    EXPECT_EQ(d.text(QStringLiteral("Edit3")), QString());
  });
}

TEST_F(SearchesTest, ChosenShipmentsComeBackToTheCallersStatement) {
  const QList<int> ids = addShipments(10);
  pickShipments({}, [&](shipments::TfrmCercaSpedizioni& f, Driver& d) {
    // A failed ASSERT leaves only this lambda; pickShipments then abandons the dialog and the test
    // goes on.
    ASSERT_EQ(f.query().recordCount(), 10);
    selectRows(f.DBGrid1, {4, 6, 8});
    d.click(QStringLiteral("spdAvanti"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(shipments::ShipmentSearchChosen, 1);
  EXPECT_TRUE(SelectionWhereText.startsWith(QStringLiteral("where ")));
  // The rows are listed by province and town, here all alike: in the
  // order they were read.
  QList<int> expected;
  // The Ids are read back from the query, which is still open after the dialog closes, because the
  // order of ten equally ranked rows cannot be assumed to be that of insertion.
  for (int row : {4, 6, 8}) expected << form_DB->TableCercaSpedizioni->valueAt(row, 0).toInt();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(chosen("Spedizioni"), expected);
  // One selection row per chosen shipment, stored under this workstation's name.
  EXPECT_EQ(count(QStringLiteral("TempSelezioni where NomeComputer = '%1'").arg(core::ComputerName.replace(u'\'', QStringLiteral("''")))), 3);

  // "Indietro" afterwards: the flag 0, the text as it was.
  const QString before = SelectionWhereText;
  // After "Indietro" the old text is still there, so a caller must look at the flag first: the
  // text alone does not tell a cancelled search from a new choice.
  pickShipments({}, [](shipments::TfrmCercaSpedizioni&, Driver& d) { d.click(QStringLiteral("spdIndietro")); });
  EXPECT_EQ(shipments::ShipmentSearchChosen, 0);
  EXPECT_EQ(SelectionWhereText, before);

  // "Avanti" with nothing selected: the flag 1, no selection.
  pickShipments({}, [](shipments::TfrmCercaSpedizioni& f, Driver& d) {
    // Any row the grid may have selected on opening is dropped first. Flag 1 with an empty text is
    // a third outcome, distinct from both a choice and a cancel.
    f.DBGrid1->clearSelection();
    d.click(QStringLiteral("spdAvanti"));
  });
  EXPECT_EQ(shipments::ShipmentSearchChosen, 1);
  EXPECT_EQ(SelectionWhereText, QString());
}

TEST_F(SearchesTest, SelectAllUnderAFilterTakesOnlyTheRowsShown) {
  addShipments(6);
  // Three of the six shipments get a postcode that matches '001*'; the other three must stay out
  // of the selection.
  exec(QStringLiteral("UPDATE Spedizioni SET DestinatarioCap = '00100' WHERE Codice IN ('S-2', 'S-4', 'S-6')"));
  pickShipments({}, [](shipments::TfrmCercaSpedizioni&, Driver& d) {
    d.type(QStringLiteral("Edit5"), QStringLiteral("001"));
    d.click(QStringLiteral("btnCerca"));
    d.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("Selezionatuttiirecord1"));
    d.click(QStringLiteral("spdAvanti"));
  });
  // The two counts work together: the first shows that three rows were handed back, the second
  // that all three are the filtered ones. Either alone could pass with wrong rows.
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Spedizioni ") + SelectionWhereText).toInt(), 3);
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Spedizioni ") + SelectionWhereText +
                   QStringLiteral(" and DestinatarioCap = '00100'")).toInt(),
            3);
}

TEST_F(SearchesTest, ThreePaymentsComeBackOnPagamenti) {
  QList<int> payments;
  for (int i = 0; i < 5; ++i) {
    // Amounts run 0, 10, 20, 30, 40. All five payments hang on the same shipment, so a filter on
    // its bordereau code keeps or drops them together.
    exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, Cliente_id, ImportoContrassegno) VALUES (%1, %2, %3)")
             .arg(shipment).arg(customer).arg(10 * i));
    payments << lastId();
  }
  archive::Query& q = *form_DB->TableCercaPagamenti;
  q.setFilter(QString());
  q.close();
  // Ordering by id makes grid row i the payment payments[i], which the final comparison relies on.
  // It is appended at the end, so the shared statement must not bring an "order by" of its own.
  q.setSql(callerSql("TableCercaPagamenti") + QStringLiteral(" order by Pagamenti.id"));
  q.open();
  shipments::frmCercaPagamenti->btnResetFiltriClick();
  modals.then([this](forms::Form& f) {
    auto& search = static_cast<shipments::TfrmCercaPagamenti&>(f);
    Driver d(&f);
    d.type(QStringLiteral("Edit2"), QStringLiteral("B"));
    d.click(QStringLiteral("btnCerca"));
    EXPECT_EQ(search.query().filter(), QStringLiteral("CodBorderau like 'B*'"));
    // These rows are picked after filtering, so the positions count the filtered list; 'B*' must
    // keep all five payments for row 4 to exist.
    selectRows(search.DBGrid1, {0, 2, 4});
    d.click(QStringLiteral("spdAvanti"));
  });
  shipments::frmCercaPagamenti->showModal();
  EXPECT_EQ(shipments::PaymentSearchChosen, 1);
  EXPECT_EQ(chosen("Pagamenti"), (QList<int>{payments[0], payments[2], payments[4]}));
}

TEST_F(SearchesTest, FiftyThousandShipmentsComeBackWhereAChainOfOrIsRefused) {
  // 2^16 copies of the shipment, then the first 50,000 kept.
  for (int i = 0; i < 16; ++i)
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, Borderau_id) SELECT Codice, Cliente_id, "
                        "Borderau_id FROM Spedizioni"));
  // Sixteen doublings turn one row into 65,536. Keeping Ids up to shipment + 49999 leaves 50,000
  // only if the Ids run without gaps, which the next line checks before the slow part.
  exec(QStringLiteral("DELETE FROM Spedizioni WHERE Id > %1").arg(shipment + 49999));
  ASSERT_EQ(count(QStringLiteral("Spedizioni")), 50000);
  pickShipments({}, [](shipments::TfrmCercaSpedizioni& f, Driver& d) {
    // Calls the menu item's handler directly; the way through the popup menu is exercised by the
    // filter test above.
    f.Selezionatuttiirecord1Click();
    d.click(QStringLiteral("spdAvanti"));
  });
  EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Spedizioni ") + SelectionWhereText).toInt(), 50000);

  // One condition plus 998 more makes 999 terms, already too many for the archive. A where text
  // naming each Id could therefore not carry 50,000 shipments, while the selection rows can.
  QString chain = QStringLiteral("where Spedizioni.id = 1");
  for (int i = 2; i <= 999; ++i) chain += QStringLiteral(" or Spedizioni.id =%1").arg(i);
  EXPECT_THROW(stored(QStringLiteral("SELECT count(*) FROM Spedizioni ") + chain), archive::ArchiveError);
}

TEST_F(SearchesTest, AHandBackTheArchiveRefusesLeavesThePreviousSelection) {
  addShipments(4);
  // A first, successful hand-back of two rows gives the state that the refused one must preserve.
  pickShipments({}, [this](shipments::TfrmCercaSpedizioni& f, Driver& d) {
    selectRows(f.DBGrid1, {0, 1});
    d.click(QStringLiteral("spdAvanti"));
  });
  const QString before = SelectionWhereText;
  ASSERT_EQ(chosen("Spedizioni").size(), 2);
  // The archive refuses the next selection's second row, after this
  // workstation's rows were deleted in the same transaction: another
  // workstation holds that id and the ids are made unique.
  const int third = form_DB->TableCercaSpedizioni->valueAt(3, 0).toInt();
  // The Id is that of grid row 3. Row 2 can be stored, then row 3 collides with the MAGAZZINO row.
  // The index itself can be built because the Ids stored so far, rows 0, 1 and 3, are all
  // different.
  exec(QStringLiteral("INSERT INTO TempSelezioni (NomeComputer, Riga_Id) VALUES ('MAGAZZINO', %1)").arg(third));
  exec(QStringLiteral("CREATE UNIQUE INDEX IX_Blocco ON TempSelezioni (Riga_Id)"));
  pickShipments({}, [this](shipments::TfrmCercaSpedizioni& f, Driver& d) {
    selectRows(f.DBGrid1, {2, 3});
    d.click(QStringLiteral("spdAvanti"));
    // The refusal reaches the user as an error message and the dialog stays open, so the script
    // ends with it visible and pickShipments abandons it.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(prompts.messages().back().frameworkError);
  });
  EXPECT_EQ(shipments::ShipmentSearchChosen, 0);
  EXPECT_EQ(SelectionWhereText, before);
  // An unchanged text is not enough, since it only points at the stored rows: reading them again
  // shows that their deletion was rolled back too.
  EXPECT_EQ(chosen("Spedizioni").size(), 2);
}

TEST_F(SearchesTest, RowColoursWarnOfRunsHoldsAndAnomalies) {
  using shipments::ShipmentSearchRowColour;
  const QString run = QStringLiteral("01/03/2026 - Codice:7");
  const QString hold = QStringLiteral("Presenza Giacenze");
  const QString anomaly = QStringLiteral("Presenza Anomalie");
  // The arguments are run, hold and anomaly, in that order. The first two calls also pass an
  // anomaly, to show that a run or a hold outranks it; white is left for a shipment with none of
  // the three.
  EXPECT_EQ(ShipmentSearchRowColour(run, {}, anomaly), QColor(Qt::red));
  EXPECT_EQ(ShipmentSearchRowColour({}, hold, anomaly), QColor(0, 255, 0));
  EXPECT_EQ(ShipmentSearchRowColour({}, {}, anomaly), QColor(Qt::magenta));
  EXPECT_EQ(ShipmentSearchRowColour({}, {}, {}), QColor(Qt::white));

  // One shipment per colour for the picture: ids[0] red, ids[1] green, ids[2] magenta, and ids[3]
  // untouched, hence white. The dialog part checks that the screenshot is taken, not its colours.
  const QList<int> ids = addShipments(4);
  exec(QStringLiteral("UPDATE Spedizioni SET DescrizioneUltimaDistinta = '%1', DescrizioneAnomalie = '%2' WHERE Id = %3")
           .arg(run, anomaly).arg(ids[0]));
  exec(QStringLiteral("UPDATE Spedizioni SET DescrizioneGiacenze = '%1', DescrizioneAnomalie = '%2' WHERE Id = %3")
           .arg(hold, anomaly).arg(ids[1]));
  exec(QStringLiteral("UPDATE Spedizioni SET DescrizioneAnomalie = '%1' WHERE Id = %2").arg(anomaly).arg(ids[2]));
  exec(QStringLiteral("UPDATE Spedizioni SET DestinatarioNominativo = 'Verdi Srl', DestinatarioComune = 'Roma', "
                      "DestinatarioProvincia = 'RM'"));
  pickShipments({}, [](shipments::TfrmCercaSpedizioni&, Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/shipment-search"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

// Adds two shipments whose addresses can be found, while the fixture's own shipment is the one
// being edited and has no consignee name yet.
class AddressSearchesTest : public SearchesTest {
 protected:
  void SetUp() override {
    SearchesTest::SetUp();
    // The consignee's town, which a saved shipment must name as it stands.
    if (stored(QStringLiteral("select count(*) from Comuni where Id = 58091")).toInt() == 0)
      exec(QStringLiteral("INSERT INTO Comuni (Id, Comune, Cap, Provincia) VALUES (58091, 'Roma', '00100', 'RM')"));
    // S-2 is the row to be copied. It fills the code, postcode, town id and closing day that the
    // consignee test looks for, and also a note that must not come across.
    addShipment(QStringLiteral("S-2"),
                QStringLiteral("DestinatarioCodice, DestinatarioNominativo, DestinatarioComune, DestinatarioProvincia, "
                               "DestinatarioCap, DestinatarioComune_id, GiornoChiusura_id, DestinatarioNote, "
                               "MittenteNominativo, MittenteProvincia"),
                QStringLiteral("'D7', 'Bianchi Spa', 'Roma', 'RM', '00100', 58091, 3, 'citofono', 'Bianchi', 'RM'"));
    // S-3 is there to be filtered out: neither its consignee nor its missing sender matches "Bi".
    addShipment(QStringLiteral("S-3"), QStringLiteral("DestinatarioNominativo, DestinatarioComune"),
                QStringLiteral("'Verdi', 'Milano'"));
    // Closed, as the connection refresh leaves them: each search opens its
    // list when it is first shown.
    for (archive::Query* q : {form_DB->TableCercaDestinatari, form_DB->TableCercaMittenti}) q->close();
    // OpenShipmentEditor takes no Id, so the current record set here decides which shipment is
    // edited.
    standOn(shipment);
  }
};

TEST_F(AddressSearchesTest, TheSenderFilterSkipsAStarAndEnterMovesOnAndFilters) {
  // Scripts are used up in the order forms appear: this one gets the editor, and its click on
  // SpeedButton34 opens the search, which runs the second script before the click returns.
  modals.then([](forms::Form& f) {
    auto& e = static_cast<shipments::TfrmModificaSpedizioni&>(f);
    e.PageControl1->setCurrentIndex(2);
    Driver d(&f);
    d.click(QStringLiteral("SpeedButton34"));
    // Reached only after the search was closed; leaving it without taking a row must not mark the
    // shipment as changed.
    EXPECT_FALSE(e.ShipmentFormChanged);
    d.click(QStringLiteral("spdIndietro"));
  });
  modals.then([](forms::Form& f) {
    auto& search = static_cast<shipments::TfrmCercaMittenti&>(f);
    Driver d(&f);
    d.type(QStringLiteral("Edit1"), QStringLiteral("Bi"));
    // The star in Edit4 must add no condition, so the filter expected below has two parts for
    // three filled boxes.
    d.type(QStringLiteral("Edit4"), QStringLiteral("*"));
    d.type(QStringLiteral("Edit3"), QStringLiteral("RM"));
    d.focus(QStringLiteral("Edit1"));
    // Unlike in the shipment search, where the focus stays in the box, Enter here filters and also
    // moves from Edit1 to Edit2.
    d.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(search.query().filter(), QStringLiteral("MittenteNominativo like 'Bi*' and MittenteProvincia like 'RM*'"));
    EXPECT_EQ(d.focused(), QStringLiteral("Edit2"));
    d.click(QStringLiteral("SpeedButton2"));
  });
  shipments::OpenShipmentEditor();
  EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("frmModificaSpedizioni"), QStringLiteral("frmCercaMittenti")}));
}

TEST_F(AddressSearchesTest, AvantiCopiesTheFirstRowShownButNotTheNotesAndAnEmptiedListCopiesNothing) {
  // Each click on SpeedButton20 opens one consignee search and consumes the next script queued
  // below, so the three clicks and the three name and button pairs must stay in step.
  modals.then([this](forms::Form& f) {
    auto& e = static_cast<shipments::TfrmModificaSpedizioni&>(f);
    Driver d(&f);
    e.PageControl1->setCurrentIndex(3);
    d.click(QStringLiteral("SpeedButton20"));  // a filter that finds nothing, "Avanti"
    EXPECT_TRUE(field("DestinatarioNominativo").isNull());
    EXPECT_FALSE(e.ShipmentFormChanged);
    d.click(QStringLiteral("SpeedButton20"));  // "Indietro"
    EXPECT_TRUE(field("DestinatarioNominativo").isNull());
    d.click(QStringLiteral("SpeedButton20"));  // "Avanti" right after the filter
    EXPECT_TRUE(e.ShipmentFormChanged);
    // The flag is back at 0 although a row was taken, so the next search does not start from a
    // stale choice.
    EXPECT_EQ(shipments::ConsigneeSearchChosen, 0);
    d.click(QStringLiteral("spdIndietro"));
  });
  for (const auto& [name, button] : {std::pair{"Nessuno", "SpeedButton3"}, std::pair{"Bi", "SpeedButton2"},
                                     std::pair{"Bi", "SpeedButton3"}})
    modals.then([name = name, button = button](forms::Form& f) {
      Driver d(&f);
      EXPECT_EQ(d.text(QStringLiteral("Edit1")), QString());  // the caller's reset
      d.type(QStringLiteral("Edit1"), QString::fromLatin1(name));
      d.click(QStringLiteral("Filtra"));
      d.click(QString::fromLatin1(button));
    });
  shipments::OpenShipmentEditor();
  // The editor and its three searches; fewer would mean that a click opened nothing and its script
  // never ran.
  EXPECT_EQ(modals.shown().size(), 4);
  EXPECT_EQ(storedField(shipment, "DestinatarioNominativo").toString(), QStringLiteral("Bianchi Spa"));
  EXPECT_EQ(storedField(shipment, "DestinatarioCodice").toString(), QStringLiteral("D7"));
  EXPECT_EQ(storedField(shipment, "DestinatarioCap").toString(), QStringLiteral("00100"));
  EXPECT_EQ(storedField(shipment, "DestinatarioComune_id").toInt(), 58091);
  EXPECT_EQ(storedField(shipment, "GiornoChiusura_id").toInt(), 3);
  // S-2 carries the note 'citofono', so a null here shows that the note was left out on purpose of
  // the copy, not that there was none to take.
  EXPECT_TRUE(storedField(shipment, "DestinatarioNote").isNull());
}

}  // namespace
}  // namespace shipmentstest
