// Every statement of the corpus (the SQL texts the suite runs, one a line)
// translates and compiles on SQLite. The schema grows as the statements ask:
// a missing table or column is created through translated Access DDL, so a
// translation that SQLite cannot compile, or that names something other than
// what the Access text names, still fails.
#include "platform/archive/AccessSql.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

using archive::ArchiveError;
namespace sql = archive::sql;

// Prepares each corpus statement against an in-memory SQLite database that starts without tables.
// The test translates a line and hands the SQLite text to compile, which reads the engine's
// message on failure, adds the one table or column it names through ddl, and prepares again.
// Corpus statements are compiled but not stepped, so names and syntax are tested, not results. The
// schema is shared by the whole run: what one statement adds stays for those after it.
class GrowingSchema {
 public:
  GrowingSchema() {
    sqlite3_open(":memory:", &db_);
    // SQLite resolves function names while preparing, so the functions must be installed before
    // the first compile.
    sql::installFunctions(db_);
  }
  ~GrowingSchema() { sqlite3_close(db_); }

  void ddl(const QString& access) {
    const QByteArray text = sql::translate(access).text.toUtf8();
    char* error = nullptr;
    if (sqlite3_exec(db_, text.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied before sqlite3_free releases the buffer that sqlite3_exec allocated
      // for it.
      const QString message = QString::fromUtf8(error);
      sqlite3_free(error);
      throw ArchiveError(message, QString::fromUtf8(text));
    }
  }

  // Empty when the statement compiles; the engine's message otherwise.
  QString compile(const QString& sqliteText) {
    // Each failed attempt adds one object: a statement lacking one table and three columns
    // compiles on the fifth. The limit ends a loop that additions do not settle.
    for (int attempt = 0; attempt < 200; ++attempt) {
      sqlite3_stmt* stmt = nullptr;
      const QByteArray utf8 = sqliteText.toUtf8();
      if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) == SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
      }
      const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
      static const QRegularExpression noTable(QStringLiteral("^no such table: (?:main\\.)?(\\w+)$"));
      static const QRegularExpression noColumn(QStringLiteral("^no such column: (?:(\\w+)\\.)?(\\w+)$"));
      if (const auto m = noTable.match(message); m.hasMatch()) {
        ddl(QStringLiteral("CREATE TABLE [%1] (Id COUNTER CONSTRAINT PrimaryKey PRIMARY KEY)").arg(m.captured(1)));
        continue;
      }
      if (const auto m = noColumn.match(message); m.hasMatch()) {
        QString table = m.captured(1);
        // The qualifier may be an alias: for o.Total in FROM Orders AS o no table o exists, so the
        // column goes to Orders.
        if (table.isEmpty() || !tableExists(table)) table = onlyTableOf(sqliteText);
        if (table.isEmpty()) return message;
        ddl(QStringLiteral("ALTER TABLE [%1] ADD COLUMN [%2] TEXT(50)").arg(table, m.captured(2)));
        continue;
      }
      return message;
    }
    return QStringLiteral("schema did not settle");
  }

 private:
  bool tableExists(const QString& name) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1, &stmt, nullptr);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
  }

  // An unqualified missing column belongs to the statement's first table.
  static QString onlyTableOf(const QString& text) {
    // Opening brackets and a quote are skipped, and a subquery is passed over: in FROM (SELECT a
    // FROM Orders) the first FROM cannot match, so the search moves on to Orders.
    static const QRegularExpression first(
        QStringLiteral("\\b(?:FROM|UPDATE|INTO)\\s+\\(*\"?(?!select\\b)(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = first.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
  }

  sqlite3* db_ = nullptr;
};

TEST(SqlCorpus, EveryStatementTranslatesAndCompiles) {
  QFile file(testsupport::sourceDir() + QStringLiteral("/platform/archive/tests/data/access_sql_corpus.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  GrowingSchema schema;
  int statements = 0;
  QStringList failures;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty()) continue;
    ++statements;
    try {
      const sql::Translated t = sql::translate(line);
      // These kinds are translated and counted but not compiled.
      if (t.kind == sql::StatementKind::Identity || t.kind == sql::StatementKind::Transaction) continue;
      const QString error = schema.compile(t.text);
      if (!error.isEmpty()) failures << line + QStringLiteral("\n  -> ") + t.text + QStringLiteral("\n  ") + error;
    } catch (const ArchiveError& e) {
      failures << line + QStringLiteral("\n  ") + e.message();
    }
  }
  // A corpus that is empty or cut short would otherwise pass with no failures.
  EXPECT_GT(statements, 400);
  EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << statements << " failed:\n"
                                  << failures.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
