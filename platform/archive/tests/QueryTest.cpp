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
#include <sqlite3.h>


using namespace archive;
using archivetest::ArchiveTest;

namespace {

class QueryTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    addCustomers();
    q = std::make_unique<Query>(db.get());
    q->setSql(QStringLiteral("select * from Clienti order by Id"));
    q->open();
  }
  QStringList names() {
    QStringList out;
    const int f = q->fieldIndex(QStringLiteral("Nome"));
    for (int r = 0; r < q->recordCount(); ++r) out << q->valueAt(r, f).toString();
    return out;
  }
  QString name() { return q->fieldByName(QStringLiteral("Nome")).asString(); }
  std::unique_ptr<Query> q;
};

TEST_F(QueryTest, SqlLinesReadBackExactly) {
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
  a.addSql(QStringLiteral("select Nome"));
  a.addSql(QStringLiteral("from Clienti"));
  EXPECT_EQ(a.sql(), (QStringList{QStringLiteral("select Nome"), QStringLiteral("from Clienti")}));
  a.setActive(true);
  EXPECT_TRUE(a.active());
  EXPECT_EQ(a.fieldCount(), 1);
}

TEST_F(QueryTest, NavigatesLikeADataset) {
  EXPECT_EQ(q->recordCount(), 3);
  EXPECT_EQ(q->recNo(), 1);
  EXPECT_TRUE(q->bof());
  EXPECT_FALSE(q->eof());
  q->prior();  // a no-op on the first row
  EXPECT_EQ(q->recNo(), 1);
  EXPECT_TRUE(q->bof());
  q->next();
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  EXPECT_FALSE(q->bof());
  q->next();
  q->next();
  EXPECT_TRUE(q->eof());
  EXPECT_EQ(q->recNo(), 3);
  q->first();
  EXPECT_EQ(q->moveBy(5), 2);
  EXPECT_TRUE(q->eof());
  EXPECT_EQ(q->moveBy(-1), -1);
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  q->last();
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
  q->setRecNo(2);
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));

  int n = 0;
  for (q->first(); !q->eof(); q->next()) ++n;
  EXPECT_EQ(n, 3);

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
  EXPECT_EQ(q->fieldByName(QStringLiteral("ID")).index(), q->fieldByName(QStringLiteral("id")).index());
  EXPECT_THROW(q->fieldByName(QStringLiteral("Manca")), ArchiveError);
  EXPECT_FALSE(q->findField(QStringLiteral("Manca")).isValid());

  struct Case {
    const char* field;
    FieldKind kind;
    const char* text;
  };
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
  EXPECT_EQ(q->fieldByName(QStringLiteral("Nome")).size(), 50);
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Id")).readOnly());
  EXPECT_EQ(q->fieldByName(QStringLiteral("Nome")).origin(), QStringLiteral("Clienti"));
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Note")).isNull());
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).asInteger(), 0);
  EXPECT_FALSE(q->fieldByName(QStringLiteral("Annullato")).asBoolean());
  EXPECT_EQ(q->fieldByName(QStringLiteral("Annullato")).value(), QVariant(false));
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Fido")).asFloat(), 1500.5);
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).value().toDateTime(),
            QDateTime(QDate(1980, 1, 15), QTime(0, 0)));
  q->next();
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).asString(), QStringLiteral("03/12/1975 10:30:00"));
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Annullato")).asBoolean());

  // Text assigned to numeric fields reads with the Italian profile.
  q->fieldByName(QStringLiteral("Fido")).setAsString(QStringLiteral("1.234,56"));
  q->fieldByName(QStringLiteral("Sconto")).setValue(QStringLiteral("7,25"));
  q->fieldByName(QStringLiteral("Categoria_id")).setAsString(QStringLiteral("12"));
  q->fieldByName(QStringLiteral("DataNascita")).setAsString(QStringLiteral("28/02/2001"));
  q->fieldByName(QStringLiteral("Note")).setAsString(QString(5000, u'è'));
  const QByteArray picture("\x89PNG\r\n\x1a\n\0\0binary", 18);
  q->fieldByName(QStringLiteral("Foto")).setAsBytes(picture);
  EXPECT_THROW(q->fieldByName(QStringLiteral("Categoria_id")).setAsString(QStringLiteral("dodici")), ArchiveError);
  EXPECT_THROW(q->fieldByName(QStringLiteral("Categoria_id")).setAsString(QStringLiteral("2.147.483.648")), ArchiveError);
  EXPECT_THROW(q->fieldByName(QStringLiteral("Id")).setValue(7), ArchiveError);
  q->post();
  q->requery();
  q->next();
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Fido")).asFloat(), 1234.56);
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Sconto")).asFloat(), 7.25);
  EXPECT_EQ(q->fieldByName(QStringLiteral("Categoria_id")).asInteger(), 12);
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).asDateTime().date(), QDate(2001, 2, 28));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).asString(), QString(5000, u'è'));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Foto")).asBytes(), picture);
  EXPECT_EQ(q->displayTextAt(1, q->fieldIndex(QStringLiteral("Foto"))), QStringLiteral("(BLOB)"));
  // Dates are stored in the ISO form the SQL compares.
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where DataNascita = #2/28/2001#")), 1);
}

