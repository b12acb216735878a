/*
 * Checks how export definitions are turned into text and kept in the archive: one head in
 * DatiReportTestata and two rows in DatiReportRighe for each, with the ticked columns stored as a
 * list of positions. The store tests save, load and delete on a temporary archive made anew for
 * each test.
 */
#include "exporttool/ExportDefinitions.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace exporttool;
using namespace Qt::StringLiterals;

TEST(ExportDefinitions, PositionsAreWrittenEachFollowedByABlankAndReadBack) {
  EXPECT_EQ(TickedPositionsText({0, 2, 5}), u"0 2 5 "_s);
  EXPECT_EQ(TickedPositionsText({}), u""_s);
  EXPECT_EQ(TickedPositions(u"0 2 5 "_s), (QList<int>{0, 2, 5}));
  EXPECT_EQ(TickedPositions(u""_s), QList<int>{});
  // A part that is no number is skipped, and the ones after it still count.
  EXPECT_EQ(TickedPositions(u"3 x 4"_s), (QList<int>{3, 4}));
}

class DefinitionStore : public ::testing::Test {
 protected:
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive.connection(), sql); }
  testsupport::TempArchive archive;
};

TEST_F(DefinitionStore, SavingUnderAnExistingNameReplacesThatDefinition) {
  auto& c = archive.connection();
  const qint64 first = SaveDefinition(c, u"Mensile"_s, u"Spedizioni"_s, {0, 2, 5});
  const qint64 other = SaveDefinition(c, u"Clienti"_s, u"Elenco clienti"_s, {});
  // Saved again under the same name, the definition must keep its id. Six rows instead of four
  // would mean that those of its first save were left behind.
  const qint64 again = SaveDefinition(c, u"Mensile"_s, u"Fatture"_s, {1});
  EXPECT_EQ(again, first);
  EXPECT_NE(other, first);
  EXPECT_EQ(stored(u"select count(*) from DatiReportTestata"_s).toInt(), 2);
  EXPECT_EQ(stored(u"select count(*) from DatiReportRighe"_s).toInt(), 4);

  const std::optional<ExportDefinition> loaded = LoadDefinition(c, first);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name, u"Mensile"_s);
  EXPECT_EQ(loaded->queryName, u"Fatture"_s);
  EXPECT_EQ(loaded->tickedColumns, QList<int>{1});
  EXPECT_EQ(stored(u"select Valore from DatiReportRighe where Campo = 'Campi' and Ordinamento = 1 and "
                   u"TestataReport_ID = "_s + QString::number(other)),
            QVariant(u""_s));
  EXPECT_EQ(LoadDefinition(c, other)->tickedColumns, QList<int>{});
}

TEST_F(DefinitionStore, DeletingRemovesTheHeadAndItsRowsOnly) {
  auto& c = archive.connection();
  const qint64 kept = SaveDefinition(c, u"Tenuta"_s, u"Spedizioni"_s, {0});
  const qint64 gone = SaveDefinition(c, u"Tolta"_s, u"Spedizioni"_s, {1});
  DeleteDefinition(c, gone);
  EXPECT_FALSE(LoadDefinition(c, gone));
  EXPECT_TRUE(LoadDefinition(c, kept));
  // The two rows left belong to the kept definition.
  EXPECT_EQ(stored(u"select count(*) from DatiReportRighe"_s).toInt(), 2);
}

TEST_F(DefinitionStore, ASaveThatFailsLeavesTheOldDefinitionWhole) {
  auto& c = archive.connection();
  const qint64 id = SaveDefinition(c, u"Mensile"_s, u"Spedizioni"_s, {0, 2});
  // Replacing the definition now fails on its old rows. Head and rows must both still read as the
  // first save wrote them, so a save is all or nothing.
  archive.refuseDeletes(u"DatiReportRighe"_s, u"rifiutato"_s);
  EXPECT_ANY_THROW(SaveDefinition(c, u"Mensile"_s, u"Fatture"_s, {1}));
  const std::optional<ExportDefinition> loaded = LoadDefinition(c, id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->queryName, u"Spedizioni"_s);
  EXPECT_EQ(loaded->tickedColumns, (QList<int>{0, 2}));
}
