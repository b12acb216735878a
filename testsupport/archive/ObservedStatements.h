#pragma once
// The statements a piece of work runs on a connection, as the engine reports
// them (the connection's statement observer): replayed straight on SQLite as
// the work's bare twin in a benchmark, or planned by the engine to find the
// tables they read whole.

#include "platform/archive/Archive.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;

namespace testsupport {

// The bare twin: each statement prepared, stepped as far as the work read
// it (to its end, or the rows it gave) reading every column, and finalized.
class BareReplay {
 public:
  // Runs `work` once on `connection` and keeps the statements it ran.
  static BareReplay record(archive::Connection& connection, const std::function<void()>& work);
  explicit BareReplay(std::vector<archive::StatementRun> runs);

  // One replay on `db` (a bare connection with the archive's collation and
  // functions: OpenBareArchive); its seconds. Throws std::runtime_error at a
  // statement that fails.
  double run(sqlite3* db) const;
  std::size_t size() const { return runs_.size(); }
  const std::vector<archive::StatementRun>& runs() const { return runs_; }

 private:
  std::vector<archive::StatementRun> runs_;
  std::vector<QByteArray> utf8_;
};

// A connection to the archive file past the archive layer, with the
// archive's text collation and the functions its statements call
// (archive::sql::installFunctions); the
// caller closes it (sqlite3_close). Throws std::runtime_error when the file
// does not open.
sqlite3* OpenBareArchive(const QString& path);

// The steps of the engine's plans (EXPLAIN QUERY PLAN's detail: "SEARCH
// Spedizioni USING INDEX ..."), in order, of the statements `work` runs on
// `on`, planned on the archive file `archivePath`; with `ran`, the
// statements too.
QStringList QueryPlans(archive::Connection& on, const QString& archivePath, const std::function<void()>& work,
                       std::vector<archive::StatementRun>* ran = nullptr);
// The same of statements recorded already.
QStringList QueryPlans(const QString& archivePath, const std::vector<archive::StatementRun>& ran);

// The tables that the statements `work` runs on `on` read whole (a plan that
// scans them rather than searching an index), each table once, as the engine
// plans those statements on the archive file `archivePath`; with `ran`, the
// statements too.
QStringList TablesReadWhole(archive::Connection& on, const QString& archivePath, const std::function<void()>& work,
                            std::vector<archive::StatementRun>* ran = nullptr);

}  // namespace testsupport
