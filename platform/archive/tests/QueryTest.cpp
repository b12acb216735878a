/*
 * Runs Query against a small archive and pins down what its callers can count on. A fixture stores
 * three customers and opens one query over them; the tests then move, edit, sort, filter, post and
 * close that query or others on the same connection. A value set through a field stays in the
 * query until a post writes it, so many checks set the query's own view beside what the archive
 * holds, read through count() or a further query. A second connection from connect() plays another
 * workstation where conflicts matter. The last tests open queries that put off their reading and
 * watch the statements run through an observer on the connection.
 */
#include "platform/archive/AccessSql.h"
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/QueryStore.h"
#include "platform/archive/ReadingThread.h"
#include "platform/archive/RefreshRecord.h"
#include "platform/archive/tests/QueryTestSupport.h"

#include <QFile>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <sqlite3.h>


using namespace archive;
using archivetest::ArchiveTest;

namespace {

// The expected numbers below rest on these rows: Rossi is Id 1 in Milano, Bianchi Id 2 in Torino,
// Verdi Id 3 in Città di Castello. Rossi and Verdi have Categoria_id 1, and Bianchi alone has
// Annullato set. A change to the sample customers therefore reaches nearly every test here.
class QueryTest : public ArchiveTest {
 protected:
  // The customers go in before the open, because the query shows the rows it read when it was
  // opened. The order by Id makes row numbers and Ids agree at the start, with the cursor on
  // Rossi.
  void SetUp() override {
    ArchiveTest::SetUp();
    addCustomers();
    q = std::make_unique<Query>(db.get());
    q->setSql(QStringLiteral("select * from Clienti order by Id"));
    q->open();
  }
  // Reads by position with valueAt, so the cursor stays where it is and the list follows the sort
  // and filter in force. Rows count from 0 here, while recNo counts from 1.
  QStringList names() {
    QStringList out;
    const int f = q->fieldIndex(QStringLiteral("Nome"));
    for (int r = 0; r < q->recordCount(); ++r) out << q->valueAt(r, f).toString();
    return out;
  }
  // A NULL comes back from asString as empty text, so a test that must tell NULL from empty asks
  // isNull instead.
  QString name() { return q->fieldByName(QStringLiteral("Nome")).asString(); }
  // Being a member of the derived class, the query is destroyed before the members of the base
  // class, so it goes before the connection whose raw pointer it was given.
  std::unique_ptr<Query> q;
};

TEST_F(QueryTest, SqlLinesReadBackExactly) {
  // The trailing blanks, the empty line and the closing semicolon are the parts a tidying step
  // would lose; they must read back as given and still run.
  const QStringList lines{QStringLiteral("SELECT Id, Nome"), QStringLiteral("FROM Clienti  "), QString(),
                          QStringLiteral("order by Nome;")};
  Query a(db.get());
  a.setSql(lines);
  EXPECT_EQ(a.sql(), lines);
  EXPECT_EQ(a.sqlText(), lines.join(u'\n'));
  a.open();
  EXPECT_EQ(a.recordCount(), 3);
  a.clearSql();
  EXPECT_FALSE(a.active());  // a new text closes the query
  // Each addSql appends one line, so two calls after clearSql give a list of two lines.
  a.addSql(QStringLiteral("select Nome"));
  a.addSql(QStringLiteral("from Clienti"));
  EXPECT_EQ(a.sql(), (QStringList{QStringLiteral("select Nome"), QStringLiteral("from Clienti")}));
  // Setting the query active does the same as open: the new text runs, and its single column shows
  // that the old one is gone.
  a.setActive(true);
  EXPECT_TRUE(a.active());
  EXPECT_EQ(a.fieldCount(), 1);
}

TEST_F(QueryTest, NavigatesLikeADataset) {
  EXPECT_EQ(q->recordCount(), 3);
  EXPECT_EQ(q->recNo(), 1);
  EXPECT_TRUE(q->bof());
  EXPECT_FALSE(q->eof());
  // The cursor already stands on row 1 of 3, where bof is true without any attempt to move before
  // it.
  q->prior();  // a no-op on the first row
  EXPECT_EQ(q->recNo(), 1);
  EXPECT_TRUE(q->bof());
  q->next();
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  EXPECT_FALSE(q->bof());
  // From row 2 the first of these reaches row 3, and the second finds nothing further: it raises
  // eof and leaves recNo at 3. The last row alone does not raise eof.
  q->next();
  q->next();
  EXPECT_TRUE(q->eof());
  EXPECT_EQ(q->recNo(), 3);
  q->first();
  // moveBy returns the rows really moved, not those asked for: 5 from row 1 of 3 gives 2, and the
  // shortfall raises eof. Moving back by one then gives -1 and lands on row 2.
  EXPECT_EQ(q->moveBy(5), 2);
  EXPECT_TRUE(q->eof());
  EXPECT_EQ(q->moveBy(-1), -1);
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  q->last();
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
  q->setRecNo(2);
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));

  int n = 0;
  // The usual reading loop works because eof comes from the step past the last row: it counts 3,
  // where an eof raised on the last row itself would give 2.
  for (q->first(); !q->eof(); q->next()) ++n;
  EXPECT_EQ(n, 3);

  // With no rows eof and bof are both true and recNo is 0. Fields can still be asked for and read
  // as NULL, or 0 as an integer, so a form bound to an empty result need not test for it first.
  Query empty(db.get());
  empty.setSql(QStringLiteral("select * from Clienti where Id = 0"));
  empty.open();
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.eof());
  EXPECT_TRUE(empty.bof());
  EXPECT_EQ(empty.recNo(), 0);
  EXPECT_TRUE(empty[QStringLiteral("Nome")].isNull());
  EXPECT_EQ(empty[QStringLiteral("Id")].asInteger(), 0);
  empty.next();
  EXPECT_TRUE(empty.eof());
}

