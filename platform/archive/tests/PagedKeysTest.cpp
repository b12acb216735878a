#include "platform/archive/AccessSql.h"
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/PagedKeys.h"
#include "platform/archive/QueryStore.h"
#include "platform/archive/ReadingThread.h"
#include "platform/archive/RefreshRecord.h"
#include "platform/archive/tests/QueryTestSupport.h"

#include <QFile>
#include <functional>
#include <future>
#include <limits>
#include <sqlite3.h>


using namespace archive;
using archivetest::ArchiveTest;

namespace {

// The three customers of the archive's tests, read by pages.
class PagedQueryTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    addCustomers();
  }
};

// A statement's own ORDER BY, which its keys follow, is read only where
// each of its terms is a column: an expression, a LIMIT after it or an
// ORDER BY inside brackets alone leave the statement whole.
TEST(OwnOrderTest, OnlyAnOrderOfColumnsOutsideBracketsIsTheStatementsOwn) {
  struct Case {
    const char* text;
    const char* before;  // the statement without its ORDER BY
    QStringList names;
    std::vector<bool> descending;
  };
  const std::vector<Case> cases{
      {"select * from Clienti order by Nome", "select * from Clienti ", {"Nome"}, {false}},
      {"select * from Clienti ORDER BY Nome;", "select * from Clienti ", {"Nome"}, {false}},
      {"select c.Id from Clienti c order by c.Nome desc, [Data Nascita] asc, Id", "select c.Id from Clienti c ",
       {"Nome", "Data Nascita", "Id"}, {true, false, false}},
      {"select * from (select * from Clienti order by Citta) order by Nome DESC",
       "select * from (select * from Clienti order by Citta) ", {"Nome"}, {true}},
      {"select * from Clienti", "", {}, {}},
      {"select * from (select * from Clienti order by Nome)", "", {}, {}},
      {"select * from Clienti order by Nome + 1", "", {}, {}},
      {"select Nome, count(*) from Clienti group by Nome order by count(*)", "", {}, {}},
      {"select * from Clienti order by Nome limit 3", "", {}, {}},
      {"select * from Clienti order by desc", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const OwnOrder own = ownOrderOf(QString::fromUtf8(c.text));
    EXPECT_EQ(own.text, QString::fromUtf8(c.before));
    EXPECT_EQ(own.names, c.names);
    EXPECT_EQ(own.descending, c.descending);
  }
}

// The rows of a page come in the order of the keys given, each found by its
// key, the statement's own parameters bound after the keys; a key whose row
// the statement no longer gives gives none, and no keys give no row. The
// keys' statement gives the keys in the order of its terms, ties by the key.
TEST(PageStatementTest, APageGivesTheRowsOfItsKeysInTheirOrder) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  const auto run = [db](const QString& text, const std::vector<qint64>& values) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = text.toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (std::size_t i = 0; i < values.size(); ++i) sqlite3_bind_int64(stmt, int(i) + 1, values[i]);
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      QStringList cells;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
      rows << cells.join(u' ');
    }
    sqlite3_finalize(stmt);
    return rows;
  };
  ASSERT_TRUE(run(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, Nome TEXT, Gruppo INTEGER)"), {}).isEmpty());
  run(QStringLiteral("INSERT INTO t VALUES (1, 'Rossi', 1), (2, 'Bianchi', 2), (3, 'Verdi', 1), (4, 'Bianchi', 1)"),
      {});
  const QString statement = QStringLiteral("SELECT Id, Nome FROM t WHERE Gruppo = ?");
  EXPECT_EQ(run(pageStatement(statement, QStringLiteral("Id"), 3), {3, 2, 1, 1}),
            (QStringList{QStringLiteral("3 Verdi"), QStringLiteral("1 Rossi")}));
  EXPECT_EQ(run(pageStatement(statement, QStringLiteral("Id"), 2), {4, 2, 1}),
            (QStringList{QStringLiteral("4 Bianchi")}));
  EXPECT_TRUE(run(pageStatement(statement, QStringLiteral("Id"), 0), {1}).isEmpty());
  EXPECT_EQ(run(keysStatement(statement, QStringLiteral("Id"), {QStringLiteral("Nome DESC")}), {1}),
            (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4")}));
  EXPECT_EQ(run(keysStatement(statement, QStringLiteral("Id"), {}), {1}),
            (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
  sqlite3_close(db);
}

// A step of pages given a time ends with the page that used it up: given
// none, a step reads one page however many it was allowed; given time
// enough, every page it was allowed, appended at once.
TEST_F(PagedQueryTest, AStepOfPagesEndsOnceItsTimeHasPassed) {
  for (int i = 0; i < 17; ++i)
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Pagina %1', false)").arg(i));
  Query paged(db.get());
  paged.setSql(QStringLiteral("select Id, Nome from Clienti"));
  paged.setPaging(QStringLiteral("Id"), 2);
  paged.open();
  const int all = paged.resultCount();
  ASSERT_GE(all, 17);
  QList<int> appended;
  QObject::connect(&paged, &Query::rowsAppended, [&](int, int count) { appended << count; });
  paged.fetchMore(4, std::chrono::milliseconds(0));
  EXPECT_EQ(paged.rowsRead(), 4);
  paged.fetchMore(3, std::chrono::hours(1));
  EXPECT_EQ(paged.rowsRead(), 10);
  EXPECT_EQ(appended, (QList<int>{2, 6}));
  paged.fetchMore(100, std::chrono::hours(1));
  EXPECT_EQ(paged.rowsRead(), all);
  EXPECT_FALSE(paged.canFetchMore());
}

// A paged open with its keys read as needed reads the keys of its first
// page and one more, not the result's: no statement of the open gives more
// rows than that. The keys
// still to come are read as the next page needs them, and for the count:
// every row then read once, in the key's order, those deleted meanwhile
// left out; a sort of the whole result reads them all in its order.
TEST_F(PagedQueryTest, APagedOpenReadsTheKeysOfItsFirstPageOnly) {
  for (int i = 0; i < 40; ++i)
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Chiave %1', false)").arg(i, 2, 10, QChar(u'0')));
  Query paged(db.get());
  paged.setSql(QStringLiteral("select Id, Nome from Clienti where Id > ?"));
  paged.addParameter(0);
  paged.setPaging(QStringLiteral("Id"), 4);
  paged.setKeysReadAsNeeded(true);
  std::vector<StatementRun> ran;
  db->setStatementObserver([&](const StatementRun& run) { ran.push_back(run); });
  paged.open();
  db->setStatementObserver({});
  ASSERT_FALSE(ran.empty());
  for (const StatementRun& run : ran) EXPECT_LE(run.rows, 5) << run.text.toStdString();
  EXPECT_EQ(paged.rowsRead(), 4);
  ASSERT_TRUE(paged.canFetchMore());
  Query whole(db.get());
  whole.setSql(QStringLiteral("select Id, Nome from Clienti order by Id"));
  whole.open();
  const int all = whole.recordCount();
  ASSERT_GE(all, 43);
  EXPECT_EQ(paged.resultCount(), all);
  EXPECT_EQ(paged.rowsRead(), 4);

  db->execute(QStringLiteral("DELETE FROM Clienti WHERE Nome = 'Chiave 20'"));
  paged.fetchAll();
  EXPECT_FALSE(paged.canFetchMore());
  QList<int> ids, expected;
  for (int r = 0; r < paged.recordCount(); ++r) ids << paged.valueAt(r, paged.fieldIndex(QStringLiteral("Id"))).toInt();
  for (int r = 0; r < whole.recordCount(); ++r)
    if (whole.valueAt(r, 1).toString() != QStringLiteral("Chiave 20")) expected << whole.valueAt(r, 0).toInt();
  EXPECT_EQ(ids, expected);

  paged.requery();
  paged.sortResult(QStringLiteral("Nome DESC"));
  EXPECT_EQ(paged.rowsRead(), 4);
  whole.setSort(QStringLiteral("Nome DESC"));
  whole.first();
  EXPECT_EQ(paged.valueAt(0, paged.fieldIndex(QStringLiteral("Nome"))).toString(),
            whole.fieldByName(QStringLiteral("Nome")).asString());
  EXPECT_EQ(paged.resultCount(), all - 1);
}

// A query read by pages of four over ten rows, its own "?" bound before the
// keys: each page the rows of the next keys in order, added at the end of
// the view (rowsAppended) with the cursor left where it was, a row deleted
// meanwhile left out; under a sort the view is built again (dataSetChanged)
// and the cursor stays on its row; requery reads the first page again; a
// key the result lacks is refused.
TEST_F(PagedQueryTest, APagedQueryReadsItsKeysAndThenItsRowsAPageAtATime) {
  for (int i = 0; i < 7; ++i)
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Pagina %1', false)").arg(i));
  Query paged(db.get());
  paged.setSql(QStringLiteral("select Id, Nome from Clienti where Id > ?"));
  paged.addParameter(0);
  paged.setPaging(QStringLiteral("Id"), 4);
  paged.open();
  QList<std::pair<int, int>> appended;
  int resets = 0;
  QObject::connect(&paged, &Query::rowsAppended, [&](int first, int count) { appended.push_back({first, count}); });
  QObject::connect(&paged, &Query::dataSetChanged, [&] { ++resets; });
  EXPECT_EQ(paged.recordCount(), 4);
  EXPECT_EQ(paged.rowsRead(), 4);
  EXPECT_TRUE(paged.canFetchMore());
  paged.next();
  const int second = paged.fieldByName(QStringLiteral("Id")).asInteger();
  paged.fetchMore();
  EXPECT_EQ(paged.recordCount(), 8);
  EXPECT_EQ(appended, (QList<std::pair<int, int>>{{4, 4}}));
  EXPECT_EQ(paged.fieldByName(QStringLiteral("Id")).asInteger(), second);
  QList<int> ids;
  const int id = paged.fieldIndex(QStringLiteral("Id"));
  for (int r = 0; r < paged.recordCount(); ++r) ids << paged.valueAt(r, id).toInt();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), 8);

  db->execute(QStringLiteral("DELETE FROM Clienti WHERE Nome = 'Pagina 6'"));  // the last row
  paged.setSort(QStringLiteral("Nome DESC"));
  resets = 0;
  paged.fetchMore();
  EXPECT_EQ(paged.recordCount(), 9);
  EXPECT_FALSE(paged.canFetchMore());
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(appended.size(), 1);
  EXPECT_EQ(paged.fieldByName(QStringLiteral("Id")).asInteger(), second);
  paged.fetchMore();  // nothing left
  EXPECT_EQ(paged.rowsRead(), 9);

  paged.requery();
  EXPECT_EQ(paged.rowsRead(), 4);
  paged.fetchAll();
  EXPECT_EQ(paged.recordCount(), 9);

  Query keyless(db.get());
  keyless.setSql(QStringLiteral("select Nome from Clienti"));
  keyless.setPaging(QStringLiteral("Id"), 4);
  EXPECT_THROW(keyless.open(), ArchiveError);
  EXPECT_FALSE(keyless.active());
}

// A sort of the whole result on a query read by pages of four: the first
// page is the first rows of the sorted result, whatever case and accents
// the names have, each next page comes at the view's end (rowsAppended);
// the count tells every row from the keys, reading no page; requery keeps
// the order; a sort cleared reads in the key's order again.
TEST_F(PagedQueryTest, APagedQuerySortedWholeReadsItsPagesInTheSortsOrder) {
  for (const char* name : {"zebra", "Àncora", "ancora", "Zeta", "bianchi", "Élite", "delta"})
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('%1', false)").arg(QString::fromUtf8(name)));
  const auto namesOf = [](Query& query) {
    QStringList out;
    for (int r = 0; r < query.recordCount(); ++r) out << query.valueAt(r, query.fieldIndex(QStringLiteral("Nome"))).toString();
    return out;
  };
  Query whole(db.get());
  whole.setSql(QStringLiteral("select Id, Nome from Clienti where Id > ?"));
  whole.addParameter(0);
  whole.open();
  whole.setSort(QStringLiteral("Nome DESC"));
  const QStringList sorted = namesOf(whole);
  ASSERT_EQ(sorted.size(), 10);

  Query paged(db.get());
  paged.setSql(QStringLiteral("select Id, Nome from Clienti where Id > ?"));
  paged.addParameter(0);
  paged.setPaging(QStringLiteral("Id"), 4);
  paged.open();
  paged.sortResult(QStringLiteral("Nome DESC"));
  EXPECT_EQ(paged.rowsRead(), 4);
  EXPECT_EQ(namesOf(paged), sorted.mid(0, 4));
  EXPECT_EQ(paged.resultCount(), 10);
  EXPECT_EQ(paged.rowsRead(), 4);
  int resets = 0, appended = 0;
  QObject::connect(&paged, &Query::rowsAppended, [&] { ++appended; });
  QObject::connect(&paged, &Query::dataSetChanged, [&] { ++resets; });
  paged.fetchMore();
  EXPECT_EQ(namesOf(paged), sorted.mid(0, 8));
  EXPECT_EQ(appended, 1);
  EXPECT_EQ(resets, 0);
  paged.requery();
  EXPECT_EQ(paged.rowsRead(), 4);
  EXPECT_EQ(namesOf(paged), sorted.mid(0, 4));
  paged.sortResult(QString());
  QList<int> ids;
  for (int r = 0; r < paged.recordCount(); ++r) ids << paged.valueAt(r, paged.fieldIndex(QStringLiteral("Id"))).toInt();
  EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
}

// A statement with an ORDER BY of its own, read by pages of three: its keys
// and so its rows come in that order, ties by the key, as the whole result
// comes read at once; a sort of the whole result keeps that order among
// its ties. An ORDER BY of an expression leaves the keys in their own order.
TEST_F(PagedQueryTest, APagedQueryComesInTheOrderOfItsStatement) {
  int n = 0;
  for (const char* city : {"Torino", "Bari", "Milano", "Bari", "Torino", "Ancona"})
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Annullato) VALUES ('N%1', '%2', false)")
                    .arg(n++)
                    .arg(QLatin1String(city)));
  const auto idsOf = [](Query& query) {
    QList<int> out;
    for (int r = 0; r < query.recordCount(); ++r) out << query.valueAt(r, query.fieldIndex(QStringLiteral("Id"))).toInt();
    return out;
  };
  const QString text = QStringLiteral("select Clienti.Id, Clienti.Nome, Clienti.Citta from Clienti "
                                      "order by Clienti.Citta DESC, [Nome]");
  Query whole(db.get());
  whole.setSql(text);
  whole.open();
  Query paged(db.get());
  paged.setSql(text);
  paged.setPaging(QStringLiteral("Id"), 3);
  paged.open();
  EXPECT_EQ(paged.rowsRead(), 3);
  EXPECT_EQ(idsOf(paged), idsOf(whole).mid(0, 3));
  paged.fetchAll();
  EXPECT_EQ(idsOf(paged), idsOf(whole));
  EXPECT_EQ(idsOf(paged), (QList<int>{2, 4, 8, 6, 1, 3, 5, 7, 9}));

  whole.setSort(QStringLiteral("Nome ASC"));
  paged.requery();
  paged.sortResult(QStringLiteral("Nome ASC"));
  paged.fetchAll();
  EXPECT_EQ(idsOf(paged), idsOf(whole));

  Query expression(db.get());
  expression.setSql(QStringLiteral("select Id, Citta from Clienti order by Len(Citta)"));
  expression.setPaging(QStringLiteral("Id"), 3);
  expression.open();
  expression.fetchAll();
  EXPECT_EQ(expression.recordCount(), 9);
}

