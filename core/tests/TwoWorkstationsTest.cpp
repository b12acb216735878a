// Two workstations on one row: the other one is a process of its own on
// the same archive, saving while this one edits, deleting what this one
// has open, or holding the archive with a long write while this one saves.
#include "core/AtomicPost.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/archive/ObservedStatements.h"

#include <gtest/gtest.h>
#include <functional>
#include <utility>

using namespace core;

namespace {

class TwoWorkstations : public ::testing::Test {
 protected:
  void SetUp() override {
    connection().execute(
        QStringLiteral("insert into Bank (Banca, Telefono, Fax, Iban, Annullato) values ('Banca A', '011', '012', 'IT00', false)"));
    banks.setSql(QStringLiteral("select * from Bank order by Banca"));
    banks.open();
    id = banks.fieldByName(QStringLiteral("Id")).asInteger();
  }
  archive::Connection& connection() { return archive_.connection(); }
  QString stored(const QString& field) {
    return testsupport::StoredValue(connection(), QStringLiteral("select %1 from Bank where Id = %2").arg(field).arg(id))
        .toString();
  }
  // The other workstation's statement on this bank, waited for.
  void elsewhere(const QString& assignments) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_.connectionString(), {QStringLiteral("UPDATE Bank SET %1 WHERE Id = %2").arg(assignments).arg(id)}));
  }
  // What a form does on save: every box written back into its field,
  // those the user never touched with the value read.
  void typeAll(const QString& field, const QString& text) {
    banks.edit();
    for (const char* box : {"Banca", "Telefono", "Fax", "Iban"}) {
      archive::Field f = banks.fieldByName(QLatin1String(box));
      f.setAsString(f.name() == field ? text : f.asString());
    }
  }
  QString value(const QString& field) { return banks.fieldByName(field).asString(); }

  testsupport::TempArchive archive_;
  forms::testkit::ScriptedPrompter prompts;
  archive::Query banks{&archive_.connection()};
  int id = 0;
};

TEST_F(TwoWorkstations, DifferentFieldsAreMergedThoughTheFormWritesEveryBox) {
  elsewhere(QStringLiteral("Fax = '099'"));
  typeAll(QStringLiteral("Telefono"), QStringLiteral("022"));
  EXPECT_TRUE(PostRecord(banks, QStringLiteral("Id")));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_EQ(stored(QStringLiteral("Telefono")), QStringLiteral("022"));
  EXPECT_EQ(stored(QStringLiteral("Fax")), QStringLiteral("099"));
}