TEST_F(QueryTest, FieldsReadAndConvertAsTheFormsExpect) {
  // Field names are matched without regard to case. A missing name throws from fieldByName, while
  // findField hands back a field whose isValid is false, for callers that only want to ask.
  EXPECT_EQ(q->fieldByName(QStringLiteral("ID")).index(), q->fieldByName(QStringLiteral("id")).index());
  EXPECT_THROW(q->fieldByName(QStringLiteral("Manca")), ArchiveError);
  EXPECT_FALSE(q->findField(QStringLiteral("Manca")).isValid());

  struct Case {
    const char* field;
    FieldKind kind;
    const char* text;
  };
  // Rossi's row covers the kinds with their text form: a decimal comma without grouping (1500.5
  // reads "1500,5"), a date without its time when that is midnight, and empty text for NULL.
  const Case rossi[] = {
      {"Id", FieldKind::AutoInc, "1"},
      {"Nome", FieldKind::String, "Rossi"},
      {"Fido", FieldKind::Currency, "1500,5"},
      {"Sconto", FieldKind::Float, "2,5"},
      {"Annullato", FieldKind::Boolean, "False"},
      {"DataNascita", FieldKind::DateTime, "15/01/1980"},
      {"Note", FieldKind::Memo, ""},
      {"Foto", FieldKind::Blob, ""},
      {"Categoria_id", FieldKind::Integer, "1"},
  };
  for (const Case& c : rossi) {
    SCOPED_TRACE(c.field);
    const Field f = q->fieldByName(QString::fromUtf8(c.field));
    EXPECT_EQ(f.kind(), c.kind);
    EXPECT_EQ(f.asString(), QString::fromUtf8(c.text));
  }
  // Column facts come from the table definition: the declared length of the text, a counter that
  // cannot be written, and the table the column belongs to.
  EXPECT_EQ(q->fieldByName(QStringLiteral("Nome")).size(), 50);
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Id")).readOnly());
  EXPECT_EQ(q->fieldByName(QStringLiteral("Nome")).origin(), QStringLiteral("Clienti"));
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Note")).isNull());
  // Conversions of NULL give the zero of the type asked for, so isNull is the way to tell an empty
  // number from a stored 0.
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).asInteger(), 0);
  EXPECT_FALSE(q->fieldByName(QStringLiteral("Annullato")).asBoolean());
  EXPECT_EQ(q->fieldByName(QStringLiteral("Annullato")).value(), QVariant(false));
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Fido")).asFloat(), 1500.5);
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).value().toDateTime(),
            QDateTime(QDate(1980, 1, 15), QTime(0, 0)));
  q->next();
  // The time is added to the text once it is not midnight; Rossi's birth date above shows the date
  // alone.
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).asString(), QStringLiteral("03/12/1975 10:30:00"));
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Annullato")).asBoolean());

  // Text assigned to numeric fields reads with the Italian profile.
  q->fieldByName(QStringLiteral("Fido")).setAsString(QStringLiteral("1.234,56"));
  // setValue with a text goes through the same conversion as setAsString, so "7,25" becomes 7.25
  // and not a text in a number column.
  q->fieldByName(QStringLiteral("Sconto")).setValue(QStringLiteral("7,25"));
  q->fieldByName(QStringLiteral("Categoria_id")).setAsString(QStringLiteral("12"));
  q->fieldByName(QStringLiteral("DataNascita")).setAsString(QStringLiteral("28/02/2001"));
  q->fieldByName(QStringLiteral("Note")).setAsString(QString(5000, u'è'));
  const QByteArray picture("\x89PNG\r\n\x1a\n\0\0binary", 18);
  q->fieldByName(QStringLiteral("Foto")).setAsBytes(picture);
  EXPECT_THROW(q->fieldByName(QStringLiteral("Categoria_id")).setAsString(QStringLiteral("dodici")), ArchiveError);
  // 2147483648 is one more than a signed 32-bit integer holds (2147483647) and is refused rather
  // than wrapped. A refused assignment leaves the field as it was: the 12 set earlier is what gets
  // posted and read back below.
  EXPECT_THROW(q->fieldByName(QStringLiteral("Categoria_id")).setAsString(QStringLiteral("2.147.483.648")), ArchiveError);
  EXPECT_THROW(q->fieldByName(QStringLiteral("Id")).setValue(7), ArchiveError);
  q->post();
  // Reading the rows again makes the checks below look at stored values, not at those still held
  // from the edit. It also puts the cursor back on the first row, hence the next() to return to
  // Bianchi.
  q->requery();
  q->next();
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Fido")).asFloat(), 1234.56);
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Sconto")).asFloat(), 7.25);
  EXPECT_EQ(q->fieldByName(QStringLiteral("Categoria_id")).asInteger(), 12);
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).asDateTime().date(), QDate(2001, 2, 28));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).asString(), QString(5000, u'è'));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Foto")).asBytes(), picture);
  // Row 1 counted from 0 is Bianchi. A binary field has a fixed display text, whatever its bytes
  // are.
  EXPECT_EQ(q->displayTextAt(1, q->fieldIndex(QStringLiteral("Foto"))), QStringLiteral("(BLOB)"));
  // Dates are stored in the ISO form the SQL compares.
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where DataNascita = #2/28/2001#")), 1);
}

TEST_F(QueryTest, EveryResultColumnHasAKind) {
  Query c(db.get());
  // One column for each way a result column can lack a table column behind it: joined text,
  // arithmetic, a count and an aggregate over dates.
  c.setSql(QStringLiteral("SELECT Nome & ' (' & Citta & ')' AS Scelta, Fido * 2 AS Doppio, Count(*) AS N, "
                          "Max(DataNascita) AS Ultima FROM Clienti GROUP BY Nome, Citta, Fido"));
  c.open();
  EXPECT_EQ(c[QStringLiteral("Scelta")].kind(), FieldKind::String);
  // A computed column has no table to be written to: its origin is empty, it says it is read-only,
  // and setting it throws at once instead of failing at the post.
  EXPECT_TRUE(c[QStringLiteral("Scelta")].readOnly());
  EXPECT_TRUE(c[QStringLiteral("Scelta")].origin().isEmpty());
  EXPECT_TRUE(isNumericKind(c[QStringLiteral("Doppio")].kind()));
  EXPECT_EQ(c[QStringLiteral("N")].kind(), FieldKind::Integer);
  EXPECT_NE(c[QStringLiteral("Ultima")].kind(), FieldKind::Unknown);
  EXPECT_THROW(c[QStringLiteral("Scelta")].setValue(QStringLiteral("x")), ArchiveError);
}