TEST_F(QueryTest, EveryResultColumnHasAKind) {
  Query c(db.get());
  c.setSql(QStringLiteral("SELECT Nome & ' (' & Citta & ')' AS Scelta, Fido * 2 AS Doppio, Count(*) AS N, "
                          "Max(DataNascita) AS Ultima FROM Clienti GROUP BY Nome, Citta, Fido"));
  c.open();
  EXPECT_EQ(c[QStringLiteral("Scelta")].kind(), FieldKind::String);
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
  struct Step {
    const char* what;
    std::function<void(Query&)> act;
    DataSetState state;
    int count;
    int recNo;
    const char* name;  // current row's Nome; nullptr for NULL
  };
  auto set = [](const char* v) {
    return [v](Query& x) { x[QStringLiteral("Nome")].setValue(QString::fromUtf8(v)); };
  };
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
    if (s.name) EXPECT_EQ(name(), QString::fromUtf8(s.name));
    else EXPECT_TRUE(q->fieldByName(QStringLiteral("Nome")).isNull());
  }
  // What the archive holds after all that.
  Query check(db.get());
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
  const Case cases[] = {
      {"next", [](Query& x) { x.next(); }},
      {"locate", [](Query& x) { x.locate(QStringLiteral("Id"), 1); }},
      {"requery", [](Query& x) { x.requery(); }},
      {"close", [](Query& x) { x.close(); }},
      {"new SQL", [](Query& x) { x.setSql(x.sql()); }},
      {"filter", [](Query& x) { x.setFilter(QStringLiteral("Id > 0")); }},
  };
  int expected = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q->setFilter(QString());
    if (!q->active()) q->open();
    q->first();
    q->append();
    c.leave(*q);  // untouched: dropped
    EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti")), expected);
    if (!q->active()) q->open();
    q->first();
    q->append();
    q->fieldByName(QStringLiteral("Nome")).setValue(QString::fromUtf8(c.what));
    c.leave(*q);  // modified: posted
    ++expected;
    EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti")), expected);
  }
}

TEST_F(QueryTest, NewRecordHookValuesDoNotMakeTheRowModified) {
  int newRecords = 0;
  q->onNewRecord = [&](Query& x) {
    ++newRecords;
    x[QStringLiteral("Citta")].setValue(QStringLiteral("Bologna"));
  };
  q->append();
  EXPECT_EQ(newRecords, 1);
  EXPECT_EQ(q->fieldByName(QStringLiteral("Citta")).asString(), QStringLiteral("Bologna"));
  EXPECT_FALSE(q->modified());
  q->first();  // dropped
  EXPECT_EQ(q->recordCount(), 3);
  q->append();
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Gialli"));
  EXPECT_TRUE(q->modified());
  q->post();
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Citta = 'Bologna' and Nome = 'Gialli'")), 1);
}