// The same field changed on both: the user is told both values, the row
// shows the other workstation's fields with this user's edit on top, and
// the save again stores that edit without touching the other fields.
TEST_F(TwoWorkstations, TheSameFieldChangedOnBothIsToldWithBothValuesAndTheRetryKeepsTheOtherFields) {
  using Post = bool (*)(archive::Query&);
  const std::pair<const char*, Post> posts[] = {
      {"PostRecord", [](archive::Query& q) { return PostRecord(q, QStringLiteral("Id")); }},
      {"PostRecordWith", [](archive::Query& q) { return PostRecordWith(q, QStringLiteral("Id"), [] {}); }},
  };
  int round = 0;
  for (const auto& [name, post] : posts) {
    SCOPED_TRACE(name);
    prompts.clear();
    const QString theirs = QStringLiteral("IT-B%1").arg(round), mine = QStringLiteral("IT-A%1").arg(round);
    const QString theirFax = QStringLiteral("09%1").arg(round++);
    elsewhere(QStringLiteral("Iban = '%1', Fax = '%2'").arg(theirs, theirFax));
    typeAll(QStringLiteral("Iban"), mine);

    EXPECT_FALSE(post(banks));
    ASSERT_EQ(prompts.messages().size(), 1u);
    const QString told = prompts.lastText();
    EXPECT_FALSE(told.contains(QStringLiteral("Impossibile trovare la riga"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Iban: «%1» dall'altra postazione, «%2» da questa").arg(theirs, mine)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("- Fax: «%1»").arg(theirFax))) << told.toStdString();
    EXPECT_EQ(banks.state(), archive::DataSetState::Edit);
    EXPECT_EQ(value(QStringLiteral("Iban")), mine);
    EXPECT_EQ(value(QStringLiteral("Fax")), theirFax);

    // Saved again: this user's Iban over theirs, their Fax kept.
    prompts.clear();
    EXPECT_TRUE(post(banks));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_EQ(stored(QStringLiteral("Iban")), mine);
    EXPECT_EQ(stored(QStringLiteral("Fax")), theirFax);
    if (banks.state() != archive::DataSetState::Browse) banks.cancel();
  }
}

// A list of many rows: the refused save reads back the one row it was
// saving, by its key, and neither the list again nor the table whole.
TEST_F(TwoWorkstations, ARefusedSaveReadsBackOnlyItsOwnRow) {
  for (int i = 0; i < 30; ++i)
    connection().execute(QStringLiteral("insert into Bank (Banca, Annullato) values ('Banca Z%1', false)").arg(i));
  banks.requery();
  ASSERT_TRUE(banks.locate(QStringLiteral("Id"), id));
  elsewhere(QStringLiteral("Iban = 'IT-B', Fax = '099'"));
  typeAll(QStringLiteral("Iban"), QStringLiteral("IT-A"));
  std::vector<archive::StatementRun> ran;
  bool saved = true;
  const QStringList whole =
      testsupport::TablesReadWhole(connection(), archive_.path(), [&] { saved = PostRecord(banks, QStringLiteral("Id")); }, &ran);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(whole.contains(QStringLiteral("Bank"))) << whole.join(u' ').toStdString();
  for (const archive::StatementRun& run : ran) EXPECT_LE(run.rows, 1) << run.text.toStdString();
  EXPECT_EQ(banks.recordCount(), 31);
  EXPECT_EQ(value(QStringLiteral("Fax")), QStringLiteral("099"));
  EXPECT_EQ(value(QStringLiteral("Iban")), QStringLiteral("IT-A"));
  EXPECT_TRUE(PostRecord(banks, QStringLiteral("Id")));
  EXPECT_EQ(stored(QStringLiteral("Iban")), QStringLiteral("IT-A"));
  EXPECT_EQ(stored(QStringLiteral("Fax")), QStringLiteral("099"));
}

// The archive held by a long write of the other workstation: the save is
// refused as busy, and the save again, once the archive is free, writes
// only this user's field, leaving the one the other workstation saved
// before as it is.
TEST_F(TwoWorkstations, ARetryAfterTheBusyMessageLeavesTheOtherWorkstationsFields) {
  elsewhere(QStringLiteral("Fax = '077'"));
  typeAll(QStringLiteral("Telefono"), QStringLiteral("033"));
  testsupport::OtherWorkstation holder;
  ASSERT_TRUE(holder.start(archive_.connectionString(), {QStringLiteral("UPDATE Bank SET Via = 'Via Roma' WHERE Id = %1").arg(id)}, true))
      << holder.output().toStdString();

  EXPECT_FALSE(PostRecordWith(banks, QStringLiteral("Id"), [] {}));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Un'altra postazione sta scrivendo"))) << prompts.lastText().toStdString();
  ASSERT_TRUE(holder.release()) << holder.output().toStdString();

  EXPECT_TRUE(PostRecordWith(banks, QStringLiteral("Id"), [] {}));
  EXPECT_EQ(stored(QStringLiteral("Telefono")), QStringLiteral("033"));
  EXPECT_EQ(stored(QStringLiteral("Fax")), QStringLiteral("077"));
  EXPECT_EQ(stored(QStringLiteral("Via")), QStringLiteral("Via Roma"));
}

// A statement after the post refused: everything rolled back, and the row
// back with only this user's change on it, the field another workstation
// saved meanwhile as stored, so that the save again leaves it.
TEST_F(TwoWorkstations, ARolledBackSaveGivesBackOnlyTheUsersChanges) {
  elsewhere(QStringLiteral("Fax = '055'"));
  typeAll(QStringLiteral("Telefono"), QStringLiteral("044"));
  EXPECT_FALSE(PostRecordWith(banks, QStringLiteral("Id"),
                              [] { throw archive::ArchiveError(QStringLiteral("Registrazione rifiutata")); }));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Registrazione rifiutata")));
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("- Fax: «055»"))) << prompts.lastText().toStdString();
  EXPECT_EQ(stored(QStringLiteral("Telefono")), QStringLiteral("011"));
  EXPECT_EQ(banks.state(), archive::DataSetState::Edit);
  EXPECT_EQ(value(QStringLiteral("Telefono")), QStringLiteral("044"));
  EXPECT_EQ(value(QStringLiteral("Fax")), QStringLiteral("055"));
  EXPECT_EQ(RowInput(InputOf(banks, QStringLiteral("Id"))).changedFields(), QStringList{QStringLiteral("Telefono")});

  EXPECT_TRUE(PostRecordWith(banks, QStringLiteral("Id"), [] {}));
  EXPECT_EQ(stored(QStringLiteral("Telefono")), QStringLiteral("044"));
  EXPECT_EQ(stored(QStringLiteral("Fax")), QStringLiteral("055"));
}

// A row posted inside another routine's transaction that then rolls back
// (a statement after it refused): the archive holds neither, and the inner
// query is read again with its changes still to store, whichever routine
// posted it, so that the save again stores both.
TEST_F(TwoWorkstations, ARowPostedInsideARolledBackTransactionKeepsItsChangesToStore) {
  connection().execute(QStringLiteral("insert into Bank (Banca, Annullato) values ('Banca B', false)"));
  const std::pair<const char*, std::function<bool(archive::Query&)>> inners[] = {
      {"PostRecordWith", [](archive::Query& q) { return PostRecordWith(q, QStringLiteral("Id"), [] {}); }},
      {"PostRecord", [](archive::Query& q) { return PostRecord(q, QStringLiteral("Id")); }},
      {"PostNewRecord", [](archive::Query& q) { return PostNewRecord(q, QStringLiteral("Id")); }},
  };
  for (const bool outerIsRunAtomically : {false, true}) {
    for (const auto& [name, post] : inners) {
      SCOPED_TRACE(std::string(name) + (outerIsRunAtomically ? " in RunAtomically" : " in PostRecordWith"));
      const QString inner = QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(outerIsRunAtomically);
      archive::Query other(&connection());
      other.setSql(QStringLiteral("select * from Bank where Banca <> 'Banca A' order by Id"));
      other.open();
      if (QLatin1String(name) == QLatin1String("PostNewRecord")) {
        other.append();
        other.fieldByName(QStringLiteral("Banca")).setAsString(QStringLiteral("Banca N"));
        other.fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
      } else {
        other.edit();
      }
      other.fieldByName(QStringLiteral("Telefono")).setAsString(inner);
      typeAll(QStringLiteral("Iban"), inner);
      const auto nested = [&, post = post](bool refused) {
        ASSERT_TRUE(post(other));
        if (refused) throw archive::ArchiveError(QStringLiteral("Registrazione rifiutata"));
      };
      prompts.clear();
      if (outerIsRunAtomically) {
        EXPECT_THROW(RunAtomically(banks, QStringLiteral("Id"), [&] { nested(true); }), archive::ArchiveError);
      } else {
        EXPECT_FALSE(PostRecordWith(banks, QStringLiteral("Id"), [&] { nested(true); }));
      }
      const QString storedInner = QStringLiteral("select count(*) from Bank where Telefono = '%1'").arg(inner);
      EXPECT_EQ(testsupport::StoredValue(connection(), storedInner).toInt(), 0);
      EXPECT_EQ(other.fieldByName(QStringLiteral("Telefono")).asString(), inner);
      EXPECT_TRUE(other.fieldByName(QStringLiteral("Telefono")).isChanged());

      if (outerIsRunAtomically) {
        typeAll(QStringLiteral("Iban"), inner);
        RunAtomically(banks, QStringLiteral("Id"), [&] {
          nested(false);
          banks.post();
        });
      } else {
        EXPECT_TRUE(PostRecordWith(banks, QStringLiteral("Id"), [&] { nested(false); }));
      }
      EXPECT_EQ(testsupport::StoredValue(connection(), storedInner).toInt(), 1);
      EXPECT_EQ(stored(QStringLiteral("Iban")), inner);
      if (other.state() != archive::DataSetState::Browse) other.cancel();
    }
  }
}

TEST_F(TwoWorkstations, ARowDeletedElsewhereIsToldInTheProgramsOwnWords) {
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_.connectionString(),
                                                 {QStringLiteral("DELETE FROM Bank WHERE Id = %1").arg(id)}));
  typeAll(QStringLiteral("Iban"), QStringLiteral("IT99"));
  EXPECT_FALSE(PostRecord(banks, QStringLiteral("Id")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QString::fromUtf16(kDeletedElsewhere));
  EXPECT_EQ(banks.state(), archive::DataSetState::Browse);
  EXPECT_EQ(testsupport::StoredValue(connection(), QStringLiteral("select count(*) from Bank")).toInt(), 0);
}

}  // namespace