// The editing state machine: each step, then the state, the row count and
// the current row.
TEST_F(QueryTest, EditingStateMachine) {
  // The steps run in order on the one query, each starting from what the step before left, so
  // adding or dropping a step changes what the later ones must expect.
  struct Step {
    const char* what;
    std::function<void(Query&)> act;
    DataSetState state;
    int count;
    int recNo;
    const char* name;  // current row's Nome; nullptr for NULL
  };
  // Builds a step that sets Nome without calling edit first. The lambda keeps only the pointer,
  // which is fine for the string literals passed here.
  auto set = [](const char* v) {
    return [v](Query& x) { x[QStringLiteral("Nome")].setValue(QString::fromUtf8(v)); };
  };
  // After the first insert is posted the view reads Rossa, Neri, Bianchi, Verdi: insert puts the
  // new row at the cursor, append at the end. Cancelling the append falls back to row 4, the last.
  // Later prior posts Verdini before it moves to row 3, Bianchi. Deleting Bianchi leaves Verdini
  // as row 3, and deleting Verdini, with nothing after it, falls back to Neri at row 2.
  const Step steps[] = {
      {"open", [](Query&) {}, DataSetState::Browse, 3, 1, "Rossi"},
      {"edit", [](Query& x) { x.edit(); }, DataSetState::Edit, 3, 1, "Rossi"},
      {"set Nome", set("Rossini"), DataSetState::Edit, 3, 1, "Rossini"},
      {"cancel", [](Query& x) { x.cancel(); }, DataSetState::Browse, 3, 1, "Rossi"},
      {"set in browse edits", set("Rossa"), DataSetState::Edit, 3, 1, "Rossa"},
      {"post", [](Query& x) { x.post(); }, DataSetState::Browse, 3, 1, "Rossa"},
      {"next", [](Query& x) { x.next(); }, DataSetState::Browse, 3, 2, "Bianchi"},
      {"insert at cursor", [](Query& x) { x.insert(); }, DataSetState::Insert, 4, 2, nullptr},
      {"edit keeps insert", [](Query& x) { x.edit(); }, DataSetState::Insert, 4, 2, nullptr},
      {"set Nome", set("Neri"), DataSetState::Insert, 4, 2, "Neri"},
      {"post", [](Query& x) { x.post(); }, DataSetState::Browse, 4, 2, "Neri"},
      {"append", [](Query& x) { x.append(); }, DataSetState::Insert, 5, 5, nullptr},
      {"cancel insert", [](Query& x) { x.cancel(); }, DataSetState::Browse, 4, 4, "Verdi"},
      {"insert then first drops it", [](Query& x) { x.insert(); x.first(); }, DataSetState::Browse, 4, 1, "Rossa"},
      {"append then delete drops it", [](Query& x) { x.append(); x.deleteRecord(); }, DataSetState::Browse, 4, 4, "Verdi"},
      {"edit, set, prior posts", [](Query& x) { x.edit(); x[QStringLiteral("Nome")].setValue(QStringLiteral("Verdini")); x.prior(); },
       DataSetState::Browse, 4, 3, "Bianchi"},
      {"delete lands on the following row", [](Query& x) { x.deleteRecord(); }, DataSetState::Browse, 3, 3, "Verdini"},
      {"delete the last row lands on the new last", [](Query& x) { x.deleteRecord(); }, DataSetState::Browse, 2, 2, "Neri"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*q);
    EXPECT_EQ(q->state(), s.state);
    EXPECT_EQ(q->recordCount(), s.count);
    EXPECT_EQ(q->recNo(), s.recNo);
    // name() gives empty text for a NULL, so a fresh row must be checked with isNull to show that
    // it really holds no value.
    if (s.name) EXPECT_EQ(name(), QString::fromUtf8(s.name));
    else EXPECT_TRUE(q->fieldByName(QStringLiteral("Nome")).isNull());
  }
  // What the archive holds after all that.
  Query check(db.get());
  // Read back by Id, the customers are Rossa (1) and Neri (4): the row inserted second in the view
  // got the next key, and the dropped inserts left nothing behind.
  check.setSql(QStringLiteral("select Nome from Clienti order by Id"));
  check.open();
  QStringList stored;
  for (; !check.eof(); check.next()) stored << check.field(0).asString();
  EXPECT_EQ(stored, (QStringList{QStringLiteral("Rossa"), QStringLiteral("Neri")}));
}

TEST_F(QueryTest, MovingRequeryingOrClosingPostsAModifiedRowAndDropsAnUntouchedInsert) {
  struct Case {
    const char* what;
    std::function<void(Query&)> leave;
  };
  // Each entry is one way of leaving a row without saying post or cancel. Setting the same SQL
  // again still closes the query, and that counts as leaving too.
  const Case cases[] = {
      {"next", [](Query& x) { x.next(); }},
      {"locate", [](Query& x) { x.locate(QStringLiteral("Id"), 1); }},
      {"requery", [](Query& x) { x.requery(); }},
      {"close", [](Query& x) { x.close(); }},
      {"new SQL", [](Query& x) { x.setSql(x.sql()); }},
      {"filter", [](Query& x) { x.setFilter(QStringLiteral("Id > 0")); }},
  };
  // Each case adds exactly one row, the modified one, so the number goes from 3 to 9 over the six
  // cases.
  int expected = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may leave a filter on or the query closed, so each round clears the filter and opens
    // the query again when needed.
    q->setFilter(QString());
    if (!q->active()) q->open();
    q->first();
    q->append();
    c.leave(*q);  // untouched: dropped
    // Counts in the archive and not in the view, which shows that the untouched row was dropped
    // rather than merely hidden.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti")), expected);
    if (!q->active()) q->open();
    q->first();
    q->append();
    q->fieldByName(QStringLiteral("Nome")).setValue(QString::fromUtf8(c.what));
    // In the filter case this sets the same text a second time, and the waiting row is still
    // posted: the call itself leaves the row, whether or not the filter differs.
    c.leave(*q);  // modified: posted
    ++expected;
    EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti")), expected);
  }
}

TEST_F(QueryTest, NewRecordHookValuesDoNotMakeTheRowModified) {
  int newRecords = 0;
  // The hook runs inside append and writes through the same setValue a user's edit goes through,
  // so the query has to tell the two apart by when the value is set.
  q->onNewRecord = [&](Query& x) {
    ++newRecords;
    x[QStringLiteral("Citta")].setValue(QStringLiteral("Bologna"));
  };
  q->append();
  EXPECT_EQ(newRecords, 1);
  EXPECT_EQ(q->fieldByName(QStringLiteral("Citta")).asString(), QStringLiteral("Bologna"));
  EXPECT_FALSE(q->modified());
  // With only the hook's value in it the row counts as untouched, and moving away drops it.
  q->first();  // dropped
  EXPECT_EQ(q->recordCount(), 3);
  q->append();
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Gialli"));
  EXPECT_TRUE(q->modified());
  q->post();
  // The hook's town is stored together with the name once the row is posted, and the count of one
  // covers the row dropped before.
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Citta = 'Bologna' and Nome = 'Gialli'")), 1);
}

TEST_F(QueryTest, NewAutonumberIsReadableRightAfterPost) {
  q->append();
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Neri"));
  q->post();
  // The three customers hold keys 1 to 3, so the new one gets 4. It is put into the row by the
  // post itself, with no requery in between.
  EXPECT_EQ(q->fieldByName(QStringLiteral("Id")).asInteger(), 4);
  EXPECT_EQ(db->lastIdentity(), 4);
  // The record operations' way: the same query runs "SELECT @@IDENTITY as ID;"
  const QStringList own = q->sql();
  q->close();
  q->setSql(QStringLiteral("SELECT @@IDENTITY as ID;"));
  q->open();
  EXPECT_EQ(q->fieldByName(QStringLiteral("ID")).asInteger(), 4);
  q->close();
  q->setSql(own);
  q->open();
  // The query was closed and opened again with its own text, so the new row has to be found by its
  // key; it is read from the archive this time.
  EXPECT_TRUE(q->locate(QStringLiteral("Id"), 4));
  EXPECT_EQ(name(), QStringLiteral("Neri"));
  // A row posted with no value at all still gets its key and defaults.
  q->append();
  // An explicit post stores even an untouched row, which leaving it would have dropped. That is
  // the difference between posting and moving away.
  q->post();
  EXPECT_EQ(q->fieldByName(QStringLiteral("Id")).asInteger(), 5);
}

