// The quick search window opened through the registry as the main window
// opens it: every current shipment with empty boxes (customer and bordereau
// or not), boxes that filter, "Colli" that is not a number, the colours,
// the count, the anomaly kept out of the grid until "Ricarica".

#include "runs/QuickSearch.h"
#include "runs/tests/DocumentsFixture.h"
#include "masterdata/Launcher.h"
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
// come in 8 steps, not 159, each laid out and painted once.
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
  search([&](TfrmGrigliaRicercheVeloci& s, Driver& d) {
    d.click(QStringLiteral("btnCerca"));
    archive::Query& q = *form_DB->TableCercaVeloci;
    ASSERT_EQ(q.resultCount(), 160 * kPage);
    QScrollBar* bar = s.DBGrid1->verticalScrollBar();
    QList<int> steps;
    while (q.canFetchMore() && steps.size() < 200) {
      const int before = q.rowsRead();
      bar->setValue(bar->maximum());
      forms::testkit::settle();
      steps << (q.rowsRead() - before) / kPage;
    }
    EXPECT_EQ(steps, (QList<int>{1, 2, 4, 8, 16, 32, 64, 32}));
    EXPECT_EQ(s.DBGrid1->model()->rowCount(), 160 * kPage);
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
    // The keys of the search's first page, those after them (for the next
    // page), and the keys of the sort.
    EXPECT_EQ(passes, 3);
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

}  // namespace
}  // namespace runstest