// A sort on a column of a table joined by its key, which the result holds
// too, walks that table's index on the column: the rows in the order of the
// sort of every row, both ways, ties by the key; a row with no row of the
// table is sorted as any other.
TEST_F(PagedQueryTest, ASortOnAColumnOfATableJoinedByItsKeyWalksItsIndex) {
  db->execute(QStringLiteral("CREATE INDEX IX_Categorie_Descrizione ON Categorie (Descrizione)"));
  for (const char* category : {"Zeta", "alfa", "Beta"})
    db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('%1')").arg(QLatin1String(category)));
  for (int category : {3, 1, 2, 3, 1, 3, 2})
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato, Categoria_id) VALUES ('N', false, %1)").arg(category));
  const QString text = QStringLiteral(
      "select Clienti.Id, Clienti.Nome, Categorie.Descrizione AS Categoria, Categorie.Id AS IdeCategoria "
      "FROM Clienti LEFT JOIN Categorie ON Clienti.Categoria_id = Categorie.Id WHERE Clienti.Id > ?");
  const auto idsOf = [](Query& query) {
    QList<int> out;
    for (int r = 0; r < query.recordCount(); ++r) out << query.valueAt(r, query.fieldIndex(QStringLiteral("Id"))).toInt();
    return out;
  };
  bool asNeeded = false;
  const auto sortedBy = [&](const QString& sort, bool joined, bool* walked, QList<int>* firstPage = nullptr) {
    Query paged(db.get());
    paged.setSql(text);
    paged.addParameter(0);
    paged.setPaging(QStringLiteral("Id"), 3);
    paged.setKeysReadAsNeeded(asNeeded);
    if (joined) paged.setJoinedSortColumns({QStringLiteral("Categoria")});
    paged.open();
    std::vector<StatementRun> ran;
    db->setStatementObserver([&ran](const StatementRun& run) { ran.push_back(run); });
    paged.sortResult(sort);
    db->setStatementObserver({});
    if (walked)
      *walked = std::any_of(ran.begin(), ran.end(), [](const StatementRun& r) { return r.text.contains(QStringLiteral("CROSS JOIN")); });
    EXPECT_EQ(paged.rowsRead(), 3);
    if (firstPage) *firstPage = idsOf(paged);
    paged.fetchAll();
    return idsOf(paged);
  };
  for (const bool keysAsNeeded : {false, true}) {
    asNeeded = keysAsNeeded;
    for (const QString& sort : {QStringLiteral("Categoria ASC"), QStringLiteral("Categoria DESC")}) {
      bool walked = false;
      const QList<int> generic = sortedBy(sort, false, nullptr);
      EXPECT_EQ(sortedBy(sort, true, &walked), generic) << sort.toStdString() << asNeeded;
      EXPECT_TRUE(walked) << sort.toStdString() << asNeeded;
    }
  }
  asNeeded = false;
  EXPECT_EQ(sortedBy(QStringLiteral("Categoria ASC"), true, nullptr), (QList<int>{2, 6, 10, 4, 7, 9, 1, 3, 5, 8}));

  // A customer of no category, one of a category that is gone and one of a
  // category with no description: still the walk, each in the place of the
  // generic sort (first ascending, last descending, among their ties by
  // the key).
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Senza', false)"));
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato, Categoria_id) VALUES ('Persa', false, 99)"));
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES (Null)"));
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato, Categoria_id) VALUES ('Vuota', false, 4)"));
  for (const bool keysAsNeeded : {false, true}) {
    asNeeded = keysAsNeeded;
    for (const QString& sort : {QStringLiteral("Categoria ASC"), QStringLiteral("Categoria DESC")}) {
      bool walked = false;
      QList<int> first, genericFirst;
      const QList<int> generic = sortedBy(sort, false, nullptr, &genericFirst);
      EXPECT_EQ(generic.size(), 13);
      EXPECT_EQ(sortedBy(sort, true, &walked, &first), generic) << sort.toStdString() << asNeeded;
      EXPECT_EQ(first, genericFirst) << sort.toStdString() << asNeeded;
      EXPECT_EQ(first, generic.mid(0, 3)) << sort.toStdString() << asNeeded;
      EXPECT_TRUE(walked) << sort.toStdString() << asNeeded;
    }
  }
  asNeeded = true;
  QList<int> first;
  sortedBy(QStringLiteral("Categoria ASC"), true, nullptr, &first);
  EXPECT_EQ(first, (QList<int>{11, 12, 13}));
  EXPECT_EQ(sortedBy(QStringLiteral("Categoria DESC"), true, nullptr).mid(10), (QList<int>{11, 12, 13}));
}

