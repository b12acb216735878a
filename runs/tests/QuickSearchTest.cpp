// The quick search window opened through the registry as the main window
// opens it: every current shipment with empty boxes (customer and bordereau
// or not), boxes that filter, "Colli" that is not a number, the colours,
// the count, the anomaly kept out of the grid until "Ricarica".

#include "runs/QuickSearch.h"
#include "runs/tests/DocumentsFixture.h"
#include "masterdata/Launcher.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ValueListModel.h"
#include "testsupport/archive/ObservedStatements.h"

#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

using forms::testkit::Driver;
using runs::TfrmGrigliaRicercheVeloci;

namespace runstest {
namespace {

class QuickSearchTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    const int b = addBordereau(QStringLiteral("B1"));
    addShipment(b, QStringLiteral("D'Amico 1"), QStringLiteral("800"), false);
    addShipment(b, QStringLiteral("S2"), QStringLiteral("801"), true);
    exec(QStringLiteral("UPDATE Spedizioni SET Reso = true, Colli = 3 WHERE Codice = 'S2'"));
    addShipment(b, QStringLiteral("S3"), QString(), true);
    // Without customer and bordereau; and a historic one.
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) VALUES ('ORFANA', false, false)"));
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) VALUES ('VECCHIA', true, true)"));
  }
  template <typename Script>
  void search(Script script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TfrmGrigliaRicercheVeloci&>(f), d);
      f.close();
    });
    shell::OpenWindow(shell::window::frmGrigliaRicercheVeloci, shell::ShowMode::Modal);
  }
  static int rows() { return form_DB->TableCercaVeloci->recordCount(); }
};

TEST_F(QuickSearchTest, EmptyBoxesListEveryCurrentShipmentAndBoxesFilter) {
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    EXPECT_FALSE(form_DB->TableCercaVeloci->active());
    d.click(QStringLiteral("btnCerca"));
    EXPECT_EQ(rows(), 4);
    d.type(QStringLiteral("Edit3"), QStringLiteral("*"));
    d.key(QStringLiteral("Edit3"), Qt::Key_Return);
    EXPECT_EQ(rows(), 4);
    s.Edit3->clear();
    d.type(QStringLiteral("Edit3"), QStringLiteral("D'A"));
    d.click(QStringLiteral("btnCerca"));
    EXPECT_EQ(rows(), 1);
    s.Edit3->clear();
    d.type(QStringLiteral("Edit8"), QStringLiteral("3 or 1=1"));
    d.click(QStringLiteral("btnCerca"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione il numero dei colli deve essere un numero intero"));
    EXPECT_EQ(rows(), 1);
    s.Edit8->clear();
    d.type(QStringLiteral("Edit8"), QStringLiteral("3"));
    d.click(QStringLiteral("btnCerca"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(form_DB->TableCercaVeloci->fieldByName(QStringLiteral("CodSpedizione")).asString(), QStringLiteral("S2"));
    d.click(QStringLiteral("btnResetFiltri"));
    EXPECT_EQ(s.Edit8->text(), QString());
    d.click(QStringLiteral("btnCerca"));
    EXPECT_TRUE(form_DB->TableCercaVeloci->locate(QStringLiteral("CodSpedizione"), QStringLiteral("ORFANA")));
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("runs/frmGrigliaRicercheVeloci"))));
  });
}

TEST_F(QuickSearchTest, ColoursCountAndAnAnomalyShownOnlyAfterRicarica) {
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    d.click(QStringLiteral("btnCerca"));
    form_DB->TableCercaVeloci->setSort(QStringLiteral("CodSpedizione ASC"));
    forms::GridModel* model = s.DBGrid1->gridModel();
    const auto colour = [model](int row) { return model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>(); };
    // D'Amico 1 open, ORFANA open, S2 closed and returned, S3 closed.
    EXPECT_EQ(colour(0), QColor(Qt::red));
    EXPECT_EQ(colour(2), QColor(Qt::green));
    EXPECT_EQ(colour(3), QColor(Qt::white));
    forms::menuItem(s.PopupMenu1, "ContaRecords1")->trigger();
    EXPECT_EQ(prompts.lastText(), QStringLiteral("4"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Numero dei records"));
    ASSERT_TRUE(form_DB->TableCercaVeloci->locate(QStringLiteral("CodSpedizione"), QStringLiteral("S3")));
    modals.then([](forms::Form& f) {
      EXPECT_EQ(f.objectName(), QStringLiteral("frmModificaAnomalie"));
      // The anomaly and the shipment's mark are stored by its save.
      Driver a(&f);
      a.type(QStringLiteral("DBEdit1"), QStringLiteral("Collo aperto"));
      a.click(QStringLiteral("spdIndietro"));
    });
    forms::menuItem(s.PopupMenu1, "InserisciunaAnomalia1")->trigger();
    EXPECT_EQ(form_DB->TableCercaVeloci->fieldByName(QStringLiteral("DescrizioneAnomalie")).asString(), QString());
    d.click(QStringLiteral("spdAggiorna"));
    ASSERT_TRUE(form_DB->TableCercaVeloci->locate(QStringLiteral("CodSpedizione"), QStringLiteral("S3")));
    EXPECT_EQ(form_DB->TableCercaVeloci->fieldByName(QStringLiteral("DescrizioneAnomalie")).asString(),
              QStringLiteral("Presenza Anomalie"));
  });
}