TEST_F(QueryTest, NewAutonumberIsReadableRightAfterPost) {
  q->append();
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Neri"));
  q->post();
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
  EXPECT_TRUE(q->locate(QStringLiteral("Id"), 4));
  EXPECT_EQ(name(), QStringLiteral("Neri"));
  // A row posted with no value at all still gets its key and defaults.
  q->append();
  q->post();
  EXPECT_EQ(q->fieldByName(QStringLiteral("Id")).asInteger(), 5);
}

TEST_F(QueryTest, AConflictBetweenTwoConnectionsIsRefused) {
  auto other = connect();
  // Another workstation changes Rossi's town after we read it.
  other->execute(QStringLiteral("UPDATE Clienti SET Citta = 'Torino' WHERE Id = 1"));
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
  EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Citta = 'Torino'")), 2);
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
  EXPECT_EQ(q->recordCount(), 3);
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("X"));
  EXPECT_THROW(q->post(), ArchiveError);
  q->cancel();
  // A NULL original compares as NULL, not as a value.
  q->last();
  other->execute(QStringLiteral("UPDATE Clienti SET Note = 'nota' WHERE Id = 3"));
  q->fieldByName(QStringLiteral("Note")).setValue(QStringLiteral("mia"));
  EXPECT_THROW(q->post(), ArchiveError);
}

