/*
 * Checks the operations that post, delete, refresh and prefill the row of an open query, on a
 * temporary archive with five banks. A post answers true or false; a refusal by the archive is
 * shown once, recorded by the scripted prompter, and leaves the row in the state the user was
 * editing it in. After a successful insert the query is read again and stands on the new row,
 * found by its key, with its SQL as before. Results are mostly read back from the archive itself,
 * so that a query showing stale rows cannot hide an error.
 */
#include "core/RecordOperations.h"

#include "core/AtomicPost.h"
#include "core/Errors.h"
#include "core/RefusedPost.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/TempArchive.h"

#include <QSignalSpy>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace core;

namespace {

class RecordOperations : public ::testing::Test {
 protected:
  // With the names in alphabetical order and the query sorted by name, Banca A to Banca E stand at
  // positions 1 to 5, which the position checks below count on.
  void SetUp() override {
    for (const char* name : {"Banca A", "Banca B", "Banca C", "Banca D", "Banca E"})
      connection().execute(QStringLiteral("insert into Bank (Banca, Annullato) values ('%1', false)").arg(QLatin1String(name)));
    banks.setSql(QStringLiteral("select * from Bank order by Banca"));
    banks.open();
  }
  archive::Connection& connection() { return archive_.connection(); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(connection(), sql); }
  int idOf(const QString& banca) {
    return stored(QStringLiteral("select Id from Bank where Banca = '%1'").arg(banca)).toInt();
  }
  QString current(archive::Query& q) { return q.fieldByName(QStringLiteral("Banca")).asString(); }
  // A table whose codes are unique, with the codes given, open in `q`.
  void openUniqueCodes(archive::Query& q, const QStringList& codes) {
    // The unique index is what makes the archive refuse a repeated code, the refusal the tests on
    // failed posts need.
    connection().execute(QStringLiteral("CREATE TABLE Prova (Id COUNTER CONSTRAINT PK_Prova PRIMARY KEY, Codice TEXT(10))"));
    connection().execute(QStringLiteral("CREATE UNIQUE INDEX IX_Codice ON Prova (Codice)"));
    for (const QString& code : codes) archive::Execute(connection(), QStringLiteral("insert into Prova (Codice) values (?)"), {code});
    q.setSql(QStringLiteral("select * from Prova order by Codice"));
    q.open();
  }