// A search of more rows than a page shows the first page at once, reading
// no further; scrolling the grid to its last rows reads the next page; the
// count tells every row found from the keys read at the search, reading no
// page; a sort by a title orders every row found, its first page read in
// the new order and no more.
TEST_F(QuickSearchTest, ASearchShowsItsFirstPageAtOnceAndReadsOnAsTheGridScrolls) {
  constexpr int kMore = 3 * forms::ValueListModel::kPage + 10;
  for (int i = 0; i < kMore; ++i)
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) VALUES ('P%1', false, false)").arg(i, 4, 10,
                                                                                                               QChar(u'0')));
  const int found = kMore + 4;
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    s.resize(1000, 600);
    d.click(QStringLiteral("btnCerca"));
    archive::Query& q = *form_DB->TableCercaVeloci;
    EXPECT_EQ(q.rowsRead(), forms::ValueListModel::kPage);
    EXPECT_EQ(s.DBGrid1->model()->rowCount(), forms::ValueListModel::kPage);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CodSpedizione")).asString(), QStringLiteral("D'Amico 1"));

    // The grid at its last rows asks for the next page; the current row stays.
    s.DBGrid1->scrollToBottom();
    forms::testkit::settle();
    EXPECT_EQ(q.rowsRead(), 2 * forms::ValueListModel::kPage);
    EXPECT_EQ(s.DBGrid1->model()->rowCount(), 2 * forms::ValueListModel::kPage);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CodSpedizione")).asString(), QStringLiteral("D'Amico 1"));

    forms::menuItem(s.PopupMenu1, "ContaRecords1")->trigger();
    EXPECT_EQ(prompts.lastText(), QString::number(found));
    EXPECT_EQ(q.rowsRead(), 2 * forms::ValueListModel::kPage);

    // "Cerca" again starts from the first page; a sort orders every row.
    d.click(QStringLiteral("btnCerca"));
    EXPECT_EQ(q.rowsRead(), forms::ValueListModel::kPage);
    const int code = s.DBGrid1->columnOfField(QStringLiteral("CodSpedizione"));
    const auto firstCodes = [&q] {
      QStringList codes;
      for (int r = 0; r < 3; ++r) codes << q.valueAt(r, q.fieldIndex(QStringLiteral("CodSpedizione"))).toString();
      return codes;
    };
    s.DBGrid1TitleClick(code);
    EXPECT_EQ(firstCodes(), (QStringList{QStringLiteral("D'Amico 1"), QStringLiteral("ORFANA"), QStringLiteral("P0000")}));
    s.DBGrid1TitleClick(code);
    // The highest code is in the last page of the search's keys.
    EXPECT_EQ(firstCodes(), (QStringList{QStringLiteral("S3"), QStringLiteral("S2"),
                                         QStringLiteral("P%1").arg(kMore - 1, 4, 10, QChar(u'0'))}));
    EXPECT_EQ(q.rowsRead(), forms::ValueListModel::kPage);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CodSpedizione")).asString(), QStringLiteral("S3"));
    forms::menuItem(s.PopupMenu1, "ContaRecords1")->trigger();
    EXPECT_EQ(prompts.lastText(), QString::number(found));
    q.fetchAll();
    EXPECT_EQ(q.recordCount(), found);
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CodSpedizione")).asString(), QStringLiteral("D'Amico 1"));
  });
}

