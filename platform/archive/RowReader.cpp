// The forward-only reader: one prepared statement of its own, one row of
// cells in a small arena emptied at every step.
#include "platform/archive/QueryImpl.h"

#include "platform/archive/AccessSql.h"
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/TopTies.h"

#include <new>
#include <utility>

namespace archive {

struct RowReader::Impl {
  Connection::Impl* connection = nullptr;
  QString text;
  sql::Translated translated;
  sqlite3_stmt* stmt = nullptr;
  std::vector<ColumnInfo> columns;
  std::vector<Cell> row;
  Arena arena;
  std::optional<sql::TopTies> top;
  qint64 rows = 0;
  bool onRow = false;
  bool done = false;
  std::unique_ptr<RowReader> runs;  // seekEachNextRow
  bool running = false;              // the statement is that of the runs
  // The string of a text cell of the row, made once for its value and its
  // text alike (-1: none made yet).
  mutable int textColumn = -1;
  mutable QString textOfColumn;

  // A text cell of a text column: its value and its text are both its
  // string as stored (cellToVariant, cellToString), made once.
  bool storedText(int column) const {
    const FieldKind kind = columns[std::size_t(column)].kind;
    return row[std::size_t(column)].type == CellType::Text && (kind == FieldKind::String || kind == FieldKind::Memo);
  }
  // The string of the row's text cell in `column`.
  const QString& textCell(int column) const {
    if (textColumn != column) {
      textOfColumn = row[std::size_t(column)].text();
      textColumn = column;
    }
    return textOfColumn;
  }

  ~Impl() { sqlite3_finalize(stmt); }

  // The rows tied with the one read stepped over to the first of the next
  // value; past a few of them, a seek to it by a run. False past the last.
  bool nextValue();
};

namespace {

// The rows of one value stepped over before a seek goes past the others.
constexpr int kTiesBeforeASeek = 8;

}  // namespace

bool RowReader::Impl::nextValue() {
  for (int tied = 0; tied < kTiesBeforeASeek; ++tied) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
      done = true;
      connection->fail(text);
    }
    if (!top->keep(stmt)) {
      top->restart();
      top->keep(stmt);
      return true;
    }
  }
  // The seek binds the value of the tied row stepped on: past it are the
  // rows past every row tied with it. Copied, as the reset drops the row.
  sqlite3_value* const value = sqlite3_value_dup(sqlite3_column_value(stmt, 0));
  if (value == nullptr) throw std::bad_alloc();
  if (!std::exchange(running, true)) {
    std::swap(stmt, runs->d->stmt);
    translated = runs->d->translated;
  }
  sqlite3_reset(stmt);
  const int bound = sqlite3_bind_value(stmt, sqlite3_bind_parameter_count(stmt), value);
  sqlite3_value_free(value);
  if (bound != SQLITE_OK) {
    done = true;
    connection->fail(text);
  }
  top.emplace(translated.topRows, translated.hiddenColumns, sqlite3_column_count(stmt));
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) {
    done = true;
    connection->fail(text);
  }
  top->keep(stmt);
  return true;
}

RowReader::RowReader(Connection& connection, const QString& accessSql, const QVariantList& parameters)
    : d(std::make_unique<Impl>()) {
  Connection::Impl& ci = *connection.impl();
  d->connection = &ci;
  d->text = accessSql;
  ci.requireOpen(accessSql);
  d->translated = sql::translate(accessSql);
  const sql::Translated& t = d->translated;
  if (t.kind != sql::StatementKind::Select || isIdentityQuery(accessSql, t) || t.text.trimmed().isEmpty())
    throw ArchiveError(QStringLiteral("Si leggono riga per riga solo le istruzioni SELECT."), accessSql);
  const QByteArray utf8 = ci.engineText(t.text).toUtf8();
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(ci.db, utf8.constData(), int(utf8.size()), &d->stmt, &tail) != SQLITE_OK) ci.fail(accessSql);
  if (!QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";")
    throw ArchiveError(QStringLiteral("Caratteri trovati dopo la fine dell'istruzione SQL."), accessSql);
  if (!sqlite3_stmt_readonly(d->stmt))
    throw ArchiveError(QStringLiteral("Una query può solo leggere l'archivio: per modificare i dati usare un comando."),
                       accessSql);
  bindParameters(d->stmt, parameters, accessSql);
  const int n = sqlite3_column_count(d->stmt) - t.hiddenColumns;
  if (n <= 0) throw ArchiveError(QStringLiteral("L'istruzione non restituisce record."), accessSql);
  d->columns = resultColumns(ci, d->stmt, n);
  applyComputedKinds(ci, t, d->stmt, d->columns);
  d->row.resize(std::size_t(n));
  d->top.emplace(t.topRows, t.hiddenColumns, sqlite3_column_count(d->stmt));
}

RowReader::~RowReader() = default;

int RowReader::fieldCount() const { return int(d->columns.size()); }

QStringList RowReader::fieldNames() const {
  QStringList names;
  for (const ColumnInfo& c : d->columns) names << c.name;
  return names;
}

FieldKind RowReader::kind(int column) const {
  return column >= 0 && column < fieldCount() ? d->columns[std::size_t(column)].kind : FieldKind::Unknown;
}

