/*
 * Records the statements a piece of work runs, then takes them to a bare SQLite connection.
 * BareReplay::run times preparing, stepping and reading them there; QueryPlans asks SQLite for
 * their plans instead, and TablesReadWhole keeps the tables those plans scan. The work really runs
 * once while it is recorded, so its effects on the connection stay.
 */
#include "testsupport/archive/ObservedStatements.h"

#include "platform/archive/AccessSql.h"

#include <QElapsedTimer>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace testsupport {

BareReplay BareReplay::record(archive::Connection& connection, const std::function<void()>& work) {
  std::vector<archive::StatementRun> runs;
  connection.setStatementObserver([&](const archive::StatementRun& run) { runs.push_back(run); });
  try {
    work();
  } catch (...) {
    // The observer refers to the local list of runs, so it must be removed on this way out as
    // well.
    connection.setStatementObserver({});
    throw;
  }
  connection.setStatementObserver({});
  return BareReplay(std::move(runs));
}

BareReplay::BareReplay(std::vector<archive::StatementRun> runs) : runs_(std::move(runs)) {
  // The texts are converted here so that the conversion stays out of the time run measures.
  for (const archive::StatementRun& run : runs_) utf8_.push_back(run.text.toUtf8());
}

double BareReplay::run(sqlite3* db) const {
  QElapsedTimer clock;
  clock.start();
  qint64 read = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const QByteArray& text = utf8_[r];
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error("replay: " + std::string(sqlite3_errmsg(db)) + " in " + text.toStdString());
    qint64 rows = 0;
    int rc = SQLITE_DONE;
    // A statement the work read to its end is stepped to its end. If it stopped after 3 rows, the
    // loop stops after 3 too and leaves rc at SQLITE_ROW, which is why the check below accepts
    // that code; with no rows read it is never stepped.
    while ((runs_[r].finished || rows < runs_[r].rows) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      ++rows;
      const int columns = sqlite3_column_count(stmt);
      for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
          case SQLITE_INTEGER: read += sqlite3_column_int64(stmt, i); break;
          case SQLITE_FLOAT: read += qint64(sqlite3_column_double(stmt, i)); break;
          // Adding the first byte makes the text itself be read; for an empty text that byte is
          // its terminating zero.
          case SQLITE_TEXT: read += sqlite3_column_bytes(stmt, i) + sqlite3_column_text(stmt, i)[0]; break;
          case SQLITE_BLOB: read += sqlite3_column_bytes(stmt, i); break;
          default: break;
        }
      }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
      throw std::runtime_error("replay: " + std::string(sqlite3_errmsg(db)) + " in " + text.toStdString());
  }
  // Storing the sum in a volatile keeps the compiler from dropping the column reads as unused.
  volatile qint64 sink = read;
  (void)sink;
  return double(clock.nsecsElapsed()) / 1e9;
}

sqlite3* OpenBareArchive(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.toStdString());
  }
  archive::sql::installFunctions(db);
  return db;
}

QStringList QueryPlans(archive::Connection& on, const QString& archivePath, const std::function<void()>& work,
                       std::vector<archive::StatementRun>* kept) {
  std::vector<archive::StatementRun> own;
  std::vector<archive::StatementRun>& ran = kept ? *kept : own;
  ran = BareReplay::record(on, work).runs();
  return QueryPlans(archivePath, ran);
}

QStringList QueryPlans(const QString& archivePath, const std::vector<archive::StatementRun>& ran) {
  QStringList steps;
  sqlite3* db = OpenBareArchive(archivePath);
  for (const archive::StatementRun& run : ran) {
    sqlite3_stmt* plan = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + run.text.toUtf8();
    // A statement that cannot be planned adds no steps, and the others are still planned.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &plan, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(plan) == SQLITE_ROW)
      steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
  }
  sqlite3_close(db);
  return steps;
}

QStringList TablesReadWhole(archive::Connection& on, const QString& archivePath, const std::function<void()>& work,
                            std::vector<archive::StatementRun>* kept) {
  QStringList whole;
  for (const QString& step : QueryPlans(on, archivePath, work, kept)) {
    if (!step.startsWith(QStringLiteral("SCAN "))) continue;
    // From "SCAN Clienti USING INDEX x" this takes "Clienti": a walk through a whole index counts
    // as reading the table whole.
    const QString table = step.mid(5).section(u' ', 0, 0);
    if (!whole.contains(table)) whole << table;
  }
  return whole;
}

}  // namespace testsupport