TEST_F(QueryTest, AConflictBetweenTwoConnectionsIsRefused) {
  auto other = connect();
  // Another workstation changes Rossi's town after we read it.
  other->execute(QStringLiteral("UPDATE Clienti SET Citta = 'Torino' WHERE Id = 1"));
  // The query still holds Milano, the town it read at the open. The post has to find that value in
  // the archive and meets Torino.
  q->fieldByName(QStringLiteral("Citta")).setValue(QStringLiteral("Roma"));
  try {
    q->post();
    FAIL() << "the other workstation's change was overwritten";
  } catch (const ArchiveError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossibile trovare la riga da aggiornare"))) << e.what();
  }
  // The failed post keeps the row in edit with the user's value.
  EXPECT_EQ(q->state(), DataSetState::Edit);
  EXPECT_EQ(q->fieldByName(QStringLiteral("Citta")).asString(), QStringLiteral("Roma"));
  EXPECT_TRUE(q->modified());
  // Two rows have Torino, Bianchi's own and Rossi's changed one, so Roma was not written.
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Citta = 'Torino'")), 2);
  // Gives up the refused town; without it the next post would carry the same conflict again.
  q->cancel();

  // A change to another column of the same row goes through, as ADO's
  // client cursor checks only the changed columns.
  q->fieldByName(QStringLiteral("Fido")).setValue(99);
  q->post();
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Citta = 'Torino' and Fido = 99")), 1);

  // A row another workstation deleted cannot be updated nor deleted.
  q->next();
  other->execute(QStringLiteral("DELETE FROM Clienti WHERE Id = 2"));
  EXPECT_THROW(q->deleteRecord(), ArchiveError);
  // The refused delete leaves the row in the view, still 3 rows, so what the user sees does not
  // claim a delete that did not happen.
  EXPECT_EQ(q->recordCount(), 3);
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("X"));
  EXPECT_THROW(q->post(), ArchiveError);
  q->cancel();
  // A NULL original compares as NULL, not as a value.
  q->last();
  other->execute(QStringLiteral("UPDATE Clienti SET Note = 'nota' WHERE Id = 3"));
  // Note was read as NULL and now holds a text. An equality test with NULL is never true in SQL,
  // so the original needs an explicit NULL test, which here must find that the row no longer
  // matches.
  q->fieldByName(QStringLiteral("Note")).setValue(QStringLiteral("mia"));
  EXPECT_THROW(q->post(), ArchiveError);
}

// Reading the current row again: its stored values, in their kinds, and
// only its own (the other rows keep what was read); an edit is given up;
// a row deleted elsewhere leaves the view. A parameterised join too.
TEST_F(QueryTest, RefreshRecordReadsTheCurrentRowAgainAndNoOther) {
  auto other = connect();
  // Changes all three customers, so a refresh that read more than the current row would show in
  // the others. 12.3456 has the four decimals a currency value carries, and none may be lost.
  other->execute(QStringLiteral("UPDATE Clienti SET Citta = 'Roma', Fido = 12.3456, Annullato = True"));
  q->next();
  // Leaves an unposted edit on Bianchi; the refresh must bring back the stored name and write
  // nothing.
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Mio"));
  EXPECT_TRUE(RefreshRecord(*q, QStringLiteral("Id")));
  EXPECT_EQ(q->state(), DataSetState::Browse);
  EXPECT_EQ(q->recNo(), 2);
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Citta")).asString(), QStringLiteral("Roma"));
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Fido")).asFloat(), 12.3456);
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Annullato")).asBoolean());
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).asDateTime(), QDateTime(QDate(1975, 12, 3), QTime(10, 30)));
  // Rossi's town is Roma in the archive by now, but the view keeps the Milano it read.
  EXPECT_EQ(q->valueAt(0, q->fieldIndex(QStringLiteral("Citta"))).toString(), QStringLiteral("Milano"));

  other->execute(QStringLiteral("DELETE FROM Clienti WHERE Id = 2"));
  // The result is false when the key finds no row any more. The row then leaves the view and the
  // cursor stands on the one after it, Verdi.
  EXPECT_FALSE(RefreshRecord(*q, QStringLiteral("Id")));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Rossi"), QStringLiteral("Verdi")}));
  EXPECT_EQ(name(), QStringLiteral("Verdi"));

  // The first category gets Id 1, the Categoria_id of Rossi and Verdi, so the join below gives two
  // rows.
  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('Grossisti')"));
  Query joined(db.get());
  joined.setSql(QStringLiteral("SELECT Clienti.Id, Nome, Descrizione FROM Clienti INNER JOIN Categorie ON "
                               "Clienti.Categoria_id = Categorie.Id WHERE Clienti.Categoria_id = ? ORDER BY Nome"));
  joined.addParameter(1);
  joined.open();
  ASSERT_EQ(joined.recordCount(), 2);
  joined.last();
  other->execute(QStringLiteral("UPDATE Categorie SET Descrizione = 'Dettaglio' WHERE Id = 1"));
  // The query's own parameter has to be supplied again along with the key, or the statement for
  // the single row could not run.
  EXPECT_TRUE(RefreshRecord(joined, QStringLiteral("Id")));
  EXPECT_EQ(joined.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Verdi"));
  EXPECT_EQ(joined.fieldByName(QStringLiteral("Descrizione")).asString(), QStringLiteral("Dettaglio"));
  // Both joined rows show the same category, but only Verdi's was read again; Rossi's keeps the
  // old description.
  EXPECT_EQ(joined.valueAt(0, 2).toString(), QStringLiteral("Grossisti"));
}

// A field given the value it was read with is no change: the post neither
// writes it nor compares it, so another workstation's change of it stays,
// and a value set back to the one read is no change either.
TEST_F(QueryTest, AFieldSetToTheValueReadIsNoChange) {
  auto other = connect();
  other->execute(QStringLiteral("UPDATE Clienti SET Citta = 'Torino', Sconto = 7 WHERE Id = 1"));
  q->edit();
  archive::Field town = q->fieldByName(QStringLiteral("Citta"));
  archive::Field discount = q->fieldByName(QStringLiteral("Sconto"));
  archive::Field credit = q->fieldByName(QStringLiteral("Fido"));
  town.setValue(QStringLiteral("Milano"));
  // Set to 3 and then back to the 2.5 that was read: what counts is the difference from the value
  // read, not the number of assignments.
  discount.setValue(3);
  discount.setValue(2.5);
  credit.setValue(99);
  EXPECT_FALSE(town.isChanged());
  EXPECT_FALSE(discount.isChanged());
  EXPECT_TRUE(credit.isChanged());
  // The field handles taken before the edits follow the row, giving the read value and the new one
  // side by side until the post.
  EXPECT_EQ(credit.oldValue().toDouble(), 1500.5);
  EXPECT_EQ(credit.value().toDouble(), 99);
  q->post();
  // Torino and 7 come from the other connection and 99 from this post. Had town or discount been
  // written they would read Milano and 2.5; had they been compared the post would have failed.
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Citta = 'Torino' and Sconto = 7 and Fido = 99")), 1);
  // A field changed on both sides is refused as a change made elsewhere.
  other->execute(QStringLiteral("UPDATE Clienti SET Fido = 5 WHERE Id = 1"));
  q->edit();
  q->fieldByName(QStringLiteral("Fido")).setValue(6);
  EXPECT_THROW(q->post(), RowChangedError);
  q->cancel();
  // A new row writes every value set, those equal to an empty row's too.
  q->append();
  EXPECT_FALSE(q->fieldByName(QStringLiteral("Nome")).isChanged());
  // On a new row a field counts as changed by being set, even to NULL where it was NULL. On an
  // existing row the same assignment would be no change.
  q->fieldByName(QStringLiteral("Nome")).setValue(QString());
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Nome")).isChanged());
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Nome")).oldValue().isNull());
}