bool RowReader::next() {
  const bool wasOnRow = std::exchange(d->onRow, false);
  if (d->done) return false;
  // The statement's next row; false past its last (or past TOP's ties).
  const auto step = [this] {
    const int rc = sqlite3_step(d->stmt);
    if (rc == SQLITE_DONE || (rc == SQLITE_ROW && !d->top->keep(d->stmt))) {
      d->done = true;
      return false;
    }
    if (rc != SQLITE_ROW) {
      d->done = true;
      d->connection->fail(d->text);
    }
    return true;
  };
  if (d->runs) {
    if (wasOnRow) {
      if (!d->nextValue()) {
        d->done = true;
        return false;
      }
    } else if (!step()) {
      return false;
    }
  } else if (!step()) {
    return false;
  }
  if (d->rows >= kMaxQueryRows) {
    d->done = true;
    throw ArchiveError(tooManyRowsMessage(kMaxQueryRows), d->text);
  }
  d->arena.rewind();
  d->textColumn = -1;
  std::fill(d->row.begin(), d->row.end(), Cell());
  readCells(d->stmt, fieldCount(), d->row.data(), d->arena);
  // Currency values read exact to four decimals, as a query reads them.
  for (std::size_t i = 0; i < d->row.size(); ++i)
    if (d->columns[i].kind == FieldKind::Currency && d->row[i].type == CellType::Float)
      d->row[i].f = sql::currencyValue(d->row[i].f);
  ++d->rows;
  d->onRow = true;
  return true;
}

QVariant RowReader::value(int column) const {
  if (!d->onRow || column < 0 || column >= fieldCount()) return {};
  if (d->storedText(column)) return d->textCell(column);
  return cellToVariant(d->row[std::size_t(column)], d->columns[std::size_t(column)].kind);
}

QString RowReader::text(int column) const {
  if (!d->onRow || column < 0 || column >= fieldCount()) return {};
  if (d->storedText(column)) return d->textCell(column);
  return cellToString(d->row[std::size_t(column)], d->columns[std::size_t(column)].kind);
}

bool RowReader::dateAndTime(int column, QDate& day, QTime& time) const {
  if (!d->onRow || column < 0 || column >= fieldCount() || kind(column) != FieldKind::DateTime) return false;
  const Cell& c = d->row[std::size_t(column)];
  if (c.type == CellType::Text && (c.len == 19 || c.len == 10)) {
    // "yyyy-mm-dd[ hh:mm:ss]", as the archive stores dates.
    const char* p = c.p;
    const auto digits = [p](int at, int count, int& value) {
      value = 0;
      for (int i = at; i < at + count; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
      }
      return true;
    };
    int y, m, dd, h = 0, mi = 0, se = 0;
    const bool stored = digits(0, 4, y) && p[4] == '-' && digits(5, 2, m) && p[7] == '-' && digits(8, 2, dd) &&
                        (c.len == 10 || ((p[10] == ' ' || p[10] == 'T') && digits(11, 2, h) && p[13] == ':' &&
                                         digits(14, 2, mi) && p[16] == ':' && digits(17, 2, se)));
    if (stored) {
      day = QDate(y, m, dd);
      time = QTime(h, mi, se);
      if (day.isValid() && time.isValid()) return true;
    }
  }
  const QDateTime value = cellToDateTime(c);
  if (!value.isValid()) return false;
  day = value.date();
  time = value.time();
  return true;
}

qint64 RowReader::rows() const { return d->rows; }

bool RowReader::seeksInOrder() const {
  const QByteArray plan = "EXPLAIN QUERY PLAN " + d->connection->engineText(d->translated.text).toUtf8();
  sqlite3_stmt* explain = nullptr;
  if (sqlite3_prepare_v2(d->connection->db, plan.constData(), int(plan.size()), &explain, nullptr) != SQLITE_OK) {
    sqlite3_finalize(explain);
    return false;
  }
  // The first step of the plan a search of an index's range (a bound
  // compared with "?"), and no step that sorts or reads a subquery whole.
  bool first = true;
  bool seeks = false;
  while (sqlite3_step(explain) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
    const QByteArray detail(text != nullptr ? text : "");
    if (detail.contains("TEMP B-TREE") || detail.contains("MATERIALIZE") || detail.contains("CO-ROUTINE") ||
        detail.contains("SUBQUERY")) {
      seeks = false;
      break;
    }
    if (first) seeks = detail.startsWith("SEARCH ") && (detail.contains(">?") || detail.contains("<?"));
    first = false;
  }
  sqlite3_finalize(explain);
  return seeks;
}

bool RowReader::seekEachNextRow(std::unique_ptr<RowReader> runs) {
  // Both read by TOP's ties (ordered, no LIMIT): a row past the ties is
  // the next value's.
  const auto byTies = [](const Impl& r) { return r.translated.topRows > 0 && r.translated.hiddenColumns > 0; };
  if (!runs || runs->fieldCount() != fieldCount() || sqlite3_bind_parameter_count(runs->d->stmt) == 0 ||
      !byTies(*d) || !byTies(*runs->d) || d->onRow || d->rows > 0 || !runs->seeksInOrder())
    return false;
  d->runs = std::move(runs);
  d->running = false;
  return true;
}

}  // namespace archive
