#include "platform/archive/ConnectionImpl.h"

namespace archive {

int Command::execute() {
  Connection::Impl& ci = *connection_.impl();
  ci.requireOpen(text_);
  const sql::Translated t = sql::translate(text_);
  if (t.text.trimmed().isEmpty() || isIdentityQuery(text_, t)) return 0;
  sqlite3_stmt* stmt = ci.prepare(t.text, text_);
  StatementUse use(ci, stmt);
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != parameters_.size())
    throw ArchiveError(QStringLiteral("Il comando vuole %1 parametri e ne ha %2.").arg(expected).arg(parameters_.size()),
                       text_);
  for (int i = 0; i < expected; ++i) bindVariant(stmt, i + 1, parameters_[i]);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) ci.fail(text_);
  if (sqlite3_stmt_readonly(stmt)) return 0;
  const bool insert = t.kind == sql::StatementKind::Insert || t.text.trimmed().startsWith(u"insert", Qt::CaseInsensitive);
  const bool dml = insert || t.kind == sql::StatementKind::Update || t.kind == sql::StatementKind::Delete ||
                   t.text.trimmed().startsWith(u"update", Qt::CaseInsensitive) ||
                   t.text.trimmed().startsWith(u"delete", Qt::CaseInsensitive);
  if (!dml) return 0;
  if (insert) ci.noteInsert();
  return int(sqlite3_changes64(ci.db));
}

}  // namespace archive