// A field the archive already holds with the value this post writes (a
// statement of this workstation stored it meanwhile) is no change made
// elsewhere: the post goes through; another value there is still refused.
TEST_F(QueryTest, AFieldAlreadyHoldingTheValueWrittenIsNoConflict) {
  struct Case {
    const char* stored;  // what the statement stored after the read
    double typed;        // what the post writes
    bool conflict;
  };
  // Each row was read with Fido 1500.5. Stored 150 and typed 150 agree, so nobody's change is
  // lost; stored 150 and typed 120 would overwrite one, so the post is refused. 150.25 checks that
  // fractions compare equal too.
  const Case cases[] = {{"150", 150, false}, {"150.25", 150.25, false}, {"150", 120, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Reads the value put back at the end of the round before, so each round starts from 1500.5 in
    // both the query and the archive.
    q->requery();
    q->first();
    q->edit();
    // Runs after the edit has begun, so the query holds 1500.5 as the original while the archive
    // already holds the new figure.
    db->execute(QStringLiteral("UPDATE Clienti SET Fido = %1 WHERE Id = 1").arg(QLatin1String(c.stored)));
    q->fieldByName(QStringLiteral("Fido")).setValue(c.typed);
    // A second changed column shows that the whole post goes through: its text is stored even
    // though Fido needed no new value.
    q->fieldByName(QStringLiteral("Note")).setValue(QStringLiteral("scritta"));
    if (c.conflict) {
      EXPECT_THROW(q->post(), RowChangedError);
      q->cancel();
    } else {
      EXPECT_NO_THROW(q->post());
      EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Id = 1 and Note = 'scritta'")), 1);
    }
    // Puts Rossi back as he was, so that the next round meets neither this Fido nor this note.
    db->execute(QStringLiteral("UPDATE Clienti SET Fido = 1500.5, Note = Null WHERE Id = 1"));
  }
}

TEST_F(QueryTest, AJoinViewPostsEachColumnToItsOriginTable) {
  db->execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Colli, StatoConsegna) VALUES ('S1', 1, 'Da Consegnare')"));
  db->execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Colli, StatoConsegna) VALUES ('S2', 2, 'Da Consegnare')"));
  db->execute(QStringLiteral("INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) VALUES (7, 2, 1)"));
  db->execute(QStringLiteral("INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) VALUES (7, 1, 2)"));
  Query v(db.get());
  v.setSql(QStringLiteral(
      "select Spedizioni.*,DistinteUscita_Righe.id as IdeDistintaRiga, DistinteUscita_Righe.NumeroRiga FROM "
      "DistinteUscita_Righe INNER JOIN Spedizioni ON DistinteUscita_Righe.Spedizione_id = Spedizioni.id where "
      "DistinteUscita_Righe.Distinta_id = 7 order by DistinteUscita_Righe.NumeroRiga"));
  v.open();
  ASSERT_EQ(v.recordCount(), 2);
  EXPECT_EQ(v[QStringLiteral("Codice")].asString(), QStringLiteral("S2"));
  // The origin is the table behind the column even when the column is renamed in the result.
  EXPECT_EQ(v[QStringLiteral("IdeDistintaRiga")].origin(), QStringLiteral("DistinteUscita_Righe"));
  v[QStringLiteral("StatoConsegna")].setValue(QStringLiteral("Consegnato"));
  v[QStringLiteral("NumeroRiga")].setValue(5);
  // One post writes two tables: StatoConsegna goes to the shipment and NumeroRiga to the line.
  v.post();
  EXPECT_EQ(count(QStringLiteral("select count(*) from Spedizioni where StatoConsegna = 'Consegnato'")), 1);
  // count() gives back the value the statement selects, here the Id of the shipment delivered,
  // which must be 2. The checks below read NumeroRiga the same way: 5 on the changed line, still 2
  // on the other.
  EXPECT_EQ(count(QStringLiteral("select Id from Spedizioni where StatoConsegna = 'Consegnato'")), 2);
  EXPECT_EQ(count(QStringLiteral("select NumeroRiga from DistinteUscita_Righe where Spedizione_id = 2")), 5);
  EXPECT_EQ(count(QStringLiteral("select NumeroRiga from DistinteUscita_Righe where Spedizione_id = 1")), 2);
  // Which table a deleted join row leaves is not guessed.
  EXPECT_THROW(v.deleteRecord(), ArchiveError);
  EXPECT_EQ(count(QStringLiteral("select count(*) from Spedizioni")), 2);
}

