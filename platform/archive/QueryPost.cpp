// Writing a query's current row back to its base tables, as ADO's client
// cursor does: each changed column goes to its origin table by that table's
// key, with the original values of the changed columns in the WHERE clause
// so that a row another workstation changed or deleted is not overwritten.
#include "platform/archive/ConnectionImpl.h"
#include "platform/archive/QueryImpl.h"

#include <optional>

namespace archive {

namespace {

PostCheck& postCheckSlot() {
  static PostCheck check;
  return check;
}
const PostCheck& postCheck() { return postCheckSlot(); }

PostKeeper& postKeeper() {
  static PostKeeper keep;
  return keep;
}

const QString kUpdateConflict = QStringLiteral(
    "Impossibile trovare la riga da aggiornare: alcuni valori potrebbero essere stati modificati dall'ultima "
    "lettura.");
const QString kDeleteConflict = QStringLiteral(
    "Impossibile trovare la riga da eliminare: potrebbe essere stata eliminata o modificata da un altro utente.");

QString quoted(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

void bindCell(sqlite3_stmt* stmt, int index, const Cell& c) {
  switch (c.type) {
    case CellType::Null: sqlite3_bind_null(stmt, index); break;
    case CellType::Int: sqlite3_bind_int64(stmt, index, c.i); break;
    case CellType::Float: sqlite3_bind_double(stmt, index, c.f); break;
    case CellType::Text: sqlite3_bind_text64(stmt, index, c.p, c.len, SQLITE_STATIC, SQLITE_UTF8); break;
    case CellType::Blob: sqlite3_bind_blob64(stmt, index, c.p, c.len, SQLITE_STATIC); break;
  }
}

// Runs a statement of the layer's own; returns the rows it changed.
qint64 runWrite(Connection::Impl& ci, const QString& text, const std::vector<const Cell*>& values,
               sqlite3_stmt* prepared = nullptr) {
  sqlite3_stmt* stmt = prepared ? prepared : ci.prepare(text, text);
  StatementUse use(ci, stmt, true);  // every value is bound on every run
  for (std::size_t i = 0; i < values.size(); ++i) bindCell(stmt, int(i) + 1, *values[i]);
  if (sqlite3_step(stmt) != SQLITE_DONE) ci.fail(text);
  return sqlite3_changes64(ci.db);
}

// Identifies one row of `table` by all its loaded columns, for a table whose
// key is not in the result.
QString rowidByValues(const std::vector<ColumnInfo>& columns, const QString& table, const Cell* original,
                      std::vector<const Cell*>& values) {
  QString where;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].table.compare(table, Qt::CaseInsensitive) != 0) continue;
    if (!where.isEmpty()) where += QStringLiteral(" AND ");
    where += quoted(columns[c].column) + QStringLiteral(" IS ?");
    values.push_back(&original[c]);
  }
  return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)").arg(quoted(table), where);
}

[[noreturn]] void notUpdatable(const Query::Impl& d, const QString& why) {
  throw ArchiveError(QStringLiteral("Impossibile aggiornare la riga: %1").arg(why), d.sql.join(u'\n'));
}

}  // namespace

// INSERT INTO table (columns) VALUES (?, ...): the text built once per
// column set, its statement prepared while the connection keeps it.
const Query::Impl::WriteText& Query::Impl::insertStatement(Connection::Impl& ci, const TableWrite& w) {
  auto it = std::find_if(writeTexts.begin(), writeTexts.end(), [&](const WriteText& t) {
    return t.insert && t.tableSlot == w.slot && t.columns == w.columns;
  });
  if (it == writeTexts.end()) {
    QString names, marks;
    for (const int c : w.columns) {
      if (!names.isEmpty()) {
        names += u',';
        marks += u',';
      }
      names += quoted(columns[std::size_t(c)].column);
      marks += u'?';
    }
    WriteText t;
    t.insert = true;
    t.tableSlot = w.slot;
    t.columns = w.columns;
    t.text = w.columns.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(w.table))
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(w.table), names, marks);
    writeTexts.push_back(std::move(t));
    it = writeTexts.end() - 1;
  }
  if (!it->stmt || it->generation != ci.statementGeneration) {
    it->stmt = ci.prepare(it->text, it->text);
    it->generation = ci.statementGeneration;
  }
  return *it;
}