// Reading the current row again: its stored values, in their kinds, and
// only its own (the other rows keep what was read); an edit is given up;
// a row deleted elsewhere leaves the view. A parameterised join too.
TEST_F(QueryTest, RefreshRecordReadsTheCurrentRowAgainAndNoOther) {
  auto other = connect();
  other->execute(QStringLiteral("UPDATE Clienti SET Citta = 'Roma', Fido = 12.3456, Annullato = True"));
  q->next();
  q->fieldByName(QStringLiteral("Nome")).setValue(QStringLiteral("Mio"));
  EXPECT_TRUE(RefreshRecord(*q, QStringLiteral("Id")));
  EXPECT_EQ(q->state(), DataSetState::Browse);
  EXPECT_EQ(q->recNo(), 2);
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Citta")).asString(), QStringLiteral("Roma"));
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Fido")).asFloat(), 12.3456);
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Annullato")).asBoolean());
  EXPECT_EQ(q->fieldByName(QStringLiteral("DataNascita")).asDateTime(), QDateTime(QDate(1975, 12, 3), QTime(10, 30)));
  EXPECT_EQ(q->valueAt(0, q->fieldIndex(QStringLiteral("Citta"))).toString(), QStringLiteral("Milano"));

  other->execute(QStringLiteral("DELETE FROM Clienti WHERE Id = 2"));
  EXPECT_FALSE(RefreshRecord(*q, QStringLiteral("Id")));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Rossi"), QStringLiteral("Verdi")}));
  EXPECT_EQ(name(), QStringLiteral("Verdi"));

  db->execute(QStringLiteral("INSERT INTO Categorie (Descrizione) VALUES ('Grossisti')"));
  Query joined(db.get());
  joined.setSql(QStringLiteral("SELECT Clienti.Id, Nome, Descrizione FROM Clienti INNER JOIN Categorie ON "
                               "Clienti.Categoria_id = Categorie.Id WHERE Clienti.Categoria_id = ? ORDER BY Nome"));
  joined.addParameter(1);
  joined.open();
  ASSERT_EQ(joined.recordCount(), 2);
  joined.last();
  other->execute(QStringLiteral("UPDATE Categorie SET Descrizione = 'Dettaglio' WHERE Id = 1"));
  EXPECT_TRUE(RefreshRecord(joined, QStringLiteral("Id")));
  EXPECT_EQ(joined.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Verdi"));
  EXPECT_EQ(joined.fieldByName(QStringLiteral("Descrizione")).asString(), QStringLiteral("Dettaglio"));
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
  discount.setValue(3);
  discount.setValue(2.5);
  credit.setValue(99);
  EXPECT_FALSE(town.isChanged());
  EXPECT_FALSE(discount.isChanged());
  EXPECT_TRUE(credit.isChanged());
  EXPECT_EQ(credit.oldValue().toDouble(), 1500.5);
  EXPECT_EQ(credit.value().toDouble(), 99);
  q->post();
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
  const Case cases[] = {{"150", 150, false}, {"150.25", 150.25, false}, {"150", 120, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    q->requery();
    q->first();
    q->edit();
    db->execute(QStringLiteral("UPDATE Clienti SET Fido = %1 WHERE Id = 1").arg(QLatin1String(c.stored)));
    q->fieldByName(QStringLiteral("Fido")).setValue(c.typed);
    q->fieldByName(QStringLiteral("Note")).setValue(QStringLiteral("scritta"));
    if (c.conflict) {
      EXPECT_THROW(q->post(), RowChangedError);
      q->cancel();
    } else {
      EXPECT_NO_THROW(q->post());
      EXPECT_EQ(count(QStringLiteral("select count(*) from Clienti where Id = 1 and Note = 'scritta'")), 1);
    }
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
  EXPECT_EQ(v[QStringLiteral("IdeDistintaRiga")].origin(), QStringLiteral("DistinteUscita_Righe"));
  v[QStringLiteral("StatoConsegna")].setValue(QStringLiteral("Consegnato"));
  v[QStringLiteral("NumeroRiga")].setValue(5);
  v.post();
  EXPECT_EQ(count(QStringLiteral("select count(*) from Spedizioni where StatoConsegna = 'Consegnato'")), 1);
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
    q->last();
    const bool found = q->locate(QString::fromUtf8(c.fields), c.values, c.options);
    EXPECT_EQ(found, c.found != 0);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Id")).asInteger(), c.found ? c.found : 3);
  }
  q->first();
  EXPECT_EQ(q->lookup(QStringLiteral("Nome"), {QStringLiteral("Verdi")}, QStringLiteral("Citta")).toString(),
            QStringLiteral("Città di Castello"));
  EXPECT_EQ(q->lookup(QStringLiteral("Id"), {2}, QStringLiteral("Nome;Citta")).toList(),
            (QVariantList{QStringLiteral("Bianchi"), QStringLiteral("Torino")}));
  EXPECT_TRUE(q->lookup(QStringLiteral("Id"), {9}, QStringLiteral("Nome")).isNull());
  EXPECT_EQ(q->recNo(), 1);  // lookup does not move
  // First match in the current order.
  q->setSort(QStringLiteral("Nome DESC"));
  EXPECT_TRUE(q->locate(QStringLiteral("Categoria_id"), 1));
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
  EXPECT_THROW(q->locate(QStringLiteral("Manca"), 1), ArchiveError);
}

TEST_F(QueryTest, SortReadsBackAndOrdersLikeJet) {
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta) VALUES ('bianchi', Null)"));
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta) VALUES ('Ànfora', 'Bari')"));
  q->requery();
  struct Case {
    const char* sort;
    QStringList names;
  };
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
  for (const char* row : {"(2.5, 'Trasporti Rossi Beta')", "(-1, 'Trasporti Rossi Alfa')", "(-1.5, 'TRASPORTI ROSSI')",
                          "(2, 'Trasporti Rossi alfa')", "(Null, 'Tras')", "(0, 'Trasporti Rossi Àlfa 2')"})
    db->execute(QStringLiteral("INSERT INTO Ordina (Valore, Testo) VALUES ") + QString::fromLatin1(row));
  Query o(db.get());
  o.setSql(QStringLiteral("SELECT * FROM Ordina"));
  o.open();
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
  db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Categoria_id) VALUES ('Zeta', 1)"));
  q->requery();
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Verdi"), QStringLiteral("Rossi")}));
  EXPECT_EQ(q->recordCount(), 3);
  q->setFiltered(false);
  EXPECT_EQ(q->recordCount(), 4);
  EXPECT_EQ(q->filter(), QStringLiteral("Categoria_id = 1"));
  q->setFiltered(true);
  // A row started by append counts while it stands in the view.
  q->append();
  EXPECT_EQ(q->recordCount(), 4);
  q->cancel();
  q->setFilter(QString());
  EXPECT_EQ(q->recordCount(), 4);
  // A bad filter leaves the previous one in force.
  q->setFilter(QStringLiteral("Nome = 'Verdi'"));
  EXPECT_THROW(q->setFilter(QStringLiteral("Nome = ")), ArchiveError);
  EXPECT_EQ(q->filter(), QStringLiteral("Nome = 'Verdi'"));
  EXPECT_EQ(q->recordCount(), 1);
}