// A grid dragged down to its last row again and again reads at each step
// twice the pages of the step before, never more than its bound: 160 pages
// come in 8 steps, not 159, each laid out and painted once. A step whose
// time has passed reads no further page: given no time at all, each step
// reads its first page only. (The time is the test's own, so that a busy
// machine never changes the steps counted.)
TEST_F(QuickSearchTest, AGridScrolledToItsEndGetsThereInAFewBoundedSteps) {
  constexpr int kPage = forms::ValueListModel::kPage;
  {
    archive::TransactionGuard work(archive_->connection());
    for (int i = 0; i < 5 * kPage - 4; ++i)
      exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) VALUES ('P%1', false, false)").arg(i));
    for (int i = 0; i < 5; ++i)
      exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) SELECT Codice, Storico, Chiusa FROM "
                          "Spedizioni WHERE Storico = false"));
    work.commit();
  }
  struct StepCase {
    const char* what;
    std::chrono::milliseconds within;
    QList<int> steps;  // the pages read at each step, in order
    bool toTheEnd;
  };
  const StepCase cases[] = {
      {"time enough for every page", std::chrono::milliseconds::max(), {1, 8, 64, 64, 22}, true},
      {"no time at all", std::chrono::milliseconds::zero(), QList<int>(8, 1), false},
  };
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    for (const StepCase& c : cases) {
      s.DBGrid1->gridModel()->setStepReading(c.within);
      // A new result starts again from one page.
      d.click(QStringLiteral("btnCerca"));
      archive::Query& q = *form_DB->TableCercaVeloci;
      ASSERT_EQ(q.resultCount(), 160 * kPage) << c.what;
      QScrollBar* bar = s.DBGrid1->verticalScrollBar();
      QList<int> steps;
      while (q.canFetchMore() && steps.size() < c.steps.size()) {
        const int before = q.rowsRead();
        bar->setValue(bar->maximum());
        forms::testkit::settle();
        steps << (q.rowsRead() - before) / kPage;
      }
      EXPECT_EQ(steps, c.steps) << c.what;
      EXPECT_EQ(!q.canFetchMore(), c.toTheEnd) << c.what;
      EXPECT_EQ(s.DBGrid1->model()->rowCount(), q.rowsRead()) << c.what;
    }
  });
}

// Each page, whether the grid scrolls to it or a sort reads it, finds its
// rows by their keys, in their order, on an archive without statistics
// where the index of the historic flag looks as selective as the key; the
// count reads nothing, the sort the keys once.
TEST_F(QuickSearchTest, EachPageFindsItsRowsByTheirKeysAndTheCountReadsNothing) {
  for (int i = 0; i < 5 * forms::ValueListModel::kPage; ++i)
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) VALUES ('P%1', %2, false)")
             .arg(i)
             .arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false")));
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    std::vector<archive::StatementRun> ran;
    testsupport::QueryPlans(*form_DB->Connessione, archive_->path(), [&] {
      d.click(QStringLiteral("btnCerca"));
      form_DB->TableCercaVeloci->fetchMore();
      forms::menuItem(s.PopupMenu1, "ContaRecords1")->trigger();
      s.DBGrid1TitleClick(s.DBGrid1->columnOfField(QStringLiteral("CodSpedizione")));
    }, &ran);
    EXPECT_EQ(prompts.lastText(), QString::number(4 + 5 * forms::ValueListModel::kPage / 2));
    int pages = 0, passes = 0;
    for (const archive::StatementRun& statement : ran) {
      if (!statement.text.contains(QStringLiteral("Spedizioni"))) continue;
      const QStringList steps = testsupport::QueryPlans(archive_->path(), {statement});
      if (statement.text.contains(QStringLiteral("VALUES"))) {
        ++pages;
        EXPECT_TRUE(steps.contains(QStringLiteral("SEARCH Spedizioni USING INTEGER PRIMARY KEY (rowid=?)")))
            << steps.join(u'\n').toStdString();
        // The rows come in the order of their keys, no whole row sorted.
        EXPECT_FALSE(steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY"))) << steps.join(u'\n').toStdString();
      } else {
        ++passes;
      }
    }
    EXPECT_EQ(pages, 3);   // the first, the next, the first in the new order
    EXPECT_EQ(passes, 2);  // the keys of the search, and of the sort
  });
}

// A sort by the recipient's title reads the current shipments' keys in its
// order from an index, sorting no row (descending, only the rows of one
// name by their key).
TEST_F(QuickSearchTest, ASortByTheRecipientReadsTheKeysInItsOrderFromAnIndex) {
  {
    archive::TransactionGuard work(archive_->connection());
    for (int i = 0; i < 2 * forms::ValueListModel::kPage; ++i)
      exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa, DestinatarioNominativo) VALUES "
                          "('P%1', false, false, 'Destinatario %2')")
               .arg(i)
               .arg(i % 50));
    work.commit();
  }
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    d.click(QStringLiteral("btnCerca"));
    for (const bool descending : {false, true}) {
      SCOPED_TRACE(descending ? "descending" : "ascending");
      std::vector<archive::StatementRun> ran;
      testsupport::QueryPlans(*form_DB->Connessione, archive_->path(), [&] {
        s.DBGrid1TitleClick(s.DBGrid1->columnOfField(QStringLiteral("DestinatarioNominativo")));
      }, &ran);
      ASSERT_EQ(form_DB->TableCercaVeloci->sort(),
                descending ? QStringLiteral("DestinatarioNominativo DESC") : QStringLiteral("DestinatarioNominativo ASC"));
      const auto keys = std::find_if(ran.begin(), ran.end(), [](const archive::StatementRun& r) {
        return !r.text.contains(QStringLiteral("VALUES")) && r.text.contains(QStringLiteral("DestinatarioNominativo"));
      });
      ASSERT_NE(keys, ran.end());
      const QStringList steps = testsupport::QueryPlans(archive_->path(), {*keys});
      EXPECT_TRUE(steps.join(u'\n').contains(
          QStringLiteral("INDEX Spedizioni_IX_Spedizioni_Storico_DestinatarioNominativo (Storico=?)")))
          << steps.join(u'\n').toStdString();
      EXPECT_FALSE(steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY"))) << steps.join(u'\n').toStdString();
    }
  });
}