void Query::Impl::writeRow() {
  requireConnection();
  Connection::Impl& ci = *connection->impl();
  if (!ci.db) ci.requireOpen(sql.join(u'\n'));  // the text only for the error
  const bool inserting = state == DataSetState::Insert;

  // Reused from post to post: a run of posts allocates nothing here.
  std::vector<TableWrite>& writes = scratchWrites;
  for (TableWrite& w : writes) w.columns.clear();
  std::size_t used = 0;
  for (int c = 0; c < columnCount(); ++c) {
    if (!changed[std::size_t(c)]) continue;
    const ColumnInfo& col = columns[std::size_t(c)];
    if (col.tableSlot < 0) continue;  // computed: read-only, never assigned
    auto it = std::find_if(writes.begin(), writes.begin() + long(used),
                           [&](const TableWrite& w) { return w.slot == col.tableSlot; });
    if (it == writes.begin() + long(used)) {
      if (used == writes.size()) writes.emplace_back();
      it = writes.begin() + long(used++);
      it->table = col.table;
      it->slot = col.tableSlot;
      it->keyColumn = col.keyColumn;
    }
    it->columns.push_back(c);
  }
  if (used == 0) {
    if (!inserting) return;  // nothing changed: nothing to write
    // A new row with no value set: the query's table with its defaults.
    const auto first = std::find_if(columns.begin(), columns.end(), [](const ColumnInfo& c) { return !c.table.isEmpty(); });
    if (first == columns.end()) notUpdatable(*this, QStringLiteral("la query non ha una tabella di origine."));
    if (writes.empty()) writes.emplace_back();
    writes[0].table = first->table;
    writes[0].slot = first->tableSlot;
    writes[0].keyColumn = first->keyColumn;
    used = 1;
  }

  // The program's check of the rows written, with the write in one
  // transaction, so what it finds still holds when the row is stored.
  const PostCheck& check = postCheck();
  std::vector<std::size_t> checked;
  if (check.check)
    for (std::size_t wi = 0; wi < used; ++wi)
      if (check.watches(writes[wi].table)) checked.push_back(wi);
  std::optional<TransactionGuard> checking;
  if (!checked.empty()) {
    if (!connection->inTransaction()) checking.emplace(*connection);
    for (const std::size_t wi : checked) {
      std::vector<PostedColumn> written;
      for (const int c : writes[wi].columns) {
        const Cell& cell = buffer[std::size_t(c)];
        written.push_back({columns[std::size_t(c)].column,
                           cell.type == CellType::Int     ? QVariant(cell.i)
                           : cell.type == CellType::Float ? QVariant(cell.f)
                           : cell.type == CellType::Text  ? QVariant(cell.text())
                                                          : QVariant()});
      }
      check.check(*connection, writes[wi].table, written);
    }
  }

  // The keys that inserts fill in, put back when the write fails.
  std::vector<int>& filledKeys = scratchFilledKeys;
  filledKeys.clear();
  const bool several = used > 1;
  if (several) ci.run("SAVEPOINT registrazione");
  try {
    for (std::size_t wi = 0; wi < used; ++wi) {
      const TableWrite& w = writes[wi];
      std::vector<const Cell*>& values = scratchValues;
      values.clear();
      if (inserting) {
        for (const int c : w.columns) values.push_back(&buffer[std::size_t(c)]);
        const WriteText& insert = insertStatement(ci, w);
        runWrite(ci, insert.text, values, insert.stmt);
        const qint64 rowid = sqlite3_last_insert_rowid(ci.db);
        ci.lastIdentity = rowid;
        if (w.keyColumn >= 0 && buffer[std::size_t(w.keyColumn)].isNull()) {
          filledKeys.push_back(w.keyColumn);
          const ColumnInfo& key = columns[std::size_t(w.keyColumn)];
          if (key.primaryKey && (key.kind == FieldKind::AutoInc || key.kind == FieldKind::Integer)) {
            buffer[std::size_t(w.keyColumn)] = Cell::integer(rowid);
          } else {
            // The key is not the row id: read it back.
            const QString read =
                QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(key.column), quoted(w.table));
            sqlite3_stmt* stmt = ci.prepare(read, read);
            StatementUse use(ci, stmt);
            sqlite3_bind_int64(stmt, 1, rowid);
            if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER)
              buffer[std::size_t(w.keyColumn)] = Cell::integer(sqlite3_column_int64(stmt, 0));
          }
        }
      } else {
        const Cell* original = recordCells(editRecord);
        QString set;
        for (const int c : w.columns) {
          if (!set.isEmpty()) set += u',';
          set += quoted(columns[std::size_t(c)].column) + QStringLiteral("=?");
          values.push_back(&buffer[std::size_t(c)]);
        }
        QString where;
        if (w.keyColumn >= 0) {
          const Cell& key = original[w.keyColumn];
          if (key.isNull())
            notUpdatable(*this, QStringLiteral("la riga non ha una riga corrispondente nella tabella %1.").arg(w.table));
          where = quoted(columns[std::size_t(w.keyColumn)].column) + QStringLiteral("=?");
          values.push_back(&key);
        } else {
          where = rowidByValues(columns, w.table, original, values);
        }
        // A field still as read, or already holding what this post writes
        // (stored by this workstation's own statement meanwhile), is no
        // change made elsewhere.
        for (const int c : w.columns) {
          if (c == w.keyColumn) continue;
          const QString column = quoted(columns[std::size_t(c)].column);
          where += QStringLiteral(" AND (") + column + QStringLiteral(" IS ? OR ") + column + QStringLiteral(" IS ?)");
          values.push_back(&original[c]);
          values.push_back(&buffer[std::size_t(c)]);
        }
        const QString text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(w.table), set, where);
        if (runWrite(ci, text, values) == 0) throw RowChangedError(kUpdateConflict, text);
      }
    }
    if (several) ci.run("RELEASE registrazione");
    if (checking) checking->commit();
  } catch (...) {
    for (const int k : filledKeys) buffer[std::size_t(k)] = Cell();
    if (several && !sqlite3_get_autocommit(ci.db)) {
      sqlite3_exec(ci.db, "ROLLBACK TO registrazione; RELEASE registrazione", nullptr, nullptr, nullptr);
    }
    throw;
  }
}