// A paged query whose keys are read as needed opens, and sorts its whole
// result, reading the keys of its first page alone (and one more, which tells that more are left); the
// others are read when a page needs them or the rows are counted, and the
// rows are those a whole reading gives, in its order.
TEST_F(PagedQueryTest, APagedQueryOpensAndSortsOnItsFirstPagesKeys) {
  for (int i = 0; i < 20; ++i)
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Cliente %1', false)").arg((i * 7) % 20, 2, 10, QChar(u'0')));
  const auto idsOf = [](Query& query) {
    QList<int> out;
    for (int r = 0; r < query.recordCount(); ++r) out << query.valueAt(r, query.fieldIndex(QStringLiteral("Id"))).toInt();
    return out;
  };
  Query whole(db.get());
  whole.setSql(QStringLiteral("select Id, Nome from Clienti order by Nome"));
  whole.open();
  std::vector<StatementRun> ran;
  db->setStatementObserver([&ran](const StatementRun& run) { ran.push_back(run); });
  const auto mostRows = [&ran] {
    qint64 most = 0;
    for (const StatementRun& r : ran) most = std::max(most, r.rows);
    ran.clear();
    return most;
  };
  Query paged(db.get());
  paged.setSql(QStringLiteral("select Id, Nome from Clienti order by Nome"));
  paged.setPaging(QStringLiteral("Id"), 4);
  paged.setKeysReadAsNeeded(true);
  paged.open();
  EXPECT_LE(mostRows(), 5);
  EXPECT_EQ(idsOf(paged), idsOf(whole).mid(0, 4));
  paged.sortResult(QStringLiteral("Nome DESC"));
  EXPECT_LE(mostRows(), 5);
  whole.setSort(QStringLiteral("Nome DESC"));
  EXPECT_EQ(idsOf(paged), idsOf(whole).mid(0, 4));
  EXPECT_EQ(paged.resultCount(), 23);
  EXPECT_EQ(paged.rowsRead(), 4);
  paged.fetchMore();
  EXPECT_EQ(idsOf(paged), idsOf(whole).mid(0, 8));
  paged.fetchAll();
  EXPECT_EQ(idsOf(paged), idsOf(whole));
  db->setStatementObserver({});
}

}  // namespace