TEST_F(QueryTest, LocateAndLookup) {
  struct Case {
    const char* fields;
    QVariantList values;
    int options;
    int found;  // Id, 0 for none
  };
  // The field name ignores case but the value does not unless asked, so "bianchi" finds nothing
  // without the option. Ignoring case covers accented letters too: "CITTÀ" as a partial key finds
  // Città di Castello. The text "3" matches the number 3, an empty variant matches NULL, and
  // "tre", which is no number, is simply not found.
  const Case cases[] = {
      {"Nome", {QStringLiteral("Bianchi")}, LocateNone, 2},
      {"nome", {QStringLiteral("bianchi")}, LocateNone, 0},
      {"Nome", {QStringLiteral("bianchi")}, LocateCaseInsensitive, 2},
      {"Nome", {QStringLiteral("Bia")}, LocateNone, 0},
      {"Nome", {QStringLiteral("Bia")}, LocatePartialKey, 2},
      {"Citta", {QStringLiteral("CITTÀ")}, LocateCaseInsensitive | LocatePartialKey, 3},
      {"Categoria_id;Citta", {1, QStringLiteral("Milano")}, LocateNone, 1},
      {"Categoria_id;Citta", {1, QStringLiteral("Torino")}, LocateNone, 0},
      {"Id", {QStringLiteral("3")}, LocateNone, 3},
      {"Note", {QVariant()}, LocateNone, 1},
      {"Annullato", {true}, LocateNone, 2},
      {"Id", {QStringLiteral("tre")}, LocateNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Starting from the last row shows two things: finding Id 1 or 2 means the search does not
    // begin at the cursor, and a failed search must leave the cursor on Id 3.
    q->last();
    const bool found = q->locate(QString::fromUtf8(c.fields), c.values, c.options);
    EXPECT_EQ(found, c.found != 0);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Id")).asInteger(), c.found ? c.found : 3);
  }
  q->first();
  EXPECT_EQ(q->lookup(QStringLiteral("Nome"), {QStringLiteral("Verdi")}, QStringLiteral("Citta")).toString(),
            QStringLiteral("Città di Castello"));
  // Several result fields come back as a list in the order they were named, a single one as the
  // plain value, and a key that no row holds gives NULL.
  EXPECT_EQ(q->lookup(QStringLiteral("Id"), {2}, QStringLiteral("Nome;Citta")).toList(),
            (QVariantList{QStringLiteral("Bianchi"), QStringLiteral("Torino")}));
  EXPECT_TRUE(q->lookup(QStringLiteral("Id"), {9}, QStringLiteral("Nome")).isNull());
  EXPECT_EQ(q->recNo(), 1);  // lookup does not move
  // First match in the current order.
  q->setSort(QStringLiteral("Nome DESC"));
  // Under Nome DESC the rows stand as Verdi, Rossi, Bianchi, so Verdi is the first with category 1
  // although Rossi has the lower Id.
  EXPECT_TRUE(q->locate(QStringLiteral("Categoria_id"), 1));
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
  // A field that does not exist is an error of the caller and throws, unlike a value that cannot
  // match.
  EXPECT_THROW(q->locate(QStringLiteral("Manca"), 1), ArchiveError);
}

TEST_F(QueryTest, SortReadsBackAndOrdersLikeJet) {
  // Adds a name equal to Bianchi but for its case and with no town, then one that begins with an
  // accented letter; both are left without a category.
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta) VALUES ('bianchi', Null)"));
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta) VALUES ('Ànfora', 'Bari')"));
  q->requery();
  struct Case {
    const char* sort;
    QStringList names;
  };
  // Accents and case do not count in the order, so Ànfora comes first and the two Bianchi are
  // equal. Equal rows keep the order they were read in under DESC too, so the descending list is
  // not the ascending one turned round. An empty sort goes back to the order of reading.
  const Case cases[] = {
      {"Nome", {"Ànfora", "Bianchi", "bianchi", "Rossi", "Verdi"}},  // stable among equals
      {"Nome DESC", {"Verdi", "Rossi", "Bianchi", "bianchi", "Ànfora"}},
      {"Citta ASC, Nome DESC", {"bianchi", "Ànfora", "Verdi", "Rossi", "Bianchi"}},  // NULL first
      {"[Categoria_id] desc,Id", {"Bianchi", "Rossi", "Verdi", "bianchi", "Ànfora"}},  // NULL last when descending
      {"", {"Rossi", "Bianchi", "Verdi", "bianchi", "Ànfora"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    q->setSort(QString::fromUtf8(c.sort));
    // The text reads back as given, brackets and small letters included, not rebuilt from the
    // parsed keys.
    EXPECT_EQ(q->sort(), QString::fromUtf8(c.sort));
    EXPECT_EQ(names(), c.names);
  }
  EXPECT_THROW(q->setSort(QStringLiteral("Manca ASC")), ArchiveError);
}

// Keys that agree in their first bytes or differ only in sign or size:
// long texts with one beginning, negative and fractional numbers, whole
// numbers beside decimals.
TEST_F(QueryTest, SortOrdersLongTextsAndSignedNumbersByTheirWholeValue) {
  db->execute(QStringLiteral("CREATE TABLE Ordina (Id COUNTER, Valore DOUBLE, Testo TEXT(40))"));
  // The counter numbers these rows 1 to 6 in the order written, and the expected lists below name
  // them by those Ids.
  for (const char* row : {"(2.5, 'Trasporti Rossi Beta')", "(-1, 'Trasporti Rossi Alfa')", "(-1.5, 'TRASPORTI ROSSI')",
                          "(2, 'Trasporti Rossi alfa')", "(Null, 'Tras')", "(0, 'Trasporti Rossi Àlfa 2')"})
    db->execute(QStringLiteral("INSERT INTO Ordina (Valore, Testo) VALUES ") + QString::fromLatin1(row));
  Query o(db.get());
  o.setSql(QStringLiteral("SELECT * FROM Ordina"));
  o.open();
  // By Testo, 5 is the beginning of every other text and comes first, then 3, which ends where the
  // others go on; 2 and 4 differ only in case and keep their order both ways. By Valore the NULL
  // of row 5 comes before -1.5, -1, 0, 2 and 2.5.
  const struct {
    const char* sort;
    const char* ids;
  } cases[] = {
      {"Testo", "5,3,2,4,6,1"},
      {"Testo DESC", "1,6,2,4,3,5"},
      {"Valore", "5,3,2,6,4,1"},
      {"Valore DESC, Testo", "1,4,6,2,3,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sort);
    o.setSort(QString::fromLatin1(c.sort));
    QStringList ids;
    for (o.first(); !o.eof(); o.next()) ids << o.fieldByName(QStringLiteral("Id")).asString();
    EXPECT_EQ(ids.join(u',').toStdString(), c.ids);
  }
}

TEST_F(QueryTest, FilterAndSortSurviveCloseOpenAndRequery) {
  q->setFilter(QStringLiteral("Categoria_id = 1"));
  q->setSort(QStringLiteral("Nome DESC"));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Verdi"), QStringLiteral("Rossi")}));
  q->close();
  q->open();
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Verdi"), QStringLiteral("Rossi")}));
  // A row stored by a statement stays out of the open view until the requery, which then applies
  // the filter and the sort to it.
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Categoria_id) VALUES ('Zeta', 1)"));
  q->requery();
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Verdi"), QStringLiteral("Rossi")}));
  EXPECT_EQ(q->recordCount(), 3);
  // Switching the filter off shows all four rows but keeps its text, so it can be switched on
  // again without being set anew.
  q->setFiltered(false);
  EXPECT_EQ(q->recordCount(), 4);
  EXPECT_EQ(q->filter(), QStringLiteral("Categoria_id = 1"));
  q->setFiltered(true);
  // A row started by append counts while it stands in the view.
  q->append();
  // Three filtered rows and the new one: the filter is not applied to a row still being filled in,
  // though it has no category yet.
  EXPECT_EQ(q->recordCount(), 4);
  q->cancel();
  q->setFilter(QString());
  EXPECT_EQ(q->recordCount(), 4);
  // A bad filter leaves the previous one in force.
  q->setFilter(QStringLiteral("Nome = 'Verdi'"));
  // The unfinished condition is refused before it replaces anything, so neither the text nor the
  // rows change.
  EXPECT_THROW(q->setFilter(QStringLiteral("Nome = ")), ArchiveError);
  EXPECT_EQ(q->filter(), QStringLiteral("Nome = 'Verdi'"));
  EXPECT_EQ(q->recordCount(), 1);
}

// A filter set, emptied or switched keeps the row the cursor stands on when
// the result still holds it; otherwise the first row of the result.
TEST_F(QueryTest, AFilterChangeKeepsTheCurrentRowWhenItIsStillInTheResult) {
  // Bianchi is not in category 1, so that filter moves the cursor to Rossi, the first row left.
  // Verdi passes it and stays current, though its position changes from 3 to 2.
  const struct {
    const char* standOn;
    std::function<void(Query&)> change;
    const char* current;
  } cases[] = {
      {"Verdi", [](Query& x) { x.setFilter(QStringLiteral("Categoria_id = 1")); }, "Verdi"},
      {"Bianchi", [](Query& x) { x.setFilter(QStringLiteral("Categoria_id = 1")); }, "Rossi"},
      {"Verdi", [](Query& x) { x.setFilter(QString()); }, "Verdi"},
      {"Verdi",
       [](Query& x) {
         x.setFilter(QStringLiteral("Categoria_id = 1"));
         x.setFiltered(false);
       },
       "Verdi"},
      {"Bianchi", [](Query& x) { x.setFilter(QStringLiteral("Nome = 'Verdi'")); }, "Verdi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.standOn) + " -> " + c.current);
    // One case leaves the filter switched off and others leave a text set, so both are put back
    // before the cursor is placed.
    q->setFiltered(true);
    q->setFilter(QString());
    ASSERT_TRUE(q->locate(QStringLiteral("Nome"), QString::fromLatin1(c.standOn)));
    c.change(*q);
    EXPECT_EQ(name(), QString::fromLatin1(c.current));
    EXPECT_FALSE(q->eof());
  }
  // Kept on the grid's own row with a filter on: emptying it stays there.
  q->setFilter(QStringLiteral("Categoria_id = 1"));
  q->last();
  // Verdi goes from row 2 of two to row 3 of three, so the cursor is kept by row and not by
  // number.
  q->setFilter(QString());
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
}

TEST_F(QueryTest, BookmarksFindTheirRowsUntilTheNextLoad) {
  q->setSort(QStringLiteral("Nome"));
  // bookmarkAt counts from 0 in the current order. By Nome that is Bianchi, Rossi, Verdi, so 2 is
  // Verdi and 0 is Bianchi.
  const Query::Bookmark verdi = q->bookmarkAt(2);
  const Query::Bookmark bianchi = q->bookmarkAt(0);
  // Sorting again moves both rows, and the bookmarks must still find them because they stand for
  // rows and not for positions.
  q->setSort(QStringLiteral("Id"));
  ASSERT_TRUE(q->gotoBookmark(verdi));
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
  ASSERT_TRUE(q->gotoBookmark(bianchi));
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  EXPECT_EQ(q->bookmark(), bianchi);
  q->setFilter(QStringLiteral("Nome <> 'Verdi'"));
  // A row the filter hides has no place in the view, so its bookmark does not hold for now;
  // emptying the filter makes it good again, since the rows were not read anew.
  EXPECT_FALSE(q->bookmarkValid(verdi));
  q->setFilter(QString());
  EXPECT_TRUE(q->bookmarkValid(verdi));
  q->requery();
  // The same customers are read again, yet old bookmarks do not carry over. Going to one returns
  // false and throws nothing.
  EXPECT_FALSE(q->bookmarkValid(verdi));
  EXPECT_FALSE(q->gotoBookmark(verdi));
}

TEST_F(QueryTest, NotificationsAreHeldBackWhileControlsAreDisabled) {
  int changed = 0, moved = 0, state = 0;
  QList<int> record;
  QObject::connect(q.get(), &Query::dataSetChanged, [&] { ++changed; });
  QObject::connect(q.get(), &Query::cursorMoved, [&] { ++moved; });
  QObject::connect(q.get(), &Query::stateChanged, [&] { ++state; });
  QObject::connect(q.get(), &Query::recordChanged, [&](int f) { record << f; });
  int scrolls = 0;
  q->afterScroll = [&](Query&) { ++scrolls; };

  q->next();
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(scrolls, 1);
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("B"));
  EXPECT_EQ(state, 1);
  // The notice carries the index of the field set, so a control can redraw one cell. Setting the
  // value in browse also starts the edit, which accounts for the single state change.
  EXPECT_EQ(record, QList<int>{q->fieldIndex(QStringLiteral("Nome"))});
  q->cancel();

  changed = moved = state = 0;
  // The calls nest, so two disables need two enables before anything is told.
  q->disableControls();
  q->disableControls();
  for (q->first(); !q->eof(); q->next()) {
  }
  q->setFilter(QStringLiteral("Id > 1"));
  q->enableControls();
  EXPECT_EQ(changed, 0);  // still disabled once
  q->enableControls();
  // All the moves and the filter held back come out as one dataSetChanged, and no cursor or state
  // notices are sent afterwards.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(state, 0);
  // One scroll was counted before the controls were disabled; the rest come from the loop.
  EXPECT_GT(scrolls, 2);  // hooks run even while controls are disabled
  EXPECT_FALSE(q->controlsDisabled());
}

// The blocks of a closed query serve the next query of the same shape: its
// rows are its own, a new row starts empty, and the kept blocks stay within
// their bound however many are given back.
TEST_F(QueryTest, AQueryOnBlocksAnotherGaveBackHoldsOnlyItsOwnRows) {
  const QString all = QStringLiteral("select * from Clienti order by Id");
  const QString none = QStringLiteral("select * from Clienti where Id = 0");
  q->close();
  // The second round opens the full query after an empty one with a row in progress has used
  // blocks, so reuse is tried in both directions.
  for (int round = 0; round < 2; ++round) {
    Query full(db.get());
    full.setSql(all);
    full.open();
    ASSERT_EQ(full.recordCount(), 3);
    full.close();

    Query empty(db.get());
    empty.setSql(none);
    empty.open();
    EXPECT_EQ(empty.recordCount(), 0);
    empty.append();
    // A value left from the three customers in a reused block would show here as a field that is
    // not NULL.
    for (int f = 0; f < empty.fieldCount(); ++f) EXPECT_TRUE(empty.field(f).isNull()) << f;
    empty.fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Neri"));
    EXPECT_EQ(empty.fieldByName(QStringLiteral("Citta")).asString(), QString());
    empty.cancel();
  }
  q->open();
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QStringLiteral("Verdi")}));

  constexpr std::size_t block = std::size_t(1) << 20;
  for (int i = 0; i < 600; ++i) blocks::give(blocks::take(block), block);
  std::vector<void*> taken;
  // Holding 600 blocks of 1 MiB at once forces as many separate ones. Giving them all back offers
  // 600 MiB against a bound of 512 MiB, so some must be let go, while at least one is still kept.
  for (int i = 0; i < 600; ++i) taken.push_back(blocks::take(block));
  for (void* b : taken) blocks::give(b, block);
  EXPECT_LE(blocks::keptBytes(), std::size_t(512) << 20);
  EXPECT_GE(blocks::keptBytes(), block);
}