std::function<void()> Query::Impl::keepPost() {
  const PostKeeper& keep = postKeeper();
  if (!keep || connection == nullptr || !connection->inTransaction()) return {};
  if (connection->impl()->postedInLevel(q)) return {};  // its earliest post there gives it back
  // The key of the table the row's first change goes to (a new row with
  // no value set goes to the query's first table).
  const auto keyOfFirst = [this](bool changedOnly) {
    for (int c = 0; c < columnCount(); ++c)
      if (columns[std::size_t(c)].tableSlot >= 0 && (!changedOnly || changed[std::size_t(c)]))
        return columns[std::size_t(c)].keyColumn;
    return -1;
  };
  int key = keyOfFirst(true);
  if (key < 0 && state == DataSetState::Insert) key = keyOfFirst(false);
  if (key < 0) return {};  // nothing to write, or no key to read the row again by
  return keep(*q, columns[std::size_t(key)].name);
}

void Query::Impl::deleteRow() {
  requireConnection();
  Connection::Impl& ci = *connection->impl();
  ci.requireOpen(sql.join(u'\n'));
  QStringList tables;
  int keyColumn = -1;
  for (const ColumnInfo& c : columns) {
    if (c.table.isEmpty() || tables.contains(c.table, Qt::CaseInsensitive)) continue;
    tables << c.table;
    keyColumn = c.keyColumn;
  }
  if (tables.isEmpty())
    throw ArchiveError(QStringLiteral("Impossibile eliminare la riga: la query non ha una tabella di origine."),
                       sql.join(u'\n'));
  // Which table of a join loses its row is not the dataset's guess to make.
  if (tables.size() > 1)
    throw ArchiveError(QStringLiteral("Impossibile eliminare la riga: la query unisce più tabelle (%1).")
                           .arg(tables.join(QStringLiteral(", "))),
                       sql.join(u'\n'));
  const Cell* original = recordCells(view[std::size_t(cursor)]);
  std::vector<const Cell*> values;
  QString where;
  if (keyColumn >= 0 && !original[keyColumn].isNull()) {
    where = quoted(columns[std::size_t(keyColumn)].column) + QStringLiteral("=?");
    values.push_back(&original[keyColumn]);
  } else {
    where = rowidByValues(columns, tables.front(), original, values);
  }
  const QString text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(tables.front()), where);
  if (runWrite(ci, text, values) == 0) throw RowChangedError(kDeleteConflict, text);
}

void setPostCheck(PostCheck check) { postCheckSlot() = std::move(check); }

void setPostKeeper(PostKeeper keep) { postKeeper() = std::move(keep); }

}  // namespace archive
