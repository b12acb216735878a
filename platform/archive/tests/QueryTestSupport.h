/*
 * Before a test the fixture creates both files in a temporary directory, opens one connection and
 * runs the DDL through it, so a test starts with tables that exist but hold no rows. addCustomers
 * fills one of them on request, connect gives further connections to the same pair of files, and
 * count reads a single number back through a query. plansOf stands apart: it opens the archive
 * with the bare engine and asks how statements already in the engine's SQL would be carried out.
 */
#pragma once
// A small archive for the tests of connections, queries and filters: an
// empty file with a workgroup file beside it and a few tables in Jet DDL.

#include "platform/archive/AccessSql.h"
#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace archivetest {

// Both the workgroup file and the default connection string take these, so the two agree unless a
// test passes others.
inline const QString kUser = QStringLiteral("velmora");
inline const QString kPassword = QStringLiteral("Ruv-2024!");

inline QString connectionString(const QString& archive, const QString& workgroup, const QString& user = kUser,
                                const QString& password = kPassword) {
  // One call of arg fills the four markers in a single pass, so a path or password holding a
  // percent sign and a digit is not filled in again.
  return QStringLiteral(
             "Provider=Microsoft.Jet.OLEDB.4.0;User ID=%1;Data Source=%2;Password=%3;Mode=Share Deny None;"
             "Extended Properties='';Jet OLEDB:System database=%4;Jet OLEDB:Registry Path='';")
      .arg(user, archive, password, workgroup);
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archivePath = dir.file(QStringLiteral("archivio.mdb"));
    workgroupPath = dir.file(QStringLiteral("ruv.mdw"));
    archive::createEmptyArchive(archivePath);
    archive::createWorkgroupFile(workgroupPath, kUser, kPassword);
    db = connect();
    for (const char* ddl : {
             "CREATE TABLE Clienti (Id COUNTER, Nome TEXT(50), Citta TEXT(50), Fido CURRENCY, Sconto DOUBLE, "
             "Annullato YESNO, DataNascita DATETIME, Note MEMO, Foto LONGBINARY, Categoria_id LONG)",
             "CREATE TABLE Categorie (Id COUNTER, Descrizione TEXT(50))",
             "CREATE TABLE Spedizioni (Id COUNTER, Codice TEXT(20), Colli LONG, StatoConsegna TEXT(30))",
             "CREATE TABLE DistinteUscita_Righe (id COUNTER, Distinta_id LONG, Spedizione_id LONG, NumeroRiga LONG)",
         })
      db->execute(QString::fromUtf8(ddl));
  }

  std::unique_ptr<archive::Connection> connect() {
    auto c = std::make_unique<archive::Connection>();
    c->open(connectionString(archivePath, workgroupPath));
    return c;
  }

  // Three customers: Rossi (Milano), Bianchi (Torino), Verdi (Città di Castello).
  void addCustomers() {
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Fido, Sconto, Annullato, DataNascita, Categoria_id) "
                               "VALUES ('Rossi', 'Milano', 1500.5, 2.5, False, #1/15/1980#, 1)"));
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Fido, Sconto, Annullato, DataNascita, Categoria_id) "
                               "VALUES ('Bianchi', 'Torino', 0, 10, True, #12/3/1975 10:30:00#, 2)"));
    // Sconto and DataNascita are left out, so this row holds NULL in both.
    db->execute(QStringLiteral("INSERT INTO Clienti (Nome, Citta, Fido, Annullato, Categoria_id) "
                               "VALUES ('Verdi', 'Città di Castello', 250, False, 1)"));
  }

  // For statements giving one number, such as a count(*), which yields a row even over an empty
  // table.
  int count(const QString& accessSql) {
    archive::Query q(db.get());
    q.setSql(accessSql);
    q.open();
    return q.field(0).asInteger();
  }

  // Declared before db and so destroyed after it: the connection goes first.
  testsupport::TempDir dir;
  QString archivePath;
  QString workgroupPath;
  std::unique_ptr<archive::Connection> db;
};

// The steps of the engine's plans of `statements` on the archive file.
inline QStringList plansOf(const QString& archivePath, const std::vector<archive::StatementRun>& statements) {
  sqlite3* bare = nullptr;
  sqlite3_open_v2(archivePath.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
  // The engine refuses to prepare a statement calling a function it does not know, so these come
  // first.
  archive::sql::installFunctions(bare);
  QStringList steps;
  for (const archive::StatementRun& run : statements) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + run.text.toUtf8();
    // A failed prepare leaves stmt null, with nothing to finalize; its message takes the place of
    // the steps.
    if (sqlite3_prepare_v2(bare, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
      steps << QStringLiteral("not planned: ") + QString::fromUtf8(sqlite3_errmsg(bare));
      continue;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
      steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
  }
  // The engine refuses to close while a statement is unfinalized, hence the finalize in the loop.
  sqlite3_close(bare);
  return steps;
}

}  // namespace archivetest