TEST_F(QueryTest, HooksRunAroundPostDeleteAndOpen) {
  QStringList calls;
  q->beforePost = [&](Query& x) { calls << QStringLiteral("beforePost:") + x[QStringLiteral("Nome")].asString(); };
  q->afterPost = [&](Query&) { calls << QStringLiteral("afterPost"); };
  q->beforeDelete = [&](Query& x) { calls << QStringLiteral("beforeDelete:") + x[QStringLiteral("Nome")].asString(); };
  q->afterOpen = [&](Query&) { calls << QStringLiteral("afterOpen"); };
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("R"));
  q->post();
  q->deleteRecord();
  q->close();
  q->open();
  // The whole list is compared, so closing adds no call of its own and the open made in SetUp is
  // not counted. The delete hook can still read the name of the row about to go.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("beforePost:R"), QStringLiteral("afterPost"),
                                QStringLiteral("beforeDelete:R"), QStringLiteral("afterOpen")}));
  // A refusing BeforePost keeps the row being edited.
  q->beforePost = [](Query&) { throw ArchiveError(QStringLiteral("Attenzione manca il nome")); };
  // Clearing a field starts an edit just as setting one does, so the post below has a modified row
  // to try.
  q->fieldByName(QStringLiteral("Nome")).clear();
  // What the hook throws reaches the caller of post, and the hook is therefore the place to refuse
  // a row with a message.
  EXPECT_THROW(q->post(), ArchiveError);
  EXPECT_EQ(q->state(), DataSetState::Edit);
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Nome")).isNull());
}