  // Declared before the queries that use its connection: members are destroyed in reverse order,
  // so the connection outlives them, those of the derived fixtures included.
  testsupport::TempArchive archive_;
  // Records the messages the operations show, so a test can count and read them; an empty list
  // means that nothing was said to the user.
  forms::testkit::ScriptedPrompter prompts;
  archive::Query banks{&archive_.connection()};
};

TEST_F(RecordOperations, NewRowPostedStandsOnItsNewIdentityWithTheSqlUnchanged) {
  // Compared again after the post: whatever is done to find the new row, the form's own SQL must
  // be in place afterwards.
  const QStringList sql = banks.sql();
  banks.append();
  banks.fieldByName(QStringLiteral("Banca")).setAsString(QStringLiteral("Banca Nuova"));
  ASSERT_TRUE(PostNewRecord(banks, QStringLiteral("Id")));

  const int id = idOf(QStringLiteral("Banca Nuova"));
  ASSERT_GT(id, 0);
  EXPECT_EQ(banks.fieldByName(QStringLiteral("Id")).asInteger(), id);
  EXPECT_EQ(current(banks), QStringLiteral("Banca Nuova"));
  EXPECT_EQ(banks.sql(), sql);
  EXPECT_EQ(banks.recordCount(), 6);
  EXPECT_EQ(banks.state(), archive::DataSetState::Browse);  // requeried on the new row
  EXPECT_TRUE(prompts.messages().empty());
}

// A query that cannot give the new row back: its SQL on one other row, or a
// filter that leaves the new row out.
struct NarrowQuery {
  const char* name;
  // When true the query reads only Banca A by its Id, otherwise the whole table sorted by name.
  bool sqlOnOneRow;
  const char* filter;
};

// googletest finds this through the type's namespace and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const NarrowQuery& q, std::ostream* os) { *os << q.name; }

class RecordOperationsNarrow : public RecordOperations, public ::testing::WithParamInterface<NarrowQuery> {};

TEST_P(RecordOperationsNarrow, NewRowIsFoundByItsOwnKey) {
  const int first = idOf(QStringLiteral("Banca A"));
  archive::Query q(&connection());
  q.setSql(GetParam().sqlOnOneRow ? QStringLiteral("select * from Bank where Id = %1").arg(first)
                                  : QStringLiteral("select * from Bank order by Banca"));
  q.setFilter(QString::fromLatin1(GetParam().filter));
  q.open();
  const QStringList sql = q.sql();
  // The second round starts from a query that already stands on the row just added, so a post that
  // stayed there would overwrite Banca Nuova and the key check below would fail.
  for (const char* name : {"Banca Nuova", "Banca Seconda"}) {
    // Set again in each round, so that the second insert meets the same filter as the first.
    q.setFilter(QString::fromLatin1(GetParam().filter));
    q.insert();
    // The row is posted with no name, so neither a search by name nor the filter on Banca A could
    // find it; only its key can.
    ASSERT_TRUE(PostNewRecord(q, QStringLiteral("Id")));
    const int key = q.fieldByName(QStringLiteral("Id")).asInteger();
    EXPECT_NE(key, first) << name;
    // What the user types next goes to the new row, not to the one before.
    q.edit();
    q.fieldByName(QStringLiteral("Banca")).setAsString(QString::fromLatin1(name));
    q.post();
    EXPECT_EQ(idOf(QString::fromLatin1(name)), key) << name;
  }
  EXPECT_EQ(q.sql(), sql);
  EXPECT_EQ(stored(QStringLiteral("select Banca from Bank where Id = %1").arg(first)).toString(), QStringLiteral("Banca A"));
  // Five banks and the two added here. With no null name left, both edits reached the row they
  // were meant for.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank")).toInt(), 7);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Banca is null")).toInt(), 0);
  EXPECT_TRUE(prompts.messages().empty());
}

// Each way of hiding the new row is tried alone and then both together. The case names become part
// of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(RecordOperationsCases, RecordOperationsNarrow,
                         ::testing::Values(NarrowQuery{"SqlOnOneRow", true, ""},
                                           NarrowQuery{"FilterLeavesItOut", false, "Banca = 'Banca A'"},
                                           NarrowQuery{"Both", true, "Banca = 'Banca A'"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordOperations, NewRowWhoseKeyDoesNotComeBackIsFoundThroughTheIdentity) {
  // The key is computed, so the post cannot fill it in.
  archive::Query view(&connection());
  // The SQL is kept as two lines on purpose of the comparison below, which also fails if they come
  // back joined into one.
  const QStringList sql = {QStringLiteral("select Id + 0 as Id, Banca"), QStringLiteral("from Bank order by Banca")};
  view.setSql(sql);
  view.open();
  view.append();
  view.fieldByName(QStringLiteral("Banca")).setAsString(QStringLiteral("Banca Zeta"));
  ASSERT_TRUE(PostNewRecord(view, QStringLiteral("Id")));

  const int id = idOf(QStringLiteral("Banca Zeta"));
  EXPECT_EQ(view.fieldByName(QStringLiteral("Id")).asInteger(), id);
  EXPECT_EQ(current(view), QStringLiteral("Banca Zeta"));
  EXPECT_EQ(view.sql(), sql);
  // Controls switched off during the search have to be on again at the end, or the form would stop
  // following the query.
  EXPECT_FALSE(view.controlsDisabled());
}

TEST_F(RecordOperations, PostingAnExistingRowKeepsEditingIt) {
  ASSERT_TRUE(banks.locate(QStringLiteral("Banca"), QStringLiteral("Banca C")));
  const int id = banks.fieldByName(QStringLiteral("Id")).asInteger();
  banks.edit();
  banks.fieldByName(QStringLiteral("Iban")).setAsString(QStringLiteral("IT60X0542811101000000123456"));
  ASSERT_TRUE(PostRecord(banks, QStringLiteral("Id")));
  EXPECT_EQ(stored(QStringLiteral("select Iban from Bank where Id = %1").arg(id)).toString(),
            QStringLiteral("IT60X0542811101000000123456"));
  // After storing, PostRecord leaves the row open for editing, so the user can go on typing;
  // PostNewRecord in the first test ends in Browse.
  EXPECT_EQ(banks.state(), archive::DataSetState::Edit);
  EXPECT_EQ(banks.fieldByName(QStringLiteral("Id")).asInteger(), id);

  // PostNewRecord on a row that has its key requeries and stays on it.
  banks.fieldByName(QStringLiteral("Banca")).setAsString(QStringLiteral("Banca Z"));
  ASSERT_TRUE(PostNewRecord(banks, QStringLiteral("Id")));
  EXPECT_EQ(banks.fieldByName(QStringLiteral("Id")).asInteger(), id);
  // Banca C is now Banca Z, so the order is A, B, D, E, Z and the same row has moved from position
  // 3 to 5. Staying at position 3 would mean standing on Banca D.
  EXPECT_EQ(banks.recNo(), 5);
}

TEST_F(RecordOperations, RefusedPostIsReportedAndTheRowKeepsTheUsersChanges) {
  archive::Query q(&connection());
  openUniqueCodes(q, {QStringLiteral("A1"), QStringLiteral("A2")});
  // The last row is A2; giving it the code A1 breaks the unique index when it is posted.
  q.last();
  const int id = q.fieldByName(QStringLiteral("Id")).asInteger();
  q.edit();
  q.fieldByName(QStringLiteral("Codice")).setAsString(QStringLiteral("A1"));

  EXPECT_FALSE(PostRecord(q, QStringLiteral("Id")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Il record non è stato salvato")));
  EXPECT_EQ(q.state(), archive::DataSetState::Edit);
  EXPECT_EQ(q.fieldByName(QStringLiteral("Id")).asInteger(), id);
  EXPECT_EQ(q.fieldByName(QStringLiteral("Codice")).asString(), QStringLiteral("A1"));
  // The row still counts as modified, so the refused change is not lost and a later post tries it
  // again.
  EXPECT_TRUE(q.modified());
}

// A refusal inside the save's transaction reads with one heading: a text
// that says itself what was not saved stands alone, any other comes under
// the record's heading; nothing is stored either way.
TEST_F(RecordOperations, ARefusedSaveReadsWithOneHeading) {
  const QString ownHeading = QStringLiteral("Il documento non è stato salvato: un'altra postazione ha pagato le rate.");
  // Each refusal is thrown by the function handed to PostRecordWith. Only SaveRefusedError brings
  // a text that stands alone; the other two get the record's heading and a line break before their
  // own text.
  struct Case {
    const char* name;
    std::function<void()> refusal;
    QString told;
  } cases[] = {
      {"a refusal naming what was not saved", [&] { throw core::SaveRefusedError(ownHeading); }, ownHeading},
      {"an archive refusal", [] { throw archive::ArchiveError(QStringLiteral("vincolo violato")); },
       QStringLiteral("Il record non è stato salvato:\nvincolo violato")},
      {"any other error", [] { throw std::runtime_error("disco pieno"); },
       QStringLiteral("Il record non è stato salvato:\ndisco pieno")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The messages of the case before are dropped, so that the count of one below holds for each
    // case by itself.
    prompts.clear();
    ASSERT_TRUE(banks.locate(QStringLiteral("Banca"), QStringLiteral("Banca B")));
    const int id = banks.fieldByName(QStringLiteral("Id")).asInteger();
    banks.edit();
    banks.fieldByName(QStringLiteral("Iban")).setAsString(QStringLiteral("IT00"));
    EXPECT_FALSE(PostRecordWith(banks, QStringLiteral("Id"), c.refusal));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText().toStdString(), c.told.toStdString());
    // The Iban typed above must not be in the archive: a refusal undoes the row's own post as
    // well.
    EXPECT_TRUE(stored(QStringLiteral("select Iban from Bank where Id = %1").arg(id)).isNull());
    // A refused row stays in edit with its changes; they are cancelled so the next case starts
    // from the stored Banca B.
    banks.cancel();
  }
}

TEST_F(RecordOperations, RefusedNewRowIsReportedAndStaysBeingInserted) {
  archive::Query q(&connection());
  openUniqueCodes(q, {QStringLiteral("A1")});
  // The SQL has to be unchanged on the failing path too, not only after a successful insert.
  const QStringList sql = q.sql();
  q.append();
  q.fieldByName(QStringLiteral("Codice")).setAsString(QStringLiteral("A1"));

  EXPECT_FALSE(PostNewRecord(q, QStringLiteral("Id")));
  EXPECT_EQ(prompts.messages().size(), 1u);
  // The row stays in Insert with what the user typed, so the corrected code below is saved without
  // a new append and as a single row.
  EXPECT_EQ(q.state(), archive::DataSetState::Insert);
  EXPECT_EQ(q.fieldByName(QStringLiteral("Codice")).asString(), QStringLiteral("A1"));
  EXPECT_EQ(q.sql(), sql);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Prova")).toInt(), 1);

  // The user corrects the row and saves again.
  q.fieldByName(QStringLiteral("Codice")).setAsString(QStringLiteral("A2"));
  EXPECT_TRUE(PostNewRecord(q, QStringLiteral("Id")));
  EXPECT_EQ(q.fieldByName(QStringLiteral("Codice")).asString(), QStringLiteral("A2"));
  EXPECT_GT(q.fieldByName(QStringLiteral("Id")).asInteger(), 0);
}

TEST_F(RecordOperations, PostStoppedByTheFormsOwnCheckShowsNothingMore) {
  // Abort is the silent way to stop a post: the result is false as with any refusal, but no
  // message follows, since the check itself is expected to tell the user what is wrong.
  banks.beforePost = [](archive::Query&) { throw forms::Abort(); };
  banks.edit();
  banks.fieldByName(QStringLiteral("Iban")).setAsString(QStringLiteral("IT11"));
  EXPECT_FALSE(PostRecord(banks, QStringLiteral("Id")));
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(banks.state(), archive::DataSetState::Edit);
}

struct DeleteCase {
  const char* name;
  int rows;        // banks kept of the five
  int deleteAt;    // position (1-based) of the row deleted
  int landsOn;     // position of the row the query stands on after, 0 when empty
  const char* landsOnBank;
};

class RecordOperationsDelete : public RecordOperations, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RecordOperationsDelete, LandsOnTheRowBefore) {
  const DeleteCase& c = GetParam();
  // Keeps the first c.rows banks: 5 rows give the limit Banca E and delete nothing, 1 row gives
  // Banca A and deletes the other four.
  connection().execute(QStringLiteral("delete from Bank where Banca > 'Banca %1'").arg(QChar(u'A' + c.rows - 1)));
  // The rows were deleted directly in the archive, so the open query still holds them until it is
  // read again.
  banks.requery();
  ASSERT_EQ(banks.recordCount(), c.rows);
  banks.setRecNo(c.deleteAt);
  const int deleted = banks.fieldByName(QStringLiteral("Id")).asInteger();

  DeleteRecord(banks, QStringLiteral("Id"));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank where Id = %1").arg(deleted)).toInt(), 0);
  EXPECT_EQ(banks.recordCount(), c.rows - 1);
  EXPECT_EQ(banks.recNo(), c.landsOn);
  // With the only row deleted the query is empty, and there is no name to read.
  if (c.landsOn > 0) {
    EXPECT_EQ(current(banks), QString::fromLatin1(c.landsOnBank));
  }
}

// Deleting position 3 lands on 2. The first row has none before it, so the query stands on the new
// first one, Banca B at position 1. The only row leaves the query empty, at position 0.
INSTANTIATE_TEST_SUITE_P(RecordOperationsCases, RecordOperationsDelete,
                         ::testing::Values(DeleteCase{"ThirdOfFive", 5, 3, 2, "Banca B"},
                                           DeleteCase{"LastOfFive", 5, 5, 4, "Banca D"},
                                           DeleteCase{"FirstOfFive", 5, 1, 1, "Banca B"},
                                           DeleteCase{"OnlyRow", 1, 1, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordOperations, DeleteOnAnEmptyQueryDoesNothing) {
  archive::Query none(&connection());
  none.setSql(QStringLiteral("select * from Bank where Id = -1"));
  none.open();
  // Made after the open, so the signal of the open is not counted; a count of 0 then means that
  // the query was not even read again.
  QSignalSpy changes(&none, &archive::Query::dataSetChanged);
  EXPECT_NO_THROW(DeleteRecord(none, QStringLiteral("Id")));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Bank")).toInt(), 5);
}

TEST_F(RecordOperations, RefreshRelocatesTheRowByItsKey) {
  ASSERT_TRUE(banks.locate(QStringLiteral("Banca"), QStringLiteral("Banca B")));
  const int id = banks.fieldByName(QStringLiteral("Id")).asInteger();
  // Another workstation renames it, so that it sorts last.
  connection().execute(QStringLiteral("update Bank set Banca = 'Banca Z' where Id = %1").arg(id));

  // The key is followed and not the position: after the rename position 2 holds Banca C, and the
  // row sought is at 5.
  RefreshRecord(banks, QStringLiteral("Id"));
  EXPECT_EQ(banks.fieldByName(QStringLiteral("Id")).asInteger(), id);
  EXPECT_EQ(current(banks), QStringLiteral("Banca Z"));
  EXPECT_EQ(banks.recNo(), 5);
}

TEST_F(RecordOperations, RefreshWithoutAKeyDoesNothingAtAll) {
  // A row being inserted has no Id to find it by afterwards, and reading the query again would
  // drop what the user has typed, so the refresh has to leave it alone.
  banks.append();
  QSignalSpy changes(&banks, &archive::Query::dataSetChanged);
  RefreshRecord(banks, QStringLiteral("Id"));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(banks.state(), archive::DataSetState::Insert);
}

class RecordOperationsDefaults : public RecordOperations {
 protected:
  // The four texts go through QuoteSql because a value may hold a quote, as "di un'altra" does
  // below.
  void addDefault(const QString& key, const QString& field, const QString& kind, const QString& value) {
    connection().execute(
        QStringLiteral("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values ('%1', '%2', '%3', '%4')")
            .arg(QuoteSql(key), QuoteSql(field), QuoteSql(kind), QuoteSql(value)));
  }
  void SetUp() override {
    // The base fixture comes first, since it adds the banks and opens the query some of these
    // tests prefill.
    RecordOperations::SetUp();
    // The sort by field name decides the order in which the defaults are applied, which the tests
    // on a bad default depend on.
    defaults.setSql(QStringLiteral("select * from Personalizzazioni order by NomeTabella, NomeCampo"));
    defaults.open();
    instalments.setSql(QStringLiteral("select * from FatturaScadenze"));
    instalments.open();
  }
  archive::Query defaults{&archive_.connection()};
  archive::Query instalments{&archive_.connection()};
};

// Kind t is a text, n an integer and f a decimal written with a comma, so "1,5" becomes 1.5. Kinds
// are case sensitive: the capital T is ignored like the unknown x, and both fields stay null. The
// row for Bank names a field that exists here too, but belongs to another key.
TEST_F(RecordOperationsDefaults, EachKindIsAppliedAndOtherKindsAreIgnored) {
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Operazione"), QStringLiteral("t"), QStringLiteral("Rata"));
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Numero"), QStringLiteral("n"), QStringLiteral("3"));
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Importo"), QStringLiteral("f"), QStringLiteral("1,5"));
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Note"), QStringLiteral("T"), QStringLiteral("maiuscola"));
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Dettagli"), QStringLiteral("x"), QStringLiteral("altro"));
  addDefault(QStringLiteral("Bank"), QStringLiteral("Operazione"), QStringLiteral("t"), QStringLiteral("di un'altra"));
  // The defaults query was opened before these rows were added and has to be read again to see
  // them.
  defaults.requery();

  instalments.append();
  ApplyFieldDefaults(QStringLiteral("FatturaScadenze"), instalments, defaults);
  EXPECT_EQ(instalments.state(), archive::DataSetState::Insert);
  EXPECT_EQ(instalments.fieldByName(QStringLiteral("Operazione")).asString(), QStringLiteral("Rata"));
  EXPECT_EQ(instalments.fieldByName(QStringLiteral("Numero")).value(), QVariant(3));
  EXPECT_DOUBLE_EQ(instalments.fieldByName(QStringLiteral("Importo")).asFloat(), 1.5);
  EXPECT_TRUE(instalments.fieldByName(QStringLiteral("Note")).isNull());
  EXPECT_TRUE(instalments.fieldByName(QStringLiteral("Dettagli")).isNull());
  // Other forms share this query, so it must come back without a filter and with all six rows, the
  // one for Bank included.
  EXPECT_TRUE(defaults.filter().isEmpty());
  EXPECT_EQ(defaults.recordCount(), 6);

  // The defaults reach the archive with the post.
  ASSERT_TRUE(PostNewRecord(instalments, QStringLiteral("Id")));
  const int id = instalments.fieldByName(QStringLiteral("Id")).asInteger();
  EXPECT_EQ(stored(QStringLiteral("select Importo from FatturaScadenze where Id = %1").arg(id)).toDouble(), 1.5);
}

TEST_F(RecordOperationsDefaults, AppliedToAnExistingRowPutItInEditState) {
  addDefault(QStringLiteral("Bank"), QStringLiteral("Beneficiario"), QStringLiteral("t"), QStringLiteral("Ditta"));
  defaults.requery();
  // The query is only browsing at this point. Applying a default opens the row for editing and
  // leaves it unposted, so the user can still cancel it.
  ApplyFieldDefaults(QStringLiteral("Bank"), banks, defaults);
  EXPECT_EQ(banks.state(), archive::DataSetState::Edit);
  EXPECT_EQ(banks.fieldByName(QStringLiteral("Beneficiario")).asString(), QStringLiteral("Ditta"));
}

struct BadDefault {
  const char* name;
  const char* field;
  const char* kind;
  const char* value;
  bool conversion;  // a ConversionError, else an ArchiveError
};

class RecordOperationsBadDefaults : public RecordOperationsDefaults, public ::testing::WithParamInterface<BadDefault> {};

TEST_P(RecordOperationsBadDefaults, StopAtThatRowKeepingTheValuesBefore) {
  const BadDefault& c = GetParam();
  // "Importo" sorts first, the bad row second, "Operazione" last.
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Importo"), QStringLiteral("f"), QStringLiteral("2"));
  addDefault(QStringLiteral("FatturaScadenze"), QString::fromLatin1(c.field), QString::fromLatin1(c.kind),
             QString::fromLatin1(c.value));
  addDefault(QStringLiteral("FatturaScadenze"), QStringLiteral("Operazione"), QStringLiteral("t"), QStringLiteral("Rata"));
  defaults.requery();
  instalments.append();
  // A value that cannot be read as its kind raises ConversionError, a field the table does not
  // have raises ArchiveError.
  if (c.conversion)
    EXPECT_THROW(ApplyFieldDefaults(QStringLiteral("FatturaScadenze"), instalments, defaults), ConversionError);
  else
    EXPECT_THROW(ApplyFieldDefaults(QStringLiteral("FatturaScadenze"), instalments, defaults), archive::ArchiveError);
  // The value applied before the bad row stays in the record, and Operazione is null because the
  // run ended before reaching it.
  EXPECT_DOUBLE_EQ(instalments.fieldByName(QStringLiteral("Importo")).asFloat(), 2);
  EXPECT_TRUE(instalments.fieldByName(QStringLiteral("Operazione")).isNull());
  // The shared defaults query is not left filtered on this key.
  EXPECT_TRUE(defaults.filter().isEmpty());
}

// "1.5" is refused for kind f because the decimal sign expected is the comma, and "tre" because it
// is no integer. Inesistente sorts after Importo and before Operazione, as Numero does, so every
// case fails in the middle.
INSTANTIATE_TEST_SUITE_P(RecordOperationsCases, RecordOperationsBadDefaults,
                         ::testing::Values(BadDefault{"UnknownField", "Inesistente", "t", "x", false},
                                           BadDefault{"IntegerNotANumber", "Numero", "n", "tre", true},
                                           BadDefault{"RealWithAPoint", "Numero", "f", "1.5", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