// A filter set, emptied or switched keeps the row the cursor stands on when
// the result still holds it; otherwise the first row of the result.
TEST_F(QueryTest, AFilterChangeKeepsTheCurrentRowWhenItIsStillInTheResult) {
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
  q->setFilter(QString());
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
}

TEST_F(QueryTest, BookmarksFindTheirRowsUntilTheNextLoad) {
  q->setSort(QStringLiteral("Nome"));
  const Query::Bookmark verdi = q->bookmarkAt(2);
  const Query::Bookmark bianchi = q->bookmarkAt(0);
  q->setSort(QStringLiteral("Id"));
  ASSERT_TRUE(q->gotoBookmark(verdi));
  EXPECT_EQ(name(), QStringLiteral("Verdi"));
  ASSERT_TRUE(q->gotoBookmark(bianchi));
  EXPECT_EQ(name(), QStringLiteral("Bianchi"));
  EXPECT_EQ(q->bookmark(), bianchi);
  q->setFilter(QStringLiteral("Nome <> 'Verdi'"));
  EXPECT_FALSE(q->bookmarkValid(verdi));
  q->setFilter(QString());
  EXPECT_TRUE(q->bookmarkValid(verdi));
  q->requery();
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
  EXPECT_EQ(record, QList<int>{q->fieldIndex(QStringLiteral("Nome"))});
  q->cancel();

  changed = moved = state = 0;
  q->disableControls();
  q->disableControls();
  for (q->first(); !q->eof(); q->next()) {
  }
  q->setFilter(QStringLiteral("Id > 1"));
  q->enableControls();
  EXPECT_EQ(changed, 0);  // still disabled once
  q->enableControls();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(state, 0);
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
  EXPECT_EQ(calls, (QStringList{QStringLiteral("beforePost:R"), QStringLiteral("afterPost"),
                                QStringLiteral("beforeDelete:R"), QStringLiteral("afterOpen")}));
  // A refusing BeforePost keeps the row being edited.
  q->beforePost = [](Query&) { throw ArchiveError(QStringLiteral("Attenzione manca il nome")); };
  q->fieldByName(QStringLiteral("Nome")).clear();
  EXPECT_THROW(q->post(), ArchiveError);
  EXPECT_EQ(q->state(), DataSetState::Edit);
  EXPECT_TRUE(q->fieldByName(QStringLiteral("Nome")).isNull());
}

TEST_F(QueryTest, DisplayTextHandlerAndItalianText) {
  const int note = q->fieldIndex(QStringLiteral("Note"));
  db->execute(QStringLiteral("UPDATE Clienti SET Note = 'una nota molto lunga' WHERE Id = 1"));
  q->requery();
  q->setDisplayTextHandler(QStringLiteral("NOTE"),
                           [](const QVariant& v) { return v.toString().left(8); });
  EXPECT_EQ(q->displayTextAt(0, note), QStringLiteral("una nota"));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).displayText(), QStringLiteral("una nota"));
  EXPECT_EQ(q->fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("una nota molto lunga"));
  q->setDisplayTextHandler(QStringLiteral("Note"), nullptr);
  EXPECT_EQ(q->displayTextAt(0, note), QStringLiteral("una nota molto lunga"));
  EXPECT_EQ(q->displayTextAt(0, q->fieldIndex(QStringLiteral("Fido"))), QStringLiteral("1500,5"));
  EXPECT_EQ(q->valueAt(0, q->fieldIndex(QStringLiteral("Fido"))).toDouble(), 1500.5);
}

}  // namespace