TEST_F(QueryTest, DisplayTextHandlerAndItalianText) {
  const int note = q->fieldIndex(QStringLiteral("Note"));
  db->execute(QStringLiteral("UPDATE Clienti SET Note = 'una nota molto lunga' WHERE Id = 1"));
  q->requery();
  // The field is named here in capitals and found all the same. The first 8 characters of the note
  // are "una nota".
  q->setDisplayTextHandler(QStringLiteral("NOTE"),
                           [](const QVariant& v) { return v.toString().left(8); });
  EXPECT_EQ(q->displayTextAt(0, note), QStringLiteral("una nota"));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).displayText(), QStringLiteral("una nota"));
  // The handler shapes only what is displayed; asString still gives the full text, so an edit
  // never starts from the shortened one.
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("una nota molto lunga"));
  // An empty handler takes the first one away, and the ordinary text comes back.
  q->setDisplayTextHandler(QStringLiteral("Note"), nullptr);
  EXPECT_EQ(q->displayTextAt(0, note), QStringLiteral("una nota molto lunga"));
  EXPECT_EQ(q->displayTextAt(0, q->fieldIndex(QStringLiteral("Fido"))), QStringLiteral("1500,5"));
  EXPECT_EQ(q->valueAt(0, q->fieldIndex(QStringLiteral("Fido"))).toDouble(), 1500.5);
}

}  // namespace

namespace {

// A query opened on first use counts as open and runs no statement until
// its rows are needed; a filter and a sort set meanwhile apply to the rows
// read then; closing it, or a new text, leaves it closed, and a requery
// reads it once.
TEST_F(QueryTest, AQueryOpenedOnFirstUseReadsOnlyWhenItsRowsAreNeeded) {
  std::vector<StatementRun> ran;
  // The observer gets every statement run on this connection and holds a reference to the local
  // list, which is why it is taken off again further down.
  db->setStatementObserver([&ran](const StatementRun& run) { ran.push_back(run); });
  Query lazy(db.get());
  lazy.setSql(QStringLiteral("select * from Clienti"));
  lazy.openOnFirstUse();
  EXPECT_TRUE(lazy.active());
  lazy.setFilter(QStringLiteral("Annullato = false"));
  lazy.setSort(QStringLiteral("Nome DESC"));
  EXPECT_TRUE(ran.empty());
  // Asking for the count is what makes the query read. Of the three customers Rossi and Verdi pass
  // the filter, and the sort puts Verdi first; one statement serves all of it.
  EXPECT_EQ(lazy.recordCount(), 2);
  EXPECT_EQ(lazy.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Verdi"));
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(lazy.state(), DataSetState::Browse);

  // Its observers are told it opens and, unread, that it closes again:
  // telling them reads nothing.
  lazy.close();
  ran.clear();
  int told = 0;
  const QMetaObject::Connection telling = QObject::connect(&lazy, &Query::dataSetChanged, [&told] { ++told; });
  lazy.openOnFirstUse();
  EXPECT_EQ(told, 1);
  lazy.close();
  EXPECT_EQ(told, 2);
  QObject::disconnect(telling);
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(lazy.active());
  lazy.openOnFirstUse();
  // The filter and sort set earlier outlast a close, and they have to go before the text changes
  // to one that selects only Nome.
  lazy.setFilter(QString());
  lazy.setSort(QString());
  lazy.setSql(QStringLiteral("select Nome from Clienti"));
  EXPECT_FALSE(lazy.active());
  lazy.openOnFirstUse();
  ran.clear();
  lazy.requery();
  // An unread query that first caught up on its reading and then ran the requery would show two
  // statements here.
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(lazy.recordCount(), 3);
  db->setStatementObserver({});

  Query moved(db.get());
  moved.setSql(QStringLiteral("select * from Clienti order by Id"));
  moved.openOnFirstUse();
  // Moving the cursor needs the rows as much as reading a field does, so last() reads them and
  // ends on Verdi.
  moved.last();
  EXPECT_EQ(moved.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Verdi"));
  db->close();
  // With the connection closed the call fails at once, rather than at some later use of the rows.
  EXPECT_THROW(moved.openOnFirstUse(), ArchiveError);
}

// A query opened on first use tells a row's value by its key with a
// statement of its own and stays unread; a key no row holds gives a null
// value; the statement's own parameters come first. Where only its reading
// tells its rows (a filter or sort set, a TOP, the query read) it tells
// nothing.
TEST_F(QueryTest, AQueryNotReadYetTellsARowsValueByItsKey) {
  struct Case {
    const char* what;
    const char* sql;
    QString filter;
    QString sort;
    bool read;
    int key;
    // No value at all means the query cannot tell without being read; a NULL value means it could
    // tell and no row holds the key.
    std::optional<QVariant> expected;
  };
  // Where a parameter is used it is 1, so "Id > ?" leaves out key 1 and keeps key 3. With a TOP
  // the key alone cannot say whether the row is among the first two, so no answer is given.
  const std::vector<Case> cases{
      {"a key", "select * from Clienti order by Nome", {}, {}, false, 2, QVariant(QStringLiteral("Bianchi"))},
      {"a key no row holds", "select * from Clienti", {}, {}, false, 99, QVariant()},
      {"a key its parameter leaves out", "select * from Clienti where Id > ?", {}, {}, false, 1, QVariant()},
      {"a key its parameter keeps", "select * from Clienti where Id > ?", {}, {}, false, 3,
       QVariant(QStringLiteral("Verdi"))},
      {"a filter set", "select * from Clienti", QStringLiteral("Annullato = false"), {}, false, 2, std::nullopt},
      {"a sort set", "select * from Clienti", {}, QStringLiteral("Nome"), false, 2, std::nullopt},
      {"a TOP", "select top 2 * from Clienti order by Nome", {}, {}, false, 2, std::nullopt},
      {"read already", "select * from Clienti", {}, {}, true, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Query lazy(db.get());
    lazy.setSql(QString::fromLatin1(c.sql));
    if (lazy.sqlText().contains(u'?')) lazy.addParameter(1);
    lazy.setFilter(c.filter);
    lazy.setSort(c.sort);
    lazy.openOnFirstUse();
    // Asking for the count reads the query, which sets up the last case.
    if (c.read) lazy.recordCount();
    const std::optional<QVariant> value = lazy.lookupUnread(QStringLiteral("Id"), c.key, QStringLiteral("Nome"));
    // Stops the test on a mismatch, before the value is taken out of the optional below.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
      EXPECT_EQ(*value, *c.expected);
    }
    // The lookup must not have caused the reading: the query still waits for its first use unless
    // the case read it on purpose.
    EXPECT_EQ(lazy.readPending(), !c.read);
  }
}

}  // namespace