// A sort by the customer's name walks the customers' index by name and the
// shipments of each by their customer, sorting no whole row: the rows in
// the order of the whole result sorted by the name, both ways, the rows of
// one name (of one customer or of several) by the shipment; with a
// shipment without a customer among them too.
TEST_F(QuickSearchTest, ASortByTheCustomerWalksTheCustomersIndexInTheSameOrder) {
  {
    archive::TransactionGuard work(archive_->connection());
    for (int c = 0; c < 40; ++c)
      exec(QStringLiteral("INSERT INTO Clienti (NominativoVisualizzato, Annullato) VALUES ('%1 %2', false)")
               .arg(c % 3 ? QStringLiteral("cliente") : QStringLiteral("Clienté"))
               .arg((c * 17) % 20));
    // Among them the customers of the fixture, one name to two of them.
    const int first = stored(QStringLiteral("SELECT Min(Id) FROM Clienti")).toInt();
    for (int i = 0; i < 3 * forms::ValueListModel::kPage; ++i)
      exec(QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa, Cliente_id) VALUES ('P%1', false, false, %2)")
               .arg(i)
               .arg(first + (i * 7) % 40));
    work.commit();
  }
  const auto idsOf = [](archive::Query& q) {
    QList<int> out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.fieldIndex(QStringLiteral("IdeSpedizione"))).toInt();
    return out;
  };
  for (const bool orphan : {false, true}) {
    SCOPED_TRACE(orphan ? "with a shipment without customer" : "every shipment of a customer");
    exec(orphan ? QStringLiteral("INSERT INTO Spedizioni (Codice, Storico, Chiusa) VALUES ('SOLA', false, false)")
                : QStringLiteral("DELETE FROM Spedizioni WHERE Cliente_id IS NULL"));
    search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
      d.click(QStringLiteral("btnCerca"));
      archive::Query whole(form_DB->Connessione);
      whole.setSql(form_DB->TableCercaVeloci->sqlText());
      whole.open();
      for (const char* sort : {"Cliente ASC", "Cliente DESC"}) {
        SCOPED_TRACE(sort);
        form_DB->TableCercaVeloci->requery();
        std::vector<archive::StatementRun> ran;
        testsupport::QueryPlans(*form_DB->Connessione, archive_->path(), [&] {
          s.DBGrid1TitleClick(s.DBGrid1->columnOfField(QStringLiteral("Cliente")));
        }, &ran);
        ASSERT_EQ(form_DB->TableCercaVeloci->sort(), QString::fromLatin1(sort));
        EXPECT_EQ(form_DB->TableCercaVeloci->rowsRead(), forms::ValueListModel::kPage);
        const auto walk = std::find_if(ran.begin(), ran.end(), [](const archive::StatementRun& r) {
          return r.text.contains(QStringLiteral("CROSS JOIN"));
        });
        ASSERT_NE(walk, ran.end());
        if (!orphan) {
          const QStringList steps = testsupport::QueryPlans(archive_->path(), {*walk});
          EXPECT_TRUE(steps.join(u'\n').contains(QStringLiteral("INDEX Clienti_IX_Clienti_NominativoVisualizzato")))
              << steps.join(u'\n').toStdString();
          EXPECT_FALSE(steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY"))) << steps.join(u'\n').toStdString();
        }
        // A sort of the whole result orders the rows of one name by their key.
        whole.setSort(QString::fromLatin1(sort) + QStringLiteral(", IdeSpedizione ASC"));
        form_DB->TableCercaVeloci->fetchAll();
        EXPECT_EQ(idsOf(*form_DB->TableCercaVeloci), idsOf(whole));
      }
      form_DB->TableCercaVeloci->setSort(QString());
    });
  }
}

}  // namespace
}  // namespace runstest
