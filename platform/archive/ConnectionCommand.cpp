#include "platform/archive/ConnectionImpl.h"

namespace archive {

void bindParameters(sqlite3_stmt* stmt, const QVariantList& values, const QString& statement) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != values.size())
    throw ArchiveError(QStringLiteral("L'istruzione vuole %1 parametri e ne ha %2.").arg(expected).arg(values.size()),
                       statement);
  for (int i = 0; i < expected; ++i) bindVariant(stmt, i + 1, values[i]);
}

int Command::execute() {
  Connection::Impl& ci = *connection_.impl();
  ci.requireOpen(text_);
  const sql::Translated t = sql::translate(text_);
  if (t.text.trimmed().isEmpty() || isIdentityQuery(text_, t)) return 0;
  sqlite3_stmt* stmt = ci.prepare(ci.sqliteText(t), text_);
  StatementUse use(ci, stmt);
  bindParameters(stmt, parameters_, text_);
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