namespace {

// A table of dated rows: `dates[i]` the date of the row of Id i + 1 (an
// empty text: no date), its date column with an index of its own.
void addDatedRows(Connection& db, const QStringList& dates) {
  db.execute(QStringLiteral("CREATE TABLE Bolle (Id COUNTER CONSTRAINT PK_Bolle PRIMARY KEY, Data DATETIME, Colli LONG)"));
  db.execute(QStringLiteral("CREATE INDEX IX_Bolle_Data ON Bolle (Data)"));
  db.beginTransaction();
  for (qsizetype i = 0; i < dates.size(); ++i)
    db.execute(QStringLiteral("INSERT INTO Bolle (Data, Colli) VALUES (%1, %2)")
                   .arg(dates[i].isEmpty() ? QStringLiteral("Null") : u'#' + dates[i] + u'#')
                   .arg(i));
  db.commit();
}

}  // namespace

// A paged query over a range of an indexed date, read by pages with its
// keys as needed and the range given: its first page's keys are found from
// the range's lowest key and a walk in the key's order, with no sort of the
// range's keys (whatever the order of the Ids among the dates: a row of the
// range with the lowest Id of all, rows of the range among rows outside it,
// a row with no date); every row of the range then comes in Id order, once,
// and the count is the range's. Where the range's first page lies among too
// many rows outside it, or the range holds too many dates for the page,
// the keys are read as any others, the rows the same.
TEST_F(PagedQueryTest, AKeysRangeReadsTheFirstPageFromTheLowestKeyInKeyOrder) {
  QStringList dates;
  const auto add = [&dates](int count, const QString& date) {
    for (int i = 0; i < count; ++i) dates << date;
  };
  // Ids 1..: one of 2024 first, then 2023's, 2024's interleaved with
  // 2023's entered late, 2025's, a row with no date, one more of 2024, a
  // hundred of 2022 and 2024's last ones.
  add(1, QStringLiteral("6/30/2024 10:15:00"));
  add(6, QStringLiteral("12/1/2023"));
  for (int i = 0; i < 12; ++i)
    dates << QStringLiteral("1/%1/2024").arg(1 + i % 2) << QStringLiteral("12/%1/2023").arg(1 + i % 3);
  add(5, QStringLiteral("2/2/2025"));
  dates << QString() << QStringLiteral("12/31/2024 23:59:59");
  add(100, QStringLiteral("5/5/2022"));
  add(3, QStringLiteral("7/7/2024"));
  addDatedRows(*db, dates);

  struct Case {
    const char* condition;
    QVariant from, to;
    int page;
    bool walked;  // the first page found by the walk
    QString column = QStringLiteral("Data");
  };
  const QDate first(2024, 1, 1);
  const QDateTime lastSecond(QDate(2024, 12, 31), QTime(23, 59, 59));
  const std::vector<Case> cases{
      {"Data >= #1/1/2024# and Data <= #12/31/2024 23.59.59#", first, lastSecond, 4, true},
      {"Data >= #1/1/2024#", first, QVariant(), 4, true},
      {"Data <= #12/31/2024 23.59.59#", QVariant(), lastSecond, 4, true},
      {"Data >= #1/1/2030#", QDate(2030, 1, 1), QVariant(), 4, true},
      {"Data >= #1/1/2022# and Data <= #12/31/2022 23.59.59#", QDate(2022, 1, 1),
       QDateTime(QDate(2022, 12, 31), QTime(23, 59, 59)), 4, true},
      // 2024's last rows lie past the hundred of 2022 from its lowest.
      {"Data >= #7/1/2024# and Data <= #12/31/2024 23.59.59#", QDate(2024, 7, 1), lastSecond, 4, false},
      // Nine dates for a page of one.
      {"Data <= #12/31/2024 23.59.59#", QVariant(), lastSecond, 1, false},
      // A column with no index: read as any other (in the key's order,
      // with no sort), its steps would read every row.
      {"Colli >= 20", 20, QVariant(), 4, true, QStringLiteral("Colli")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1, pages of %2").arg(QString::fromUtf8(c.condition)).arg(c.page).toStdString());
    const QString statement = QStringLiteral("select * from Bolle where ") + QString::fromUtf8(c.condition);
    Query whole(db.get());
    whole.setSql(statement + QStringLiteral(" order by Id"));
    whole.open();
    QList<qint64> expected;
    for (int r = 0; r < whole.recordCount(); ++r) expected << whole.valueAt(r, 0).toLongLong();

    Query paged(db.get());
    paged.setSql(statement);
    paged.setPaging(QStringLiteral("Id"), c.page);
    paged.setKeysReadAsNeeded(true);
    paged.setKeysInRange(QStringLiteral("Bolle"), c.column, c.from, c.to);
    std::vector<StatementRun> ran;
    db->setStatementObserver([&](const StatementRun& run) { ran.push_back(run); });
    paged.open();
    db->setStatementObserver({});
    const QStringList plans = archivetest::plansOf(archivePath, ran);
    EXPECT_EQ(plans.filter(QStringLiteral("TEMP B-TREE")).isEmpty(), c.walked) << plans.join(u'\n').toStdString();
    EXPECT_TRUE(plans.filter(QStringLiteral("not planned")).isEmpty()) << plans.join(u'\n').toStdString();
    // The table read whole once at most: by the keys read in their order.
    EXPECT_LE(plans.filter(QStringLiteral("SCAN Bolle")).size(), 1) << plans.join(u'\n').toStdString();
    EXPECT_EQ(paged.rowsRead(), std::min<qsizetype>(c.page, expected.size()));
    EXPECT_EQ(paged.resultCount(), expected.size());
    paged.fetchAll();
    QList<qint64> ids;
    for (int r = 0; r < paged.recordCount(); ++r) ids << paged.valueAt(r, 0).toLongLong();
    EXPECT_EQ(ids, expected);
  }
}

namespace {

// Holds the connection's reading thread of the keys left (a read given it
// before the query's), so that they are read only after what the test does
// meanwhile: the thread then reads them as a page first needs them would.
class HeldKeysReader {
 public:
  explicit HeldKeysReader(Connection& connection) {
    std::shared_future<void> go = release_.get_future().share();
    connection.impl()->keysReadingThread().run(this, [go](Connection&) { go.wait(); });
  }
  ~HeldKeysReader() { release(); }
  void release() {
    if (released_) return;
    released_ = true;
    release_.set_value();
  }

 private:
  std::promise<void> release_;
  bool released_ = false;
};

class PagedKeysTest : public PagedQueryTest {
 protected:
  // Forty customers more, read by pages of four keys read as needed.
  void SetUp() override {
    PagedQueryTest::SetUp();
    for (int i = 0; i < 40; ++i)
      db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Pagato %1', false)").arg(i, 2, 10, QChar(u'0')));
  }
  void page(Query& paged, int minimumId = 0) {
    paged.setSql(QStringLiteral("select Id, Nome from Clienti where Id > ? order by Nome"));
    paged.addParameter(minimumId);
    paged.setPaging(QStringLiteral("Id"), 4);
    paged.setKeysReadAsNeeded(true);
  }
  // Every page read as a grid reads them, waiting for the keys still to
  // come as long as they take.
  static void readToTheEnd(Query& paged) {
    paged.fetchMore(std::numeric_limits<int>::max(), std::chrono::hours(1));
    EXPECT_FALSE(paged.canFetchMore());
  }
  static QList<int> idsOf(Query& query) {
    QList<int> out;
    for (int r = 0; r < query.recordCount(); ++r) out << query.valueAt(r, query.fieldIndex(QStringLiteral("Id"))).toInt();
    return out;
  }
  // The ids the statement gives now, on this connection.
  QList<int> idsNow(int minimumId = 0) {
    Query whole(db.get());
    whole.setSql(QStringLiteral("select Id, Nome from Clienti where Id > %1 order by Nome, Id").arg(minimumId));
    whole.open();
    return idsOf(whole);
  }
};

// The keys left after the first page are the statement's from its first
// row without those held: rows deleted meanwhile, the first page's among
// them, and one added leave every other row there once, in the statement's
// order; read off the thread by another connection, and read here inside a
// transaction, whose own rows another connection could not see.
TEST_F(PagedKeysTest, TheKeysLeftGiveEveryOtherRowOnceInOrder) {
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a transaction" : "another workstation's changes");
    std::unique_ptr<Connection> other = connect();
    Connection& writer = inTransaction ? *db : *other;
    if (inTransaction) {
      db->beginTransaction();
      db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Pagato 00 bis', false)"));
    }
    HeldKeysReader held(*db);
    Query paged(db.get());
    page(paged);
    paged.open();
    const QList<int> firstPage = idsOf(paged);
    ASSERT_EQ(firstPage.size(), 4);
    ASSERT_TRUE(paged.canFetchMore());
    writer.execute(QStringLiteral("DELETE FROM Clienti WHERE Id = %1").arg(firstPage[1]));
    writer.execute(QStringLiteral("DELETE FROM Clienti WHERE Nome = 'Pagato 20'"));
    writer.execute(QStringLiteral("INSERT INTO Clienti (Nome, Annullato) VALUES ('Pagato 30 bis', false)"));
    held.release();
    readToTheEnd(paged);
    QList<int> expected = firstPage;
    for (int id : idsNow())
      if (!firstPage.contains(id)) expected << id;
    EXPECT_EQ(idsOf(paged), expected);
    if (inTransaction) db->rollback();
  }
}

// A reading connection that cannot open (its workgroup file gone since this
// one opened) leaves the keys to read here: every row still comes once.
TEST_F(PagedKeysTest, TheKeysLeftAreReadHereWhenTheReadingConnectionCannotOpen) {
  ASSERT_TRUE(QFile::remove(workgroupPath));
  Query paged(db.get());
  page(paged);
  paged.open();
  ASSERT_TRUE(paged.canFetchMore());
  readToTheEnd(paged);
  EXPECT_EQ(idsOf(paged), idsNow());
}

// A close, a requery with other values or the query's end while its keys
// left are still to come stops their read: what the query then holds is
// what its new reading gives, nothing of the read before.
TEST_F(PagedKeysTest, ANewReadingLeavesNoKeyOfTheReadBefore) {
  const auto idsAfter = [this](const std::function<void(Query&)>& change, int minimumId) {
    HeldKeysReader held(*db);
    Query paged(db.get());
    page(paged);
    paged.open();
    change(paged);
    held.release();
    readToTheEnd(paged);
    EXPECT_EQ(paged.resultCount(), paged.recordCount());
    EXPECT_EQ(idsOf(paged), idsNow(minimumId));
  };
  idsAfter([](Query& paged) {
    paged.clearParameters();
    paged.addParameter(20);
    paged.requery();
  }, 20);
  idsAfter([](Query& paged) {
    paged.close();
    paged.open();
  }, 0);
  idsAfter([](Query& paged) { paged.sortResult(QStringLiteral("Nome")); }, 0);
  {
    HeldKeysReader held(*db);
    auto gone = std::make_unique<Query>(db.get());
    page(*gone);
    gone->open();
    gone.reset();
  }
  // The connection closed with a read under way, and opened again.
  HeldKeysReader held(*db);
  Query paged(db.get());
  page(paged);
  paged.open();
  held.release();
  db->close();
  db->open(archivetest::connectionString(archivePath, workgroupPath));
  page(paged);
  paged.open();
  readToTheEnd(paged);
  EXPECT_EQ(idsOf(paged), idsNow());
}

}  // namespace
