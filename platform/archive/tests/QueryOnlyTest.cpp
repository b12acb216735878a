// A connection in read-only use: every writing statement fails, the ones
// that return rows too, and reading goes on as before.

#include "platform/archive/tests/QueryTestSupport.h"

using namespace archive;
using archivetest::ArchiveTest;

namespace {

class QueryOnlyTest : public ArchiveTest {};

TEST_F(QueryOnlyTest, WritingStatementsFailAndTheArchiveStaysAsItWas) {
  addCustomers();
  db->setQueryOnly(true);
  for (const char* statement : {"UPDATE Clienti SET Nome = 'X' RETURNING Id", "DELETE FROM Clienti RETURNING Id",
                                "INSERT INTO Categorie (Descrizione) VALUES ('Y') RETURNING Id",
                                "UPDATE Clienti SET Nome = 'X'", "DROP TABLE Categorie"}) {
    SCOPED_TRACE(statement);
    EXPECT_THROW(db->execute(QString::fromUtf8(statement)), ArchiveError);
    Query q(db.get());
    q.setSql(QString::fromUtf8(statement));
    EXPECT_THROW(q.open(), ArchiveError);
  }
  Query read(db.get());
  read.setSql(QStringLiteral("SELECT Nome FROM Clienti WHERE Nome = 'X'"));
  read.open();
  EXPECT_TRUE(read.isEmpty());
  db->setQueryOnly(false);
  EXPECT_EQ(db->execute(QStringLiteral("UPDATE Clienti SET Nome = 'X' WHERE Nome = 'Rossi'")), 1);
}

}  // namespace
