// The stock SQLite, with the archive's extension loaded, checks, groups and
// writes an archive as the layer does.
#include "platform/archive/tests/QueryTestSupport.h"

#include <QDir>
#include <sqlite3.h>

using archivetest::ArchiveTest;

namespace {

class StockSqlite : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    db->execute(QStringLiteral("CREATE INDEX PerNome ON Clienti (Nome)"));
    addCustomers();
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome) VALUES ('ROSSI')"));
    db->close();
    ASSERT_EQ(sqlite3_open_v2(archivePath.toUtf8().constData(), &stock, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  void TearDown() override { sqlite3_close(stock); }

  // The first value of each row, or the engine's message.
  std::vector<std::string> rows(const char* sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(stock, sql, -1, &stmt, nullptr) != SQLITE_OK) return {sqlite3_errmsg(stock)};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE) out = {sqlite3_errmsg(stock)};
    sqlite3_finalize(stmt);
    return out;
  }

  sqlite3* stock = nullptr;
};

TEST_F(StockSqlite, ChecksGroupsAndWritesTheArchiveWithTheExtension) {
  // Without the extension the shell cannot even check the file.
  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"no such collation sequence: JETNOCASE"});

  const QString extension = QDir(testsupport::programsDir()).filePath(QStringLiteral("velmoraarchivio"));
  sqlite3_db_config(stock, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
  char* error = nullptr;
  ASSERT_EQ(sqlite3_load_extension(stock, extension.toUtf8().constData(), nullptr, &error), SQLITE_OK)
      << (error ? error : "") << " " << extension.toStdString();

  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(rows("SELECT Count(*) FROM Clienti GROUP BY Nome ORDER BY Nome"),
            (std::vector<std::string>{"1", "2", "1"}));  // Bianchi, Rossi and ROSSI, Verdi
  EXPECT_EQ(rows("INSERT INTO Clienti (Nome) VALUES ('rossi') RETURNING Id"), std::vector<std::string>{"5"});
  EXPECT_EQ(rows("SELECT Count(*) FROM Clienti WHERE Nome = 'Rossi'"), std::vector<std::string>{"3"});
  EXPECT_EQ(rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
