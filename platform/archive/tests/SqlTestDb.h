#pragma once
// An in-memory SQLite database with the Jet functions installed, running
// Access SQL through the translator: the test bench of the translator tests.

#include "platform/archive/AccessSql.h"
#include "platform/archive/TopTies.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace sqltest {

class JetDb {
 public:
  JetDb() {
    sqlite3_open(":memory:", &db_);
    archive::sql::installFunctions(db_);
  }
  ~JetDb() { sqlite3_close(db_); }
  JetDb(const JetDb&) = delete;
  JetDb& operator=(const JetDb&) = delete;

  sqlite3* handle() const { return db_; }

  // Translates and runs one statement; the engine's message as ArchiveError.
  void exec(const QString& accessSql) { rows(accessSql); }
  void execAll(const std::vector<const char*>& statements) {
    for (const char* s : statements) exec(QString::fromUtf8(s));
  }

  // The rows as "v1|v2|...", NULL as "NULL"; only the first `columns`
  // columns when columns > 0.
  std::vector<std::string> rows(const QString& accessSql, int columns = 0) {
    const archive::sql::Translated t = archive::sql::translate(accessSql);
    return rowsOfSqlite(t.text, columns, accessSql, t.hiddenColumns, t.topRows);
  }

  std::vector<std::string> rowsOfSqlite(const QString& sqliteText, int columns = 0, const QString& source = {},
                                        int hidden = 0, int topRows = 0) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sqliteText.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
      throw archive::ArchiveError(QString::fromUtf8(sqlite3_errmsg(db_)), source + QStringLiteral("\n") + sqliteText);
    std::vector<std::string> out;
    int rc;
    archive::sql::TopTies top(topRows, hidden, sqlite3_column_count(stmt));
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (!top.keep(stmt)) {
        rc = SQLITE_DONE;
        break;
      }
      std::string row;
      const int all = sqlite3_column_count(stmt) - hidden;
      const int n = columns > 0 ? std::min(columns, all) : all;
      for (int i = 0; i < n; ++i) {
        if (i) row += '|';
        row += text(stmt, i);
      }
      out.push_back(row);
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw archive::ArchiveError(message, source + QStringLiteral("\n") + sqliteText);
    return out;
  }

  // The one value of a one-row, one-column result.
  std::string value(const QString& accessSql) {
    const auto r = rows(accessSql);
    return r.size() == 1 ? r.front() : "<" + std::to_string(r.size()) + " rows>";
  }

 private:
  static std::string text(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_NULL: return "NULL";
      case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(stmt, i));
      case SQLITE_FLOAT: return QString::number(sqlite3_column_double(stmt, i), 'g', 15).toStdString();
      default: return reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    }
  }

  sqlite3* db_ = nullptr;
};

}  // namespace sqltest