namespace {

// A step of pages given a time ends with the page that used it up: given
// none, a step reads one page however many it was allowed; given time
// enough, every page it was allowed, appended at once.
TEST_F(QueryTest, AStepOfPagesEndsOnceItsTimeHasPassed) {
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
TEST_F(QueryTest, APagedOpenReadsTheKeysOfItsFirstPageOnly) {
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
TEST_F(QueryTest, APagedQueryReadsItsKeysAndThenItsRowsAPageAtATime) {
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
TEST_F(QueryTest, APagedQuerySortedWholeReadsItsPagesInTheSortsOrder) {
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
TEST_F(QueryTest, APagedQueryComesInTheOrderOfItsStatement) {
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
TEST_F(QueryTest, ASortOnAColumnOfATableJoinedByItsKeyWalksItsIndex) {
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
TEST_F(QueryTest, APagedQueryOpensAndSortsOnItsFirstPagesKeys) {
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

// A query opened on first use counts as open and runs no statement until
// its rows are needed; a filter and a sort set meanwhile apply to the rows
// read then; closing it, or a new text, leaves it closed, and a requery
// reads it once.
TEST_F(QueryTest, AQueryOpenedOnFirstUseReadsOnlyWhenItsRowsAreNeeded) {
  std::vector<StatementRun> ran;
  db->setStatementObserver([&ran](const StatementRun& run) { ran.push_back(run); });
  Query lazy(db.get());
  lazy.setSql(QStringLiteral("select * from Clienti"));
  lazy.openOnFirstUse();
  EXPECT_TRUE(lazy.active());
  lazy.setFilter(QStringLiteral("Annullato = false"));
  lazy.setSort(QStringLiteral("Nome DESC"));
  EXPECT_TRUE(ran.empty());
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
  lazy.setFilter(QString());
  lazy.setSort(QString());
  lazy.setSql(QStringLiteral("select Nome from Clienti"));
  EXPECT_FALSE(lazy.active());
  lazy.openOnFirstUse();
  ran.clear();
  lazy.requery();
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(lazy.recordCount(), 3);
  db->setStatementObserver({});

  Query moved(db.get());
  moved.setSql(QStringLiteral("select * from Clienti order by Id"));
  moved.openOnFirstUse();
  moved.last();
  EXPECT_EQ(moved.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Verdi"));
  db->close();
  EXPECT_THROW(moved.openOnFirstUse(), ArchiveError);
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

// The steps of the engine's plans of `statements` on the archive file.
QStringList plansOf(const QString& archivePath, const std::vector<StatementRun>& statements) {
  sqlite3* bare = nullptr;
  sqlite3_open_v2(archivePath.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
  sql::installFunctions(bare);
  QStringList steps;
  for (const StatementRun& run : statements) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + run.text.toUtf8();
    if (sqlite3_prepare_v2(bare, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
      steps << QStringLiteral("not planned: ") + QString::fromUtf8(sqlite3_errmsg(bare));
      continue;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
      steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(bare);
  return steps;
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
TEST_F(QueryTest, AKeysRangeReadsTheFirstPageFromTheLowestKeyInKeyOrder) {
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
    const QStringList plans = plansOf(archivePath, ran);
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

class PagedKeysTest : public QueryTest {
 protected:
  // Forty customers more, read by pages of four keys read as needed.
  void SetUp() override {
    QueryTest::SetUp();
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
